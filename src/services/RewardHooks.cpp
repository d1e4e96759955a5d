#include "services/RewardHooks.h"

#include "data/EconomyManager.h"
#include "data/PreferenceKeys.h"
#include "data/ShopRules.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/Culture.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PreferenceStore.h"

namespace tf {
namespace {

Behaviour* FindHandler(const char* operation) {
  for (Behaviour* b : Engine::current().behaviours()) {
    if (b && b->isActiveAndEnabled() && b->HandlesMessage(operation)) return b;
  }
  return nullptr;
}

}  // namespace

bool PayDoubleCoins() {
  if (!EconomyManager::instance) {
    Log::warnOnce("ads-no-economy", "ads: double-coins reward with no game data loaded");
    return false;
  }
  shop::DoubleCoins(EconomyManager::instance->Game_Eco);
  {
    // The UTC stamp is the one read back; the local text stays for older readers.
    PreferenceStore& prefs = PreferenceStore::shared();
    PreferenceStore::Batch batch(prefs);
    prefs.setString(PreferenceKeys::DoubleAllCoinsTimeUtc,
                    PreferenceKeys::formatUtcSeconds(DateTime::utcNowSeconds()));
    prefs.setString(PreferenceKeys::DoubleAllCoinsTime,
                    Culture::current().formatDateTime(DateTime::now()));
  }
  // The menu controller is reached by its operations, so the ad manager needs no menu header.
  if (Behaviour* menu = FindHandler("DoubleAllCoinsButtonSetting")) {
    menu->ReceiveMessage("LoadStatusBarData", {});
    menu->ReceiveMessage("DoubleAllCoinsButtonSetting", {});
  }
  return true;
}

}  // namespace tf
