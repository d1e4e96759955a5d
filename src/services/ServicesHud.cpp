/*
 * Holds the one installed interface and falls back to a do-nothing object, so callers of get()
 * need no null check and reviveRewarded() then reports false.
 */
#include "services/ServicesHud.h"

namespace tf {

namespace {

class AbsentHud final : public ServicesHud {
 public:
  bool reviveRewarded() override { return false; }
};

std::shared_ptr<ServicesHud>& Installed() {
  static std::shared_ptr<ServicesHud> hud;
  return hud;
}

}  // namespace

void ServicesHud::install(std::shared_ptr<ServicesHud> hud) { Installed() = std::move(hud); }

ServicesHud& ServicesHud::get() {
  static AbsentHud absent;
  ServicesHud* hud = Installed().get();
  return hud ? *hud : absent;
}

}  // namespace tf
