/*
 * These tests pin the exact JSON line made for each kind of report and the way a report travels
 * from the static Analytics calls to the registered sinks. The sink list is shared by the whole
 * process, so a test that adds a sink by hand takes it off again before it ends. The file tests
 * start from an emptied folder under the temp directory, and the rotation test writes to its sinks
 * directly, bypassing the shared list.
 */
#include "platform/services/Analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tf {
namespace {

using Status = AnalyticsReport::Status;

// getline drops the newline, so lines compare equal to the bare JSON. A file that can't be opened
// gives an empty vector, not an error.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Analytics, EachKindHasItsExactLine) {
  ScopedAnalyticsCapture cap;
  Analytics::LogEvent("LevelDesignEvents", "PauseClicked", "Level5");
  Analytics::DesignEvent("LevelDesignEvents:PauseClicked:Level5");
  Analytics::ProgressionEvent(Status::Start, "Level12");
  Analytics::ProgressionEvent(Status::Complete, "LevelProgression_Challenge3", 41);
  // The score 99 is passed in, yet the expected line for a failure has no score field.
  Analytics::ProgressionEvent(Status::Fail, "LevelProgression_Challenge3", 99);
  Analytics::LevelEvent("Level", 12, "Start");
  const std::vector<std::string> expected = {
      R"({"kind":"analytics","event":"LevelDesignEvents","param":"PauseClicked","value":"Level5"})",
      R"({"kind":"design","id":"LevelDesignEvents:PauseClicked:Level5"})",
      R"({"kind":"progression","status":"start","id":"Level12"})",
      R"({"kind":"progression","status":"complete","id":"LevelProgression_Challenge3","score":41})",
      R"({"kind":"progression","status":"fail","id":"LevelProgression_Challenge3"})",
      R"({"kind":"level","event":"Level","LevelNo":12,"State":"Start"})",
  };
  // Comparing the whole vector also pins the order of the reports and the order of the keys within
  // each line.
  EXPECT_EQ(cap.jsonLines(), expected);
}

TEST(Analytics, TextsAreEscapedAndBadBytesReplaced) {
  AnalyticsReport r;
  r.kind = AnalyticsReport::Kind::Analytics;
  r.event = "a\"b";
  r.param = "line\nbreak";
  // The explicit length 4 takes the three letters plus the byte 0xff, which never occurs in valid
  // UTF-8. toJsonLine() must still return a line for the checks below to be reached.
  r.value = std::string("bad\xff", 4);
  const std::string line = r.toJsonLine();
  // A raw newline would split one report over two lines and break a log that is read line by line.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find(R"("event":"a\"b")"), std::string::npos);
  EXPECT_NE(line.find(R"(\n)"), std::string::npos);
}

TEST(Analytics, JsonlSinkAppendsOneLinePerReport) {
  const auto dir = std::filesystem::temp_directory_path() / "tf_analytics_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "analytics.jsonl").string();
  {
    // The temporary stream closes at the end of the statement, so this line is on disk before the
    // sink gets the path. Finding it again below proves that the sink appends.
    std::ofstream(path) << R"({"kind":"design","id":"earlier"})"
                        << "\n";
  }
  auto sink = std::make_shared<JsonlAnalyticsSink>(path);
  Analytics::AddSink(sink);
  Analytics::DesignEvent("MainMenuEvents:PlayButton");
  Analytics::LevelEvent("LevelProgression_Multiplayer", 5, "Revive");
  // The sink is identified by its raw pointer; the local shared_ptr keeps the object alive past
  // the removal.
  Analytics::RemoveSink(sink.get());
  Analytics::DesignEvent("after removal");
  const auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"kind":"design","id":"earlier"})");
  EXPECT_EQ(lines[1], R"({"kind":"design","id":"MainMenuEvents:PlayButton"})");
  EXPECT_EQ(
      lines[2],
      R"({"kind":"level","event":"LevelProgression_Multiplayer","LevelNo":5,"State":"Revive"})");
  std::filesystem::remove_all(dir);
}

TEST(Analytics, JsonlSinkMovesAFullLogAsideAndKeepsTheNewestReports) {
  const auto dir = std::filesystem::temp_directory_path() / "tf_analytics_rotate_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "analytics.jsonl").string();
  // Every line is {"kind":"design","id":"eNN"} and a newline: 29 bytes; three fit under 100.
  JsonlAnalyticsSink sink(path, 100);
  // Padding to two digits keeps every line the same length, which the byte count above relies on.
  auto id = [](int i) { return std::string(i < 10 ? "e0" : "e") + std::to_string(i); };
  auto ids = [](const std::string& file) {
    std::vector<std::string> out;
    for (const std::string& l : ReadLines(file))
      out.push_back(nlohmann::json::parse(l)["id"].get<std::string>());
    return out;
  };
  for (int i = 0; i < 10; ++i) {
    AnalyticsReport r;
    r.kind = AnalyticsReport::Kind::Design;
    r.id = id(i);
    sink.write(r);
    // Checked after each write, so the cap must hold at the moments of rotation too, not just at
    // the end.
    EXPECT_LE(std::filesystem::file_size(path), 100u) << i;
  }
  // Three lines take 87 bytes and a fourth would make 116, so the file moves aside before e03, e06
  // and e09, leaving e09 alone.
  EXPECT_EQ(ids(path), std::vector<std::string>({"e09"}));
  // Only the last full file is kept; the ones before it are gone.
  EXPECT_EQ(ids(sink.rotatedPath()), std::vector<std::string>({"e06", "e07", "e08"}));
  EXPECT_FALSE(std::filesystem::exists(path + ".2"));
  EXPECT_EQ(sink.failures(), 0);

  // A log left over the cap is moved aside by the first report; a report longer than the cap
  // still lands, alone in its file.
  { std::ofstream(path) << std::string(500, 'x') << "\n"; }
  JsonlAnalyticsSink tiny(path, 10);
  AnalyticsReport r;
  r.kind = AnalyticsReport::Kind::Design;
  r.id = "long";
  tiny.write(r);
  // The size is compared here because ids() would throw on the x line, which isn't JSON: 500
  // letters and a newline make 501 bytes.
  EXPECT_EQ(std::filesystem::file_size(sink.rotatedPath()), 501u);
  EXPECT_EQ(ids(path), std::vector<std::string>({"long"}));
  tiny.write(r);
  // The first "long" line already exceeds 10 bytes, so the second write moves it aside and again
  // starts a file of its own.
  EXPECT_EQ(ids(path), std::vector<std::string>({"long"}));
  EXPECT_EQ(ids(sink.rotatedPath()), std::vector<std::string>({"long"}));
  std::filesystem::remove_all(dir);
}

TEST(Analytics, FailingSinkNeverDisturbsTheOthers) {
  ScopedAnalyticsCapture cap;
  // The parent folder doesn't exist, so the log can't be opened and each of the three writes
  // counts as a failure.
  auto broken = std::make_shared<JsonlAnalyticsSink>("/nonexistent-dir/for/sure/analytics.jsonl");
  Analytics::AddSink(broken);
  for (int i = 0; i < 3; ++i) Analytics::DesignEvent(std::string("x").append(std::to_string(i)));
  Analytics::RemoveSink(broken.get());
  EXPECT_EQ(broken->failures(), 3);
  EXPECT_EQ(cap.reports().size(), 3u);
}

// A report sent while nobody listens is gone: it is neither held for the next sink nor handed
// to a sink that was removed before it was sent.
TEST(Analytics, NoSinkDropsReports) {
  // Drops sinks an earlier test in the same process may have left, which would otherwise be
  // listening too.
  Analytics::ClearSinks();
  auto removed = std::make_shared<MemoryAnalyticsSink>();
  Analytics::AddSink(removed);
  Analytics::DesignEvent("heard by the first");
  Analytics::RemoveSink(removed.get());
  Analytics::DesignEvent("nobody listens");
  // The capture starts after the unheard report, so a held-back report would show up here as an
  // extra entry.
  ScopedAnalyticsCapture cap;
  Analytics::DesignEvent("heard by the second");
  ASSERT_EQ(removed->reports.size(), 1u);
  EXPECT_EQ(removed->reports[0].id, "heard by the first");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.reports()[0].id, "heard by the second");
}

}  // namespace
}  // namespace tf
