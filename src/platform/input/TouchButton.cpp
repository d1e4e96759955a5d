#include "platform/input/TouchButton.h"

#include "platform/input/Input.h"

namespace tf {

namespace {
// Looked up, never made: a button going away must not create input state.
InputSystem* existing() {
  return Engine::exists() ? Engine::current().findSystem<InputSystem>() : nullptr;
}
}  // namespace

TouchButton::TouchButton(std::string name, std::function<bool(float, float)> test)
    : buttonName(std::move(name)), hitTest(std::move(test)) {}

TouchButton::~TouchButton() {
  if (zone_ != 0) {
    if (InputSystem* in = existing()) in->removeTouchZone(zone_);
  }
}

void TouchButton::OnEnable() {
  InputSystem* in = Input::system();
  if (!in || zone_ != 0) return;
  // The zone asks through this handle, so a hit test swapped later is still used.
  zone_ =
      in->addTouchZone({buttonName, [this](float x, float y) { return hitTest && hitTest(x, y); }});
}

void TouchButton::OnDisable() {
  if (zone_ == 0) return;
  if (InputSystem* in = existing()) in->removeTouchZone(zone_);
  zone_ = 0;
}

}  // namespace tf
