#pragma once

#include <string>

#include "platform/services/AdNetwork.h"

namespace tf {

/// What the simulated network does when asked for an ad.
enum class AdFill {
  Fill,   // ads are ready; a shown ad stays until its close control is pressed
  Empty,  // nothing is ever ready, banners included
  Skip,   // ads are ready, but the player dismisses each at once: none stays on screen (no
          // banners either) and a rewarded video reports Skipped
};

/// Parses "fill", "empty" or "skip".
bool ParseAdFill(const std::string& text, AdFill& out);
const char* AdFillText(AdFill fill);

/// A built-in network with full-screen ads: a countdown and a close control. A rewarded video
/// reports Finished only when it is closed after its countdown; closed earlier it reports
/// Skipped. Nothing closes an ad but close(), which the overlay's close control calls, so a
/// headless run shows the same screens as a window.
class SimulatedAdNetwork final : public AdNetwork {
 public:
  struct Config {
    AdFill fill = AdFill::Fill;
    float rewardedSeconds = 5.0f;      // countdown of a rewarded video
    float interstitialSeconds = 3.0f;  // countdown of an interstitial
    float loadSeconds = 0.5f;          // a requested ad becomes ready this much later
  };

  explicit SimulatedAdNetwork(std::string name);
  SimulatedAdNetwork(std::string name, Config config);

  void start(const std::string& appId) override;
  bool started() const override { return started_; }

  void loadRewarded() override;
  bool rewardedReady() const override { return rewardedLoaded_; }
  bool showRewarded(std::function<void(AdResult)> onResult) override;

  void loadInterstitial() override;
  bool interstitialReady() const override { return interstitialLoaded_; }
  bool showInterstitial() override;

  void setRequestExtra(const std::string& key, const std::string& value) override {
    extraKey_ = key;
    extraValue_ = value;
  }
  const std::string& requestExtraKey() const { return extraKey_; }
  const std::string& requestExtraValue() const { return extraValue_; }

  void showBanner(BannerKind kind) override;
  void hideBanner(BannerKind kind) override;
  bool bannerVisible(BannerKind kind) const override;

  bool fullScreenShowing() const override { return showing_ != Showing::None; }

  void tick(float realSeconds) override;

  // The full-screen ad, for the overlay that draws it.
  enum class Showing { None, Rewarded, Interstitial };
  Showing showing() const { return showing_; }
  /// Whole seconds left on the countdown, rounded up; 0 once it may close with a reward.
  int secondsLeft() const;
  bool countdownOver() const { return elapsed_ >= duration_; }
  /// The close button: ends the ad; a rewarded video pays only after its countdown.
  void close();

  const std::string& name() const { return name_; }
  Config& config() { return config_; }
  int rewardedShown() const { return rewardedShown_; }
  int interstitialsShown() const { return interstitialsShown_; }

 private:
  std::string name_;
  Config config_;
  bool started_ = false;
  bool rewardedLoaded_ = false;
  bool interstitialLoaded_ = false;
  float rewardedLoadLeft_ = -1.0f;  // < 0: no load pending
  float interstitialLoadLeft_ = -1.0f;
  bool banner_ = false;
  bool bigBanner_ = false;
  Showing showing_ = Showing::None;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
  std::function<void(AdResult)> onResult_;
  std::function<void(AdResult)> dismissed_;  // Skip: a video dismissed at once reports next tick
  int rewardedShown_ = 0;
  int interstitialsShown_ = 0;
  std::string extraKey_;
  std::string extraValue_;
};

}  // namespace tf
