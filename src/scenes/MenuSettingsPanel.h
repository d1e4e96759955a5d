#pragma once

namespace tf {

class GameObject;
class MainMenuController;

/// The menu's settings card under canvasRoot: three graphics level buttons
/// ("SelectGraphicsSetting 0/1/2"), the music and inverted-axis switches
/// ("ToggleMusicSetting", "ToggleInvertYAxisSetting"), "SaveSettings" and "DiscardSettings".
/// Links the panel and its marks into the controller (settingsPanel, graphicsLevelButtons,
/// musicToggle, invertYAxisToggle); the panel, "settingsPanel", starts hidden.
GameObject& BuildSettingsPanel(GameObject& canvasRoot, MainMenuController& menu);

}  // namespace tf
