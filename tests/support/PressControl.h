#pragma once

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace tf::testing {

/// The shown object of that name under root (itself included), or null.
inline GameObject* FindShown(GameObject& root, const std::string& name) {
  if (!root.activeInHierarchy()) return nullptr;
  if (root.name == name) return &root;
  for (Transform* t : root.transform().children()) {
    if (GameObject* g = FindShown(t->gameObject(), name)) return g;
  }
  return nullptr;
}

/// Clicks a control as a player at a window does: the mouse button goes down at its drawn
/// centre, a frame, up, a frame. The click travels the input layer like a real one, so
/// everything that reads touches sees it. False when the control is not shown.
inline bool PressShown(GameObject& root, const std::string& name,
                       const std::function<void()>& frame) {
  GameObject* control = FindShown(root, name);
  UiSystem& ui = Engine::current().system<UiSystem>();
  auto at = control ? ui.drawnCentre(*control) : std::nullopt;
  if (!at) return false;
  InputSystem& in = Engine::current().system<InputSystem>();
  const float y = ui.screenSize().y - at->y;  // the input layer counts up from the bottom
  in.mouseButton(true, at->x, y);
  frame();
  in.mouseButton(false, at->x, y);
  frame();
  return true;
}

}  // namespace tf::testing
