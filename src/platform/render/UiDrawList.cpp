/*
 * Turns quads into one vertex and index stream, four vertices and six indices each. Clipping
 * happens as a quad is added: its visible part is held as fractions of its width and height, and
 * positions, atlas coordinates, colours and local points are interpolated at those fractions. The
 * clip rectangle must therefore be set before the quads it governs.
 */
#include "platform/render/UiDrawList.h"

#include <algorithm>
#include <cmath>

namespace tf {

namespace {
std::uint8_t toByte(float v) {
  // Rounds to nearest: 0.5 gives 128, and 1.0 gives 255.5, cut to 255. The clamp keeps the cast in
  // range.
  return static_cast<std::uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f);
}
void pack(const Color& c, std::uint8_t out[4]) {
  out[0] = toByte(c.r);
  out[1] = toByte(c.g);
  out[2] = toByte(c.b);
  out[3] = toByte(c.a);
}
Color lerpColor(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
// Bilinear colour over the quad from fractions (fx, fy) of its width and height.
Color colorAt(const UiQuad& q, float fx, float fy) {
  // Corners run anticlockwise from bottom-left, so the top edge goes from 3 to 2.
  return lerpColor(lerpColor(q.color[0], q.color[1], fx), lerpColor(q.color[3], q.color[2], fx),
                   fy);
}
}  // namespace

void UiDrawList::clear() {
  vertices_.clear();
  indices_.clear();
  clip_.reset();
}

bool UiDrawList::add(const UiQuad& q) {
  float fx0 = 0, fy0 = 0, fx1 = 1, fy1 = 1;
  const Vec2 bl = q.corner[0], tr = q.corner[2];
  bool axisAligned = q.corner[0].y == q.corner[1].y && q.corner[1].x == q.corner[2].x &&
                     q.corner[2].y == q.corner[3].y && q.corner[3].x == q.corner[0].x;
  if (clip_ && axisAligned) {
    float w = tr.x - bl.x, h = tr.y - bl.y;
    // Guards the divisions below.
    if (w <= 0 || h <= 0) return false;
    // For a quad from x 100 to 200 and a clip starting at 125, fx0 is 0.25.
    fx0 = std::max(0.0f, (clip_->x0 - bl.x) / w);
    fx1 = std::min(1.0f, (clip_->x1 - bl.x) / w);
    fy0 = std::max(0.0f, (clip_->y0 - bl.y) / h);
    fy1 = std::min(1.0f, (clip_->y1 - bl.y) / h);
    if (fx0 >= fx1 || fy0 >= fy1) return false;
  }
  // Taken before the pushes, so it is this quad's first vertex; a second quad gets triangles 4, 5,
  // 6 and 4, 6, 7.
  auto base = static_cast<std::uint32_t>(vertices_.size());
  const float fxs[4] = {fx0, fx1, fx1, fx0};
  const float fys[4] = {fy0, fy0, fy1, fy1};
  std::uint8_t c2[4];
  pack(q.color2, c2);
  for (int i = 0; i < 4; ++i) {
    float fx = fxs[i], fy = fys[i];
    // Corners bilinearly, so an unclipped quad keeps its exact (possibly rotated) corners.
    Vec2 bottom = q.corner[0] + (q.corner[1] - q.corner[0]) * fx;
    Vec2 top = q.corner[3] + (q.corner[2] - q.corner[3]) * fx;
    Vec2 p = bottom + (top - bottom) * fy;
    UiVertex v{};
    v.x = p.x;
    v.y = p.y;
    v.u = q.uvMin.x + (q.uvMax.x - q.uvMin.x) * fx;
    v.v = q.uvMin.y + (q.uvMax.y - q.uvMin.y) * fy;
    pack(colorAt(q, fx, fy), v.color);
    std::copy(c2, c2 + 4, v.color2);
    v.lx = q.localMin.x + (q.localMax.x - q.localMin.x) * fx;
    v.ly = q.localMin.y + (q.localMax.y - q.localMin.y) * fy;
    v.hw = q.halfSize.x;
    v.hh = q.halfSize.y;
    v.radius = q.radius;
    v.kind = static_cast<float>(q.kind);
    v.fill = q.fill;
    v.stroke = q.stroke;
    v.soft = q.soft;
    vertices_.push_back(v);
  }
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  return true;
}

std::vector<UiBatch> UiDrawList::batches() const {
  if (indices_.empty()) return {};
  return {UiBatch{0, static_cast<std::uint32_t>(indices_.size())}};
}

}  // namespace tf
