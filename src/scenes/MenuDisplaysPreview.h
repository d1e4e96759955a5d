#pragma once

namespace tf {
class Scene;

/// The developer preview of the menu's 3D displays: the rider and bike stands as the menu
/// builds them, with stand-ins for the interface's panels (the right part of the screen and
/// the status bar at the top). Left and Right browse the models, Tab swaps the stands,
/// Space plays the rider's "Selected" cheer; a drag on the free space spins the stand.
void BuildMenuDisplaysPreviewScene(Scene& scene);

}  // namespace tf
