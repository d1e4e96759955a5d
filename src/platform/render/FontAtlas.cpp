/*
 * Packs baked glyph distance fields into one square page, in shelves filled left to right, and
 * caches where each glyph landed. A cache miss bakes the glyph, copies it in, widens the dirty row
 * range and raises the version. A full page is emptied whole, so placements and references handed
 * out earlier no longer hold.
 */
#include "platform/render/FontAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Font.h"

namespace tf {

FontAtlas::FontAtlas() : pixels_(static_cast<std::size_t>(kSize) * kSize) {}

void FontAtlas::clear() {
  std::fill_n(pixels_.data(), static_cast<std::size_t>(usedRows()) * kSize, 0);
  glyphs_.clear();
  shelfX_ = shelfY_ = 1;
  shelfH_ = 0;
  dirtyLo_ = 0;
  dirtyHi_ = kSize - 1;
  ++version_;
  ++resets_;
}

bool FontAtlas::place(int w, int h, int& x, int& y) {
  // One pixel of gutter keeps bilinear sampling from bleeding into neighbours.
  if (w + 2 > kSize || h + 2 > kSize) return false;
  // A glyph too wide for the rest of the shelf starts a new one below the tallest glyph so far.
  if (shelfX_ + w + 1 > kSize) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

void FontAtlas::markUploaded() {
  // An inverted range means nothing is dirty, and the next glyph's min and max replace both ends.
  dirtyLo_ = kSize;
  dirtyHi_ = -1;
}

const AtlasGlyph& FontAtlas::glyph(int fontId, const Font& font, int glyphIndex) {
  // The unsigned cast stops a negative index from sign-extending over the font id.
  std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(fontId)) << 32) |
                      static_cast<std::uint32_t>(glyphIndex);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  FontGlyphBitmap bmp = font.bake(glyphIndex);
  ++bakes_;
  AtlasGlyph g;
  if (bmp.width > 0 && bmp.height > 0) {
    int x = 0, y = 0;
    if (!place(bmp.width, bmp.height, x, y)) {
      Log::warnOnce("ui.atlas.full", "glyph atlas full: emptied the page and baked again");
      clear();
      place(bmp.width, bmp.height, x, y);
    }
    for (int row = 0; row < bmp.height; ++row) {
      std::memcpy(&pixels_[static_cast<std::size_t>(y + row) * kSize + x],
                  &bmp.distance[static_cast<std::size_t>(row) * bmp.width], bmp.width);
    }
    g.x = x;
    g.y = y;
    g.width = bmp.width;
    g.height = bmp.height;
    g.offsetX = bmp.offsetX;
    g.offsetY = bmp.offsetY;
    dirtyLo_ = std::min(dirtyLo_, y);
    dirtyHi_ = std::max(dirtyHi_, y + bmp.height - 1);
    ++version_;
  }
  // Blank glyphs are cached too, with zero size, so they bake once.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace tf
