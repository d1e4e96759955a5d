#pragma once

namespace tf {

/// Facts about the machine the game runs on.
class Device {
 public:
  /// Installed memory in MB (0 when unknown).
  static int systemMemorySize();
};

}  // namespace tf
