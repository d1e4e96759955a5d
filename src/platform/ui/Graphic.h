#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/RectTransform.h"

namespace tf {

/// What a graphic gets when it is drawn: its own rectangle, the map from its own space to
/// screen pixels (origin bottom-left), and the alpha of the canvas groups above it.
struct UiPaint {
  Rect rect;
  Mat3 toScreen{1.0f};
  float alpha = 1.0f;
  float pixelsPerUnit = 1.0f;
};

/// Something visible on a canvas. The drawn colour is color × tint (the tint is set by a
/// button's pressed or disabled look) with alpha from the canvas groups.
class Graphic : public Component {
 public:
  Color color = Color::white();
  /// Touches stop at this graphic (and reach the button above it).
  bool raycastTarget = true;
  Color tint = Color::white();

  Color drawColor(const UiPaint& p) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * p.alpha};
  }
  void setAlpha(float a) { color.a = a; }
  virtual void populate(UiDrawList& list, const UiPaint& paint) = 0;

  /// Adds the part `drawn` of a box `shape` (both in own space) as one quad; the prototype
  /// carries colours, kind and uv; local coordinates and the shape's half size are filled in.
  static void EmitRect(UiDrawList& list, const UiPaint& paint, const Rect& drawn, const Rect& shape,
                       UiQuad proto);
};

}  // namespace tf
