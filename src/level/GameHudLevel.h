#pragma once

#include <memory>

namespace tf {

class HudLevel;

/// The interface's view of the game manager, the bike, the game data, the preference store
/// and the presentation layer.
std::shared_ptr<HudLevel> MakeGameHudLevel();

}  // namespace tf
