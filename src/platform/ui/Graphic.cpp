/*
 * Turns part of a box into one quad with screen-space corners and adds it to the draw list.
 */
#include "platform/ui/Graphic.h"

namespace tf {

void Graphic::EmitRect(UiDrawList& list, const UiPaint& paint, const Rect& drawn, const Rect& shape,
                       UiQuad q) {
  if (drawn.width <= 0 || drawn.height <= 0) return;
  const Vec2 pts[4] = {{drawn.x, drawn.y},
                       {drawn.x + drawn.width, drawn.y},
                       {drawn.x + drawn.width, drawn.y + drawn.height},
                       {drawn.x, drawn.y + drawn.height}};
  for (int i = 0; i < 4; ++i) {
    Vec3 s = paint.toScreen * Vec3(pts[i], 1.0f);
    q.corner[i] = {s.x, s.y};
  }
  Vec2 c = shape.center();
  // Measured from the whole shape's centre: the left half of a 100-wide box runs from -50 to 0,
  // with a half width of 50.
  q.localMin = drawn.min() - c;
  q.localMax = drawn.max() - c;
  q.halfSize = shape.size() * 0.5f;
  list.add(q);
}

}  // namespace tf
