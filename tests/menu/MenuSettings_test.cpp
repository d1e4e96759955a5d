#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/EconomyManager.h"
#include "data/MusicLibrary.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "menu/MainMenuController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Device.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFactory.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuSettingsPanel.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

constexpr int kMenu = 0, kGameplay = 1;

// A menu scene of the controller, its two background players and the settings panel, and
// the career gameplay scene from the shipped content, heard through a recording device.
class MenuSettings : public ::testing::Test {
 protected:
  TempHome home;
  StandardEngine engine;
  RecordingAudioDevice* audio = nullptr;

  void SetUp() override {
    auto rec = std::make_unique<RecordingAudioDevice>();
    audio = rec.get();
    AudioDevice::install(std::move(rec));
    Input::system()->setScreenSize(1920, 1080);
    engine.registerScene(kMenu, "Menu", [](Scene&) {
      GameObject& root = GameObject::Create("MainMenuController");
      MainMenuController& menu = root.AddComponent<MainMenuController>();
      menu.audioSource = root.AddComponent<AudioSource>();
      menu.musicAudioSource =
          GameObject::Create("Music", &root.transform()).AddComponent<AudioSource>();
      menu.GamaBgAudioSource =
          GameObject::Create("Bg", &root.transform()).AddComponent<AudioSource>();
      BuildSettingsPanel(ui::MakeCanvas("Canvas"), menu);
    });
    engine.registerScene(kGameplay, "Gameplay", [](Scene& s) { BuildGameplayScene(s, kGameplay); });
  }
  void TearDown() override { AudioDevice::install(nullptr); }

  // The menu as it starts: built, then its settings step.
  MainMenuController& startMenu() {
    engine.loadSceneNow(kMenu);
    MainMenuController::instance->LoadSettings();
    return *MainMenuController::instance;
  }
  void startLevel(int level) {
    Checkpoint::lastPoint.reset();
    MainMenuController::modeType = 0;
    PreferenceStore::shared().setInt("CurrentLevel", level);
    engine.loadSceneNow(kGameplay);
  }
  void run(double seconds) {
    const auto frames = static_cast<long>(seconds * 120.0 + 0.5);
    for (long i = 0; i < frames; ++i) engine.frame(8333);
  }
  // Voices of a track that are sounding at a volume someone can hear.
  int audible(const char* clip) const {
    int n = 0;
    for (const RecordingAudioDevice::Voice* v : audio->of(clip))
      n += !v->stopped && v->volume > 0.0f;
    return n;
  }
  static void click(const std::string& name) {
    GameObject* g = GameObject::Find(name);
    ASSERT_NE(g, nullptr) << name;
    g->GetComponent<Button>()->onClick.Invoke();
  }
  static bool shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }
};

TEST_F(MenuSettings, FirstStartChoosesTheGraphicsLevelByDeviceMemory) {
  struct Case {
    int memoryMb, level, width, height;
    ShadowQuality shadows;
  };
  for (const Case c : {Case{1024, 0, 1024, 576, ShadowQuality::Off},
                       Case{2048, 1, 1280, 720, ShadowQuality::Hard}}) {
    SCOPED_TRACE(c.memoryMb);
    PreferenceStore::shared().deleteKey("Graphics");
    Device::setSystemMemorySizeOverride(c.memoryMb);
    MainMenuController& menu = startMenu();
    EXPECT_EQ(menu.graphicsQuality, c.level);
    EXPECT_EQ(PreferenceStore::shared().getInt("Graphics", -1), c.level);
    EXPECT_EQ(RenderSettings::renderHeight, c.height);
    EXPECT_EQ(GameManager::screenResolutionWidth, c.width);
    EXPECT_EQ(RenderSettings::shadowQuality, c.shadows);
  }
}

TEST_F(MenuSettings, SavedGraphicsLevelSetsViewSizeShadowsAndAntiAliasing) {
  struct Case {
    int level, width, height;
    ShadowQuality shadows;
    int msaa;
  };
  MainMenuController& menu = startMenu();
  // High first, then low: a later, lower level replaces everything the earlier one set.
  for (const Case c :
       {Case{2, 1600, 900, ShadowQuality::Soft, 4}, Case{1, 1280, 720, ShadowQuality::Hard, 2},
        Case{0, 1024, 576, ShadowQuality::Off, 0}}) {
    SCOPED_TRACE(c.level);
    menu.ShowSettings();
    click("SelectSettingsPage 2");
    click("SelectGraphicsSetting " + std::to_string(c.level));
    click("SaveSettings");
    EXPECT_EQ(PreferenceStore::shared().getInt("Graphics", -1), c.level);
    int w = 0, h = 0;
    RenderSettings::renderSize(1920, 1080, w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(GameManager::screenResolutionWidth, c.width);
    EXPECT_EQ(RenderSettings::shadowQuality, c.shadows);
    EXPECT_EQ(RenderSettings::msaaSamples, c.msaa);
    // The window keeps its size: only the 3D view is drawn smaller.
    EXPECT_EQ(Input::system()->screenWidth(), 1920);
    EXPECT_EQ(Input::system()->screenHeight(), 1080);
  }
  // The level stays in force in a gameplay scene.
  startLevel(3);
  run(0.05);
  EXPECT_EQ(RenderSettings::renderHeight, 576);
  EXPECT_EQ(RenderSettings::shadowQuality, ShadowQuality::Off);
}

TEST_F(MenuSettings, PanelMarksFollowTheEditsAndDiscardReadsTheStoredValuesBack) {
  MainMenuController& menu = startMenu();
  ASSERT_TRUE(menu.settingsPanel);
  EXPECT_FALSE(menu.settingsPanel->activeSelf()) << "hidden at start";
  ASSERT_EQ(menu.graphicsLevelButtons.size(), 3u);
  menu.ShowSettings();
  EXPECT_TRUE(menu.settingsPanel->activeSelf());
  EXPECT_TRUE(shown(menu.graphicsLevelButtons[1]));
  EXPECT_TRUE(shown(menu.musicToggle));
  EXPECT_FALSE(shown(menu.invertYAxisToggle));

  click("ToggleMusicSetting");
  click("SelectSettingsPage 1");
  click("ToggleInvertYAxisSetting");
  click("SelectSettingsPage 2");
  click("SelectGraphicsSetting 2");
  EXPECT_EQ(menu.graphicsQuality, 2);
  EXPECT_FALSE(shown(menu.graphicsLevelButtons[1]));
  EXPECT_TRUE(shown(menu.graphicsLevelButtons[2]));
  EXPECT_FALSE(menu.music);
  EXPECT_FALSE(shown(menu.musicToggle));
  EXPECT_TRUE(menu.invertYAxis);
  EXPECT_TRUE(shown(menu.invertYAxisToggle));

  click("DiscardSettings");
  EXPECT_FALSE(menu.settingsPanel->activeSelf());
  EXPECT_EQ(menu.graphicsQuality, 1);
  EXPECT_TRUE(menu.music);
  EXPECT_FALSE(menu.invertYAxis);
  EXPECT_EQ(PreferenceStore::shared().getString("Music", ""), "True");
  EXPECT_EQ(RenderSettings::renderHeight, 720) << "editing applied nothing";
}

TEST_F(MenuSettings, MusicOffDiscardedKeepsPlaying) {
  MusicLibrary::instance().wait();
  MainMenuController& menu = startMenu();
  run(0.05);
  EXPECT_EQ(audible(clips::kMenuMusic), 1);
  EXPECT_EQ(audible(clips::kMenuAmbient), 1);
  menu.ShowSettings();
  click("ToggleMusicSetting");
  click("DiscardSettings");
  run(0.05);
  EXPECT_EQ(audible(clips::kMenuMusic), 1);
  EXPECT_EQ(audible(clips::kMenuAmbient), 1);
  EXPECT_EQ(PreferenceStore::shared().getString("Music", ""), "True");
}

TEST_F(MenuSettings, MusicOffSavedSilencesMenuAndRideAndStaysOffAtTheNextStart) {
  MusicLibrary::instance().wait();
  // With music on the ride has its track, so silence below is the switch's doing.
  startLevel(3);
  run(0.05);
  EXPECT_EQ(audible(clips::kRideMusic), 1);

  MainMenuController& menu = startMenu();
  run(0.05);
  menu.ShowSettings();
  click("ToggleMusicSetting");
  click("SaveSettings");
  run(0.05);
  EXPECT_EQ(PreferenceStore::shared().getString("Music", ""), "False");
  EXPECT_FALSE(menu.musicAudioSource->enabled());
  EXPECT_FALSE(menu.GamaBgAudioSource->enabled());
  EXPECT_EQ(audible(clips::kMenuMusic), 0);
  EXPECT_EQ(audible(clips::kMenuAmbient), 0);

  startLevel(3);
  run(0.5);
  EXPECT_EQ(audible(clips::kRideMusic), 0);

  MainMenuController& again = startMenu();
  run(0.05);
  EXPECT_FALSE(again.music);
  EXPECT_FALSE(again.musicAudioSource->enabled());
  EXPECT_EQ(audible(clips::kMenuMusic), 0);
}

TEST_F(MenuSettings, InvertedAxisTurnsTheBikesStickAndTiltRound) {
  struct Case {
    bool invert;
    int stored;
    bool accelerate, brake;
    float tiltX;
  };
  for (const Case c : {Case{false, 1, true, false, 0.5f}, Case{true, -1, false, true, -0.5f}}) {
    SCOPED_TRACE(c.invert);
    MainMenuController& menu = startMenu();
    menu.ShowSettings();
    menu.ToggleInvertYAxisSetting(c.invert);
    click("SaveSettings");
    EXPECT_EQ(PreferenceStore::shared().getInt("YAxisInvertMultiplier", 0), c.stored);
    startLevel(3);
    run(2.6);  // countdown
    Motorcycle_Controller& bike = *GameManager::instance->playerBike;
    ASSERT_TRUE(Motorcycle_Controller::isControllable);
    InputSystem& in = *Input::system();
    in.axis(1, 1, 1.0f);  // stick pushed up
    in.accel(0.5f, 0.0f, 0.0f);
    run(0.05);
    EXPECT_EQ(bike.accelerate, c.accelerate);
    EXPECT_EQ(bike.brake, c.brake);
    EXPECT_FLOAT_EQ(Input::acceleration().x, c.tiltX);
    in.axis(1, 1, 0.0f);
    in.accel(0.0f, 0.0f, 0.0f);
    run(0.05);
  }
  // Back in the menu the stick has its usual sense.
  startMenu();
  EXPECT_FLOAT_EQ(Input::system()->yAxisInvertMultiplier, 1.0f);
}

TEST_F(MenuSettings, OnlyOneAndMinusOneChangeTheAxisSwitch) {
  PreferenceStore::shared().setInt("YAxisInvertMultiplier", 5);
  MainMenuController& menu = startMenu();
  EXPECT_FALSE(menu.invertYAxis);
  EXPECT_EQ(PreferenceStore::shared().getInt("YAxisInvertMultiplier", 0), 1) << "start-up stores";

  PreferenceStore::shared().setInt("YAxisInvertMultiplier", -1);
  menu.ToggleInvertYAxisSetting(false);
  menu.DiscardSettings();
  EXPECT_TRUE(menu.invertYAxis) << "discard restores the stored -1";
}

}  // namespace
