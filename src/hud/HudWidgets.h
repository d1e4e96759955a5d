#pragma once

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

class Text;
class Image;
class PanelAnimation;
class AudioSource;
class AudioClip;
struct RgbImage;

/// The few widget operations the interface controller uses, null-safe (a field the scene
/// left empty is skipped).
namespace hudw {

void SetActive(const Ref<GameObject>& go, bool on);
void SetLabel(const Ref<Text>& label, const std::string& text);
std::string LabelText(const Ref<Text>& label);
GameObject* LabelObject(const Ref<Text>& label);
/// The open/close animation: plays the opposite of its last state.
void PlayOpenClose(const Ref<PanelAnimation>& panel);
bool IsOpen(const Ref<PanelAnimation>& panel);
/// The open/close animation carried by an object, or null.
Ref<PanelAnimation> TweenOn(GameObject* go);
void PlayOnce(const Ref<AudioSource>& source, const std::shared_ptr<const AudioClip>& clip);
bool IsPlaying(const Ref<AudioSource>& source);
void SetGlobalVolume(float volume);
void SetFog(bool on);

/// Screen size in pixels (the reference 1920 x 1080 when there is no window).
int ScreenWidth();
int ScreenHeight();

}  // namespace hudw
}  // namespace tf
