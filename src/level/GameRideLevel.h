#pragma once

#include <memory>

namespace tf {

class RideLevel;

/// The ride's view of the game manager, the interface and the checkpoints.
std::shared_ptr<RideLevel> MakeGameRideLevel();

}  // namespace tf
