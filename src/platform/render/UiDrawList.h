#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Math.h"

namespace tf {

/// What a UI fragment draws; the shader picks its path from this.
enum class UiDrawKind : std::uint8_t {
  Shape = 0,   ///< flat or gradient colour inside a (rounded) box
  Glyph = 1,   ///< glyph distance field from the font atlas
  Sprite = 2,  ///< texel of the sprite atlas times the colour, inside a (rounded) box
};

/// One vertex of the UI batch: 60 bytes, every attribute affine across a quad so quads can
/// be clipped on the CPU without breaking the batch.
struct UiVertex {
  float x, y;              // screen pixels, origin bottom-left
  float u, v;              // atlas coordinates
  std::uint8_t color[4];   // fill colour (RGBA)
  std::uint8_t color2[4];  // outline or border colour
  float lx, ly;            // point in the element's own units, from the shape's centre
  float hw, hh;            // half size of the shape in own units
  float radius;            // corner radius in own units
  float kind;              // UiDrawKind
  float fill;              // radial fill amount, >= 1 for none
  float stroke;            // border width (own units) or glyph outline width (bake pixels)
  float soft;              // width of a shape's blurred edge (own units), 0 for crisp
};
static_assert(sizeof(UiVertex) == 60);

/// A quad to add: corners bottom-left, bottom-right, top-right, top-left.
struct UiQuad {
  Vec2 corner[4];
  Vec2 uvMin{0.0f}, uvMax{0.0f};        // uv at the bottom-left and top-right corners
  Vec2 localMin{0.0f}, localMax{0.0f};  // own-unit point at the same corners
  Color color[4];                       // per corner, same order (gradients)
  Color color2 = Color::clear();
  Vec2 halfSize{0.0f};
  float radius = 0.0f;
  UiDrawKind kind = UiDrawKind::Shape;
  float fill = 1.0f;
  float stroke = 0.0f;
  float soft = 0.0f;
  void setColor(const Color& c) { color[0] = color[1] = color[2] = color[3] = c; }
};

/// A rectangle in screen pixels (origin bottom-left).
struct UiClipRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// A run of indices drawn by one call.
struct UiBatch {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

/// The whole UI of a frame as one vertex and index stream, built on the CPU (no GL needed).
/// Every quad shares the same textures and shader, so a frame is one batch; clipping is done
/// on the vertices, not with scissor state.
class UiDrawList {
 public:
  void clear();
  /// Clip rectangle for the quads that follow (scroll views); nullopt for none.
  void setClip(std::optional<UiClipRect> clip) { clip_ = clip; }
  const std::optional<UiClipRect>& clip() const { return clip_; }
  /// Adds a quad, clipped to the current clip rectangle when the quad is axis-aligned
  /// (rotated quads are kept whole). Returns false when nothing of it is left.
  bool add(const UiQuad& q);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::vector<UiBatch> batches() const;
  std::size_t quadCount() const { return indices_.size() / 6; }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::optional<UiClipRect> clip_;
};

}  // namespace tf
