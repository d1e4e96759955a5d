/*
 * Drives the main menu: it swaps screens, shows stored progress and prices, and starts levels.
 * Buttons reach it as named messages registered in the constructor. A screen button checks that no
 * sequence is running, then gives startMove the panels to hide and show, and runMove swaps them
 * between two calls to the fade overlay. The counter transition_ is the lock these sequences
 * share. Start has to read the unlock counters before the level buttons, star rows and set gates
 * use them. Current item ids count from 1, while the model and economy lists count from 0.
 */
#include "menu/MainMenuController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "data/EconomyManager.h"
#include "menu/LevelsStars.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/Analytics.h"
#include "platform/services/Browser.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "services/AdsManager.h"
#include "services/AnalyticsReports.h"
#include "services/ShareScreenShot.h"

namespace tf {
namespace {

constexpr int kChallangeOpensAt = 30;    // career levels open
constexpr int kMultiplayerOpensAt = 15;  // challenge levels open
// Distance from the target, in normalized scroll position, at which a glide counts as finished.
// The easing in Update closes a fraction of the gap per frame, so it needs a cut-off to end.
constexpr float kScrollerStop = 0.005f;
constexpr float kLoadingSeconds = 2.0f;
constexpr float kMapFadeSeconds = 0.5f;
// Tips rotate across loads of the menu: each level load shows the next one.
int nextHint = 0;

// An unset or expired reference is skipped, so callers can list optional panels without testing
// them first.
void Show(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->SetActive(on);
}

void SetText(const Ref<Text>& t, const std::string& s) {
  if (Text* x = t.get()) x->text = s;
}

GameEconomy* Economy() {
  return EconomyManager::instance ? &EconomyManager::instance->Game_Eco : nullptr;
}

void MenuEvent(const char* button) {
  Analytics::LogEvent("MainMenuEvents", "ButtonClicked", button);
}

void HideBanner() {
  if (AdsManager::Instance) AdsManager::Instance->HideBanner();
}

// A price of zero or less means the item has no price in that currency, so 250 reads "250" and 0
// reads "n/a".
std::string Price(int amount) { return amount > 0 ? std::to_string(amount) : "n/a"; }

/// Shows the model at `index` of the list and hides the others.
void ShowOnly(const std::vector<Ref<GameObject>>& models, int index) {
  // An index outside the list matches no model and therefore hides the whole list.
  for (std::size_t i = 0; i < models.size(); ++i) Show(models[i], static_cast<int>(i) == index);
}

/// The button list's own scroller target: the newest open level comes into view.
float ScrollerTarget(int counter, std::size_t buttons) {
  // The empty list is answered first, since it would divide by zero and give the clamp an upper
  // bound below its lower one. With 10 buttons, a counter of 4 gives (4 - 1) / 10 = 0.3, and a
  // counter of 25 is held at 10 and gives 0.9.
  if (buttons == 0) return 0.0f;
  const int c = std::clamp(counter, 1, static_cast<int>(buttons));
  return static_cast<float>(c - 1) / static_cast<float>(buttons);
}

template <class Records>
std::size_t RecordCount(const Records& r) {
  return r.size();
}

// Rounds to whole hundredths before splitting, so a carry reaches the minutes: 59.999 becomes 6000
// hundredths and prints "1:00.00", not sixty seconds. 75.25 becomes 7525 and prints "1:15.25".
// Zero or less stands for no time and prints dashes.
std::string SecondsText(float s) {
  if (s <= 0.0f) return "--";
  const int cs = static_cast<int>(std::lround(s * 100.0f));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d.%02d", cs / 6000, (cs / 100) % 60, cs % 100);
  return buf;
}

}  // namespace

MainMenuController::MainMenuController() { registerOperations(); }
// The pointer is cleared just when it still names this object, so a menu that has already taken
// over the role keeps it.
MainMenuController::~MainMenuController() {
  if (instance == this) instance = nullptr;
}

// The strings are the keys under which messages find their methods, so their spelling is part of
// the contract with the senders. Renaming a method leaves its key as it is, but changing a key
// cuts off whoever still sends the old one.
void MainMenuController::registerOperations() {
  // The inner lambda copies fn because the parameters of op are gone by the time a message
  // arrives. The message argument is ignored here; methods that need its number go through opInt.
  auto op = [this](const char* name, void (MainMenuController::*fn)()) {
    RegisterMessage(name, [this, fn](const MessageArg&) { (this->*fn)(); });
  };
  auto opInt = [this](const char* name, void (MainMenuController::*fn)(int)) {
    RegisterMessage(name, [this, fn](const MessageArg& a) { (this->*fn)(ArgInt(a)); });
  };
  op("PlayButton", &MainMenuController::PlayButton);
  op("BackToMM", &MainMenuController::BackToMM);
  op("MainMenu_To_Vehicleselection", &MainMenuController::MainMenu_To_Vehicleselection);
  op("CharacterSelection_To_Vehicleselection",
     &MainMenuController::CharacterSelection_To_Vehicleselection);
  op("VehicleSelection_To_CharacetrSelection",
     &MainMenuController::VehicleSelection_To_CharacetrSelection);
  op("VehicleSelection_To_ModesSelection", &MainMenuController::VehicleSelection_To_ModesSelection);
  op("VehicleSelection_To_LevelSelection", &MainMenuController::VehicleSelection_To_LevelSelection);
  op("ModeSelection_To_Vehicleselection", &MainMenuController::ModeSelection_To_Vehicleselection);
  op("LevelSelection_To_Vehicleselection", &MainMenuController::LevelSelection_To_Vehicleselection);
  op("LevelSelection_To_Modeselection", &MainMenuController::LevelSelection_To_Modeselection);
  op("CharacterSelection_To_LevelSelection",
     &MainMenuController::CharacterSelection_To_LevelSelection);
  opInt("LevelSelection_To_Char_Selection", &MainMenuController::LevelSelection_To_Char_Selection);
  op("SelectMissionButtonClicked", &MainMenuController::SelectMissionButtonClicked);
  op("SelectMissionBackButtonClicked", &MainMenuController::SelectMissionBackButtonClicked);
  op("MainMenuToVs", &MainMenuController::MainMenuToVs);
  op("PlayeButtonSound", &MainMenuController::PlayeButtonSound);
  op("Application_Quit", &MainMenuController::Application_Quit);
  op("RateUsClicked", &MainMenuController::RateUsClicked);
  op("MoreApps", &MainMenuController::MoreApps);
  op("ShareClicked", &MainMenuController::ShareClicked);
  opInt("SelectModeButton", &MainMenuController::SelectModeButton);
  op("LevelsInstantSimple", &MainMenuController::LevelsInstantSimple);
  op("LevelsInstantChallange", &MainMenuController::LevelsInstantChallange);
  op("LevelsInstantMultiplayer", &MainMenuController::LevelsInstantMultiplayer);
  opInt("StartMission_FromLevelSelection", &MainMenuController::StartMission_FromLevelSelection);
  op("StartMission", &MainMenuController::StartMission);
  opInt("LoadLevel", &MainMenuController::LoadLevel);
  op("NextMap", &MainMenuController::NextMap);
  op("PreviousMap", &MainMenuController::PreviousMap);
  op("CloseUnlockModeWarning", &MainMenuController::CloseUnlockModeWarning);
  op("CloseComingSoonMaps", &MainMenuController::CloseComingSoonMaps);
  op("CloseMenuNotice", &MainMenuController::CloseMenuNotice);
  opInt("SetItemInfo", &MainMenuController::SetItemInfo);
  opInt("Setcharacetrinfo", &MainMenuController::Setcharacetrinfo);
  op("OpenMarketPanel", &MainMenuController::OpenMarketPanel);
  op("MarketPanelClose", &MainMenuController::MarketPanelClose);
  op("LoadStatusBarData", &MainMenuController::LoadStatusBarData);
  registerSettingsOperations();
  registerControlsOperations();
  registerDisplayOperations();
  registerShopOperations();
}

void MainMenuController::playClick() {
  if (AudioSource* s = audioSource.get()) s->PlayOneShot(Button_Sound);
}

// ---------------------------------------------------------------- life cycle

void MainMenuController::Awake() { instance = this; }
// Takes the role back on activation, because another menu object may have set the pointer while
// this one was off.
void MainMenuController::OnEnable() {
  instance = this;
  DoubleAllCoinsButtonSetting();
}
void MainMenuController::OnDisable() {
  // Deactivation stops the sequences, so none of them is under way any more.
  transition_ = 0;
  changingMap = false;
}
void MainMenuController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MainMenuController::Start() {
  Time::setTimeScale(1.0f);

  PreferenceStore& prefs = PreferenceStore::shared();
  // Each counter holds how many levels of its set are open. The default of 1 leaves the first
  // level playable when nothing has been stored yet.
  LevelsUnlocked = prefs.getInt("LevelsUnlocked", 1);
  LevelsUnlockedChallangeMode = prefs.getInt("ChallangeUnlocked", 1);
  LevelsUnlockedMultiplayereMode = prefs.getInt("MultiplayerUnlocked", 1);

  // Each open set's button loses its lock and shows its open picture (first child) instead
  // of the closed one (second child).
  auto openLook = [](const Ref<GameObject>& lock, const Ref<GameObject>& button) {
    Show(lock, false);
    if (GameObject* b = button.get()) {
      const auto& kids = b->transform().children();
      if (kids.size() > 0) {
        if (Image* im = kids[0]->gameObject().GetComponent<Image>()) im->setEnabled(true);
      }
      if (kids.size() > 1) {
        if (Image* im = kids[1]->gameObject().GetComponent<Image>()) im->setEnabled(false);
      }
    }
  };
  // The gates are chained: career progress opens the challenges, and challenge progress opens the
  // third set. The limits are the same constants that SelectModeButton tests, so the look of a
  // button agrees with what a press does.
  if (LevelsUnlocked >= kChallangeOpensAt) openLook(chalangeModeLockImage, selectChallangeButton);
  if (LevelsUnlockedChallangeMode >= kMultiplayerOpensAt)
    openLook(multiplayerModeLockImage, selectMultiplayerButton);

  // Settings as stored, then applied and stored back in their checked form.
  LoadSettings();

  LoadStatusBarData();
  requestFade();

  auto unlock = [](const std::vector<Ref<GameObject>>& buttons, int counter) {
    // A counter below 1 leaves every button as the scene made it; one past the list opens all.
    const int n = std::clamp(counter, 0, static_cast<int>(buttons.size()));
    // A counter of 3 opens buttons 0, 1 and 2. The children are found by the names "Lock" and
    // "Number", and a button without one of them just skips that step.
    for (int i = 0; i < n; ++i) {
      GameObject* b = buttons[static_cast<std::size_t>(i)].get();
      if (!b) continue;
      if (Button* button = b->GetComponent<Button>()) button->setInteractable(true);
      if (Transform* lock = b->transform().Find("Lock")) lock->gameObject().SetActive(false);
      if (Transform* num = b->transform().Find("Number")) num->gameObject().SetActive(true);
    }
  };
  unlock(levels, LevelsUnlocked);
  unlock(levelsChallangeMode, LevelsUnlockedChallangeMode);
  unlock(levelsMultiplayerMode, LevelsUnlockedMultiplayereMode);

  if (firstMainMenu) {
    firstMainMenu = false;
    Analytics::LogEvent("MainMenuEvents", "DesignEvent", "MainScreen-First");
  }

  if (GameEconomy* e = Economy()) {
    // The economy stores a 0-based index and the menu keeps a 1-based id. A stored 2 becomes id 3,
    // and subtracting 1 again gives model 2 and record 2.
    CharactercurrentItemId = e->userstats.User_Current_Character() + 1;
    ShowOnly(characterobjects, CharactercurrentItemId - 1);
    Setcharacetrinfo(CharactercurrentItemId - 1);
  }
  Show(CharacterSelectionContainer, true);

  // With an offer pending, firstBikeOffer picks the bike to display one frame later, so the
  // equipped bike is set up just in the other branch. The objects hidden here come back in
  // endPendingOffer.
  if (showVehicleSelection) {
    MainMenuToVs();
    for (const Ref<GameObject>& o : hideObjects) Show(o, false);
  } else if (GameEconomy* e = Economy()) {
    currentItemId = e->userstats.User_Current_Vehicle() + 1;
    ShowOnly(itemsObjects, currentItemId - 1);
    SetItemInfo(currentItemId - 1);
  }
  // The canvas keeps the whole reference layout on every aspect (the scene's canvas expands),
  // so it needs no per-device match here.
}

void MainMenuController::Update() {
  const float dt = Time::deltaTime();
  // The bars move while the vehicle screen is up; SetItemInfo writes the names and leaves the fill
  // to this easing.
  if (inVehicleSelection) {
    const GameEconomy* e = Economy();
    const int v = currentItemId - 1;
    if (e && v >= 0 && static_cast<std::size_t>(v) < e->vehicles.size()) {
      const auto& attrs = e->vehicles[static_cast<std::size_t>(v)].attributes;
      // The weight is capped at 1 so a long frame lands on the value instead of overshooting it.
      // At dt 0.05 the weight is 0.2, and a bar at 0.2 heading for 0.8 moves to 0.32.
      const float w = std::min(4.0f * dt, 1.0f);
      for (std::size_t i = 0; i < vehiclestats.size() && i < attrs.size(); ++i) {
        if (Image* bar = vehiclestats[i].stat_value.get())
          bar->fillAmount += (attrs[i].value - bar->fillAmount) * w;
      }
    }
  }
  // While its flag is up, a scroller is written every frame and would pull against a drag;
  // dropping the flag near the target hands it back to the player. The three scrollers share one
  // target, which levelScreenWork sets together with the flag of the set being opened.
  auto glide = [&](ScrollRect* s, bool& flag) {
    if (!flag || !s) return;
    const float p = s->horizontalNormalizedPosition();
    if (std::abs(p - targetLevelsScrollerPosition) > kScrollerStop) {
      const float w = std::min(2.0f * dt, 1.0f);
      s->setHorizontalNormalizedPosition(p + (targetLevelsScrollerPosition - p) * w);
    } else {
      flag = false;
    }
  };
  glide(LevelScrollBar.get(), lerpSimple_);
  glide(LevelScrollBarForChallange.get(), lerpChallange_);
  glide(LevelScrollBarForMultiplayer.get(), lerpMultiplayer_);
}

void MainMenuController::FixedUpdate() {
  Text* t = energyRefillTimeLeftText.get();
  if (!t) return;
  std::string s = EconomyManager::EnergyCountdownText();
  // Compares with the last string shown, so the text object is written when the countdown changes
  // and not on every fixed step. The copy is kept before the move, because s must not be read
  // afterwards.
  if (s != shownCountdown_) {
    shownCountdown_ = s;
    t->text = std::move(s);
  }
}

void MainMenuController::LoadStatusBarData() {
  // Energy comes from static calls and the balances from the economy object, so without that
  // object the coin and gem texts read "0" while the bar is still filled.
  if (Image* bar = energybarFill.get()) bar->fillAmount = EconomyManager::EnergyBarFill();
  const GameEconomy* e = Economy();
  const std::string coins = e ? std::to_string(e->userstats.User_Coins()) : "0";
  const std::string gems = e ? std::to_string(e->userstats.User_Gems()) : "0";
  for (const Ref<Text>& t : softCurrencyText) SetText(t, coins);
  for (const Ref<Text>& t : hardCurrencyText) SetText(t, gems);
}

// ---------------------------------------------------------------- transitions

void MainMenuController::requestFade() {
  if (PanelAnimation* f = FadePanel.get()) f->PlayOpenClose();
}

void MainMenuController::startMove(Move move) {
  // One screen change at a time: a press while the overlay is moving is ignored, so two
  // sequences never fight over the panels and the overlay's open/close state.
  if (transition_ != 0) return;
  // Raised before the coroutine starts, so a second press in the same frame already finds the menu
  // busy. runMove lowers it again at its end.
  ++transition_;
  StartCoroutine(runMove(std::move(move)));
}

// The move is taken by value so that the coroutine frame owns the panel lists and callbacks across
// the wait; a reference to the caller's temporary would be dead by then.
Coroutine MainMenuController::runMove(Move move) {
  requestFade();
  if (move.first) move.first();
  // The wait lets the overlay close before the panels change behind it. It should match the length
  // of the overlay's animation, or the swap becomes visible.
  co_await WaitSeconds(fadePanelAnimationDelay);
  // Hiding comes before showing, so a panel named in both lists ends up visible.
  for (const Ref<GameObject>& g : move.hide) Show(g, false);
  for (const Ref<GameObject>& g : move.show) Show(g, true);
  // Runs after the swap and before the overlay is asked to open, so the screen is already set up
  // when it appears.
  if (move.then) move.then();
  requestFade();
  // The floor of zero matters because OnDisable may reset the counter on its own; a negative value
  // would read as busy in startMove.
  transition_ = std::max(0, transition_ - 1);
}

// Drops a character that was merely looked at and returns to the equipped one. The old id tells
// which model to hide, so the hiding has to come before the id is overwritten.
void MainMenuController::characterDisplayReset() {
  const GameEconomy* e = Economy();
  if (!e) return;
  if (CharactercurrentItemId >= 1 &&
      static_cast<std::size_t>(CharactercurrentItemId - 1) < characterobjects.size())
    Show(characterobjects[static_cast<std::size_t>(CharactercurrentItemId - 1)], false);
  CharactercurrentItemId = e->userstats.User_Current_Character() + 1;
  if (CharactercurrentItemId >= 1 &&
      static_cast<std::size_t>(CharactercurrentItemId - 1) < characterobjects.size())
    Show(characterobjects[static_cast<std::size_t>(CharactercurrentItemId - 1)], true);
  Setcharacetrinfo(CharactercurrentItemId - 1);
}

// The vehicle counterpart of characterDisplayReset, with the same order: hide by the old id, take
// the equipped index plus 1, show, then refresh the info panel.
void MainMenuController::vehicleDisplayReset() {
  const GameEconomy* e = Economy();
  if (!e) return;
  if (currentItemId >= 1 && static_cast<std::size_t>(currentItemId - 1) < itemsObjects.size())
    Show(itemsObjects[static_cast<std::size_t>(currentItemId - 1)], false);
  currentItemId = e->userstats.User_Current_Vehicle() + 1;
  if (currentItemId >= 1 && static_cast<std::size_t>(currentItemId - 1) < itemsObjects.size())
    Show(itemsObjects[static_cast<std::size_t>(currentItemId - 1)], true);
  SetItemInfo(currentItemId - 1);
}

// The work of every sequence into a level screen: the set's scroller glides to its newest
// open level, and the screen's levels are the set the buttons there start.
void MainMenuController::levelScreenWork(int set) {
  // Puts the equipped bike back, because the player may have left the vehicle screen while looking
  // at another one.
  vehicleDisplayReset();
  inVehicleSelection = false;
  // StartMission and StartMission_FromLevelSelection read this to choose the scene, so it has to
  // agree with the level panel on screen.
  modeType = set;
  if (set == 0) {
    targetLevelsScrollerPosition = ScrollerTarget(LevelsUnlocked, levels.size());
    // An empty set leaves its flag down, so Update does not move a scroller that has no buttons.
    lerpSimple_ = !levels.empty();
  } else if (set == 1) {
    targetLevelsScrollerPosition =
        ScrollerTarget(LevelsUnlockedChallangeMode, levelsChallangeMode.size());
    lerpChallange_ = !levelsChallangeMode.empty();
  } else {
    targetLevelsScrollerPosition =
        ScrollerTarget(LevelsUnlockedMultiplayereMode, levelsMultiplayerMode.size());
    lerpMultiplayer_ = !levelsMultiplayerMode.empty();
  }
}

void MainMenuController::PlayButton() {
  // startMove tests the lock too, but testing it here also keeps an ignored press from clicking,
  // reporting an event or asking for a banner. The other screen buttons open with the same test.
  if (transitionRunning()) return;
  playClick();
  startMove({{MMPanel}, {CSPanel, marketButton}, [this] { characterDisplayReset(); }, {}});
  Analytics::LogEvent("MainMenuEvents", "ButtonClicked", "PlayButton");
  Analytics::DesignEvent("MainMenuEvents:PlayButton");
  if (AdsManager::Instance) AdsManager::Instance->ShowBanner(2);
}

void MainMenuController::BackToMM() {
  if (transitionRunning()) return;
  playClick();
  startMove({{CSPanel, marketButton}, {MMPanel}, [this] { characterDisplayReset(); }, {}});
  // Takes down the banner that PlayButton asked for on the way in.
  HideBanner();
}

void MainMenuController::MainMenu_To_Vehicleselection() {
  if (transitionRunning()) return;
  playClick();
  startMove(
      {{MMPanel, CharacterSelectionContainer}, {statusBar, itemsContainer, VSPanel}, {}, [this] {
         characterDisplayReset();
         // Lets Update start easing the stat bars. Exits from the vehicle screen set it back to
         // false, directly or through levelScreenWork.
         inVehicleSelection = true;
       }});
}

void MainMenuController::CharacterSelection_To_Vehicleselection() {
  if (transitionRunning()) return;
  playClick();
  startMove(
      {{CSPanel, CharacterSelectionContainer, marketButton}, {itemsContainer, VSPanel}, {}, [this] {
         characterDisplayReset();
         inVehicleSelection = true;
       }});
}

void MainMenuController::endPendingOffer() {
  // Leaving the offered bike unanswered ends the offer for this visit: the hidden controls
  // come back and the next visit opens on the main screen.
  if (!showVehicleSelection) return;
  // Cleared before the controls are restored, so later exits from the vehicle screen return early
  // and leave the hidden and shown objects alone.
  showVehicleSelection = false;
  for (const Ref<GameObject>& o : hideObjects) Show(o, true);
  Show(handTutorial, false);
  Show(firstBikeNoThanks, false);
}

void MainMenuController::VehicleSelection_To_CharacetrSelection() {
  if (transitionRunning()) return;
  playClick();
  startMove(
      {{VSPanel, itemsContainer}, {CharacterSelectionContainer, CSPanel, marketButton}, {}, [this] {
         // Each way out of the vehicle screen closes the offer first and then goes back to the
         // equipped bike, since the offer had put the next bike on display.
         endPendingOffer();
         vehicleDisplayReset();
         inVehicleSelection = false;
       }});
}

void MainMenuController::VehicleSelection_To_ModesSelection() {
  if (transitionRunning()) return;
  playClick();
  startMove({{VSPanel, itemsContainer}, {ModesPanel}, {}, [this] {
               endPendingOffer();
               vehicleDisplayReset();
               inVehicleSelection = false;
             }});
}

void MainMenuController::VehicleSelection_To_LevelSelection() {
  if (transitionRunning()) return;
  playClick();
  startMove({{VSPanel, itemsContainer, statusBar}, {LSPanel}, {}, [this] {
               endPendingOffer();
               levelScreenWork(0);
               // Follows levelScreenWork in the same callback; the star rows are built on the
               // first visit, and later calls return at once.
               LevelsInstantSimple();
             }});
}

void MainMenuController::ModeSelection_To_Vehicleselection() {
  if (transitionRunning()) return;
  playClick();
  // No display reset is needed on the way back, because the exit to the modes screen had already
  // restored the equipped bike.
  startMove({{ModesPanel}, {itemsContainer, VSPanel, statusBar}, {}, [this] {
               inVehicleSelection = true;
             }});
}

void MainMenuController::LevelSelection_To_Vehicleselection() {
  if (transitionRunning()) return;
  playClick();
  startMove(
      {{LSPanel}, {itemsContainer, VSPanel, statusBar}, {}, [this] { inVehicleSelection = true; }});
}

void MainMenuController::LevelSelection_To_Modeselection() {
  if (transitionRunning()) return;
  playClick();
  // Three sets share this way back, so their panels are all hidden without asking which one was
  // open.
  startMove({{LSPanel, LSPanelChallangeMode, LSPanelMultiPlayereMode},
             {itemsContainer, ModesPanel, statusBar},
             {},
             [this] {
               // Stops a glide still under way, so Update does not go on moving the scroller of a
               // hidden panel.
               lerpSimple_ = lerpChallange_ = lerpMultiplayer_ = false;
               inVehicleSelection = true;
             }});
}

void MainMenuController::CharacterSelection_To_LevelSelection() {
  if (transitionRunning()) return;
  playClick();
  startMove(
      {{CSPanel, CharacterSelectionContainer, statusBar, marketButton}, {LSPanel}, {}, [this] {
         characterDisplayReset();
         levelScreenWork(0);
         LevelsInstantSimple();
       }});
}

void MainMenuController::LevelSelection_To_Char_Selection(int index) {
  if (transitionRunning()) return;
  playClick();
  // Stored as a 1-based level number, which is how fillMission reads it. It is written at the
  // press, so the choice is kept while the player goes through the character screen.
  PreferenceStore::shared().setInt("CurrentLevel", index);
  startMove({{LSPanel}, {CharacterSelectionContainer, CSPanel, marketButton}, {}, {}});
}

void MainMenuController::SelectMissionButtonClicked() {
  if (transitionRunning()) return;
  playClick();
  // The mission texts are filled as part of the move, so the panel reflects the level stored at
  // that moment.
  startMove({{LSPanel}, {MiSPanel}, [this] { fillMission(); }, {}});
}

void MainMenuController::SelectMissionBackButtonClicked() {
  if (transitionRunning()) return;
  playClick();
  startMove({{MiSPanel}, {LSPanel}, {}, {}});
}

void MainMenuController::MainMenuToVs() {
  if (transitionRunning()) return;
  // This change runs without the fade and so bypasses startMove; it has to take the lock itself,
  // and firstBikeOffer releases it.
  ++transition_;
  StartCoroutine("MMToVS", firstBikeOffer());
}

Coroutine MainMenuController::firstBikeOffer() {
  // Start calls this in the middle of its own work. Waiting a frame lets Start finish before the
  // panels are swapped.
  co_await NextFrame{};
  if (const GameEconomy* e = Economy()) {
    // The bike after the equipped one.
    const int next = e->userstats.User_Current_Vehicle() + 1;
    // With bike 0 equipped, next is index 1 and the 1-based id becomes 2; the model list and
    // SetItemInfo take the index.
    currentItemId = next + 1;
    ShowOnly(itemsObjects, next);
    SetItemInfo(next);
  }
  Show(handTutorial, true);
  Show(firstBikeNoThanks, true);
  Show(MMPanel, false);
  Show(itemsContainer, true);
  Show(CharacterSelectionContainer, false);
  Show(VSPanel, true);
  inVehicleSelection = true;
  transition_ = std::max(0, transition_ - 1);
}

// ---------------------------------------------------------------- small buttons

void MainMenuController::PlayeButtonSound() { playClick(); }

void MainMenuController::Application_Quit() {
  // The report goes out while the app still runs; after the quit request nothing is sent.
  MenuEvent("ApplicationQuit");
  Application::Quit();
}

void MainMenuController::openAddress(const std::string& address, const char* what) {
  // Without a browser the player is told the address (and finds it on the clipboard).
  if (!Browser::isWebAddress(address)) {
    // The second argument completes the sentence, for example "This build has no store page to
    // open."
    showNotice(std::string("This build has no ") + what + " to open.");
    return;
  }
  Browser::Open(address);
}

void MainMenuController::RateUsClicked() {
  playClick();
  openAddress(storePageAddress, "store page");
  MenuEvent("RateUs");
}

void MainMenuController::MoreApps() {
  playClick();
  openAddress(developerPageAddress, "developer page");
  MenuEvent("MoreApps");
}

void MainMenuController::ShareClicked() {
  playClick();
  if (ShareScreenShot* share = ShareScreenShot::instance) {
    share->ShareGame_Simple();
    // An empty notice means sharing left nothing to tell, so the notice panel stays as it was.
    if (!share->lastNotice().empty()) showNotice(share->lastNotice());
  } else {
    showNotice("Sharing is not available here.");
  }
  MenuEvent("ShareClicked");
}

void MainMenuController::showNotice(const std::string& text) {
  // The text is set before the panel appears. Sharing and the address buttons use the same panel,
  // so a newer notice replaces an older one.
  SetText(menuNoticeText, text);
  Show(menuNotice, true);
}

void MainMenuController::CloseMenuNotice() {
  playClick();
  Show(menuNotice, false);
}

void MainMenuController::CloseUnlockModeWarning() {
  playClick();
  Show(unlockModeWarning, false);
}

void MainMenuController::CloseComingSoonMaps() {
  playClick();
  Show(comingSoonMapsPanel, false);
}

void MainMenuController::OpenMarketPanel() {
  playClick();
  Show(MarketPanel, true);
  Analytics::LogEvent("MainMenuEvents", "ButtonClicked", "Store");
  Analytics::DesignEvent("MainMenuEvents:Store");
}

void MainMenuController::MarketPanelClose() {
  playClick();
  Show(MarketPanel, false);
}

// ---------------------------------------------------------------- sets and levels

void MainMenuController::SelectModeButton(int modenum) {
  // Values other than 0, 1 and 2 match no branch, so they click and hide the banner but change no
  // screen.
  if (transitionRunning()) return;
  playClick();
  HideBanner();
  if (modenum == 0) {
    startMove(
        {{ModesPanel, itemsContainer, statusBar}, {LSPanel}, {}, [this] { levelScreenWork(0); }});
    // Builds the star rows at the press, while the move is still waiting behind the overlay, so
    // they are in place when the panel is shown.
    LevelsInstantSimple();
    modeType = 0;
  } else if (modenum == 1) {
    // A closed set is not chosen: the levels started next still belong to the set on screen.
    if (LevelsUnlocked < kChallangeOpensAt) {
      // With 29 career levels open the player gets this text and stays on the modes screen; with
      // 30 the move starts. The max keeps a negative stored counter from being printed.
      SetText(unlockModeText, "Open " + std::to_string(kChallangeOpensAt) +
                                  " career levels to unlock the challenges.\nYou have " +
                                  std::to_string(std::max(LevelsUnlocked, 0)) + " open.");
      Show(unlockModeWarning, true);
      return;
    }
    startMove({{ModesPanel, itemsContainer, statusBar}, {LSPanelChallangeMode}, {}, [this] {
                 levelScreenWork(1);
               }});
    LevelsInstantChallange();
    // Set at once as well as in levelScreenWork, so the chosen set is already known during the
    // fade.
    modeType = 1;
  } else if (modenum == 2) {
    // Measured against the challenge counter and not the career one: 15 open challenge levels are
    // needed, however far the career has come.
    if (LevelsUnlockedChallangeMode < kMultiplayerOpensAt) {
      SetText(unlockModeText, "Open " + std::to_string(kMultiplayerOpensAt) +
                                  " challenge levels to unlock the trials.\nYou have " +
                                  std::to_string(std::max(LevelsUnlockedChallangeMode, 0)) +
                                  " open.");
      Show(unlockModeWarning, true);
      return;
    }
    startMove({{ModesPanel, itemsContainer, statusBar}, {LSPanelMultiPlayereMode}, {}, [this] {
                 levelScreenWork(2);
               }});
    LevelsInstantMultiplayer();
    modeType = 2;
  }
}

// Gives the buttons of one set their star rows and makes the newest open level pulse. Set 0 is the
// career, 1 the challenges, and other values the third set, so the list, flag and counter are
// picked by the same rule and belong together.
void MainMenuController::placeStarRows(int set) {
  std::vector<Ref<GameObject>>& buttons = set == 0   ? levels
                                          : set == 1 ? levelsChallangeMode
                                                     : levelsMultiplayerMode;
  // A reference to the set's own flag, so the assignment at the end marks that set and leaves the
  // other two to be built on their first visit.
  bool& once = set == 0   ? instantOnceSimple
               : set == 1 ? instantOnceChallang
                          : instantOnceMultiplayer;
  const int counter = set == 0   ? LevelsUnlocked
                      : set == 1 ? LevelsUnlockedChallangeMode
                                 : LevelsUnlockedMultiplayereMode;
  if (once) return;
  const GameEconomy* e = Economy();
  // Stays 0 without an economy, which keeps the loop below from running; that is why its body can
  // read e without another test.
  std::size_t records = 0;
  if (e)
    records = set == 0   ? RecordCount(e->level_details)
              : set == 1 ? RecordCount(e->level_detailsChallange)
                         : RecordCount(e->level_detailsMultiplayer);
  if (starRowTemplate) {
    // One row per button that has a record to read.
    for (std::size_t i = 0; i < buttons.size() && i < records; ++i) {
      GameObject* b = buttons[i].get();
      if (!b) continue;
      GameObject& row = Instantiate(starRowTemplate, &b->transform());
      // The row becomes a child of the button, and a local scale of 1 makes it follow the button's
      // size.
      row.transform().setLocalScale(Vec3(1.0f));
      LevelsStars* stars = row.GetComponent<LevelsStars>();
      if (!stars) continue;
      const int id = set == 0   ? e->level_details[i].id
                     : set == 1 ? e->level_detailsChallange[i].id
                                : e->level_detailsMultiplayer[i].id;
      // Record ids count from 1, so id 4 selects position 3. A record without a usable id falls
      // back to the button's own position.
      const int pos = id >= 1 ? id - 1 : static_cast<int>(i);
      if (set == 0)
        stars->ApplyStars(pos);
      else if (set == 1)
        stars->ApplyStarsChallange(pos);
      else
        stars->ApplyStarsMultiplayer(pos);
    }
  }
  // A counter of 5 selects button index 4. A counter below 1 or past the list has no newest
  // button, and then nothing pulses.
  if (counter >= 1 && static_cast<std::size_t>(counter) <= buttons.size()) {
    if (GameObject* newest = buttons[static_cast<std::size_t>(counter - 1)].get()) {
      // A button that already carries a scale tween keeps it; a second one would fight over the
      // same scale.
      if (!newest->GetComponent<TweenScale>()) {
        TweenScale& pulse = newest->AddComponent<TweenScale>();
        // Swings between the button's own scale and 0.9, taking 0.6 seconds each way.
        pulse.from = newest->transform().localScale();
        pulse.to = Vec3(0.9f, 0.9f, 0.9f);
        pulse.duration = 0.6f;
        pulse.ease = Ease::InOutQuad;
        pulse.style = Tween::Style::PingPong;
        pulse.PlayForward();
      }
    }
  }
  once = true;
}

// These wrappers take no argument so that they fit op, which registers methods without parameters.
void MainMenuController::LevelsInstantSimple() { placeStarRows(0); }
void MainMenuController::LevelsInstantChallange() { placeStarRows(1); }
void MainMenuController::LevelsInstantMultiplayer() { placeStarRows(2); }

void MainMenuController::StartMission_FromLevelSelection(int index) {
  if (transitionRunning()) return;
  playClick();
  PreferenceStore::shared().setInt("CurrentLevel", index);
  // The argument names the scene and not the level: the career uses scene 1, the other two sets
  // share scene 2, and the level itself travels in "CurrentLevel".
  if (modeType == 0)
    LoadLevel(1);
  else if (modeType == 1 || modeType == 2)
    LoadLevel(2);
}

void MainMenuController::StartMission() {
  if (transitionRunning()) return;
  playClick();
  // The level stored last belongs to the set chosen last.
  LoadLevel(modeType == 0 ? 1 : 2);
}

void MainMenuController::LoadLevel(int levelno) {
  if (transitionRunning()) return;
  // LoadingLevel does not lower the counter again, so the menu ignores further screen and level
  // buttons while the loading screen is up. OnDisable resets it.
  ++transition_;
  StartCoroutine("LoadingLevel", LoadingLevel(levelno));
  playClick();
  HideBanner();
}

Coroutine MainMenuController::LoadingLevel(int levelno) {
  // The first fade call covers the menu and the second uncovers it; the loading screen is switched
  // on in between, right after the second call, without a wait.
  requestFade();
  co_await WaitSeconds(fadePanelAnimationDelay);
  requestFade();
  if (GameObject* l = loading.get()) {
    if (Transform* hints = l->transform().Find("hints")) {
      if (!loadingHints.empty()) {
        // The counter lives outside the object and so survives a reload of the menu. With three
        // tips the picks run 0, 1, 2, 0.
        const std::size_t i = static_cast<std::size_t>(nextHint++) % loadingHints.size();
        // The tip line is the child named "Tip", or the hint object's own text.
        Transform* tip = hints->Find("Tip");
        if (Text* t = (tip ? tip->gameObject() : hints->gameObject()).GetComponent<Text>())
          t->text = loadingHints[i];
      }
      // With no tips at all the hint object is hidden, so its placeholder text does not show.
      hints->gameObject().SetActive(!loadingHints.empty());
    }
    // Switched on after the tip is written, so the screen does not appear with an old line.
    l->SetActive(true);
  }
  // Holds the loading screen long enough to read the tip; the scene load is requested after this
  // wait.
  co_await WaitSeconds(kLoadingSeconds);
  SceneManager::LoadSceneAsync(levelno);
}

void MainMenuController::fillMission() {
  const GameEconomy* e = Economy();
  const int open = std::max(LevelsUnlocked, 1);
  int level = PreferenceStore::shared().getInt("CurrentLevel", 1);
  // A stored level that is missing, from another set or not yet open falls back to the newest open
  // career level: with 5 open, a stored 9 becomes 5.
  if (level < 1 || level > open) level = open;
  // The panel describes career levels, so the set is switched to match. Together with the
  // corrected level stored next, this makes StartMission start what the panel shows.
  modeType = 0;
  PreferenceStore::shared().setInt("CurrentLevel", level);
  SetText(missionTitleText, "LEVEL " + std::to_string(level));
  if (!e || e->level_details.empty()) {
    SetText(missionInfoText, "");
    SetText(missionProgressText, "");
    return;
  }
  // There may be more open levels than records, so the index stops at the last one: level 40 with
  // 30 records reads index 29.
  const std::size_t i = std::min(static_cast<std::size_t>(level - 1), e->level_details.size() - 1);
  const GameEconomy::LevelDetails& r = e->level_details[i];
  std::string info = "Reward  " + std::to_string(r.Reward_coins) + " coins\n";
  // An unfinished level passes 0 on purpose, which SecondsText prints as dashes.
  info += "Best time  " + SecondsText(r.Completed() ? r.Best_time() : 0.0f) + "\n";
  info += "Stars  " + std::to_string(std::clamp(r.Most_Stars(), 0, 3)) + " / 3";
  if (r.isTutorial) info += "\nTutorial: learn the controls";
  SetText(missionInfoText, info);
  int stars = 0, done = 0;
  for (const auto& d : e->level_details) {
    // Limited to 0 to 3 per level, so the sum cannot exceed the total of three per record printed
    // beside it.
    stars += std::clamp(d.Most_Stars(), 0, 3);
    done += d.Completed() ? 1 : 0;
  }
  SetText(missionProgressText, "Career: " + std::to_string(done) + " of " +
                                   std::to_string(e->level_details.size()) + " finished, " +
                                   std::to_string(stars) + " of " +
                                   std::to_string(3 * e->level_details.size()) + " stars");
}

// ---------------------------------------------------------------- map pages

void MainMenuController::NextMap() {
  playClick();
  const int pages = static_cast<int>(maps.size());
  // Pages count from 1. With three pages, page 1 turns to page 2, page 2 opens the coming-soon
  // panel, and page 3 does nothing beyond the click.
  if (changingMap || currentMap - 1 >= pages - 1) return;
  if (currentMap <= 1) {
    StartCoroutine("MapChange", MapChange(true));
  } else if (GameObject* soon = comingSoonMapsPanel.get()) {
    if (!soon->activeSelf()) soon->SetActive(true);
  }
}

void MainMenuController::PreviousMap() {
  playClick();
  // Going back has no coming-soon gate; it stops at page 1 or while a page is turning.
  if (changingMap || currentMap <= 1) return;
  StartCoroutine("MapChange", MapChange(false));
}

Coroutine MainMenuController::MapChange(bool changeToNext) {
  // Page turns have their own lock and overlay, apart from transition_, so they do not hold up
  // screen changes. OnDisable clears the flag if the sequence is cut short.
  changingMap = true;
  if (PanelAnimation* f = fadePanelMaps.get()) f->PlayOpenClose();
  co_await WaitSeconds(kMapFadeSeconds);
  const int pages = static_cast<int>(maps.size());
  if (currentMap >= 1 && currentMap <= pages)
    Show(maps[static_cast<std::size_t>(currentMap - 1)], false);
  // The max keeps the upper bound at 1 or more when there are no pages, because std::clamp needs
  // its low bound not to exceed its high one.
  currentMap = std::clamp(currentMap + (changeToNext ? 1 : -1), 1, std::max(pages, 1));
  if (currentMap >= 1 && currentMap <= pages)
    Show(maps[static_cast<std::size_t>(currentMap - 1)], true);
  if (PanelAnimation* f = fadePanelMaps.get()) f->PlayOpenClose();
  changingMap = false;
}

// ---------------------------------------------------------------- display panels

void MainMenuController::SetItemInfo(int itemIndex) {
  const GameEconomy* e = Economy();
  // Takes a 0-based index, so callers pass the current id minus 1. An index outside the list
  // leaves the panel as it was.
  if (!e || itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= e->vehicles.size()) return;
  const GameEconomy::Vehicles& v = e->vehicles[static_cast<std::size_t>(itemIndex)];
  // Rows beyond the vehicle's attributes get an empty name, which clears what a bike with more
  // attributes left there.
  for (std::size_t k = 0; k < vehiclestats.size(); ++k)
    SetText(vehiclestats[k].stat_name, k < v.attributes.size() ? v.attributes[k].name : "");
  SetText(vehicleNameText, v.name);
  SetText(Vehicle_CoinsToBuy, Price(v.Coins_To_Buy));
  SetText(Vehicle_GemsTOBuy, Price(v.Gems_To_Buy));
  // Gives three states: not owned shows the price and lock, owned but not equipped shows the
  // select mark, and equipped shows the selected button.
  const bool owned = v.Unlocked();
  Show(BuyInfoPanel, !owned);
  Show(lockimage, !owned);
  Show(selectimage, owned && !v.Equipped());
  Show(Vehicle_selected_button, owned && v.Equipped());
}

void MainMenuController::Setcharacetrinfo(int characterindex) {
  const GameEconomy* e = Economy();
  // Like SetItemInfo, it takes a 0-based index and leaves the panel unchanged when no record
  // matches.
  if (!e || characterindex < 0 || static_cast<std::size_t>(characterindex) >= e->characters.size())
    return;
  const GameEconomy::Character& c = e->characters[static_cast<std::size_t>(characterindex)];
  SetText(Current_Character_name, c.Character_Name);
  if (Image* im = Current_Character_image.get()) {
    if (!im->setSprite(c.Characterimage)) {
      // Without a picture the badge wears the rider's shirt colour.
      auto shirt = c.colors.find("shirt");
      if (shirt != c.colors.end()) im->color = shirt->second;
    }
  }
  SetText(Character_CoinsToBuy, Price(c.Coins_To_Buy));
  SetText(Character_GemsTOBuy, Price(c.Gems_To_Buy));
  // Same three states as for vehicles; requiring ownership in both last lines keeps the select and
  // selected marks off a locked character.
  const bool owned = c.Unlocked();
  Show(character_BuyInfoPanel, !owned);
  Show(character_lockimage, !owned);
  Show(character_selectimage, owned && !c.Equipped());
  Show(Character_selected_button, owned && c.Equipped());
}

}  // namespace tf
