/*
 * Stores a ridden run as its inputs and frame times in a checksummed byte string, and hands them
 * back frame by frame. The recorder appends to a replay while frames pass; encode and decode then
 * handle the same fields in the same order, so a change to one needs the matching change in the
 * other. Loading adds the checks that tie a file to this game: version, content, bike and rider.
 * Playback walks the entries with separate cursors for events and taps, so each can be asked for
 * independently within a frame.
 */
#include "level/Replay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "level/ReplayBytes.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"

namespace tf {

using namespace bytes;

namespace {

constexpr char kMagic[8] = {'T', 'F', 'R', 'E', 'P', 'L', 'A', 'Y'};
using Kind = InputSystem::EvKind;

// These numbers are written to files, so existing kinds must keep their values. A new kind goes
// just before kOpCount, the bound decode checks against.
enum Op : std::uint8_t {
  kKeyDown,
  kKeyUp,
  kTouch,
  kVirtualDown,
  kVirtualUp,
  kAxis,
  kMouseMove,
  kTap,
  kOpCount
};

// The headless loop's time for frame f (1 and up): boundaries on exact multiples of dt.
std::int64_t loopMicros(double dt, std::int64_t f) {
  const double d = dt * 1e6;
  // Rounding the boundaries instead of each length keeps the error from adding up: at 60 frames a
  // second the first three frames last 16667, 16666 and 16667 us, exactly 50000 together.
  auto at = [d](std::int64_t n) {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(n) * d));
  };
  return at(f) - at(f - 1);
}

}  // namespace

std::int64_t Replay::frames() const {
  std::int64_t n = 0;
  for (const auto& [count, micros] : frameTimes) n += count;
  return n;
}

// Takes each run's length off f until f falls inside one. With runs of 3 and 2 frames, frame 4
// becomes 1 in the second run. Frames below 1 or past the end give 0.
std::int64_t Replay::frameMicros(std::int64_t f) const {
  for (const auto& [count, micros] : frameTimes) {
    if (f <= count) return f >= 1 ? micros : 0;
    f -= count;
  }
  return 0;
}

std::string Replay::encode() const {
  Writer w;
  w.out.append(kMagic, sizeof kMagic);
  w.var(kFormat);
  w.str(version);
  w.fixed(contentHash, 8);
  w.var(static_cast<std::uint64_t>(mode));
  w.var(static_cast<std::uint64_t>(level));
  w.var(seed);
  w.str(bike);
  w.str(rider);
  w.f64(maxSeconds);
  w.f64(linger);
  w.var(static_cast<std::uint64_t>(ads));
  w.var(static_cast<std::uint64_t>(screenW));
  w.var(static_cast<std::uint64_t>(screenH));
  w.str(network);
  w.f64(frameDt);
  // Bindings: each action's keys, then its pad buttons, as key numbers.
  const auto& actions = Bindings::actions();
  w.var(actions.size());
  // No action names are stored: a list belongs to an action by its position alone, so reordering
  // the actions changes what older files bind.
  for (const BindingAction& a : actions) {
    for (const auto* list : {&bindings.keys(a.id), &bindings.pads(a.id)}) {
      w.var(list->size());
      for (KeyCode k : *list) w.var(static_cast<std::uint64_t>(k));
    }
  }
  // Frame times: each frame's difference from the loop's fixed time, in runs of equal
  // differences, each run as its change from the one before (a window's frame times wander
  // a little around the display's rate).
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;
  std::int64_t f = 1;
  for (const auto& [count, micros] : frameTimes) {
    for (std::int64_t i = 0; i < count; ++i, ++f) {
      // Measured against the loop's time, a steady headless run collapses into one entry: 16667,
      // 16666, 16667 at 60 frames a second become three differences of 0.
      const std::int64_t d = micros - loopMicros(frameDt, f);
      if (!runs.empty() && runs.back().second == d) {
        ++runs.back().first;
      } else {
        runs.emplace_back(1, d);
      }
    }
  }
  // A run of one frame (each frame of a window) takes one number: its change and a flag.
  w.var(runs.size());
  std::int64_t prev = 0;
  for (const auto& [count, d] : runs) {
    // The change moves up one bit to make room for the flag in bit 0. When the flag is set a count
    // follows, which is at least 2.
    w.var(zig(d - prev) << 1 | (count > 1 ? 1u : 0u));
    if (count > 1) w.var(static_cast<std::uint64_t>(count));
    prev = d;
  }
  w.var(entries.size());
  std::int64_t frame = 0;
  for (const Entry& e : entries) {
    // Entries hold the step from the one before, so they must be in frame order: frames 5, 5 and 9
    // are written as 5, 0 and 4.
    w.var(static_cast<std::uint64_t>(e.frame - frame));
    frame = e.frame;
    if (e.tap) {
      w.u8(kTap);
      w.name(e.operation);
      continue;
    }
    const InputSystem::Event& v = e.event;
    switch (v.kind) {
      case Kind::KeyDown:
      case Kind::KeyUp:
        w.u8(v.kind == Kind::KeyDown ? kKeyDown : kKeyUp);
        w.var(static_cast<std::uint64_t>(v.key));
        w.var(zig(v.index));
        break;
      case Kind::Touch:
        w.u8(kTouch);
        w.var(zig(v.id));
        w.u8(static_cast<std::uint8_t>(v.phase));
        w.f32(v.x);
        w.f32(v.y);
        break;
      case Kind::VirtualDown:
      case Kind::VirtualUp:
        w.u8(v.kind == Kind::VirtualDown ? kVirtualDown : kVirtualUp);
        w.name(v.name);
        w.var(zig(v.id));
        break;
      case Kind::Axis:
        w.u8(kAxis);
        w.var(static_cast<std::uint64_t>(v.index));
        w.f32(v.x);
        break;
      case Kind::MouseMove:
        w.u8(kMouseMove);
        w.f32(v.x);
        w.f32(v.y);
        break;
    }
  }
  w.var(errors.size());
  // The cut matches the limit decode gives its reader for these texts.
  for (const std::string& e : errors) w.str(e.substr(0, kMaxError));
  // Later fields follow the errors, so files written before them still read.
  w.var(static_cast<std::uint64_t>(throttleToggle));
  // The checksum covers everything before it, the magic included, so no field may be written after
  // it.
  w.fixed(checksum(w.out), 4);
  // A member of a local object is not moved implicitly on return; the explicit move spares a copy
  // of the buffer.
  return std::move(w.out);
}

// Gives either a complete replay or nothing with the reason in why. After a failed read the later
// checks are skipped through r.ok(), and the loops stop, so most failures share the one exit at
// the end.
std::optional<Replay> Replay::decode(std::string_view bytes, std::string& why) {
  if (bytes.size() > kMaxBytes) {
    why = "it is " + std::to_string(bytes.size()) + " bytes, more than a replay can be (" +
          std::to_string(kMaxBytes) + ")";
    return std::nullopt;
  }
  // The length test must come first: it guarantees the 8 bytes memcmp compares and the 4 bytes
  // split off as the checksum below.
  if (bytes.size() < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    why = "it is not a trailflip replay";
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader tail(bytes.substr(bytes.size() - 4));
  // Checked before any field is parsed, so damage is reported as such and not as some odd value
  // further on.
  if (tail.fixed(4, "checksum") != checksum(body)) {
    why = "it is damaged or cut short (its checksum does not match)";
    return std::nullopt;
  }
  Reader r(body.substr(sizeof kMagic));
  Replay p;
  const std::uint64_t format = r.var("format");
  // Returns at once, because the layout of everything after this number depends on it.
  if (r.ok() && format != kFormat) {
    why = "its format " + std::to_string(format) + " is not the one this game reads (" +
          std::to_string(kFormat) + ")";
    return std::nullopt;
  }
  p.version = r.str("version");
  p.contentHash = r.fixed(8, "content hash");
  p.mode = static_cast<int>(r.ranged("set", 0, 2));
  p.level = static_cast<int>(r.ranged("level", 1, 10000));
  p.seed = r.var("seed");
  p.bike = r.str("bike");
  p.rider = r.str("rider");
  p.maxSeconds = r.f64("max seconds");
  p.linger = r.f64("linger");
  // Asking for the valid range and negating it also refuses NaN, which would slip past tests for
  // too small or too large.
  if (r.ok() && !(p.maxSeconds >= 0 && p.maxSeconds <= 86400 && p.linger >= 0 && p.linger <= 86400))
    r.fail("its run length is out of range");
  p.ads = static_cast<int>(r.ranged("ads", 0, 5));
  p.screenW = static_cast<int>(r.ranged("screen width", 1, 16384));
  p.screenH = static_cast<int>(r.ranged("screen height", 1, 16384));
  p.network = r.str("network");
  if (r.ok() && !p.network.empty() && p.network != "lan" && p.network != "carrier" &&
      p.network != "none")
    r.fail("its network \"" + p.network + "\" is not lan, carrier or none");
  p.frameDt = r.f64("frame time");
  // This value scales every frame time rebuilt below through loopMicros, so it has to be checked
  // before the runs are read.
  if (r.ok() && !(p.frameDt >= 0.001 && p.frameDt <= 0.25))
    r.fail("its frame time is out of range");
  {
    // Read back through the bindings' own checks, as stored preferences are.
    const auto& actions = Bindings::actions();
    const std::int64_t n = r.ranged("bindings", 0, 64);
    // Lists are matched to actions by position, so the counts must agree. Failing here also keeps
    // the loop below from indexing past the end of actions.
    if (r.ok() && n != static_cast<std::int64_t>(actions.size()))
      r.fail("it binds " + std::to_string(n) + " actions, this game has " +
             std::to_string(actions.size()));
    nlohmann::json j = nlohmann::json::object();
    for (std::int64_t i = 0; i < n && r.ok(); ++i) {
      for (const char* kind : {"keys", "pads"}) {
        nlohmann::json list = nlohmann::json::array();
        const std::int64_t count =
            r.ranged("bound keys", 0, static_cast<std::int64_t>(Bindings::kMaxPerKind));
        for (std::int64_t k = 0; k < count && r.ok(); ++k)
          list.push_back(KeyCodeName(static_cast<KeyCode>(
              r.ranged("bound key", 1, static_cast<std::int64_t>(KeyCode::Count) - 1))));
        j[actions[static_cast<std::size_t>(i)].id][kind] = std::move(list);
      }
    }
    std::string bad;
    // The JSON is complete only if every read above succeeded, so it is not parsed after a
    // failure.
    if (r.ok()) {
      if (std::optional<Bindings> b = Bindings::fromJson(j.dump(), bad)) {
        p.bindings = *b;
      } else {
        r.fail("its bindings are damaged: " + bad);
      }
    }
  }
  const std::int64_t runs = r.ranged("frame time runs", 0, kMaxFrames);
  std::int64_t diff = 0, total = 0;
  for (std::int64_t i = 0; i < runs && r.ok(); ++i) {
    const std::uint64_t head = r.var("frame time");
    // Each head carries the change from the previous run's difference, so diff adds them up:
    // changes of 5 and -2 give differences of 5 and 3.
    diff += unzig(head >> 1);
    const std::int64_t count = head & 1 ? r.ranged("frame count", 2, kMaxFrames) : 1;
    // Tested before the run is expanded, so the loop below handles at most kMaxFrames frames over
    // all runs together.
    if (r.ok() && total + count > kMaxFrames) r.fail("it has more frames than a replay can");
    for (std::int64_t k = 0; k < count && r.ok(); ++k) {
      // The file groups equal differences, but frameTimes groups equal lengths, so each frame is
      // rebuilt and grouped again. Three differences of 0 at 60 frames a second become three runs
      // of one frame: 16667, 16666 and 16667.
      const std::int64_t micros = loopMicros(p.frameDt, ++total) + diff;
      if (micros < 0 || micros > kMaxFrameMicros) {
        r.fail("a frame time of " + std::to_string(micros) + " us is out of range");
      } else if (!p.frameTimes.empty() && p.frameTimes.back().second == micros) {
        ++p.frameTimes.back().first;
      } else {
        p.frameTimes.emplace_back(1, micros);
      }
    }
  }
  // An entry takes at least a step and a kind byte, so the body's size is a generous upper bound
  // for the count.
  const std::int64_t count = r.ranged("entries", 0, static_cast<std::int64_t>(body.size()));
  std::int64_t frame = 0;
  for (std::int64_t i = 0; i < count && r.ok(); ++i) {
    Entry e;
    frame += r.ranged("frame step", 0, kMaxFrames);
    // Frames start at 1, so a first step of 0 is refused here. The upper bound needs total, which
    // is why the frame times come before the entries.
    if (r.ok() && (frame < 1 || frame > total)) r.fail("an input lies outside the recorded frames");
    e.frame = frame;
    const std::uint8_t op = r.u8("input kind");
    if (r.ok() && op >= kOpCount) r.fail("input kind " + std::to_string(op) + " is unknown");
    InputSystem::Event& v = e.event;
    switch (op) {
      case kKeyDown:
      case kKeyUp:
        v.kind = op == kKeyDown ? Kind::KeyDown : Kind::KeyUp;
        v.key =
            static_cast<KeyCode>(r.ranged("key", 1, static_cast<std::int64_t>(KeyCode::Count) - 1));
        v.index = static_cast<int>(unzig(r.var("pad")));
        if (r.ok() && (v.index < 0 || v.index > 2)) r.fail("pad number is out of range");
        break;
      case kTouch:
        v.kind = Kind::Touch;
        v.id = unzig(r.var("finger"));
        v.phase = static_cast<TouchPhase>(r.u8("touch phase"));
        if (r.ok() && v.phase > TouchPhase::Canceled) r.fail("touch phase is out of range");
        v.x = r.f32("touch x");
        v.y = r.f32("touch y");
        break;
      case kVirtualDown:
      case kVirtualUp:
        v.kind = op == kVirtualDown ? Kind::VirtualDown : Kind::VirtualUp;
        v.name = r.name("button name");
        v.id = unzig(r.var("button source"));
        break;
      case kAxis:
        v.kind = Kind::Axis;
        v.index = static_cast<int>(r.ranged("axis", 0, 11));
        v.x = r.f32("axis value");
        // Sticks run -1..1; the triggers (6 and up) 0..1.
        if (r.ok() && !(std::fabs(v.x) <= 1.0f && (v.index < 6 || v.x >= 0.0f)))
          r.fail("axis value is out of range");
        break;
      case kMouseMove:
        v.kind = Kind::MouseMove;
        v.x = r.f32("mouse x");
        v.y = r.f32("mouse y");
        break;
      case kTap:
        e.tap = true;
        e.operation = r.name("operation");
        break;
      default:
        break;
    }
    p.entries.push_back(std::move(e));
  }
  const std::int64_t errors = r.ranged("errors", 0, 10000);
  // The error texts get a reader with their own length limit. It starts where r stopped; r counts
  // from after the magic, hence the added size.
  Reader texts(body.substr(sizeof kMagic + r.at()), kMaxError);
  for (std::int64_t i = 0; i < errors && r.ok() && texts.ok(); ++i)
    p.errors.push_back(texts.str("error"));
  // A file that ends with its errors leaves throttleToggle at its default.
  if (r.ok() && texts.ok() && !texts.done())
    p.throttleToggle = static_cast<int>(texts.ranged("throttle toggle", 0, 1));
  // Carries a failure of the second reader over to r, so the exit below reports for both.
  if (!texts.ok()) r.fail(texts.error);
  if (r.ok() && !texts.done()) r.fail("it has bytes after its end");
  if (!r.ok()) {
    why = r.error;
    return std::nullopt;
  }
  return p;
}

std::optional<Replay> Replay::load(const std::string& path, std::string& why) {
  const std::string name = "replay " + path + ": ";
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The size is looked up first so that an oversized file is not read into memory. If the lookup
  // fails, the read below finds out why and reports it.
  if (!ec && size > kMaxBytes) {
    why = name + "it is " + std::to_string(size) + " bytes, more than a replay can be (" +
          std::to_string(kMaxBytes) + ")";
    return std::nullopt;
  }
  std::string bytes, readWhy;
  switch (DurableFile::readChecked(path, bytes, &readWhy)) {
    case DurableFile::ReadStatus::Missing:
      why = name + "there is no such file";
      return std::nullopt;
    case DurableFile::ReadStatus::Error:
      why = name + "it cannot be read (" + readWhy + ")";
      return std::nullopt;
    case DurableFile::ReadStatus::Ok:
      break;
  }
  std::optional<Replay> p = decode(bytes, why);
  if (!p) {
    why = name + why;
    return std::nullopt;
  }
  // A replay holds inputs, not positions, so repeating the ride depends on the same game acting on
  // them; the version must match exactly.
  if (p->version != TRAILFLIP_VERSION) {
    why = name + "it was recorded by trailflip " + p->version + ", this is " + TRAILFLIP_VERSION;
    return std::nullopt;
  }
  // Hashing reads the content files, so it comes after the cheaper checks have passed.
  if (const std::uint64_t now = ContentHash(); p->contentHash != now) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "it was recorded on other content (hash %016llx, now %016llx)",
                  static_cast<unsigned long long>(p->contentHash),
                  static_cast<unsigned long long>(now));
    why = name + buf;
    return std::nullopt;
  }
  if (p->bike != CurrentBikeName() || p->rider != CurrentRiderName()) {
    why = name + "it rides bike \"" + p->bike + "\" and rider \"" + p->rider +
          "\", which this game does not have";
    return std::nullopt;
  }
  return p;
}

// Mixes relative paths and file bytes into one number, so a rename changes it just as an edit
// does, while moving the whole folder does not. If the folder cannot be opened, no files are
// listed and the starting value is returned.
std::uint64_t ContentHash() {
  namespace fs = std::filesystem;
  const fs::path root = Paths::contentDir();
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  // Directory iteration has no guaranteed order, and the hash depends on order, so the same
  // content could otherwise give different results.
  std::sort(files.begin(), files.end());
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::string_view s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  };
  for (const fs::path& f : files) {
    mix(fs::relative(f, root, ec).generic_string());
    // The zero byte separates a name from its data: without it, file "a" holding "bc" and file
    // "ab" holding "c" would mix the same bytes. The explicit length is needed because a plain
    // "\0" would make an empty view.
    mix(std::string_view("\0", 1));
    if (std::optional<std::string> bytes = DurableFile::read(f.string())) mix(*bytes);
    mix(std::string_view("\0", 1));
  }
  return h;
}

// load compares a file's bike with this name, so changing it turns away replays recorded under the
// old one.
std::string CurrentBikeName() { return "standard"; }
std::string CurrentRiderName() { return "standard"; }

// Entries are appended in call order and encode stores frame steps, so the frames passed to this
// method and to tap must never go back.
void ReplayRecorder::events(std::int64_t frame, const std::vector<InputSystem::Event>& events) {
  for (const InputSystem::Event& e : events) {
    Replay::Entry entry;
    entry.frame = frame;
    entry.event = e;
    replay.entries.push_back(std::move(entry));
  }
}

// The frame number is not used: a time's position comes from the order of calls, so this has to be
// called once for each frame, starting with frame 1.
void ReplayRecorder::frameTime(std::int64_t frame, std::int64_t micros) {
  (void)frame;
  auto& runs = replay.frameTimes;
  if (!runs.empty() && runs.back().second == micros) {
    ++runs.back().first;
  } else {
    runs.emplace_back(1, micros);
  }
}

void ReplayRecorder::tap(std::int64_t frame, std::string_view operation) {
  Replay::Entry entry;
  entry.frame = frame;
  entry.tap = true;
  entry.operation = std::string(operation);
  replay.entries.push_back(std::move(entry));
}

void ReplayPlayer::events(std::int64_t frame, std::vector<InputSystem::Event>& events) {
  // Live input (a window's mouse) does not reach a replayed run.
  events.clear();
  const auto& all = replay.entries;
  while (nextEvent_ < all.size() && all[nextEvent_].frame < frame) ++nextEvent_;
  // Taps in this frame are stepped over, since taps() finds them with its own cursor. This cursor
  // never moves back, so asking for a frame a second time gives no events.
  for (; nextEvent_ < all.size() && all[nextEvent_].frame == frame; ++nextEvent_) {
    if (!all[nextEvent_].tap) events.push_back(all[nextEvent_].event);
  }
}

std::int64_t ReplayPlayer::frameTime(std::int64_t frame, std::int64_t fallback) {
  // Frames come in order: walk the runs once.
  const auto& runs = replay.frameTimes;
  lastFrame_ = frame;
  // An earlier frame than the current run's first restarts the walk at the first run, so going
  // back works here, unlike for events and taps.
  if (frame < runStart_) runIndex_ = 0, runStart_ = 1;
  // runStart_ is the first frame of the run at runIndex_. With runs of 3 and 2 frames, frame 4
  // moves it from 1 to 4; frame 6 passes both runs and gets the fallback.
  while (runIndex_ < runs.size() && frame >= runStart_ + runs[runIndex_].first) {
    runStart_ += runs[runIndex_].first;
    ++runIndex_;
  }
  return runIndex_ < runs.size() && frame >= 1 ? runs[runIndex_].second : fallback;
}

// Returns the frame's operations in the order they were recorded, and an empty list once the
// cursor has passed that frame.
std::vector<std::string> ReplayPlayer::taps(std::int64_t frame) {
  std::vector<std::string> out;
  const auto& all = replay.entries;
  while (nextTap_ < all.size() && all[nextTap_].frame < frame) ++nextTap_;
  for (; nextTap_ < all.size() && all[nextTap_].frame == frame; ++nextTap_) {
    if (all[nextTap_].tap) out.push_back(all[nextTap_].operation);
  }
  return out;
}

}  // namespace tf
