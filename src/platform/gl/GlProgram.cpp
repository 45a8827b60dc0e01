/*
 * Builds a shader program, from a stored driver binary when one fits and otherwise from its two
 * sources. With a cache folder set and binary formats on offer, a key made from the sources and
 * the driver names the file to try; a miss falls through to compiling and linking, after which the
 * result is stored under the same key. The folder is shared by all programs, so it has to be set
 * before the builds that should use it.
 */
#include "platform/gl/GlProgram.h"

#include <cstdio>
#include <vector>

#include "platform/Log.h"
#include "platform/gl/ProgramBinaryCache.h"

namespace rl::gl {

namespace {
// Returns 0 on failure with the driver's log in `error`, prefixed by the shader stage; the failed
// shader is already deleted then.
GLuint compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so that an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
std::filesystem::path& programBinaryFolder() {
    // A function-local static is constructed on first use, so the folder can be set at any point
    // of start-up. It begins empty, which leaves the cache off.
    static std::filesystem::path folder;
    return folder;
}

/// The driver a binary is made for.
[[maybe_unused]] std::string programDriver() {
    std::string out;
    // The version string is part of the key's input, so a driver that reports a new version leads
    // to a fresh build instead of an old binary.
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        out += s ? s : "?";
        out += '\n';
    }
    return out;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

void GlProgram::setBinaryCache(std::filesystem::path folder) { programBinaryFolder() = std::move(folder); }

// On success `id_` holds a linked program; on failure it is 0 again, so build() can go on from the
// sources.
bool GlProgram::linkCached(const std::filesystem::path& file, std::uint64_t key) {
#ifdef __EMSCRIPTEN__  // WebGL has no program binaries
    (void)file;
    (void)key;
    return false;
#else
    ProgramBinary b;
    if (!readProgramBinary(file, key, b)) return false;
    id_ = glCreateProgram();
    glProgramBinary(id_, b.format, b.bytes.data(), static_cast<GLsizei>(b.bytes.size()));
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok) return true;
    // Rejected (another driver, or bytes it does not take): built from the sources and stored anew.
    while (glGetError() != GL_NO_ERROR) {
    }
    glDeleteProgram(id_);
    id_ = 0;
    return false;
#endif
}

void GlProgram::storeBinary(const std::filesystem::path& file, std::uint64_t key) const {
#ifdef __EMSCRIPTEN__
    (void)file;
    (void)key;
#else
    GLint length = 0;
    glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &length);
    // A driver may have no binary to give for a linked program; it then simply stays uncached.
    if (length <= 0) return;
    ProgramBinary b;
    b.bytes.resize(static_cast<std::size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(id_, length, &got, &format, b.bytes.data());
    b.format = format;
    if (got <= 0) return;
    // Cut to what the driver really wrote, which may be less than the length it announced.
    b.bytes.resize(static_cast<std::size_t>(got));
    if (!writeProgramBinary(file, key, b)) log::warn("Cannot store a shader program in the cache {}", file.string());
#endif
}

bool GlProgram::build(const char* vs, const char* fs, std::string& error) {
    fromCache_ = false;
    std::filesystem::path file;
    std::uint64_t key = 0;
#ifndef __EMSCRIPTEN__  // WebGL has no program binaries
    if (const std::filesystem::path& folder = programBinaryFolder(); !folder.empty()) {
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats > 0) {
            key = programBinaryKey(vs, fs, programDriver());
            char name[32];
            // Sixteen hex digits padded with zeros: key 0x1f becomes 000000000000001f.bin, 20
            // characters and the terminator.
            std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
            file = folder / name;
            if (linkCached(file, key)) {
                fromCache_ = true;
                return true;
            }
        }
    }
#endif
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
#ifndef __EMSCRIPTEN__
    // The hint has to be set before linking to count for this link. A non-empty `file` means that
    // the cache is in use.
    if (!file.empty()) glProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(id_);
    // The shaders are still attached, so this only marks them; GL frees them together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(id_, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    // A failure to store is only logged: the program is linked and usable either way.
    if (!file.empty()) storeBinary(file, key);
    return true;
}

}  // namespace rl::gl
