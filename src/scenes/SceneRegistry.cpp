#include "scenes/SceneRegistry.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "level/GameplayScene.h"
#include "scenes/MenuScene.h"

namespace tf {

void RegisterScenes() {
  SceneManager::Register(kMenuScene, "Menu", BuildMenuScene);
  SceneManager::Register(kCareerScene, "Gameplay", [](Scene& s) { BuildGameplayScene(s, kCareerScene); });
  SceneManager::Register(kChallengeScene, "GameplayChallenge",
                         [](Scene& s) { BuildGameplayScene(s, kChallengeScene); });
}

int DeveloperSceneIndex(std::string_view name) {
  (void)name;
  return -1;
}

}  // namespace tf
