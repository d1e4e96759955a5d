#pragma once

// The ride's few calls into input, animation, sound, the follow cameras and haptics, kept in
// one place so the behaviours read like their steps.

#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tf {

class Animator;
class AudioSource;
class AudioClip;
class GameObject;

namespace ride::engine {

// Input.
void enableMultiTouch();
bool virtualButton(const char* name);
bool virtualButtonDown(const char* name);
float axisRaw(const char* name);
bool joystickButton(int joystick, int button);
/// 'R' or 'C' went down this frame: the keys and pad buttons bound to restart and to the
/// last checkpoint.
bool keyDown(char key);
/// The share of full travel a held virtual button stands for (a pad trigger pulled or the stick
/// pushed part way); 1 from keys and on-screen buttons.
float share(const char* virtualButton);
float tiltX();
bool landscape();
/// A full-screen interruption (an ad) covers the game and takes its input.
bool interrupted();

// Animation.
Ref<Animator> animatorOn(GameObject& go);
void setBool(const Ref<Animator>& a, const char* name, bool value);
bool getBool(const Ref<Animator>& a, const char* name);
void setFloat(const Ref<Animator>& a, const char* name, float value);
enum class Goal { LeftHand, RightHand, LeftFoot, RightFoot };
void setGoal(const Ref<Animator>& a, Goal g, const Vec3& position, const Quat& rotation,
             float weight);
void lookAt(const Ref<Animator>& a, const Vec3& position, float weight);
void setBoneLocalRotation(const Ref<Animator>& a, int bone, const Quat& rotation);

// Sound.
Ref<AudioSource> audioOn(GameObject& go);
bool hasAudio(GameObject& go);
Ref<AudioSource> addAudioSource(GameObject& go, std::shared_ptr<const AudioClip> clip,
                                float volume);
void play(const Ref<AudioSource>& s);
void stop(const Ref<AudioSource>& s);
bool isPlaying(const Ref<AudioSource>& s);
void setVolume(const Ref<AudioSource>& s, float volume);
float volume(const Ref<AudioSource>& s);
void playOneShot(const Ref<AudioSource>& s, const std::shared_ptr<const AudioClip>& clip);
bool hasClip(const Ref<AudioSource>& s, const std::shared_ptr<const AudioClip>& clip);
void setClip(const Ref<AudioSource>& s, std::shared_ptr<const AudioClip> clip);

// Follow cameras. Each returns false when the camera kind is not there (or disabled).
bool mainSmoothFollowTarget(GameObject* target);
bool smoothFollowOn(GameObject& holder, GameObject* target, bool followRotation);
bool activeVirtualCamera(GameObject* follow, GameObject* lookAtTarget);

void vibrate();
/// Shakes the pads when the player keeps "Rumble" on.
void rumble(float strength, int milliseconds);

}  // namespace ride::engine
}  // namespace tf
