#include "ride/AddForceBike.h"

#include "platform/physics/Collider.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideLevel.h"

namespace tf {

AddForceBike::AddForceBike() = default;
AddForceBike::~AddForceBike() = default;

void AddForceBike::OnTriggerStay(Collider& other) {
  if (other.gameObject().layer != 8 || todo != TriggerType::Force) return;
  if (Motorcycle_Controller* bike = RideLevel::get().playerBike()) {
    bike->SpeedBoost(boostspeed);
    // A bike that stalled on the pad (too slow for its push to carry it up a rise) keeps its
    // controls, so the player can ride off instead of sitting there.
    if (bike->bodySpeed() >= kStalledSpeed) bike->DisableControls();
  }
}

void AddForceBike::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player") || todo != TriggerType::fireActive) return;
  if (Motorcycle_Controller* bike = RideLevel::get().playerBike()) bike->ActiveFireParticles();
}

void AddForceBike::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (Motorcycle_Controller* bike = RideLevel::get().playerBike()) bike->inStunt = false;
}

void AddForceBike::OnDisable() {
  if (Motorcycle_Controller* bike = RideLevel::get().playerBike()) bike->inStunt = false;
  if (Collider* shape = GetComponent<Collider>()) shape->setEnabled(false);
}

void AddForceBike::Speeddec() {
  if (Motorcycle_Controller* bike = RideLevel::get().playerBike()) bike->SpeedDecerese();
}

}  // namespace tf
