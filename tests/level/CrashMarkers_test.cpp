/*
 * Checks that a level's crash points survive a trip to disk, that malformed bytes are refused with
 * a reason, and that a damaged file does not stop the level from saving again. The tests that
 * write files hold a TempHome for their whole run, while the decoding test works on strings alone.
 * Saved lists are addressed by set and level, in that order.
 */
#include "level/CrashMarkers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempHome.h"
#include "platform/storage/DurableFile.h"

using namespace tf;

namespace {

// Matches on ".damaged-" alone, not on the name of the given file, so a count means something only
// where nothing else in the directory was damaged.
std::vector<std::string> DamagedCopies(const std::string& path) {
  std::vector<std::string> out;
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos)
      out.push_back(e.path().string());
  return out;
}

}  // namespace

TEST(CrashPoints, KeepsTheLastTwentyInOrderThroughTheFile) {
  TempHome home;
  CrashPoints c;
  // Steps of 10.5 and 0.25 are exact in binary, so plain equality works: point 4 gives 42 and
  // point 23 gives 241.5.
  for (int i = 1; i <= 23; ++i) c.add(Vec2(static_cast<float>(i) * 10.5f, -0.25f * i));
  ASSERT_EQ(c.points.size(), CrashPoints::kKept);
  EXPECT_EQ(c.points.front().x, 42.0f);  // 1 to 3 were dropped, oldest first
  EXPECT_EQ(c.points.back().x, 241.5f);
  ASSERT_TRUE(c.saveKept(1, 4));
  const CrashPoints back = CrashPoints::loadKept(1, 4);
  EXPECT_EQ(back.points, c.points);
  // Kept per set and level.
  EXPECT_TRUE(CrashPoints::loadKept(0, 4).points.empty());
  EXPECT_TRUE(CrashPoints::loadKept(1, 5).points.empty());
}

TEST(CrashPoints, DamagedFilesAreRefusedWithTheirFault) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  // The last entry is one byte over the limit and also not JSON; expecting the size fault shows
  // that length is judged before parsing.
  const std::vector<Case> cases = {
      {"empty", "", "not JSON"},
      {"cut", R"({"format":1,"points":[[1,2],[3)", "not JSON"},
      {"array", "[1,2]", "not JSON"},
      {"no format", R"({"points":[]})", "format"},
      {"other format", R"({"format":2,"points":[]})", "format"},
      {"no points", R"({"format":1})", "no point list"},
      {"text point", R"({"format":1,"points":[["a",2]]})", "not two numbers"},
      {"three numbers", R"({"format":1,"points":[[1,2,3]]})", "not two numbers"},
      {"far away", R"({"format":1,"points":[[1e300,2]]})", "out of range"},
      {"huge", std::string(CrashPoints::kMaxBytes + 1, ' '), "more than a crash list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(CrashPoints::decode(c.bytes, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  // A long file is cut to the last twenty, not refused.
  std::string many = R"({"format":1,"points":[)";
  // x runs from 0 to 29, so the twenty kept begin at 10.
  for (int i = 0; i < 30; ++i) {
    if (i) many += ',';
    many += '[';
    many += std::to_string(i);
    many += ",0]";
  }
  std::string why;
  const std::optional<CrashPoints> cut = CrashPoints::decode(many + "]}", why);
  ASSERT_TRUE(cut) << why;
  EXPECT_EQ(cut->points.size(), CrashPoints::kKept);
  EXPECT_EQ(cut->points.front().x, 10.0f);
}

TEST(CrashPoints, ADamagedKeptFileIsSetAsideAndTheLevelStartsAfresh) {
  TempHome home;
  const std::string path = CrashPoints::keptPath(0, 3);
  // Puts a list cut off in the middle under the real name; loading it must yield no points and
  // move the file away.
  ASSERT_TRUE(DurableFile::replace(path, R"({"format":1,"points":[[1,)"));
  EXPECT_TRUE(CrashPoints::loadKept(0, 3).points.empty());
  EXPECT_FALSE(DurableFile::exists(path));
  ASSERT_EQ(DamagedCopies(path).size(), 1u);
  CrashPoints c;
  c.add(Vec2(5, 1));
  ASSERT_TRUE(c.saveKept(0, 3));
  EXPECT_EQ(CrashPoints::loadKept(0, 3).points.size(), 1u);
}
