#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace tf {

struct Font::Info {
  stbtt_fontinfo info;
};

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12) return nullptr;
  std::unique_ptr<Font> f(new Font());
  f->path_ = path;
  f->data_ = std::move(bytes);
  f->info_ = std::make_unique<Info>();
  int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->info_->info, f->data_.data(), offset)) return nullptr;
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&f->info_->info, &a, &d, &g);
  f->ascent_ = static_cast<float>(a);
  f->descent_ = static_cast<float>(d);
  f->lineGap_ = static_cast<float>(g);
  // Scale for 1 pixel per em gives 1 / unitsPerEm.
  float s = stbtt_ScaleForMappingEmToPixels(&f->info_->info, 1.0f);
  f->unitsPerEm_ = s > 0 ? 1.0f / s : 1000.0f;
  f->hasKern_ = stbtt_GetKerningTableLength(&f->info_->info) > 0 || f->info_->info.gpos != 0;
  return f;
}

int Font::glyphIndex(char32_t codepoint) const {
  return stbtt_FindGlyphIndex(&info_->info, static_cast<int>(codepoint));
}

float Font::advance(int glyph, float size) const {
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&info_->info, glyph, &adv, &lsb);
  return adv * scaleFor(size);
}

float Font::kerning(int leftGlyph, int rightGlyph, float size) const {
  if (!hasKern_) return 0.0f;
  return stbtt_GetGlyphKernAdvance(&info_->info, leftGlyph, rightGlyph) * scaleFor(size);
}

FontGlyphBitmap Font::bake(int glyph) const {
  FontGlyphBitmap out;
  if (stbtt_IsGlyphEmpty(&info_->info, glyph)) return out;
  float scale = stbtt_ScaleForMappingEmToPixels(&info_->info, kBakeSize);
  int w = 0, h = 0, xo = 0, yo = 0;
  unsigned char* sdf = stbtt_GetGlyphSDF(&info_->info, scale, glyph, kSdfPadding, 128,
                                         128.0f / kSdfPadding, &w, &h, &xo, &yo);
  if (!sdf) return out;
  out.width = w;
  out.height = h;
  out.offsetX = xo;
  out.offsetY = yo;
  out.distance.assign(sdf, sdf + static_cast<std::size_t>(w) * h);
  stbtt_FreeSDF(sdf, nullptr);
  return out;
}

}  // namespace tf
