#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

/// A lesson's hint panel: closes itself 2 s after the player used the taught control and
/// brings the listed buttons back.
class Tutorialpanel : public Behaviour {
 public:
  enum class TutorialType { race = 0, reverse = 1, brake = 2, leftTilt = 3, rigtTile = 4, hop = 5 };

  TutorialType GetTutorialType = TutorialType::race;
  bool shown = false;
  std::vector<Ref<GameObject>> ActivatebuttonOnDisable;
  bool brakeshown = false;

  /// Shown again (a lesson met a second time), it watches again.
  void OnEnable() override;
  void Update() override;
  void disTutorial();

 private:
  bool conditionHolds() const;
  Coroutine closeLater();
};

}  // namespace tf
