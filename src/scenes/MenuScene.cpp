/*
 * Assembles the menu scene around one controller. Services and the economy come first, then the
 * canvas, the root with the controller and its sounds, the 3D displays, and finally the screens.
 * The builders share the controller and store their widgets in it, so it has to exist before them.
 * The economy's records are passed to the level and shop builders, and the splash comes last
 * because it is given the finished root.
 */
#include "scenes/MenuScene.h"

#include "data/ClipLibrary.h"
#include "data/EconomyManager.h"
#include "menu/MainMenuController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "scenes/GameLinks.h"
#include "scenes/MenuControlsPanel.h"
#include "scenes/MenuDailyPanel.h"
#include "scenes/MenuDisplays.h"
#include "scenes/MenuScreens.h"
#include "scenes/MenuSettingsPanel.h"
#include "scenes/MenuShopScreens.h"
#include "scenes/ShellPanels.h"
#include "scenes/ShellServices.h"
#include "services/AdsManager.h"
#include "services/CueLook.h"
#include "services/ShareScreenShot.h"
#include "services/ShellConfig.h"

namespace tf {

void BuildMenuScene(Scene& scene) {
  InstallGameLinks();
  EnsureShellServices();
  // The economy persists once made; the screens are laid out for its records.
  EconomyManager* economy = EconomyManager::instance;
  // Made only when no instance exists, and the new component is taken straight from AddComponent,
  // so economy is set on both paths.
  if (!economy) economy = &GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
  if (!AdsManager::Instance) GameObject::Create("AdsManager").AddComponent<AdsManager>();
  const ShellConfig& shell = ShellConfig::Get();
  ShareScreenShot& share = GameObject::Create("ShareScreenShot").AddComponent<ShareScreenShot>();
  share.linkShare = shell.rateUs;

  // The whole reference layout stays on screen at every aspect: a narrow screen gains room
  // above and below, a wide one at the sides.
  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<RectTransform>();
  Canvas& scaler = canvas.AddComponent<Canvas>();
  scaler.expand = true;
  ApplyUiScale(scaler, kMenuLayoutNeeds);

  // The menu's root: the splash shows it once it is over, and the controller starts then.
  GameObject& root = ui::MakeFill("Mainmenu", canvas);
  MainMenuController& c = root.AddComponent<MainMenuController>();
  c.audioSource = &root.AddComponent<AudioSource>();
  c.Button_Sound = ClipLibrary::instance().get(clips::kClick);
  c.ClapSound = ClipLibrary::instance().get(clips::kClap);
  c.storePageAddress = shell.rateUs;
  c.developerPageAddress = shell.moreApps;
  c.loadingHints = shell.hints;
  GameObject& music = GameObject::Create("MenuMusic", &root.transform());
  AudioSource& musicSource = music.AddComponent<AudioSource>();
  musicSource.setClip(ClipLibrary::instance().get(clips::kMenuMusic));
  musicSource.loop = true;
  musicSource.playOnAwake = true;
  c.musicAudioSource = &musicSource;
  GameObject& bed = GameObject::Create("MenuAmbience", &root.transform());
  AudioSource& bedSource = bed.AddComponent<AudioSource>();
  bedSource.loop = true;
  // Only the loop flag is set on this source; unlike the music above, it gets no clip here.
  c.GamaBgAudioSource = &bedSource;

  BuildMenuDisplays(scene, c);

  menubuild::BuildFrontScreens(c, root);
  // BuildFrontScreens has just set MMPanel, so the order of these two lines matters. Without a
  // main panel the promotion is skipped.
  if (GameObject* mm = c.MMPanel.get()) BuildCrossPromotion(*mm, 270, -75);
  menubuild::BuildLevelScreens(c, root, economy->Game_Eco);
  menubuild::BuildStatusBar(c, root);
  menubuild::BuildMenuNotices(c, root);
  BuildShopScreens(c, root, economy->Game_Eco);
  BuildSettingsPanel(root, c);
  BuildControlsPanel(root, c);
  BuildDailyRewardPanel(root, c);
  // Later children draw over earlier ones, so the loading screen and the fade follow the other
  // screens.
  menubuild::BuildLoadingAndFade(c, root);
  BuildSplash(canvas, root);
}

}  // namespace tf
