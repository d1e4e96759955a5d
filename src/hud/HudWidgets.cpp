#include "hud/HudWidgets.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UiSpriteAtlas.h"
#include "platform/services/Capture.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tf::hudw {

void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

void SetLabel(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->text = text;
}

std::string LabelText(const Ref<Text>& label) {
  const Text* t = label.get();
  return t ? t->text : std::string();
}

GameObject* LabelObject(const Ref<Text>& label) {
  Text* t = label.get();
  return t ? &t->gameObject() : nullptr;
}

void PlayOpenClose(const Ref<PanelAnimation>& panel) {
  if (PanelAnimation* p = panel.get()) p->PlayOpenClose();
}

bool IsOpen(const Ref<PanelAnimation>& panel) {
  const PanelAnimation* p = panel.get();
  return p && p->isOpen();
}

Ref<PanelAnimation> TweenOn(GameObject* go) {
  return go ? go->GetComponent<PanelAnimation>() : nullptr;
}

void PlayOnce(const Ref<AudioSource>& source, const std::shared_ptr<const AudioClip>& clip) {
  if (AudioSource* s = source.get(); s && clip) s->PlayOneShot(clip);
}

bool IsPlaying(const Ref<AudioSource>& source) {
  const AudioSource* s = source.get();
  return s && s->isPlaying();
}

void SetGlobalVolume(float volume) { AudioListener::setVolume(volume); }
void SetFog(bool on) { RenderSettings::fog = on; }

namespace {
Vec2 Screen() {
  if (Engine::exists()) return Engine::current().system<UiSystem>().screenSize();
  return {1920.0f, 1080.0f};
}
}  // namespace

int ScreenWidth() { return std::max(1, static_cast<int>(Screen().x)); }
int ScreenHeight() { return std::max(1, static_cast<int>(Screen().y)); }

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
  const int longSide = std::max(picture->width, picture->height);
  const int w = std::max(1, picture->width * kMaxSide / std::max(kMaxSide, longSide));
  const int h = std::max(1, picture->height * kMaxSide / std::max(kMaxSide, longSide));
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const int sy = y * picture->height / h;
    for (int x = 0; x < w; ++x) {
      const int sx = x * picture->width / w;
      const std::uint8_t* src = picture->at(sx, sy);
      std::uint8_t* dst = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = 255;
    }
  }
  if (auto sprite = UiSpriteAtlas::shared().add(spriteName, w, h, rgba)) im->setSprite(*sprite);
}

bool WritePng(const std::shared_ptr<RgbImage>& picture, const std::string& path) {
  return picture && !picture->empty() && Capture::WritePng(*picture, path);
}

}  // namespace tf::hudw
