/*
 * Forwards the ride's input questions to the platform input layer, and gives the animation, sound,
 * camera and vibration calls fixed neutral answers. No state is kept here, so an input answer is
 * what the input layer reports at the moment of the call. The getters do not reflect earlier
 * setter calls: volume stays 0 after setVolume, and isPlaying stays false after play.
 */
#include "ride/RideIo.h"

#include "platform/input/Input.h"

// Animation and sound arrive with their platform layers; until then those calls answer as a
// silent, idle device would.

namespace tf::ride::io {

void enableMultiTouch() { Input::setMultiTouchEnabled(true); }
bool virtualButton(const char* name) { return CrossPlatformInput::GetButton(name); }
bool virtualButtonDown(const char* name) { return CrossPlatformInput::GetButtonDown(name); }
float axisRaw(const char* name) { return Input::GetAxisRaw(name); }
bool joystickButton(int joystick, int button) { return Input::GetKey(JoystickButtonKey(joystick, button)); }

// The match is exact and case-sensitive: 'R' reads the R key, while 'r' or an unlisted character
// answers false.
bool keyDown(char key) {
  switch (key) {
    case 'R': return Input::GetKeyDown(KeyCode::R);
    case 'C': return Input::GetKeyDown(KeyCode::C);
    case ' ': return Input::GetKeyDown(KeyCode::Space);
    default: return false;
  }
}

float tiltX() { return Input::acceleration().x; }

// Either landscape direction counts; every other orientation answers false, which keeps tilt
// steering off in ApplyMobileInput when passed on as its landscape flag.
bool landscape() {
  const ScreenOrientation o = Input::screenOrientation();
  return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

// The count is tested first so that touch 0 is read only when a touch exists.
bool firstTouchBegan() { return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began; }

// An empty reference is a valid argument for the animation calls below, since they ignore what
// they are given.
Ref<Animator> animatorOn(GameObject&) { return {}; }
void setBool(const Ref<Animator>&, const char*, bool) {}
bool getBool(const Ref<Animator>&, const char*) { return false; }
void setFloat(const Ref<Animator>&, const char*, float) {}
void setGoal(const Ref<Animator>&, Goal, const Vec3&, const Quat&, float) {}
void lookAt(const Ref<Animator>&, const Vec3&, float) {}
void setBoneLocalRotation(const Ref<Animator>&, int, const Quat&) {}

Ref<AudioSource> audioOn(GameObject&) { return {}; }
bool hasAudio(GameObject&) { return false; }
Ref<AudioSource> addAudioSource(GameObject&, std::shared_ptr<AudioClip>, float) { return {}; }
void play(const Ref<AudioSource>&) {}
void stop(const Ref<AudioSource>&) {}
bool isPlaying(const Ref<AudioSource>&) { return false; }
void setVolume(const Ref<AudioSource>&, float) {}
float volume(const Ref<AudioSource>&) { return 0.0f; }
void playOneShot(const Ref<AudioSource>&, const std::shared_ptr<AudioClip>&) {}
bool hasClip(const Ref<AudioSource>&, const std::shared_ptr<AudioClip>&) { return false; }
void setClip(const Ref<AudioSource>&, std::shared_ptr<AudioClip>) {}

// False tells the caller that no follow camera took the target.
bool mainSmoothFollowTarget(GameObject*) { return false; }
bool smoothFollowOn(GameObject&, GameObject*, bool) { return false; }
bool activeVirtualCamera(GameObject*, GameObject*) { return false; }

void vibrate() {}

}  // namespace tf::ride::io
