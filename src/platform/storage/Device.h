#pragma once

namespace tf {

/// Facts about the machine the game runs on.
class Device {
 public:
  /// Installed memory in MB (0 when unknown), or the size a test put in place.
  static int systemMemorySize();
  /// Answers systemMemorySize() with mb from now on (tests of low- and high-memory devices);
  /// 0 or less goes back to the machine's own figure.
  static void setSystemMemorySizeOverride(int mb);
};

}  // namespace tf
