#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/SimulatedAdNetwork.h"

namespace tf {

/// The game's single entry point to advertising. Placements are addressed by position; each
/// keeps its own turns over its networks and falls back once to a fail network when the turn's
/// network has nothing ready. Made once per process; a second copy destroys itself.
class AdsManager : public Behaviour {
 public:
  enum class AdScene {
    Mainmenu = 0,
    Loading1 = 1,
    Loading2 = 2,
    Pause = 3,
    Complete = 4,
    Fail = 5,
    Rewarded = 6,
    AppExit = 7,
    SelectionScene = 8
  };
  enum class InterstitialAdNetwork {
    None = 0,
    NetworkA = 1,
    NetworkC = 2,
    NetworkB = 3,
    NetworkD = 4
  };
  enum class RewardedAdNetwork { None = 0, NetworkA = 1, NetworkB = 2, NetworkC = 3, NetworkD = 4 };
  enum class BannerAdNetwork { None = 0, NetworkA = 1 };
  enum class BigBannerAdNetwork { None = 0, NetworkA = 1 };

  struct AdPlaceholder {
    AdScene adScene = AdScene::Mainmenu;
    std::vector<InterstitialAdNetwork> interstitialAds;
    InterstitialAdNetwork interstitialFailAd = InterstitialAdNetwork::None;
    int interstitialAdCallIndex = 0;
    std::vector<RewardedAdNetwork> rewardedAds;
    RewardedAdNetwork rewardedFailAd = RewardedAdNetwork::None;
    int rewardedAdCallIndex = 0;
    BannerAdNetwork bannerAd = BannerAdNetwork::None;
    BigBannerAdNetwork bigBannerAd = BigBannerAdNetwork::None;
  };

  static AdsManager* Instance;
  static bool userConsent;

  std::vector<AdPlaceholder> adPlaceholdersList;
  /// The kind the next rewarded request carries; each request takes it and clears it.
  std::string RewardType;
  bool adfail = false;
  // Ad network A ids.
  std::string appId;
  std::string interstitialUnitId;
  std::string bannerUnitId;
  std::string bigBannerUnitId;
  std::string rewardedUnitId;
  // Ad network B id.
  std::string gameId;
  /// Activated 2 s of game time after the analytics tracker starts.
  Ref<GameObject> analyticsServiceObject;

  /// The two network clients. Left empty, Awake puts simulated networks in both slots.
  std::shared_ptr<AdNetwork> networkA;
  std::shared_ptr<AdNetwork> networkB;

  /// Fill of the simulated networks made by Awake when the content says none.
  static AdFill defaultFill;
  /// The command line's --ads: over the content's fill, in a window as headless.
  static inline std::optional<AdFill> fillOverride;
  /// The first manager of the process installs the analytics file and share sheet.
  static bool installServices;
  /// Puts the class-wide fields back to their first values (registered with ProcessState).
  static void ResetClassState();
  /// Simulated networks and empty placements come from ads.json of the content folder.
  static inline bool useContentConfig = true;
  /// Without a splash to start the clients, the manager starts them itself on its first frame.
  bool autoInitialize = true;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Starts the clients with the consent answer.
  void Initialize(bool consent);
  /// True when a video started to play; the reward is paid later, only if watched to the end.
  bool ShowRewardedVideo(int placement);
  void ShowInterstitial(int placement);
  void ShowBanner(int placement);
  void ShowBigBanner(int placement);
  void HideBanner();
  void HideBigBanner();
  /// Pays according to RewardType ("CheckPoint": revive, "2xCoins": double coins) and clears
  /// it. A video's own payment uses the kind set when it was asked for.
  void RewardedAdCompletedCallback();

  /// Whether an interstitial or a rewarded video covers the game. While one does, game time
  /// stands still (clocks, countdowns, physics), as the platform's ad screen pauses the app.
  bool FullScreenAdShowing() const;
  /// Holds or lets go of game time to match FullScreenAdShowing (after a show or a close).
  void SyncGameTimeHold();

  /// Key and value of the extra carried by network A's interstitial and banner requests.
  std::pair<std::string, std::string> RequestExtra() const;
  bool initialized() const { return initialized_; }

  /// The placements the game uses (0 level-complete interstitial, 1 rewarded, 2 menu banner,
  /// 3 failure interstitial, 4 big banner), alternating the two networks with a fallback.
  static std::vector<AdPlaceholder> DefaultPlacements();

 private:
  AdPlaceholder* placement(int position);
  bool showRewardedOn(RewardedAdNetwork network, AdPlaceholder& p, bool firstTry,
                      const std::string& kind);
  void showInterstitialOn(InterstitialAdNetwork network, AdPlaceholder& p, bool firstTry);
  void armFallbackLock();
  void onRewardedResult(AdNetwork* network, AdResult result, const std::string& kind);
  void pay(const std::string& kind);
  Coroutine releaseLock();
  Coroutine activateAnalytics();

  bool initialized_ = false;
  bool holding_ = false;
  static bool analyticsStarted_;
};

/// Lets scene buttons reach the ad manager by placement position.
class AdsCall : public Behaviour {
 public:
  AdsCall();
  void Addscall(int placement);
  void AddsReward(int placement);
  void AddsBanner(int placement);
  void BigBannerCall(int placement);
};

}  // namespace tf
