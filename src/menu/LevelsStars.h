#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

/// The star row of one level button: shows as many star pictures as the level's best result.
class LevelsStars : public Behaviour {
 public:
  /// Star pictures from left to right, hidden until a result shows them.
  std::vector<Ref<GameObject>> stars;

  /// `levelnum` is the 0-based record of the career, challenge or third set.
  void ApplyStars(int levelnum);
  void ApplyStarsChallange(int levelnum);
  void ApplyStarsMultiplayer(int levelnum);

  LevelsStars();

 private:
  void show(int count);
};

/// Copies the layout of one row of level buttons onto other rows (a designer's tool).
class levelbuttons : public Behaviour {
 public:
  Ref<GameObject> OringalParent;
  std::vector<Ref<GameObject>> ChangeParent;
  std::vector<Ref<GameObject>> children;

  levelbuttons();
  void ChangeChilderenTransForm();
};

}  // namespace tf
