#include <gtest/gtest.h>

#include <optional>

#include "platform/services/SimulatedAdNetwork.h"

namespace tf {
namespace {

SimulatedAdNetwork Started(AdFill fill, bool autoClose) {
  SimulatedAdNetwork::Config c;
  c.fill = fill;
  c.autoClose = autoClose;
  c.rewardedSeconds = 5.0f;
  c.loadSeconds = 0.5f;
  SimulatedAdNetwork n("test", c);
  n.start("id");
  return n;
}

void Advance(SimulatedAdNetwork& n, float seconds) {
  for (float t = 0.0f; t < seconds; t += 0.1f) n.tick(0.1f);
}

TEST(SimulatedAdNetwork, LoadTakesTimeAndEmptyNeverFills) {
  auto fill = Started(AdFill::Fill, true);
  fill.loadRewarded();
  EXPECT_FALSE(fill.rewardedReady());
  Advance(fill, 0.6f);
  EXPECT_TRUE(fill.rewardedReady());

  auto empty = Started(AdFill::Empty, true);
  empty.loadRewarded();
  empty.loadInterstitial();
  Advance(empty, 2.0f);
  EXPECT_FALSE(empty.rewardedReady());
  EXPECT_FALSE(empty.interstitialReady());
  EXPECT_FALSE(empty.showRewarded([](AdResult) {}));

  SimulatedAdNetwork notStarted("cold");
  notStarted.loadRewarded();
  Advance(notStarted, 2.0f);
  EXPECT_FALSE(notStarted.rewardedReady());
}

TEST(SimulatedAdNetwork, RewardOnlyWhenWatchedToTheEnd) {
  struct Case {
    AdFill fill;
    bool autoClose;
    float closeAfter;  // < 0: leave it to the network
    std::optional<AdResult> expected;
  };
  const Case cases[] = {
      {AdFill::Fill, true, -1.0f, AdResult::Finished},  // headless: plays out and closes
      {AdFill::Skip, true, -1.0f, AdResult::Skipped},   // headless player closes early
      {AdFill::Fill, false, 2.0f, AdResult::Skipped},   // closed during the countdown
      {AdFill::Fill, false, 5.2f, AdResult::Finished},  // closed after it
  };
  for (const auto& c : cases) {
    auto n = Started(c.fill, c.autoClose);
    n.loadRewarded();
    Advance(n, 0.6f);
    std::optional<AdResult> got;
    int calls = 0;
    ASSERT_TRUE(n.showRewarded([&](AdResult r) {
      got = r;
      ++calls;
    }));
    EXPECT_EQ(n.showing(), SimulatedAdNetwork::Showing::Rewarded);
    EXPECT_FALSE(n.rewardedReady()) << "a shown video is used up";
    if (c.closeAfter >= 0.0f) {
      Advance(n, c.closeAfter);
      n.close();
    } else {
      Advance(n, 6.0f);
    }
    EXPECT_EQ(got, c.expected) << AdFillText(c.fill) << " " << c.closeAfter;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n.showing(), SimulatedAdNetwork::Showing::None);
    n.close();  // closing again reports nothing
    EXPECT_EQ(calls, 1);
  }
}

TEST(SimulatedAdNetwork, CountdownAndFillParsing) {
  auto n = Started(AdFill::Fill, false);
  n.loadRewarded();
  Advance(n, 0.6f);
  ASSERT_TRUE(n.showRewarded(nullptr));
  EXPECT_EQ(n.secondsLeft(), 5);
  Advance(n, 1.05f);
  EXPECT_EQ(n.secondsLeft(), 4);
  AdFill f = AdFill::Fill;
  EXPECT_TRUE(ParseAdFill("skip", f));
  EXPECT_EQ(f, AdFill::Skip);
  EXPECT_TRUE(ParseAdFill("empty", f));
  EXPECT_EQ(f, AdFill::Empty);
  EXPECT_FALSE(ParseAdFill("FULL", f));
  EXPECT_EQ(f, AdFill::Empty);
}

}  // namespace
}  // namespace tf
