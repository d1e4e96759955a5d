#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/ZeroedPage.h"

namespace tf {

class Font;

/// Where a baked glyph sits in the atlas, with its placement in bake pixels.
struct AtlasGlyph {
  int x = 0, y = 0, width = 0, height = 0;  // atlas pixels; width 0 for blank glyphs
  int offsetX = 0, offsetY = 0;             // from the pen, y down
};

/// One single-channel texture page of glyph distance fields, packed in shelves. Glyphs are
/// baked on first use and kept; the GL side re-uploads the rows that changed.
class FontAtlas {
 public:
  static constexpr int kSize = 2048;

  FontAtlas();
  /// The glyph of a face, baking it on a miss. Never null.
  const AtlasGlyph& glyph(int fontId, const Font& font, int glyphIndex);

  const std::uint8_t* pixels() const { return pixels_.data(); }
  int size() const { return kSize; }
  /// Grows whenever pixels change; UiRenderer compares it with what it uploaded.
  std::uint64_t version() const { return version_; }
  /// Rows touched since the last markUploaded(); empty range when lo > hi.
  int dirtyRowLo() const { return dirtyLo_; }
  int dirtyRowHi() const { return dirtyHi_; }
  void markUploaded();
  /// Grows when the page was emptied to make room; glyph positions taken before are stale.
  std::uint64_t resets() const { return resets_; }
  std::size_t glyphCount() const { return glyphs_.size(); }
  std::size_t bakeCount() const { return bakes_; }
  /// Rows from the top that may hold glyphs (with the gutter under the last shelf); the rows
  /// below are zero.
  int usedRows() const { return std::min(kSize, shelfY_ + shelfH_ + 1); }

 private:
  bool place(int w, int h, int& x, int& y);
  void clear();

  ZeroedPage pixels_;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  int dirtyLo_ = kSize, dirtyHi_ = -1;
  std::uint64_t version_ = 1;
  std::uint64_t resets_ = 0;
  std::size_t bakes_ = 0;
};

}  // namespace tf
