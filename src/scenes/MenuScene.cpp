#include "scenes/MenuScene.h"

#include "data/ClipLibrary.h"
#include "data/EconomyManager.h"
#include "menu/MainMenuController.h"
#include "menu/MenuContent.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameLinks.h"
#include "scenes/MenuDailyPanel.h"
#include "scenes/MenuDisplays.h"
#include "scenes/MenuScreens.h"
#include "scenes/MenuSettingsPanel.h"
#include "services/AdsManager.h"

namespace tf {

void BuildMenuScene(Scene& scene) {
  InstallGameLinks();
  // The economy persists once made; the screens are laid out for its records.
  EconomyManager* economy = EconomyManager::instance;
  if (!economy) economy = &GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
  if (!AdsManager::Instance) GameObject::Create("AdsManager").AddComponent<AdsManager>();

  GameObject& root = GameObject::Create("MainMenuController");
  MainMenuController& c = root.AddComponent<MainMenuController>();
  c.audioSource = &root.AddComponent<AudioSource>();
  c.Button_Sound = ClipLibrary::instance().get(clips::kClick);
  c.ClapSound = ClipLibrary::instance().get(clips::kClap);
  const MenuContent& content = ContentMenu();
  c.storePageAddress = content.storePage;
  c.developerPageAddress = content.developerPage;
  c.loadingHints = content.loadingHints;
  GameObject& music = GameObject::Create("MenuMusic", &root.transform());
  AudioSource& musicSource = music.AddComponent<AudioSource>();
  musicSource.setClip(ClipLibrary::instance().get(clips::kMenuMusic));
  musicSource.loop = true;
  musicSource.playOnAwake = true;
  c.musicAudioSource = &musicSource;

  BuildMenuDisplays(scene, c);

  // The whole reference layout stays on screen at every aspect: a narrow screen gains room
  // above and below, a wide one at the sides.
  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>().expand = true;
  menubuild::BuildFrontScreens(c, canvas);
  menubuild::BuildLevelScreens(c, canvas, economy->Game_Eco);
  menubuild::BuildStatusBar(c, canvas);
  menubuild::BuildMenuNotices(c, canvas);
  BuildSettingsPanel(canvas, c);
  BuildDailyRewardPanel(canvas, c);
  menubuild::BuildLoadingAndFade(c, canvas);
}

}  // namespace tf
