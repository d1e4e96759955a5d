/*
 * Drops a bridge piece shortly after a bike-layer collider leaves its trigger. OnTriggerExit or a
 * direct caller reaches ActivateFall, which starts fallobj once; that coroutine frees the body,
 * adds the optional blast and schedules the removal.
 */
#include "track/props/Explosionbirdge.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "ride/Motorcycle_Controller.h"
#include "track/props/PropLinks.h"

namespace tf {

namespace {
constexpr int kBikeLayer = 8;
constexpr float kFallDelay = 0.14f;
constexpr float kKickDirection = 0.2f;
}  // namespace

void Explosionbirdge::Start() {
  if (!rgBody) rgBody = GetComponent<Rigidbody>();
}

void Explosionbirdge::OnTriggerExit(Collider& other) {
  if (other.gameObject().layer == kBikeLayer) ActivateFall();
}

void Explosionbirdge::ActivateFall() {
  // Several bike colliders leave one after another; the piece reacts to the first.
  if (falling_) return;
  // Never cleared again, so a piece falls once.
  falling_ = true;
  if (auto* box = GetComponent<BoxCollider>()) box->setEnabled(false);
  StartCoroutine("fallobj", fallobj());
}

Coroutine Explosionbirdge::fallobj() {
  co_await WaitSeconds(kFallDelay);
  if (Rigidbody* rb = rgBody.get()) {
    // Gravity does not move a kinematic body, so both settings change together.
    rb->setIsKinematic(false);
    rb->setUseGravity(true);
  }
  if (esType == ExplosionType::bridge) {
    if (explosionParticle) Instantiate(explosionParticle, transform().position(), quat::Identity());
    if (auto* src = GetComponent<AudioSource>(); src && explosionSound)
      src->PlayOneShot(explosionSound);
    if (enableforceToPlayer) {
      if (Motorcycle_Controller* bike = props::PlayerBike()) bike->BridgeHop(kKickDirection);
    }
    // Only the bridge type loses its mesh collider early, 1 s into the fall.
    if (auto* mesh = GetComponent<MeshCollider>()) Destroy(mesh, 1.0f);
  }
  // Counted from here, so about 3.14 s after activation.
  Destroy(&gameObject(), 3.0f);
  if (auto* first = GetComponent<Collider>()) first->setEnabled(false);
}

}  // namespace tf
