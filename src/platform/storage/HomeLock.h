#pragma once

#include <string>

namespace tf {

/// One running game per home folder: two instances writing the same save and store would
/// overwrite each other's progress. The lock is an advisory lock on "instance.lock" in the
/// persistent data folder, held until the process ends (the system drops it on any exit,
/// a kill included).
class HomeLock {
 public:
  /// True when this process now holds the lock of the current home (or already held it).
  /// False with the reason in *why when another process holds it.
  static bool acquire(std::string* why = nullptr);
  /// Lets go of the lock (tests).
  static void release();
};

}  // namespace tf
