#pragma once

#include <functional>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace tf {

/// A horizontal bar with a value 0–1: the fill rectangle spans from the left to the value,
/// the handle sits at the value. Dragging sets the value when interactable.
class Slider : public Selectable {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  std::function<void(float)> onValueChanged;

  Slider() { pressedScale = 1.0f; }

  float value() const { return value_; }
  /// Clamped to 0–1; moves the fill and handle at once.
  void setValue(float v, bool notify = true);

  void Awake() override;
  void pointerDown(int pointer, Vec2 canvasPoint) override;
  void pointerDrag(int pointer, Vec2 canvasPoint, Vec2 canvasDelta) override;
  bool capturesDrag() const override { return true; }

 private:
  void applyLayout();
  void setFromPoint(Vec2 canvasPoint);
  float value_ = 0.0f;
};

}  // namespace tf
