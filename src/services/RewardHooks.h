#pragma once

namespace tf {

/// Pays the double-coins video on the game data itself, so a player who leaves the menu while
/// the video plays still gets it: doubles the coins (saturating), stamps "DoubleAllCoinsTime",
/// and refreshes the menu's status bar and offer button when a menu is loaded. Returns false
/// when there is no game data (nothing is paid).
bool PayDoubleCoins();

}  // namespace tf
