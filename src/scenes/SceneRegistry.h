#pragma once

#include <string_view>

namespace tf {

/// Build indices of the game's scenes.
inline constexpr int kMenuScene = 0;
inline constexpr int kCareerScene = 1;
inline constexpr int kChallengeScene = 2;
/// Developer scenes sit from this index on and are not counted as build scenes.
inline constexpr int kFirstDeveloperScene = 100;

/// Registers build indices 0, 1, 2 and the developer scenes with the current engine.
void RegisterScenes();
/// Build index of a developer scene by its command-line name, or -1.
int DeveloperSceneIndex(std::string_view name);

}  // namespace tf
