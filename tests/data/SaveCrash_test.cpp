/*
 * Checks that killing a process at a random moment during save updates leaves a complete,
 * parseable save. Each round forks a writer that keeps changing the economy, waits for its ready
 * byte, kills it after a random pause and inspects the file it left. Rounds share one home
 * directory, so each writer starts from what the last one left. Numeric updates carry a stamp
 * built from round and step, which lets the parent tell a written value from a torn one.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "data/EconomyManager.h"
#include "data/EconomyTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/storage/Culture.h"
#include "platform/storage/XmlDocument.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

constexpr int kUpdates = 500;

// Update i writes one attribute whose value names i, so any value on disk can be traced back
// to exactly one write (or to the first-run file).
void RunWriter(int round, int readyFd) {
  // Runs in the forked child. The ready byte goes out only after the engine and manager exist, so
  // the random pause is spent on updates and not on start-up.
  StandardEngine engine;
  EconomyManager& m = MakeManager();
  GameEconomy& eco = m.Game_Eco;
  const char ready = 'r';
  if (write(readyFd, &ready, 1) != 1) _exit(3);
  for (int i = 1; i <= kUpdates; ++i) {
    const int stamp = round * 1000 + i;
    switch (i % 4) {
      case 0:
        eco.userstats.User_Coins(stamp);
        break;
      case 1:
        // Halving keeps the stamp exact in a float: round 7, step 21 gives 7021, stored as 3510.5,
        // and the parent doubles it back to 7021.
        eco.level_details[i % 3].Best_time(static_cast<float>(stamp) * 0.5f);
        break;
      case 2:
        // Only steps with i % 4 == 2 get here, so i % 8 is 2 (true) or 6 (false) and the flag
        // alternates.
        eco.vehicles[i % 3].Unlocked(i % 8 < 4);
        break;
      default:
        eco.level_detailsMultiplayer[i % 3].Highscore(stamp);
        break;
    }
  }
}

// Undoes the stamp: 3020 is round 3, step 20, and passes once round 3 has run. Zero stands for a
// value still at its first-run state.
bool WrittenStamp(int v, int maxRound) {
  if (v == 0) return true;
  const int round = v / 1000, i = v % 1000;
  return round <= maxRound && i >= 1 && i <= kUpdates;
}

}  // namespace

TEST(SaveCrashSafety, WritersKilledAtRandomMomentsLeaveWholeFiles) {
  TempHome home;
  RandomStream rng(20261222);
  int roundsWithProgress = 0;
  std::string previous;
  for (int round = 0; round < 50; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      RunWriter(round, fds[1]);
      _exit(0);
    }
    // The parent must drop its own write end, or the read below would block forever if the child
    // died before sending its byte.
    close(fds[1]);
    char c = 0;
    ASSERT_EQ(read(fds[0], &c, 1), 1) << "writer did not start";
    close(fds[0]);
    usleep(static_cast<useconds_t>(rng.Range(0, 40000)));
    kill(pid, SIGKILL);
    int status = 0;
    // Reaping the child first means it can no longer touch the file when the save is read.
    waitpid(pid, &status, 0);

    SCOPED_TRACE("round " + std::to_string(round));
    const std::string text = ReadSave();
    std::string error;
    auto doc = XmlDocument::parse(text, &error);
    ASSERT_TRUE(doc) << error;
    roundsWithProgress += text != previous;
    previous = text;

    // Every element is there with every attribute, and every value is one that was written.
    auto coins = Culture::parseInt(doc->findFirst("Coins").attribute("value").value_or(""));
    ASSERT_TRUE(coins);
    EXPECT_TRUE(WrittenStamp(*coins, round)) << *coins;
    const auto vehicles = doc->findFirst("Vehicles").children();
    ASSERT_EQ(vehicles.size(), 3u);
    for (XmlElement v : vehicles) {
      EXPECT_TRUE(Culture::parseBool(v.attribute("unlocked").value_or("")));
      EXPECT_TRUE(Culture::parseBool(v.attribute("equipped").value_or("")));
    }
    for (const char* set : {"Levels", "LevelsMultiplayer"}) {
      const auto levels = doc->findFirst(set).children();
      ASSERT_EQ(levels.size(), 3u) << set;
      for (XmlElement l : levels) {
        auto best = Culture::parseFloat(l.attribute("bestTime").value_or(""));
        auto high = Culture::parseInt(l.attribute("highScore").value_or(""));
        ASSERT_TRUE(best && high);
        EXPECT_TRUE(*best == 0.0f || WrittenStamp(static_cast<int>(*best * 2.0f), round)) << *best;
        // A doubled time must be a whole number, since every stamp is one; this catches digits
        // lost in the middle of a value.
        EXPECT_EQ(*best * 2.0f, static_cast<float>(static_cast<int>(*best * 2.0f)));
        EXPECT_TRUE(WrittenStamp(*high, round)) << *high;
        EXPECT_TRUE(Culture::parseBool(l.attribute("completed").value_or("")));
        EXPECT_TRUE(Culture::parseInt(l.attribute("mostStars").value_or("")));
        EXPECT_TRUE(Culture::parseFloat(l.attribute("bailOutDistance").value_or("")));
      }
    }
  }
  EXPECT_TRUE(DamagedFiles().empty()) << "no start ever saw a torn file";
  EXPECT_GT(roundsWithProgress, 25) << "kills should land while updates run";
}
