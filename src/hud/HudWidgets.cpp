/*
 * Small helpers through which interface code reaches widgets, sound, fog and the screen size
 * without checking each reference itself. Those taking a Ref resolve it on every call and keep
 * nothing; when it yields null, commands do nothing and queries answer with an empty string, false
 * or null. The screen size comes from the running engine's UiSystem, or from a fixed size when no
 * engine exists.
 */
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

// An absent label and a blank one both give an empty string, so use LabelObject to tell them
// apart.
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
  // A missing panel reads as closed.
  return p && p->isOpen();
}

Ref<PanelAnimation> TweenOn(GameObject* go) {
  return go ? go->GetComponent<PanelAnimation>() : nullptr;
}

void PlayOnce(const Ref<AudioSource>& source, const std::shared_ptr<const AudioClip>& clip) {
  // Needs both source and clip; a missing clip is skipped quietly.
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

// Fractions are cut off, so 1079.6 becomes 1079, and the floor of 1 lets callers divide by the
// result.
int ScreenWidth() { return std::max(1, static_cast<int>(Screen().x)); }
int ScreenHeight() { return std::max(1, static_cast<int>(Screen().y)); }

}  // namespace tf::hudw
