#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace tf {

/// Saves a numbered screenshot ("Screenshot<num>.png" in the screenshot folder) each time the
/// K key goes down, in every scene. The number is kept under "Screenshot" between runs; a file
/// already on disk is never replaced: a number whose file exists (the key was reset, or files
/// were copied in) is passed over for the next free one.
class CaptureScreen : public Behaviour {
 public:
  /// The next screenshot number.
  int num = 1;

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Takes the next screenshot at the end of this frame and moves the number on. Returns the
  /// file it will write; "" when there is no screen to capture (headless), which leaves the
  /// number alone.
  std::string TakeScreenshot();

  static std::string FileName(int n);
  /// The first number from `from` on (1 at the least) whose file is not in folder.
  static int NextFreeNumber(const std::string& folder, int from);

  /// The persistent object that listens for K in every scene.
  static CaptureScreen& Create();
};

}  // namespace tf
