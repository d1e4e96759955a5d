#pragma once

#include "data/GameEconomy.h"

namespace tf::shop {

/// How a purchase is paid, numbered as the menu's buttons pass it.
enum class BuyType { None = 0, SoftCurrency = 1, HardCurrency = 2 };

enum class Outcome {
  Bought,
  NotEnough,     // the balance does not cover the price: nothing changes
  AlreadyOwned,  // nothing to buy
  NotForSale,    // a negative price closes that way of buying
  NoSuchItem,    // an index outside the records, or no way of paying
};

// Each change below is one durable write of the save (an EconomyManager batch): a kill during
// a purchase or an equip never takes the price without the item, or leaves zero or two items
// equipped.

/// Buys the bike or rider record at `index` (0-based) with coins or gems. Buying never equips.
Outcome BuyVehicle(GameEconomy& eco, int index, BuyType type);
Outcome BuyCharacter(GameEconomy& eco, int index, BuyType type);
/// Equips an owned record in place of the equipped one; false (nothing changes) for a locked,
/// already equipped or unknown record.
bool EquipVehicle(GameEconomy& eco, int index);
bool EquipCharacter(GameEconomy& eco, int index);

enum class PackOutcome { Bought, NotEnoughGems, NoSuchPack };
/// Exchanges gems for coin pack `index` (0-based); coins saturate at the balance cap.
PackOutcome BuyCoinsWithGems(GameEconomy& eco, int index);

enum class RefillOutcome { Refilled, NoGems, AlreadyFull };
/// One gem fills the energy meter.
RefillOutcome BuyEnergyRefill(GameEconomy& eco);

/// Doubles the coins owned, saturating at the balance cap.
void DoubleCoins(GameEconomy& eco);

/// A price as shown: its number, or "n/a" when it is 0 or less.
std::string PriceText(int price);

}  // namespace tf::shop
