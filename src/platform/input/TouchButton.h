#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace tf {

/// An on-screen button that holds a named virtual button while a finger is on it. Put it
/// on the button's object and give it the hit test of the button's rectangle (screen
/// pixels, origin bottom-left). While the object is inactive or the component disabled,
/// the button is not there: fingers on it let go.
class TouchButton final : public Component {
 public:
  TouchButton() = default;
  TouchButton(std::string name, std::function<bool(float x, float y)> hitTest);
  ~TouchButton() override;

  /// Change only while disabled.
  std::string buttonName;
  std::function<bool(float x, float y)> hitTest;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int zone_ = 0;
};

}  // namespace tf
