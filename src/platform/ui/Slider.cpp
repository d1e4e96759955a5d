/*
 * Turns a pointer position into a 0 to 1 value and shows it through the anchors of the fill and
 * handle. Pointer presses and drags reach setValue() by way of setFromPoint(), so they share
 * clamping, layout and notification with calls from code.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"

namespace tf {

void Slider::Awake() {
  Selectable::Awake();
  RegisterMessage("SetValue", [this](const MessageArg& a) { setValue(ArgFloat(a)); });
  applyLayout();
}

void Slider::setValue(float v, bool notify) {
  v = mathf::Clamp01(v);
  // Compared after clamping, so dragging further past an end does not notify again.
  bool changed = v != value_;
  value_ = v;
  applyLayout();
  if (changed && notify && onValueChanged) onValueChanged(v);
}

void Slider::applyLayout() {
  if (RectTransform* f = fillRect.get()) {
    f->anchorMin.x = 0.0f;
    f->anchorMax.x = value_;
  }
  if (RectTransform* h = handleRect.get()) {
    h->anchorMin.x = h->anchorMax.x = value_;
  }
}

void Slider::setFromPoint(Vec2 canvasPoint) {
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return;
  Mat3 m = rt->localToCanvas();
  if (glm::determinant(m) == 0.0f) return;
  Vec3 local = glm::inverse(m) * Vec3(canvasPoint, 1.0f);
  Rect r = rt->rect();
  // The pointer is now in own space: with the left edge at -100 and width 200, a local x of 50
  // gives 0.75.
  if (r.width > 0) setValue((local.x - r.x) / r.width);
}

void Slider::pointerDown(int pointer, Vec2 canvasPoint) {
  Selectable::pointerDown(pointer, canvasPoint);
  if (isInteractableInHierarchy()) setFromPoint(canvasPoint);
}

void Slider::pointerDrag(int pointer, Vec2 canvasPoint, Vec2 canvasDelta) {
  if (isPressed() && isInteractableInHierarchy()) setFromPoint(canvasPoint);
}

}  // namespace tf
