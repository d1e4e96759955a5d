/*
 * Applies the shop's purchases and equips to a GameEconomy. Bikes and riders share the templates
 * buy and equip, which take a record found by at(). Those two and the coin pack exchange make all
 * their checks before the first write, then write while an EconomyManager::Batch is alive.
 */
#include "data/ShopRules.h"

#include <string>

#include "data/EconomyManager.h"

namespace tf::shop {
namespace {

// Null for an index outside the list: with 3 records, 0 to 2 are valid. The pointer goes into the
// vector itself, so it must not be kept across a change of the list's size.
template <class Record>
Record* at(std::vector<Record>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

// The order of the tests decides the answer: an owned record gives AlreadyOwned even when the
// balance is too low.
template <class Record>
Outcome buy(GameEconomy& eco, Record* item, BuyType type) {
  if (!item || (type != BuyType::SoftCurrency && type != BuyType::HardCurrency))
    return Outcome::NoSuchItem;
  if (item->Unlocked()) return Outcome::AlreadyOwned;
  const bool coins = type == BuyType::SoftCurrency;
  const int price = coins ? item->Coins_To_Buy : item->Gems_To_Buy;
  // Refused before the subtraction, which would otherwise pay the player: a balance of 50 and a
  // price of -10 would give 60. A price of 0 passes and costs nothing.
  if (price < 0) return Outcome::NotForSale;
  GameEconomy::UserStats& user = eco.userstats;
  const int balance = coins ? user.User_Coins() : user.User_Gems();
  if (balance < price) return Outcome::NotEnough;
  // Lives until the return, so the payment and the unlock both fall inside it.
  EconomyManager::Batch batch;
  if (coins)
    user.User_Coins(balance - price);
  else
    user.User_Gems(balance - price);
  item->Unlocked(true);
  return Outcome::Bought;
}

template <class Record>
bool equip(std::vector<Record>& list, int index, int current,
           void (GameEconomy::UserStats::*setCurrent)(int), GameEconomy::UserStats& user) {
  Record* item = at(list, index);
  // An equipped record is refused only if the stored current index agrees. If the mark and the
  // index differ, the call goes on and brings them back together.
  if (!item || !item->Unlocked() || (item->Equipped() && index == current)) return false;
  EconomyManager::Batch batch;
  // Every other record loses the mark, so a save that somehow held two ends with one.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (static_cast<int>(i) != index && list[i].Equipped()) list[i].Equipped(false);
  (user.*setCurrent)(index);
  item->Equipped(true);
  return true;
}

}  // namespace

Outcome BuyVehicle(GameEconomy& eco, int index, BuyType type) {
  return buy(eco, at(eco.vehicles, index), type);
}

Outcome BuyCharacter(GameEconomy& eco, int index, BuyType type) {
  return buy(eco, at(eco.characters, index), type);
}

bool EquipVehicle(GameEconomy& eco, int index) {
  // User_Current_Vehicle is both getter and setter; the parameter type of equip selects the
  // overload that takes an int.
  return equip(eco.vehicles, index, eco.userstats.User_Current_Vehicle(),
               &GameEconomy::UserStats::User_Current_Vehicle, eco.userstats);
}

bool EquipCharacter(GameEconomy& eco, int index) {
  return equip(eco.characters, index, eco.userstats.User_Current_Character(),
               &GameEconomy::UserStats::User_Current_Character, eco.userstats);
}

PackOutcome BuyCoinsWithGems(GameEconomy& eco, int index) {
  const GameEconomy::CoinsPack* pack = at(eco.coinsPacks, index);
  if (!pack || pack->Price_Diamonds < 0) return PackOutcome::NoSuchPack;
  GameEconomy::UserStats& user = eco.userstats;
  // After this test the subtraction below cannot take the gems under 0.
  if (user.User_Gems() < pack->Price_Diamonds) return PackOutcome::NotEnoughGems;
  EconomyManager::Batch batch;
  user.User_Gems(user.User_Gems() - pack->Price_Diamonds);
  user.User_Coins(GameEconomy::SaturatedAdd(user.User_Coins(), pack->Coins));
  return PackOutcome::Bought;
}

RefillOutcome BuyEnergyRefill(GameEconomy& eco) {
  GameEconomy::UserStats& user = eco.userstats;
  // Gems are tested first, so a player with none gets NoGems even when the meter is full.
  if (user.User_Gems() <= 0) return RefillOutcome::NoGems;
  if (EconomyManager::IsEnergyFull()) return RefillOutcome::AlreadyFull;
  user.User_Gems(user.User_Gems() - 1);
  EconomyManager::RefillEnergy();
  return RefillOutcome::Refilled;
}

void DoubleCoins(GameEconomy& eco) {
  const int coins = eco.userstats.User_Coins();
  eco.userstats.User_Coins(GameEconomy::SaturatedAdd(coins, coins));
}

std::string PriceText(int price) { return price <= 0 ? "n/a" : std::to_string(price); }

}  // namespace tf::shop
