#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"

namespace tf {

/// Raises bound scene events when an object with the given tag enters, stays in or leaves
/// this trigger (or touches this solid collider), and can message a list of objects in turn.
class TriggerSystemLoc : public Behaviour {
 public:
  std::string _InteractTag;
  SceneEvent _triggerEnetrEvt;
  SceneEvent _triggerExitEvt;
  SceneEvent _triggerStayEvt;
  SceneEvent _colliderEnterEvt;
  SceneEvent _colliderExitEvt;
  SceneEvent _colliderStayEvt;
  std::vector<Ref<GameObject>> aikSathKam;
  std::string methodCall;
  float delaycall = 0.4f;

  /// Starts a pass of `act`; a second call runs a second pass alongside.
  void AictivateAikSathKam();
  /// Slows the player's bike to a fifth of its speed.
  void SpeedDec();

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;
  void OnCollisionExit(const Collision& collision) override;

 private:
  bool counts(const GameObject* other) const;
  Coroutine act();
};

/// Messages each object of `objects` in order, `delay` seconds of game time apart.
Coroutine SendInTurn(std::vector<Ref<GameObject>> objects, std::string message, float delay);

}  // namespace tf
