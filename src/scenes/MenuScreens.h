#pragma once

namespace tf {

class GameEconomy;
class GameObject;
class MainMenuController;

// The menu's screens, each built into the canvas and linked to the controller's fields.
namespace menubuild {

/// The main, rider and bike screens: their content sits in the right part of the screen,
/// the left is kept free for the 3D display.
void BuildFrontScreens(MainMenuController& c, GameObject& canvas);
/// Mode choice, the three level screens, the mission screen.
void BuildLevelScreens(MainMenuController& c, GameObject& canvas, const GameEconomy& economy);
/// The status bar and the market entry.
void BuildStatusBar(MainMenuController& c, GameObject& canvas);
/// Notices and the market panel that open over any screen.
void BuildMenuNotices(MainMenuController& c, GameObject& canvas);
/// The loading panel and the full-screen fade overlay (built last: drawn over everything).
void BuildLoadingAndFade(MainMenuController& c, GameObject& canvas);

}  // namespace menubuild
}  // namespace tf
