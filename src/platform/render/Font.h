#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tf {

/// A glyph baked as a signed distance field at Font::kBakeSize pixels per em.
struct FontGlyphBitmap {
  int width = 0;
  int height = 0;
  /// Offset of the bitmap's top-left corner from the pen position, in bake pixels, y down.
  int offsetX = 0;
  int offsetY = 0;
  std::vector<std::uint8_t> distance;  // width * height, 128 on the outline, larger inside
};

/// One TrueType/OpenType face loaded from a file through stb_truetype. Headless-safe: only CPU
/// work (metrics, kerning, distance-field baking); the GL side lives in UiRenderer.
class Font {
 public:
  /// Pixels per em at which glyphs are baked into the atlas; drawing scales from there.
  static constexpr float kBakeSize = 64.0f;
  /// Distance-field spread in bake pixels on each side of an outline.
  static constexpr int kSdfPadding = 8;

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Loads a face; nullopt-like nullptr when the file is missing or not a font.
  static std::unique_ptr<Font> Load(const std::string& path);

  const std::string& path() const { return path_; }
  /// Glyph index of a codepoint, 0 when the face lacks it.
  int glyphIndex(char32_t codepoint) const;
  bool hasGlyph(char32_t codepoint) const { return glyphIndex(codepoint) != 0; }

  /// Metrics for a font size in any unit (size = pixels per em of that unit).
  float ascent(float size) const { return ascent_ * scaleFor(size); }
  float descent(float size) const { return descent_ * scaleFor(size); }  // negative
  float lineGap(float size) const { return lineGap_ * scaleFor(size); }
  float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * scaleFor(size); }
  float advance(int glyph, float size) const;
  float kerning(int leftGlyph, int rightGlyph, float size) const;

  /// Bakes one glyph's distance field; empty bitmap for blank glyphs (space).
  FontGlyphBitmap bake(int glyph) const;

 private:
  Font() = default;
  float scaleFor(float size) const { return size / unitsPerEm_; }

  std::string path_;
  std::vector<unsigned char> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  float unitsPerEm_ = 1000.0f;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  bool hasKern_ = false;
};

}  // namespace tf
