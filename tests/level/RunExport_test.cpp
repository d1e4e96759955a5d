/*
 * Checks how a finished run leaves the game as a file and how a ride comes back in from one. Small
 * builders make a replay (the inputs) and a ghost (the poses) of the same set and level; one test
 * exports the pair, imports the ride and loads the inputs again for watching. Another feeds a
 * table of damaged, foreign and outdated files to the import and compares status and message. The
 * last checks which files in the ghosts folder count as put there by hand. Each test sets up its
 * own TempHome before it asks for a path or writes a file.
 */
#include "level/RunExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempHome.h"
#include "level/Resealed.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"

using namespace tf;

namespace {

// Version, content hash, bike and rider are taken from the running build, so checks on a replay's
// origin pass until a test changes one of these fields. The single frameTimes entry stands for 600
// frames, the count that frames() must give after a round trip.
Replay SampleReplay(int mode = 0, int level = 3) {
  Replay r;
  r.version = TRAILFLIP_VERSION;
  r.contentHash = ContentHash();
  r.mode = mode;
  r.level = level;
  r.bike = CurrentBikeName();
  r.rider = CurrentRiderName();
  r.frameTimes = {{600, 8333}};
  return r;
}

// Agrees with SampleReplay on version, set and level, because a shared file whose two halves name
// different levels is refused. Six poses over two parts make the three samples expected after the
// import. The splits must rise; one case below swaps them to be refused.
Ghost SampleRide(int mode = 0, int level = 3) {
  Ghost g;
  g.version = TRAILFLIP_VERSION;
  g.mode = mode;
  g.level = level;
  g.finishTime = 42.37;
  g.splits = {10.5, 20.25};
  g.parts = {"", "Body"};
  for (int i = 0; i < 6; ++i) {
    Ghost::Pose p;
    p.p = Vec3(static_cast<float>(i), 1.0f, 0.0f);
    g.poses.push_back(p);
  }
  return g;
}

// Encodes directly instead of going through ExportReplay, so a test can pair halves that do not
// belong together. A null ride makes the file of a run that did not finish.
std::string Shared(const Replay& r, const std::optional<Ghost>& g) {
  SharedRun s;
  s.replay = r;
  s.ride = g;
  return s.encode();
}

std::string GhostsDir() {
  std::string dir = Paths::join(Paths::persistentDataPath(), "ghosts");
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

TEST(RunExport, AnExportedRunIsRacedAndKeepsBoth) {
  TempHome home;
  const std::optional<std::string> path = ExportReplay(SampleReplay(), SampleRide());
  ASSERT_TRUE(path);
  const std::string name = std::filesystem::path(*path).filename().string();
  EXPECT_EQ(std::filesystem::path(*path).parent_path().filename(), "replays");
  // rfind from position 0 can only match at the start, so this is a prefix test. Set 0 reads as
  // career, level 3 is padded to 03 and 42.37 seconds becomes 0m42.37s; the part after that
  // differs from one export to the next.
  EXPECT_EQ(name.rfind("career-level03-0m42.37s-", 0), 0u) << name;
  EXPECT_TRUE(name.ends_with(".tfrun")) << name;
  const std::optional<std::string> again = ExportReplay(SampleReplay(), SampleRide());
  ASSERT_TRUE(again);
  EXPECT_NE(*again, *path);
  EXPECT_TRUE(DurableFile::exists(*path));

  std::optional<Ghost> ride;
  std::string why;
  ASSERT_EQ(ImportRide(*path, 0, 3, ride, why), ImportStatus::Ok) << why;
  ASSERT_TRUE(ride);
  EXPECT_EQ(ride->finishTime, 42.37);
  EXPECT_EQ(ride->splits, SampleRide().splits);
  EXPECT_EQ(ride->samples(), 3u);
  // The inputs go with it, for watching it again.
  std::optional<SharedRun> run = SharedRun::decode(*DurableFile::read(*path), why);
  ASSERT_TRUE(run) << why;
  EXPECT_EQ(run->replay.frames(), 600);
  // Watched again as a --record file is, with the same checks.
  std::optional<Replay> watched = LoadReplayOrExport(*path, why);
  ASSERT_TRUE(watched) << why;
  EXPECT_EQ(watched->encode(), SampleReplay().encode());
  Replay other = SampleReplay();
  // Flipping the lowest bit gives a hash that is certain to differ from this build's, whatever its
  // value.
  other.contentHash ^= 1;
  const std::string otherPath = Paths::join(GhostsDir(), "other.tfrun");
  ASSERT_TRUE(DurableFile::replace(otherPath, Shared(other, SampleRide())));
  EXPECT_FALSE(LoadReplayOrExport(otherPath, why));
  EXPECT_EQ(why, "replay " + otherPath + ": it was recorded on other content");
  const std::string recorded = Paths::join(GhostsDir(), "plain.replay");
  ASSERT_TRUE(DurableFile::replace(recorded, SampleReplay().encode()));
  EXPECT_TRUE(LoadReplayOrExport(recorded, why)) << why;
  // Without a ride there is no finish time, so the name says unfinished. The stamp is passed in,
  // which lets the test compare the whole name.
  EXPECT_EQ(ExportName(SampleReplay(1, 5), std::nullopt, "20261225-101500"),
            "challenge-level05-unfinished-20261225-101500.tfrun");
}

TEST(RunExport, OutsideFilesAreRefusedNamingFileAndReason) {
  TempHome home;
  const std::string good = Shared(SampleReplay(), SampleRide());
  std::string flipped = good;
  // Inverts one bit in the middle and keeps the length, so only the checksum can give the damage
  // away.
  flipped[good.size() / 2] ^= 0x20;
  Replay oldReplay = SampleReplay();
  oldReplay.version = "0.0.1";
  Ghost oldRide = SampleRide();
  oldRide.version = "0.0.1";
  Replay otherContent = SampleReplay();
  otherContent.contentHash ^= 1;
  Ghost twisted = SampleRide();
  twisted.poses[3].q = Quat(0, 0, 0, 0);
  Ghost far = SampleRide();
  far.poses[1].p.y = 5e6f;
  Ghost backwards = SampleRide();
  backwards.splits = {20.25, 10.5};

  struct Case {
    const char* name;
    std::string bytes;
    ImportStatus status;
    const char* why;
  };
  // Each case is imported as set 0 level 3, and its text is a part of the expected message. In the
  // trailing case two bytes go in before the last four and Resealed makes the checksum fit again;
  // without that the file would be refused for its checksum before the leftover bytes were
  // noticed.
  const std::vector<Case> cases = {
      {"exported", good, ImportStatus::Ok, ""},
      {"ghost", SampleRide().encode(), ImportStatus::Ok, ""},
      {"other level", Shared(SampleReplay(0, 4), SampleRide(0, 4)), ImportStatus::OtherLevel,
       "a ride of set 0 level 4"},
      {"other set", SampleRide(1, 3).encode(), ImportStatus::OtherLevel, "set 1 level 3"},
      {"unfinished", Shared(SampleReplay(), std::nullopt), ImportStatus::Refused, "did not finish"},
      {"inputs only", SampleReplay().encode(), ImportStatus::Refused, "inputs only"},
      {"text", "just some text", ImportStatus::Refused, "not a trailflip ghost"},
      {"empty", "", ImportStatus::Refused, "not a trailflip ghost"},
      {"cut", good.substr(0, good.size() / 2), ImportStatus::Refused, "checksum"},
      {"flipped", flipped, ImportStatus::Refused, "checksum"},
      {"trailing", Resealed(good.substr(0, good.size() - 4) + "xy" + good.substr(good.size() - 4)),
       ImportStatus::Refused, "bytes after its end"},
      {"mixed levels", Shared(SampleReplay(0, 4), SampleRide()), ImportStatus::Refused,
       "different levels"},
      {"old version", Shared(oldReplay, oldRide), ImportStatus::Refused,
       "recorded by trailflip 0.0.1"},
      {"old ghost", oldRide.encode(), ImportStatus::Refused, "ridden in trailflip 0.0.1"},
      {"other content", Shared(otherContent, SampleRide()), ImportStatus::Refused, "other content"},
      {"not a rotation", twisted.encode(), ImportStatus::Refused, "not a rotation"},
      {"far away", far.encode(), ImportStatus::Refused, "position is out of range"},
      {"backwards", backwards.encode(), ImportStatus::Refused, "go backwards"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Paths::join(GhostsDir(), std::string(c.name) + ".tfrun");
    ASSERT_TRUE(DurableFile::replace(path, c.bytes));
    std::optional<Ghost> ride;
    std::string why;
    EXPECT_EQ(ImportRide(path, 0, 3, ride, why), c.status) << why;
    // A ride is handed over on Ok alone; OtherLevel leaves it empty just as Refused does.
    EXPECT_EQ(ride.has_value(), c.status == ImportStatus::Ok);
    if (c.status != ImportStatus::Ok) {
      EXPECT_EQ(why.rfind("ghost " + path + ": ", 0), 0u) << why;
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }

  // Too big to read, missing, and a folder.
  const std::string big = Paths::join(GhostsDir(), "big.ghost");
  ASSERT_TRUE(DurableFile::replace(big, "x"));
  // One byte above the limit is enough, and the content does not matter: the size is the reason
  // expected.
  std::filesystem::resize_file(big, SharedRun::kMaxBytes + 1);
  const std::string folder = Paths::join(GhostsDir(), "folder.ghost");
  std::filesystem::create_directories(folder);
  for (const auto& [path, reason] :
       std::vector<std::pair<std::string, std::string>>{{big, "more than a ghost can be"},
                                                        {big + ".none", "no such file"},
                                                        {folder, "cannot be read"}}) {
    std::optional<Ghost> ride;
    std::string why;
    EXPECT_EQ(ImportRide(path, 0, 3, ride, why), ImportStatus::Refused) << path;
    EXPECT_NE(why.find(reason), std::string::npos) << why;
  }
}

TEST(RunExport, DroppedFilesAreThosePutThereByHand) {
  TempHome home;
  const std::string dir = GhostsDir();
  for (const char* name : {"set0-level3.ghost", "set12-level104.ghost", "friend.ghost", "b.tfrun",
                           "set0-level3-fast.ghost", "set0-level3.ghost.damaged-20261225",
                           "set0-level3.ghost.tmp-12-0", ".hidden"})
    ASSERT_TRUE(DurableFile::replace(Paths::join(dir, name), "x"));
  std::filesystem::create_directories(Paths::join(dir, "sub"));
  std::vector<std::string> names;
  for (const std::string& f : DroppedRideFiles())
    names.push_back(std::filesystem::path(f).filename().string());
  // The game's own set and level names are left out, as are the damaged and temporary copies, the
  // hidden file and the folder. A name that merely begins like the game's own, with -fast added,
  // still counts. The comparison also fixes the order, which is alphabetical.
  EXPECT_EQ(names, (std::vector<std::string>{"b.tfrun", "friend.ghost", "set0-level3-fast.ghost"}));
}
