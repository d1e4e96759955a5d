/*
 * Holds the one installed level and routes the ride's calls to it, or to a shared do-nothing level
 * when none is installed. The bike is remembered both in the level and here, so it can still be
 * found when the level has no bike.
 */
#include "ride/RideLevel.h"

#include "platform/core/GameObject.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideRules.h"

namespace tf {

namespace {

std::shared_ptr<RideLevel>& Installed() {
  static std::shared_ptr<RideLevel> level;
  return level;
}

// The bike that last attached the camera, for scenes without a game manager.
Ref<Motorcycle_Controller> gLastBike;

}  // namespace

void RideLevel::install(std::shared_ptr<RideLevel> level) { Installed() = std::move(level); }

RideLevel& RideLevel::get() {
  static AbsentRideLevel absent;
  RideLevel* level = Installed().get();
  return level ? *level : absent;
}

void RideLevel::setPlayerBike(Motorcycle_Controller* bike) {
  gLastBike = bike;
  setLevelBike(bike);
}

Motorcycle_Controller* RideLevel::playerBike() {
  if (Motorcycle_Controller* bike = levelBike()) return bike;
  return gLastBike.get();
}

// The level receives the new total, not the increase: a score of 400 is passed on as 600.
void RideLevel::addFlip(bool back) { scoreFlip(back, flipScore(back) + ride::kFlipPoints); }

}  // namespace tf
