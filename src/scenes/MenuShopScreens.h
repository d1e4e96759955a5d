#pragma once

namespace tf {

class GameEconomy;
class GameObject;
class MainMenuController;

/// The shop's overlays over the menu's screens: the market with its tabs (coin packs and the
/// double-coins offer, riders, bikes, energy), the two buy questions, the not-enough notices,
/// the coming-soon notice and the energy panels, linked to the controller.
void BuildShopScreens(MainMenuController& c, GameObject& root, const GameEconomy& economy);

}  // namespace tf
