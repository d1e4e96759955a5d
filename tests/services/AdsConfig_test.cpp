#include <gtest/gtest.h>

#include "services/AdsConfig.h"

namespace tf {
namespace {

using A = AdsManager;

TEST(AdsConfig, ShippedFileGivesTheFivePlacements) {
  const auto& c = ContentAdsConfig();
  ASSERT_TRUE(c.has_value());
  ASSERT_EQ(c->placements.size(), 5u);
  EXPECT_EQ(c->placements[1].rewardedAds,
            (std::vector<A::RewardedAdNetwork>{A::RewardedAdNetwork::NetworkA, A::RewardedAdNetwork::NetworkB}));
  EXPECT_EQ(c->placements[0].interstitialAds[1], A::InterstitialAdNetwork::NetworkB);  // 3 is network B here
  EXPECT_EQ(c->placements[2].bannerAd, A::BannerAdNetwork::NetworkA);
  EXPECT_EQ(c->placements[4].bigBannerAd, A::BigBannerAdNetwork::NetworkA);
  EXPECT_EQ(c->network.fill, AdFill::Fill);
}

TEST(AdsConfig, BadFilesAreRefusedAndOddValuesReadAsNone) {
  std::string err;
  EXPECT_FALSE(ParseAdsConfig("not json", &err).has_value());
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(ParseAdsConfig(R"({"fill":"always"})").has_value());
  auto c = ParseAdsConfig(R"({"fill":"skip","rewardedSeconds":-2,"placements":[{"rewardedAds":[9,"x",2]}]})");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->network.fill, AdFill::Skip);
  EXPECT_FLOAT_EQ(c->network.rewardedSeconds, 5.0f) << "negative durations keep the default";
  EXPECT_EQ(c->placements[0].rewardedAds,
            (std::vector<A::RewardedAdNetwork>{A::RewardedAdNetwork::None, A::RewardedAdNetwork::None,
                                               A::RewardedAdNetwork::NetworkB}));
}

}  // namespace
}  // namespace tf
