#pragma once
#include <GLES3/gl3.h>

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
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

}  // namespace rl::gl
