#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tf {

class Canvas;

/// An axis-aligned rectangle: position of its lower-left corner and its size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  bool contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  static Rect FromMinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

/// 2D affine map (homogeneous 3x3, column-major like glm).
using Mat3 = glm::mat3;

/// Places a UI element inside its parent's rectangle: anchors are fractions of the parent's
/// rectangle, the pivot a fraction of the element's own, positions and sizes are canvas units
/// (y up). The object's Transform adds to the layout: its local position offsets the pivot,
/// its z rotation and x/y scale turn and grow the element about the pivot, so tweens of
/// position, rotation and scale animate UI elements like any other object.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f, 0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  /// Anchored at one point of the parent with a fixed size.
  void place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt = {0.5f, 0.5f});
  /// Stretched between the anchors, inset by offsets from the anchor rectangle's corners.
  void stretch(Vec2 anchorLo = {0, 0}, Vec2 anchorHi = {1, 1}, Vec2 offsetLo = {0, 0},
               Vec2 offsetHi = {0, 0});
  /// Lower-left and upper-right corners relative to the anchor rectangle's corners.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);

  /// The rectangle in the element's own space (the pivot at the origin).
  Rect rect() const;
  /// Own space to the canvas's space (origin at the canvas's lower-left, canvas units).
  Mat3 localToCanvas() const;
  /// The element's corners in canvas space: lower-left, lower-right, upper-right, upper-left.
  void canvasCorners(Vec2 out[4]) const;
  /// Whether a canvas point falls inside the (possibly turned) rectangle.
  bool containsCanvasPoint(Vec2 p) const;
  /// The root canvas above (or on) this element; null outside a canvas.
  Canvas* canvas() const;

  /// Layout of a child in a parent rectangle: the child's own rectangle and own→parent map.
  static void Layout(const RectTransform& child, const Rect& parentRect, Rect& ownRect,
                     Mat3& toParent);
  /// The map from the object's Transform (offset, z turn, scale) around a pivot point.
  static Mat3 PoseMatrix(const Transform& t, Vec2 pivotPosition);
};

}  // namespace tf
