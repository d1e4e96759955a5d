/*
 * Runs the command-line parser on hand-written argument lists and checks the options or the
 * refusal that comes back. The helper puts a program name in front and passes count and pointers
 * on, as main would receive them. An accepted line yields options; a refused one leaves options
 * empty and gives error some text. So the tests assert options first and only then read through
 * it.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tf;

namespace {

// Takes the list by value, so putting the program name in slot 0 leaves the caller's table
// unchanged.
ParseResult parse(std::vector<const char*> args) {
  args.insert(args.begin(), "trailflip");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, ReadsAHeadlessRun) {
  auto r =
      parse({"--headless", "--home", "/tmp/h", "--mode", "1", "--level", "7", "--seed", "42",
             "--max-seconds", "90", "--frame-dt", "0.01", "--ads", "skip", "--report", "r.json"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_TRUE(r.options->headless);
  EXPECT_EQ(r.options->home, "/tmp/h");
  EXPECT_EQ(r.options->mode, 1);
  EXPECT_EQ(r.options->level, 7);
  EXPECT_EQ(r.options->seed, 42u);
  EXPECT_DOUBLE_EQ(r.options->maxSeconds, 90.0);
  EXPECT_DOUBLE_EQ(r.options->frameDt, 0.01);
  EXPECT_EQ(r.options->ads, "skip");
  EXPECT_EQ(r.options->reportFile, "r.json");
}

TEST(CommandLine, WithoutALevelInputBotOrReportRunTheMenu) {
  const std::vector<std::vector<const char*>> menu = {{"--headless", "--input", "a.json", "--bot"},
                                                      {"--headless", "--report", "r.json"},
                                                      {"--bot"},
                                                      {"--headless", "--linger", "2"}};
  for (const auto& args : menu) {
    auto r = parse(args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->menuRun) << args[1];
  }
  // A time limit alone does not make a headless run a menu run, and a report file no longer does
  // so once a level is named.
  const std::vector<std::vector<const char*>> notMenu = {
      {"--headless"}, {"--headless", "--max-seconds", "5"}, {"--level", "2", "--report", "r.json"}};
  for (const auto& args : notMenu) {
    auto r = parse(args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_FALSE(r.options->menuRun) << args.back();
  }
}

TEST(CommandLine, DefaultsOfARun) {
  auto r = parse({});
  ASSERT_TRUE(r.options);
  EXPECT_FALSE(r.options->headless);
  EXPECT_DOUBLE_EQ(r.options->maxSeconds, 600.0);
  EXPECT_DOUBLE_EQ(r.options->frameDt, 1.0 / 120.0);
  EXPECT_DOUBLE_EQ(r.options->linger, 0.0);
  EXPECT_EQ(r.options->ads, "fill");
}

TEST(CommandLine, RefusesWhatItCannotRead) {
  // Input and bot pass together in the menu test above, so it is the level that gets that row
  // refused. "3x" starts with a digit, which checks that trailing characters are not ignored.
  const std::vector<std::vector<const char*>> bad = {
      {"--bogus"},
      {"--level"},
      {"--level", "x"},
      {"--level", "3x"},
      {"--frame-dt", "0"},
      {"--frame-dt", "-1"},
      {"--ads", "maybe"},
      {"--network", "wifi"},
      {"--max-seconds", "nan"},
      {"--seed", "-4"},
      {"--home"},
      {"--level", "3", "--input", "a", "--bot"},
      {"--scene", "testslope", "--report", "r.json"}};
  for (const auto& args : bad) {
    auto r = parse(args);
    EXPECT_FALSE(r.options) << args[0];
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace
