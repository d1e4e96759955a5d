/*
 * Slides a content rectangle sideways inside a masked viewport by changing its anchoredPosition.x.
 * measure() gives the current edges and travel; dragging, revealing and gliding then go through
 * moveBy(), which keeps the content within range. Between beginDrag() and endDrag(), drag()
 * gathers distance that Update() turns into a speed, and after release Update() spends that speed
 * as a decaying glide.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayout.h"

namespace tf {

void ScrollRect::Awake() {
  if (!gameObject().GetComponent<RectMask>()) gameObject().AddComponent<RectMask>();
}

bool ScrollRect::measure(float& contentLeft, float& viewportLeft, float& travel) const {
  RectTransform* c = content.get();
  auto* vp = gameObject().GetComponent<RectTransform>();
  if (!c || !vp) return false;
  // The row is applied first so the width read below reflects its current arrangement.
  if (auto* row = c->gameObject().GetComponent<HorizontalLayout>()) row->apply();
  Rect view = vp->rect();
  Rect own;
  Mat3 toParent;
  // Content is laid out in the viewport (its parent), so its left edge is read there.
  RectTransform::Layout(*c, view, own, toParent);
  Vec3 left = toParent * Vec3(own.x, own.y, 1.0f);
  contentLeft = left.x;
  viewportLeft = view.x;
  travel = own.width - view.width;
  return true;
}

float ScrollRect::horizontalNormalizedPosition() const {
  float cl = 0, vl = 0, travel = 0;
  if (!measure(cl, vl, travel) || travel <= 0) return 0.0f;
  return (vl - cl) / travel;
}

void ScrollRect::setHorizontalNormalizedPosition(float p) {
  float cl = 0, vl = 0, travel = 0;
  if (!measure(cl, vl, travel)) return;
  // p is not clamped, so callers keep it within 0 to 1. Content that fits the view is put at the
  // left edge whatever p is.
  float target = travel > 0 ? vl - travel * p : vl;
  content->anchoredPosition.x += target - cl;
  if (onValueChanged) onValueChanged(horizontalNormalizedPosition());
}

void ScrollRect::moveBy(float dx) {
  float cl = 0, vl = 0, travel = 0;
  if (!horizontal || !measure(cl, vl, travel)) return;
  // With the view's left at -100 and 300 of travel, the content's left edge may lie from -400 to
  // -100. Content narrower than the view has both limits equal and stays at the left.
  float lo = vl - std::max(0.0f, travel), hi = vl;
  float next = mathf::Clamp(cl + dx, lo, hi);
  content->anchoredPosition.x += next - cl;
  // Clamp returns the limit itself, so exact comparison detects an edge and ends the glide there.
  if (next == lo || next == hi) velocity_ = 0.0f;
  if (onValueChanged) onValueChanged(horizontalNormalizedPosition());
}

void ScrollRect::reveal(const RectTransform& item, float margin) {
  auto* vp = gameObject().GetComponent<RectTransform>();
  if (!vp || !content || !horizontal) return;
  Vec2 v[4], it[4];
  vp->canvasCorners(v);
  item.canvasCorners(it);
  auto span = [](const Vec2 c[4], float& lo, float& hi) {
    lo = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    hi = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  };
  float vl = 0, vr = 0, il = 0, ir = 0;
  span(v, vl, vr);
  span(it, il, ir);
  float dx = 0.0f;
  // An item that cannot fit with its margins is centred. Otherwise, in a view from 0 to 400, an
  // item from 380 to 460 with margin 10 needs a move of 400 - 470 = -70.
  if (ir - il + 2.0f * margin >= vr - vl) {
    dx = (vl + vr) * 0.5f - (il + ir) * 0.5f;
  } else if (il - margin < vl) {
    dx = vl - (il - margin);
  } else if (ir + margin > vr) {
    dx = vr - (ir + margin);
  }
  if (dx == 0.0f) return;
  // Canvas units to the view's own, in which the content is placed.
  const Mat3 m = vp->localToCanvas();
  // The length of the map's x column is the canvas units per view unit, whatever the turn: at
  // scale 2, a move of 70 becomes 35.
  const float scale = std::hypot(m[0][0], m[0][1]);
  if (scale > 1e-6f) dx /= scale;
  velocity_ = 0.0f;
  moveBy(dx);
}

void ScrollRect::beginDrag() {
  dragging_ = true;
  velocity_ = 0.0f;
  dragDistance_ = 0.0f;
}

void ScrollRect::drag(Vec2 canvasDelta) {
  if (!dragging_) return;
  dragDistance_ += canvasDelta.x;
  moveBy(canvasDelta.x);
}

void ScrollRect::endDrag() { dragging_ = false; }

void ScrollRect::Update() {
  float dt = Time::unscaledDeltaTime();
  if (dragging_) {
    // Speed follows the finger, smoothed over a few frames for the fling.
    if (dt > 0) velocity_ = velocity_ * 0.5f + (dragDistance_ / dt) * 0.5f;
    dragDistance_ = 0.0f;
    return;
  }
  if (!inertia || velocity_ == 0.0f || dt <= 0) return;
  // Raising the rate to dt makes the decay independent of frame rate: two half-second steps slow
  // the glide as much as one full second.
  velocity_ *= std::pow(decelerationRate, dt);
  if (std::fabs(velocity_) < 1.0f) {
    velocity_ = 0.0f;
    return;
  }
  moveBy(velocity_ * dt);
}

}  // namespace tf
