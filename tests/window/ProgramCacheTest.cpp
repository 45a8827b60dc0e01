// Shader programs kept as driver binaries: a second build links from the file, and a file that
// is damaged, made for other sources or rejected by the driver is never trusted: the program is
// built from its sources and the file written anew.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gl/GlProgram.h"
#include "platform/gl/ProgramBinaryCache.h"
#include "platform/sdl/SdlWindow.h"
#include "window/XvfbEnvironment.h"

namespace rltest {
namespace {

namespace fs = std::filesystem;

// Both fragment shaders below are built with this same vertex source, so a miss between them can
// only come from the fragment text.
constexpr const char* kCachedVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)";
// uColor feeds the output, which keeps it an active uniform; GL reports location -1 for one that
// the linker drops.
constexpr const char* kCachedFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";
constexpr const char* kOtherCachedFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Stream buffer iterators copy the raw bytes, whitespace included. A file that can't be opened
// gives an empty vector, which then fails the comparison with the good bytes.
std::vector<char> fileBytes(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Truncating matters for the shorter damages: without it the old tail would stay in the file. The
// stream closes on return, so the bytes are on file before the next build reads them.
void putFileBytes(const fs::path& f, const std::vector<char>& b) {
    std::ofstream out(f, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

class ProgramCache : public ::testing::Test {
protected:
    void SetUp() override {
        RL_REQUIRE_DISPLAY();
        std::string error;
        rl::WindowConfig cfg;
        cfg.width = 64;
        cfg.height = 64;
        ASSERT_TRUE(window_.open(cfg, error)) << error;
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        // GoogleTest still runs TearDown after a skip here, with dir_ not yet set.
        if (formats == 0) GTEST_SKIP() << "the driver keeps no program binaries";
        // The process id keeps test processes that run at the same time out of each other's
        // directory, and the removal below makes the first build of every test a miss.
        dir_ = fs::path(::testing::TempDir()) / ("rushlane_programs_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        rl::gl::GlProgram::setBinaryCache(dir_);
    }
    void TearDown() override {
        // The cache directory is set on the class, not on one program, so it would otherwise
        // outlast this test and point later programs at a deleted directory.
        rl::gl::GlProgram::setBinaryCache({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    /// Builds the test program; whether it came from the cache. It must link and take its uniform.
    bool build(const char* fragment = kCachedFragment) {
        // A new GlProgram for each call means that nothing held by the object itself can make a
        // later build count as cached.
        rl::gl::GlProgram p;
        std::string error;
        EXPECT_TRUE(p.build(kCachedVertex, fragment, error)) << error;
        EXPECT_NE(p.id(), 0u);
        // Only kCachedFragment declares uColor. Comparing pointers is enough, since the default
        // argument passes that very constant.
        if (fragment == kCachedFragment) {
            EXPECT_GE(p.uniform("uColor"), 0);
        }
        return p.fromCache();
    }
    /// The one cache file there is.
    fs::path onlyFile() const {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir_)) files.push_back(e.path());
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? fs::path() : files.front();
    }

    rl::SdlWindow window_;
    fs::path dir_;
};

TEST_F(ProgramCache, ASecondBuildLinksFromTheBinaryAndOtherSourcesMiss) {
    EXPECT_FALSE(build());
    EXPECT_TRUE(build());
    EXPECT_FALSE(build(kOtherCachedFragment)) << "other sources never take another program's binary";
    EXPECT_TRUE(build(kOtherCachedFragment));
}

TEST_F(ProgramCache, ADamagedOrRejectedFileIsBuiltAgainAndReplaced) {
    // Each entry spoils one property of a good file, in place or by changing its length, so a
    // failure names the check that let it through.
    const std::vector<std::pair<const char*, std::function<void(std::vector<char>&)>>> damages = {
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"truncated", [](std::vector<char>& b) { b.pop_back(); }},
        {"header only", [](std::vector<char>& b) { b.resize(40); }},
        {"longer", [](std::vector<char>& b) { b.push_back('x'); }},
        {"wrong magic", [](std::vector<char>& b) { b[0] = 'X'; }},
        {"other layout", [](std::vector<char>& b) { b[8] = static_cast<char>(rl::gl::kProgramBinaryLayout + 1); }},
        {"other key", [](std::vector<char>& b) { b[16] ^= 1; }},
        {"payload flipped", [](std::vector<char>& b) { b[b.size() / 2 + 20] ^= 0x40; }},
        {"size claims 4 GB", [](std::vector<char>& b) { b[28] = 1; }},
    };
    EXPECT_FALSE(build());
    const fs::path file = onlyFile();
    const std::vector<char> good = fileBytes(file);
    // The size also keeps the edits above in bounds: for 65 bytes the payload flip lands on 65 / 2
    // + 20 = 52, past the 40 bytes that "header only" keeps.
    ASSERT_GT(good.size(), 64u) << "a header and a binary";
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        std::vector<char> bad = good;
        damage(bad);
        putFileBytes(file, bad);
        EXPECT_FALSE(build()) << "a damaged file is not trusted";
        // Equality to the byte relies on the driver giving the same binary for the same sources
        // each time.
        EXPECT_EQ(fileBytes(file), good) << "the file is written anew";
        EXPECT_TRUE(build());
    }

    // Whole and for these sources, but bytes the driver does not take (another driver version).
    SCOPED_TRACE("rejected by the driver");
    std::uint64_t key = 0;
    std::memcpy(&key, good.data() + 16, sizeof key);  // the header's key
    rl::gl::ProgramBinary real;
    // The real binary lends its format and length to the junk, so that only the content differs.
    ASSERT_TRUE(rl::gl::readProgramBinary(file, key, real));
    EXPECT_FALSE(rl::gl::readProgramBinary(file, key + 1, real)) << "the key is part of the check";
    rl::gl::ProgramBinary junk;
    junk.format = real.format;
    junk.bytes.assign(real.bytes.size(), 0x5A);
    // Writing through the cache's own function gives the junk a header that matches it. The file
    // checks then pass, and the miss below has to come from the driver's refusal.
    ASSERT_TRUE(rl::gl::writeProgramBinary(file, key, junk));
    EXPECT_FALSE(build());
    EXPECT_TRUE(build());
}

}  // namespace
}  // namespace rltest
