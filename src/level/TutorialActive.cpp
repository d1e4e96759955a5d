/*
 * Starts a tutorial lesson when the player's object touches a trigger. The physics callback passes
 * the entering object's tag to Enter, which checks the current level's economy entry and the tag,
 * hands the lesson name to the interface and switches its own object off.
 */
#include "level/TutorialActive.h"

#include "data/EconomyManager.h"
#include "hud/UIController.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace tf {

const char* TutorialActive::LessonName(TutorialType type) {
  switch (type) {
    case TutorialType::race:
      return "race";
    case TutorialType::reverse:
      return "reverse";
    case TutorialType::brake:
      return "brake";
    case TutorialType::leftTilt:
      return "leftTilt";
    case TutorialType::rigtTile:
      return "RightTilt";
    case TutorialType::hop:
      return "hop";
  }
  return "race";
}

void TutorialActive::OnTriggerEnter(Collider& other) { Enter(other.gameObject().tag); }

bool TutorialActive::Enter(const std::string& enteringTag) {
  if (!GameManager::instance || !EconomyManager::instance) return false;
  const auto& levels = EconomyManager::instance->Game_Eco.level_details;
  // currentLevel counts from 1: level 1 reads entry 0, and level 0 gives -1, which the range check
  // rejects.
  const int i = GameManager::instance->currentLevel - 1;
  if (i < 0 || i >= static_cast<int>(levels.size()) ||
      !levels[static_cast<std::size_t>(i)].isTutorial)
    return false;
  if (enteringTag != "Player") return false;
  if (UIController::instance) UIController::instance->StartTutorial(LessonName(GetTutorialType));
  gameObject().SetActive(false);
  return true;
}

}  // namespace tf
