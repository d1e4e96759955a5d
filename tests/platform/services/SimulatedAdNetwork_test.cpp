/*
 * Checks the simulated ad network by feeding it time in small ticks, so nothing here waits on a
 * real clock. An ad goes through start, load, enough ticks for the load to finish, then show, and
 * its result arrives through close or, with Skip, on a later tick. The AdFill value picks the
 * behaviour: Fill keeps an ad on screen until it is closed, Skip dismisses it without showing it,
 * and Empty never gets one ready.
 */
#include "platform/services/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <optional>

namespace tf {
namespace {

SimulatedAdNetwork Started(AdFill fill) {
  SimulatedAdNetwork::Config c;
  c.fill = fill;
  c.rewardedSeconds = 5.0f;
  c.loadSeconds = 0.5f;
  SimulatedAdNetwork n("test", c);
  n.start("id");
  return n;
}

// Rounds up to whole steps of a tenth: 1.05 seconds takes eleven ticks, 1.1 seconds in total.
// Times chosen in the tests have to leave room for this overshoot.
void Advance(SimulatedAdNetwork& n, float seconds) {
  for (float t = 0.0f; t < seconds; t += 0.1f) n.tick(0.1f);
}

TEST(SimulatedAdNetwork, LoadTakesTimeAndEmptyNeverFills) {
  auto fill = Started(AdFill::Fill);
  fill.loadRewarded();
  EXPECT_FALSE(fill.rewardedReady());
  Advance(fill, 0.6f);
  EXPECT_TRUE(fill.rewardedReady());

  auto empty = Started(AdFill::Empty);
  empty.loadRewarded();
  empty.loadInterstitial();
  Advance(empty, 2.0f);
  EXPECT_FALSE(empty.rewardedReady());
  EXPECT_FALSE(empty.interstitialReady());
  EXPECT_FALSE(empty.showRewarded([](AdResult) {}));

  // A load requested before start comes to nothing, however many ticks follow.
  SimulatedAdNetwork notStarted("cold");
  notStarted.loadRewarded();
  Advance(notStarted, 2.0f);
  EXPECT_FALSE(notStarted.rewardedReady());
}

TEST(SimulatedAdNetwork, RewardOnlyWhenWatchedToTheEnd) {
  struct Case {
    float closeAfter;  // < 0: nobody presses close
    std::optional<AdResult> expected;
  };
  const Case cases[] = {
      {2.0f, AdResult::Skipped},   // closed during the countdown
      {5.2f, AdResult::Finished},  // closed after it
      {-1.0f, std::nullopt},       // nothing but the close control ends an ad
  };
  for (const auto& c : cases) {
    auto n = Started(AdFill::Fill);
    n.loadRewarded();
    Advance(n, 0.6f);
    std::optional<AdResult> got;
    int calls = 0;
    ASSERT_TRUE(n.showRewarded([&](AdResult r) {
      got = r;
      ++calls;
    }));
    EXPECT_EQ(n.showing(), SimulatedAdNetwork::Showing::Rewarded);
    EXPECT_TRUE(n.fullScreenShowing());
    EXPECT_FALSE(n.rewardedReady()) << "a shown video is used up";
    if (c.closeAfter < 0.0f) {
      Advance(n, 30.0f);
      EXPECT_TRUE(n.fullScreenShowing()) << "still waits for its close control";
      EXPECT_EQ(calls, 0);
      continue;
    }
    // The countdown lasts 5 seconds: closing after 2 leaves about 3 to go and gives Skipped,
    // closing after 5.2 is past the end and gives Finished.
    Advance(n, c.closeAfter);
    n.close();
    EXPECT_EQ(got, c.expected) << c.closeAfter;
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(n.fullScreenShowing());
    n.close();  // closing again reports nothing
    EXPECT_EQ(calls, 1);
  }
}

TEST(SimulatedAdNetwork, SkipDismissesEveryAdAtOnce) {
  auto n = Started(AdFill::Skip);
  n.loadRewarded();
  n.loadInterstitial();
  Advance(n, 0.6f);
  std::optional<AdResult> got;
  ASSERT_TRUE(n.showRewarded([&](AdResult r) { got = r; }));
  EXPECT_FALSE(n.fullScreenShowing()) << "no frame shows it";
  EXPECT_FALSE(got) << "reported later, not from inside the show call";
  // One tick delivers the result, and its length does not matter: a hundredth of a second is
  // enough.
  n.tick(0.01f);
  EXPECT_EQ(got, AdResult::Skipped);
  ASSERT_TRUE(n.showInterstitial());
  EXPECT_FALSE(n.fullScreenShowing());
  EXPECT_EQ(n.rewardedShown(), 1);
  EXPECT_EQ(n.interstitialsShown(), 1);
  for (AdFill fill : {AdFill::Skip, AdFill::Empty}) {
    auto none = Started(fill);
    none.showBanner(BannerKind::BigBanner);
    EXPECT_FALSE(none.bannerVisible(BannerKind::BigBanner)) << AdFillText(fill);
  }
}

TEST(SimulatedAdNetwork, CountdownAndFillParsing) {
  auto n = Started(AdFill::Fill);
  n.loadRewarded();
  Advance(n, 0.6f);
  ASSERT_TRUE(n.showRewarded(nullptr));
  EXPECT_EQ(n.secondsLeft(), 5);
  // Eleven ticks leave 3.9 of the 5 seconds, and the expected 4 shows that the remainder is
  // rounded up.
  Advance(n, 1.05f);
  EXPECT_EQ(n.secondsLeft(), 4);
  AdFill f = AdFill::Fill;
  EXPECT_TRUE(ParseAdFill("skip", f));
  EXPECT_EQ(f, AdFill::Skip);
  EXPECT_TRUE(ParseAdFill("empty", f));
  EXPECT_EQ(f, AdFill::Empty);
  // A text that is not recognised leaves f at the Empty set by the parse before.
  EXPECT_FALSE(ParseAdFill("FULL", f));
  EXPECT_EQ(f, AdFill::Empty);
}

}  // namespace
}  // namespace tf
