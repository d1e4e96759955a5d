#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace tf {

/// Shows a row of objects one by one, then hides them all and starts over (progress dots).
class ArrayCorutine : public Behaviour {
 public:
  std::vector<Ref<GameObject>> DotsArray;
  float timedealy = 0.5f;
  std::int32_t currentnum = 0;

  void Start() override;

 private:
  Coroutine dots();
};

}  // namespace tf
