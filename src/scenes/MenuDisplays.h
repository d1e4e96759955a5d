#pragma once

namespace tf {

class MainMenuController;
class Scene;

/// The menu's 3D side: camera, lights, the bike and rider displays (itemsContainer with
/// itemsObjects, CharacterSelectionContainer with characterobjects), linked to the controller.
/// They stand in the left part of the screen; the screens' panels keep it free.
void BuildMenuDisplays(Scene& scene, MainMenuController& controller);

}  // namespace tf
