/*
 * Routes the game's ad requests to two network clients. A request names a placement by position;
 * the placement's turn index picks a network, and if that one cannot show, its fail network is
 * tried under a short lock that stops further fallbacks. Awake fills the empty client slots and
 * placement list, Initialize starts the clients and their first loads, and Update ticks them on
 * real time. While a full-screen ad shows, game time is held. AdsCall forwards scene messages to
 * the current instance.
 */
#include "services/AdsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "services/AdOverlay.h"
#include "services/AdsConfig.h"
#include "services/GameServices.h"
#include "services/RewardHooks.h"
#include "services/ServicesHud.h"

namespace tf {

AdsManager* AdsManager::Instance = nullptr;
bool AdsManager::userConsent = false;
bool AdsManager::analyticsStarted_ = false;
AdFill AdsManager::defaultFill = AdFill::Fill;
bool AdsManager::installServices = true;

void AdsManager::ResetClassState() {
  userConsent = false;
  analyticsStarted_ = false;
  defaultFill = AdFill::Fill;
  fillOverride.reset();
  installServices = true;
  useContentConfig = true;
}

// Callers use the index, not adScene, so the order of this list must not change: positions 0 and 4
// both carry Complete, yet one holds interstitials and the other the big banner.
std::vector<AdsManager::AdPlaceholder> AdsManager::DefaultPlacements() {
  using I = InterstitialAdNetwork;
  using R = RewardedAdNetwork;
  std::vector<AdPlaceholder> list(5);
  list[0].adScene = AdScene::Complete;
  list[0].interstitialAds = {I::NetworkA, I::NetworkB};
  list[0].interstitialFailAd = I::NetworkB;
  list[1].adScene = AdScene::Rewarded;
  list[1].rewardedAds = {R::NetworkA, R::NetworkB};
  list[1].rewardedFailAd = R::NetworkB;
  list[2].adScene = AdScene::Mainmenu;
  list[2].bannerAd = BannerAdNetwork::NetworkA;
  list[3].adScene = AdScene::Fail;
  list[3].interstitialAds = {I::NetworkB, I::NetworkA};
  list[3].interstitialFailAd = I::NetworkA;
  list[4].adScene = AdScene::Complete;
  list[4].bigBannerAd = BigBannerAdNetwork::NetworkA;
  return list;
}

void AdsManager::Awake() {
  // A second manager leaves before it touches services, networks or Instance.
  if (Instance && Instance != this) {
    Destroy(&gameObject());
    return;
  }
  Instance = this;
  if (!transform().parent()) DontDestroyOnLoad(gameObject());
  if (installServices) InstallGameServices();
  // The conditional yields a copy, and binding it to a const reference keeps that copy alive to
  // the end of Awake, where makeSim and the placement choice read it.
  const std::optional<AdsConfig>& content =
      useContentConfig ? ContentAdsConfig() : std::optional<AdsConfig>();
  auto makeSim = [&](const char* name) {
    // The fill comes from the content file if there is one, otherwise from defaultFill;
    // fillOverride beats both.
    SimulatedAdNetwork::Config c = content ? content->network : SimulatedAdNetwork::Config{};
    if (!content) c.fill = defaultFill;
    if (fillOverride) c.fill = *fillOverride;
    return std::make_shared<SimulatedAdNetwork>(name, c);
  };
  if (!networkA) networkA = makeSim("A");
  if (!networkB) networkB = makeSim("B");
  // Placements set before Awake are kept; an empty content list counts as no list and gives the
  // defaults.
  if (adPlaceholdersList.empty()) {
    adPlaceholdersList =
        content && !content->placements.empty() ? content->placements : DefaultPlacements();
  }
  if (!GetComponent<AdOverlay>()) gameObject().AddComponent<AdOverlay>();
}

void AdsManager::Start() {
  // If Initialize has already run with a consent answer, it is not repeated here.
  if (autoInitialize && !initialized_) Initialize(userConsent);
}

void AdsManager::OnDestroy() {
  // A manager destroyed during an ad must let go of game time, since its Update will no longer do
  // so.
  if (holding_) Time::holdGameTime(false);
  holding_ = false;
  // A rejected duplicate also passes through here and must not clear the pointer to the surviving
  // manager.
  if (Instance == this) Instance = nullptr;
}

void AdsManager::Update() {
  // Ads run on the real clock: a frozen game (pause, result screen) still shows them.
  const float dt = Time::unscaledDeltaTime();
  if (networkA) networkA->tick(dt);
  // One client may fill both slots; ticking it twice would run its clock at double speed.
  if (networkB && networkB != networkA) networkB->tick(dt);
  SyncGameTimeHold();
}

bool AdsManager::FullScreenAdShowing() const {
  return (networkA && networkA->fullScreenShowing()) || (networkB && networkB->fullScreenShowing());
}

// Calls Time only when the state changes, so each hold is paired with one release. It can
// therefore be called as often as needed, from Update, after a show and after a close.
void AdsManager::SyncGameTimeHold() {
  const bool want = FullScreenAdShowing();
  if (want == holding_) return;
  holding_ = want;
  Time::holdGameTime(want);
}

std::pair<std::string, std::string> AdsManager::RequestExtra() const {
  return userConsent ? std::pair<std::string, std::string>{"color_bg", "9B30FF"}
                     : std::pair<std::string, std::string>{"npa", "1"};
}

// May be called again: network B is started only if it has not been, while network A is started
// each time. The request extra depends on the consent just stored and is set before A's loads, so
// that they can carry it.
void AdsManager::Initialize(bool consent) {
  userConsent = consent;
  if (networkB && !networkB->started()) {
    networkB->start(gameId);
    networkB->loadInterstitial();
    networkB->loadRewarded();
  }
  if (networkA) {
    networkA->start(appId);
    auto [key, value] = RequestExtra();
    networkA->setRequestExtra(key, value);
    networkA->loadInterstitial();
    networkA->loadRewarded();
  }
  initialized_ = true;
  // The flag is static, so a later manager does not start the activation again unless
  // ResetClassState has run.
  if (!analyticsStarted_) {
    analyticsStarted_ = true;
    StartCoroutine("activateAnalytics", activateAnalytics());
  }
}

Coroutine AdsManager::activateAnalytics() {
  co_await WaitSeconds(2.0f);
  if (GameObject* go = analyticsServiceObject.get()) go->SetActive(true);
}

// Returns null, with one warning per position, when the index is out of range. The pointer leads
// into the vector, so it must not be kept across a change to the list.
AdsManager::AdPlaceholder* AdsManager::placement(int position) {
  if (position < 0 || position >= static_cast<int>(adPlaceholdersList.size())) {
    Log::warnOnce("ads-placement-" + std::to_string(position),
                  "ads: no placement at position " + std::to_string(position));
    return nullptr;
  }
  return &adPlaceholdersList[static_cast<std::size_t>(position)];
}

// The old timer is stopped first, or it could release a newer lock early. If a lock set at 0 s is
// cleared by a successful show and set again at 0.3 s, the first timer would end it at 0.5 s,
// after only 0.2 s.
void AdsManager::armFallbackLock() {
  adfail = true;
  StopCoroutine("releaseLock");
  StartCoroutine("releaseLock", releaseLock());
}

Coroutine AdsManager::releaseLock() {
  // Real time: a video or a frozen screen must not keep the lock.
  co_await WaitRealSeconds(0.5f);
  adfail = false;
}

bool AdsManager::ShowRewardedVideo(int position) {
  AdPlaceholder* p = placement(position);
  if (!p || p->rewardedAds.empty()) return false;
  const int count = static_cast<int>(p->rewardedAds.size());
  // The index sits in a public structure and the list may have shrunk, so it is brought back into
  // range before use. With two networks the turns run 0, 1, 0.
  if (p->rewardedAdCallIndex < 0 || p->rewardedAdCallIndex >= count) p->rewardedAdCallIndex = 0;
  const RewardedAdNetwork network =
      p->rewardedAds[static_cast<std::size_t>(p->rewardedAdCallIndex)];
  // The request carries its own kind: a later video from another button never pays this one.
  const std::string kind = std::exchange(RewardType, std::string());
  const bool shown = showRewardedOn(network, *p, true, kind);
  // The turn advances whether or not a video was shown.
  p->rewardedAdCallIndex = (p->rewardedAdCallIndex + 1) % count;
  // Holds game time at once instead of waiting for the next Update.
  SyncGameTimeHold();
  return shown;
}

// Tries one network and, on a miss, calls itself once with the placement's fail network. If A has
// nothing ready, the lock is set, A is asked to load and B is tried; if B misses too, adfail is
// already true and the call returns false. Requests made while the lock lasts get their turn's
// network but no fallback.
bool AdsManager::showRewardedOn(RewardedAdNetwork network, AdPlaceholder& p, bool firstTry,
                                const std::string& kind) {
  AdNetwork* client = nullptr;
  if (network == RewardedAdNetwork::NetworkA)
    client = networkA.get();
  else if (network == RewardedAdNetwork::NetworkB)
    client = networkB.get();
  if (!client) return false;

  if (client->rewardedReady()) {
    // The result can arrive after this manager is gone, so the callback reaches it through a Ref.
    // The kind is copied into the callback because RewardType has been cleared by then.
    Ref<AdsManager> self(this);
    const bool shown = client->showRewarded([self, client, kind](AdResult r) {
      if (AdsManager* m = self.get()) m->onRewardedResult(client, r, kind);
    });
    if (shown) {
      adfail = false;
      return true;
    }
  }
  if (adfail) return false;
  armFallbackLock();
  // A miss on network A asks for a new video straight away. Network B is only helped here if it
  // was never started; otherwise its next load comes from onRewardedResult.
  if (network == RewardedAdNetwork::NetworkA) {
    client->loadRewarded();
  } else if (!client->started()) {
    client->start(gameId);
    client->loadRewarded();
  }
  // The second try cannot fall back again: the lock is now set.
  (void)firstTry;
  return showRewardedOn(p.rewardedFailAd, p, false, kind);
}

void AdsManager::onRewardedResult(AdNetwork* network, AdResult result, const std::string& kind) {
  // A closed video is followed by a fresh request on the same network.
  if (network) network->loadRewarded();
  if (result == AdResult::Finished) pay(kind);
}

void AdsManager::ShowInterstitial(int position) {
  AdPlaceholder* p = placement(position);
  if (!p || p->interstitialAds.empty()) return;
  const int count = static_cast<int>(p->interstitialAds.size());
  if (p->interstitialAdCallIndex < 0 || p->interstitialAdCallIndex >= count)
    p->interstitialAdCallIndex = 0;
  const InterstitialAdNetwork network =
      p->interstitialAds[static_cast<std::size_t>(p->interstitialAdCallIndex)];
  showInterstitialOn(network, *p, true);
  p->interstitialAdCallIndex = (p->interstitialAdCallIndex + 1) % count;
  SyncGameTimeHold();
}

// Follows the same course as showRewardedOn, but no result comes back, so any reload has to be
// requested here.
void AdsManager::showInterstitialOn(InterstitialAdNetwork network, AdPlaceholder& p,
                                    bool firstTry) {
  AdNetwork* client = nullptr;
  if (network == InterstitialAdNetwork::NetworkA)
    client = networkA.get();
  else if (network == InterstitialAdNetwork::NetworkB)
    client = networkB.get();
  if (!client) return;

  if (client->interstitialReady() && client->showInterstitial()) {
    adfail = false;
    // Network B fetches its next ad by itself; network A waits for an attempt that finds none.
    if (network == InterstitialAdNetwork::NetworkB) client->loadInterstitial();
    return;
  }
  if (adfail) return;
  armFallbackLock();
  if (network == InterstitialAdNetwork::NetworkA) {
    client->loadInterstitial();
  } else if (!client->started()) {
    client->start(gameId);
    client->loadInterstitial();
  }
  (void)firstTry;
  // A fail network of None finds no client and ends the attempt, though the lock has been set by
  // then.
  showInterstitialOn(p.interstitialFailAd, p, false);
}

void AdsManager::ShowBanner(int position) {
  AdPlaceholder* p = placement(position);
  if (p && p->bannerAd == BannerAdNetwork::NetworkA && networkA)
    networkA->showBanner(BannerKind::Banner);
}

void AdsManager::ShowBigBanner(int position) {
  AdPlaceholder* p = placement(position);
  if (p && p->bigBannerAd == BigBannerAdNetwork::NetworkA && networkA) {
    networkA->showBanner(BannerKind::BigBanner);
  }
}

void AdsManager::HideBanner() {
  if (networkA) networkA->hideBanner(BannerKind::Banner);
}

void AdsManager::HideBigBanner() {
  if (networkA) networkA->hideBanner(BannerKind::BigBanner);
}

void AdsManager::RewardedAdCompletedCallback() { pay(std::exchange(RewardType, std::string())); }

// An empty or unknown kind pays nothing and logs nothing, so the strings must match exactly what
// callers put in RewardType.
void AdsManager::pay(const std::string& kind) {
  if (kind == "CheckPoint") {
    if (!ServicesHud::get().reviveRewarded())
      Log::warnOnce("ads-no-ui", "ads: revive reward with no interface controller");
  } else if (kind == "2xCoins") {
    (void)PayDoubleCoins();
  }
}

// The message names are plain strings that must match what the senders use; renaming a method does
// not change them. Without a manager instance the calls do nothing.
AdsCall::AdsCall() {
  RegisterMessage("Addscall", [this](const MessageArg& a) { Addscall(ArgInt(a)); });
  RegisterMessage("AddsReward", [this](const MessageArg& a) { AddsReward(ArgInt(a)); });
  RegisterMessage("AddsBanner", [this](const MessageArg& a) { AddsBanner(ArgInt(a)); });
  RegisterMessage("BigBannerCall", [this](const MessageArg& a) { BigBannerCall(ArgInt(a)); });
}

void AdsCall::Addscall(int placement) {
  if (AdsManager::Instance) AdsManager::Instance->ShowInterstitial(placement);
}
void AdsCall::AddsReward(int placement) {
  if (AdsManager::Instance) (void)AdsManager::Instance->ShowRewardedVideo(placement);
}
void AdsCall::AddsBanner(int placement) {
  if (AdsManager::Instance) AdsManager::Instance->ShowBanner(placement);
}
void AdsCall::BigBannerCall(int placement) {
  if (AdsManager::Instance) AdsManager::Instance->ShowBigBanner(placement);
}

}  // namespace tf
