#pragma once
// A fresh save layer over a real preferences file in a temporary folder, per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "persistence/Persistence.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace rl::test {

/// Reads a whole file; "" when it cannot be opened.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Owns a temporary folder, starts the save layer on "<folder>/prefs" and silences the log
/// (keeping its warnings for the test to inspect).
class TempPrefs : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rushlane-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/prefs";
        oldSink_ = log::setSink([this](log::Level level, std::string_view text) {
            if (level == log::Level::Warning) warnings_ += std::string(text) + "\n";
        });
        Persistence::start(path_);
    }
    void TearDown() override {
        Persistence::reset();
        log::setSink(std::move(oldSink_));
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    /// Starts the save layer again from the file, as a new launch of the game would.
    Prefs::LoadOutcome relaunch() { return Persistence::start(path_); }

    std::string dir_;
    std::string path_;
    std::string warnings_;
    log::Sink oldSink_;
};

}  // namespace rl::test
