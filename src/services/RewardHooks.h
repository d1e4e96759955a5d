#pragma once

namespace tf {

/// Pays the double-coins video on the menu controller of the loaded scene: doubles the coins,
/// stamps "DoubleAllCoinsTime" with the current local time, refreshes the offer button.
/// Returns false when no menu controller is loaded (nothing is paid).
bool PayDoubleCoins();

}  // namespace tf
