#pragma once

namespace tf {

class Engine;

/// Adds the engine's services in their stepping order: input, UI pointers, physics,
/// animation, rendering. Systems made later on first use would step in whatever order
/// they happened to be made.
void AddStandardSystems(Engine& engine);

}  // namespace tf
