#include "services/CaptureScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/PreferenceKeys.h"
#include "platform/input/Input.h"
#include "platform/render/RenderDevice.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

/// One run of the game: a fresh engine (with an offscreen screen unless told otherwise) and
/// K pressed `presses` times. False when this machine has no offscreen GL.
bool RunGameWithK(int presses, bool screen = true) {
  StandardEngine engine;
  RenderDevice device;
  if (screen && !device.create(DeviceOptions::Offscreen(32, 16))) return false;
  CaptureScreen::Create();
  engine.frame(16667);
  InputSystem& in = engine.system<InputSystem>();
  for (int i = 0; i < presses; ++i) {
    in.keyDown(KeyCode::K);
    // Held for two frames: still one picture.
    engine.frame(16667);
    engine.frame(16667);
    in.keyUp(KeyCode::K);
    engine.frame(16667);
  }
  return true;
}

std::vector<std::string> Files(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CaptureScreen, OffscreenShotsFollowTheStoredCounterAndNeverReplaceAFile) {
  TempHome home;
  const std::string shots = Paths::screenshotsPath();
  if (!RunGameWithK(3)) GTEST_SKIP() << "no offscreen GL here";
  EXPECT_EQ(Files(shots),
            (std::vector<std::string>{"Screenshot1.png", "Screenshot2.png", "Screenshot3.png"}));
  EXPECT_EQ(PreferenceKeys::getInt(PreferenceKeys::Screenshot), 4);
  EXPECT_EQ(Read(shots + "/Screenshot1.png").substr(1, 3), "PNG");

  // The counter is lost (preferences cleared) while the pictures stay: the next press takes
  // the first free number instead of writing over Screenshot1.png.
  const std::string kept = Read(shots + "/Screenshot1.png");
  PreferenceStore::shared().deleteKey(PreferenceKeys::Screenshot);
  RunGameWithK(1);
  EXPECT_EQ(Read(shots + "/Screenshot1.png"), kept);
  EXPECT_TRUE(fs::exists(shots + "/Screenshot4.png"));
  EXPECT_EQ(PreferenceKeys::getInt(PreferenceKeys::Screenshot), 5);

  // Gaps are filled, files in the way skipped; a counter below 1 starts at 1.
  fs::remove(shots + "/Screenshot2.png");
  std::ofstream(shots + "/Screenshot6.png") << "someone else's";
  PreferenceKeys::setInt(PreferenceKeys::Screenshot, -3);
  RunGameWithK(3);
  EXPECT_EQ(Files(shots),
            (std::vector<std::string>{"Screenshot1.png", "Screenshot2.png", "Screenshot3.png",
                                      "Screenshot4.png", "Screenshot5.png", "Screenshot6.png",
                                      "Screenshot7.png"}));
  EXPECT_EQ(Read(shots + "/Screenshot6.png"), "someone else's");
  EXPECT_EQ(PreferenceKeys::getInt(PreferenceKeys::Screenshot), 8);
}

TEST(CaptureScreen, WithoutAScreenNothingIsTakenAndTheCounterStays) {
  TempHome home;
  PreferenceKeys::setInt(PreferenceKeys::Screenshot, 3);
  RunGameWithK(2, false);
  EXPECT_TRUE(Files(Paths::screenshotsPath()).empty());
  EXPECT_EQ(PreferenceKeys::getInt(PreferenceKeys::Screenshot), 3);
}

}  // namespace
}  // namespace tf
