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
  static bool replace(const std::string& path, std::string_view bytes);
  static std::optional<std::string> read(const std::string& path);
  static bool exists(const std::string& path);
  /// Prefix of the temporary names replace() uses for this target.
  static std::string tempPrefix(const std::string& path);
  /// Removes temporaries left by a process killed mid-write.
  static void removeStaleTemps(const std::string& path);
};

}  // namespace tf
