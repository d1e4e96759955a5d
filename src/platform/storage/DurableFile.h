#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tf {

/// Whole-file reads and crash-safe writes.
class DurableFile {
 public:
  /// Writes to a temporary file in the same folder, flushes it to disk and renames it over the
  /// target: a crash at any moment leaves the old or the new file, never a torn one.
  /// A symlink is written through: its final target is replaced (and made if it dangles), so
  /// the link stays a link.
  static bool replace(const std::string& path, std::string_view bytes);
  static std::optional<std::string> read(const std::string& path);

  enum class ReadStatus { Ok, Missing, Error };
  /// Like read(), telling a missing file (nothing there, or a dangling link) from one that is
  /// there but cannot be read (permissions, a folder, an I/O error; the reason in *why).
  static ReadStatus readChecked(const std::string& path, std::string& out,
                                std::string* why = nullptr);
  /// The path a write lands on: symlinks followed to their final target.
  static std::string resolveTarget(const std::string& path);
  static bool exists(const std::string& path);
  /// Prefix of the temporary names replace() uses for this target.
  static std::string tempPrefix(const std::string& path);
  /// Renames a damaged file (or folder) to "<path>.damaged-<YYYYmmdd-HHMMSS>[-n]" so it is
  /// kept for inspection; returns the new name, empty when it could not be moved.
  static std::string keepAside(const std::string& path);
  /// Removes temporaries left by a process killed mid-write.
  static void removeStaleTemps(const std::string& path);
};

}  // namespace tf
