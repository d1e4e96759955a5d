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

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

LevelCounts economyCounts() {
  auto j = nlohmann::json::parse(readFile(std::string(TRAILFLIP_CONTENT_DIR) + "/economy.json"),
                                 nullptr, false);
  if (j.is_discarded()) return {};
  return {static_cast<int>(j["level_details"].size()),
          static_cast<int>(j["level_detailsChallange"].size()),
          static_cast<int>(j["level_detailsMultiplayer"].size())};
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& e : v) s += e + "\n";
  return s;
}

// A small valid content to break one field at a time.
const char* kMinimal = R"({
  "startSegments": [{"name": "S", "length": 10, "ground": [[[0,0],[10,0]]], "checkpoint": 3}],
  "trackSegments": [{"name": "M", "id": 1, "length": 10, "ground": [[[0,0],[8,0],[10,0.5]]], "gap": [0, 3],
                     "height": [-1, 0], "checkpoint": 2, "coins": {"x": 4, "count": 3}}],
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
  for (const auto& e : r.content->end) (e.finishType == "brake" ? brake : accel) = true;
  EXPECT_TRUE(accel && brake) << "both finish kinds are used";
}

TEST(TrackContentCheck, LevelsGrowLonger) {
  TrackContentResult r = LoadTrackContent(std::string(TRAILFLIP_CONTENT_DIR) + "/tracks.json");
  ASSERT_TRUE(r.content);
  auto middles = [&](const std::string& order) {
    return ParseTrackOrder(order, true, true).order->middles.size();
  };
  const auto& o = r.content->careerOrders;
  ASSERT_GE(o.size(), 40u);
  EXPECT_LT(middles(o[0]), middles(o[39]));
  EXPECT_LT(middles(r.content->challengeOrders.front()),
            middles(r.content->challengeOrders.back()));
}

TEST(TrackContentCheck, ErrorsNameFileLevelAndField) {
  ASSERT_TRUE(ParseTrackContent(kMinimal, "t.json").content);
  struct Case {
    const char* what;
    std::string from, to;
    std::string expected;
  };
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
      {"unknown lesson", "\"brake\"", "\"wheelie\"", "level1Lessons[0].type: unknown lesson"},
      {"start line missing", "\"ground\": [[[0,0],[10,0]]], \"checkpoint\": 3",
       "\"ground\": [[[0,0],[10,0]]]", "startSegments \"S\".checkpoint"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = kMinimal;
    auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    TrackContentResult r = ParseTrackContent(text, "t.json");
    ASSERT_TRUE(r.content) << r.error;
    std::string all = joined(CheckTrackContent(*r.content, {2, 1, 1}));
    EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    EXPECT_EQ(all.rfind("t.json: ", 0), 0u) << all;
  }
  // Shared orders of scene 2 must cover the longer of the challenge and third sets.
  TrackContentResult ok = ParseTrackContent(kMinimal, "t.json");
  std::string all = joined(CheckTrackContent(*ok.content, {2, 1, 3}));
  EXPECT_NE(all.find("challengeOrders: 1 orders"), std::string::npos) << all;
}

TEST(TrackContentCheck, BrokenFilesNameTheField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
           {"[1]", "t.json: not a JSON object"},
           {"{\"startSegments\": 3}", "t.json: startSegments: missing list"},
           {"{\"startSegments\": [{\"name\": \"S\", \"length\": \"long\"}]}",
            "startSegments[0] \"S\".length: not a number"},
           {"{\"startSegments\": [{\"name\": \"S\", \"ground\": [[[0,0],[0,1]]]}]}", "x must grow"},
       }) {
    TrackContentResult r = ParseTrackContent(c.text, "t.json");
    EXPECT_FALSE(r.content);
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
  }
}

TEST(TrackContentGround, HeightAlongLinesAndParts) {
  SegmentDef s;
  s.ground = {{{0, 0}, {10, 2}}, {{12, 1}, {20, 1}}};
  EXPECT_FLOAT_EQ(GroundHeightAt(s, 5), 1.0f);
  EXPECT_FLOAT_EQ(GroundHeightAt(s, 15), 1.0f);
  EXPECT_FLOAT_EQ(GroundHeightAt(s, -3), 0.0f);
  EXPECT_EQ(SegmentEnd(s), tf::Vec2(20, 1));
}
