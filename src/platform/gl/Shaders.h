#pragma once
// GLSL ES 3.00 sources of the drawing backend; nothing desktop-only, so the same shaders run on
// phones. The world is lit by the location's sun, a sky-and-ground ambient, up to kMaxLights
// point and spot lights, and fades into linear distance fog.

namespace rl::gl::shaders {

/// Local lights one draw takes (the nearest ones to the camera).
inline constexpr int kMaxLights = 8;

inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTint;  // material colour
layout(location = 4) in vec2 aGlow;  // self-lit part (e >= 0 lit, -1 - e unlit), share of the texture shown
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vTint;
out vec2 vGlow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vTint = aTint;
    vGlow = aGlow;
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vTint;
in vec2 vGlow;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform float uEmission;
uniform int uMode;            // 0 lit (unless the vertex says unlit), 1 unlit, 2 additive
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;            // start, end
uniform float uExposure;
uniform float uRim;           // strength of the light round silhouettes (dark scenes)
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz position, w range (0: directional)
uniform vec4 uLightColor[8];  // rgb colour * intensity
uniform vec4 uLightDir[8];    // xyz direction, w cos of half the cone (-2: point light)
out vec4 fragColor;
void main() {
    vec4 base = mix(vec4(1.0), texture(uTex, vUv), vGlow.y) * uColor * vTint;
    bool unlit = vGlow.x < 0.0;
    float emission = uEmission + (unlit ? -1.0 - vGlow.x : vGlow.x);
    vec3 c;
    if (uMode == 0 && !unlit) {
        vec3 n = normalize(vNormal);
        vec3 toSun = -normalize(uSunDir);
        float hemi = 0.5 + 0.5 * n.y;
        vec3 light = uAmbient * mix(0.55, 1.0, hemi) + uSunColor * max(dot(n, toSun), 0.0);
        for (int i = 0; i < 8; ++i) {
            if (i >= uLightCount) break;
            vec3 l;
            float att = 1.0;
            if (uLightPos[i].w <= 0.0) {
                l = -uLightDir[i].xyz;
            } else {
                vec3 d = uLightPos[i].xyz - vWorld;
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
        c = base.rgb * light * uExposure + base.rgb * emission;
        // Upright surfaces seen edge-on catch the sky light: dark cars keep an outline at night.
        vec3 toEye = normalize(uCamPos - vWorld);
        float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * (1.0 - abs(n.y));
        c += (uAmbient + uSunColor) * rim * uRim;
    } else {
        c = base.rgb * max(1.0, emission);
    }
    float dist = length(vWorld - uCamPos);
    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    if (uMode == 2) {
        fragColor = vec4(c * base.a * (1.0 - f), 0.0);
    } else {
        fragColor = vec4(mix(c, uFogColor * uExposure, f), base.a);
    }
}
)";

inline constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uExposure;
out vec4 fragColor;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCamPos);
    float h = dir.y;
    vec3 c = h > 0.0 ? mix(uHorizon, uTop, pow(smoothstep(0.0, 0.55, h), 0.7))
                     : mix(uHorizon, uGround, smoothstep(0.0, -0.08, h));
    float s = max(dot(dir, -normalize(uSunDir)), 0.0);
    c += uSunColor * (pow(s, 600.0) * 1.5 + pow(s, 12.0) * 0.18) * step(-0.02, h);
    fragColor = vec4(c * uExposure, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPos;    // xyz, w = additive
layout(location = 2) in vec4 iSize;   // xy
layout(location = 3) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamPos;
uniform vec2 uFog;
out vec2 vUv;
out vec4 vColor;
out float vFog;
out float vAdd;
void main() {
    vec3 w = iPos.xyz + uCamRight * aCorner.x * iSize.x + vec3(0.0, 1.0, 0.0) * aCorner.y * iSize.y;
    vUv = aCorner * 0.5 + 0.5;
    vColor = iColor;
    vAdd = iPos.w;
    vFog = clamp((length(w - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vFog;
in float vAdd;
uniform sampler2D uTex;
uniform float uExposure;
out vec4 fragColor;
void main() {
    float a = texture(uTex, vUv).a * vColor.a * (1.0 - vFog);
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
