#pragma once

#include "platform/core/Behaviour.h"

namespace tf {

/// The menu scene's controller. Its class-wide fields outlive scenes: the gameplay scenes read
/// which set was chosen, and the level-complete screen can ask the menu to open the vehicle
/// selection.
class MainMenuController : public Behaviour {
 public:
  static inline MainMenuController* instance = nullptr;
  /// The chosen level set, numbered like GameManager::LevelType (0 career, 1 challenge, 2 third).
  static inline int modeType = 0;
  /// The first-bike offer is pending: the menu opens the vehicle selection at start.
  static inline bool showVehicleSelection = false;
  /// Puts the class-wide fields back to their first values (registered with ProcessState).
  static void ResetClassState() {
    modeType = 0;
    showVehicleSelection = false;
  }

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace tf
