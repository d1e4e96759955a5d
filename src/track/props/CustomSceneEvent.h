#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneEvent.h"

namespace tf {

/// Relays one call (an animation event, another scene event) to many callbacks.
class CustomSceneEvent : public Behaviour {
 public:
  SceneEvent customEvent;

  void CallEvent() { customEvent.Invoke(); }
  void Awake() override {
    RegisterMessage("CallEvent", [this](const MessageArg&) { CallEvent(); });
  }
};

/// Opens a closed panel and closes an open one with the panel animation on its own object.
class PlayUIAnim : public Behaviour {
 public:
  float delay = 0.0f;  // kept for the scenes; nothing reads it

  void PlayAnim();
  void Awake() override;
};

}  // namespace tf
