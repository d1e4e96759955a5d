#include "platform/render/Shaders.h"

#include <epoxy/gl.h>

#include <vector>

namespace tf::gl {

namespace {
GLuint compile(GLenum type, const char* src, std::string* log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> buf(static_cast<std::size_t>(std::max(len, 1)));
    glGetShaderInfoLog(s, len, nullptr, buf.data());
    if (log) *log = buf.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

std::string withDefines(const char* source, const char* defines) {
  // Defines go right after the #version line, which must stay first.
  std::string s = source;
  const std::size_t eol = s.find('\n');
  s.insert(eol == std::string::npos ? s.size() : eol + 1, defines);
  return s;
}

unsigned buildProgram(const char* vertexSource, const char* fragmentSource, std::string* log) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> buf(static_cast<std::size_t>(std::max(len, 1)));
    glGetProgramInfoLog(p, len, nullptr, buf.data());
    if (log) *log = buf.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Built twice: without SKINNED for everything rigid, with it for skinned meshes. One program
// with a uniform switch would run both paths on a software rasterizer, whose vertex shading
// executes every side of a branch.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
layout(location = 11) in vec4 aTint;
uniform mat4 uViewProj;
#ifdef SKINNED
// Bone, second bone, the second bone's weight: the vertex follows a blend of the two.
layout(location = 3) in vec3 aSkin;
uniform mat4 uBones[48];
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
#ifdef SKINNED
  mat4 s = uBones[int(aSkin.x + 0.5)] * (1.0 - aSkin.z) + uBones[int(aSkin.y + 0.5)] * aSkin.z;
  vec4 w = aModel * (s * vec4(aPosition, 1.0));
  vNormal = aNormalMatrix * (transpose(inverse(mat3(s))) * aNormal);
#else
  // The inverse transpose comes per instance from the CPU: per vertex it is the costliest
  // part of the shader on a software rasterizer.
  vec4 w = aModel * vec4(aPosition, 1.0);
  vNormal = aNormalMatrix * aNormal;
#endif
  vWorld = w.xyz;
  // The material colour comes per instance, so renderers differing only in colour share a draw.
  vColor = aColor * aTint;
  gl_Position = uViewProj * w;
}
)";

// Hemisphere ambient plus up to four directional lights, a touch of wrap so shaded faces keep
// their shape, linear fog by distance from the camera. Built once per shadow kind (SHADOWS 0
// none, 1 one filtered tap, 2 four): a software rasterizer runs every side of a branch, so
// shadow taps behind a switched-off uniform would still be paid for on every pixel.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uEmission;
uniform bool uUnlit;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform bool uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPos;
out vec4 fragColor;
#if SHADOWS > 0
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uShadowTexel;
uniform float uShadowSpread;
uniform float uShadowStrength;
float sunVisibility(vec3 n) {
  // Pushed out along the normal a little: keeps lit faces free of self-shadowing speckle.
  vec4 p = uLightViewProj * vec4(vWorld + n * (uShadowTexel * 60.0), 1.0);
  vec3 c = p.xyz / p.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
#if SHADOWS == 1
  float s = texture(uShadowMap, c);  // hard: one filtered tap
#else
  float o = uShadowTexel * uShadowSpread;
  float s = 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-o, -o), c.z)) + texture(uShadowMap, vec3(c.xy + vec2(o, -o), c.z)) +
                    texture(uShadowMap, vec3(c.xy + vec2(-o, o), c.z)) + texture(uShadowMap, vec3(c.xy + vec2(o, o), c.z)));
#endif
  return 1.0 - uShadowStrength * (1.0 - s);
}
#endif
void main() {
  vec4 albedo = vColor;
  vec3 n;
  if (dot(vNormal, vNormal) < 1e-6) {
    // Faceted vertices carry no normal: the face's own, from the screen-space slope of the
    // surface, faces the viewer on either side.
    n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  } else {
    n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
  }
  vec3 c = albedo.rgb;
  if (!uUnlit) {
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    for (int i = 0; i < uLightCount; ++i) {
      float d = dot(n, -uLightDir[i]);
      float direct = max(d * 0.9 + 0.1, 0.0);
#if SHADOWS > 0
      // Light 0 is the sun, the one that casts shadows.
      if (i == 0 && d > 0.0) direct *= sunVisibility(n);
#endif
      light += uLightColor[i] * direct;
    }
    c *= light;
  }
  c += uEmission;
  if (uFog) {
    float dist = length(vWorld - uCameraPos);
    float f = clamp((uFogRange.y - dist) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    c = mix(uFogColor, c, f);
  }
  fragColor = vec4(c, albedo.a);
}
)";

const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
#ifdef SKINNED
layout(location = 3) in vec3 aSkin;
uniform mat4 uBones[48];
#endif
void main() {
#ifdef SKINNED
  mat4 s = uBones[int(aSkin.x + 0.5)] * (1.0 - aSkin.z) + uBones[int(aSkin.y + 0.5)] * aSkin.z;
  gl_Position = uViewProj * (aModel * (s * vec4(aPosition, 1.0)));
#else
  gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0));
#endif
}
)";

const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

const char* const kScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The full-screen triangle at the far plane. The view ray is affine across the screen, so it
// is worked out at the corners and only normalised per pixel.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform bool uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
  float t = dir.y;
  vec3 c = t >= 0.0 ? mix(uHorizon, uTop, pow(t, 1.0 / max(uExponent, 0.05)))
                    : mix(uHorizon, uBottom, pow(-t, 0.5));
  if (uSunSize > 0.0) {
    float s = dot(dir, -uSunDir);
    float disc = smoothstep(cos(uSunSize), cos(uSunSize * 0.7), s);
    float glow = pow(max(s, 0.0), 64.0) * 0.35;
    c += uSunColor * (disc + glow);
  }
  if (uFog) c = mix(uFogColor, c, smoothstep(0.0, 0.3, abs(t)));
  fragColor = vec4(c, 1.0);
}
)";

const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A soft disc of radius 1 in uv*2-1 space; fog is already in the vertex colour.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// The 3D view drawn offscreen, laid over the window (with the full-screen triangle).
const char* const kBlitFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uImage, vUv).rgb, 1.0);
}
)";

}  // namespace tf::gl
