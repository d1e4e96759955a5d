#include "scenes/GameLinks.h"

#include <memory>

#include "level/GameRideLevel.h"
#include "level/GameTrackLevel.h"
#include "level/LevelMenu.h"
#include "menu/MainMenuController.h"
#include "ride/RideLevel.h"
#include "track/TrackLevel.h"

namespace tf {

namespace {
class ChosenSet final : public LevelMenu {
 public:
  int modeType() const override { return MainMenuController::modeType; }
};
}  // namespace

void InstallGameLinks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  RideLevel::install(MakeGameRideLevel());
  TrackLevel::install(MakeGameTrackLevel());
  LevelMenu::install(std::make_shared<ChosenSet>());
}

}  // namespace tf
