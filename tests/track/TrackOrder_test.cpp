/*
 * Checks the planning rules for a track without starting an engine: parsing an order string,
 * checking its numbers against the piece lists, naming, checkpoint spacing and the length of the
 * background row. Parsing covers just the form of the text; CheckOrderIndices then takes the
 * parsed order and the three list sizes, and returns an empty string when every number fits.
 */
#include "track/TrackOrder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace tf::track;

namespace {

// The expected values count just as far as the loop reads them: a case with ok false needs an
// error text and nothing more, and one with empty true skips start, middles and end.
struct ParseCase {
  const char* text;
  bool haveStart, haveEnd;
  bool ok;
  bool empty;
  std::optional<int> start;
  std::vector<int> middles;
  std::optional<int> end;
};

}  // namespace

TEST(TrackOrderParse, Table) {
  // With haveStart or haveEnd false, the field at that end is not read, so "x" passes there and
  // leaves no value. A single "4" serves as both start and end. A middle field must be a number,
  // so a blank or "2a" rejects the whole order.
  const std::vector<ParseCase> cases = {
      {"2,5,5,7,1,3", true, true, true, false, 2, {5, 5, 7, 1}, 3},
      {"1,4,2,6,3,2", true, true, true, false, 1, {4, 2, 6, 3}, 2},
      {" 1 , 2 ,3 ", true, true, true, false, 1, {2}, 3},
      {"4", true, true, true, false, 4, {}, 4},
      {"1,3", true, true, true, false, 1, {}, 3},
      {"", true, true, true, true, std::nullopt, {}, std::nullopt},
      {",1,2", true, true, true, true, std::nullopt, {}, std::nullopt},
      {"x,2,3", false, true, true, false, std::nullopt, {2}, 3},
      {"1,2,x", true, false, true, false, 1, {2}, std::nullopt},
      {"-3,2,1", true, true, true, false, -3, {2}, 1},
      {"1,2a,3", true, true, false, false, std::nullopt, {}, std::nullopt},
      {"1,,3", true, true, false, false, std::nullopt, {}, std::nullopt},
      {"1;2;3", true, true, false, false, std::nullopt, {}, std::nullopt},
      {"1,40000,3", true, true, false, false, std::nullopt, {}, std::nullopt},
      {"1,2,", true, true, false, false, std::nullopt, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TrackOrderResult r = ParseTrackOrder(c.text, c.haveStart, c.haveEnd);
    // This has to be an ASSERT, since the lines below dereference r.order.
    ASSERT_EQ(r.order.has_value(), c.ok) << r.error;
    if (!c.ok) {
      EXPECT_FALSE(r.error.empty());
      continue;
    }
    EXPECT_EQ(r.order->empty, c.empty);
    if (c.empty) continue;
    EXPECT_EQ(r.order->start, c.start);
    EXPECT_EQ(r.order->middles, c.middles);
    EXPECT_EQ(r.order->end, c.end);
  }
}

// The sizes 2, 5 and 3 fit the order exactly. Each later call makes one list a single piece too
// short, so the message must name that list and number.
TEST(TrackOrderParse, IndicesAreCheckedAgainstEveryList) {
  auto order = ParseTrackOrder("2,5,1,3", true, true).order.value();
  EXPECT_EQ(CheckOrderIndices(order, 2, 5, 3), "");
  EXPECT_NE(CheckOrderIndices(order, 1, 5, 3).find("start piece number 2"), std::string::npos);
  EXPECT_NE(CheckOrderIndices(order, 2, 4, 3).find("middle piece number 5"), std::string::npos);
  EXPECT_NE(CheckOrderIndices(order, 2, 5, 2).find("end piece number 3"), std::string::npos);
  // Piece numbers count from 1, so 0 parses but is refused here.
  auto zero = ParseTrackOrder("1,0,1", true, true).order.value();
  EXPECT_NE(CheckOrderIndices(zero, 1, 1, 1), "");
}

TEST(TrackNames, RootAndPieces) {
  EXPECT_EQ(TrackRootName(12), "Track - 12");
  EXPECT_EQ(PieceName(3, "Name"), "3 - Name");
  EXPECT_EQ(PieceName(10, "Ramp Kicker"), "10 - Ramp Kicker");
}

// Entry i is true when i + 1 is a multiple of the spacing: 6 pieces with 3 give the third and
// sixth. A spacing of 0 means no checkpoints.
TEST(CheckpointPlacement, EveryNthMiddlePiece) {
  struct Case {
    int count, every;
    std::vector<bool> mask;
  };
  const std::vector<Case> cases = {
      {4, 2, {false, true, false, true}},
      {5, 2, {false, true, false, true, false}},
      {3, 1, {true, true, true}},
      {3, 4, {false, false, false}},
      {3, 0, {false, false, false}},
      {6, 3, {false, false, true, false, false, true}},
      {0, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " every " << c.every);
    EXPECT_EQ(CheckpointMask(c.count, c.every), c.mask);
  }
}

// The distance runs from the second argument to the first: 900 / 180 is exactly 5, giving 7, while
// 1000 / 180 rounds up to 6, giving 8. A negative distance or a zero width leaves just the two
// spare pieces.
TEST(BackgroundRow, CountIsCeilPlusTwo) {
  EXPECT_EQ(BackgroundPieceCount(1000.0f, 0.0f, 180.0f), 8);
  EXPECT_EQ(BackgroundPieceCount(900.0f, 0.0f, 180.0f), 7);
  EXPECT_EQ(BackgroundPieceCount(1100.0f, 100.0f, 180.0f), 8);
  EXPECT_EQ(BackgroundPieceCount(0.0f, 0.0f, 180.0f), 2);
  EXPECT_EQ(BackgroundPieceCount(-50.0f, 0.0f, 180.0f), 2);
  EXPECT_EQ(BackgroundPieceCount(1000.0f, 0.0f, 0.0f), 2);
}
