/*
 * Exercises the shop rules for buying and equipping bikes and riders, trading gems for coins,
 * refilling energy and doubling coins, then checks that a killed process can't leave a
 * half-finished purchase. The fixture tests call the shop functions on the live economy and
 * compare the outcome, the balances and at times the save text. The crash test forks a process
 * that buys and equips without pause, kills it and checks that coins, ownership and the equipped
 * mark in the save agree with each other.
 */
#include "data/ShopRules.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/EconomyManager.h"
#include "data/EconomyTestSupport.h"
#include "platform/core/Random.h"
#include "platform/storage/XmlDocument.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

using shop::BuyType;
using shop::Outcome;

// Bikes: 0 owned and equipped, 1 costs 500 coins or 20 gems, 2 is free, 3 is not for coins.
GameEconomy ShopEconomy() {
  // Starts from the shared small economy and then clears the flags of all four bikes, so that what
  // is owned or equipped depends only on the lines below.
  GameEconomy e = SmallEconomy();
  e.vehicles.resize(4);
  for (std::size_t i = 0; i < e.vehicles.size(); ++i) {
    e.vehicles[i].id = static_cast<int>(i) + 1;
    e.vehicles[i].unlocked = e.vehicles[i].equipped = false;
  }
  e.vehicles[0].unlocked = e.vehicles[0].equipped = true;
  e.vehicles[1].Coins_To_Buy = 500;
  e.vehicles[1].Gems_To_Buy = 20;
  // A negative price closes that way of paying without touching the other: this bike is refused
  // for coins but sold for 7 gems.
  e.vehicles[3].Coins_To_Buy = -1;
  e.vehicles[3].Gems_To_Buy = 7;
  e.characters[0].id = 1;
  e.characters[1].id = 2;
  e.characters[0].unlocked = e.characters[0].equipped = true;
  e.characters[1].Gems_To_Buy = 20;
  // Each pack lists the coins given and then the gems charged, so pack 0 turns 5 gems into 1000
  // coins.
  e.coinsPacks = {{1000, 5}, {5000, 20}};
  return e;
}

// Members are built in declaration order, so the temporary home and the engine exist before SetUp
// makes the manager. eco points into that manager and is valid only as long as it is.
struct Shop : ::testing::Test {
  void SetUp() override {
    m = &MakeManager(ShopEconomy());
    engine.frame(10000);
    eco = &m->Game_Eco;
  }
  TempHome home;
  StandardEngine engine;
  EconomyManager* m = nullptr;
  GameEconomy* eco = nullptr;
};

TEST_F(Shop, PurchasesTable) {
  struct Case {
    const char* what;
    int coins, gems, index;
    BuyType type;
    Outcome expected;
    int coinsAfter, gemsAfter;
  };
  // Balances are set afresh for each row but ownership carries over, so the order matters. Row one
  // must fail to buy bike 1, row two buys it, and row three then finds it owned. The last row asks
  // for that same owned bike with no way of paying and still gets NoSuchItem, so the payment type
  // is judged before ownership.
  const std::vector<Case> cases = {
      {"400 coins for a 500-coin bike", 400, 0, 1, BuyType::SoftCurrency, Outcome::NotEnough, 400,
       0},
      {"exactly enough coins", 500, 0, 1, BuyType::SoftCurrency, Outcome::Bought, 0, 0},
      {"already owned", 900, 0, 1, BuyType::SoftCurrency, Outcome::AlreadyOwned, 900, 0},
      {"a free bike costs nothing", 10, 0, 2, BuyType::SoftCurrency, Outcome::Bought, 10, 0},
      {"negative coin price blocks coins", 900, 0, 3, BuyType::SoftCurrency, Outcome::NotForSale,
       900, 0},
      {"but gems still buy it", 900, 9, 3, BuyType::HardCurrency, Outcome::Bought, 900, 2},
      {"no such bike", 900, 9, 9, BuyType::SoftCurrency, Outcome::NoSuchItem, 900, 9},
      {"no way of paying", 900, 9, 1, BuyType::None, Outcome::NoSuchItem, 900, 9},
  };
  for (const Case& c : cases) {
    eco->userstats.User_Coins(c.coins);
    eco->userstats.User_Gems(c.gems);
    EXPECT_EQ(shop::BuyVehicle(*eco, c.index, c.type), c.expected) << c.what;
    EXPECT_EQ(eco->userstats.User_Coins(), c.coinsAfter) << c.what;
    EXPECT_EQ(eco->userstats.User_Gems(), c.gemsAfter) << c.what;
  }
  // Buying never equips.
  EXPECT_TRUE(eco->vehicles[1].Unlocked());
  EXPECT_FALSE(eco->vehicles[1].Equipped());
  EXPECT_EQ(eco->userstats.User_Current_Vehicle(), 0);
  // Riders follow the same rules; the save holds the result.
  eco->userstats.User_Gems(20);
  EXPECT_EQ(shop::BuyCharacter(*eco, 1, BuyType::HardCurrency), Outcome::Bought);
  // The file is read straight after the call, so a purchase must already be in the save when
  // BuyCharacter returns.
  EXPECT_NE(ReadSave().find("<Character id=\"2\" unlocked=\"True\""), std::string::npos);
  EXPECT_EQ(shop::PriceText(0), "n/a");
  EXPECT_EQ(shop::PriceText(-5), "n/a");
  EXPECT_EQ(shop::PriceText(500), "500");
}

TEST_F(Shop, EquipMovesTheOneMark) {
  eco->vehicles[2].Unlocked(true);
  EXPECT_FALSE(shop::EquipVehicle(*eco, 1));  // locked
  EXPECT_FALSE(shop::EquipVehicle(*eco, 0));  // already equipped
  // The economy has four bikes, so index 7 must be refused rather than read past the end.
  EXPECT_FALSE(shop::EquipVehicle(*eco, 7));
  EXPECT_TRUE(shop::EquipVehicle(*eco, 2));
  EXPECT_FALSE(eco->vehicles[0].Equipped());
  EXPECT_TRUE(eco->vehicles[2].Equipped());
  EXPECT_EQ(eco->userstats.User_Current_Vehicle(), 2);
  // CurrentVehicle stores the zero-based index, unlike the one-based ids of the Vehicle elements:
  // index 2 is the bike with id 3.
  EXPECT_NE(ReadSave().find("<CurrentVehicle value=\"2\""), std::string::npos);
  EXPECT_FALSE(shop::EquipCharacter(*eco, 1));
}

TEST_F(Shop, PacksRefillAndDoubling) {
  eco->userstats.User_Gems(3);
  eco->userstats.User_Coins(10);
  EXPECT_EQ(shop::BuyCoinsWithGems(*eco, 0), shop::PackOutcome::NotEnoughGems);
  eco->userstats.User_Gems(5);
  EXPECT_EQ(shop::BuyCoinsWithGems(*eco, 0), shop::PackOutcome::Bought);
  EXPECT_EQ(eco->userstats.User_Gems(), 0);
  EXPECT_EQ(eco->userstats.User_Coins(), 1010);
  // With two packs, 2 is the first index past the end, which makes it the edge case of the range
  // check.
  for (int bad : {-1, 2, 99})
    EXPECT_EQ(shop::BuyCoinsWithGems(*eco, bad), shop::PackOutcome::NoSuchPack);

  EconomyManager::energyBar = 3;
  // The previous purchase left no gems, so this refusal comes from the balance. One gem then lifts
  // energy from 3 to the full 8.
  EXPECT_EQ(shop::BuyEnergyRefill(*eco), shop::RefillOutcome::NoGems);
  eco->userstats.User_Gems(1);
  EXPECT_EQ(shop::BuyEnergyRefill(*eco), shop::RefillOutcome::Refilled);
  EXPECT_EQ(EconomyManager::energyBar, 8);
  EXPECT_EQ(eco->userstats.User_Gems(), 0);
  eco->userstats.User_Gems(4);
  EXPECT_EQ(shop::BuyEnergyRefill(*eco), shop::RefillOutcome::AlreadyFull);
  // A refused refill must not charge: all four gems are still there.
  EXPECT_EQ(eco->userstats.User_Gems(), 4);

  eco->userstats.User_Coins(1200);
  shop::DoubleCoins(*eco);
  EXPECT_EQ(eco->userstats.User_Coins(), 2400);
  // Doubling a balance five short of the limit has to stop at the limit instead of passing it or
  // wrapping round.
  eco->userstats.User_Coins(GameEconomy::kMaxBalance - 5);
  shop::DoubleCoins(*eco);
  EXPECT_EQ(eco->userstats.User_Coins(), GameEconomy::kMaxBalance);
  eco->userstats.User_Coins(GameEconomy::kMaxBalance - 5);
  eco->userstats.User_Gems(20);
  // The pack is sold and its 20 gems are charged even though only five of its 5000 coins still fit
  // under the limit.
  EXPECT_EQ(shop::BuyCoinsWithGems(*eco, 1), shop::PackOutcome::Bought);
  EXPECT_EQ(eco->userstats.User_Coins(), GameEconomy::kMaxBalance);
}

// A writer buys and equips bikes in a loop until it is killed at a random moment. Whatever the
// moment, the save holds exactly one equipped bike, the current index names it, and coins plus
// the prices of the bikes bought add up to the starting coins.
TEST(ShopCrashSafety, KilledPurchasesNeverLoseCoinsOrEquipTwice) {
  TempHome home;
  constexpr int kStart = 100000, kPrice = 700;
  RandomStream rng(20261225);
  for (int round = 0; round < 30; ++round) {
    // Each round starts without a save, so the coins and bikes counted later come from this
    // round's writer alone.
    std::filesystem::remove(SavePath());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      StandardEngine engine;
      GameEconomy e = SmallEconomy();
      e.vehicles.resize(40);
      for (std::size_t i = 0; i < e.vehicles.size(); ++i) {
        e.vehicles[i].id = static_cast<int>(i) + 1;
        e.vehicles[i].Coins_To_Buy = kPrice;
      }
      EconomyManager& m = MakeManager(std::move(e));
      engine.frame(10000);
      // The starting coins are set before the ready byte is sent, so the parent's timer starts
      // with purchases about to begin.
      m.Game_Eco.userstats.User_Coins(kStart);
      const char ready = 'r';
      if (write(fds[1], &ready, 1) != 1) _exit(3);
      // i runs from 1 to 39 and wraps, leaving out bike 0. All 39 bikes cost 27,300 of the 100,000
      // coins, so money never runs out. The second equip jumps to another bike: i = 1 asks for
      // bike 7, still locked on the first pass, while i = 6 asks for bike 2, already bought.
      for (int i = 1;; i = i % 39 + 1) {
        (void)shop::BuyVehicle(m.Game_Eco, i, BuyType::SoftCurrency);
        (void)shop::EquipVehicle(m.Game_Eco, i);
        (void)shop::EquipVehicle(m.Game_Eco, (i * 7) % 40);
      }
    }
    close(fds[1]);
    char c = 0;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    close(fds[0]);
    // The pause is at least one millisecond and is random, so kills fall at different points of
    // buying and equipping.
    usleep(static_cast<useconds_t>(rng.Range(1000, 60000)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    std::optional<XmlDocument> doc = XmlDocument::parse(ReadSave());
    ASSERT_TRUE(doc) << "round " << round;
    const XmlElement root = doc->root();
    // A missing element or attribute reads as -1, which can't pass for the untouched state skipped
    // below and so reaches the checks.
    auto value = [](XmlElement e) {
      return std::stoi(std::string(e.attribute("value").value_or("-1")));
    };
    const int coins = value(root.child("UserStats").child("Coins"));
    const int current = value(root.child("UserStats").child("CurrentVehicle"));
    int equipped = 0, owned = 0, equippedIndex = -1, index = 0;
    for (XmlElement v = root.child("Vehicles").firstChild(); v; v = v.nextSibling(), ++index) {
      if (v.attribute("equipped") == "True") ++equipped, equippedIndex = index;
      // Bike 0 is left out because the writer never pays for it.
      if (index > 0 && v.attribute("unlocked") == "True") ++owned;
    }
    if (coins == 0 && owned == 0) continue;  // killed before the starting coins landed
    EXPECT_EQ(equipped, 1) << "round " << round;
    EXPECT_EQ(current, equippedIndex) << "round " << round;
    // The charge and the unlock must reach the disk in the same save. After three purchases the
    // file holds 97,900 coins, and 3 * 700 brings that back to 100,000; a save with only one half
    // of a purchase is off by 700.
    EXPECT_EQ(coins + owned * kPrice, kStart) << "round " << round;
  }
}

}  // namespace
}  // namespace tf
