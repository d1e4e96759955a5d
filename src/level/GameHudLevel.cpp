/*
 * Answers the interface's questions and carries out its commands by passing them to the game
 * manager, its bike and the game data. GameHudLevel has no fields: the helpers at the top look the
 * objects up afresh at each call, so one instance can serve level after level. When the object
 * behind a call is absent, a query gives a default value and a command does nothing. Level records
 * are found by set and one-based level number, and both kinds of stunt call end in one dispatcher.
 */
#include "level/GameHudLevel.h"

#include <algorithm>
#include <memory>

#include "data/EconomyManager.h"
#include "data/GameEconomy.h"
#include "hud/HudLevel.h"
#include "hud/HudWidgets.h"
#include "level/GameManager.h"
#include "level/LevelMenu.h"
#include "platform/core/Engine.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"

namespace tf {

namespace {

// Read at each call and not stored: the manager clears the pointer when it is destroyed, so no
// stale one is used here after a level change.
GameManager* gameManager() { return GameManager::instance; }
// Null without a manager and also while the manager has no bike, so callers need a single test.
Motorcycle_Controller* bike() {
  GameManager* gm = gameManager();
  return gm ? gm->playerBike.get() : nullptr;
}
GameEconomy* economy() {
  return EconomyManager::instance ? &EconomyManager::instance->Game_Eco : nullptr;
}

// A template so that the lists of all three sets can be passed; the element comes back as a
// LevelRecord, which lets callers treat the sets alike.
template <class List>
const GameEconomy::LevelRecord* recordIn(const List& list, int levelNo) {
  // Level 1 is element 0. In a list of 10, levels 0 and 11 both give null.
  if (levelNo < 1 || levelNo > static_cast<int>(list.size())) return nullptr;
  return &list[static_cast<std::size_t>(levelNo - 1)];
}

const GameEconomy::LevelRecord* levelRecord(int levelSet, int levelNo) {
  // The result points into the economy's own list, so callers here use it at once and do not keep
  // it.
  const GameEconomy* e = economy();
  if (!e) return nullptr;
  switch (levelSet) {
    case 1:
      return recordIn(e->level_detailsChallange, levelNo);
    case 2:
      return recordIn(e->level_detailsMultiplayer, levelNo);
    // Set 0, the career, lands here, and so does a set number that is not known.
    default:
      return recordIn(e->level_details, levelNo);
  }
}

class GameHudLevel final : public HudLevel {
 public:
  int levelModes() const override { return gameManager() ? gameManager()->levelSet() : 0; }
  // Levels count from 1, so the default without a manager is the first level, which goes with set
  // 0 above.
  int currentLevel() const override { return gameManager() ? gameManager()->currentLevel : 1; }
  float gameplayTimer() const override {
    return gameManager() ? gameManager()->gameplayTimer : 0.0f;
  }
  float reverseTime() const override { return gameManager() ? gameManager()->Reverse_Time : 0.0f; }
  void setReverseTime(float s) override {
    if (gameManager()) gameManager()->Reverse_Time = s;
  }
  int gameplayCoinsCollected() const override {
    return gameManager() ? gameManager()->gameplayCoinsCollected : 0;
  }
  int timeCompleteCoins() const override {
    return gameManager() ? gameManager()->timeCompleteCoins : 0;
  }
  int rewardedCoins() const override { return gameManager() ? gameManager()->rewardedCoins : 0; }
  int rewardedStars() const override { return gameManager() ? gameManager()->rewardedStars : 0; }
  bool showBestTimeNewRecord() const override {
    return gameManager() && gameManager()->showBestTimeNewRecord;
  }
  void startRace(float s) override {
    // The fraction is cut off: 2.9 starts a countdown of 2 seconds.
    if (gameManager()) gameManager()->BeginStartRace(static_cast<int>(s));
  }
  void setReverseTimer() override {
    if (gameManager()) gameManager()->SetReverseTimer();
  }
  void levelFailed(float d) override {
    if (gameManager()) gameManager()->LevelFailed(d);
  }
  void hop(float d) override {
    if (gameManager()) gameManager()->Hop(d);
  }
  void activateTutorialTriggers(int level) override {
    if (!gameManager()) return;
    // Two groups exist: level 1 has the first, and another number gets the second.
    Ref<GameObject>& group =
        level == 1 ? gameManager()->Level1Triggers : gameManager()->Level2Triggers;
    if (GameObject* g = group.get()) g->SetActive(true);
  }
  bool bikeLeft() const override { return bike() && bike()->left; }
  bool bikeRight() const override { return bike() && bike()->right; }
  void speedDecrease() override {
    if (bike()) bike()->SpeedDecerese();
  }
  void holdBikeForTutorial() override {
    if (Motorcycle_Controller* b = bike()) {
      // Both flags stay set after this call. clearFinishedAndBrake lets go of the brake but leaves
      // intutorial as it is.
      b->brake = true;
      b->intutorial = true;
    }
  }
  void clearFinishedAndBrake() override {
    if (Motorcycle_Controller* b = bike()) {
      b->isFinshed = false;
      b->brake = false;
    }
  }
  void resetToCheckpoint() override {
    if (bike()) bike()->ResetToCheckpoint();
  }
  void resetLevel() override {
    if (bike()) bike()->ResetLevel();
  }
  void performStunt(int which) override {
    Motorcycle_Controller* b = bike();
    // Passes null when there is no bike; stunt tests for it.
    stunt(b ? b->CharacterIK.get() : nullptr, which);
  }
  void performSceneRiderStunt(int which) override {
    IK_Snap1* rider = nullptr;
    // Searches the engine's behaviours instead of asking the manager for its bike, so it also
    // works in a scene without a manager. The first enabled rider in the engine's order performs
    // the stunt.
    for (Behaviour* be : Engine::current().behaviours()) {
      if (auto* r = dynamic_cast<IK_Snap1*>(be); r && r->isActiveAndEnabled()) {
        rider = r;
        break;
      }
    }
    stunt(rider, which);
  }
  bool careerLevelIsTutorial(int levelNo) const override {
    // Reads set 0 whatever set is being played, so the number must be a career level.
    const auto* r = levelRecord(0, levelNo);
    return r && r->isTutorial;
  }
  float bestTime(int levelSet, int levelNo) const override {
    const auto* r = levelRecord(levelSet, levelNo);
    return r ? r->Best_time() : 0.0f;
  }
  int levelCount(int levelSet) const override {
    const GameEconomy* e = economy();
    // One level and not none when there is no data, in step with currentLevel's default of 1.
    if (!e) return 1;
    switch (levelSet) {
      case 1:
        return static_cast<int>(e->level_detailsChallange.size());
      case 2:
        return static_cast<int>(e->level_detailsMultiplayer.size());
      default:
        return static_cast<int>(e->level_details.size());
    }
  }
  bool firstBikeOfferDue() const override {
    const GameEconomy* e = economy();
    if (!e) return false;
    const int current = e->userstats.User_Current_Vehicle();
    const int next = current + 1;
    const int count = static_cast<int>(e->vehicles.size());
    // The offer concerns the vehicle after the current one. With 5 vehicles and number 0 in use,
    // next is 1. With number 4 in use, next is 5, which does not exist: v stays null and the rule
    // is asked with price 0 and not unlocked. The test for a negative current comes before the
    // index is made.
    const bool exists = current >= 0 && next < count;
    const auto* v = exists ? &e->vehicles[static_cast<std::size_t>(next)] : nullptr;
    return FirstBikeOfferDue(PreferenceStore::shared().getInt("BuyFirstBike", 0), current, count,
                             e->userstats.User_Coins(), v ? v->Coins_To_Buy : 0,
                             v && v->Unlocked());
  }
  void setPrefInt(const std::string& key, int value) override {
    PreferenceStore::shared().setInt(key, value);
  }
  std::string temporaryCachePath() const override { return Paths::temporaryCachePath(); }
  void setGlobalVolume(float v) override { hudw::SetGlobalVolume(v); }
  void setFog(bool on) override { hudw::SetFog(on); }
  void showVehicleSelectionNext() override { LevelMenu::showVehicleSelectionNext(); }

 private:
  static void stunt(IK_Snap1* rider, int which) {
    // A missing rider, or a number outside 1 to 3, does nothing.
    if (!rider) return;
    if (which == 1)
      rider->PerformStunt();
    else if (which == 2)
      rider->PerformStunt_2();
    else if (which == 3)
      rider->PerformStunt_3();
  }
};

}  // namespace

// The class is local to this unit, so callers get it as a HudLevel only. Having no fields, two
// instances would answer alike.
std::shared_ptr<HudLevel> MakeGameHudLevel() { return std::make_shared<GameHudLevel>(); }

}  // namespace tf
