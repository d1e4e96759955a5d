/*
 * Draws a UiDrawList over the current framebuffer with OpenGL. A draw first makes sure the
 * program, buffers and textures exist for the current context, then brings the two atlas textures
 * up to date, picks a shader variant by what the vertices use, streams the geometry and issues one
 * call per batch. The GL names are tied to the device generation they were made in, and a change
 * of generation starts everything afresh. Variants share one fragment body and are compiled on
 * demand, then cached by feature mask.
 */
#include "platform/render/UiRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Shaders.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiSpriteAtlas.h"

namespace tf {

namespace {

// The locations must match the attr calls in ensure(). aShape carries half size, radius and kind;
// aExtra carries fill, stroke and soft. Pixels map to clip space with the origin at bottom-left:
// in an 800 pixel wide viewport, x 0 gives -1, 400 gives 0 and 800 gives 1.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aColor2;
layout(location = 4) in vec2 aLocal;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec3 aExtra;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
// Whole-quad values: flat, so the rasterizer sets up no slopes for them per triangle.
flat out vec4 vColor2;
out vec2 vLocal;
flat out vec4 vShape;
flat out vec3 vExtra;
void main() {
  vUv = aUv;
  vColor = aColor;
  vColor2 = aColor2;
  vLocal = aLocal;
  vShape = aShape;
  vExtra = aExtra;
  gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are cut by a rounded-box distance, glyphs by their baked distance field; both are
// antialiased over one screen pixel whatever the scale. Built for the kinds a frame draws
// (HAS_GLYPHS, HAS_SPRITES, HAS_WEDGES): a software rasterizer runs every side of a branch, so
// a path no quad takes would still cost every pixel.
const char* kFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vColor2;
in vec2 vLocal;
flat in vec4 vShape;
flat in vec3 vExtra;
uniform sampler2D uGlyphs;
uniform sampler2D uSprites;
// Page height over texture height (powers of two, so the texel sampled is the very same).
uniform vec2 uAtlasScale;
out vec4 fragColor;
float roundedBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  int kind = int(vShape.w + 0.5);
  vec4 col = vColor;
#if HAS_GLYPHS
  if (kind == 1) {
    float s = texture(uGlyphs, vec2(vUv.x, vUv.y * uAtlasScale.x)).r;
    float d = (s * 255.0 - 128.0) * (float(SDF_PADDING) / 128.0);
    float w = max(fwidth(d), 1e-3);
    float inside = clamp(d / w + 0.5, 0.0, 1.0);
    if (vExtra.y > 0.0) {
      float outer = clamp((d + vExtra.y) / w + 0.5, 0.0, 1.0);
      col = mix(vec4(vColor2.rgb, vColor2.a * outer), vColor, inside);
    } else {
      col.a *= inside;
    }
  } else
#endif
  {
#if HAS_SPRITES
    if (kind == 2) col *= texture(uSprites, vec2(vUv.x, vUv.y * uAtlasScale.y));
#endif
    float d = roundedBox(vLocal, vShape.xy, min(vShape.z, min(vShape.x, vShape.y)));
    float w = max(max(fwidth(d), 1e-4), vExtra.z);
    if (vExtra.y > 0.0) {
      float inner = clamp(0.5 - (d + vExtra.y) / w, 0.0, 1.0);
      col = mix(vColor2, col, inner);
    }
    col.a *= clamp(0.5 - d / w, 0.0, 1.0);
  }
#if HAS_WEDGES
  if (vExtra.x < 1.0) {
    // Clockwise from twelve o'clock; both edges of the wedge are smoothed over a pixel.
    float a = atan(vLocal.x, vLocal.y);
    if (a < 0.0) a += 6.28318530718;
    float t = a / 6.28318530718;
    float r = length(vLocal);
    float w = max(length(fwidth(vLocal)), 1e-4);
    col.a *= clamp((vExtra.x - t) * 6.28318530718 * r / w + 0.5, 0.0, 1.0);
    col.a *= clamp(t * 6.28318530718 * r / w + 0.5, 0.0, 1.0);
  }
#endif
  if (col.a <= 0.002) discard;
  fragColor = col;
}
)";

}  // namespace

UiRenderer::~UiRenderer() {
  // The context may already be gone at exit; only free what belongs to the current one.
  if (program_ && RenderDevice::current() && RenderDevice::generation() == generation_) release();
}

// Deletes the GL objects and returns the bookkeeping to its starting values, so a later ensure()
// builds again. The context that owns the names must be current.
void UiRenderer::release() {
  if (!program_) return;
  // program_ is the same name as one of these entries, so this loop deletes it too and it only
  // needs zeroing below.
  for (unsigned& p : programs_) {
    if (p) glDeleteProgram(p);
    p = 0;
  }
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteTextures(1, &glyphTex_);
  glDeleteTextures(1, &spriteTex_);
  program_ = vao_ = vbo_ = ibo_ = glyphTex_ = spriteTex_ = 0;
  for (bool& f : variantFailed_) f = false;
  warmed_ = false;
  vboBytes_ = iboBytes_ = 0;
  glyphVersion_ = spriteVersion_ = 0;
  glyphResets_ = ~0ull;
  glyphRows_ = glyphTexRows_ = spriteTexRows_ = 0;
  generation_ = 0;
}

// Builds the GL objects once per context generation and returns whether drawing is possible.
// Without a current context it changes nothing.
bool UiRenderer::ensure() {
  if (!RenderDevice::current()) return false;
  std::uint64_t gen = RenderDevice::generation();
  if (gen != generation_) {
    // A new context (tests open several): the old names mean nothing here.
    program_ = vao_ = vbo_ = ibo_ = glyphTex_ = spriteTex_ = 0;
    // Zeroed without glDelete calls: in the new context the same numbers could name someone else's
    // objects.
    for (unsigned& p : programs_) p = 0;
    for (bool& f : variantFailed_) f = false;
    warmed_ = false;
    vboBytes_ = iboBytes_ = 0;
    glyphVersion_ = spriteVersion_ = 0;
    glyphResets_ = ~0ull;
    glyphRows_ = glyphTexRows_ = spriteTexRows_ = 0;
    // A shader failure is remembered so that it isn't compiled again each frame, but a new context
    // gets a fresh try.
    failed_ = false;
    generation_ = gen;
  }
  if (program_) return true;
  if (failed_) return false;
  // The program with every path: the fallback for any frame.
  if (!programFor(kAllFeatures)) {
    failed_ = true;
    return false;
  }
  // An alias for the cached entry, which also serves as the "already built" flag tested above.
  program_ = programs_[kAllFeatures];

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array must be bound first: it records the index buffer binding, the enabled
  // attributes and, through each pointer call, the vertex buffer they read.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(UiVertex);
  auto attr = [&](GLuint loc, GLint n, GLenum type, GLboolean norm, std::size_t off) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, type, norm, stride, reinterpret_cast<const void*>(off));
  };
  attr(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, x));
  attr(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, u));
  // Normalised, so byte 255 reaches the shader as 1.0.
  attr(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color));
  attr(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color2));
  attr(4, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, lx));
  // Reads hw, hh, radius and kind as one vec4, and the next line reads fill, stroke and soft as a
  // vec3, so these fields must stay adjacent and in this order in UiVertex.
  attr(5, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, hw));
  attr(6, 3, GL_FLOAT, GL_FALSE, offsetof(UiVertex, fill));
  glBindVertexArray(0);

  // Sets sampling only; upload() allocates the storage. The minifying filter must be one without
  // mipmaps, as none are made and the default would leave the texture incomplete.
  auto makeTex = [](GLuint& tex) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  };
  makeTex(glyphTex_);
  makeTex(spriteTex_);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

// Returns the program for a feature mask, compiling it at first use, or 0 if it failed to build. A
// failure is kept per mask, so it is logged once per context, not once per frame.
unsigned UiRenderer::programFor(int features) {
  if (programs_[features]) return programs_[features];
  if (variantFailed_[features]) return 0;
  std::string frag =
      "#version 330 core\n#define SDF_PADDING " + std::to_string(Font::kSdfPadding) + "\n";
  // Each feature is defined as 0 or 1, since the body tests the value with #if. The defines sit
  // between the #version line, which must come first, and the body.
  frag += "#define HAS_GLYPHS " + std::to_string((features & kGlyphs) ? 1 : 0) + "\n";
  frag += "#define HAS_SPRITES " + std::to_string((features & kSprites) ? 1 : 0) + "\n";
  frag += "#define HAS_WEDGES " + std::to_string((features & kWedges) ? 1 : 0) + "\n";
  frag += kFragmentBody;
  std::string log;
  const unsigned p = gl::buildProgram(kVertex, frag.c_str(), &log);
  if (!p) {
    Log::error("ui shader: ", log);
    variantFailed_[features] = true;
    return 0;
  }
  // Locations can differ between programs, so they are stored under the same mask as the program.
  viewportLocs_[features] = glGetUniformLocation(p, "uViewport");
  atlasScaleLocs_[features] = glGetUniformLocation(p, "uAtlasScale");
  // glUniform1i acts on the bound program. Units 0 and 1 match the texture bindings in draw(). A
  // sampler that a variant doesn't use may have location -1, which GL ignores.
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "uGlyphs"), 0);
  glUniform1i(glGetUniformLocation(p, "uSprites"), 1);
  programs_[features] = p;
  return p;
}

// Scans the vertices for the shader paths they need; a list of plain full shapes gives 0. The kind
// travels as a float, so it is rounded before the comparison.
int UiRenderer::featuresOf(const UiDrawList& list) {
  int features = 0;
  for (const UiVertex& v : list.vertices()) {
    const int kind = static_cast<int>(v.kind + 0.5f);
    if (kind == static_cast<int>(UiDrawKind::Glyph)) features |= kGlyphs;
    if (kind == static_cast<int>(UiDrawKind::Sprite)) features |= kSprites;
    if (v.fill < 1.0f) features |= kWedges;
  }
  return features;
}

namespace {

// Texture rows for a page's used rows: a power of two, with a row to spare under them.
int textureRows(int used, int pageSize) {
  // With a page of 1024 rows, 63 used rows fit in 64, 64 need 128 and 200 need 256. A full page
  // stops at the page size, without the spare row.
  int rows = 64;
  while (rows < used + 1 && rows < pageSize) rows *= 2;
  return std::min(rows, pageSize);
}

}  // namespace

// Growth comes first because it discards a texture's contents and resets its version, which makes
// the blocks below send the pixels again. Within a context the textures only grow.
void UiRenderer::upload(FontAtlas& glyphs, const UiSpriteAtlas& sprites) {
  // Rows are tightly packed; the default alignment of 4 would misread one-byte texels if the width
  // weren't a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (const int rows = textureRows(glyphs.usedRows(), FontAtlas::kSize); rows > glyphTexRows_) {
    glBindTexture(GL_TEXTURE_2D, glyphTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kSize, rows, 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);
    glyphTexRows_ = rows;
    glyphVersion_ = 0;  // a new texture: everything again
    glyphRows_ = 0;
  }
  if (const int rows = textureRows(sprites.usedRows(), UiSpriteAtlas::kSize);
      rows > spriteTexRows_) {
    glBindTexture(GL_TEXTURE_2D, spriteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, UiSpriteAtlas::kSize, rows, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    spriteTexRows_ = rows;
    spriteVersion_ = 0;
  }
  if (glyphs.version() != glyphVersion_) {
    glBindTexture(GL_TEXTURE_2D, glyphTex_);
    int lo = glyphs.dirtyRowLo(), hi = glyphs.dirtyRowHi();
    // A fresh texture (or a page that was emptied) needs every row that holds glyphs or
    // held them; the rows below are never sampled.
    if (glyphVersion_ == 0 || glyphs.resets() != glyphResets_) {
      lo = 0;
      // glyphRows_ is the highest row count sent so far. If 300 rows were sent and the emptied
      // page now uses 40, rows 0 to 299 go up, so the old glyphs are overwritten as well.
      hi = std::max(glyphRows_, glyphs.usedRows()) - 1;
    }
    // Writing past the texture's last row would be a GL error and send nothing. An empty page
    // gives hi = -1 and skips the upload.
    hi = std::min(hi, glyphTexRows_ - 1);
    if (lo <= hi) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, lo, FontAtlas::kSize, hi - lo + 1, GL_RED,
                      GL_UNSIGNED_BYTE,
                      glyphs.pixels() + static_cast<std::size_t>(lo) * FontAtlas::kSize);
      glyphRows_ = std::max(glyphRows_, hi + 1);
    }
    glyphs.markUploaded();
    glyphVersion_ = glyphs.version();
    glyphResets_ = glyphs.resets();
  }
  // Sprites have no dirty range here, so a new version sends the used rows again. They fit,
  // because the texture was grown above.
  if (sprites.version() != spriteVersion_) {
    glBindTexture(GL_TEXTURE_2D, spriteTex_);
    // Only the rows that hold pictures: the rest of the page is never sampled.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, UiSpriteAtlas::kSize, sprites.usedRows(), GL_RGBA,
                    GL_UNSIGNED_BYTE, sprites.pixels());
    spriteVersion_ = sprites.version();
  }
}

// Atlas coordinates are fractions of the full page, but the texture may be shorter. With a 1024
// row page in a 256 row texture the scale is 4: v = 0.125, page row 128, becomes 0.5, still row
// 128. The program for this mask must be bound, and upload() must have run so the row counts
// aren't zero.
void UiRenderer::setAtlasScale(int features) {
  glUniform2f(atlasScaleLocs_[features],
              static_cast<float>(FontAtlas::kSize) / static_cast<float>(glyphTexRows_),
              static_cast<float>(UiSpriteAtlas::kSize) / static_cast<float>(spriteTexRows_));
}

// Returns the number of draw calls made, 0 for an empty list or when the GL objects can't be
// built.
int UiRenderer::draw(const UiDrawList& list, int viewportWidth, int viewportHeight,
                     FontAtlas& glyphs, const UiSpriteAtlas& sprites) {
  drawCalls_ = 0;
  if (list.indices().empty() || !ensure()) return 0;
  upload(glyphs, sprites);

  glViewport(0, 0, viewportWidth, viewportHeight);
  // With no depth test, list order decides stacking: later quads cover earlier ones.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Straight alpha for colour; keep the destination alpha meaningful for captures.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Two programs: the riding HUD's (shapes and glyphs) and one with every path. Few, so
  // both are ready before a ride needs them.
  int features = (featuresOf(list) & (kSprites | kWedges)) ? kAllFeatures : kGlyphs;
  unsigned program = programFor(features);
  if (!program) {
    // The mask has to change along with the program, as it selects the uniform locations below.
    // program_ is valid here because ensure() succeeded.
    features = kAllFeatures;
    program = program_;
  }
  glUseProgram(program);
  glUniform2f(viewportLocs_[features], static_cast<float>(viewportWidth),
              static_cast<float>(viewportHeight));
  setAtlasScale(features);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, glyphTex_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, spriteTex_);
  // Back to unit 0, so later binds that don't choose a unit land there.
  glActiveTexture(GL_TEXTURE0);

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  std::size_t vbytes = list.vertices().size() * sizeof(UiVertex);
  if (vbytes > vboBytes_) {
    // Allocating double spares a reallocation as the UI grows. At 240 bytes a quad, 100 quads take
    // 24000 bytes and reserve 48000, enough for 200.
    vboBytes_ = vbytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices().data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  std::size_t ibytes = list.indices().size() * sizeof(std::uint32_t);
  if (ibytes > iboBytes_) {
    iboBytes_ = ibytes * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes_), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes),
                  list.indices().data());
  for (const UiBatch& b : list.batches()) {
    // GL wants a byte offset into the bound index buffer, while firstIndex counts indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstIndex) *
                                                 sizeof(std::uint32_t)));
    ++drawCalls_;
  }
  if (!warmed_) {
    // A software rasterizer compiles a program's code at its first draw, tens of
    // milliseconds: the other program draws once now, clipped to nothing, so a result card
    // later in a ride does not pay for it.
    warmed_ = true;
    // Picks whichever of the two programs this frame didn't use.
    const int other = features == kAllFeatures ? kGlyphs : kAllFeatures;
    // If it fails to build, the warm-up is skipped and not repeated, and the frame already drawn
    // is unaffected.
    if (const unsigned p = programFor(other)) {
      glUseProgram(p);
      glUniform2f(viewportLocs_[other], static_cast<float>(viewportWidth),
                  static_cast<float>(viewportHeight));
      setAtlasScale(other);
      glEnable(GL_SCISSOR_TEST);
      // An empty scissor box rejects every fragment. The three indices exist because an empty list
      // returned early, and this call is left out of drawCalls_.
      glScissor(0, 0, 0, 0);
      glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
      glDisable(GL_SCISSOR_TEST);
    }
  }
  // Unbound so that later index buffer binds don't alter this vertex array.
  glBindVertexArray(0);
  // Leave the state the 3D pass expects from an overlay.
  glDepthMask(GL_TRUE);
  // Replaces the separate alpha factors set above with one pair for both colour and alpha.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  return drawCalls_;
}

}  // namespace tf
