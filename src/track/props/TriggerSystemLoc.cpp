/*
 * Filters trigger and solid contacts by the other object's tag and forwards the matching ones to
 * the scene event for that phase. Separately, it can message its listed objects one after another
 * through SendInTurn, a coroutine that VehileAparts awaits too, and slow the player's bike on
 * request.
 */
#include "track/props/TriggerSystemLoc.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideLevel.h"

namespace tf {

// The list and the message are taken by value, so the coroutine owns copies that stay valid across
// its waits. The wait comes before each send: with a delay of 0.4 s, three objects are messaged at
// about 0.4, 0.8 and 1.2 s.
Coroutine SendInTurn(std::vector<Ref<GameObject>> objects, std::string message, float delay) {
  for (const Ref<GameObject>& o : objects) {
    co_await WaitSeconds(delay);
    // A part destroyed since the pass began is skipped, the rest keep their times.
    if (GameObject* g = o.get()) g->SendMessage(message);
  }
}

void TriggerSystemLoc::Awake() {
  RegisterMessage("AictivateAikSathKam", [this](const MessageArg&) { AictivateAikSathKam(); });
  RegisterMessage("SpeedDec", [this](const MessageArg&) { SpeedDec(); });
}

bool TriggerSystemLoc::counts(const GameObject* other) const {
  return other && other->CompareTag(_InteractTag);
}

void TriggerSystemLoc::OnTriggerEnter(Collider& other) {
  if (counts(&other.gameObject())) _triggerEnetrEvt.Invoke();
}
void TriggerSystemLoc::OnTriggerStay(Collider& other) {
  if (counts(&other.gameObject())) _triggerStayEvt.Invoke();
}
void TriggerSystemLoc::OnTriggerExit(Collider& other) {
  if (counts(&other.gameObject())) _triggerExitEvt.Invoke();
}

// Solid contacts compare the tag of the touching collider's object, like the trigger halves.
void TriggerSystemLoc::OnCollisionEnter(const Collision& c) {
  if (c.collider && counts(&c.collider->gameObject())) _colliderEnterEvt.Invoke();
}
void TriggerSystemLoc::OnCollisionStay(const Collision& c) {
  if (c.collider && counts(&c.collider->gameObject())) _colliderStayEvt.Invoke();
}
void TriggerSystemLoc::OnCollisionExit(const Collision& c) {
  if (c.collider && counts(&c.collider->gameObject())) _colliderExitEvt.Invoke();
}

void TriggerSystemLoc::AictivateAikSathKam() { StartCoroutine("act", act()); }

Coroutine TriggerSystemLoc::act() { co_await SendInTurn(aikSathKam, methodCall, delaycall); }

void TriggerSystemLoc::SpeedDec() {
  // Without a player bike the call does nothing.
  if (Motorcycle_Controller* bike = RideLevel::get().playerBike()) bike->SpeedDecerese();
}

}  // namespace tf
