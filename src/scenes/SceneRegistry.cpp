/*
 * Ties each scene index to the function that fills the scene, and maps developer scene names to
 * the same indices. The links are installed before the first registration. Both gameplay indices
 * share one builder, told apart by the index its lambda passes on.
 */
#include "scenes/SceneRegistry.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "scenes/GameLinks.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuDisplaysPreview.h"
#include "scenes/MenuScene.h"
#include "scenes/TestSlope.h"

namespace tf {

void RegisterScenes() {
  InstallGameLinks();
  SceneManager::Register(kMenuScene, "Menu", BuildMenuScene);
  SceneManager::Register(kCareerScene, "Gameplay",
                         [](Scene& s) { BuildGameplayScene(s, kCareerScene); });
  SceneManager::Register(kChallengeScene, "GameplayChallenge",
                         [](Scene& s) { BuildGameplayScene(s, kChallengeScene); });
  SceneManager::Register(kFirstDeveloperScene, "TestSlope", BuildTestSlopeScene);
  SceneManager::Register(kFirstDeveloperScene + 1, "MenuDisplays", BuildMenuDisplaysPreviewScene);
}

// Must stay in step with the registrations above: "menudisplays" gives 100 + 1 = 101. The match is
// case-sensitive, so "TestSlope" gives -1.
int DeveloperSceneIndex(std::string_view name) {
  if (name == "testslope") return kFirstDeveloperScene;
  if (name == "menudisplays") return kFirstDeveloperScene + 1;
  return -1;
}

}  // namespace tf
