#pragma once

#include "platform/core/Behaviour.h"

namespace tf {

/// Deactivates (or destroys) its object `time` seconds after each activation.
class DisableMe : public Behaviour {
 public:
  bool destroy = false;
  float time = 2.0f;

  void OnEnable() override;

 private:
  Coroutine later();
};

}  // namespace tf
