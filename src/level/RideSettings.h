#pragma once

#include "platform/core/Behaviour.h"

namespace tf {

/// The player's settings as a level starts. The inverted axis ("YAxisInvertMultiplier" -1)
/// turns the pad's vertical axis and the steering tilt round for as long as the level's
/// scene lives. The music switch and graphics level the menu stored are put in force again,
/// so a level started straight from the command line, which never passed the menu, obeys
/// them too; without stored values the engine's own stay.
class RideSettings : public Behaviour {
 public:
  /// -1 while the axis is inverted, else 1 (read when the level starts).
  int yAxisInvertMultiplier = 1;

  /// Puts a graphics level of the settings (0 low .. 2 high) in force: its preset and the
  /// 3D view's height. Levels outside 0..2 are ignored.
  static void ApplyGraphicsLevel(int level);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tf
