#pragma once

#include <functional>
#include <string>

namespace tf {

/// How a rewarded video ended.
enum class AdResult { Finished, Skipped, Failed };

/// Where a banner view sits on screen.
enum class BannerKind { Banner, BigBanner };

/// One ad network client, as the ad manager needs it: load, ask whether an ad is ready,
/// show it, and the completion report of a rewarded video.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  virtual void start(const std::string& appId) = 0;
  virtual bool started() const = 0;

  virtual void loadRewarded() = 0;
  virtual bool rewardedReady() const = 0;
  /// Shows a rewarded video if one is ready; onResult is called once, later, with the outcome.
  virtual bool showRewarded(std::function<void(AdResult)> onResult) = 0;

  virtual void loadInterstitial() = 0;
  virtual bool interstitialReady() const = 0;
  virtual bool showInterstitial() = 0;

  /// Extra key carried by requests (consent); a network may ignore it.
  virtual void setRequestExtra(const std::string& key, const std::string& value) {}

  /// Banner views; a network without banners ignores these.
  virtual void showBanner(BannerKind kind) {}
  virtual void hideBanner(BannerKind kind) {}
  virtual bool bannerVisible(BannerKind kind) const { return false; }

  /// Whether a full-screen ad (interstitial or rewarded video) covers the game now.
  virtual bool fullScreenShowing() const { return false; }

  /// Advances a shown ad by real seconds.
  virtual void tick(float realSeconds) {}
};

}  // namespace tf
