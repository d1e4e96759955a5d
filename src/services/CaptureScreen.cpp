/*
 * Turns a press of K into a numbered PNG. Start loads the stored number, TakeScreenshot moves it
 * past files already on disk, hands the path to the end-of-frame capture and stores the number
 * that follows.
 */
#include "services/CaptureScreen.h"

#include <filesystem>
#include <system_error>

#include "data/PreferenceKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/input/Input.h"
#include "platform/render/RenderDevice.h"
#include "platform/services/Capture.h"
#include "platform/storage/Paths.h"

namespace tf {

void CaptureScreen::Awake() {
  // Only a root object is carried across scene loads here; one with a parent shares that parent's
  // lifetime.
  if (!transform().parent()) DontDestroyOnLoad(gameObject());
}

void CaptureScreen::Start() { num = PreferenceKeys::getInt(PreferenceKeys::Screenshot); }

void CaptureScreen::Update() {
  if (Input::GetKeyDown(KeyCode::K)) TakeScreenshot();
}

std::string CaptureScreen::FileName(int n) { return "Screenshot" + std::to_string(n) + ".png"; }

int CaptureScreen::NextFreeNumber(const std::string& folder, int from) {
  int n = from < 1 ? 1 : from;
  // With an error_code a failed lookup reads as "not there" instead of throwing, which also ends
  // the loop.
  std::error_code ec;
  while (std::filesystem::exists(Paths::join(folder, FileName(n)), ec)) ++n;
  return n;
}

std::string CaptureScreen::TakeScreenshot() {
  if (!RenderDevice::current()) {
    Log::warnOnce("capture-screen.headless", "screenshot: no screen to capture");
    return {};
  }
  const std::string folder = Paths::screenshotsPath();
  const int n = NextFreeNumber(folder, num);
  std::string path = Paths::join(folder, FileName(n));
  Capture::ScreenshotAtEndOfFrame(path);
  // With 3 stored and Screenshot3.png present, file 4 is written and 5 is stored.
  num = n + 1;
  PreferenceKeys::setInt(PreferenceKeys::Screenshot, num);
  Log::info("screenshot: ", path);
  return path;
}

CaptureScreen& CaptureScreen::Create() {
  return GameObject::Create("CaptureScreen").AddComponent<CaptureScreen>();
}

}  // namespace tf
