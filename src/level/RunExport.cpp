/*
 * Packs a replay and, if there is one, the ghost of the same run into a single file, and reads
 * such files back. Exporting goes from the live ghost through SharedRun::encode to a file under
 * replays/. Reading goes the other way and is judged in layers: size, leading magic, checksum,
 * format, the two sections, then whether this game can use the result. ImportRide keeps only the
 * ghost and LoadReplayOrExport only the replay, while DroppedRideFiles lists files that may be
 * worth importing.
 */
#include "level/RunExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "level/GameManager.h"
#include "level/ReplayBytes.h"
#include "platform/core/Log.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"
#include "ride/Motorcycle_Controller.h"

namespace tf {

using namespace bytes;

namespace {

// The magics fill their arrays with no terminating zero, so they must be compared and written by
// size, not as C strings.
constexpr char kRunMagic[8] = {'T', 'F', 'S', 'H', 'A', 'R', 'E', 'D'};
constexpr char kGhostMagic[8] = {'T', 'F', 'G', 'H', 'O', 'S', 'T', '1'};
constexpr char kReplayMagic[8] = {'T', 'F', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Far past the end of any track, and a ghost's rotations are unit quaternions give or take
// the rounding of floats.
constexpr float kMaxPosition = 1e5f;
constexpr std::size_t kMaxDropped = 64;

// The size is tested first so that memcmp never reads past the end of a short file.
bool startsWith(std::string_view bytes, const char (&magic)[8]) {
  return bytes.size() >= sizeof magic && std::memcmp(bytes.data(), magic, sizeof magic) == 0;
}

// What decoding cannot see: values a ride of this game can have.
std::string rideFault(const Ghost& g) {
  // Starts at the second split, so an empty or single-entry list passes, as do equal neighbours.
  for (std::size_t i = 1; i < g.splits.size(); ++i)
    if (g.splits[i] < g.splits[i - 1]) return "its checkpoint times go backwards";
  for (const Ghost::Pose& p : g.poses) {
    // Written as "not within" rather than "beyond", because NaN fails every comparison and would
    // slip through the plainer test.
    for (int k = 0; k < 3; ++k)
      if (!(std::fabs(p.p[k]) <= kMaxPosition)) return "a position is out of range";
    // This is the squared length, so the bounds allow a length of roughly 0.95 to 1.05; an
    // all-zero rotation is refused.
    const float n = p.q.w * p.q.w + p.q.x * p.q.x + p.q.y * p.q.y + p.q.z * p.q.z;
    if (!(n > 0.9f && n < 1.1f)) return "a rotation is not a rotation";
  }
  return {};
}

// "set<M>-level<N>.ghost": a level's kept best.
bool isKeptName(std::string_view name) {
  // Returns the index after the run of digits starting at the given place, or that same place when
  // there is none, which is how a missing number shows.
  auto digits = [&name](std::size_t at) {
    std::size_t end = at;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    return end;
  };
  if (!name.starts_with("set")) return false;
  // For "set0-level12.ghost" the first run ends at 4, "-level" fills 4 to 9, the second run goes
  // from 10 to 12 and ".ghost" must be all that is left.
  std::size_t at = digits(3);
  if (at == 3 || name.substr(at, 6) != "-level") return false;
  const std::size_t end = digits(at + 6);
  return end > at + 6 && name.substr(end) == ".ghost";
}

// What makes a replay of another game: its version, content, bike or rider.
std::string replayFault(const Replay& r) {
  if (r.version != TRAILFLIP_VERSION)
    return "it was recorded by trailflip " + r.version + ", this is " + TRAILFLIP_VERSION;
  if (r.contentHash != ContentHash()) return "it was recorded on other content";
  if (r.bike != CurrentBikeName() || r.rider != CurrentRiderName())
    return "it rides a bike or rider this game does not have";
  return {};
}

// Any mode other than 0 and 1 gets the third name.
const char* setName(int mode) {
  return mode == 0 ? "career" : mode == 1 ? "challenge" : "thirdset";
}

}  // namespace

std::string SharedRun::encode() const {
  Writer w;
  w.out.append(kRunMagic, sizeof kRunMagic);
  w.var(kFormat);
  const std::string r = replay.encode();
  w.var(r.size());
  w.out.append(r);
  // A missing ride is written as a section of length zero, which decode reads back as no ride.
  const std::string g = ride ? ride->encode() : std::string();
  w.var(g.size());
  w.out.append(g);
  // Must stay last: it covers everything before it, magic and lengths included.
  w.fixed(checksum(w.out), 4);
  // The move is spelled out because a member of a local is not moved on return by itself.
  return std::move(w.out);
}

std::optional<SharedRun> SharedRun::decode(std::string_view bytes, std::string& why) {
  if (bytes.size() > kMaxBytes) {
    why = "it is more than an exported run can be (" + std::to_string(kMaxBytes) + " bytes)";
    return std::nullopt;
  }
  // The second test leaves room for the four checksum bytes, so the cuts from the end below cannot
  // go below zero.
  if (!startsWith(bytes, kRunMagic) || bytes.size() < sizeof kRunMagic + 4) {
    why = "it is not a trailflip exported run";
    return std::nullopt;
  }
  // In a file of 100 bytes the body is bytes 0 to 95 and the checksum the last four. It is checked
  // before anything is parsed, so damage is reported as damage and not as an odd format or length.
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  if (Reader tail(bytes.substr(bytes.size() - 4)); tail.fixed(4, "checksum") != checksum(body)) {
    why = "it is damaged or cut short (its checksum does not match)";
    return std::nullopt;
  }
  Reader r(body);
  // The magic is already known to match; it is read again only to move the reader on, so that
  // r.at() is an index into body.
  for (std::size_t i = 0; i < sizeof kRunMagic; ++i) r.u8("magic");
  if (const std::uint64_t f = r.var("format"); r.ok() && f != kFormat) {
    why = "its format " + std::to_string(f) + " is not the one this game reads (" +
          std::to_string(kFormat) + ")";
    return std::nullopt;
  }
  // Reads a length and returns that many bytes as a view into the input. The length is held
  // against what remains before the cut, and the bytes are then read one by one because that is
  // how the reader's position advances past them.
  auto section = [&](const char* what) -> std::string_view {
    const std::uint64_t n = r.var(what);
    if (!r.ok()) return {};
    if (n > body.size() - r.at()) {
      r.fail(std::string("it ends early (reading ") + what + ")");
      return {};
    }
    const std::string_view s = body.substr(r.at(), n);
    for (std::uint64_t i = 0; i < n; ++i) r.u8(what);
    return s;
  };
  const std::string_view replayBytes = section("its replay");
  const std::string_view rideBytes = section("its ride");
  // The two sections must fill the body exactly.
  if (r.ok() && !r.done()) r.fail("it has bytes after its end");
  if (!r.ok()) {
    why = r.error;
    return std::nullopt;
  }
  SharedRun run;
  std::optional<Replay> replay = Replay::decode(replayBytes, why);
  if (!replay) {
    why = "its replay: " + why;
    return std::nullopt;
  }
  run.replay = std::move(*replay);
  if (!rideBytes.empty()) {
    run.ride = Ghost::decode(rideBytes, why);
    if (!run.ride) {
      why = "its ride: " + why;
      return std::nullopt;
    }
    // Each half decodes on its own, so only this comparison ties them together: without it a ghost
    // of one level could come with the inputs of another.
    if (run.ride->mode != run.replay.mode || run.ride->level != run.replay.level ||
        run.ride->version != run.replay.version) {
      why = "its ride and its replay are of different levels or versions";
      return std::nullopt;
    }
  }
  return run;
}

std::string ExportName(const Replay& replay, const std::optional<Ghost>& ride,
                       std::string_view stamp) {
  char time[32] = "unfinished";
  if (ride && ride->finishTime > 0) {
    // Whole minutes are cut off and the rest padded to two digits: 83.5 seconds gives "1m23.50s"
    // and 5.2 gives "0m05.20s".
    const int minutes = static_cast<int>(ride->finishTime / 60.0);
    std::snprintf(time, sizeof time, "%dm%05.2fs", minutes, ride->finishTime - minutes * 60.0);
  }
  char level[16];
  std::snprintf(level, sizeof level, "level%02d", replay.level);
  return std::string(setName(replay.mode)) + "-" + level + "-" + time + "-" + std::string(stamp) +
         ".tfrun";
}

std::optional<std::string> ExportReplay(const Replay& replay, const std::optional<Ghost>& ride) {
  const std::string dir = Paths::join(Paths::persistentDataPath(), "replays");
  std::error_code ec;
  // The error code only keeps a failure from throwing; whether the export worked is decided by the
  // write below.
  std::filesystem::create_directories(dir, ec);
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // If the local time cannot be had, the stamp stays empty and the export goes on.
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // The suffix ".tfrun" is six characters, which the loop below cuts off to put "-2", "-3" and so
  // on before it.
  std::string name = ExportName(replay, ride, stamp);
  std::string path = Paths::join(dir, name);
  // Two exports in one second keep both.
  for (int n = 2; DurableFile::exists(path) && n < 100; ++n)
    path = Paths::join(dir, name.substr(0, name.size() - 6) + "-" + std::to_string(n) + ".tfrun");
  SharedRun run;
  run.replay = replay;
  run.ride = ride;
  if (!DurableFile::replace(path, run.encode())) {
    Log::warn("could not export the replay to ", path);
    return std::nullopt;
  }
  Log::info("replay exported to ", path);
  return path;
}

// Adds the ghost of the run just ridden when it fits the replay; otherwise the file holds the
// inputs alone, which ImportRide refuses to race.
std::optional<std::string> ExportReplay(const Replay& replay) {
  std::optional<Ghost> ride;
  GameManager* gm = GameManager::instance;
  const GhostRun* g = GhostRun::instance;
  // Only a finished run of the replay's own level is worth racing.
  if (g && gm && gm->playerBike && gm->playerBike->isFinshed && !Motorcycle_Controller::crash &&
      g->ride().mode == replay.mode && g->ride().level == replay.level && g->ride().samples() > 0) {
    // A copy, so filling in the finish time leaves the live recording untouched.
    ride = g->ride();
    // The game's timer stands in when the ghost has no finish time yet; with neither there is
    // nothing to race against and the ride is left out.
    if (ride->finishTime <= 0) ride->finishTime = gm->gameplayTimer;
    if (ride->finishTime <= 0) ride.reset();
  }
  return ExportReplay(replay, ride);
}

ImportStatus ImportRide(const std::string& path, int mode, int level, std::optional<Ghost>& out,
                        std::string& why) {
  // Cleared first and set only at the very end, so out holds a ride only when Ok is returned.
  out.reset();
  auto refuse = [&](const std::string& reason) {
    why = "ghost " + path + ": " + reason;
    return ImportStatus::Refused;
  };
  std::error_code ec;
  // Asked before reading so that a huge file is never loaded. If the size cannot be had, the read
  // below gives the reason.
  if (const auto size = std::filesystem::file_size(path, ec); !ec && size > SharedRun::kMaxBytes)
    return refuse("it is more than a ghost can be (" + std::to_string(SharedRun::kMaxBytes) +
                  " bytes)");
  std::string bytes, readWhy;
  switch (DurableFile::readChecked(path, bytes, &readWhy)) {
    case DurableFile::ReadStatus::Missing:
      return refuse("there is no such file");
    case DurableFile::ReadStatus::Error:
      return refuse("it cannot be read (" + readWhy + ")");
    case DurableFile::ReadStatus::Ok:
      break;
  }
  std::optional<Ghost> ride;
  std::string reason;
  // The kind of file is told by its first bytes, not by its name, so a renamed file still works.
  if (startsWith(bytes, kGhostMagic)) {
    ride = Ghost::decode(bytes, reason);
    if (!ride) return refuse(reason);
  } else if (startsWith(bytes, kRunMagic)) {
    std::optional<SharedRun> run = SharedRun::decode(bytes, reason);
    if (!run) return refuse(reason);
    if (const std::string fault = replayFault(run->replay); !fault.empty()) return refuse(fault);
    if (!run->ride) return refuse("its run did not finish, so there is no ride to race");
    ride = std::move(run->ride);
  } else if (startsWith(bytes, kReplayMagic)) {
    return refuse("it holds inputs only; export the run from its result screen to race it");
  } else {
    return refuse("it is not a trailflip ghost or exported run");
  }
  // For an exported run this already holds, since its ride has its replay's version; it is a bare
  // ghost that needs the test.
  if (ride->version != TRAILFLIP_VERSION)
    return refuse("it was ridden in trailflip " + ride->version + ", this is " + TRAILFLIP_VERSION);
  if (const std::string fault = rideFault(*ride); !fault.empty()) return refuse(fault);
  // A sound ride of another level gets its own status, so a caller can tell it from a bad file. It
  // comes after the checks above, so OtherLevel also means that the ride passed them.
  if (ride->mode != mode || ride->level != level) {
    why = "ghost " + path + ": a ride of set " + std::to_string(ride->mode) + " level " +
          std::to_string(ride->level);
    return ImportStatus::OtherLevel;
  }
  why.clear();
  out = std::move(ride);
  return ImportStatus::Ok;
}

std::optional<Replay> LoadReplayOrExport(const std::string& path, std::string& why) {
  // Only an exported run is read here: anything else is the replay reader's to judge.
  char magic[sizeof kRunMagic] = {};
  std::ifstream in(path, std::ios::binary);
  // A file shorter than the magic, or one that will not open, fails the read and also goes to
  // Replay::load.
  if (!in.read(magic, sizeof magic) || std::memcmp(magic, kRunMagic, sizeof kRunMagic) != 0)
    return Replay::load(path, why);
  in.close();
  std::optional<SharedRun> run;
  std::error_code ec;
  std::string bytes;
  if (const auto size = std::filesystem::file_size(path, ec); ec || size > SharedRun::kMaxBytes)
    why = "it is more than an exported run can be (" + std::to_string(SharedRun::kMaxBytes) +
          " bytes)";
  else if (DurableFile::readChecked(path, bytes, &why) != DurableFile::ReadStatus::Ok)
    why = "it cannot be read (" + why + ")";
  else if ((run = SharedRun::decode(bytes, why)))
    why = replayFault(run->replay);
  // On success why holds replayFault's answer, which is empty for a fitting replay, so both tests
  // are needed: a run can decode well and still belong to another version or other content.
  if (!run || !why.empty()) {
    why = "replay " + path + ": " + why;
    return std::nullopt;
  }
  return std::move(run->replay);
}

std::vector<std::string> DroppedRideFiles() {
  namespace fs = std::filesystem;
  const fs::path dir = Paths::join(Paths::persistentDataPath(), "ghosts");
  std::vector<std::string> files;
  std::error_code ec;
  // The error-code forms do not throw: a missing folder ends the loop at once and gives an empty
  // list.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Not the kept bests, nor what was set aside or is being written.
    if (isKeptName(name)) continue;
    if (name.empty() || name[0] == '.' || name.find(".damaged-") != std::string::npos ||
        name.find(".tmp-") != std::string::npos || !it->is_regular_file(ec))
      continue;
    files.push_back(it->path().string());
  }
  // Directory order is unspecified, so sorting before the cut makes the same files survive each
  // time: of 70, the first 64 by name.
  std::sort(files.begin(), files.end());
  if (files.size() > kMaxDropped) {
    Log::warn("ghosts/ holds ", files.size(), " files; only the first ", kMaxDropped,
              " by name are looked at");
    files.resize(kMaxDropped);
  }
  return files;
}

}  // namespace tf
