#pragma once

namespace tf {

class Engine;

/// Adds the engine's services in their stepping order: input, rendering, UI pointers,
/// physics, animation, sound, end-of-frame captures. Nothing makes a system on first use:
/// this list (or a test's own adds) is the whole set-up.
void AddStandardSystems(Engine& engine);

}  // namespace tf
