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

/// The player's bike: frame, forks and wheels joined by hinges, the rider held by hand and
/// foot hinges and a hips joint, crank and pedals, dust, fire trail, sounds and camera points.
/// The root carries Motorcycle_Controller, Pedals and PlayerScript.
Template MakeBikeTemplate(const BikeConfig& config = DefaultBikeConfig(), BikeOptions options = {});

/// Builds one bike now (inside Instantiate or a scene builder).
GameObject& BuildBike(const BikeConfig& config, BikeOptions options);

}  // namespace ride
}  // namespace tf
