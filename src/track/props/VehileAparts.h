#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace tf {

/// Messages its parts in turn each time it is activated, then plays its parent's sound;
/// snaps the parts back to their start poses when deactivated.
class VehileAparts : public Behaviour {
 public:
  std::vector<Ref<GameObject>> aikSathKam;
  std::string methodCall;
  std::string methodCallOnDisable;  // kept for the scenes; nothing reads it
  float delaycall = 0.4f;

  void AictivateAikSathKam();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Coroutine act();
};

}  // namespace tf
