/*
 * Connects the HUD, ride and track interfaces to their game-side implementations, once per
 * process.
 */
#include "scenes/GameLinks.h"

#include <memory>

#include "hud/GameServicesHud.h"
#include "hud/HudLevel.h"
#include "hud/UIController.h"
#include "level/GameHudLevel.h"
#include "level/GameRideLevel.h"
#include "level/GameTrackLevel.h"
#include "level/GhostRun.h"
#include "level/LevelMenu.h"
#include "menu/MainMenuController.h"
#include "ride/RideLevel.h"
#include "scenes/ReplayViewer.h"
#include "services/ServicesHud.h"
#include "track/TrackLevel.h"

namespace tf {

namespace {
// Keeps no state of its own: both methods go straight to MainMenuController's statics, so one
// shared instance always reflects the menu's current values.
class MenuChoices final : public LevelMenu {
 public:
  int modeType() const override { return MainMenuController::modeType; }
  void openVehicleSelection() override { MainMenuController::showVehicleSelection = true; }
};
}  // namespace

void InstallGameLinks() {
  // Later calls keep the objects already installed. The flag has no lock, so calls must not
  // overlap across threads.
  static bool installed = false;
  if (installed) return;
  installed = true;
  ServicesHud::install(MakeGameServicesHud());
  RideLevel::install(MakeGameRideLevel());
  TrackLevel::install(MakeGameTrackLevel());
  InstallHudLevel(MakeGameHudLevel());
  LevelMenu::install(std::make_shared<MenuChoices>());
  // Neither lambda captures anything, so both stay valid across scene changes.
  UIController::raceGhost = [] { GhostRun::RequestRace(); };
  UIController::watchReplay = [] { ReplayViewer::Watch(); };
}

}  // namespace tf
