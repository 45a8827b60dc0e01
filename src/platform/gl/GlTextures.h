#pragma once
#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace rl::gl {

/// Textures by name, made on first use and kept for the life of the GL context: the procedural
/// ones of ProceduralTextures, or image files (a name with a file extension, relative to the data
/// folder). An unknown name or an unreadable file is logged once and drawn white.
class GlTextures {
public:
    explicit GlTextures(std::string dataDir);
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    /// The texture for `name`; "" is plain white.
    GLuint get(std::string_view name);
    GLuint white() const { return white_; }

private:
    GLuint load(std::string_view name);
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::string dataDir_;
    std::unordered_map<std::string, GLuint, Hash, std::equal_to<>> byName_;
    GLuint white_ = 0;
};

}  // namespace rl::gl
