// The menu's shop: browsing, buying and equipping bikes and riders, the market's tabs, the
// gems-for-coins packs, the energy refill and the once-a-day double-coins offer. The rules of
// each purchase live in data/ShopRules; these operations ask the player and show the outcome.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/EconomyManager.h"
#include "data/PreferenceKeys.h"
#include "data/ShopRules.h"
#include "menu/MainMenuController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/services/Analytics.h"
#include "platform/storage/Culture.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"

namespace tf {
namespace {

// An empty reference is skipped, so callers can switch a panel without first checking that it is
// set.
void Show(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->SetActive(on);
}

// Reads the object's own switch, and an empty reference counts as not shown.
bool Shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }

// Null while there is no EconomyManager instance, so each caller checks before use. The pointer
// leads to the manager's own Game_Eco, so what a purchase changes through it is changed there and
// not on a copy.
GameEconomy* Economy() {
  return EconomyManager::instance ? &EconomyManager::instance->Game_Eco : nullptr;
}

// Only the button's interactable state changes; the object stays visible. An object without a
// Button is left alone.
void Pressable(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) {
    if (Button* b = o->GetComponent<Button>()) b->setInteractable(on);
  }
}

// The index is zero-based, while the positions kept by the controller start at 1, so callers
// subtract one. An index outside the list gives null, which lets the shop run with fewer models
// than records, or with none.
GameObject* ModelAt(const std::vector<Ref<GameObject>>& models, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= models.size()) return nullptr;
  return models[static_cast<std::size_t>(index)].get();
}

void ShowModel(const std::vector<Ref<GameObject>>& models, int index, bool on) {
  if (GameObject* m = ModelAt(models, index)) m->SetActive(on);
}

// Question("Vehicle", 500, true) gives "This Vehicle will cost you 500 Coins. Do you want to make
// this purchase?". The flag picks only the currency word; the caller must pass the matching price.
std::string Question(const char* what, int price, bool coins) {
  return std::string("This ") + what + " will cost you " + std::to_string(price) + " " +
         (coins ? "Coins" : "Gems") + ". Do you want to make this purchase?";
}

}  // namespace

// Binds message names to the operations below. The names are matched as text, so their odd
// spelling and casing must stay in step with whatever sends them. Each handler holds a bare
// pointer to this controller.
void MainMenuController::registerShopOperations() {
  // For operations without a parameter: whatever argument comes with the message is dropped.
  auto op = [this](const char* name, void (MainMenuController::*fn)()) {
    RegisterMessage(name, [this, fn](const MessageArg&) { (this->*fn)(); });
  };
  // For operations that take a number: ArgInt turns the message's argument into the int, and the
  // range checks are left to the operation itself.
  auto opInt = [this](const char* name, void (MainMenuController::*fn)(int)) {
    RegisterMessage(name, [this, fn](const MessageArg& a) { (this->*fn)(ArgInt(a)); });
  };
  op("NextItem", &MainMenuController::NextItem);
  op("PreviousItem", &MainMenuController::PreviousItem);
  op("NextItemForCharacters", &MainMenuController::NextItemForCharacters);
  op("PreviousItemorCharacters", &MainMenuController::PreviousItemorCharacters);
  opInt("characterchange", &MainMenuController::characterchange);
  opInt("ShowBuyConfirmationVehicle", &MainMenuController::ShowBuyConfirmationVehicle);
  opInt("ShowBuyConfirmationCharacter", &MainMenuController::ShowBuyConfirmationCharacter);
  op("VehicleBuyConfirmationOK", &MainMenuController::VehicleBuyConfirmationOK);
  op("CharacterbuyConfirmationOK", &MainMenuController::CharacterbuyConfirmationOK);
  op("VehicleBuyConfirmationCancel", &MainMenuController::VehicleBuyConfirmationCancel);
  op("CharacterBuyConfirmationCancel", &MainMenuController::CharacterBuyConfirmationCancel);
  op("BuyVehicleWithSoftCurrency", &MainMenuController::BuyVehicleWithSoftCurrency);
  op("BuyVehicleWithHardCurrency", &MainMenuController::BuyVehicleWithHardCurrency);
  op("BuyCharacterWithSoftCurrency", &MainMenuController::BuyCharacterWithSoftCurrency);
  op("BuyCharacterWithHardCurrency", &MainMenuController::BuyCharacterWithHardCurrency);
  op("CantBuyPanelCoinsOK", &MainMenuController::CantBuyPanelCoinsOK);
  op("CantBuyPanelGemsOK", &MainMenuController::CantBuyPanelGemsOK);
  op("CloseComingSoonItems", &MainMenuController::CloseComingSoonItems);
  op("EquipVehicleItemButtonClicked", &MainMenuController::EquipVehicleItemButtonClicked);
  op("equipCharacterItembuttonclicked", &MainMenuController::equipCharacterItembuttonclicked);
  op("SelectedCharacter", &MainMenuController::SelectedCharacter);
  opInt("MarketPanelTabs", &MainMenuController::MarketPanelTabs);
  op("FirstBikeNoThanks", &MainMenuController::FirstBikeNoThanks);
  opInt("BuyCoinsWithGems", &MainMenuController::BuyCoinsWithGems);
  op("BuyEnergyUsingHardCurrency", &MainMenuController::BuyEnergyUsingHardCurrency);
  op("OpenEnergyPanel", &MainMenuController::OpenEnergyPanel);
  op("CloseEnergyPanels", &MainMenuController::CloseEnergyPanels);
  op("ShowVideoFor2xCoins", &MainMenuController::ShowVideoFor2xCoins);
  op("CloseVideoNotAvailable", &MainMenuController::CloseVideoNotAvailable);
  op("Get2xCoins_Reward", &MainMenuController::Get2xCoins_Reward);
  op("DoubleAllCoinsButtonSetting", &MainMenuController::DoubleAllCoinsButtonSetting);
}

// ---------------------------------------------------------------- browsing

namespace {

// What the next arrow does for the display at 1-based `current` with `models` models and
// `records` records: step on, tell that more are coming (models past the records), or nothing
// (the last model). Without a 3D display (no models at all) the records alone bound it.
enum class Step { None, Change, ComingSoon };
// With 5 models and 3 records, positions 1 and 2 give Change, 3 and 4 give ComingSoon, and 5 gives
// None. With no models and 3 records, position 3 already gives None, so ComingSoon cannot occur.
// The counts become int before one is subtracted, so an empty list yields -1 and not a huge
// unsigned number.
Step NextStep(int current, std::size_t models, std::size_t records) {
  const int shown = static_cast<int>(models == 0 ? records : models);
  if (current - 1 >= shown - 1) return Step::None;
  return current - 1 < static_cast<int>(records) - 1 ? Step::Change : Step::ComingSoon;
}

}  // namespace

// A press is dropped while an earlier change is still waiting for its frame. Otherwise two changes
// could both pass the bound check at the same position and step past the last record.
void MainMenuController::NextItem() {
  playClick();
  const GameEconomy* e = Economy();
  if (!e || changingItem) return;
  switch (NextStep(currentItemId, itemsObjects.size(), e->vehicles.size())) {
    case Step::Change:
      StartCoroutine("ItemChange", ItemChange(true));
      break;
    case Step::ComingSoon:
      if (!Shown(comingSoonItemsPanel)) Show(comingSoonItemsPanel, true);
      break;
    case Step::None:
      break;
  }
}

// Stepping back needs no look at the records, as the lower bound is always position 1.
void MainMenuController::PreviousItem() {
  playClick();
  if (changingItem || currentItemId <= 1) return;
  StartCoroutine("ItemChange", ItemChange(false));
}

// The flag goes up before the wait and comes down only after the new item's details are set, so
// NextItem and PreviousItem ignore presses in between.
Coroutine MainMenuController::ItemChange(bool changeToNext) {
  changingItem = true;
  co_await NextFrame{};
  // The old model must be hidden before the position moves, because both calls work out their
  // index from currentItemId. Going on from position 2 hides model 1, moves to 3 and shows model
  // 2.
  ShowModel(itemsObjects, currentItemId - 1, false);
  currentItemId += changeToNext ? 1 : -1;
  ShowModel(itemsObjects, currentItemId - 1, true);
  SetItemInfo(currentItemId - 1);
  changingItem = false;
}

// Same course as NextItem, with the riders' own position and busy flag, so a bike change in
// progress does not block a rider change. Both share the one coming-soon panel.
void MainMenuController::NextItemForCharacters() {
  playClick();
  const GameEconomy* e = Economy();
  if (!e || changingCharacter) return;
  switch (NextStep(CharactercurrentItemId, characterobjects.size(), e->characters.size())) {
    case Step::Change:
      StartCoroutine("CharacterChange", CharacterChange(true));
      break;
    case Step::ComingSoon:
      if (!Shown(comingSoonItemsPanel)) Show(comingSoonItemsPanel, true);
      break;
    case Step::None:
      break;
  }
}

// Stops at position 1 like the bikes' arrow, and drops the press while a rider change is running.
void MainMenuController::PreviousItemorCharacters() {
  playClick();
  if (changingCharacter || CharactercurrentItemId <= 1) return;
  StartCoroutine("CharacterChange", CharacterChange(false));
}

// The rider's counterpart of ItemChange: hide at the old position, move, then show and describe
// the new one, in that order.
Coroutine MainMenuController::CharacterChange(bool changeToNext) {
  changingCharacter = true;
  co_await NextFrame{};
  ShowModel(characterobjects, CharactercurrentItemId - 1, false);
  CharactercurrentItemId += changeToNext ? 1 : -1;
  ShowModel(characterobjects, CharactercurrentItemId - 1, true);
  Setcharacetrinfo(CharactercurrentItemId - 1);
  changingCharacter = false;
}

// Jumps straight to a 1-based rider number within this call, without the frame's wait the arrows
// have.
void MainMenuController::characterchange(int characterno) {
  playClick();
  const GameEconomy* e = Economy();
  // A number with no rider record or no model would leave the display empty.
  if (!e || characterno < 1 || characterno > static_cast<int>(e->characters.size()) ||
      (!characterobjects.empty() && characterno > static_cast<int>(characterobjects.size())))
    return;
  // Hiding comes first, while CharactercurrentItemId still names the rider on display.
  ShowModel(characterobjects, CharactercurrentItemId - 1, false);
  CharactercurrentItemId = characterno;
  ShowModel(characterobjects, characterno - 1, true);
  Setcharacetrinfo(characterno - 1);
}

void MainMenuController::CloseComingSoonItems() {
  playClick();
  Show(comingSoonItemsPanel, false);
}

// ---------------------------------------------------------------- buying

void MainMenuController::showDialogOf(const Ref<Text>& question, bool on) {
  Text* t = question.get();
  // The dialog is found by climbing from its question text: the text's parent is the card and the
  // card's parent is the dialog. Moving the text to another depth in the layout would switch the
  // wrong object; a missing link switches nothing.
  Transform* card = t ? t->gameObject().transform().parent() : nullptr;
  Transform* dialog = card ? card->parent() : nullptr;
  if (dialog) dialog->gameObject().SetActive(on);
}

// Puts the price of the bike on display into the question and opens the dialog. Nothing is bought
// until VehicleBuyConfirmationOK.
void MainMenuController::ShowBuyConfirmationVehicle(int bt) {
  // Kept until the player answers, since the OK message carries no argument. The rider's dialog
  // uses the same field, so the last question asked sets the currency.
  buyType = bt;
  const GameEconomy* e = Economy();
  const int i = currentItemId - 1;
  if (e && i >= 0 && static_cast<std::size_t>(i) < e->vehicles.size() && buyConfirmationVehicle) {
    const GameEconomy::Vehicles& v = e->vehicles[static_cast<std::size_t>(i)];
    if (bt == static_cast<int>(BuyType::SoftCurrency))
      buyConfirmationVehicle->text = Question("Vehicle", v.Coins_To_Buy, true);
    else if (bt == static_cast<int>(BuyType::HardCurrency))
      buyConfirmationVehicle->text = Question("Vehicle", v.Gems_To_Buy, false);
  }
  // The first-bike offer asks the same question: the player confirms what is paid.
  playClick();
  showDialogOf(buyConfirmationVehicle, true);
}

// Works like the bike's question, reading the price from the rider record at the current rider
// position.
void MainMenuController::ShowBuyConfirmationCharacter(int cbt) {
  buyType = cbt;
  const GameEconomy* e = Economy();
  const int i = CharactercurrentItemId - 1;
  if (e && i >= 0 && static_cast<std::size_t>(i) < e->characters.size() &&
      buyConfirmationCharacter) {
    const GameEconomy::Character& c = e->characters[static_cast<std::size_t>(i)];
    if (cbt == static_cast<int>(BuyType::SoftCurrency))
      buyConfirmationCharacter->text = Question("Character", c.Coins_To_Buy, true);
    else if (cbt == static_cast<int>(BuyType::HardCurrency))
      buyConfirmationCharacter->text = Question("Character", c.Gems_To_Buy, false);
  }
  playClick();
  showDialogOf(buyConfirmationCharacter, true);
}

// The question closes before the purchase runs, so a panel about missing coins or gems does not
// open together with it. The item is the one at the current position when OK is pressed, and a
// buyType that is neither currency buys nothing.
void MainMenuController::VehicleBuyConfirmationOK() {
  showDialogOf(buyConfirmationVehicle, false);
  if (buyType == static_cast<int>(BuyType::HardCurrency))
    BuyVehicleWithHardCurrency();
  else if (buyType == static_cast<int>(BuyType::SoftCurrency))
    BuyVehicleWithSoftCurrency();
}

// Takes the currency from buyType in the same way, but buys the rider at the rider position.
void MainMenuController::CharacterbuyConfirmationOK() {
  showDialogOf(buyConfirmationCharacter, false);
  if (buyType == static_cast<int>(BuyType::HardCurrency))
    BuyCharacterWithHardCurrency();
  else if (buyType == static_cast<int>(BuyType::SoftCurrency))
    BuyCharacterWithSoftCurrency();
}

// Only closes the question. buyType keeps its value, which the next question overwrites.
void MainMenuController::VehicleBuyConfirmationCancel() {
  playClick();
  showDialogOf(buyConfirmationVehicle, false);
}

void MainMenuController::CharacterBuyConfirmationCancel() {
  playClick();
  showDialogOf(buyConfirmationCharacter, false);
}

// Shared by both currencies. The shop rules decide the outcome and this method only presents it;
// the result tells whether the bike was bought.
bool MainMenuController::buyVehicle(int kind) {
  playClick();
  bool bought = false;
  if (GameEconomy* e = Economy()) {
    const int i = currentItemId - 1;
    // The kind travels as an int from the menu's BuyType to shop::BuyType, so the two must agree
    // on their numbers.
    switch (shop::BuyVehicle(*e, i, static_cast<shop::BuyType>(kind))) {
      case shop::Outcome::Bought:
        bought = true;
        SetItemInfo(i);
        if (AudioSource* s = audioSource.get()) s->PlayOneShot(ClapSound);
        // Logged as the 1-based position, so the first bike is reported as "1".
        Analytics::LogEvent("MainMenuEvents", "VehicleBought", std::to_string(i + 1));
        break;
      case shop::Outcome::NotEnough:
        // The currency the player tried to pay with picks the panel: coins for the soft one, gems
        // otherwise.
        Show(kind == static_cast<int>(BuyType::SoftCurrency) ? Cantbuypanelcoins : Cantbuypanelgems,
             true);
        break;
      // Other outcomes open no panel; the player only sees the status bar reloaded.
      default:
        break;
    }
  }
  // Only a purchase answers the first-bike offer for good; too few coins leave it open,
  // so it comes again once the player can pay.
  if (bought && showVehicleSelection) endFirstBikeOffer();
  LoadStatusBarData();
  return bought;
}

// Follows buyVehicle step by step for the rider on display, except that riders have no part in the
// first-bike offer.
bool MainMenuController::buyCharacter(int kind) {
  playClick();
  bool bought = false;
  if (GameEconomy* e = Economy()) {
    const int i = CharactercurrentItemId - 1;
    switch (shop::BuyCharacter(*e, i, static_cast<shop::BuyType>(kind))) {
      case shop::Outcome::Bought:
        bought = true;
        Setcharacetrinfo(i);
        if (AudioSource* s = audioSource.get()) s->PlayOneShot(ClapSound);
        // The rider's number is logged from 1 as well.
        Analytics::LogEvent("MainMenuEvents", "CharacterBought", std::to_string(i + 1));
        break;
      case shop::Outcome::NotEnough:
        Show(kind == static_cast<int>(BuyType::SoftCurrency) ? Cantbuypanelcoins : Cantbuypanelgems,
             true);
        break;
      default:
        break;
    }
  }
  // Runs on each path, whether or not anything was bought.
  LoadStatusBarData();
  return bought;
}

// This and the next three are the argument-free forms that messages and the OK handlers call; each
// one only fixes the currency.
void MainMenuController::BuyVehicleWithSoftCurrency() {
  buyVehicle(static_cast<int>(BuyType::SoftCurrency));
}
void MainMenuController::BuyVehicleWithHardCurrency() {
  buyVehicle(static_cast<int>(BuyType::HardCurrency));
}
void MainMenuController::BuyCharacterWithSoftCurrency() {
  buyCharacter(static_cast<int>(BuyType::SoftCurrency));
}
void MainMenuController::BuyCharacterWithHardCurrency() {
  buyCharacter(static_cast<int>(BuyType::HardCurrency));
}

void MainMenuController::CantBuyPanelCoinsOK() { Show(Cantbuypanelcoins, false); }
void MainMenuController::CantBuyPanelGemsOK() { Show(Cantbuypanelgems, false); }

// ---------------------------------------------------------------- first-bike offer

void MainMenuController::endFirstBikeOffer() {
  // A purchase and a refusal both come through here, so the stored mark says that the offer was
  // answered, not that a bike was bought.
  PreferenceStore::shared().setInt(PreferenceKeys::BuyFirstBike, 1);
  endPendingOffer();
}

void MainMenuController::FirstBikeNoThanks() {
  playClick();
  // Without this check a press made when no offer is open would store the answer and use the offer
  // up.
  if (!showVehicleSelection) return;
  endFirstBikeOffer();
}

// ---------------------------------------------------------------- equipping

void MainMenuController::EquipVehicleItemButtonClicked() {
  playClick();
  if (GameEconomy* e = Economy()) {
    // The select image gives way to the selected button only when the rules accept the bike, so a
    // refusal leaves both as they were.
    if (shop::EquipVehicle(*e, currentItemId - 1)) {
      Show(selectimage, false);
      Show(Vehicle_selected_button, true);
    }
  }
  LoadStatusBarData();
  // A locked bike goes on too: the move puts the equipped one back on display.
  VehicleSelection_To_ModesSelection();
}

// Equips the rider on display if the rules allow it, then moves on to the bikes in either case.
void MainMenuController::equipCharacterItembuttonclicked() {
  if (GameEconomy* e = Economy()) {
    if (shop::EquipCharacter(*e, CharactercurrentItemId - 1)) {
      Show(character_selectimage, false);
      Show(Character_selected_button, true);
    }
  }
  LoadStatusBarData();
  // The 0.3 second delay runs in the coroutine, so LoadCharacterAnimation below is called before
  // the screen changes.
  StartCoroutine("goToVehicleScreen", goToVehicleScreenAfter(0.3f));
  LoadCharacterAnimation();
}

// Moves on in the same way without equipping anything.
void MainMenuController::SelectedCharacter() {
  LoadCharacterAnimation();
  StartCoroutine("goToVehicleScreen", goToVehicleScreenAfter(0.3f));
}

// The screen change sits in a coroutine because the wait must not hold up the frame.
Coroutine MainMenuController::goToVehicleScreenAfter(float seconds) {
  co_await WaitSeconds(seconds);
  CharacterSelection_To_Vehicleselection();
}

// ---------------------------------------------------------------- market

void MainMenuController::MarketPanelTabs(int currentActive) {
  // An unknown tab returns before anything changes, so the open panel stays and the banner is not
  // hidden.
  if (currentActive < 0 || static_cast<std::size_t>(currentActive) >= marketPanels.size()) return;
  for (std::size_t i = 0; i < marketPanels.size(); ++i)
    Show(marketPanels[i], static_cast<int>(i) == currentActive);
  // The bike and rider tabs put their screen under the market, whatever screen was there.
  if (currentActive == 2) {
    // The other display is reset first, then its screen is switched off and this one's on.
    // inVehicleSelection must end up matching the screen that is shown.
    characterDisplayReset();
    Show(CSPanel, false);
    Show(MMPanel, false);
    Show(ModesPanel, false);
    Show(marketButton, false);
    Show(itemsContainer, true);
    Show(CharacterSelectionContainer, false);
    Show(statusBar, true);
    Show(VSPanel, true);
    inVehicleSelection = true;
  } else if (currentActive == 1) {
    vehicleDisplayReset();
    Show(VSPanel, false);
    Show(MMPanel, false);
    Show(ModesPanel, false);
    Show(itemsContainer, false);
    Show(CharacterSelectionContainer, true);
    Show(statusBar, true);
    Show(CSPanel, true);
    Show(marketButton, true);
    inVehicleSelection = false;
  }
  // Comes after the tab's own switches, so an object in this list ends up hidden even if a branch
  // above has just shown it.
  for (const Ref<GameObject>& o : objectsToHide) Show(o, false);
  playClick();
  if (AdsManager::Instance) AdsManager::Instance->HideBanner();
}

// ---------------------------------------------------------------- coin packs and energy

void MainMenuController::BuyCoinsWithGems(int coinpackid) {
  GameEconomy* e = Economy();
  if (!e) return;
  if (coinpackid < 1 || coinpackid > static_cast<int>(e->coinsPacks.size())) {
    Log::warnOnce("menu-coin-pack", "menu: no coin pack " + std::to_string(coinpackid));
    return;
  }
  // Only a lack of gems opens a panel; the status bar is reloaded after the attempt whatever came
  // of it.
  if (shop::BuyCoinsWithGems(*e, coinpackid - 1) == shop::PackOutcome::NotEnoughGems)
    Show(Cantbuypanelgems, true);
  LoadStatusBarData();
}

// Three outcomes, three answers: too few gems opens its own panel, a full bar changes nothing on
// screen, and a refill swaps the shortage panel for the refilled one and reloads the status bar.
void MainMenuController::BuyEnergyUsingHardCurrency() {
  playClick();
  GameEconomy* e = Economy();
  if (!e) return;
  switch (shop::BuyEnergyRefill(*e)) {
    case shop::RefillOutcome::NoGems:
      Show(insufficientDiamondsPanel, true);
      return;
    case shop::RefillOutcome::AlreadyFull:
      return;
    case shop::RefillOutcome::Refilled:
      Show(insufficientEnergyPanel, false);
      Show(EnergyRefilledPanel, true);
      LoadStatusBarData();
      return;
  }
}

void MainMenuController::OpenEnergyPanel() {
  playClick();
  // An energyBar of 3 with a capacity of 10 reads "3 / 10". The text is written before the panel
  // opens, so the player does not see an old value.
  if (Text* t = energyPanelText.get())
    t->text = std::to_string(EconomyManager::energyBar) + " / " +
              std::to_string(EconomyManager::kEnergyCapacity);
  Show(insufficientEnergyPanel, true);
}

// Closes the three energy panels together, so one handler serves whichever is open.
void MainMenuController::CloseEnergyPanels() {
  playClick();
  Show(insufficientEnergyPanel, false);
  Show(EnergyRefilledPanel, false);
  Show(insufficientDiamondsPanel, false);
}

// ---------------------------------------------------------------- double coins

std::int64_t MainMenuController::SecondsSinceDoubleCoins() {
  PreferenceStore& prefs = PreferenceStore::shared();
  const std::int64_t day = 86400;
  const std::int64_t now = DateTime::utcNowSeconds();
  std::int64_t at = 0;
  // The UTC stamp is looked for first and the older local text only when that is absent. With
  // neither key the offer counts as unused.
  if (prefs.hasKey(PreferenceKeys::DoubleAllCoinsTimeUtc)) {
    auto stored = PreferenceKeys::getUtcSeconds(PreferenceKeys::DoubleAllCoinsTimeUtc);
    if (!stored) {
      // The countdown asks every second, so the warning is limited to one.
      Log::warnOnce("double-coins-time", "menu: the double-coins stamp is unreadable; offered now");
      return day;
    }
    at = *stored;
  } else if (prefs.hasKey(_str_PreviousDoubleAllCoinsAvailedTime)) {
    // A stamp of an older game, as local text: read once, then kept by the UTC clock.
    const std::string text = prefs.getString(_str_PreviousDoubleAllCoinsAvailedTime);
    auto local = Culture::current().parseDateTime(text);
    if (!local) {
      Log::warnOnce("double-coins-time",
                    "menu: the double-coins stamp \"" + text + "\" is unreadable; offered now");
      return day;
    }
    at = local->localToUtcSeconds();
    // Writing the UTC key here makes the next call take the first branch, so the local text is not
    // converted again under another time zone.
    prefs.setString(PreferenceKeys::DoubleAllCoinsTimeUtc, PreferenceKeys::formatUtcSeconds(at));
  } else {
    // With no stamp at all, the time since the default date is used, raised to at least 86400
    // seconds in case the clock is set close to or before that date.
    return std::max(day, now - PreferenceKeys::defaultDateTime().localToUtcSeconds());
  }
  // With a stamp of 1000 and a clock at 900, the stamp becomes 900 and the result is 0. Without
  // the rewrite the difference would be negative until the clock caught up.
  if (now < at) {
    // The clock went back past the last use: counted as used now, so the wait never
    // exceeds one day.
    prefs.setString(PreferenceKeys::DoubleAllCoinsTimeUtc, PreferenceKeys::formatUtcSeconds(now));
    return 0;
  }
  return now - at;
}

// With 3725 seconds gone of 86400, 82675 remain, which prints as "22:57:55". The clamp shows
// "00:00:00" once the time is over and the full span for a negative elapsed time. daySeconds must
// not be negative, as std::clamp needs ordered bounds.
std::string MainMenuController::DoubleCoinsCountdownText(std::int64_t elapsed, int daySeconds) {
  const std::int64_t r = std::clamp<std::int64_t>(daySeconds - elapsed, 0, daySeconds);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(r / 3600),
                static_cast<int>(r / 60 % 60), static_cast<int>(r % 60));
  return buf;
}

// Sets the buttons, the countdown text and the timer from the stored stamp, so it can be called at
// any time to bring them back in line.
void MainMenuController::DoubleAllCoinsButtonSetting() {
  // At least 1, so that a day length of zero or less cannot cause a division by zero below.
  const int day = std::max(1, _iDayDurationInSeconds);
  const std::int64_t elapsed = SecondsSinceDoubleCoins();
  travelTimeAllCoins2X = static_cast<double>(elapsed);
  // Whole days since the last use: 86399 of 86400 seconds gives 0 and keeps the button off, 100000
  // gives 1 and turns it on.
  Days = std::floor(static_cast<double>(elapsed) / static_cast<double>(day));
  if (Days >= 1.0) {
    Pressable(Btn_AllCoin2X, true);
    Pressable(btn_internalImage, true);
    if (Text* t = _txtTimeRemainAllCoin2x.get()) t->gameObject().SetActive(false);
    StopCoroutine(TimerCR2X);
    TimerCR2X = {};
    return;
  }
  Pressable(Btn_AllCoin2X, false);
  Pressable(btn_internalImage, false);
  if (Text* t = _txtTimeRemainAllCoin2x.get()) {
    t->gameObject().SetActive(true);
    t->text = DoubleCoinsCountdownText(elapsed, day);
  }
  // The running timer is stopped before another starts, so repeated calls do not leave several
  // timers writing the same text. An inactive menu gets an empty handle and no timer.
  StopCoroutine(TimerCR2X);
  TimerCR2X = gameObject().activeInHierarchy() ? StartCoroutine(ShowRemainingTime()) : SequenceId{};
}

// Each tick reads the stamp and the clock again and does not count down a number of its own, so
// late ticks add no drift.
Coroutine MainMenuController::ShowRemainingTime() {
  for (;;) {
    // Real seconds: a paused game does not hold the clock of a day.
    co_await WaitRealSeconds(1.0f);
    const int day = std::max(1, _iDayDurationInSeconds);
    const std::int64_t elapsed = SecondsSinceDoubleCoins();
    travelTimeAllCoins2X = static_cast<double>(elapsed);
    // The same limit as Days >= 1 in DoubleAllCoinsButtonSetting, so the call below finds the
    // offer open and enables the buttons.
    if (day - elapsed <= 0) {
      TimerCR2X = {};  // this sequence ends here; the setting must not stop it from inside
      DoubleAllCoinsButtonSetting();
      co_return;
    }
    if (Text* t = _txtTimeRemainAllCoin2x.get()) t->text = DoubleCoinsCountdownText(elapsed, day);
  }
}

void MainMenuController::ShowVideoFor2xCoins() {
  // A press that reaches here while the offer is used up (a stale binding) asks for nothing.
  if (SecondsSinceDoubleCoins() < std::max(1, _iDayDurationInSeconds)) return;
  // Stays false when there is no ads manager, so that case gets the same panel and "AdFailed"
  // event as a video that could not be shown.
  bool shown = false;
  if (AdsManager* ads = AdsManager::Instance) {
    // The reward's name is set before the video is asked for, so it is already in place while the
    // video runs.
    ads->RewardType = "2xCoins";
    shown = ads->ShowRewardedVideo(1);
  }
  if (shown) {
    Analytics::LogEvent("MainMenuEvents", "AllCoins2xClicked", "AdShown");
  } else {
    Show(videoNotAvailable, true);
    Analytics::LogEvent("MainMenuEvents", "AllCoins2xClicked", "AdFailed");
  }
}

void MainMenuController::CloseVideoNotAvailable() {
  playClick();
  Show(videoNotAvailable, false);
}

void MainMenuController::Get2xCoins_Reward() {
  // The coins were doubled on the game data when the video was paid; this only shows it.
  LoadStatusBarData();
  // Reads the stamp again, so the new time of use has to be stored before this message arrives for
  // the button to go off and the countdown to start.
  DoubleAllCoinsButtonSetting();
}

}  // namespace tf
