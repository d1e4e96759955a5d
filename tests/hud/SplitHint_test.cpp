/*
 * Checks the split-time hint: how a time difference becomes signed text, how long the hint stays
 * up, and which colour it takes. The fixture tests build the hint into the HUD panel with
 * BuildSplitHint, then pass differences to ShowSplitHint and read the result through the
 * controller's fields.
 */
#include "hud/SplitHint.h"

#include <gtest/gtest.h>

#include "data/PreferenceKeys.h"
#include "hud/HudFixture.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/GameplayUiStyle.h"

using namespace tf;

TEST(SplitHintText, SignedHundredthsWithATrueMinusWhenAhead) {
  struct Case {
    double delta;
    const char* text;
  };
  // The sign follows the rounded value: 0.004 rounds to 0.00 and counts as ahead, 0.005 rounds to
  // 0.01 and gets a plus.
  for (const Case& c : {Case{-0.42, "\u22120.42"}, Case{1.1, "+1.10"}, Case{0.0, "\u22120.00"},
                        Case{0.004, "\u22120.00"}, Case{0.005, "+0.01"},
                        Case{-61.239, "\u221261.24"}, Case{12.0, "+12.00"}}) {
    SCOPED_TRACE(c.delta);
    EXPECT_EQ(SplitHintText(c.delta), c.text);
  }
}

class SplitHintShown : public tf::testing::HudFixture {};

TEST_F(SplitHintShown, GreenAheadRedBehindForTwoSeconds) {
  {
    ConstructionScope scope;
    BuildSplitHint(*ui, *ui->inGameUIPanel);
  }
  ASSERT_TRUE(ui->splitHint);
  EXPECT_FALSE(ui->splitHint->activeSelf());
  ShowSplitHint(-0.42);
  EXPECT_TRUE(ui->splitHint->activeInHierarchy());
  EXPECT_EQ(ui->splitHintText->text, "\u22120.42");
  EXPECT_EQ(ui->splitHintImage->color, Color::hex(hudstyle::kGreen));
  // Hides the fixture's run but keeps its frame length: 1.5 s is 180 frames.
  auto run = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 120.0 + 0.5); ++i) engine.frame(8333);
  };
  run(1.5);
  // Behind at the next checkpoint, within the two seconds: shown again from the start, red.
  ShowSplitHint(1.1);
  EXPECT_EQ(ui->splitHintText->text, "+1.10");
  EXPECT_EQ(ui->splitHintImage->color, Color::hex(hudstyle::kRed));
  // Ends 3 s after the first call but 1.5 s after the second; a timer left over from the first
  // would have hidden the hint.
  run(1.5);
  EXPECT_TRUE(ui->splitHint->activeSelf());
  run(0.7);
  EXPECT_FALSE(ui->splitHint->activeSelf());
}

class SplitHintColourSafe : public tf::testing::HudFixture {
 protected:
  TempHome home;
};

TEST_F(SplitHintColourSafe, TheColourSafePairReplacesGreenAndRed) {
  {
    ConstructionScope scope;
    BuildSplitHint(*ui, *ui->inGameUIPanel);
  }
  struct Case {
    int colourSafe;
    double delta;
    unsigned colour;
  };
  // The hint is built once, so the colour has to come from the setting as it stands at each
  // ShowSplitHint call.
  for (const Case c : {Case{0, -0.42, hudstyle::kGreen}, Case{0, 1.1, hudstyle::kRed},
                       Case{1, -0.42, hudstyle::kBlue}, Case{1, 1.1, 0xe08700}}) {
    SCOPED_TRACE(::testing::Message() << c.colourSafe << " " << c.delta);
    PreferenceKeys::setInt(PreferenceKeys::ColourSafe, c.colourSafe);
    ShowSplitHint(c.delta);
    EXPECT_EQ(ui->splitHintImage->color, Color::hex(c.colour));
  }
}
