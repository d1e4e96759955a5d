#pragma once

#include <cstdint>

namespace tf {

class FontAtlas;
class UiDrawList;
class UiSpriteAtlas;

/// Draws a UiDrawList with OpenGL on top of whatever is in the bound framebuffer: one shader
/// (built for the kinds of quad the list holds), the glyph atlas on unit 0 and the sprite atlas
/// on unit 1, one draw call per batch.
/// Needs a current GL context; every call is a no-op without one.
class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Draws the list into a viewport of this many pixels. Returns the draw calls issued.
  int draw(const UiDrawList& list, int viewportWidth, int viewportHeight, FontAtlas& glyphs,
           const UiSpriteAtlas& sprites);
  int lastDrawCalls() const { return drawCalls_; }
  /// Frees the GL objects (call while the context is still current).
  void release();

 private:
  // Paths of the fragment shader a draw list needs; a program is built per set used.
  static constexpr int kGlyphs = 1, kSprites = 2, kWedges = 4, kAllFeatures = 7;
  bool ensure();
  unsigned programFor(int features);
  static int featuresOf(const UiDrawList& list);
  void upload(FontAtlas& glyphs, const UiSpriteAtlas& sprites);
  /// Page over texture rows, for the program in use (after upload sized the textures).
  void setAtlasScale(int features);

  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  unsigned programs_[kAllFeatures + 1] = {};
  int viewportLocs_[kAllFeatures + 1] = {};
  bool variantFailed_[kAllFeatures + 1] = {};
  bool warmed_ = false;  // the program this frame did not use has drawn once
  unsigned glyphTex_ = 0, spriteTex_ = 0;
  std::uint64_t glyphVersion_ = 0, glyphResets_ = ~0ull, spriteVersion_ = 0;
  int glyphRows_ = 0;  // rows of the glyph texture written since it was made
  // The textures hold the atlas pages' top rows only, as many as are in use rounded up to a
  // power of two, so a mostly empty page costs little; they grow with the pages.
  int glyphTexRows_ = 0, spriteTexRows_ = 0;
  int atlasScaleLocs_[kAllFeatures + 1] = {};
  std::size_t vboBytes_ = 0, iboBytes_ = 0;
  int drawCalls_ = 0;
  bool failed_ = false;
  std::uint64_t generation_ = 0;  // device generation the GL names belong to
};

}  // namespace tf
