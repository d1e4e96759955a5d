#include "scenes/SceneRegistry.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "scenes/MenuScene.h"

namespace tf {

void RegisterScenes() {
  SceneManager::Register(kMenuScene, "Menu", BuildMenuScene);
  SceneManager::Register(kCareerScene, "Gameplay", [](Scene&) { GameObject::Create("Gameplay"); });
  SceneManager::Register(kChallengeScene, "GameplayChallenge", [](Scene&) { GameObject::Create("Gameplay"); });
}

int DeveloperSceneIndex(std::string_view name) {
  (void)name;
  return -1;
}

}  // namespace tf
