// The main menu driven as a player drives it: clicks travel the input layer and the UI hit
// path; the menu's own fades and waits run on the engine's clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/EconomyManager.h"
#include "menu/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/Analytics.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MenuScene.h"
#include "services/loading.h"
#include "support/PressControl.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

// Microseconds, about one frame at 60 per second.
constexpr std::int64_t kFrame = 16666;

class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    loading::splashShownOnce = true;  // the splash is over: the menu shows at once
    // A fixed size keeps the layout, and with it the points that get clicked, the same on every
    // machine.
    engine.system<UiSystem>().setScreenSize({1280, 720});
    // Gameplay scenes stand in as empty scenes: the menu only has to load the right one.
    SceneManager::Register(0, "Menu", BuildMenuScene);
    // Build index 1 stands for the career levels and 2 for the challenge set; the level loading
    // test tells them apart by these numbers.
    SceneManager::Register(1, "Career", [](Scene&) {});
    SceneManager::Register(2, "Sets", [](Scene&) {});
    // The daily reward's panel, which opens by itself on the first visit, would cover the
    // screens these tests press.
    prefs().setInt("FirstDailyReward", 1);
  }

  PreferenceStore& prefs() { return PreferenceStore::shared(); }

  /// Loads the menu and lets its overlay uncover the screen.
  MainMenuController& open() {
    SceneManager::LoadScene(0);
    // LoadScene only asks for the switch, which happens in a later frame. Each call gives a new
    // controller, so references from an earlier open() are no longer valid.
    engine.frame(kFrame);  // the switch
    engine.frame(kFrame);  // start-up
    EXPECT_NE(MainMenuController::instance, nullptr);
    run(0.6f);
    return *MainMenuController::instance;
  }

  /// A player with a save file and these counters (the first run writes the defaults).
  MainMenuController& openWith(int career, int challenge = 1) {
    // Two loads are needed: the first creates the player's data, and the second starts the menu
    // with the counters written in between.
    open();
    prefs().setInt("LevelsUnlocked", career);
    prefs().setInt("ChallangeUnlocked", challenge);
    return open();
  }

  void run(float seconds) {
    // Runs whole frames until the time is covered, so it overshoots a little: one second takes 61
    // frames, because 60 of them come to 0.99996 s.
    for (float t = 0; t < seconds; t += kFrame * 1e-6f) engine.frame(kFrame);
  }

  GameObject& canvas() { return *GameObject::Find("Canvas"); }

  bool press(const std::string& name) { return press(canvas(), name); }
  // Searching below one screen avoids hitting a button of the same name on another. The callback
  // lets the press pass through real frames.
  bool press(GameObject& root, const std::string& name) {
    return testing::PressShown(root, name, [this] { engine.frame(kFrame); });
  }

  // Asks for the object and everything above it to be active, so a panel left on inside a closed
  // screen does not count as shown.
  static bool shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }

  // Looks at the button's own state and not at its visibility, so level buttons can be checked
  // while their screen is closed.
  static bool pressable(const Ref<GameObject>& g) {
    Button* b = g ? g->GetComponent<Button>() : nullptr;
    return b && b->interactable();
  }

  // Gives -1 when the button has no row at all, which keeps that apart from a row with no star
  // lit. Only children whose name begins with "Star " are counted.
  static int activeStars(GameObject& levelButton) {
    Transform* row = levelButton.transform().Find("Stars");
    if (!row) return -1;
    int n = 0;
    for (Transform* t : row->children())
      n += t->gameObject().name.rfind("Star ", 0) == 0 && t->gameObject().activeSelf();
    return n;
  }

  // Counts rows instead of finding one, because Find would not reveal a second row added by a
  // later visit.
  static int starRows(GameObject& levelButton) {
    int n = 0;
    for (Transform* t : levelButton.transform().children()) n += t->gameObject().name == "Stars";
    return n;
  }

  // Comes before the engine so that the folder is still there while the engine shuts down.
  TempHome home;
  StandardEngine engine;
};

TEST_F(MainMenu, FirstLaunchOpensOnlyTheFirstLevelOfEachSetAndReportsTheFirstScreenOnce) {
  // Set up before the menu opens, since the report being counted is sent during start-up.
  ScopedAnalyticsCapture capture;
  MainMenuController& c = open();
  ASSERT_GE(c.levels.size(), 2u);
  for (auto* list : {&c.levels, &c.levelsChallangeMode, &c.levelsMultiplayerMode}) {
    ASSERT_GE(list->size(), 2u);
    EXPECT_TRUE(pressable((*list)[0]));
    for (std::size_t i = 1; i < list->size(); ++i) EXPECT_FALSE(pressable((*list)[i])) << i;
  }
  EXPECT_TRUE(c.chalangeModeLockImage->activeSelf());
  EXPECT_FALSE(c.FadePanel->gameObject().activeSelf()) << "the overlay uncovers the menu at start";

  auto firsts = [&] {
    int n = 0;
    for (const AnalyticsReport& r : capture.reports())
      n += r.event == "MainMenuEvents" && r.param == "DesignEvent" && r.value == "MainScreen-First";
    return n;
  };
  // The report belongs to the process and not to the scene: loading the menu again must not send a
  // second one.
  EXPECT_EQ(firsts(), 1);
  open();  // back from a level
  EXPECT_EQ(firsts(), 1);
}

// Set 1 opens by the career counter at 30 and set 2 by the challenge counter at 15. The cases sit
// just below and exactly on each limit.
struct UnlockCase {
  const char* name;
  int career, challenge;
  int mode;  // the set pressed
  bool opens;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const UnlockCase& u, std::ostream* os) { *os << u.name; }

class MenuUnlocks : public MainMenu, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(MenuUnlocks, ASetOpensAtItsCountAndALockedOneIsNotChosen) {
  const UnlockCase& u = GetParam();
  MainMenuController& c = openWith(u.career, u.challenge);
  Ref<GameObject> lock = u.mode == 1 ? c.chalangeModeLockImage : c.multiplayerModeLockImage;
  Ref<GameObject> button = u.mode == 1 ? c.selectChallangeButton : c.selectMultiplayerButton;
  EXPECT_EQ(lock->activeSelf(), !u.opens);
  const auto& pictures = button->transform().children();
  // The button carries two pictures, the first for the open state and the second for the locked
  // one, and exactly one of them is enabled.
  EXPECT_EQ(pictures[0]->gameObject().GetComponent<Image>()->enabled(), u.opens);
  EXPECT_EQ(pictures[1]->gameObject().GetComponent<Image>()->enabled(), !u.opens);

  c.ModesPanel->SetActive(true);  // straight to the mode screen
  c.MMPanel->SetActive(false);
  ASSERT_TRUE(press("SelectModeButton " + std::to_string(u.mode)));
  run(1.0f);
  Ref<GameObject> screen = u.mode == 1 ? c.LSPanelChallangeMode : c.LSPanelMultiPlayereMode;
  EXPECT_EQ(shown(screen), u.opens);
  EXPECT_EQ(shown(c.ModesPanel), !u.opens);
  EXPECT_EQ(shown(c.unlockModeWarning), !u.opens);
  // A refused press must leave the chosen set at career; otherwise a level picked later would load
  // the wrong scene.
  EXPECT_EQ(MainMenuController::modeType, u.opens ? u.mode : 0);
  if (!u.opens) {
    const std::string need = u.mode == 1 ? "30" : "15";
    EXPECT_NE(c.unlockModeText->text.find(need), std::string::npos) << c.unlockModeText->text;
    ASSERT_TRUE(press("CloseUnlockModeWarning"));
    EXPECT_FALSE(shown(c.unlockModeWarning));
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, MenuUnlocks,
                         ::testing::Values(UnlockCase{"Career29", 29, 1, 1, false},
                                           UnlockCase{"Career30", 30, 1, 1, true},
                                           UnlockCase{"Challenge14", 40, 14, 2, false},
                                           UnlockCase{"Challenge15", 40, 15, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenu, StarRowsShowTheBestResultOncePerVisitAndTheNewestLevelPulses) {
  openWith(3);
  EconomyManager* economy = EconomyManager::instance;
  ASSERT_NE(economy, nullptr);
  // Records go in after the player's data exists and before the menu is loaded again, so the level
  // buttons are built with them. The newest level gets none and must show a row with no star lit.
  economy->Game_Eco.level_details[1].Most_Stars(2);
  economy->Game_Eco.level_details[0].Most_Stars(3);
  MainMenuController& c = open();  // the rows reflect the records of this visit
  c.MMPanel->SetActive(false);
  c.ModesPanel->SetActive(true);
  // The second visit is the point of the loop: a row added each time the screen opens would show
  // up as a count of two below.
  for (int visit = 0; visit < 2; ++visit) {
    ASSERT_TRUE(press("SelectModeButton 0"));
    run(1.0f);
    ASSERT_TRUE(shown(c.LSPanel));
    ASSERT_TRUE(press(*c.LSPanel, "LevelSelection_To_Modeselection"));
    run(1.0f);
  }
  EXPECT_EQ(activeStars(*c.levels[0]), 3);
  EXPECT_EQ(activeStars(*c.levels[1]), 2);
  EXPECT_EQ(activeStars(*c.levels[2]), 0);
  for (const Ref<GameObject>& b : c.levels) EXPECT_EQ(starRows(*b), 1) << b->name;
  // With three levels open the newest is index 2. Index 1 must have no pulse, so the effect does
  // not spread to levels already passed.
  TweenScale* pulse = c.levels[2]->GetComponent<TweenScale>();
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->to, Vec3(0.9f));
  EXPECT_EQ(pulse->style, Tween::Style::PingPong);
  EXPECT_EQ(c.levels[1]->GetComponent<TweenScale>(), nullptr);
}

TEST_F(MainMenu, TheScrollerGlidesToTheNewestLevelAndStopsNearIt) {
  MainMenuController& c = openWith(21);
  c.MMPanel->SetActive(false);
  c.ModesPanel->SetActive(true);
  ASSERT_TRUE(press("SelectModeButton 0"));
  run(0.6f);
  // The newest level's index over the number of levels: counter 21 is index 20.
  const float target = 20.0f / static_cast<float>(c.levels.size());
  EXPECT_FLOAT_EQ(c.targetLevelsScrollerPosition, target);
  EXPECT_TRUE(c.startLerpForLevelSelection());
  run(4.0f);
  EXPECT_FALSE(c.startLerpForLevelSelection());
  // The glide ends once it is close instead of landing exactly, so the tolerance is slightly above
  // 0.005.
  EXPECT_NEAR(c.LevelScrollBar->horizontalNormalizedPosition(), target, 0.0051f);
  // Once stopped the player's own scrolling is left alone.
  c.LevelScrollBar->setHorizontalNormalizedPosition(0.0f);
  run(0.5f);
  EXPECT_FLOAT_EQ(c.LevelScrollBar->horizontalNormalizedPosition(), 0.0f);
}

TEST_F(MainMenu, CountersOutsideTheListsNeitherCrashNorOpenTooMuch) {
  struct Case {
    int counter;
    std::size_t open;  // buttons pressable
    bool pulse;
  };
  // The newest level is the counter minus one, so these give -1, -5 and 998, none of them a valid
  // index. No button may pulse, and the large counter opens at most the levels that exist.
  for (const Case k : {Case{0, 0, false}, Case{-4, 0, false}, Case{999, 40, false}}) {
    MainMenuController& c = openWith(k.counter);
    std::size_t n = 0;
    for (const Ref<GameObject>& b : c.levels) n += pressable(b);
    EXPECT_EQ(n, std::min(k.open, c.levels.size())) << k.counter;
    // Called directly so that the pulse is placed before the level screen has been opened.
    c.LevelsInstantSimple();
    bool pulsing = false;
    for (const Ref<GameObject>& b : c.levels) pulsing |= b->GetComponent<TweenScale>() != nullptr;
    EXPECT_EQ(pulsing, k.pulse) << k.counter;
    c.MMPanel->SetActive(false);
    c.ModesPanel->SetActive(true);
    ASSERT_TRUE(press("SelectModeButton 0"));
    run(1.0f);
    // The scroll target must stay at or above 0 and below 1 even when it is worked out from a
    // counter outside the list.
    EXPECT_GE(c.targetLevelsScrollerPosition, 0.0f);
    EXPECT_LT(c.targetLevelsScrollerPosition, 1.0f);
  }
}

TEST_F(MainMenu, PressesDuringAFadeAreIgnoredAndTheOverlayEndsUncovered) {
  ScopedAnalyticsCapture capture;
  MainMenuController& c = open();
  ASSERT_TRUE(press("PlayButton"));
  EXPECT_TRUE(c.transitionRunning());
  // The screens do not swap before the overlay covers them: the old button is still there.
  EXPECT_TRUE(press("PlayButton"));
  // Called directly, because a press could not reach the way back from here. A running fade must
  // ignore it, or the player would end up on the main screen.
  c.BackToMM();
  run(1.0f);
  EXPECT_FALSE(c.transitionRunning());
  EXPECT_TRUE(shown(c.CSPanel));
  EXPECT_FALSE(shown(c.MMPanel));
  EXPECT_FALSE(c.FadePanel->isOpen());
  int plays = 0;
  // Both clicks landed on the button, yet only the first may be reported: the guard covers the
  // report as well as the change of screen.
  for (const AnalyticsReport& r : capture.reports()) plays += r.value == "PlayButton";
  EXPECT_EQ(plays, 1);
  // Free again: the next press moves on.
  ASSERT_TRUE(press("CharacterSelection_To_Vehicleselection"));
  run(1.0f);
  EXPECT_TRUE(shown(c.VSPanel));
  EXPECT_TRUE(c.inVehicleSelection);
}

TEST_F(MainMenu, LevelsLoadTheSceneOfTheSetTheirScreenShows) {
  struct Case {
    const char* road;  // how the level screen is reached
    int career;
    int scene;
  };
  // The third road presses the locked challenge set first and then reaches the levels through the
  // bike screen. The refused choice must leave no trace, so career's scene 1 is expected.
  for (const Case k : {Case{"career", 5, 1}, Case{"challenge", 30, 2},
                       Case{"locked challenge, then career from the bike", 29, 1}}) {
    MainMenuController& c = openWith(k.career);
    const std::string road = k.road;
    GameObject* screen = nullptr;
    if (road == "career" || road == "challenge") {
      c.MMPanel->SetActive(false);
      c.ModesPanel->SetActive(true);
      ASSERT_TRUE(press(road == "career" ? "SelectModeButton 0" : "SelectModeButton 1"));
      screen = road == "career" ? c.LSPanel.get() : c.LSPanelChallangeMode.get();
    } else {
      c.MMPanel->SetActive(false);
      c.ModesPanel->SetActive(true);
      ASSERT_TRUE(press("SelectModeButton 1"));
      ASSERT_TRUE(press("CloseUnlockModeWarning"));
      ASSERT_TRUE(press("ModeSelection_To_Vehicleselection"));
      run(1.0f);
      ASSERT_TRUE(press("VehicleSelection_To_LevelSelection"));
      screen = c.LSPanel.get();
    }
    run(3.0f);  // the fade and the scroller's glide
    ASSERT_TRUE(screen && screen->activeInHierarchy()) << k.road;
    // The scroller brings the newest open level into view; the player taps that one.
    const int level = road == "challenge" ? 1 : k.career;
    ASSERT_TRUE(press(*screen, "Level " + std::to_string(level))) << k.road;
    run(0.6f);
    EXPECT_TRUE(shown(c.loading)) << k.road;
    // At 0.6 s the loading screen is up but the menu is still the active scene; the switch is
    // expected within the 2.2 s that follow.
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    run(2.2f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), k.scene) << k.road;
    EXPECT_EQ(prefs().getInt("CurrentLevel", 0), level);
    // The chosen set is static and outlives the scene, so it is cleared before the next road
    // starts.
    MainMenuController::ResetClassState();
  }
}

TEST_F(MainMenu, MapArrowsChangeOnePageAtATimeAndThenTellMoreAreComing) {
  MainMenuController& c = open();
  c.MMPanel->SetActive(false);
  c.LSPanel->SetActive(true);
  ASSERT_EQ(c.maps.size(), 3u);
  ASSERT_TRUE(press(*c.LSPanel, "NextMap"));
  // The click lands but must not turn another page, because the first turn is still running. That
  // is why the page below is 2 and not 3.
  ASSERT_TRUE(press(*c.LSPanel, "NextMap"));  // within the half second
  run(1.0f);
  // Pages count from 1 and the list from 0, so page 2 is maps[1].
  EXPECT_EQ(c.currentMap, 2);
  EXPECT_TRUE(shown(c.maps[1]));
  EXPECT_FALSE(shown(c.maps[0]));
  // Past page 2 the page stays as it is and the notice opens instead, although the list holds
  // three maps.
  ASSERT_TRUE(press(*c.LSPanel, "NextMap"));
  run(1.0f);
  EXPECT_EQ(c.currentMap, 2);
  EXPECT_TRUE(shown(c.comingSoonMapsPanel));
  ASSERT_TRUE(press("CloseComingSoonMaps"));
  ASSERT_TRUE(press(*c.LSPanel, "PreviousMap"));
  run(1.0f);
  EXPECT_EQ(c.currentMap, 1);
  EXPECT_TRUE(shown(c.maps[0]));
}

TEST_F(MainMenu, TheMainScreensButtonsReportTheirPress) {
  struct Case {
    const char* button;
    const char* value;
  };
  for (const Case k : {Case{"RateUsClicked", "RateUs"}, Case{"MoreApps", "MoreApps"},
                       Case{"ShareClicked", "ShareClicked"}, Case{"PlayButton", "PlayButton"}}) {
    MainMenuController& c = open();
    // Created after the menu has opened, so the capture holds what the press sends and none of the
    // start-up reports.
    ScopedAnalyticsCapture capture;
    ASSERT_TRUE(press(*c.MMPanel, k.button)) << k.button;
    int sent = 0;
    for (const AnalyticsReport& r : capture.reports())
      sent += r.event == "MainMenuEvents" && r.param == "ButtonClicked" && r.value == k.value;
    EXPECT_EQ(sent, 1) << k.button;
  }
}

// Records whether the quit was already asked for when a report arrived.
class QuitWatch final : public AnalyticsSink {
 public:
  void write(const AnalyticsReport& r) override {
    // Each quit report adds one entry, so the length shows how often it was sent and the value
    // shows whether the quit came first.
    if (r.value == "ApplicationQuit") quitBefore.push_back(Application::quitRequested());
  }
  std::vector<bool> quitBefore;
};

TEST_F(MainMenu, QuitReportsBeforeItQuits) {
  // The test keeps its own share of the sink and can still read the results after RemoveSink.
  auto watch = std::make_shared<QuitWatch>();
  Analytics::AddSink(watch);
  open();
  ASSERT_TRUE(press("Application_Quit"));
  Analytics::RemoveSink(watch.get());
  EXPECT_TRUE(Application::quitRequested());
  ASSERT_EQ(watch->quitBefore.size(), 1u);
  EXPECT_FALSE(watch->quitBefore[0]);
}

TEST_F(MainMenu, StatusBarShowsTheEnergyMeterItsCountdownAndTheBalances) {
  struct Case {
    int energy;
    double progress;
    float fill;
    const char* countdown;
  };
  // The fill is energy out of 8, so 3 gives 0.375 and 7 gives 0.875. The countdown is 1200 seconds
  // minus the progress, rounded up: 65 leaves 1135 s or 18:55, and 1199.7 leaves 0.3 s, shown as
  // 00:01. A full meter shows no countdown.
  for (const Case k : {Case{8, 0.0, 1.0f, ""}, Case{3, 0.0, 0.375f, "20:00"},
                       Case{3, 1199.7, 0.375f, "00:01"}, Case{7, 65.0, 0.875f, "18:55"}}) {
    MainMenuController& c = open();
    EconomyManager::instance->Game_Eco.userstats.User_Coins(12345);
    EconomyManager::instance->Game_Eco.userstats.User_Gems(1000);
    // Both values are static and are set after the menu is up, so LoadStatusBarData has to be
    // called for the bar to pick them up.
    EconomyManager::energyBar = k.energy;
    EconomyManager::previousEnergyRefillTime = k.progress;
    c.LoadStatusBarData();
    run(0.1f);
    EXPECT_FLOAT_EQ(c.energybarFill->fillAmount, k.fill);
    EXPECT_EQ(c.energyRefillTimeLeftText->text, k.countdown);
    EXPECT_EQ(c.softCurrencyText[0]->text, "12345");
    EXPECT_EQ(c.hardCurrencyText[0]->text, "1000");
  }
}

TEST_F(MainMenu, TheFirstBikeOfferOpensTheNextBikeWithoutAFade) {
  open();
  // The flag is static, so it survives the scene load and the new controller finds it at start-up.
  MainMenuController::showVehicleSelection = true;
  SceneManager::LoadScene(0);
  // Four frames are about 0.07 s, far less than the time a fade is given elsewhere, so a bike
  // screen already shown here came without one.
  for (int i = 0; i < 4; ++i) engine.frame(kFrame);  // the switch, the start-up, one frame
  MainMenuController& c = *MainMenuController::instance;
  EXPECT_TRUE(shown(c.VSPanel));
  EXPECT_FALSE(shown(c.MMPanel));
  EXPECT_TRUE(shown(c.handTutorial));
  EXPECT_TRUE(c.inVehicleSelection);
  EXPECT_EQ(c.currentItemId,
            EconomyManager::instance->Game_Eco.userstats.User_Current_Vehicle() + 2);
  for (const Ref<GameObject>& o : c.hideObjects) EXPECT_FALSE(shown(o)) << o->name;
  EXPECT_TRUE(shown(c.BuyInfoPanel));  // the next bike is for sale
  // Leaving without buying ends the offer for this visit and gives the hidden controls back.
  run(0.6f);
  ASSERT_TRUE(press("VehicleSelection_To_ModesSelection"));
  run(1.0f);
  EXPECT_FALSE(MainMenuController::showVehicleSelection);
  // Looks at each object's own flag, because the bike screen around them may be closed by now.
  for (const Ref<GameObject>& o : c.hideObjects) EXPECT_TRUE(o->activeSelf()) << o->name;
}

}  // namespace
}  // namespace tf
