/*
 * Flies the object straight along its own facing and turns it towards the current target each
 * frame, while contacts tagged "target" advance the index round the list.
 */
#include "track/props/FollowList.h"

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace tf {

void FollowList::Update() {
  Transform& t = transform();
  t.setPosition(t.position() + t.forward() * speed * Time::deltaTime());
  if (Targets.empty()) return;
  if (currentTarget < 0 || currentTarget >= static_cast<std::int32_t>(Targets.size()))
    currentTarget = 0;
  if (GameObject* g = Targets[static_cast<std::size_t>(currentTarget)].get()) {
    const Vec3 to = g->transform().position();
    // From the target's own position there is no direction to face, so the old facing is kept.
    if (vec::Magnitude(to - t.position()) > 1e-5f) t.LookAt(to);
  }
}

void FollowList::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("target") || Targets.empty()) return;
  currentTarget = (currentTarget + 1) % static_cast<std::int32_t>(Targets.size());
}

}  // namespace tf
