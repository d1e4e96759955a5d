#include "services/RewardHooks.h"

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
  // The menu controller is reached by its operations, so the ad manager needs no menu header.
  Behaviour* menu = FindHandler("Get2xCoins_Reward");
  if (!menu) {
    Log::warnOnce("ads-no-menu", "ads: double-coins reward with no menu controller loaded");
    return false;
  }
  menu->ReceiveMessage("Get2xCoins_Reward", {});
  PreferenceStore::shared().setString("DoubleAllCoinsTime",
                                      Culture::current().formatDateTime(DateTime::now()));
  menu->ReceiveMessage("DoubleAllCoinsButtonSetting", {});
  return true;
}

}  // namespace tf
