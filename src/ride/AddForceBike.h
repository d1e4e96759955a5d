#pragma once

#include "platform/core/Behaviour.h"

namespace tf {

class Collider;

/// A pad on the track: a speed pad pushes the bike while it stays on it, a fire pad lights
/// the bike's fire trail.
class AddForceBike : public Behaviour {
 public:
  /// Below this speed (m/s) the pad pushes without taking the controls.
  static constexpr float kStalledSpeed = 1.0f;

  enum class TriggerType { fireActive = 0, Force = 1 };

  AddForceBike();
  ~AddForceBike() override;

  // What this zone does to a bike entering it, and how hard.
  TriggerType todo = TriggerType::fireActive;
  float boostspeed = 30.0f;
  bool forceInAir = true;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDisable() override;

  void Speeddec();
};

}  // namespace tf
