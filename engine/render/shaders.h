// The renderer's shader sources (the shared subset of GLSL 3.30 core and GLSL ES 3.00).
#pragma once

namespace engine::shaders {

// Lit meshes: one directional light plus ambient, colour times optional texture; a vertex's
// paint replaces the material colour by its weight and its opacity scales the alpha. The light
// is worked out per vertex: the game's meshes are flat-shaded pieces, whose faces light the same
// either way, and on a software rasteriser every value handed from vertex to fragment costs
// memory per triangle and work per pixel, so the fragment stage is left with a colour and,
// when textured, a lookup. An untextured mesh is drawn by a variant without texel coordinates
// (kLitUntextured before the sources): the rasteriser then sets up one value less per triangle.
inline constexpr const char* kLitTextured = "#define TEXTURED\n";
inline constexpr const char* kLitUntextured = "";

// The lit vertex stage's work, after a head that names the mesh's placement and colour: taken
// from uniforms for a single draw (kLitVertexHead), from per-instance attributes for an instanced
// one (kLitInstancedVertexHead, see DrawGroups). Both do the very same sums, so a mesh lands on
// the same pixels either way.
inline constexpr const char* kLitVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aPaint;
layout(location = 4) in float aOpacity;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;  // towards the light, unit length
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
  float diffuse = max(dot(normalize(NORMAL_MATRIX * aNormal), uLightDirection), 0.0);
  vColor = vec4(mix(COLOR.rgb, aPaint.rgb, aPaint.a) * (uAmbient + uLightColor * diffuse), COLOR.a * aOpacity);
#ifdef TEXTURED
  vUv = aUv;
#endif
  gl_Position = uViewProjection * MODEL * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kLitVertexHead = R"(
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
#define MODEL uModel
#define NORMAL_MATRIX uNormalMatrix
#define COLOR uColor
)";

inline constexpr const char* kLitInstancedVertexHead = R"(
layout(location = 5) in mat4 aModel;
layout(location = 9) in mat3 aNormalMatrix;
layout(location = 12) in vec4 aColor;
#define MODEL aModel
#define NORMAL_MATRIX aNormalMatrix
#define COLOR aColor
)";

inline constexpr const char* kLitFragment = R"(
precision mediump float;
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
  fragColor = vColor * texture(uTexture, vUv);
#else
  fragColor = vColor;
#endif
}
)";

// Flat colour: the outline hull.
inline constexpr const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";

inline constexpr const char* kFlatFragment = R"(
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Coloured, textured triangles already in clip-ready space: particles, world text and the UI.
// uMode: 0 = texture rgba, 1 = texture red channel as alpha (font atlas; a texel coordinate
// below zero: no lookup, the plain colour), 2 = soft round dot.
inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  if (uMode == 1) {
    if (vUv.x < 0.0)
      fragColor = vColor;
    else
      fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
  } else if (uMode == 2) {
    float d = length(vUv - vec2(0.5)) * 2.0;
    fragColor = vec4(vColor.rgb, vColor.a * clamp(1.0 - d * d, 0.0, 1.0));
  } else {
    fragColor = vColor * texture(uTexture, vUv);
  }
  if (fragColor.a <= 0.002) discard;
}
)";

}  // namespace engine::shaders
