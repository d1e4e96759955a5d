#pragma once

namespace tf::layers {

/// The game's physics layers: the bike's bodies and the rider on it, the rider's ragdoll after
/// a crash, and the level's trigger volumes (coins, checkpoints, pads, camera zones).
inline constexpr int kMotorcycle = 8;
inline constexpr int kRagdoll = 9;
inline constexpr int kLevelTriggers = 10;

/// Gives them the names scene objects ask for: "Motorcycle", "Ragdoll" and "LevelTriggers".
void NameGameLayers();

}  // namespace tf::layers
