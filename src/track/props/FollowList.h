#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace tf {

/// Patrols a ring of waypoints whose triggers are tagged "target".
class FollowList : public Behaviour {
 public:
  std::vector<Ref<GameObject>> Targets;
  float speed = 3.0f;
  std::int32_t currentTarget = 0;

  void Update() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace tf
