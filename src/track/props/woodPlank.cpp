/*
 * When an object on the bike layer enters the trigger, hands the plank over to physics, then
 * pushes it up and twists it about the vertical axis each frame until the delayed destruction.
 */
#include "track/props/woodPlank.h"

#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

namespace {
constexpr int kBikeLayer = 8;
constexpr float kLifetime = 2.0f;
}  // namespace

void woodPlank::OnTriggerEnter(Collider& other) {
  if (other.gameObject().layer != kBikeLayer) return;
  Rigidbody* rb = plankDrop.get();
  if (rb) {
    rb->setIsKinematic(false);
    rb->setUseGravity(true);
    Destroy(&rb->gameObject(), kLifetime);
  }
  forceActive = true;
  Destroy(&gameObject(), kLifetime);
}

void woodPlank::Update() {
  if (!forceActive) return;
  Rigidbody* rb = plankDrop.get();
  if (!rb) return;
  // Scaled by frame time so that the impulses add up alike at different frame rates: 50 over one
  // second at the default force.
  const Vec3 push = Vec3(0, 1, 0) * dropForce * Time::deltaTime();
  rb->AddTorque(push, ForceMode::Impulse);
  rb->AddForce(push, ForceMode::Impulse);
}

}  // namespace tf
