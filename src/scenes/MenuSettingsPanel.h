#pragma once

namespace tf {

class GameObject;
class MainMenuController;

/// The settings panel (graphics, music, inverted axis), hidden, linked to the controller.
void BuildSettingsPanel(GameObject& canvasRoot, MainMenuController& controller);

}  // namespace tf
