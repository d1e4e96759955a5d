/*
 * Imitates an ad network without any real ads. Loads are countdowns and a running ad is elapsed
 * time against a duration, both driven by tick. A load must complete before a show call succeeds,
 * and each show uses it up. A running ad does not end by itself: the owner calls close, which
 * decides the result.
 */
#include "platform/services/SimulatedAdNetwork.h"

#include <cmath>
#include <utility>

namespace tf {

// Unknown text returns false and leaves out untouched.
bool ParseAdFill(const std::string& text, AdFill& out) {
  if (text == "fill")
    out = AdFill::Fill;
  else if (text == "empty")
    out = AdFill::Empty;
  else if (text == "skip")
    out = AdFill::Skip;
  else
    return false;
  return true;
}

const char* AdFillText(AdFill fill) {
  switch (fill) {
    case AdFill::Fill:
      return "fill";
    case AdFill::Empty:
      return "empty";
    case AdFill::Skip:
      return "skip";
  }
  return "fill";
}

SimulatedAdNetwork::SimulatedAdNetwork(std::string name) : name_(std::move(name)) {}

SimulatedAdNetwork::SimulatedAdNetwork(std::string name, Config config)
    : name_(std::move(name)), config_(config) {}

void SimulatedAdNetwork::start(const std::string&) { started_ = true; }

void SimulatedAdNetwork::loadRewarded() {
  if (!started_ || config_.fill == AdFill::Empty || rewardedLoaded_) return;
  if (config_.loadSeconds <= 0.0f)
    rewardedLoaded_ = true;
  else if (rewardedLoadLeft_ < 0.0f)
    rewardedLoadLeft_ = config_.loadSeconds;
}

void SimulatedAdNetwork::loadInterstitial() {
  if (!started_ || config_.fill == AdFill::Empty || interstitialLoaded_) return;
  if (config_.loadSeconds <= 0.0f)
    interstitialLoaded_ = true;
  else if (interstitialLoadLeft_ < 0.0f)
    interstitialLoadLeft_ = config_.loadSeconds;
}

bool SimulatedAdNetwork::showRewarded(std::function<void(AdResult)> onResult) {
  if (!rewardedLoaded_ || showing_ != Showing::None) return false;
  rewardedLoaded_ = false;
  ++rewardedShown_;
  if (config_.fill == AdFill::Skip) {
    // Reported later, like a real video's result, never from inside the show call.
    dismissed_ = onResult ? std::move(onResult) : [](AdResult) {};
    return true;
  }
  showing_ = Showing::Rewarded;
  elapsed_ = 0.0f;
  duration_ = config_.rewardedSeconds;
  onResult_ = std::move(onResult);
  return true;
}

bool SimulatedAdNetwork::showInterstitial() {
  if (!interstitialLoaded_ || showing_ != Showing::None) return false;
  // A shown interstitial stays "loaded" only in name: the next attempt must load again.
  interstitialLoaded_ = false;
  ++interstitialsShown_;
  if (config_.fill == AdFill::Skip) return true;
  showing_ = Showing::Interstitial;
  elapsed_ = 0.0f;
  duration_ = config_.interstitialSeconds;
  onResult_ = nullptr;
  return true;
}

void SimulatedAdNetwork::showBanner(BannerKind kind) {
  // Without fill there is no banner to load; skipping players see no ad of any kind.
  if (config_.fill != AdFill::Fill) return;
  (kind == BannerKind::Banner ? banner_ : bigBanner_) = true;
}
void SimulatedAdNetwork::hideBanner(BannerKind kind) {
  (kind == BannerKind::Banner ? banner_ : bigBanner_) = false;
}
bool SimulatedAdNetwork::bannerVisible(BannerKind kind) const {
  return kind == BannerKind::Banner ? banner_ : bigBanner_;
}

int SimulatedAdNetwork::secondsLeft() const {
  if (showing_ == Showing::None || elapsed_ >= duration_) return 0;
  return static_cast<int>(std::ceil(duration_ - elapsed_));
}

void SimulatedAdNetwork::tick(float realSeconds) {
  if (!(realSeconds > 0.0f)) return;
  auto advanceLoad = [&](float& left, bool& loaded) {
    if (left < 0.0f) return;
    left -= realSeconds;
    if (left <= 0.0f) {
      left = -1.0f;
      loaded = config_.fill != AdFill::Empty;
    }
  };
  advanceLoad(rewardedLoadLeft_, rewardedLoaded_);
  advanceLoad(interstitialLoadLeft_, interstitialLoaded_);
  if (dismissed_) {
    auto cb = std::move(dismissed_);
    dismissed_ = nullptr;
    cb(AdResult::Skipped);
  }
  if (showing_ != Showing::None) elapsed_ += realSeconds;
}

void SimulatedAdNetwork::close() {
  if (showing_ == Showing::None) return;
  const bool rewarded = showing_ == Showing::Rewarded;
  const bool finished = elapsed_ >= duration_;
  showing_ = Showing::None;
  auto cb = std::move(onResult_);
  onResult_ = nullptr;
  if (rewarded && cb) cb(finished ? AdResult::Finished : AdResult::Skipped);
}

}  // namespace tf
