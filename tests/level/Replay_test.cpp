/*
 * Checks the recorded-run format from bytes to playback. One sample run with a wide spread of
 * inputs is encoded, decoded and compared, played back frame by frame, and then damaged in one
 * place at a time to see which fault is reported. A file ends in a four-byte checksum, so damage
 * meant to reach a later check needs the checksum recomputed or the run encoded again. Loading
 * from disk adds the checks on version and content.
 */
#include "level/Replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "level/Resealed.h"
#include "platform/storage/DurableFile.h"

using namespace tf;

namespace {

using Kind = InputSystem::EvKind;

// Sets the kind and leaves the other fields at their defaults, so a test fills in just what that
// kind uses.
InputSystem::Event ev(Kind k) {
  InputSystem::Event e{k};
  return e;
}

// One of every kind of input, a tap, and frame times that wander as a window's do.
Replay Sample() {
  // Frames are numbered from 1 and the counts add up to 300 + 1 + 1 + 1 + 40 = 343. Entries are
  // added in rising frame order and the last one falls on frame 343. Tests rely on this layout:
  // the touch is entry 3 and the tap is the last entry.
  Replay r;
  r.version = TRAILFLIP_VERSION;
  r.contentHash = ContentHash();
  r.mode = 1;
  r.level = 5;
  r.seed = 0xfeedbeefcafeull;
  r.bike = CurrentBikeName();
  r.rider = CurrentRiderName();
  r.maxSeconds = 25;
  r.linger = 1.5;
  r.ads = 4;
  r.frameDt = 1.0 / 120.0;
  r.network = "carrier";
  r.throttleToggle = 1;
  // Pairs of a frame count and a length in microseconds. Frames 1 to 300 last 8333, frame 301
  // lasts 16500, frame 302 lasts 16800, frame 303 lasts 0, and the rest 8334.
  r.frameTimes = {{300, 8333}, {1, 16500}, {1, 16800}, {1, 0}, {40, 8334}};
  r.bindings.rebind("Accelerate", KeyCode::I);
  r.bindings.rebind("Hop", JoystickButtonKey(0, 9));
  auto add = [&](std::int64_t frame, InputSystem::Event e) {
    Replay::Entry x;
    x.frame = frame;
    x.event = std::move(e);
    r.entries.push_back(std::move(x));
  };
  InputSystem::Event key = ev(Kind::KeyDown);
  key.key = KeyCode::C;
  add(2, key);
  // The same event is reused with its key kept, giving a press and a release within frame 2.
  key.kind = Kind::KeyUp;
  add(2, key);
  InputSystem::Event pad = ev(Kind::KeyDown);
  pad.key = KeyCode::JoystickButton3;
  pad.index = 2;
  add(3, pad);
  InputSystem::Event touch = ev(Kind::Touch);
  touch.id = -4001;
  touch.phase = TouchPhase::Canceled;
  touch.x = 640.5f;
  touch.y = -3.25f;
  add(10, touch);
  // Three presses share one frame and one name occurs twice, so neither order nor duplicates may
  // be lost.
  for (const char* name : {"Accelerate", "Left", "Accelerate"}) {
    InputSystem::Event v = ev(Kind::VirtualDown);
    v.name = name;
    v.id = -4000;
    add(11, v);
  }
  InputSystem::Event up = ev(Kind::VirtualUp);
  up.name = "Left";
  up.id = 7;
  add(200, up);
  InputSystem::Event axis = ev(Kind::Axis);
  axis.index = 5;
  axis.x = -0.75f;
  add(201, axis);
  InputSystem::Event trigger = ev(Kind::Axis);  // the second pad's right trigger
  trigger.index = 11;
  trigger.x = 0.375f;
  add(201, trigger);
  InputSystem::Event move = ev(Kind::MouseMove);
  move.x = 12;
  move.y = 700;
  add(342, move);
  Replay::Entry tap;
  tap.frame = 343;
  tap.tap = true;
  tap.operation = "BikeBunnyHop";
  r.entries.push_back(tap);
  return r;
}

// Stores the bytes in the temporary directory and returns the path; the caller removes the file.
// It uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
std::string Write(const std::string& name, const std::string& bytes) {
  std::string path = (std::filesystem::temp_directory_path() / ("tf-replay-test-" + name)).string();
  EXPECT_TRUE(DurableFile::replace(path, bytes));
  return path;
}

}  // namespace

TEST(Replay, FilesWrittenBeforeTheThrottleSettingReadAsHeldThrottle) {
  // Those files end at the errors: the setting's byte, last before the checksum, is missing.
  const std::string now = Sample().encode();
  // Cuts out the fifth byte from the end and keeps the four checksum bytes. For a file of 200
  // bytes that keeps 0 to 194 and 196 to 199. The checksum is then recomputed for the shorter
  // content, or decoding would stop there. The sample has the setting at 1, so reading 0 shows
  // that the default was used.
  const std::string before = Resealed(now.substr(0, now.size() - 5) + now.substr(now.size() - 4));
  std::string why;
  std::optional<Replay> back = Replay::decode(before, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->throttleToggle, 0);
  EXPECT_EQ(back->entries.size(), Sample().entries.size());
}

TEST(Replay, EveryInputKindSurvivesTheBytes) {
  const Replay r = Sample();
  std::string why;
  std::optional<Replay> back = Replay::decode(r.encode(), why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->version, r.version);
  EXPECT_EQ(back->contentHash, r.contentHash);
  EXPECT_EQ(back->mode, 1);
  EXPECT_EQ(back->level, 5);
  EXPECT_EQ(back->seed, r.seed);
  EXPECT_EQ(back->ads, 4);
  EXPECT_EQ(back->linger, 1.5);
  EXPECT_EQ(back->network, "carrier");
  EXPECT_EQ(back->throttleToggle, 1);
  EXPECT_EQ(back->frameTimes, r.frameTimes);
  EXPECT_EQ(back->bindings, r.bindings);
  // Shows that the sample's bindings really differ from the defaults; otherwise the equality above
  // would also hold if they were never stored.
  EXPECT_NE(back->bindings, Bindings());
  EXPECT_EQ(back->frames(), 343);
  // Frame 301 is the first after the run of 300, so an index that is off by one would give 8333 or
  // 16800. A frame of length 0 must survive as well.
  EXPECT_EQ(back->frameMicros(301), 16500);
  EXPECT_EQ(back->frameMicros(303), 0);
  ASSERT_EQ(back->entries.size(), r.entries.size());
  for (std::size_t i = 0; i < r.entries.size(); ++i) {
    SCOPED_TRACE(i);
    const Replay::Entry &a = r.entries[i], &b = back->entries[i];
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.tap, b.tap);
    EXPECT_EQ(a.operation, b.operation);
    // A tap is described by its operation name and its event is not used, so there is nothing more
    // to compare.
    if (a.tap) continue;
    EXPECT_EQ(a.event.kind, b.event.kind);
    EXPECT_EQ(a.event.key, b.event.key);
    EXPECT_EQ(a.event.index, b.event.index);
    EXPECT_EQ(a.event.id, b.event.id);
    EXPECT_EQ(a.event.phase, b.event.phase);
    EXPECT_EQ(a.event.x, b.event.x);
    EXPECT_EQ(a.event.y, b.event.y);
    EXPECT_EQ(a.event.name, b.event.name);
  }
}

// The event list is both input and output: what the window delivered is thrown away and replaced
// by the recorded events of that frame. Frame 11 gives its three presses once, and asking again
// gives none.
TEST(Replay, PlayerHandsBackEachFramesInputOnce) {
  ReplayPlayer p(Sample());
  std::vector<InputSystem::Event> live{ev(Kind::MouseMove)};
  p.events(1, live);
  EXPECT_TRUE(live.empty());  // live input never reaches a replayed run
  p.events(2, live);
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0].kind, Kind::KeyDown);
  p.events(11, live);
  EXPECT_EQ(live.size(), 3u);
  p.events(11, live);
  EXPECT_TRUE(live.empty());
  EXPECT_EQ(p.frameTime(300, 1), 8333);
  EXPECT_EQ(p.frameTime(302, 1), 16800);
  EXPECT_EQ(p.frameTime(344, 4242), 4242);  // past the recording: the loop's own
  EXPECT_TRUE(p.taps(342).empty());
  EXPECT_EQ(p.taps(343), std::vector<std::string>{"BikeBunnyHop"});
  EXPECT_TRUE(p.diverged());  // asked past the recorded end
}

TEST(Replay, DamagedBytesAreRefusedWithTheirFault) {
  const std::string good = Sample().encode();
  auto resealed = Resealed;
  std::string flipped = good;
  // This one is not resealed, so the flipped bit has to be caught by the checksum. The format byte
  // changed next is resealed in the table, so its own check answers.
  flipped[20] ^= 0x10;
  std::string format = good;
  format[8] = 9;
  std::string level = Sample().encode();
  {
    Replay r = Sample();
    r.level = 20000;
    level = r.encode();
  }
  std::string touch = good;
  {
    Replay r = Sample();
    // Entry 3 is the sample's touch. Encoding writes the infinity without complaint and decoding
    // refuses it.
    r.entries[3].event.x = std::numeric_limits<float>::infinity();
    touch = r.encode();
  }
  std::string throttle;
  {
    Replay r = Sample();
    r.throttleToggle = 2;
    throttle = r.encode();
  }
  std::string pulled = good;
  {
    Replay r = Sample();
    for (auto& e : r.entries) {
      // The same sort of event allows negative values on other axes: the sample has -0.75 on axis
      // 5 and that decodes. Axis 11 is a trigger, which rests at 0 and cannot go below it.
      if (e.event.kind == Kind::Axis && e.event.index == 11) e.event.x = -0.5f;  // a trigger
    }
    pulled = r.encode();
  }
  std::string past = good;
  {
    Replay r = Sample();
    r.entries.back().frame = 9999;
    past = r.encode();
  }
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  // Each row names a piece of the expected message, so a file refused for the wrong reason fails
  // too. The oversized row is filled with 'x' and would also fail as not being a replay; expecting
  // the size message fixes the order of those two checks.
  const std::vector<Case> cases = {
      {"empty", "", "not a trailflip replay"},
      {"text", "hello world, no replay", "not a trailflip replay"},
      {"cut", good.substr(0, good.size() / 2), "checksum"},
      {"flipped", flipped, "checksum"},
      {"format", resealed(format), "format 9"},
      {"level", level, "level 20000 is out of range"},
      {"touch", touch, "touch x is out of range"},
      {"past the end", past, "outside the recorded frames"},
      {"throttle", throttle, "throttle toggle 2 is out of range"},
      {"trigger below rest", pulled, "axis value is out of range"},
      {"trailing", resealed(good.substr(0, good.size() - 4) + "xx" + good.substr(good.size() - 4)),
       "bytes after its end"},
      {"huge", std::string(Replay::kMaxBytes + 1, 'x'), "more than a replay can be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(Replay::decode(c.bytes, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// The two refused files are well formed and differ from the good one in a single field each. The
// message has to name the file and, for a version mismatch, both versions.
TEST(Replay, LoadRefusesAnotherVersionOrContentNamingTheFile) {
  std::string why;
  const std::string ok = Write("ok", Sample().encode());
  EXPECT_TRUE(Replay::load(ok, why)) << why;
  Replay old = Sample();
  old.version = "0.0.1";
  const std::string oldPath = Write("old", old.encode());
  EXPECT_FALSE(Replay::load(oldPath, why));
  EXPECT_EQ(why, "replay " + oldPath + ": it was recorded by trailflip 0.0.1, this is " +
                     TRAILFLIP_VERSION);
  Replay other = Sample();
  // Flipping one bit is enough to make the hash differ from the current content.
  other.contentHash ^= 1;
  const std::string otherPath = Write("other", other.encode());
  EXPECT_FALSE(Replay::load(otherPath, why));
  EXPECT_NE(why.find("replay " + otherPath + ": it was recorded on other content"),
            std::string::npos)
      << why;
  for (const std::string& p : {ok, oldPath, otherPath}) std::filesystem::remove(p);
}
