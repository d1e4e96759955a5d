/*
 * Keeps the one installed menu in a function-local static, created on first use; with none
 * installed, the set is 0 and requests do nothing.
 */
#include "level/LevelMenu.h"

namespace tf {

namespace {
std::shared_ptr<LevelMenu>& Installed() {
  static std::shared_ptr<LevelMenu> menu;
  return menu;
}
}  // namespace

void LevelMenu::install(std::shared_ptr<LevelMenu> menu) { Installed() = std::move(menu); }

int LevelMenu::chosenSet() {
  const LevelMenu* menu = Installed().get();
  return menu ? menu->modeType() : 0;
}

void LevelMenu::showVehicleSelectionNext() {
  if (LevelMenu* menu = Installed().get()) menu->openVehicleSelection();
}

}  // namespace tf
