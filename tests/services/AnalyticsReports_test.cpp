/*
 * Pins down the exact JSON lines that level reports send to analytics. Each report test captures
 * what is sent while it calls the report functions and compares the complete list, so a missing,
 * extra or reordered line fails. The first test argument that varies the names is the level set,
 * and the last test covers how a race time becomes a whole score.
 */
#include "services/AnalyticsReports.h"

#include <gtest/gtest.h>

#include "platform/services/Analytics.h"

namespace tf {
namespace {

// The arguments are the set, level 12, character 2 and vehicle 3. One call gives five lines, with
// the numbers in the analytics lines sent as strings.
TEST(LevelReports, CareerStartInOrder) {
  ScopedAnalyticsCapture cap;
  reports::LevelStart(0, 12, 2, 3);
  const std::vector<std::string> expected = {
      R"({"kind":"level","event":"Level","LevelNo":12,"State":"Start"})",
      R"({"kind":"analytics","event":"LevelProgression","param":"Started","value":"Level12"})",
      R"({"kind":"progression","status":"start","id":"Level12"})",
      R"({"kind":"analytics","event":"GameDesign","param":"CharacterUsed","value":"2"})",
      R"({"kind":"analytics","event":"GameDesign","param":"VehicleUsed","value":"3"})",
  };
  EXPECT_EQ(cap.jsonLines(), expected);
}

// One capture spans all three calls, which give 3 + 2 + 2 lines. A crash is reported as "Revive"
// and has no progression line; set 0 uses plain "Level" in the level line but "LevelProgression"
// in the analytics line.
TEST(LevelReports, CompleteAndCrashNamesPerSet) {
  ScopedAnalyticsCapture cap;
  reports::LevelComplete(1, 3, 41.9f);
  reports::LevelCrash(2, 4);
  reports::LevelCrash(0, 7);
  const std::vector<std::string> expected = {
      R"({"kind":"level","event":"LevelProgression_Challenge","LevelNo":3,"State":"Complete"})",
      R"({"kind":"analytics","event":"LevelProgression_Challenge","param":"Completed","value":"Level3"})",
      R"({"kind":"progression","status":"complete","id":"LevelProgression_Challenge3","score":41})",
      R"({"kind":"level","event":"LevelProgression_Multiplayer","LevelNo":4,"State":"Revive"})",
      R"({"kind":"analytics","event":"LevelProgression_Multiplayer","param":"Revive","value":"Level4"})",
      R"({"kind":"level","event":"Level","LevelNo":7,"State":"Revive"})",
      R"({"kind":"analytics","event":"LevelProgression","param":"Revive","value":"Level7"})",
  };
  EXPECT_EQ(cap.jsonLines(), expected);
}

// Set 0 adds no suffix, set 1 adds "Challange" and set 2 "Multiplayer", matched letter for letter.
// The order of lines differs by button: MainMenu sends its design line first, and NextLevel sends
// no design line at all.
TEST(LevelReports, ButtonParametersCarryTheSetSuffix) {
  struct Case {
    reports::Button button;
    int set;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {reports::Button::Pause,
       2,
       {R"({"kind":"analytics","event":"LevelDesignEvents","param":"PauseClickedMultiplayer","value":"Level5"})",
        R"({"kind":"design","id":"LevelDesignEvents:PauseClickedMultiplayer:Level5"})"}},
      {reports::Button::Resume,
       0,
       {R"({"kind":"analytics","event":"LevelDesignEvents","param":"ResumeClicked","value":"Level5"})",
        R"({"kind":"design","id":"LevelDesignEvents:ResumeClicked:Level5"})"}},
      {reports::Button::MainMenu,
       1,
       {R"({"kind":"design","id":"LevelDesignEvents:MainMenuClickedChallange:Level5"})",
        R"({"kind":"analytics","event":"LevelDesignEvents","param":"MainMenuClickedChallange","value":"Level5"})"}},
      {reports::Button::NextLevel,
       1,
       {R"({"kind":"analytics","event":"LevelDesignEvents","param":"NextLevelClickedChallange","value":"Level5"})"}},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps the lines of earlier buttons out of the comparison.
    ScopedAnalyticsCapture cap;
    reports::LevelButton(c.button, c.set, 5);
    EXPECT_EQ(cap.jsonLines(), c.lines);
  }
}

// Fractions are cut off, not rounded, and negative times give 0. A value such as 1e12 must be held
// to the largest int before conversion, because converting a float outside the int range is
// undefined in C++.
TEST(LevelReports, ScoreIsTruncatedWholeSeconds) {
  EXPECT_EQ(reports::RaceScore(41.9f), 41);
  EXPECT_EQ(reports::RaceScore(0.5f), 0);
  EXPECT_EQ(reports::RaceScore(-3.0f), 0);
  EXPECT_EQ(reports::RaceScore(1e12f), 2147483647);
}

}  // namespace
}  // namespace tf
