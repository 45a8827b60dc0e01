#pragma once
// GLSL ES 3.00 sources of the drawing backend; nothing desktop-only, so the same shaders run on
// phones and in WebGL2. The world is lit by the location's sun, a sky-and-ground ambient, up to
// kMaxLights point and spot lights, and fades into fog that grows linearly with distance.
// Lighting is worked out per vertex (the low-poly look has flat faces, and big flat surfaces are
// split finely enough for the lamps), and so is the fog (it changes slowly over hundreds of
// metres), so a pixel costs one texel and a multiply-add.

#include <string>

namespace rl::gl::shaders {

/// Local lights one draw takes (the nearest ones to the camera).
inline constexpr int kMaxLights = 8;
/// The mesh vertex shader is built for each of these numbers of local lights (the loop over them
/// has a fixed length, which software renderers run far faster); a frame takes the smallest that
/// holds its lights and leaves the rest black.
inline constexpr int kLightVariants[] = {0, 2, 4, kMaxLights};

/// The mesh vertex shader's body; meshVertexSource() puts the version and the light count before it.
inline constexpr const char* kMeshVertexBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTint;  // material colour
layout(location = 4) in vec2 aGlow;  // self-lit part (e >= 0 lit, -1 - e unlit), share of the texture shown
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform int uMode;            // 0 lit (unless the vertex says unlit), 1 unlit, 2 additive
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform float uExposure;
uniform float uRim;           // strength of the light round silhouettes (dark scenes)
uniform vec3 uFogLit;         // fog colour at the scene's exposure
uniform vec2 uFog;            // share of fog = distance * x + y (before clamping)
#if LIGHTS > 0
uniform vec4 uLightPos[LIGHTS];    // xyz position, w range (0: directional)
uniform vec4 uLightColor[LIGHTS];  // rgb colour * intensity (black: no light)
uniform vec4 uLightDir[LIGHTS];    // xyz direction, w cos of half the cone (-2: point light)
#endif
out vec2 vUv;
out float vTextured;
out vec4 vMul;   // colour the texel is multiplied by (light, tint, self-light), faded by the fog
out vec3 vAdd;   // added on top: light round silhouettes and the fog

// Sun, sky-and-ground ambient and the local lights falling on a point.
vec3 lightAt(vec3 p, vec3 n) {
    vec3 toSun = -normalize(uSunDir);
    float hemi = 0.5 + 0.5 * n.y;
    vec3 light = uAmbient * mix(0.55, 1.0, hemi) + uSunColor * max(dot(n, toSun), 0.0);
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 l;
        float att = 1.0;
        if (uLightPos[i].w <= 0.0) {
            l = -uLightDir[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - p;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            att = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
            att *= att;
            if (uLightDir[i].w > -1.5) {
                float cd = dot(-l, uLightDir[i].xyz);
                att *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.75), cd);  // soft edge
            }
        }
        // Wrapped diffuse: a headlight low over the road still lights it.
        light += uLightColor[i].rgb * att * (0.35 + 0.65 * max(dot(n, l), 0.0));
    }
#endif
    return light;
}

void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vUv = aUv;
    vTextured = aGlow.y;
    vec4 tint = aTint;
    bool unlit = aGlow.x < 0.0;
    float emission = unlit ? -1.0 - aGlow.x : aGlow.x;
    vAdd = vec3(0.0);
    if (uMode == 0 && !unlit) {
        vec3 n = normalize(uNormalMat * aNormal);
        vMul = vec4(tint.rgb * (lightAt(w.xyz, n) * uExposure + emission), tint.a);
        // Upright surfaces seen edge-on catch the sky light: dark cars keep an outline at night.
        vec3 toEye = normalize(uCamPos - w.xyz);
        float edge = 1.0 - max(dot(n, toEye), 0.0);
        vAdd = (uAmbient + uSunColor) * (edge * edge * edge * (1.0 - abs(n.y)) * uRim);
    } else {
        vMul = vec4(tint.rgb * max(1.0, emission), tint.a);
    }
    float f = clamp(length(w.xyz - uCamPos) * uFog.x + uFog.y, 0.0, 1.0);
    vMul.rgb *= 1.0 - f;
    vAdd = vAdd * (1.0 - f) + uFogLit * f;
    gl_Position = uViewProj * w;
}
)";

/// The mesh vertex shader for `lights` local lights (one of kLightVariants).
inline std::string meshVertexSource(int lights) {
    return "#version 300 es\n#define LIGHTS " + std::to_string(lights) + "\n" + kMeshVertexBody;
}

/// Kept to a texel and a multiply-add: everything else is worked out per vertex. Additive
/// surfaces are drawn with a black fog colour, so that they fade out in the distance.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in float vTextured;
in vec4 vMul;
in vec3 vAdd;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    // Plain surfaces drawn along with textured ones skip the texel (the same on a whole triangle).
    vec4 base = vec4(1.0);
    if (vTextured > 0.0) base = mix(base, texture(uTex, vUv), vTextured);
    fragColor = vec4(base.rgb * vMul.rgb + vAdd, base.a * vMul.a);
}
)";

/// The same for surfaces of a plain colour: not even a texel.
inline constexpr const char* kMeshPlainFragment = R"(#version 300 es
precision highp float;
in vec4 vMul;
in vec3 vAdd;
out vec4 fragColor;
void main() {
    fragColor = vec4(vMul.rgb + vAdd, vMul.a);
}
)";

/// Columns and rows of the grid the sky is drawn on: its gradient is worked out at the grid's
/// corners, only the sun's disc per pixel.
inline constexpr int kSkyColumns = 16;
inline constexpr int kSkyRows = 32;
/// Below this height of the view's direction (y of the unit vector) the sky is the plain ground
/// colour, which the frame is cleared to: the rows of the grid below it are not drawn.
inline constexpr float kSkyGroundBelow = -0.08f;

inline constexpr const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uExposure;
uniform float uGroundBelow;
out vec3 vDir;
out vec3 vColor;
void main() {
    vec4 p = uInvViewProj * vec4(aNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCamPos);
    float h = dir.y;
    vec3 c = h > 0.0 ? mix(uHorizon, uTop, pow(smoothstep(0.0, 0.55, h), 0.7))
                     : mix(uHorizon, uGround, smoothstep(0.0, uGroundBelow, h));
    float s = max(dot(dir, -normalize(uSunDir)), 0.0);
    c += uSunColor * (pow(s, 12.0) * 0.18) * step(-0.02, h);
    vColor = c * uExposure;
    vDir = dir;
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vDir;
in vec3 vColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uExposure;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDir);
    float s = max(dot(dir, -uSunDir), 1e-6);
    float disc = exp2(600.0 * log2(s)) * 1.5 * step(-0.02, dir.y);
    fragColor = vec4(vColor + uSunColor * (disc * uExposure), 1.0);
}
)";

/// Particles are camera-facing quads of one instanced draw. Their shape is worked out per pixel
/// (no texel to fetch): a soft round dot, or a line that fades towards its ends.
inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPos;    // xyz, w = additive
layout(location = 2) in vec4 iSize;   // xy size, z widest in pixels (0: any), w streak
layout(location = 3) in vec4 iColor;
layout(location = 4) in vec4 iAlong;  // xyz the direction of its height, w = 1 when turned so
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamPos;
uniform vec2 uFog;
uniform float uPixelsPerUnit;  // pixels a unit across the view spans at a distance of one
out vec2 vUv;
out vec4 vColor;
out float vFog;
out float vAdd;
out float vStreak;
void main() {
    float depth = max((uViewProj * vec4(iPos.xyz, 1.0)).w, 1e-3);
    vec2 size = iSize.xy;
    if (iSize.z > 0.0) size *= min(1.0, iSize.z * depth / max(iSize.x * uPixelsPerUnit, 1e-6));
    vUv = aCorner;
    vColor = iColor;
    vAdd = iPos.w;
    vStreak = iSize.w;
    vFog = 1.0;
    if (iColor.a <= 0.0 || length(iPos.xyz - uCamPos) - max(size.x, size.y) >= uFog.y) {
        gl_Position = vec4(0.0, 0.0, 2.0, 1.0);  // lost in the fog or faded out: no pixels at all
        return;
    }
    // Upright sprites face the view; a turned one lies along its direction, its width square to
    // that and to the view.
    vec3 along = vec3(0.0, 1.0, 0.0), across = uCamRight;
    if (iAlong.w > 0.5) {
        vec3 c = cross(iAlong.xyz, uCamPos - iPos.xyz);
        float l = length(c);
        if (l > 1e-4) {
            along = iAlong.xyz;
            across = c / l;
        }
    }
    vec3 w = iPos.xyz + across * aCorner.x * size.x + along * aCorner.y * size.y;
    vFog = clamp((length(w - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vFog;
in float vAdd;
in float vStreak;
uniform float uExposure;
out vec4 fragColor;
void main() {
    float disc = max(1.0 - length(vUv), 0.0);
    float line = (1.0 - abs(vUv.x)) * (1.0 - vUv.y * vUv.y);
    float a = mix(disc * disc, line, vStreak) * vColor.a * (1.0 - vFog);
    vec3 c = vColor.rgb * mix(max(uExposure, 0.35), 1.0, vAdd);
    // Premultiplied: blended particles cover what is behind them, additive ones only add.
    fragColor = vec4(c * a, a * (1.0 - vAdd));
}
)";

inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;   // pixels, origin bottom-left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv) * vColor;
    fragColor = vec4(t.rgb * t.a, t.a);
}
)";

}  // namespace rl::gl::shaders
