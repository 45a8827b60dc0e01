#pragma once
#include <GLES3/gl3.h>

#include <filesystem>
#include <string>

namespace rl::gl {

/// A linked GLSL ES 3.00 program. Uniform locations are looked up once after linking by the
/// owner and kept.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure returns false and puts the compiler's message in `error`.
    /// With a binary cache, a program linked before is taken from its cached binary instead.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    /// Whether the last build() linked from a cached binary.
    bool fromCache() const { return fromCache_; }

    /// Where every later build() keeps the programs it links as the driver's binaries (see
    /// ProgramBinaryCache.h); empty, the default: nowhere. Drivers without binaries are left alone.
    static void setBinaryCache(std::filesystem::path folder);
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void use() const { glUseProgram(id_); }

private:
    /// Links from the cache file; false (and nothing made) when it is missing or rejected.
    bool linkCached(const std::filesystem::path& file, std::uint64_t key);
    void storeBinary(const std::filesystem::path& file, std::uint64_t key) const;

    GLuint id_ = 0;
    bool fromCache_ = false;
};

}  // namespace rl::gl
