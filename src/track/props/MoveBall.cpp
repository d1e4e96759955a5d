/*
 * Pushes a rigid body along the world's forward axis from the vertical input, and keeps a flag
 * raised from a jump press until the Jp coroutine lowers it.
 */
#include "track/props/MoveBall.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

namespace {
// The world's forward axis (the engine's forward is -z).
const Vec3 kWorldForward{0.0f, 0.0f, -1.0f};
}  // namespace

void MoveBall::Awake() {
  if (!rb) rb = GetComponent<Rigidbody>();
}

void MoveBall::Update() {
  const float h = Input::GetAxisRaw("Horizontal");
  const float v = Input::GetAxisRaw("Vertical");
  JumpKey = Input::GetButton("Jump") ? 1.0f : 0.0f;
  if (JumpKey != 0.0f) {
    jumpfalse = true;
    StartCoroutine("Jp", Jp());
  }
  movement = Vec3(h, movement.y, v);
  // Scaling by frame time makes the impulses add up alike at different frame rates: speed 10 at
  // full input gives 10 over one second.
  if (Rigidbody* body = rb.get())
    body->AddForce(kWorldForward * v * speed * Time::deltaTime(), ForceMode::Impulse);
}

Coroutine MoveBall::Jp() {
  co_await WaitSeconds(1.0f);
  jumpfalse = false;
}

}  // namespace tf
