#include "track/props/Explosion.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "ride/Motorcycle_Controller.h"
#include "track/props/PropLinks.h"

namespace tf {

namespace {
constexpr int kBikeLayer = 8;
constexpr int kPlayerSecondLayer = 9;
constexpr float kPlayerPowerFactor = 30.0f;
constexpr float kUpwardsModifier = 3.0f;
}  // namespace

void Explosion::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (explosionParticle) {
    const Transform& at = particlePosition ? particlePosition->transform() : transform();
    Instantiate(explosionParticle, at.position(), at.rotation());
  }
  if (auto* src = GetComponent<AudioSource>(); src && explosionSound)
    src->PlayOneShot(explosionSound);
  if (Motorcycle_Controller* bike = props::BikeOf(other)) props::CrashRider(*bike);
  // Unnamed: every entering bike collider sets off its own blast.
  StartCoroutine(ActiveExplosion());
}

Coroutine Explosion::ActiveExplosion() {
  // Two frame ends, so the rider has become a ragdoll before the blast reaches it.
  co_await EndOfFrame{};
  co_await EndOfFrame{};
  const Vec3 centre = transform().position();
  for (Collider* c : Physics::OverlapSphere(centre, radius)) {
    auto* rb = c->gameObject().GetComponent<Rigidbody>();
    if (!rb) continue;
    const int layer = rb->gameObject().layer;
    float force = power;
    if (layer == kBikeLayer || layer == kPlayerSecondLayer) {
      force = power * kPlayerPowerFactor;
    } else {
      rb->transform().SetParent(nullptr, true);
    }
    // Released first: a kinematic body would drop the push.
    if (rb->isKinematic()) rb->setIsKinematic(false);
    // One physics step of the force, given as an impulse: a force added outside a physics
    // step to a body already awake in the world is dropped before the next step.
    rb->AddExplosionForce(force * Time::fixedDeltaTime(), centre, radius, kUpwardsModifier,
                          ForceMode::Impulse);
  }
}

}  // namespace tf
