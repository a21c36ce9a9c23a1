#pragma once
// GLSL ES 3.00 sources of the renderer's two programs (the same text compiles for WebGL2).
namespace qb::gles_shaders {

// Instanced, flat normals, Lambert with one directional light plus ambient, fading into the fog
// colour with distance from the eye.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor;
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 lit = vColor.rgb * (uAmbient + uLightColor * diffuse);
    vec3 shaded = mix(lit, vColor.rgb, uUnlit);
    float fog = uFog.y > uFog.x ? smoothstep(uFog.x, uFog.y, distance(vWorld, uEye)) : 0.0;
    oColor = vec4(mix(shaded, uFogColor, fog), vColor.a);
}
)";

// Textured, tinted quads for the UI, shadows and billboards, with horizontal and radial fill.
inline constexpr const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aFill;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vFill = aFill;
    gl_Position = uProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vFill;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    vec2 local = vFill.xy;
    float method = vFill.z;
    float amount = vFill.w;
    if (method > 0.5 && method < 1.5 && local.x > amount) discard;
    if (method > 1.5) {
        vec2 d = local - vec2(0.5);
        float angle = atan(d.x, -d.y);
        if (angle < 0.0) angle += 6.28318531;
        if (angle > amount * 6.28318531) discard;
    }
    vec4 c = texture(uTexture, vUv) * vColor;
    if (c.a <= 0.002) discard;
    oColor = c;
}
)";

}  // namespace qb::gles_shaders
