/*
 * Checks how ad settings in JSON become placements and network options. The shipped content must
 * parse to the expected networks, a bad value must refuse the whole file with a message that leads
 * to the field, and fields left out must fall back to defaults.
 */
#include "services/AdsConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf {
namespace {

using A = AdsManager;

// The size is asserted before indexing, so a shorter list stops the test and is not read past its
// end.
TEST(AdsConfig, ShippedFileGivesTheFivePlacements) {
  const auto& c = ContentAdsConfig();
  ASSERT_TRUE(c.has_value());
  ASSERT_EQ(c->placements.size(), 5u);
  EXPECT_EQ(c->placements[1].rewardedAds,
            (std::vector<A::RewardedAdNetwork>{A::RewardedAdNetwork::NetworkA,
                                               A::RewardedAdNetwork::NetworkB}));
  EXPECT_EQ(c->placements[0].interstitialAds[1],
            A::InterstitialAdNetwork::NetworkB);  // 3 is network B here
  EXPECT_EQ(c->placements[2].bannerAd, A::BannerAdNetwork::NetworkA);
  EXPECT_EQ(c->placements[4].bigBannerAd, A::BigBannerAdNetwork::NetworkA);
  EXPECT_EQ(c->network.fill, AdFill::Fill);
}

TEST(AdsConfig, OddValuesRefuseTheFileNamingTheField) {
  struct Case {
    const char* json;
    std::vector<std::string> mentions;
  };
  // Each case pairs one bad input with pieces its message must contain. Positions in field paths
  // count from 0: in [2,9] the 9 is refused as rewardedAds[1] of placements[0], while the valid 2
  // before it is not named.
  const Case cases[] = {
      {"not json", {"ads.json:1:", "not valid JSON"}},
      {"[1]", {"(top)", "expected an object"}},
      {R"({"fill":"always"})", {"\"fill\"", "\"skip\""}},
      {R"({"fil":"skip"})", {"\"fil\"", "unknown field"}},
      {R"({"rewardedSeconds":-2})", {"\"rewardedSeconds\"", "from 0 to 3600"}},
      {R"({"loadSeconds":"soon"})", {"\"loadSeconds\"", "expected a number"}},
      {R"({"placements":{}})", {"\"placements\"", "expected a list"}},
      {R"({"placements":[{"rewardedAds":[2,9]}]})",
       {"\"placements[0].rewardedAds[1]\"", "from 0 to 4"}},
      {R"({"placements":[{},{"interstitialAds":["x"]}]})",
       {"\"placements[1].interstitialAds[0]\""}},
      {R"({"placements":[{"bannerAd":2}]})", {"\"placements[0].bannerAd\"", "from 0 to 1"}},
      {R"({"placements":[{"adScene":9}]})", {"\"placements[0].adScene\"", "from 0 to 8"}},
      {R"({"placements":[{"rewardedFailAd":-1}]})", {"\"placements[0].rewardedFailAd\""}},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(ParseAdsConfig(c.json, &err, "content/ads.json").has_value()) << c.json;
    EXPECT_NE(err.find("content/ads.json"), std::string::npos) << err;
    for (const std::string& m : c.mentions)
      EXPECT_NE(err.find(m), std::string::npos) << err << " / " << m;
  }
}

TEST(AdsConfig, AbsentFieldsKeepTheirDefaults) {
  // The rewarded numbers 0 and 2 become None and NetworkB; the 0 keeps its place in the turn list
  // and is not dropped. "comment" is accepted, although other unknown fields refuse the file.
  auto c =
      ParseAdsConfig(R"({"fill":"skip","comment":"quiet","placements":[{"rewardedAds":[0,2]}]})");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->network.fill, AdFill::Skip);
  EXPECT_FLOAT_EQ(c->network.rewardedSeconds, 5.0f);
  EXPECT_EQ(c->placements[0].rewardedAds,
            (std::vector<A::RewardedAdNetwork>{A::RewardedAdNetwork::None,
                                               A::RewardedAdNetwork::NetworkB}));
  EXPECT_EQ(c->placements[0].bannerAd, A::BannerAdNetwork::None);
}

}  // namespace
}  // namespace tf
