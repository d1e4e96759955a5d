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
};

/// The player's bike: one frame body (forks and the rider's hands and feet are part of it),
/// two wheels on axle joints, the rider's hips sprung to the frame, crank and pedals, dust,
/// fire trail, sounds and camera points. The root carries Motorcycle_Controller, Pedals and
/// PlayerScript; the controller's fork bodies and hand and foot joints stay empty.
Template MakeBikeTemplate(const BikeConfig& config = DefaultBikeConfig(), BikeOptions options = {});

/// Builds one bike now (inside Instantiate or a scene builder).
GameObject& BuildBike(const BikeConfig& config, BikeOptions options);

}  // namespace ride
}  // namespace tf
