#include "track/LevelNumberSign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace tf;

namespace {

// Every digit fills its cell's height and sits centred in it, so a number reads evenly; a one
// is a single unbroken stroke (two bars with a gap read as "!").
TEST(LevelNumberSign, DigitsAreCentredInTheirCellsAndAOneIsUnbroken) {
  const float h = 1.0f;
  for (char c = '0'; c <= '9'; ++c) {
    SCOPED_TRACE(std::string(1, c));
    const auto boxes = track::DigitGlyph(c, h);
    ASSERT_FALSE(boxes.empty());
    float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const auto& b : boxes) {
      lo = std::min(lo, b.centre.x - b.size.x * 0.5f);
      hi = std::max(hi, b.centre.x + b.size.x * 0.5f);
      bottom = std::min(bottom, b.centre.y - b.size.y * 0.5f);
      top = std::max(top, b.centre.y + b.size.y * 0.5f);
    }
    EXPECT_GE(lo, -0.28f * h);
    EXPECT_LE(hi, 0.28f * h);
    EXPECT_NEAR((lo + hi) * 0.5f, 0.0f, 0.05f * h);
    if (c != '7' && c != '4') {
      EXPECT_NEAR(top - bottom, h, 1e-4f);
    }  // open at the foot or the head
  }
  const auto one = track::DigitGlyph('1', h);
  EXPECT_TRUE(std::any_of(one.begin(), one.end(),
                          [&](const track::GlyphBox& b) { return b.size.y >= h - 1e-4f; }));
  EXPECT_TRUE(track::DigitGlyph('!', h).empty());
  EXPECT_TRUE(track::DigitGlyph(' ', h).empty());
}

}  // namespace
