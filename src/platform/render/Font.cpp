#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Math.h"

namespace tf {

struct Font::Info {
  stbtt_fontinfo info;
};

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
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

namespace {

constexpr float kInf = 1e20f;

// Squared distance transform of one row or column (Felzenszwalb and Huttenlocher).
void edt1d(const float* f, float* d, int n, int* v, float* z) {
  int k = 0;
  v[0] = 0;
  z[0] = -kInf;
  z[1] = kInf;
  for (int q = 1; q < n; ++q) {
    float sq = (f[q] + static_cast<float>(q) * q - (f[v[k]] + static_cast<float>(v[k]) * v[k])) /
               (2.0f * q - 2.0f * v[k]);
    while (sq <= z[k]) {
      --k;
      sq = (f[q] + static_cast<float>(q) * q - (f[v[k]] + static_cast<float>(v[k]) * v[k])) /
           (2.0f * q - 2.0f * v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = sq;
    z[k + 1] = kInf;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    float dq = static_cast<float>(q - v[k]);
    d[q] = dq * dq + f[v[k]];
  }
}

// Squared distance from every cell to the nearest cell where `grid` is 0.
void edt2d(std::vector<float>& grid, int w, int h) {
  int n = std::max(w, h);
  std::vector<float> f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = grid[static_cast<std::size_t>(y) * w + x];
    edt1d(f.data(), d.data(), h, v.data(), z.data());
    for (int y = 0; y < h; ++y) grid[static_cast<std::size_t>(y) * w + x] = d[y];
  }
  for (int y = 0; y < h; ++y) {
    float* row = &grid[static_cast<std::size_t>(y) * w];
    std::copy(row, row + w, f.begin());
    edt1d(f.data(), d.data(), w, v.data(), z.data());
    std::copy(d.begin(), d.begin() + w, row);
  }
}

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// The glyph is rasterised at four times the bake size by stb_truetype's scanline filler
// (which flattens quadratic and cubic outlines alike, so CFF fonts work), its exact distance
// transform is taken there, and blocks of 4x4 are averaged down.
FontGlyphBitmap Font::bake(int glyph) const {
  FontGlyphBitmap out;
  if (stbtt_IsGlyphEmpty(&info_->info, glyph)) return out;
  constexpr int kOver = 4;
  const int pad = kSdfPadding * kOver;
  float scale = stbtt_ScaleForMappingEmToPixels(&info_->info, kBakeSize * kOver);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  if (x1 <= x0 || y1 <= y0) return out;
  // Origin of the big grid on a multiple of the oversampling, so blocks line up with pixels.
  int ox = floorDiv(x0 - pad, kOver) * kOver, oy = floorDiv(y0 - pad, kOver) * kOver;
  int W = ((x1 + pad - ox + kOver - 1) / kOver) * kOver,
      H = ((y1 + pad - oy + kOver - 1) / kOver) * kOver;
  std::vector<unsigned char> cover(static_cast<std::size_t>(W) * H, 0);
  stbtt_MakeGlyphBitmap(&info_->info, &cover[static_cast<std::size_t>(y0 - oy) * W + (x0 - ox)],
                        x1 - x0, y1 - y0, W, scale, scale, glyph);
  std::vector<float> toInside(cover.size()), toOutside(cover.size());
  for (std::size_t i = 0; i < cover.size(); ++i) {
    bool in = cover[i] >= 128;
    toInside[i] = in ? 0.0f : kInf;
    toOutside[i] = in ? kInf : 0.0f;
  }
  edt2d(toInside, W, H);
  edt2d(toOutside, W, H);

  out.width = W / kOver;
  out.height = H / kOver;
  out.offsetX = ox / kOver;
  out.offsetY = oy / kOver;
  out.distance.resize(static_cast<std::size_t>(out.width) * out.height);
  const float toByte = 128.0f / kSdfPadding;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      float sum = 0;
      for (int j = 0; j < kOver; ++j) {
        for (int i = 0; i < kOver; ++i) {
          std::size_t k = static_cast<std::size_t>(y * kOver + j) * W + (x * kOver + i);
          // Positive inside; the outline sits half a cell between an inside and an outside cell.
          sum += toInside[k] == 0.0f ? std::sqrt(toOutside[k]) - 0.5f
                                     : -(std::sqrt(toInside[k]) - 0.5f);
        }
      }
      float d = sum / (kOver * kOver) / kOver;  // in bake pixels
      out.distance[static_cast<std::size_t>(y) * out.width + x] =
          static_cast<std::uint8_t>(std::lround(mathf::Clamp(128.0f + d * toByte, 0.0f, 255.0f)));
    }
  }
  return out;
}

}  // namespace tf
