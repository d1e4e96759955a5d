#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace tf {

class Rigidbody;

/// A test ball pushed by the keyboard axes.
class MoveBall : public Behaviour {
 public:
  float speed = 10.0f;
  Ref<Rigidbody> rb;
  float JumpForce = 20.0f;    // not used by the ball
  float DownForce = 0.0f;     // not used by the ball
  Ref<GameObject> COM;        // not used by the ball
  float m_TurnAmount = 0.0f;  // not used by the ball
  float JumpKey = 0.0f;
  Vec3 movement{0.0f};
  bool jumpfalse = false;

  void Awake() override;
  void Update() override;

 private:
  Coroutine Jp();
};

}  // namespace tf
