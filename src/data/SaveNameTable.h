/*
 * Fixes the texts that name things in the save file, kept apart from the C++ names so that code
 * can be renamed without touching the format.
 */
#pragma once

namespace tf {

/// Element and attribute names of the save file; every reader and writer takes them from here.
struct SaveNameTable {
  // The quoted text is what matters to existing saves: change it and values stored under the old
  // name are no longer found.
  static constexpr const char* xmlConfigVersion = "ConfigVersion";
  static constexpr const char* UserStatsRoot = "UserStats";
  static constexpr const char* Exp = "Exp";
  static constexpr const char* Level = "Level";
  // Here the C++ name and the stored text differ; search a save for "Coins" and "Gems".
  static constexpr const char* SoftCurrency = "Coins";
  static constexpr const char* HardCurrency = "Gems";
  static constexpr const char* Stars = "Stars";
  static constexpr const char* CurrentCharacter = "CurrentCharacter";
  static constexpr const char* CurrentVehicle = "CurrentVehicle";
  static constexpr const char* CharactersRoot = "Characters";
  static constexpr const char* Character = "Character";
  static constexpr const char* mostStars = "mostStars";
  static constexpr const char* bailOutDistance = "bailOutDistance";
  static constexpr const char* VehiclesRoot = "Vehicles";
  static constexpr const char* Vehicle = "Vehicle";
  static constexpr const char* LevelsRoot = "Levels";
  // The spelling is part of the format, so it has to stay as it is.
  static constexpr const char* LevelsRootChallange = "LevelsChallange";
  static constexpr const char* LevelsRootMultiplayer = "LevelsMultiplayer";
  static constexpr const char* value = "value";
  static constexpr const char* id = "id";
  static constexpr const char* unlocked = "unlocked";
  static constexpr const char* equipped = "equipped";
  static constexpr const char* completed = "completed";
  static constexpr const char* highScore = "highScore";
  static constexpr const char* bestTime = "bestTime";
};

}  // namespace tf
