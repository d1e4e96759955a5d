#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace tf {

class Text;

/// Types its story into a label one character at a time, in real time (runs while paused).
class AutoType : public Behaviour {
 public:
  Ref<Text> txt;
  std::string story;

  void OnEnable() override;
  void OnDisable() override;

 private:
  Coroutine PlayText();
};

/// Spins its object about local z; keeps a slow spin when game time is stopped.
class RotateLoading : public Behaviour {
 public:
  float speed = 180.0f;

  void FixedUpdate() override;
};

}  // namespace tf
