#pragma once

#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/RenderDevice.h"
#include "platform/services/ShareSheet.h"

namespace tf {

class Image;
class Text;

namespace share {
/// 24-bit copy of a screen rectangle (bottom-left origin), or null without a screen.
std::shared_ptr<RgbImage> CaptureScreen(int x, int y, int width, int height);
/// Shows a capture in an image, scaled down to fit the shared sprite page.
void ShowPicture(const Ref<Image>& image, const std::shared_ptr<RgbImage>& picture,
                 const std::string& spriteName);
bool WritePng(const std::shared_ptr<RgbImage>& picture, const std::string& path);
/// Left edge of the square capture on a W x H screen.
int SquareLeft(int width, int height);
/// The share of a finished level: the card written to `file` (left out of the request when
/// there is no card or it cannot be written, so the text goes alone), the time and the link.
ShareRequest ResultRequest(const std::shared_ptr<RgbImage>& card, const std::string& file,
                           const std::string& time, const std::string& link);
}  // namespace share

/// Sharing from a scene: a plain invitation, or a result card captured in two steps (a square
/// picture of the screen placed on the card, then the card itself) shared with the time.
class ShareScreenShot : public Behaviour {
 public:
  static inline ShareScreenShot* instance = nullptr;
  static void ResetClassState() { instance = nullptr; }

  Ref<Image> ssImage;
  Ref<Text> S_CurrentTime;
  Ref<Text> S_BestTime;
  Ref<GameObject> SSPanel;
  Ref<Image> TempRawImage;
  std::shared_ptr<RgbImage> TempTexture;
  std::shared_ptr<RgbImage> TempTexture2;
  std::string filePath;
  bool SSTaken = false;
  /// The game's store page, appended to share texts.
  std::string linkShare;
  /// The finishing time shown in the share text (a result screen links its label).
  Ref<Text> finalTimeText;
  /// Level number for the share report.
  int levelNumber = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void ShareGame_Simple();
  void TakeScreenShot(float delay);
  void Share_screen_shot();
  /// What the share sheet said (for an on-screen line); empty when it showed itself.
  const std::string& lastNotice() const { return lastNotice_; }

 private:
  Coroutine TakeSS(float delay);
  Coroutine TakeSSAndShare();
  std::string lastNotice_;
};

}  // namespace tf
