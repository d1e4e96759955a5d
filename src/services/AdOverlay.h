#pragma once

#include <array>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace tf {

class AdsManager;
class SimulatedAdNetwork;
class Text;

/// Draws what the simulated ad networks show: the game's own promotions (a shop bike, the
/// challenge set, the daily reward) full-screen with a countdown and a close control named
/// "AdClose", and in the banner and big-banner places. Each showing takes the next promotion
/// in turn. Lives next to the ad manager and builds its canvas the first time something shows.
class AdOverlay : public Behaviour {
 public:
  void Update() override;

  /// What the close control does: ends the ad; the game goes on where it asked for it.
  void CloseAd();

 private:
  struct Slot {
    Ref<GameObject> root;
    std::array<Ref<GameObject>, 3> promos;
    int next = 0;
    bool shown = false;
  };

  void build();
  SimulatedAdNetwork* showingNetwork() const;
  bool bannerShown(int kind) const;
  static void show(Slot& slot, bool on);

  Ref<GameObject> canvas_;
  Slot full_, banner_, big_;
  Ref<Text> countdown_;
  Ref<Text> closeLabel_;
};

}  // namespace tf
