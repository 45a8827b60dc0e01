#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Math.h"

namespace rl {

/// How a surface is lit when drawn.
enum class Shading { Lit, Unlit, Transparent, Additive };

/// Surface description loaded by resource path. Renderers share loaded materials; a renderer
/// that changes one takes its own copy first (Renderer::instanceMaterial).
struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
    /// Name of a procedural texture known to the drawing backend (empty: plain colour).
    std::string texture;
    Vec2 textureOffset{0.0f};
    Vec2 textureScale{1.0f};
    Shading shading = Shading::Lit;
    /// Named float parameters, e.g. "_EmissionFactor" (brightness of the self-lit part).
    std::unordered_map<std::string, float> floats;

    float getFloat(const std::string& key, float fallback = 0.0f) const {
        auto it = floats.find(key);
        return it == floats.end() ? fallback : it->second;
    }
    void setFloat(const std::string& key, float v) { floats[key] = v; }
};

using MaterialPtr = std::shared_ptr<Material>;

/// Name of the float parameter for the self-lit part of a material.
inline constexpr const char* kEmissionFactor = "_EmissionFactor";

}  // namespace rl
