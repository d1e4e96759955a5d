/*
 * Drives the menu's settings card by invoking its buttons by name, then checks the stored
 * preferences, the marks on the card and the effect on rendering, sound and the bike. The tests
 * share one path: startMenu loads the menu scene and reads the settings, ShowSettings opens the
 * card, clicks change the controller's working copies, and SaveSettings or DiscardSettings ends
 * the edit. Where a setting matters during a ride, startLevel then loads the gameplay scene.
 * Preferences and static state outlive a scene load, so the order of loads and writes decides what
 * a test sees.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/EconomyManager.h"
#include "data/MusicLibrary.h"
#include "data/PreferenceKeys.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "menu/MainMenuController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Device.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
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
  // Borrowed: the installed device is owned by AudioDevice, so this pointer is good until TearDown
  // takes the device out.
  RecordingAudioDevice* audio = nullptr;

  void SetUp() override {
    auto rec = std::make_unique<RecordingAudioDevice>();
    audio = rec.get();
    AudioDevice::install(std::move(rec));
    // A 16:9 window, on which the view sizes expected below depend: a height of 900 gives a width
    // of 1600.
    Input::system()->setScreenSize(1920, 1080);
    // Registering just keeps the builder; the objects are made when loadSceneNow asks for this
    // scene, and afresh on each load.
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
  // Runs before the fixture's members are destroyed, so the engine is torn down with the recording
  // device already removed.
  void TearDown() override { AudioDevice::install(nullptr); }

  // The menu as it starts: built, then its settings step.
  MainMenuController& startMenu() {
    engine.loadSceneNow(kMenu);
    MainMenuController::instance->LoadSettings();
    return *MainMenuController::instance;
  }
  void startLevel(int level) {
    // The last checkpoint and the mode are static and would carry over from an earlier ride. They
    // are set, along with the level number, before the load because the scene is built from them.
    Checkpoint::lastPoint.reset();
    MainMenuController::modeType = 0;
    PreferenceStore::shared().setInt("CurrentLevel", level);
    engine.loadSceneNow(kGameplay);
  }
  void run(double seconds) {
    // Turns seconds into frames of 1/120 s. Adding a half rounds to the nearest frame, so 2.6 s
    // gives 312 frames even if the product comes out slightly under; 0.05 s gives 6.
    const auto frames = static_cast<long>(seconds * 120.0 + 0.5);
    for (long i = 0; i < frames; ++i) engine.frame(8333);
  }
  // Voices of a track that are sounding at a volume someone can hear.
  int audible(const char* clip) const {
    int n = 0;
    // Adds one for a voice that is both running and above zero volume; a muted voice and a stopped
    // one count as silence.
    for (const RecordingAudioDevice::Voice* v : audio->of(clip))
      n += !v->stopped && v->volume > 0.0f;
    return n;
  }
  // Invokes the handler directly, without a pointer or a hit test. A missing button fails the test
  // but ends just this helper, so the steps after the click still run.
  static void click(const std::string& name) {
    GameObject* g = GameObject::Find(name);
    ASSERT_NE(g, nullptr) << name;
    g->GetComponent<Button>()->onClick.Invoke();
  }
  // Reads the object's own flag and ignores its parents, so a mark can count as shown while its
  // page is hidden. A null reference counts as not shown.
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
    // The first pass stores a level at start. Unless that is deleted, the second pass would find a
    // saved level and the device memory would not be asked.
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
    // The width follows from the window's shape: level 1 has a height of 720, and 720 * 1920 /
    // 1080 gives 1280.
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
  // The loop ended on level 0, so its height of 576 must survive the change of scene.
  EXPECT_EQ(RenderSettings::renderHeight, 576);
  EXPECT_EQ(RenderSettings::shadowQuality, ShadowQuality::Off);
}

TEST_F(MenuSettings, PanelMarksFollowTheEditsAndDiscardReadsTheStoredValuesBack) {
  // A level of the player's own choosing wears the ring (the automatic choice wears it else).
  PreferenceKeys::setInt("GraphicsAuto", 0);
  MainMenuController& menu = startMenu();
  ASSERT_TRUE(menu.settingsPanel);
  EXPECT_FALSE(menu.settingsPanel->activeSelf()) << "hidden at start";
  ASSERT_EQ(menu.graphicsLevelButtons.size(), 3u);
  menu.ShowSettings();
  EXPECT_TRUE(menu.settingsPanel->activeSelf());
  // With nothing stored beforehand, the start in this test lands on level 1, music on and the axis
  // not inverted; the edits below move all three away from that.
  EXPECT_TRUE(shown(menu.graphicsLevelButtons[1]));
  EXPECT_TRUE(shown(menu.musicToggle));
  EXPECT_FALSE(shown(menu.invertYAxisToggle));

  click("ToggleMusicSetting");
  click("SelectSettingsPage 1");
  click("ToggleInvertYAxisSetting");
  click("SelectSettingsPage 2");
  click("SelectGraphicsSetting 2");
  EXPECT_EQ(menu.graphicsQuality, 2);
  // Choosing a level has to take the ring from the old one as well as give it to the new one.
  EXPECT_FALSE(shown(menu.graphicsLevelButtons[1]));
  EXPECT_TRUE(shown(menu.graphicsLevelButtons[2]));
  EXPECT_FALSE(menu.music);
  EXPECT_FALSE(shown(menu.musicToggle));
  EXPECT_TRUE(menu.invertYAxis);
  // Page 2 is open here and this mark lives on page 1; the check works because shown looks at the
  // mark's own flag.
  EXPECT_TRUE(shown(menu.invertYAxisToggle));

  click("DiscardSettings");
  EXPECT_FALSE(menu.settingsPanel->activeSelf());
  EXPECT_EQ(menu.graphicsQuality, 1);
  EXPECT_TRUE(menu.music);
  EXPECT_FALSE(menu.invertYAxis);
  // The empty fallback makes this prove that start-up wrote the key, and that the edit did not
  // overwrite it.
  EXPECT_EQ(PreferenceStore::shared().getString("Music", ""), "True");
  EXPECT_EQ(RenderSettings::renderHeight, 720) << "editing applied nothing";
}

TEST_F(MenuSettings, MusicOffDiscardedKeepsPlaying) {
  // Waited for before the scene is loaded, so that the tracks are ready when their voices are
  // counted.
  MusicLibrary::instance().wait();
  MainMenuController& menu = startMenu();
  run(0.05);
  EXPECT_EQ(audible(clips::kMenuMusic), 1);
  EXPECT_EQ(audible(clips::kMenuAmbient), 1);
  // Music is switched off in the working copy and then dropped; one sounding voice of each track
  // afterwards shows that it was neither silenced nor started twice.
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
  // Saving disables both sources, and the voice counts below confirm that nothing is heard from
  // them.
  EXPECT_FALSE(menu.musicAudioSource->enabled());
  EXPECT_FALSE(menu.GamaBgAudioSource->enabled());
  EXPECT_EQ(audible(clips::kMenuMusic), 0);
  EXPECT_EQ(audible(clips::kMenuAmbient), 0);

  startLevel(3);
  // Runs 60 frames rather than 6, so a ride track that began a little late would still be caught.
  run(0.5);
  EXPECT_EQ(audible(clips::kRideMusic), 0);

  // A new controller has to take the switch from the preferences, as nothing of the old one is
  // reused.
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
    // Passes the wanted value instead of clicking, so the outcome does not hang on what the
    // previous case left behind.
    menu.ToggleInvertYAxisSetting(c.invert);
    click("SaveSettings");
    // The stored number is a factor: at -1 a stick value of 1 acts as -1 and brakes, and a tilt of
    // 0.5 reads as -0.5. The fallback of 0 fits neither case, so a missing key fails.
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
    // Stick and tilt go back to rest because the input system is shared by both cases and would
    // hold the last values.
    in.axis(1, 1, 0.0f);
    in.accel(0.0f, 0.0f, 0.0f);
    run(0.05);
  }
  // Back in the menu the stick has its usual sense.
  startMenu();
  // The last case left -1 stored, yet the menu itself must run with a factor of 1; the inversion
  // is for the ride.
  EXPECT_FLOAT_EQ(Input::system()->yAxisInvertMultiplier, 1.0f);
}

TEST_F(MenuSettings, OnlyOneAndMinusOneChangeTheAxisSwitch) {
  // 5 is neither valid value: the switch stays off, and start-up replaces the stored number with
  // 1.
  PreferenceStore::shared().setInt("YAxisInvertMultiplier", 5);
  MainMenuController& menu = startMenu();
  EXPECT_FALSE(menu.invertYAxis);
  EXPECT_EQ(PreferenceStore::shared().getInt("YAxisInvertMultiplier", 0), 1) << "start-up stores";

  // Written behind the running menu's back, so the discard can give true only by reading the store
  // again and not by restoring a value kept from start-up.
  PreferenceStore::shared().setInt("YAxisInvertMultiplier", -1);
  menu.ToggleInvertYAxisSetting(false);
  menu.DiscardSettings();
  EXPECT_TRUE(menu.invertYAxis) << "discard restores the stored -1";
}

}  // namespace

namespace {

// Which controls each page shows; a scripted click must open a control's page first.
TEST_F(MenuSettings, EachTabShowsItsOwnPageOnly) {
  // The index in the outer list is the page number, and it also picks the tab mark compared below.
  const std::vector<std::vector<std::string>> pages = {
      {"ToggleMusicSetting", "ToggleGhostsSetting", "ToggleCrashMarkersSetting"},
      {"SelectThrottleToggle 0", "SelectThrottleToggle 1", "ToggleInvertYAxisSetting",
       "ToggleReducedMotionSetting", "ToggleRumbleSetting"},
      {"SelectGraphicsAuto", "SelectGraphicsSetting 0", "SelectGraphicsSetting 2",
       "StepUiScaleSetting -1", "StepUiScaleSetting 1", "ToggleColourSafeSetting"},
      {"StepButtonSizeSetting 1", "StepButtonOpacitySetting -1", "ToggleLeftHandedSetting",
       "OpenControlsSettings"},
  };
  MainMenuController& menu = startMenu();
  menu.ShowSettings();
  EXPECT_EQ(menu.settingsPage, 0) << "the card opens on its first page";
  // Starts away from page 0, which is open already, and goes out of order, so each step has to
  // hide one page and show another.
  for (int n : {2, 0, 3, 1}) {
    SCOPED_TRACE(n);
    click("SelectSettingsPage " + std::to_string(n));
    for (std::size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(shown(menu.settingsTabMarks[p]), static_cast<int>(p) == n);
      // Checks presence and absence with one comparison. It rests on Find passing over objects on
      // a hidden page.
      for (const std::string& name : pages[p])
        EXPECT_EQ(GameObject::Find(name) != nullptr, static_cast<int>(p) == n) << name;
    }
    // These sit outside the pages and must be found whichever one is open.
    for (const char* always : {"SaveSettings", "DiscardSettings", "SelectSettingsPage 3"})
      EXPECT_NE(GameObject::Find(always), nullptr) << always;
  }
}

// Every further setting: the clicks that change it (on its page) and the value they leave.
struct Edit {
  int page;
  std::vector<std::string> clicks;
  const char* key;
  int value;
};
// Each final value differs from the setting's default, otherwise the test could not tell an edit
// from no edit. Three presses on the rumble switch go from 1 to 0, 1 and 0, which shows that it
// flips both ways. Picking a graphics level is listed under GraphicsAuto because it also turns the
// automatic choice off.
const std::vector<Edit>& Edits() {
  static const std::vector<Edit> edits = {
      {0, {"ToggleGhostsSetting"}, "Ghosts", 0},
      {0, {"ToggleCrashMarkersSetting"}, "CrashMarkers", 0},
      {1, {"SelectThrottleToggle 1"}, "ThrottleToggle", 1},
      {1, {"ToggleReducedMotionSetting"}, "ReducedMotion", 1},
      {1, {"ToggleRumbleSetting", "ToggleRumbleSetting", "ToggleRumbleSetting"}, "Rumble", 0},
      {2, {"SelectGraphicsSetting 0"}, "GraphicsAuto", 0},
      {2, {"ToggleColourSafeSetting"}, "ColourSafe", 1},
      // Steppers stop at their bounds.
      {2, std::vector<std::string>(7, "StepUiScaleSetting 1"), "UiScale", 150},
      {3, std::vector<std::string>(5, "StepButtonSizeSetting -1"), "ButtonSize", 60},
      {3, {"StepButtonOpacitySetting -1", "StepButtonOpacitySetting -1"}, "ButtonOpacity", 80},
      {3, {"ToggleLeftHandedSetting"}, "LeftHanded", 1},
  };
  return edits;
}

TEST_F(MenuSettings, FurtherSettingsAreCopiesStoredOnSaveAndReadBackOnCancel) {
  MainMenuController& menu = startMenu();
  // Leaves the card open, so the caller decides between discarding and saving the same set of
  // edits.
  auto edit = [&] {
    menu.ShowSettings();
    for (const Edit& e : Edits()) {
      click("SelectSettingsPage " + std::to_string(e.page));
      for (const std::string& c : e.clicks) click(c);
      EXPECT_EQ(menu.settingValue(e.key), e.value) << e.key;
    }
  };
  edit();
  click("DiscardSettings");
  for (const Edit& e : Edits()) {
    SCOPED_TRACE(e.key);
    // Unlike music and the axis, these keys are not written at start-up, so after a discard the
    // key must still be absent and the copy back at its default.
    EXPECT_FALSE(PreferenceStore::shared().hasKey(e.key)) << "nothing stored";
    EXPECT_EQ(menu.settingValue(e.key), PreferenceKeys::defaultInt(e.key)) << "copy read back";
  }
  // Works a second time because the discard put the copies back: had Ghosts stayed at 0, its
  // single click would now turn it on.
  edit();
  click("SaveSettings");
  EXPECT_FALSE(menu.settingsPanel->activeSelf());
  for (const Edit& e : Edits()) EXPECT_EQ(PreferenceKeys::getInt(e.key), e.value) << e.key;

  // Opened again (after a restart of the menu too) the card shows what was stored.
  MainMenuController& again = startMenu();
  again.ShowSettings();
  click("SelectSettingsPage 2");
  EXPECT_EQ(again.settingTexts.at("UiScale")->text, "150 %");
  EXPECT_FALSE(shown(again.graphicsAutoMark));
  // Level 0 wears the ring since the edits chose it, and that choice is also what removed the
  // automatic mark just above.
  EXPECT_TRUE(shown(again.graphicsLevelButtons[0]));
  click("SelectSettingsPage 1");
  // The marks of a setting are indexed by value: with 1 stored, mark 1 is lit and mark 0 is dark.
  // For Ghosts a stored 0 leaves mark 1 dark.
  EXPECT_TRUE(shown(again.settingMarks.at("ThrottleToggle")[1]));
  EXPECT_FALSE(shown(again.settingMarks.at("ThrottleToggle")[0]));
  click("SelectSettingsPage 0");
  EXPECT_FALSE(shown(again.settingMarks.at("Ghosts")[1]));
  // A later edit cancelled leaves the stored values alone.
  click("ToggleGhostsSetting");
  click("DiscardSettings");
  EXPECT_EQ(PreferenceKeys::getInt("Ghosts"), 0);
  EXPECT_EQ(again.settingValue("Ghosts"), 0);
}

TEST_F(MenuSettings, AutomaticGraphicsAndAChosenLevelRuleEachOtherOut) {
  MainMenuController& menu = startMenu();
  menu.ShowSettings();
  click("SelectSettingsPage 2");
  // Writes the four rings as one string, automatic first and then levels 0 to 2, so "---x" means
  // level 2 alone. Comparing the whole string also catches two rings lit together.
  auto rings = [&] {
    std::string s = shown(menu.graphicsAutoMark) ? "A" : "-";
    for (const Ref<GameObject>& m : menu.graphicsLevelButtons) s += shown(m) ? "x" : "-";
    return s;
  };
  EXPECT_EQ(rings(), "A---") << "automatic by default";
  click("SelectGraphicsSetting 2");
  EXPECT_EQ(rings(), "---x");
  click("SelectGraphicsAuto");
  EXPECT_EQ(rings(), "A---");
  click("SaveSettings");
  EXPECT_EQ(PreferenceKeys::getInt("GraphicsAuto"), 1);
  // The level picked before AUTO is still the one the card remembers.
  EXPECT_EQ(PreferenceKeys::getInt("Graphics"), 2);
}

TEST_F(MenuSettings, StoredValuesOutsideTheBoundsAreHeldToThem) {
  struct Case {
    const char* key;
    int stored, read;
  };
  // UiScale goes to the nearest ten with halves upward, 125 to 130 and 124 to 120, and is held
  // between 80 and 150. The on/off settings are held to 0 and 1, so 7 reads as 1 and -3 as 0.
  for (const Case c :
       {Case{"UiScale", 500, 150}, Case{"UiScale", 10, 80}, Case{"UiScale", 125, 130},
        Case{"UiScale", 124, 120}, Case{"ButtonOpacity", 0, 30}, Case{"ButtonSize", 141, 140},
        Case{"Ghosts", 7, 1}, Case{"ReducedMotion", -3, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.key << " " << c.stored);
    PreferenceKeys::setInt(c.key, c.stored);
    // The menu is started again for each case because the working copies are filled from the store
    // at that point.
    EXPECT_EQ(startMenu().settingValue(c.key), c.read);
  }
}

TEST_F(MenuSettings, ThrottleToggleKeepsTheBikeGoingAfterATap) {
  // The throttle while Up is held and a second after it is let go, for two presses in a row.
  struct Case {
    int toggle;
    bool held1, after1, held2, after2;
  };
  // With 0 the throttle follows the key. With 1 the first press switches it on and it stays on
  // after release; the second press switches it off at once, while the key is still down.
  for (const Case c : {Case{0, true, false, true, false}, Case{1, true, true, false, false}}) {
    SCOPED_TRACE(c.toggle);
    MainMenuController& menu = startMenu();
    menu.ShowSettings();
    click("SelectSettingsPage 1");
    click("SelectThrottleToggle " + std::to_string(c.toggle));
    click("SaveSettings");
    startLevel(3);
    run(2.6);  // countdown
    Motorcycle_Controller& bike = *GameManager::instance->playerBike;
    ASSERT_TRUE(Motorcycle_Controller::isControllable);
    InputSystem& in = *Input::system();
    // Taken after the countdown, so the distance below covers just the two presses.
    const float x0 = bike.body->position().x;
    // Rows are the presses, columns are held and let go, matching the order in which the loop
    // checks them.
    const bool expected[2][2] = {{c.held1, c.after1}, {c.held2, c.after2}};
    for (const auto& press : expected) {
      in.keyDown(KeyCode::UpArrow);
      run(0.1);
      EXPECT_EQ(bike.accelerate, press[0]) << "held";
      in.keyUp(KeyCode::UpArrow);
      run(1.0);
      EXPECT_EQ(bike.accelerate, press[1]) << "let go";
    }
    // Looks at the body as well as the flag: with one tap of 0.1 s the bike must have moved more
    // than 3 units along x.
    if (c.toggle) {
      EXPECT_GT(bike.body->position().x - x0, 3.0f) << "it rode on by itself";
    }
  }
}

}  // namespace
