/*
 * Captures a result card in two passes and shares it with a text. TakeScreenShot must have run to
 * its end before Share_screen_shot, because the two coroutines meet only in TempTexture2: the
 * first fills it, the second writes it out as a PNG. The helpers in the share namespace hold no
 * state and pass a missing picture along as null, so a failed capture ends in a text-only share.
 */
#include "services/ShareScreenShot.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/UiSpriteAtlas.h"
#include "platform/services/Analytics.h"
#include "platform/services/Capture.h"
#include "platform/services/ShareSheet.h"
#include "platform/storage/Paths.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tf {
namespace share {

std::shared_ptr<RgbImage> CaptureScreen(int x, int y, int width, int height) {
  if (!RenderDevice::current()) return nullptr;
  auto img = Capture::Rect(PixelRect{x, y, width, height});
  if (!img || img->empty()) return nullptr;
  return std::make_shared<RgbImage>(std::move(*img));
}

void ShowPicture(const Ref<Image>& image, const std::shared_ptr<RgbImage>& picture,
                 const std::string& spriteName) {
  Image* im = image.get();
  if (!im || !picture || picture->empty()) return;
  // The sprite page is shared by every picture of the game: keep captures small.
  constexpr int kMaxSide = 320;
  // The longer side is brought down to 320 and the other follows: 1920 x 1080 becomes 320 x 180.
  // The inner max keeps small pictures from growing, so 200 x 100 stays as it is, and the outer
  // one keeps a very thin picture at least one pixel wide.
  const int longSide = std::max(picture->width, picture->height);
  const int w = std::max(1, picture->width * kMaxSide / std::max(kMaxSide, longSide));
  const int h = std::max(1, picture->height * kMaxSide / std::max(kMaxSide, longSide));
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // Nearest-pixel sampling: with 1080 rows reduced to 180, row y reads source row 6y.
    const int sy = y * picture->height / h;
    for (int x = 0; x < w; ++x) {
      const int sx = x * picture->width / w;
      const std::uint8_t* src = picture->at(sx, sy);
      std::uint8_t* dst = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      // The capture carries no alpha, so each pixel is made opaque.
      dst[3] = 255;
    }
  }
  if (auto sprite = UiSpriteAtlas::shared().add(spriteName, w, h, rgba)) im->setSprite(*sprite);
}

bool WritePng(const std::shared_ptr<RgbImage>& picture, const std::string& path) {
  return picture && !picture->empty() && Capture::WritePng(*picture, path);
}

// The square is as wide as the screen is high, so at 1920 x 1080 it spans x from 240 to 1320, left
// of the centre.
int SquareLeft(int width, int height) {
  // W / 3.5 - H / 3.5 taken as one quotient, so 1920 x 1080 gives exactly 240.
  return static_cast<int>(static_cast<double>(width - height) / 3.5);
}

ShareRequest ResultRequest(const std::shared_ptr<RgbImage>& card, const std::string& file,
                           const std::string& time, const std::string& link) {
  ShareRequest r;
  // The path goes into the request only once the PNG is really written, so a stale file from an
  // earlier share is not attached.
  if (WritePng(card, file)) r.file = file;
  r.subject = "Beat Me!";
  r.text = "I Just Beat This Level in " + time + ".Check out how quick you are:\n" + link;
  return r;
}

}  // namespace share

namespace {

Vec2 screenSize() {
  if (Engine::exists()) return Engine::current().system<UiSystem>().screenSize();
  return {1920.0f, 1080.0f};
}

}  // namespace

void ShareScreenShot::Awake() {
  RegisterMessage("ShareGame_Simple", [this](const MessageArg&) { ShareGame_Simple(); });
  RegisterMessage("TakeScreenShot", [this](const MessageArg& a) { TakeScreenShot(ArgFloat(a)); });
  RegisterMessage("Share_screen_shot", [this](const MessageArg&) { Share_screen_shot(); });
}

void ShareScreenShot::OnEnable() {
  // The first enabled instance stays registered until it is destroyed; later ones work but do not
  // replace it.
  if (!instance) instance = this;
}

void ShareScreenShot::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ShareScreenShot::ShareGame_Simple() {
  ShareRequest r;
  r.subject = "Download Now!";
  r.text = linkShare;
  lastNotice_ = ShareSheet::Share(r);
}

void ShareScreenShot::TakeScreenShot(float delay) { StartCoroutine("TakeSS", TakeSS(delay)); }

Coroutine ShareScreenShot::TakeSS(float delay) {
  co_await WaitSeconds(delay);
  // Waits for the frame to be complete, so that the capture does not read a half-drawn screen.
  co_await EndOfFrame{};
  const Vec2 s = screenSize();
  const int w = std::max(1, static_cast<int>(s.x)), h = std::max(1, static_cast<int>(s.y));
  TempTexture = share::CaptureScreen(share::SquareLeft(w, h), 0, h, h);
  share::ShowPicture(ssImage, TempTexture, "share-square");
  // The panel is shown only after the square is taken, which keeps the card out of its own
  // picture.
  if (GameObject* p = SSPanel.get()) p->SetActive(true);
  // The panel needs one more frame to be drawn with the new square in it before the whole screen
  // is captured as the card.
  co_await EndOfFrame{};
  TempTexture2 = share::CaptureScreen(0, 0, w, h);
  share::ShowPicture(TempRawImage, TempTexture2, "share-card");
  if (GameObject* p = SSPanel.get()) p->SetActive(false);
}

void ShareScreenShot::Share_screen_shot() {
  StartCoroutine("TakeSSAndShare", TakeSSAndShare());
  Analytics::LogEvent("LevelDesignEvents", "ShareScreenShot",
                      "Level" + std::to_string(levelNumber));
}

Coroutine ShareScreenShot::TakeSSAndShare() {
  co_await EndOfFrame{};
  filePath = Paths::join(Paths::temporaryCachePath(), "shared img.png");
  // Without a capture (no screen, nothing taken yet) the text goes alone.
  const ShareRequest r = share::ResultRequest(
      TempTexture2, filePath, finalTimeText ? finalTimeText->text : std::string(), linkShare);
  lastNotice_ = ShareSheet::Share(r);
  // Tells whether a card file went with the request, not whether the player completed the share.
  SSTaken = !r.file.empty();
}

}  // namespace tf
