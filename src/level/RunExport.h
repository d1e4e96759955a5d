#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/GhostRun.h"
#include "level/Replay.h"

namespace tf {

/// A run shared as one file: its inputs (to watch it again) and, when it finished, the poses
/// of its ride (to race it without re-simulating).
struct SharedRun {
  static constexpr std::uint32_t kFormat = 1;
  static constexpr std::size_t kMaxBytes = Replay::kMaxBytes + Ghost::kMaxBytes + 64;

  Replay replay;
  std::optional<Ghost> ride;

  std::string encode() const;
  /// Reads bytes of outside input; on a fault returns nothing and says what is wrong in why.
  static std::optional<SharedRun> decode(std::string_view bytes, std::string& why);
};

/// Writes the run to replays/ in the data folder under a name that says its level, time and
/// day; with it goes the running level's ride when that run finished the same level. Returns
/// the file's path, or nothing (said in the log) when it cannot be written.
std::optional<std::string> ExportReplay(const Replay& replay);
/// The same with the ride given (none: the run did not finish).
std::optional<std::string> ExportReplay(const Replay& replay, const std::optional<Ghost>& ride);
/// The file name an export takes (before any "-2" that keeps an older one).
std::string ExportName(const Replay& replay, const std::optional<Ghost>& ride,
                       std::string_view stamp);

enum class ImportStatus { Ok, OtherLevel, Refused };
/// Reads a ride to race from outside (a ghost file or an exported run) for set mode, level:
/// the file is held to a size cap, this game's version and content, and sane values. A file
/// refused says why in why, naming the file; one of another level only says which it is.
ImportStatus ImportRide(const std::string& path, int mode, int level, std::optional<Ghost>& out,
                        std::string& why);
/// Reads a replay to watch again: a --record file, or the inputs of an exported run, held to
/// the same checks (this game's version, content, bike and rider). Messages name the file.
std::optional<Replay> LoadReplayOrExport(const std::string& path, std::string& why);
/// Files dropped into ghosts/ (besides the kept bests), in name order.
std::vector<std::string> DroppedRideFiles();

}  // namespace tf
