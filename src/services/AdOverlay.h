#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace tf {

class AdsManager;
class SimulatedAdNetwork;
class Text;

/// Draws what the simulated ad networks show: the full-screen test ad with its countdown and
/// close button, and labelled placeholders where the banner and the big banner would be.
/// Lives next to the ad manager and builds its canvas the first time something is shown.
class AdOverlay : public Behaviour {
 public:
  void Update() override;

  /// The close button of the full-screen ad.
  void CloseAd();

 private:
  void build();
  SimulatedAdNetwork* showingNetwork() const;
  bool bannerShown(int kind) const;

  Ref<GameObject> canvas_;
  Ref<GameObject> fullScreen_;
  Ref<GameObject> banner_;
  Ref<GameObject> bigBanner_;
  Ref<Text> title_;
  Ref<Text> countdown_;
  Ref<Text> closeLabel_;
};

}  // namespace tf
