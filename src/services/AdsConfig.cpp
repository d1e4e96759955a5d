#include "services/AdsConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/ContentJson.h"
#include "platform/core/Log.h"
#include "platform/storage/Paths.h"

namespace tf {
namespace {

using json = nlohmann::json;
using content::FieldReader;
using A = AdsManager;

// A countdown or load time past an hour is a typo, not a wish.
constexpr float kMaxSeconds = 3600.0f;

// Network numbers as the enums count them: 0 is no ad, then the networks of that kind.
constexpr int kMaxAdScene = static_cast<int>(A::AdScene::SelectionScene);
constexpr int kMaxInterstitial = static_cast<int>(A::InterstitialAdNetwork::NetworkD);
constexpr int kMaxRewarded = static_cast<int>(A::RewardedAdNetwork::NetworkD);
constexpr int kMaxBanner = static_cast<int>(A::BannerAdNetwork::NetworkA);
constexpr int kMaxBigBanner = static_cast<int>(A::BigBannerAdNetwork::NetworkA);

template <class E>
void network(FieldReader& r, const json& o, const std::string& at, const char* key, E& out,
             int max) {
  int n = static_cast<int>(out);
  r.integer(o, at, key, n, false, 0, max);
  out = static_cast<E>(n);
}

template <class E>
void networks(FieldReader& r, const json& o, const std::string& at, const char* key,
              std::vector<E>& out, int max) {
  std::vector<int> ns;
  r.integers(o, at, key, ns, 0, max);
  for (int n : ns) out.push_back(static_cast<E>(n));
}

A::AdPlaceholder readPlacement(FieldReader& r, const json& p, const std::string& at) {
  A::AdPlaceholder ph;
  if (!r.onlyKnown(p, at,
                   {"adScene", "interstitialAds", "interstitialFailAd", "rewardedAds",
                    "rewardedFailAd", "bannerAd", "bigBannerAd"})) {
    return ph;
  }
  network(r, p, at, "adScene", ph.adScene, kMaxAdScene);
  networks(r, p, at, "interstitialAds", ph.interstitialAds, kMaxInterstitial);
  network(r, p, at, "interstitialFailAd", ph.interstitialFailAd, kMaxInterstitial);
  networks(r, p, at, "rewardedAds", ph.rewardedAds, kMaxRewarded);
  network(r, p, at, "rewardedFailAd", ph.rewardedFailAd, kMaxRewarded);
  network(r, p, at, "bannerAd", ph.bannerAd, kMaxBanner);
  network(r, p, at, "bigBannerAd", ph.bigBannerAd, kMaxBigBanner);
  return ph;
}

}  // namespace

std::optional<AdsConfig> ParseAdsConfig(const std::string& text, std::string* error,
                                        const std::string& file) {
  auto refuse = [&](std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return refuse(content::SyntaxError(text, file));
  FieldReader r(file);
  AdsConfig c;
  if (r.onlyKnown(
          j, "", {"fill", "rewardedSeconds", "interstitialSeconds", "loadSeconds", "placements"})) {
    std::string fill = AdFillText(c.network.fill);
    r.choice(j, "", "fill", fill, {"fill", "empty", "skip"});
    ParseAdFill(fill, c.network.fill);
    r.number(j, "", "rewardedSeconds", c.network.rewardedSeconds, false, 0.0f, kMaxSeconds);
    r.number(j, "", "interstitialSeconds", c.network.interstitialSeconds, false, 0.0f, kMaxSeconds);
    r.number(j, "", "loadSeconds", c.network.loadSeconds, false, 0.0f, kMaxSeconds);
    if (const json* placements = r.list(j, "", "placements")) {
      for (std::size_t i = 0; i < placements->size() && r.ok(); ++i) {
        c.placements.push_back(
            readPlacement(r, (*placements)[i], FieldReader::index("placements", i)));
      }
    }
  }
  if (!r.ok()) return refuse(r.error());
  return c;
}

const std::optional<AdsConfig>& ContentAdsConfig() {
  static const std::optional<AdsConfig> config = [] {
    const std::string path = Paths::join(Paths::contentDir(), "ads.json");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      Log::warnOnce("ads-config", "ads: no " + path + "; built-in placements");
      return std::optional<AdsConfig>();
    }
    std::stringstream s;
    s << in.rdbuf();
    std::string error;
    auto c = ParseAdsConfig(s.str(), &error, path);
    if (!c) Log::warnOnce("ads-config", "ads: " + error + "; built-in placements");
    return c;
  }();
  return config;
}

}  // namespace tf
