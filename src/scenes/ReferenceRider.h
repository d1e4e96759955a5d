#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "scenes/BotBrain.h"

namespace tf {

class Motorcycle_Controller;

/// The reference rider: looks at the bike and the ground ahead as a player would, and plays
/// through the same virtual buttons and on-screen buttons. Used by headless runs and as the
/// attract mode.
class ReferenceRider : public Behaviour {
 public:
  static constexpr std::int64_t kSource = -4000;
  /// TRAILFLIP_BOT_POLICY=careful plays the careful player (BotBrain::careful) instead.
  BotBrain brain = [] {
    BotBrain b;
    const char* policy = std::getenv("TRAILFLIP_BOT_POLICY");
    b.careful = policy && std::string_view(policy) == "careful";
    return b;
  }();

  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;

  /// The ground ahead as last seen: world heights at world x, and the slope under the bike.
  struct Sight {
    bool seen = false;
    float x0 = 0;  // body x when it was cast
    std::array<float, BotView::kAhead.size()> y{};
    float slope = 0;
  };
  static Sight LookAhead(const Motorcycle_Controller& bike);
  /// What the rider sees of this bike now, with the ground of `sight`.
  static BotView Look(const Motorcycle_Controller& bike, const Sight& sight);
  static BotView Look(const Motorcycle_Controller& bike) { return Look(bike, LookAhead(bike)); }

  /// The platform id of the finger the rider presses on-screen controls with.
  static constexpr std::int64_t kFinger = -4001;

 private:
  void set(const char* button, bool& held, bool want);
  void releaseAll();
  /// While a full-screen ad covers the game: watches it out, then presses its close control
  /// where it is drawn. True while the ad is up (the ride waits).
  bool handleAd();

  // The track ahead changes slowly: it is looked at every other physics step.
  Sight sight_;
  int fixedSteps_ = 0;

  bool accelerate_ = false, brake_ = false, reverse_ = false, left_ = false, right_ = false;
  float briefingWait_ = 0.0f;
  bool fingerDown_ = false;
  Vec2 fingerAt_{0.0f};
  // TRAILFLIP_BOT_TRACE=1 prints what the rider sees and does, four times a second.
  bool trace_ = std::getenv("TRAILFLIP_BOT_TRACE") != nullptr;
  float traceClock_ = 0.0f;
};

}  // namespace tf
