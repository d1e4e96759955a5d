/*
 * Turns the text of ads.json into settings for the simulated networks and a list of placements for
 * AdsManager. The text is refused when it is not a JSON object or its fill is not a known word;
 * other unusable values fall back to a default or to 0. ContentAdsConfig reads the file on its
 * first call and keeps the outcome, good or bad, so later edits to the file count only after a
 * restart.
 */
#include "services/AdsConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/storage/Paths.h"

namespace tf {
namespace {

// Anything but an integer from 0 to maxValue becomes 0, which is None for the network enums and
// Mainmenu for AdScene. With a maximum of 4, a 5, a -1 or a string all give 0.
template <class E>
E Network(const nlohmann::json& v, int maxValue) {
  const int n = v.is_number_integer() ? v.get<int>() : 0;
  return static_cast<E>(n >= 0 && n <= maxValue ? n : 0);
}

}  // namespace

std::optional<AdsConfig> ParseAdsConfig(const std::string& text, std::string* error) {
  // The false argument turns exceptions off, so malformed text comes back as a discarded value,
  // tested next.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = "ads.json is not a JSON object";
    return std::nullopt;
  }
  AdsConfig c;
  AdFill fill = AdFill::Fill;
  if (j.contains("fill")) {
    if (!j["fill"].is_string() || !ParseAdFill(j["fill"].get<std::string>(), fill)) {
      if (error) *error = "ads.json: fill must be fill, empty or skip";
      return std::nullopt;
    }
  }
  c.network.fill = fill;
  // A missing, non-numeric or negative duration leaves the default in place.
  auto seconds = [&](const char* key, float& out) {
    if (j.contains(key) && j[key].is_number() && j[key].get<double>() >= 0.0) out = j[key].get<float>();
  };
  seconds("rewardedSeconds", c.network.rewardedSeconds);
  seconds("interstitialSeconds", c.network.interstitialSeconds);
  seconds("loadSeconds", c.network.loadSeconds);
  using A = AdsManager;
  if (j.contains("placements") && j["placements"].is_array()) {
    for (const auto& p : j["placements"]) {
      if (!p.is_object()) continue;
      A::AdPlaceholder ph;
      ph.adScene = Network<A::AdScene>(p.value("adScene", nlohmann::json(0)), 8);
      for (const auto& n : p.value("interstitialAds", nlohmann::json::array())) {
        // An unusable entry is kept as None and still takes its turn: the list [1, 9] becomes
        // network A, then None, so every second request shows nothing.
        ph.interstitialAds.push_back(Network<A::InterstitialAdNetwork>(n, 4));
      }
      ph.interstitialFailAd = Network<A::InterstitialAdNetwork>(p.value("interstitialFailAd", nlohmann::json(0)), 4);
      for (const auto& n : p.value("rewardedAds", nlohmann::json::array())) {
        ph.rewardedAds.push_back(Network<A::RewardedAdNetwork>(n, 4));
      }
      ph.rewardedFailAd = Network<A::RewardedAdNetwork>(p.value("rewardedFailAd", nlohmann::json(0)), 4);
      ph.bannerAd = Network<A::BannerAdNetwork>(p.value("bannerAd", nlohmann::json(0)), 1);
      ph.bigBannerAd = Network<A::BigBannerAdNetwork>(p.value("bigBannerAd", nlohmann::json(0)), 1);
      c.placements.push_back(std::move(ph));
    }
  }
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
    auto c = ParseAdsConfig(s.str(), &error);
    if (!c) Log::warnOnce("ads-config", "ads: " + error + "; built-in placements");
    return c;
  }();
  return config;
}

}  // namespace tf
