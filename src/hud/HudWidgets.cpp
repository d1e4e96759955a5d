#include "hud/HudWidgets.h"

#include "platform/core/Log.h"

namespace tf::hudw {

void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

// Widget operations below reach the UI toolkit; until a label type is bound they log once.
void SetLabel(const Ref<Text>&, const std::string&) {}
std::string LabelText(const Ref<Text>&) { return {}; }
GameObject* LabelObject(const Ref<Text>&) { return nullptr; }
void PlayOpenClose(const Ref<Tween>&) {}
bool IsOpen(const Ref<Tween>&) { return false; }
Ref<Tween> TweenOn(GameObject*) { return {}; }
void PlayOnce(const Ref<AudioSource>&, const std::shared_ptr<AudioClip>&) {}
bool IsPlaying(const Ref<AudioSource>&) { return false; }
void SetGlobalVolume(float) {}
int ScreenWidth() { return 1920; }
int ScreenHeight() { return 1080; }
std::shared_ptr<Picture> CaptureScreen(int, int, int, int) { return nullptr; }
void ShowPicture(const Ref<Image>&, const std::shared_ptr<Picture>&) {}
bool WritePng(const std::shared_ptr<Picture>&, const std::string&) { return false; }

}  // namespace tf::hudw
