#pragma once

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

class Text;
class Image;
class Tween;
class AudioSource;
class AudioClip;
struct Picture;

/// The few widget operations the interface controller uses, kept in one place.
namespace hudw {

void SetActive(const Ref<GameObject>& go, bool on);
void SetLabel(const Ref<Text>& label, const std::string& text);
std::string LabelText(const Ref<Text>& label);
GameObject* LabelObject(const Ref<Text>& label);
/// The open/close animation: plays the opposite of its last state.
void PlayOpenClose(const Ref<Tween>& tween);
bool IsOpen(const Ref<Tween>& tween);
/// The tween carried by an object, or null.
Ref<Tween> TweenOn(GameObject* go);
void PlayOnce(const Ref<AudioSource>& source, const std::shared_ptr<AudioClip>& clip);
bool IsPlaying(const Ref<AudioSource>& source);
void SetGlobalVolume(float volume);

/// Screen size in pixels (the reference 1920 x 1080 when there is no window).
int ScreenWidth();
int ScreenHeight();
/// 24-bit copy of a screen rectangle (bottom-left origin), or null without a screen.
std::shared_ptr<Picture> CaptureScreen(int x, int y, int width, int height);
void ShowPicture(const Ref<Image>& image, const std::shared_ptr<Picture>& picture);
bool WritePng(const std::shared_ptr<Picture>& picture, const std::string& path);

}  // namespace hudw
}  // namespace tf
