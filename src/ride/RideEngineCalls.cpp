/*
 * Thin wrappers through which ride code reaches input, animators, audio sources and controller
 * rumble. The animator and audio helpers that take a Ref do nothing, or return false or zero, when
 * it is empty, so callers can chain them without checks. A missing source, for example, reports
 * that it is not playing, and the play call that follows has no effect.
 */
#include "ride/RideEngineCalls.h"

#include "data/PreferenceKeys.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/GameControllers.h"
#include "platform/input/Input.h"

namespace tf::ride::engine {

void enableMultiTouch() { Input::setMultiTouchEnabled(true); }
bool virtualButton(const char* name) { return CrossPlatformInput::GetButton(name); }
bool virtualButtonDown(const char* name) { return CrossPlatformInput::GetButtonDown(name); }
float axisRaw(const char* name) { return Input::GetAxisRaw(name); }
bool joystickButton(int joystick, int button) {
  return Input::GetKey(JoystickButtonKey(joystick, button));
}

// The letters stand for named input actions, not physical keys. Only capital R and C are mapped;
// other characters, lower case included, read as not pressed.
bool keyDown(char key) {
  switch (key) {
    case 'R':
      return Input::system() && Input::system()->actionDown("ResetLevel");
    case 'C':
      return Input::system() && Input::system()->actionDown("ResetToCheckpoint");
    default:
      return false;
  }
}

// Falls back to 1 rather than 0 without an input system, so scaling by it changes nothing.
float share(const char* virtualButton) {
  return Input::system() ? Input::system()->virtualShare(virtualButton) : 1.0f;
}

float tiltX() { return Input::acceleration().x; }

bool landscape() {
  const ScreenOrientation o = Input::screenOrientation();
  return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

bool interrupted() { return Time::gameTimeHeld(); }

Ref<Animator> animatorOn(GameObject& go) { return go.GetComponent<Animator>(); }

// A parameter name the animator does not have is skipped rather than set.
void setBool(const Ref<Animator>& a, const char* name, bool value) {
  if (Animator* an = a.get(); an && an->HasParameter(name)) an->SetBool(name, value);
}
bool getBool(const Ref<Animator>& a, const char* name) {
  const Animator* an = a.get();
  return an && an->GetBool(name);
}
void setFloat(const Ref<Animator>& a, const char* name, float value) {
  if (Animator* an = a.get(); an && an->HasParameter(name)) an->SetFloat(name, value);
}

// One weight serves both position and rotation, so a hand or foot cannot be pulled into place
// without being turned by the same share.
void setGoal(const Ref<Animator>& a, Goal g, const Vec3& position, const Quat& rotation,
             float weight) {
  Animator* an = a.get();
  if (!an) return;
  AvatarIKGoal goal = AvatarIKGoal::LeftHand;
  switch (g) {
    case Goal::LeftHand:
      goal = AvatarIKGoal::LeftHand;
      break;
    case Goal::RightHand:
      goal = AvatarIKGoal::RightHand;
      break;
    case Goal::LeftFoot:
      goal = AvatarIKGoal::LeftFoot;
      break;
    case Goal::RightFoot:
      goal = AvatarIKGoal::RightFoot;
      break;
  }
  an->SetIKPositionWeight(goal, weight);
  an->SetIKRotationWeight(goal, weight);
  an->SetIKPosition(goal, position);
  an->SetIKRotation(goal, rotation);
}

void lookAt(const Ref<Animator>& a, const Vec3& position, float weight) {
  if (Animator* an = a.get()) {
    an->SetLookAtWeight(weight);
    an->SetLookAtPosition(position);
  }
}

// The bone arrives as a plain int, so its range is checked before the cast; an index outside 0 to
// kHumanBoneCount - 1 is ignored.
void setBoneLocalRotation(const Ref<Animator>& a, int bone, const Quat& rotation) {
  if (Animator* an = a.get(); an && bone >= 0 && bone < kHumanBoneCount) {
    an->SetBoneLocalRotation(static_cast<HumanBodyBones>(bone), rotation);
  }
}

Ref<AudioSource> audioOn(GameObject& go) { return go.GetComponent<AudioSource>(); }
bool hasAudio(GameObject& go) { return go.GetComponent<AudioSource>() != nullptr; }

// The source stays silent until play is called. A null clip is accepted, as for the wheel dust,
// whose clip is set once the ground is known.
Ref<AudioSource> addAudioSource(GameObject& go, std::shared_ptr<const AudioClip> clip,
                                float volume) {
  AudioSource& s = go.AddComponent<AudioSource>();
  s.setClip(std::move(clip));
  s.volume = volume;
  s.playOnAwake = false;
  s.panToScreen = true;  // the ride's sounds come from where they show
  return s;
}

void play(const Ref<AudioSource>& s) {
  if (AudioSource* a = s.get()) a->Play();
}
void stop(const Ref<AudioSource>& s) {
  if (AudioSource* a = s.get()) a->Stop();
}
bool isPlaying(const Ref<AudioSource>& s) {
  const AudioSource* a = s.get();
  return a && a->isPlaying();
}
// Clamped to 0 to 1, so 1.3 is stored as 1.
void setVolume(const Ref<AudioSource>& s, float v) {
  if (AudioSource* a = s.get()) a->volume = mathf::Clamp01(v);
}
float volume(const Ref<AudioSource>& s) {
  const AudioSource* a = s.get();
  return a ? a->volume : 0.0f;
}
void playOneShot(const Ref<AudioSource>& s, const std::shared_ptr<const AudioClip>& clip) {
  if (AudioSource* a = s.get(); a && clip) a->PlayOneShot(clip);
}
// Compares which clip object is set, not its contents. A missing source gives false whatever the
// clip.
bool hasClip(const Ref<AudioSource>& s, const std::shared_ptr<const AudioClip>& clip) {
  const AudioSource* a = s.get();
  return a && a->clip == clip.get();
}
// Also turns looping on, as the ground sound needs to last while the wheel throws dust.
// addAudioSource sets its clip directly and leaves loop alone.
void setClip(const Ref<AudioSource>& s, std::shared_ptr<const AudioClip> clip) {
  if (AudioSource* a = s.get()) {
    a->setClip(std::move(clip));
    a->loop = true;
  }
}

bool mainSmoothFollowTarget(GameObject*) { return false; }
bool smoothFollowOn(GameObject&, GameObject*, bool) { return false; }
bool activeVirtualCamera(GameObject*, GameObject*) { return false; }

void vibrate() { rumble(1.0f, 400); }

// A stored setting of 0 silences every rumble sent through here, vibrate() included. Otherwise the
// single strength fills both strength arguments, such as 0.6 and 0.6 for 180 ms after a long fall.
void rumble(float strength, int milliseconds) {
  if (PreferenceKeys::getInt(PreferenceKeys::Rumble) == 0) return;
  GameControllers::rumble(strength, strength, milliseconds);
}

}  // namespace tf::ride::engine
