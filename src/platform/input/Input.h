#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/Bindings.h"
#include "platform/input/InputDevice.h"
#include "platform/input/KeyCode.h"

namespace tf {

/// Pressed state of one key or button as the frame sees it.
struct ButtonEdge {
  bool held = false;
  bool down = false;  // went down since the previous frame began
  bool up = false;    // went up since the previous frame began
};

/// Virtual-button sources other than fingers (finger ids are 0 and up).
inline constexpr std::int64_t kKeyboardSource = -1000;
inline constexpr std::int64_t kPadSource = -2000;
inline constexpr std::int64_t kScriptSource = -3000;
/// The mouse, when it stands in for a finger.
inline constexpr std::int64_t kMouseTouchSource = -4000;

/// An on-screen area that holds a virtual button while a finger is on it. The hit test is
/// given screen pixels (origin bottom-left), so the UI can test through its own scaling.
struct TouchZone {
  std::string button;
  std::function<bool(float x, float y)> contains;
  bool enabled = true;
};

/// All input state of one engine. Platform backends feed raw events through the plain
/// functions below at any time; beginFrame() applies them in arrival order, so "went down
/// this frame" is true for exactly one frame whatever the update order of behaviours.
/// Events fed during a frame (from a behaviour) take effect at the next frame.
class InputSystem final : public EngineSystem {
 public:
  InputSystem();

  // ----- feeding (backends, scripted runs, tests) -----
  void keyDown(KeyCode k);
  void keyUp(KeyCode k);
  /// id: any stable number of the platform for this finger; phase Began, Moved, Ended or
  /// Canceled; x, y in screen pixels, origin bottom-left.
  void touch(std::int64_t id, TouchPhase phase, float x, float y);
  /// The mouse standing in for one finger (left button).
  void mouseButton(bool down, float x, float y);
  void mouseMove(float x, float y);
  /// A pad button (pad layout of KeyCode); joystick 1 is the first pad.
  void controllerButton(int joystick, int button, bool down);
  /// A pad axis: 0 left stick x, 1 left stick y (up positive), -1 to 1; 2 left trigger,
  /// 3 right trigger, 0 (let go) to 1 (pulled all the way).
  void axis(int joystick, int axisIndex, float value);
  /// A pad was unplugged: whatever it held lets go at the next frame.
  void padRemoved(int joystick);
  /// Device acceleration in g, in screen axes (x right, y up the screen, z out of it).
  void accel(float x, float y, float z);
  void setOrientation(ScreenOrientation o);
  void setScreenSize(int width, int height);
  /// A virtual button pressed or released by a source (finger id, kKeyboardSource, ...).
  void pressVirtual(std::string_view name, std::int64_t source);
  void releaseVirtual(std::string_view name, std::int64_t source);
  /// Lets go of every key, finger and virtual button (focus lost, scene reset in tests).
  void releaseAll();

  // ----- bindings -----
  /// A key or pad button that also holds a virtual button. The defaults are those of the
  /// riding actions of Bindings.
  void bindVirtual(KeyCode k, std::string name);
  void clearVirtualBindings();
  /// The keys and pad buttons bound to a virtual button, in key order.
  std::vector<KeyCode> keysBoundTo(std::string_view name) const;
  /// The player's bindings: riding actions hold their virtual buttons through them, and the
  /// actions below read them. Replaces every virtual binding.
  void setBindings(const Bindings& b);
  const Bindings& bindings() const { return actionBindings_; }
  /// An action of Bindings::actions() by its id: one of its keys or pad buttons is held /
  /// went down this frame while none of the others was already held.
  bool actionHeld(std::string_view id) const;
  bool actionDown(std::string_view id) const;

  // ----- touch zones -----
  int addTouchZone(TouchZone zone);
  void removeTouchZone(int handle);
  void setTouchZoneEnabled(int handle, bool enabled);

  // ----- queries (this frame) -----
  ButtonEdge key(KeyCode k) const;
  ButtonEdge virtualButton(std::string_view name) const;
  float axisRaw(std::string_view name) const;
  bool button(std::string_view name) const;
  bool buttonDown(std::string_view name) const;
  bool buttonUp(std::string_view name) const;
  const std::vector<Touch>& touches() const { return visibleTouches_; }
  /// The tilt; its x (the steering tilt of a device held sideways) follows
  /// yAxisInvertMultiplier.
  Vec3 acceleration() const { return Vec3(accel_.x * yAxisInvertMultiplier, accel_.y, accel_.z); }
  ScreenOrientation orientation() const { return orientation_; }
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  Vec2 mousePosition() const { return mouse_; }
  /// The mouse moved since the previous frame began.
  bool mouseMoved() const { return mouseMoved_; }
  /// The left stick of the first pad that leans past the dead zone (x right, y up), else 0.
  Vec2 leftStick() const;
  /// The device of the last press, touch or stick push the frames applied: a key, a pad
  /// button or stick, a mouse button, a finger. Moves and releases leave it, and so do
  /// presses from code. Before any, Touch on a device without keyboard, else None.
  InputDevice lastDevice() const;
  /// How far the furthest pulled trigger of that side is pulled past its dead zone, 0 to 1:
  /// 0 the left (brake), 1 the right (throttle).
  float trigger(int side) const;
  /// The share of full travel a held virtual button stands for: below 1 only while the right
  /// trigger alone holds "Accelerate" (a half pull is half the throttle) or the stick alone
  /// holds "Left" or "Right" (pushed 0.7 leans at 0.7); 1 otherwise.
  float virtualShare(std::string_view name) const;

  bool multiTouchEnabled = true;
  /// -1 turns the pad stick's vertical axis (and the buttons it holds) and the steering tilt
  /// the other way round, for players who ride with an inverted axis; 1 leaves them. Keys
  /// are never turned round.
  float yAxisInvertMultiplier = 1.0f;
  /// The device has a keyboard the player rides with (desktops); phones and tablets have
  /// only the screen. Texts that name keys read it.
  bool keyboardDevice = kKeyboardDeviceDefault;
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  static constexpr bool kKeyboardDeviceDefault = false;
#else
  static constexpr bool kKeyboardDeviceDefault = true;
#endif

  void beginFrame() override;

  enum class EvKind : std::uint8_t {
    KeyDown,
    KeyUp,
    Touch,
    VirtualDown,
    VirtualUp,
    Axis,
    MouseMove
  };
  /// One raw input event as the queue holds it until the next frame applies it.
  struct Event {
    EvKind kind;
    KeyCode key = KeyCode::None;
    std::int64_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;
    int index = 0;
    std::string name;
  };
  /// Sees the events each frame applies, in arrival order, before they act: a recorder
  /// copies them, a replay puts the recorded ones in their place.
  std::function<void(std::vector<Event>& events)> frameEvents;

 private:
  struct Finger {
    std::int64_t platformId = 0;
    int fingerId = 0;
    float x = 0, y = 0, lastX = 0, lastY = 0;
    bool began = false, moved = false, ended = false, canceled = false;
    std::set<std::string> zones;  // virtual buttons this finger holds through zones
  };
  struct Virtual {
    std::set<std::int64_t> sources;
    ButtonEdge edge;
  };

  void applyKey(KeyCode k, bool down);
  void applyVirtual(const std::string& name, std::int64_t source, bool down);
  void applyTouch(const Event& e);
  void updateZones();
  int freeFingerId() const;

  std::vector<Event> queue_;
  int stickHeld_ = 0;          // virtual buttons the pad stick holds now
  bool triggersHold_ = false;  // a trigger holds "Accelerate" or "Brake" now
  float stickX_ = 0.0f;        // the stick x that holds the leans
  std::array<ButtonEdge, static_cast<std::size_t>(KeyCode::Count)> keys_{};
  std::map<std::string, Virtual, std::less<>> virtual_;
  std::multimap<KeyCode, std::string> bindings_;
  Bindings actionBindings_;
  std::vector<Finger> fingers_;
  std::vector<Touch> visibleTouches_;
  std::map<int, TouchZone> zones_;
  int nextZone_ = 1;
  std::array<std::array<float, 4>, 3> padAxes_{};  // per pad: stick x, y, triggers l, r
  Vec3 accel_{0.0f};
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  int screenW_ = 1920, screenH_ = 1080;
  Vec2 mouse_{0.0f};
  bool mouseMoved_ = false;
  InputDevice lastDevice_ = InputDevice::None;
};

/// The game's view of input for the current engine. Everything reads false/zero when no
/// engine exists.
class Input {
 public:
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  /// An action of Bindings went down this frame (InputSystem::actionDown); the second looks
  /// at its keys alone.
  static bool GetActionDown(std::string_view id);
  static bool GetActionKeyDown(std::string_view id);
  /// "Horizontal" (the lean forward minus the lean back bindings, or the pad stick's x) and
  /// "Vertical" (the throttle minus the brake bindings, or the stick's y): -1, 0 or 1 from
  /// keys and buttons, the stick's value beyond its dead zone.
  static float GetAxisRaw(std::string_view name);
  /// "Jump" (space, pad south), "Submit" (return), "Cancel" (escape, pad east), "Fire1"
  /// (left control, mouse 0).
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool multiTouchEnabled();
  static void setMultiTouchEnabled(bool enabled);
  static Vec3 acceleration();
  static Vec2 mousePosition();
  /// 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static ScreenOrientation screenOrientation();
  /// Whether the player has a keyboard (see InputSystem::keyboardDevice).
  static bool keyboardDevice();
  /// The device the player last used (see InputSystem::lastDevice); without input state,
  /// what the platform suggests.
  static InputDevice lastDevice();
  /// The input state of the current engine; null when its set-up added none.
  static InputSystem* system();
  /// A screen that answered this frame's back press (Escape, pad B/back) says so, so that
  /// the app-wide answer (the leave-the-game question) reads it later in the frame and stays
  /// quiet.
  static void UseBack();
  static bool backUsed();
};

/// The virtual-button layer: named buttons held by on-screen buttons, keys or pads.
class CrossPlatformInput {
 public:
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  /// Presses and releases from code (on-screen buttons, scripts); effective next frame.
  static void SetButtonDown(std::string_view name, std::int64_t source = kScriptSource);
  static void SetButtonUp(std::string_view name, std::int64_t source = kScriptSource);
};

/// Accelerometer reading of the device (m/s², natural portrait axes, at rest +9.8 away from
/// the ground) turned into g in screen axes for the given orientation, gravity pointing down.
Vec3 AccelerometerToScreen(const Vec3& deviceMs2, ScreenOrientation o);

}  // namespace tf
