/*
 * Resolves anchors, pivots and Transforms into rectangles and 2D maps. Layout() does the maths for
 * one parent and child, and parentFrame() supplies the parent's rectangle by calling back into
 * rect() and localToCanvas(), so a query climbs until it meets a root canvas or an object with no
 * RectTransform. Results are computed afresh from the public fields, so a changed anchor or tween
 * shows in the next query.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace tf {

void RectTransform::place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  pivot = pivotAt;
}

void RectTransform::stretch(Vec2 anchorLo, Vec2 anchorHi, Vec2 offsetLo, Vec2 offsetHi) {
  anchorMin = anchorLo;
  anchorMax = anchorHi;
  setOffsetMin(offsetLo);
  setOffsetMax(offsetHi);
}

// With the anchor rectangle A (size S), the element spans [A.min + offsetMin, A.max + offsetMax]:
// sizeDelta = offsetMax - offsetMin and the pivot sits at the matching fraction between them.
Vec2 RectTransform::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
Vec2 RectTransform::offsetMax() const {
  return anchoredPosition + sizeDelta * (Vec2(1.0f) - pivot);
}

// The opposite corner is read before either field changes, because it depends on both. With pivot
// 0.5, position 0 and size 100 the span is -50 to 50; setting the minimum to -30 gives size 80 and
// position 10, and the maximum stays at 50.
void RectTransform::setOffsetMin(Vec2 v) {
  Vec2 hi = offsetMax();
  sizeDelta = hi - v;
  anchoredPosition = v + sizeDelta * pivot;
}

void RectTransform::setOffsetMax(Vec2 v) {
  Vec2 lo = offsetMin();
  sizeDelta = v - lo;
  anchoredPosition = lo + sizeDelta * pivot;
}

Mat3 RectTransform::PoseMatrix(const Transform& t, Vec2 pivotPosition) {
  const Vec3& p = t.localPosition();
  const Vec3& s = t.localScale();
  // The turned x axis yields the z angle directly; the columns below are that axis and its
  // perpendicular, each scaled, followed by the translation.
  Vec3 x = t.localRotation() * Vec3(1, 0, 0);
  float angle = std::atan2(x.y, x.x);
  float c = std::cos(angle), sn = std::sin(angle);
  Mat3 m(1.0f);
  m[0] = Vec3(c * s.x, sn * s.x, 0);
  m[1] = Vec3(-sn * s.y, c * s.y, 0);
  m[2] = Vec3(pivotPosition.x + p.x, pivotPosition.y + p.y, 1);
  return m;
}

void RectTransform::Layout(const RectTransform& child, const Rect& parentRect, Rect& ownRect,
                           Mat3& toParent) {
  Vec2 psize = parentRect.size();
  Vec2 amin = parentRect.min() + child.anchorMin * psize;
  Vec2 amax = parentRect.min() + child.anchorMax * psize;
  Vec2 size = (amax - amin) + child.sizeDelta;
  Vec2 pivotPos = amin + (amax - amin) * child.pivot + child.anchoredPosition;
  // The pivot becomes the origin. In a parent 200 wide at x 0, anchors 0 to 1, sizeDelta -20 and
  // pivot 0.5 give size 180, a pivot at 100 and an own rectangle from -90 to 90, which lands on 10
  // to 190.
  ownRect = {-child.pivot.x * size.x, -child.pivot.y * size.y, size.x, size.y};
  toParent = PoseMatrix(child.transform(), pivotPos);
}

namespace {

// A canvas with no canvas above it: its rectangle is the screen in canvas units.
Canvas* rootCanvasOn(const GameObject& go) {
  auto* c = go.GetComponent<Canvas>();
  if (!c) return nullptr;
  const Transform* p = go.transform().parent();
  return p && p->gameObject().GetComponentInParent<Canvas>() ? nullptr : c;
}

// The rectangle children of this object are laid out in, and its map to canvas space.
void parentFrame(const Transform* parent, Rect& rect, Mat3& toCanvas) {
  // Without a parent, or under one with no RectTransform, the frame is an empty rectangle at the
  // origin, so anchors have no effect and sizeDelta alone sets the size.
  rect = {0, 0, 0, 0};
  toCanvas = Mat3(1.0f);
  if (!parent) return;
  if (Canvas* c = rootCanvasOn(parent->gameObject())) {
    Vec2 size = c->size();
    rect = {0, 0, size.x, size.y};
    return;
  }
  if (auto* prt = parent->gameObject().GetComponent<RectTransform>()) {
    rect = prt->rect();
    toCanvas = prt->localToCanvas();
  }
}

}  // namespace

Rect RectTransform::rect() const {
  if (Canvas* c = rootCanvasOn(gameObject())) {
    Vec2 size = c->size();
    return {0, 0, size.x, size.y};
  }
  Rect parentRect;
  Mat3 parentToCanvas;
  parentFrame(transform().parent(), parentRect, parentToCanvas);
  Rect own;
  Mat3 m;
  Layout(*this, parentRect, own, m);
  return own;
}

Mat3 RectTransform::localToCanvas() const {
  // A root canvas's own space is canvas space, so its Transform is left out of the map.
  if (rootCanvasOn(gameObject())) return Mat3(1.0f);
  Rect parentRect;
  Mat3 parentToCanvas;
  parentFrame(transform().parent(), parentRect, parentToCanvas);
  Rect own;
  Mat3 m;
  Layout(*this, parentRect, own, m);
  return parentToCanvas * m;
}

void RectTransform::canvasCorners(Vec2 out[4]) const {
  Rect r = rect();
  Mat3 m = localToCanvas();
  const Vec2 pts[4] = {
      {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  for (int i = 0; i < 4; ++i) {
    Vec3 q = m * Vec3(pts[i], 1.0f);
    out[i] = {q.x, q.y};
  }
}

bool RectTransform::containsCanvasPoint(Vec2 p) const {
  Mat3 m = localToCanvas();
  // An element scaled to zero on an axis has no inverse map and covers no area, so it contains no
  // point.
  if (std::fabs(glm::determinant(m)) < 1e-12f) return false;
  Vec3 local = glm::inverse(m) * Vec3(p, 1.0f);
  return rect().contains({local.x, local.y});
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    // The walk goes on to the top, so the outermost canvas wins over nested ones.
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

}  // namespace tf
