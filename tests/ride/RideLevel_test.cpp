/*
 * Checks that addFlip reads the score for the given direction, adds the flip points and writes the
 * sum back through the installed level. A recording level takes the place of the game's, and the
 * order of its calls is compared as well as the sums.
 */
#include "ride/RideLevel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/GameRideLevel.h"
#include "ride/RideRules.h"

namespace tf {
namespace {

// Records the scores the ride hands over; everything else reads as an empty level.
class ScoreLevel final : public AbsentRideLevel {
 public:
  int scores[2] = {0, 0};  // front, back
  std::vector<std::string> calls;

  int flipScore(bool back) override { return scores[back]; }
  void scoreFlip(bool back, int score) override {
    scores[back] = score;
    calls.push_back(std::string(back ? "back:" : "front:") + std::to_string(score));
  }
};

class RideLevelTest : public ::testing::Test {
 protected:
  // The installed level outlives a single test, so the game's own is put back for whatever runs
  // next.
  void TearDown() override { RideLevel::install(MakeGameRideLevel()); }
};

TEST_F(RideLevelTest, FlipsAddTheFlipPointsToTheirOwnScore) {
  auto level = std::make_shared<ScoreLevel>();
  // A start other than zero tells adding from overwriting.
  level->scores[1] = 600;
  RideLevel::install(level);
  RideLevel::get().addFlip(true);
  RideLevel::get().addFlip(false);
  RideLevel::get().addFlip(true);
  const std::vector<std::string> want = {"back:" + std::to_string(600 + ride::kFlipPoints),
                                         "front:" + std::to_string(ride::kFlipPoints),
                                         "back:" + std::to_string(600 + 2 * ride::kFlipPoints)};
  EXPECT_EQ(level->calls, want);
}

}  // namespace
}  // namespace tf
