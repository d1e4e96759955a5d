/*
 * Converts between screen pixels and canvas units, and registers the canvas with the UI system
 * while it is enabled. The size and both point conversions rest on one scale, worked out anew on
 * each call from the current screen size. No scale is stored, so none can go stale when the screen
 * or a setting changes.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace tf {

float Canvas::scaleFactor() const {
  Vec2 screen = Engine::current().system<UiSystem>().screenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1.0f;
  float base = 0.0f;
  if (expand) {
    base = std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  } else {
    float m = mathf::Clamp01(matchWidthOrHeight);
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms weighs doubling and halving alike: ratios 2 and 0.5 at m = 0.5 give
    // scale 1, where a plain average gives 1.25.
    base = std::exp2(lw + (lh - lw) * m);
  }
  if (!(userScale > 0.0f) || userScale == 1.0f) return base;
  float s = base * userScale;
  if (userScale > 1.0f && minimumSize.x > 0 && minimumSize.y > 0) {
    const float room = std::min(screen.x / minimumSize.x, screen.y / minimumSize.y);
    // With base 1 and userScale 1.5, a room of 1.2 gives 1.2, and a room of 0.8 gives 1.
    s = std::min(s, std::max(base, room));
  }
  return s;
}

Vec2 Canvas::size() const {
  return Engine::current().system<UiSystem>().screenSize() / scaleFactor();
}

Vec2 Canvas::screenToCanvas(Vec2 screenPixels) const {
  Vec2 screen = Engine::current().system<UiSystem>().screenSize();
  float s = scaleFactor();
  return {screenPixels.x / s, (screen.y - screenPixels.y) / s};
}

Vec2 Canvas::canvasToScreen(Vec2 canvasPoint) const {
  Vec2 screen = Engine::current().system<UiSystem>().screenSize();
  float s = scaleFactor();
  return {canvasPoint.x * s, screen.y - canvasPoint.y * s};
}

void Canvas::Awake() {
  if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { Engine::current().system<UiSystem>().addCanvas(*this); }
void Canvas::OnDisable() {
  if (auto* ui = Engine::current().findSystem<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace tf
