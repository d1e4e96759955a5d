#pragma once

#include <memory>

namespace tf {

/// What the level needs of the menu, which sits above it; the scene builders install the
/// menu's side. With none installed the career set runs.
class LevelMenu {
 public:
  virtual ~LevelMenu() = default;

  static void install(std::shared_ptr<LevelMenu> menu);
  /// The chosen level set (MainMenuController.modeType): 0 career, 1 challenge, 2 third.
  static int chosenSet();
  /// Asks the menu to open the vehicle selection when it next shows.
  static void showVehicleSelectionNext();

  virtual int modeType() const = 0;
  virtual void openVehicleSelection() = 0;
};

}  // namespace tf
