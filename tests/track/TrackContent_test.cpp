/*
 * Tests track content in two stages. Parsing refuses a text with a wrong type, an unknown field or
 * a value out of range, and returns an error without content; CheckTrackContent then takes parsed
 * content and lists what does not fit together between pieces, orders and level counts. The
 * shipped file must pass both. Most fault cases start from one small valid text and change a
 * single fragment, so the message can be tied to that change. The ground helpers are tested on a
 * segment built in code.
 */
#include "track/TrackContent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "track/TrackOrder.h"

using namespace tf::track;

namespace {

// A file that cannot be opened yields no text and no error, so the caller has to notice.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

LevelCounts economyCounts() {
  // With exceptions off, missing or broken JSON comes back as a discarded value instead of
  // throwing, and the shipped-content test then stops on its career count. Because j is not const,
  // looking up an absent list in the object inserts a null, whose size is 0.
  auto j = nlohmann::json::parse(readFile(std::string(TRAILFLIP_CONTENT_DIR) + "/economy.json"),
                                 nullptr, false);
  if (j.is_discarded()) return {};
  return {static_cast<int>(j["level_details"].size()),
          static_cast<int>(j["level_detailsChallange"].size()),
          static_cast<int>(j["level_detailsMultiplayer"].size())};
}

// Ends each message with a newline, so one search covers the whole list and a failure prints one
// message per line.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& e : v) s += e + "\n";
  return s;
}

// A small valid content to break one field at a time.
const char* kMinimal = R"({
  "startSegments": [{"name": "S", "length": 10, "ground": [[[0,0],[10,0]]], "checkpoint": 3}],
  "trackSegments": [{"name": "M", "id": 1, "length": 10, "ground": [[[0,0],[8,0],[10,0.5]]], "gap": [0, 3],
                     "height": [-1, 0], "checkpoint": 2, "coins": {"count": 3, "x": 4, "spacing": 1.5},
                     "surface": "street", "reset": false, "props": []}],
  "endSegments": [{"name": "E", "length": 20, "ground": [[[0,0],[20,0]]], "finish": 5}],
  "backgroundSegments": [{"name": "B", "length": 60, "scenery": "hills"}],
  "careerOrders": ["1,1,1", "1,1,1,1"],
  "challengeOrders": ["1,1,1"],
  "level1Lessons": [{"type": "brake", "x": 12}]
})";

}  // namespace

// The designers' file: every order parses, indexes existing templates, every level record
// of every set has an order, and every join stays within the limits for the default bike.
TEST(TrackContentCheck, ShippedContentIsConsistent) {
  const std::string path = std::string(TRAILFLIP_CONTENT_DIR) + "/tracks.json";
  TrackContentResult r = LoadTrackContent(path);
  ASSERT_TRUE(r.content) << r.error;
  LevelCounts counts = economyCounts();
  ASSERT_GT(counts.career, 0) << "economy.json has no career levels";
  std::vector<std::string> errors = CheckTrackContent(*r.content, counts);
  EXPECT_TRUE(errors.empty()) << joined(errors);
  EXPECT_GE(r.content->start.size(), 4u);
  EXPECT_GE(r.content->middle.size(), 20u);
  EXPECT_GE(r.content->end.size(), 3u);
  EXPECT_GE(r.content->background.size(), 4u);
  bool accel = false, brake = false;
  // The conditional picks which flag to set, so any finishType other than brake counts as the
  // accelerating kind.
  for (const auto& e : r.content->end) (e.finishType == "brake" ? brake : accel) = true;
  EXPECT_TRUE(accel && brake) << "both finish kinds are used";
}

TEST(TrackContentCheck, LevelsGrowLonger) {
  TrackContentResult r = LoadTrackContent(std::string(TRAILFLIP_CONTENT_DIR) + "/tracks.json");
  ASSERT_TRUE(r.content);
  // Dereferences the parsed order without a test, so it may only be given orders that parse.
  auto middles = [&](const std::string& order) {
    return ParseTrackOrder(order, true, true).order->middles.size();
  };
  const auto& o = r.content->careerOrders;
  // Guards the read of o[39] below. Only the first and fortieth career levels are compared, so
  // lengths in between may go up and down.
  ASSERT_GE(o.size(), 40u);
  EXPECT_LT(middles(o[0]), middles(o[39]));
  EXPECT_LT(middles(r.content->challengeOrders.front()),
            middles(r.content->challengeOrders.back()));
}

TEST(TrackContentCheck, ErrorsNameFileLevelAndField) {
  // The unchanged text has to parse, or the cases below would fail for a reason other than their
  // own change.
  ASSERT_TRUE(ParseTrackContent(kMinimal, "t.json").content);
  struct Case {
    const char* what;
    std::string from, to;
    std::string expected;
  };
  // Every changed text here still parses; the fault lies in how the values fit together. For the
  // lesson, order 1,1,1 gives a start of 10, a middle of 10 and a finish 5 into the end piece, so
  // the line is at 25 before any gap: x 12 lies ahead of it and 40 beyond.
  const std::vector<Case> cases = {
      {"unparsable order", "\"1,1,1,1\"", "\"1,x,1\"",
       "t.json: careerOrders[1] (level 2): field 2"},
      {"missing template", "\"1,1,1,1\"", "\"1,2,1\"",
       "careerOrders[1] (level 2): middle piece number 2"},
      {"empty order", "\"1,1,1,1\"", "\"\"", "careerOrders[1] (level 2): empty order"},
      {"too few orders", "\"careerOrders\": [\"1,1,1\", \"1,1,1,1\"]",
       "\"careerOrders\": [\"1,1,1\"]", "careerOrders: 1 orders, the career set has 2 levels"},
      {"gap too wide", "\"gap\": [0, 3]", "\"gap\": [0, 9]", "trackSegments \"M\".gap: up to 9"},
      {"step too high", "\"height\": [-1, 0]", "\"height\": [-1, 0.8]",
       "trackSegments \"M\".height: rises"},
      {"drop too deep", "\"height\": [-1, 0]", "\"height\": [-9, 0]",
       "trackSegments \"M\".height: drops"},
      {"gap without a lip", "[8,0],[10,0.5]", "[8,0],[10,-0.5]", "needs the ground to rise"},
      {"id out of place", "\"id\": 1", "\"id\": 2", "trackSegments[0] \"M\".id is 2, must be 1"},
      {"lesson past the finish", "\"x\": 12", "\"x\": 40", "level1Lessons[0].x: 40"},
      {"no end piece",
       "[{\"name\": \"E\", \"length\": 20, \"ground\": [[[0,0],[20,0]]], \"finish\": 5}]", "[]",
       "endSegments: no end piece"},
      {"start line missing", "\"ground\": [[[0,0],[10,0]]], \"checkpoint\": 3",
       "\"ground\": [[[0,0],[10,0]]]", "startSegments \"S\".checkpoint"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = kMinimal;
    // Only the first match is replaced, so a fragment must be long enough to be unique. One that
    // no longer occurs stops the test, which keeps an unchanged text from being checked by
    // mistake.
    auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    TrackContentResult r = ParseTrackContent(text, "t.json");
    ASSERT_TRUE(r.content) << r.error;
    // The counts are career, challenge and third set. 2, 1, 1 matches the two career orders and
    // one challenge order of the small content, so the counts add no error of their own.
    std::string all = joined(CheckTrackContent(*r.content, {2, 1, 1}));
    EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    EXPECT_EQ(all.rfind("t.json: ", 0), 0u) << all;
  }
  // Shared orders of scene 2 must cover the longer of the challenge and third sets.
  TrackContentResult ok = ParseTrackContent(kMinimal, "t.json");
  // The third set now has 3 levels against 1 challenge level, so 3 orders are needed and the
  // single one falls short.
  std::string all = joined(CheckTrackContent(*ok.content, {2, 1, 3}));
  EXPECT_NE(all.find("challengeOrders: 1 orders"), std::string::npos) << all;
}

TEST(TrackContentCheck, BrokenFilesNameTheField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // These faults stop the parse itself. In the third, both points have x 0, which does not grow
  // even though the height changes.
  for (const Case& c : std::vector<Case>{
           {"[1]", "t.json: field \"(top)\": expected an object"},
           {"{\"startSegments\": 3}", "t.json: field \"startSegments\": expected a list"},
           {"{\"startSegments\": [{\"name\": \"S\", \"ground\": [[[0,0],[0,1]]]}]}", "x must grow"},
           {"{\"startSegments\": [], \"bogus\": 1}", "field \"bogus\": unknown field"},
       }) {
    TrackContentResult r = ParseTrackContent(c.text, "t.json");
    EXPECT_FALSE(r.content);
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
  }
}

// Every wrong type, missing field, unknown name and out-of-range value in a piece, its props,
// pads and coins, and in the lessons, is refused with the file, the entry and the field.
TEST(TrackContentCheck, WrongTypesAndRangesAreRefused) {
  struct Case {
    std::string from, to, expected;
  };
  // Expected strings begin partway along the field path and keep its closing quote, which pins
  // where the path ends. The count cases separate type from range: 1e9 is a JSON real and so not
  // an integer, 1000000000 is an integer above 200, and 1000000000000 does not fit 32 bits yet
  // must get the same range message. The missing count is cut with its comma to keep the JSON
  // valid. Pad cases replace the empty props entry, because the small text has no pads.
  const Case cases[] = {
      {"\"name\": \"M\"", "\"name\": 7", "trackSegments[0].name\": expected a text"},
      {"\"name\": \"M\"", "\"name\": [\"M\"]", "trackSegments[0].name\": expected a text"},
      {"\"id\": 1", "\"id\": \"one\"", "trackSegments[0].id\": expected an integer"},
      {"\"id\": 1", "\"id\": 1.5", "trackSegments[0].id\": expected an integer"},
      {"\"gap\": [0, 3]", "\"gap\": {\"min\": 0}",
       "trackSegments[0].gap\": expected a list of 2 numbers"},
      {"\"gap\": [0, 3]", "\"gap\": [0, 1e12]",
       "trackSegments[0].gap\": values must be from -100 to 100, not 1e+12"},
      {"\"ground\": [[[0,0],[8,0],[10,0.5]]]", "\"ground\": {\"a\": 1}",
       "trackSegments[0].ground\": expected a list"},
      {"\"ground\": [[[0,0],[8,0],[10,0.5]]]", "\"ground\": [[[0,\"x\"],[8,0]]]",
       "ground[0][0]\": expected a list of 2 or 3 numbers"},
      {"\"count\": 3", "\"count\": 1e9", "trackSegments[0].coins.count\": expected an integer"},
      {"\"count\": 3", "\"count\": 1000000000",
       "coins.count\": must be a whole number from 0 to 200"},
      {"\"count\": 3", "\"count\": 1000000000000",
       "coins.count\": must be a whole number from 0 to 200"},
      {"\"count\": 3", "\"count\": -3",
       "coins.count\": must be a whole number from 0 to 200, not negative"},
      {"\"count\": 3", "\"count\": \"2\"", "coins.count\": expected an integer"},
      {"\"count\": 3, ", "", "coins.count\": missing"},
      {"\"spacing\": 1.5", "\"spacing\": 0", "coins.spacing\": must be from 0.1 to 100"},
      {"\"checkpoint\": 2", "\"checkpoint\": \"2\"",
       "trackSegments[0].checkpoint\": expected a number"},
      {"\"reset\": false", "\"reset\": \"no\"", "trackSegments[0].reset\": expected true or false"},
      {"\"props\": []", "\"props\": {}", "trackSegments[0].props\": expected a list"},
      {"\"props\": []", "\"props\": [{\"kind\": \"ufo\", \"at\": [1, 0]}]",
       "props[0].kind\": unknown prop \"ufo\""},
      {"\"props\": []", "\"props\": [{\"kind\": 3, \"at\": [1, 0]}]",
       "props[0].kind\": expected a text"},
      {"\"props\": []", "\"props\": [{\"kind\": \"box\"}]", "props[0].at\": missing"},
      {"\"props\": []", "\"props\": [{\"kind\": \"box\", \"at\": [1, 0], \"color\": 255}]",
       "props[0].color\": expected a hex colour"},
      {"\"props\": []", "\"props\": [{\"kind\": \"box\", \"at\": [1, 0], \"size\": [1, -1]}]",
       "props[0].size\": must not be negative"},
      {"\"props\": []", "\"pads\": [{\"kind\": \"warp\", \"x\": 1}]",
       "pads[0].kind\": expected one of \"speed\""},
      {"\"props\": []", "\"pads\": [{\"kind\": \"speed\", \"x\": \"1\"}]",
       "pads[0].x\": expected a number"},
      {"\"props\": []", "\"pads\": [{\"kind\": \"speed\", \"x\": 1, \"boost\": 1e9}]",
       "pads[0].boost\": must be from"},
      {"\"surface\": \"street\"", "\"surface\": true",
       "trackSegments[0].surface\": expected one of"},
      {"\"type\": \"brake\"", "\"type\": \"wheelie\"",
       "level1Lessons[0].type\": expected one of \"race\""},
      {"\"type\": \"brake\"", "\"type\": 5", "level1Lessons[0].type\": expected one of"},
      {"\"x\": 12", "\"x\": \"12\"", "level1Lessons[0].x\": expected a number"},
      {"\"careerOrders\": [\"1,1,1\", \"1,1,1,1\"]", "\"careerOrders\": \"1,1,1\"",
       "field \"careerOrders\": expected a list"},
      {"\"careerOrders\": [\"1,1,1\", \"1,1,1,1\"]", "\"careerOrders\": [1, 2]",
       "careerOrders[0]\": expected a text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = kMinimal;
    auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    TrackContentResult r = ParseTrackContent(text, "t.json");
    EXPECT_FALSE(r.content);
    // Searching from position 0 only makes this a starts-with test.
    EXPECT_EQ(r.error.rfind("t.json: field \"", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
  }
}

TEST(TrackContentGround, HeightAlongLinesAndParts) {
  SegmentDef s;
  // Two parts with a break between x 10 and 12. The first climbs 2 over a run of 10, so x 5 gives
  // 1; the second is flat at 1.
  s.ground = {{{0, 0}, {10, 2}}, {{12, 1}, {20, 1}}};
  EXPECT_FLOAT_EQ(GroundHeightAt(s, 5), 1.0f);
  EXPECT_FLOAT_EQ(GroundHeightAt(s, 15), 1.0f);
  // Left of the first point the height holds at 0; continuing the slope would give -0.6.
  EXPECT_FLOAT_EQ(GroundHeightAt(s, -3), 0.0f);
  // The end is the last point of the last part, read from the ground, as length is not set here.
  EXPECT_EQ(SegmentEnd(s), tf::Vec2(20, 1));
}
