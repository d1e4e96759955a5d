#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "ride/BikeConfig.h"

namespace tf {
class GameObject;
namespace ride {

struct BikeOptions {
  /// Side-on play: bodies kept in the track plane, turning about z only.
  bool is2D = true;
  bool forMobile = false;
  bool withRider = true;
  /// A still bike for show (the menu): the same parts and looks, without bodies, colliders,
  /// joints, behaviours, sounds or effects, so nothing steps. It wears the look of vehicle
  /// record `vehicle` (-1: the template's own colours) and carries no rider.
  bool display = false;
  int vehicle = -1;
};

/// The player's bike: one frame body (forks and the rider's hands and feet are part of it),
/// two wheels on axle joints, the rider's hips sprung to the frame, crank and pedals, dust,
/// fire trail, sounds and camera points. The root carries Motorcycle_Controller, Pedals and
/// PlayerScript; the controller's fork bodies and hand and foot joints stay empty.
Template MakeBikeTemplate(const BikeConfig& config = DefaultBikeConfig(), BikeOptions options = {});

/// Builds one bike now (inside Instantiate or a scene builder).
GameObject& BuildBike(const BikeConfig& config, BikeOptions options);

/// Puts the look of vehicle record `vehicle` on a display bike (-1: the template's own).
void WearVehicleLook(GameObject& bike, int vehicle);

/// Seats a rider for show on a display bike, dressed as character record `character` (-1: the
/// template's colours): its animator and IK hold the grips and pedals; it has no body trigger
/// or ragdoll. Returns the rider's object.
GameObject& SeatDisplayRider(GameObject& bike, int character);

}  // namespace ride
}  // namespace tf
