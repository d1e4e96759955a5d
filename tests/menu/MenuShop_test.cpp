// The menu's shop driven through its real operations and controls: purchases, equips, the
// first-bike offer, coin packs, the energy refill and the double-coins offer on a pinned clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "data/EconomyManager.h"
#include "menu/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Analytics.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MenuScene.h"
#include "services/AdsManager.h"
#include "services/RewardHooks.h"
#include "services/loading.h"
#include "support/PressControl.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

// Microseconds, about a sixtieth of a second. The engine's frame call takes this unit, and run()
// multiplies by 1e-6 to count in seconds.
constexpr std::int64_t kFrame = 16666;
// The pinned clock in whole UTC seconds. The double-coins stamp is stored as this same number in
// text, so tests compare it directly.
constexpr std::int64_t kNow = 1792879200;
constexpr std::int64_t kDay = 86400;

class MenuShop : public ::testing::Test {
 protected:
  // The clock, the flags, the scene table and the stored preference must be in place before open()
  // loads the menu. Career and Sets are registered with empty builders, so a move to either finds
  // a scene that holds nothing.
  void SetUp() override {
    DateTime::setFixedUtcNow(kNow);
    loading::splashShownOnce = true;
    engine.system<UiSystem>().setScreenSize({1280, 720});
    SceneManager::Register(0, "Menu", BuildMenuScene);
    SceneManager::Register(1, "Career", [](Scene&) {});
    SceneManager::Register(2, "Sets", [](Scene&) {});
    PreferenceStore::shared().setInt("FirstDailyReward", 1);
  }
  // The pinned clock and the vehicle-selection flag are static and outlive the fixture; left set,
  // they would leak into the next test in the same process.
  void TearDown() override {
    DateTime::setFixedUtcNow(std::nullopt);
    MainMenuController::showVehicleSelection = false;
  }

  // Loads the menu afresh, gives it two frames and then 0.6 s to settle. The controller is read
  // from the static instance only after the load, so callers should use the returned reference and
  // not one kept from an earlier load.
  MainMenuController& open() {
    SceneManager::LoadScene(0);
    engine.frame(kFrame);
    engine.frame(kFrame);
    run(0.6f);
    return *MainMenuController::instance;
  }
  // Steps whole frames until the sum reaches the wanted time, so it rounds up: 0.6 s is a little
  // over 36 frames and runs 37.
  void run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame * 1e-6f) engine.frame(kFrame);
  }
  // Searches from the Canvas, which must exist because the result of Find is dereferenced at once.
  // Use the other overload when a name such as Coins occurs under several panels.
  bool press(const std::string& name) { return press(*GameObject::Find("Canvas"), name); }
  // The callback lets the press helper step the engine itself, so a press may use up frames; tests
  // with tight timing have to leave room for that.
  bool press(GameObject& root, const std::string& name) {
    return testing::PressShown(root, name, [this] { engine.frame(kFrame); });
  }
  static bool shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
  // The question text sits two levels below the dialog's root, and that root is what gets switched
  // on and off. Only a null text is handled: the two parents must exist.
  static bool dialogShown(const Ref<Text>& q) {
    return q && q->gameObject().transform().parent()->parent()->gameObject().activeSelf();
  }
  // Looks at the button's interactable flag alone, not at whether it can be seen. A null object or
  // one without a Button counts as not pressable.
  static bool pressable(const Ref<GameObject>& g) {
    Button* b = g ? g->GetComponent<Button>() : nullptr;
    return b && b->interactable();
  }
  GameEconomy& eco() { return EconomyManager::instance->Game_Eco; }
  GameEconomy::UserStats& user() { return eco().userstats; }

  /// The bike screen showing bike `n` (1-based), browsed to with the arrow.
  MainMenuController& bikeScreen(int n) {
    MainMenuController& c = open();
    EXPECT_TRUE(press("MainMenu_To_Vehicleselection"));
    run(1.0f);
    // The screen starts at bike 1, so bike n takes n - 1 presses, two for bike 3. The frame after
    // each press lets the change finish, since a press during a change is ignored.
    for (int i = 1; i < n; ++i) {
      EXPECT_TRUE(press("NextItem"));
      engine.frame(kFrame);
    }
    EXPECT_EQ(c.currentItemId, n);
    return c;
  }

  // Declared before the engine and so built first and destroyed last: the engine's whole life
  // falls within that of the temporary home.
  TempHome home;
  StandardEngine engine;
};

TEST_F(MenuShop, BikePurchasesPayAskAndNeverEquip) {
  // One purchase attempt: the wallet, both prices, the button pressed and the expected outcome. A
  // price of 0 is free, and a coin price of -1 means the bike cannot be had for coins.
  struct Case {
    const char* name;
    int coins, gems, priceCoins, priceGems;
    const char* buyButton;  // in the bike's buy row
    bool bought;
    const char* notEnough;  // the panel that shows, or null
  };
  // The short cases hold plenty of the other currency, 99 gems or 9999 coins, to show that one
  // never stands in for the other. The closed case is refused without either shortage panel.
  const Case cases[] = {
      {"exact coins", 500, 0, 500, 5, "Coins", true, nullptr},
      {"short of coins", 400, 99, 500, 5, "Coins", false, "coins"},
      {"exact gems", 0, 5, 500, 5, "Gems", true, nullptr},
      {"short of gems", 9999, 4, 500, 5, "Gems", false, "gems"},
      {"free", 0, 0, 0, 0, "Coins", true, nullptr},
      {"closed to coins", 9999, 99, -1, 5, "Coins", false, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Every case reloads the menu, and the bike record is looked up again after the load.
    MainMenuController& c = bikeScreen(2);
    GameEconomy::Vehicles& bike = eco().vehicles[1];
    bike.Unlocked(false);  // the save keeps the last case's purchase
    bike.Coins_To_Buy = k.priceCoins;
    bike.Gems_To_Buy = k.priceGems;
    user().User_Coins(k.coins);
    user().User_Gems(k.gems);
    // Takes a zero-based index, so 1 is bike 2. The record was changed behind the screen's back
    // and has to be shown again before the press.
    c.SetItemInfo(1);
    ASSERT_TRUE(press(*c.BuyInfoPanel, k.buyButton));
    const bool coins = std::string(k.buyButton) == "Coins";
    ASSERT_TRUE(dialogShown(c.buyConfirmationVehicle));
    // The wording is checked only for a coin purchase with a real price; the free, closed and gem
    // cases only need the dialog to appear.
    if (k.priceCoins > 0 && coins) {
      EXPECT_EQ(c.buyConfirmationVehicle->text, "This Vehicle will cost you " +
                                                    std::to_string(k.priceCoins) +
                                                    " Coins. Do you want to make this purchase?");
    }
    ASSERT_TRUE(press("VehicleBuyConfirmationOK"));
    EXPECT_FALSE(dialogShown(c.buyConfirmationVehicle));
    EXPECT_EQ(bike.Unlocked(), k.bought);
    EXPECT_FALSE(bike.Equipped());
    EXPECT_EQ(user().User_Current_Vehicle(), 0);
    // Nothing is paid on a refusal, otherwise the price in the pressed currency. Exact coins pays
    // 500, leaving 0 coins; exact gems pays 5 and leaves the coins alone.
    const int paid = k.bought ? (coins ? k.priceCoins : k.priceGems) : 0;
    EXPECT_EQ(user().User_Coins(), k.coins - (coins ? paid : 0));
    EXPECT_EQ(user().User_Gems(), k.gems - (coins ? 0 : paid));
    EXPECT_EQ(c.softCurrencyText[0]->text, std::to_string(user().User_Coins()));
    // The null test comes first because building a std::string from a null pointer is not allowed;
    // a null entry therefore expects both panels hidden.
    EXPECT_EQ(shown(c.Cantbuypanelcoins), k.notEnough && std::string(k.notEnough) == "coins");
    EXPECT_EQ(shown(c.Cantbuypanelgems), k.notEnough && std::string(k.notEnough) == "gems");
    EXPECT_EQ(shown(c.lockimage), !k.bought);
    EXPECT_EQ(shown(c.selectimage), k.bought);
    if (k.priceCoins == 0) {
      EXPECT_EQ(c.Vehicle_CoinsToBuy->text, "n/a");
    }
  }
}

TEST_F(MenuShop, AnOwnedBikeIsNotSoldAgainAndCancelChargesNothing) {
  MainMenuController& c = bikeScreen(2);
  user().User_Coins(10000);
  ASSERT_TRUE(press(*c.BuyInfoPanel, "Coins"));
  ASSERT_TRUE(press("VehicleBuyConfirmationCancel"));
  EXPECT_FALSE(dialogShown(c.buyConfirmationVehicle));
  EXPECT_EQ(user().User_Coins(), 10000);
  eco().vehicles[1].Unlocked(true);
  // Called directly, with no dialog in between, so the operation itself has to turn down an owned
  // bike. It does so silently: no charge and no shortage panel.
  c.BuyVehicleWithSoftCurrency();
  EXPECT_EQ(user().User_Coins(), 10000);
  EXPECT_FALSE(shown(c.Cantbuypanelcoins));
}

TEST_F(MenuShop, RiderQuestionNamesThePriceAndTheRiderIsBoughtWithGems) {
  MainMenuController& c = open();
  ASSERT_TRUE(press("PlayButton"));
  run(1.0f);
  // Price and purse are set equal before browsing to the rider, so the purchase must take the gems
  // down to exactly 0.
  eco().characters[1].Gems_To_Buy = 20;
  user().User_Gems(20);
  // Two presses within one frame: the second comes during the change and is ignored.
  c.NextItemForCharacters();
  c.NextItemForCharacters();
  engine.frame(kFrame);
  engine.frame(kFrame);
  // One step from rider 1, not two: had the second call counted, this would be 3.
  ASSERT_EQ(c.CharactercurrentItemId, 2);
  ASSERT_TRUE(press(*c.character_BuyInfoPanel, "Gems"));
  EXPECT_EQ(c.buyConfirmationCharacter->text,
            "This Character will cost you 20 Gems. Do you want to make this purchase?");
  ASSERT_TRUE(press("CharacterbuyConfirmationOK"));
  EXPECT_TRUE(eco().characters[1].Unlocked());
  EXPECT_FALSE(eco().characters[1].Equipped());
  EXPECT_EQ(user().User_Gems(), 0);
  EXPECT_TRUE(shown(c.character_selectimage));
}

TEST_F(MenuShop, EquippingABikeMovesOnAndALockedOneIsNotEquipped) {
  MainMenuController& c = bikeScreen(3);
  eco().vehicles[2].Unlocked(true);
  c.SetItemInfo(2);
  ASSERT_TRUE(press("EquipVehicleItemButtonClicked"));
  // Equipping moves the flag: the starting bike loses it as the new one gains it, and the stored
  // current bike is the zero-based index 2.
  EXPECT_FALSE(eco().vehicles[0].Equipped());
  EXPECT_TRUE(eco().vehicles[2].Equipped());
  EXPECT_EQ(user().User_Current_Vehicle(), 2);
  run(1.0f);
  EXPECT_TRUE(shown(c.ModesPanel));

  // A locked bike goes on to the modes too, and the display returns to the equipped bike.
  ASSERT_TRUE(press("ModeSelection_To_Vehicleselection"));
  run(1.0f);
  ASSERT_TRUE(press("NextItem"));
  engine.frame(kFrame);
  ASSERT_EQ(c.currentItemId, 4);
  // Called directly on bike 4, which is still locked. The screen moves on, but the stored choice
  // stays at index 2 and the display goes back to number 3, the same bike counted from 1.
  c.EquipVehicleItemButtonClicked();
  run(0.6f);
  EXPECT_TRUE(shown(c.ModesPanel));
  EXPECT_EQ(user().User_Current_Vehicle(), 2);
  EXPECT_FALSE(eco().vehicles[3].Equipped());
  EXPECT_EQ(c.currentItemId, 3);
}

TEST_F(MenuShop, EquippingARiderGoesToTheBikesAfterABeat) {
  MainMenuController& c = open();
  ASSERT_TRUE(press("PlayButton"));
  run(1.0f);
  eco().characters[3].Unlocked(true);
  // Riders are chosen by a number from 1 while records count from 0, so rider 4 is characters[3].
  c.characterchange(4);
  ASSERT_TRUE(press("equipCharacterItembuttonclicked"));
  EXPECT_EQ(user().User_Current_Character(), 3);
  EXPECT_TRUE(eco().characters[3].Equipped());
  EXPECT_FALSE(eco().characters[0].Equipped());
  EXPECT_TRUE(shown(c.Character_selected_button));
  // Together with any frames the press used, this must stay under the 0.3 s delay; the later 1.2 s
  // covers the rest of the wait and the panel change.
  run(0.2f);
  EXPECT_TRUE(shown(c.CSPanel)) << "the move waits 0.3 s";
  run(1.2f);
  EXPECT_TRUE(shown(c.VSPanel));
}

TEST_F(MenuShop, BrowsingStopsAtTheLastRecordAndIgnoresUnknownRiders) {
  MainMenuController& c = open();
  const int bikes = static_cast<int>(eco().vehicles.size());
  // One display model more than records: past the last record comes the notice.
  std::vector<Ref<GameObject>> models;
  // The bound is inclusive, which gives one model more than there are records.
  for (int i = 0; i <= bikes; ++i) models.emplace_back(&GameObject::Create("Model"));
  c.itemsObjects = models;
  // Item numbers start at 1, so the record count is also the number of the last bike.
  c.currentItemId = bikes;
  c.NextItem();
  engine.frame(kFrame);
  EXPECT_EQ(c.currentItemId, bikes);
  EXPECT_TRUE(shown(c.comingSoonItemsPanel));
  c.CloseComingSoonItems();
  // As many models as records: nothing at all.
  models.pop_back();
  c.itemsObjects = models;
  c.NextItem();
  engine.frame(kFrame);
  EXPECT_FALSE(shown(c.comingSoonItemsPanel));
  EXPECT_EQ(c.currentItemId, bikes);
  // The lower end does not wrap round: going back from bike 1 stays there.
  c.currentItemId = 1;
  c.PreviousItem();
  engine.frame(kFrame);
  EXPECT_EQ(c.currentItemId, 1);

  // Just below, well below and just above the valid range of 1 to the record count. Each must
  // leave rider 1 on show.
  for (int n : {0, -1, static_cast<int>(eco().characters.size()) + 1}) {
    c.characterchange(n);
    EXPECT_EQ(c.CharactercurrentItemId, 1) << n;
  }
  c.characterchange(3);
  EXPECT_EQ(c.CharactercurrentItemId, 3);
  EXPECT_EQ(c.Current_Character_name->text, eco().characters[2].Character_Name);
}

class FirstBikeOffer : public MenuShop {
 protected:
  // The first open() brings up the economy so the coins can be set. The flag has to be raised
  // before the second load, because the menu decides while it starts whether to show the offer.
  // The offer puts bike 2 on screen.
  MainMenuController& offered(int coins) {
    open();
    user().User_Coins(coins);
    MainMenuController::showVehicleSelection = true;
    SceneManager::LoadScene(0);
    run(1.0f);
    MainMenuController& c = *MainMenuController::instance;
    EXPECT_TRUE(shown(c.handTutorial));
    EXPECT_TRUE(shown(c.firstBikeNoThanks));
    EXPECT_EQ(c.currentItemId, 2);
    return c;
  }
  // The signs that the offer has ended: flag down, the given value stored under BuyFirstBike, hand
  // and refusal button hidden, and the objects the offer had hidden switched on again.
  void expectOver(MainMenuController& c, int stored) {
    EXPECT_FALSE(MainMenuController::showVehicleSelection);
    EXPECT_EQ(PreferenceStore::shared().getInt("BuyFirstBike", 0), stored);
    EXPECT_FALSE(shown(c.handTutorial));
    EXPECT_FALSE(shown(c.firstBikeNoThanks));
    for (const Ref<GameObject>& o : c.hideObjects) EXPECT_TRUE(o->activeSelf()) << o->name;
  }
};

TEST_F(FirstBikeOffer, TheBuyPressAsksFirstAndThePurchaseEndsTheOfferForGood) {
  MainMenuController& c = offered(2600);
  const int price = eco().vehicles[1].Coins_To_Buy;
  ASSERT_TRUE(press(*c.BuyInfoPanel, "Coins"));
  EXPECT_TRUE(dialogShown(c.buyConfirmationVehicle)) << "the offer asks like any purchase";
  EXPECT_FALSE(eco().vehicles[1].Unlocked());
  // Asking is not buying: the flag stays up until the dialog is confirmed.
  EXPECT_TRUE(MainMenuController::showVehicleSelection);
  ASSERT_TRUE(press("VehicleBuyConfirmationOK"));
  EXPECT_TRUE(eco().vehicles[1].Unlocked());
  EXPECT_EQ(user().User_Coins(), 2600 - price);
  expectOver(c, 1);
  // The new bike can be equipped right away and is the one the next level rides.
  ASSERT_TRUE(press("EquipVehicleItemButtonClicked"));
  EXPECT_EQ(user().User_Current_Vehicle(), 1);
}

TEST_F(FirstBikeOffer, TooFewCoinsLeaveTheOfferOpen) {
  MainMenuController& c = offered(100);
  ASSERT_TRUE(press(*c.BuyInfoPanel, "Coins"));
  ASSERT_TRUE(press("VehicleBuyConfirmationOK"));
  EXPECT_TRUE(shown(c.Cantbuypanelcoins));
  EXPECT_TRUE(MainMenuController::showVehicleSelection);
  // A failed purchase stores nothing, so the offer is not marked as used up.
  EXPECT_EQ(PreferenceStore::shared().getInt("BuyFirstBike", 0), 0);
  EXPECT_TRUE(shown(c.handTutorial));
}

TEST_F(FirstBikeOffer, NoThanksEndsItForGood) {
  MainMenuController& c = offered(2600);
  ASSERT_TRUE(press("FirstBikeNoThanks"));
  // Refusing stores the same 1 as buying does, but no bike is unlocked and no coins move.
  expectOver(c, 1);
  EXPECT_FALSE(eco().vehicles[1].Unlocked());
  EXPECT_EQ(user().User_Coins(), 2600);
}

TEST_F(MenuShop, CoinPacksTradeGemsAndUnknownPacksAreIgnored) {
  MainMenuController& c = open();
  ASSERT_GE(eco().coinsPacks.size(), 1u);
  // A copy, so the expected amounts stay as they were before the purchases.
  const GameEconomy::CoinsPack pack = eco().coinsPacks[0];
  ASSERT_TRUE(press("OpenMarketPanel"));
  user().User_Coins(7);
  user().User_Gems(pack.Price_Diamonds - 1);
  ASSERT_TRUE(press("BuyCoinsWithGems 1"));
  EXPECT_TRUE(shown(c.Cantbuypanelgems));
  EXPECT_EQ(user().User_Coins(), 7);
  // The shortage panel has to be closed here, since the later checks for unknown packs expect it
  // hidden.
  c.CantBuyPanelGemsOK();
  user().User_Gems(pack.Price_Diamonds);
  ASSERT_TRUE(press("BuyCoinsWithGems 1"));
  EXPECT_EQ(user().User_Gems(), 0);
  EXPECT_EQ(user().User_Coins(), 7 + pack.Coins);
  EXPECT_EQ(c.softCurrencyText.back()->text, std::to_string(7 + pack.Coins));
  user().User_Gems(1000);
  // Pack ids count from 1, so 0 and one past the size are the nearest wrong ones. The 1000 gems
  // make sure that a refusal comes from the id and not from the price.
  for (int id : {0, -1, static_cast<int>(eco().coinsPacks.size()) + 1}) {
    c.BuyCoinsWithGems(id);
    EXPECT_EQ(user().User_Gems(), 1000) << id;
    EXPECT_FALSE(shown(c.Cantbuypanelgems)) << id;
  }
  c.MarketPanelTabs(9);  // no such tab: the coins page stays
  EXPECT_TRUE(c.marketPanels[0]->activeSelf());
  c.MarketPanelTabs(2);  // the bikes' tab puts the bike screen under the market
  EXPECT_TRUE(shown(c.VSPanel));
  EXPECT_FALSE(c.marketPanels[0]->activeSelf());
}

TEST_F(MenuShop, EnergyRefillCostsOneGemOnlyWhenItFills) {
  MainMenuController& c = open();
  struct Case {
    int gems, energy;
    int gemsAfter, energyAfter;
    bool refilled, noGems;
  };
  // A full bar is 8. With 1 gem and 3 energy the gem buys a refill to 8. With no gems the shortage
  // shows even at a full bar, and with 5 gems and a full bar nothing is charged.
  for (const Case k : {Case{1, 3, 0, 8, true, false}, Case{0, 8, 0, 8, false, true},
                       Case{0, 2, 0, 2, false, true}, Case{5, 8, 5, 8, false, false}}) {
    // The panels opened by the case before would otherwise still be showing.
    c.CloseEnergyPanels();
    user().User_Gems(k.gems);
    EconomyManager::energyBar = k.energy;
    c.OpenEnergyPanel();
    c.BuyEnergyUsingHardCurrency();
    EXPECT_EQ(user().User_Gems(), k.gemsAfter);
    EXPECT_EQ(EconomyManager::energyBar, k.energyAfter);
    EXPECT_EQ(shown(c.EnergyRefilledPanel), k.refilled);
    EXPECT_EQ(shown(c.insufficientEnergyPanel), !k.refilled);
    EXPECT_EQ(shown(c.insufficientDiamondsPanel), k.noGems);
  }
}

TEST_F(MenuShop, DoubleCoinsPaysOnceThenCountsADayByTheUtcClock) {
  MainMenuController& c = open();
  ASSERT_TRUE(pressable(c.Btn_AllCoin2X)) << "a new player finds the offer open";
  EXPECT_FALSE(c._txtTimeRemainAllCoin2x->gameObject().activeSelf());
  user().User_Coins(1200);
  ASSERT_TRUE(PayDoubleCoins());
  c.Get2xCoins_Reward();  // a scene binding of the reward only shows it
  EXPECT_EQ(user().User_Coins(), 2400);
  EXPECT_EQ(c.softCurrencyText[0]->text, "2400");
  EXPECT_EQ(PreferenceStore::shared().getString("DoubleAllCoinsTimeUtc"), std::to_string(kNow));
  EXPECT_FALSE(pressable(c.Btn_AllCoin2X));
  EXPECT_FALSE(pressable(c.btn_internalImage));
  EXPECT_EQ(c._txtTimeRemainAllCoin2x->text, "24:00:00");
  DateTime::setFixedUtcNow(kNow + 1);
  // The pinned clock does not advance with frames, so the test moves it by hand and then runs just
  // over a second for the countdown to refresh itself.
  run(1.05f);
  EXPECT_EQ(c._txtTimeRemainAllCoin2x->text, "23:59:59");
  // One second short of a day is still closed; the next step, at exactly one day, opens the offer.
  DateTime::setFixedUtcNow(kNow + kDay - 1);
  run(1.05f);
  EXPECT_EQ(c._txtTimeRemainAllCoin2x->text, "00:00:01");
  EXPECT_FALSE(pressable(c.Btn_AllCoin2X));
  DateTime::setFixedUtcNow(kNow + kDay);
  run(1.05f);
  EXPECT_TRUE(pressable(c.Btn_AllCoin2X)) << "open again without leaving the menu";
  EXPECT_FALSE(c._txtTimeRemainAllCoin2x->gameObject().activeSelf());
  // The reward's own paths never paid twice.
  EXPECT_EQ(user().User_Coins(), 2400);
}

TEST_F(MenuShop, AStampAheadOfTheClockWaitsOneDayAtMost) {
  PreferenceStore::shared().setString("DoubleAllCoinsTimeUtc", std::to_string(kNow + 5 * 3600));
  // Counted from the stored stamp the wait would be 29 hours. The stamp is pulled back to the
  // present instead, which caps the wait at 24.
  MainMenuController& c = open();
  EXPECT_FALSE(pressable(c.Btn_AllCoin2X));
  EXPECT_EQ(c._txtTimeRemainAllCoin2x->text, "24:00:00");
  EXPECT_EQ(PreferenceStore::shared().getString("DoubleAllCoinsTimeUtc"), std::to_string(kNow));
  // An hour past the day counted from the corrected stamp. By the original stamp four more hours
  // would remain, so an open button proves that the correction is what counts.
  DateTime::setFixedUtcNow(kNow + kDay + 3600);
  c.DoubleAllCoinsButtonSetting();
  EXPECT_TRUE(pressable(c.Btn_AllCoin2X));
}

TEST_F(MenuShop, AnOldLocalStampIsReadOnceAndAnUnreadableOneOpensTheOffer) {
  // The text is copied because setenv may invalidate the pointer; after that the pointer only
  // tells whether the variable was set at all.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  // The old stamp is local time without a zone, so the zone is fixed at UTC to make its conversion
  // the same on every machine.
  setenv("TZ", "UTC0", 1);
  tzset();
  // 18:32 UTC on 12 June 2019, as an older game stored it.
  const std::int64_t used = 1560364320;
  PreferenceStore::shared().setString("DoubleAllCoinsTime", "6/12/2019 6:32:00 PM");
  // 23 hours after the use, so one hour of the day is left.
  DateTime::setFixedUtcNow(used + 23 * 3600);
  MainMenuController& c = open();
  EXPECT_EQ(PreferenceStore::shared().getString("DoubleAllCoinsTimeUtc"), std::to_string(used));
  EXPECT_EQ(c._txtTimeRemainAllCoin2x->text, "01:00:00");
  PreferenceStore::shared().setString("DoubleAllCoinsTimeUtc", "garbled");
  c.DoubleAllCoinsButtonSetting();
  EXPECT_TRUE(pressable(c.Btn_AllCoin2X));
  // A variable that was not set must be removed again, not set to an empty text. The final tzset
  // makes the C library take up the restored zone.
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(MenuShop, TheVideoAsksForTheDoubleCoinsKindOrSaysNoneIsThere) {
  // Created before the menu opens, so that the report sent by the press is captured.
  ScopedAnalyticsCapture capture;
  MainMenuController& c = open();
  // With both networks and the placeholder list gone, no video can be found and the request has to
  // end in the notice and a failure report.
  AdsManager::Instance->networkA = nullptr;
  AdsManager::Instance->networkB = nullptr;
  AdsManager::Instance->adPlaceholdersList.clear();
  c.ShowVideoFor2xCoins();
  EXPECT_TRUE(shown(c.videoNotAvailable));
  // Other reports may be captured as well; one with the right name and value is enough.
  bool failed = false;
  for (const AnalyticsReport& r : capture.reports())
    failed |= r.param == "AllCoins2xClicked" && r.value == "AdFailed";
  EXPECT_TRUE(failed);
  EXPECT_EQ(user().User_Coins(), 0);
}

}  // namespace
}  // namespace tf
