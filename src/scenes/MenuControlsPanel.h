#pragma once

namespace tf {

class GameObject;
class MainMenuController;

/// The controls panel ("controlsPanel"), hidden, linked to the controller: a row per riding
/// and menu action ("Bind <action>") with its keys and pad buttons, "ResetBindings" and
/// "CloseControlsSettings". Opened by "OpenControlsSettings".
void BuildControlsPanel(GameObject& canvasRoot, MainMenuController& controller);

}  // namespace tf
