#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace tf {

/// Holds a named virtual button of the input layer ("Accelerate", "Brake", ...) while a
/// finger rests on this element and nothing drawn above it takes the touch. The input layer
/// keeps the per-finger bookkeeping; this registers the element's area as its touch zone
/// while enabled. Put a Button on the same object for the pressed look.
class TouchButton : public Behaviour {
 public:
  TouchButton() = default;
  explicit TouchButton(std::string name) : buttonName_(std::move(name)) {}

  const std::string& buttonName() const { return buttonName_; }
  void setButtonName(std::string name);
  /// Whether a screen point (pixels, origin bottom-left, as the input layer counts) lands on
  /// this element first.
  bool hits(float x, float y) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string buttonName_;
  int zone_ = 0;
};

}  // namespace tf
