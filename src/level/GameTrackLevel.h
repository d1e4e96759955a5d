#pragma once

#include <memory>

namespace tf {

class TrackLevel;

/// The track's view of the game manager, the interface and the checkpoints.
std::shared_ptr<TrackLevel> MakeGameTrackLevel();

}  // namespace tf
