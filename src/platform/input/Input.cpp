/*
 * Turns raw key, touch, mouse and pad events into a state that stays fixed for a whole frame. The
 * feeding functions mostly just queue events; beginFrame clears the old edges, applies the queue
 * in order, derives the buttons held by stick and triggers, then builds the visible touches and
 * tests them against the touch zones. Keys, fingers, stick and triggers all meet in the virtual
 * buttons, each of which stays held while at least one source holds it. The static facades at the
 * end read the current engine's InputSystem and fall back to neutral values when there is none.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace tf {

namespace {

// Compared with a strict greater-than, so a reading of exactly 0.19 still counts as rest.
constexpr float kStickDeadZone = 0.19f;
constexpr float kStickButtonThreshold = 0.5f;
constexpr float kTriggerDeadZone = 0.08f;
// Axis event indices: sticks at pad * 2 + axis (0-5), triggers after them (6-11), so the
// sticks keep the numbers recorded before the triggers were read.
constexpr int kTriggerBase = 6;
// Stick and triggers each get their own source id, so that letting go of one does not release a
// virtual button the other still holds.
constexpr std::int64_t kStickSource = kPadSource - 1;
constexpr std::int64_t kThrottleSource = kPadSource - 2;  // the right trigger
constexpr std::int64_t kBrakeSource = kPadSource - 3;     // the left trigger
constexpr float kTriggerBrake = 0.5f;  // the brake locks the wheels or not: half a pull does it

std::size_t idx(KeyCode k) { return static_cast<std::size_t>(k); }

// Gives each key its own source id below kKeyboardSource, so two keys bound to the same virtual
// button hold it independently.
std::int64_t keySource(KeyCode k) { return kKeyboardSource - static_cast<std::int64_t>(k); }

}  // namespace

InputSystem::InputSystem() { setBindings(Bindings()); }

// ----- feeding -----

void InputSystem::keyDown(KeyCode k) { queue_.push_back({EvKind::KeyDown, k}); }
void InputSystem::keyUp(KeyCode k) { queue_.push_back({EvKind::KeyUp, k}); }

void InputSystem::touch(std::int64_t id, TouchPhase phase, float x, float y) {
  Event e{EvKind::Touch};
  e.id = id;
  e.phase = phase;
  e.x = x;
  e.y = y;
  queue_.push_back(std::move(e));
}

// Feeds the left button twice, as the Mouse0 key and as a finger, so both key queries and touch
// zones react to it. The move goes first, so the pointer is already in place when the press or
// release is applied.
void InputSystem::mouseButton(bool down, float x, float y) {
  mouseMove(x, y);
  if (down) {
    keyDown(KeyCode::Mouse0);
    touch(kMouseTouchSource, TouchPhase::Began, x, y);
  } else {
    keyUp(KeyCode::Mouse0);
    touch(kMouseTouchSource, TouchPhase::Ended, x, y);
  }
}

void InputSystem::mouseMove(float x, float y) {
  Event e{EvKind::MouseMove};
  e.x = x;
  e.y = y;
  queue_.push_back(std::move(e));
}

// Queues the any-pad key with the pad number in index. beginFrame splits this into the pad's own
// key and the shared one, so a new caller should not queue the two separately.
void InputSystem::controllerButton(int joystick, int button, bool down) {
  if (button < 0 || button >= kJoystickButtonCount) return;
  Event e{down ? EvKind::KeyDown : EvKind::KeyUp};
  e.key = JoystickButtonKey(0, button);
  e.index = joystick;
  queue_.push_back(std::move(e));
}

void InputSystem::axis(int joystick, int axisIndex, float value) {
  if (axisIndex < 0 || axisIndex > 3) return;
  Event e{EvKind::Axis};
  // Joystick numbers above 2 share the slots of pad 2, which keeps the index within the three rows
  // of padAxes_. The right trigger (axis 3) of pad 1 becomes 6 + 2 + 3 - 2 = 9, which beginFrame
  // decodes back to row 1, column 3.
  const int pad = std::clamp(joystick, 0, 2);
  if (axisIndex < 2) {
    e.index = pad * 2 + axisIndex;
    e.x = std::clamp(value, -1.0f, 1.0f);
  } else {
    e.index = kTriggerBase + pad * 2 + axisIndex - 2;
    e.x = std::clamp(value, 0.0f, 1.0f);
  }
  queue_.push_back(std::move(e));
}

// Looks at the keys as the last frame left them and queues ordinary releases, so the up edges
// appear in the next frame as if the player had let go. The four zeroed axes also make stick and
// triggers drop their virtual buttons there.
void InputSystem::padRemoved(int joystick) {
  if (joystick < 1 || joystick > 2) return;
  for (int b = 0; b < kJoystickButtonCount; ++b) {
    if (keys_[idx(JoystickButtonKey(joystick, b))].held) controllerButton(joystick, b, false);
  }
  for (int a = 0; a < 4; ++a) axis(joystick, a, 0.0f);
}

// Acceleration and orientation are levels, not edges: they apply at once.
void InputSystem::accel(float x, float y, float z) { accel_ = Vec3(x, y, z); }
void InputSystem::setOrientation(ScreenOrientation o) { orientation_ = o; }
void InputSystem::setScreenSize(int width, int height) {
  // At least 1 in each direction, so that a zero size never reaches code that divides by it.
  screenW_ = std::max(1, width);
  screenH_ = std::max(1, height);
}

void InputSystem::pressVirtual(std::string_view name, std::int64_t source) {
  Event e{EvKind::VirtualDown};
  // The queue keeps its own copy, because the caller's string_view may not outlive the call.
  e.name = std::string(name);
  e.id = source;
  queue_.push_back(std::move(e));
}

void InputSystem::releaseVirtual(std::string_view name, std::int64_t source) {
  Event e{EvKind::VirtualUp};
  e.name = std::string(name);
  e.id = source;
  queue_.push_back(std::move(e));
}

// Queues releases instead of clearing the state, so up edges and canceled touches are still seen
// next frame. A virtual button held by a key is released twice, by the key and by its source; the
// second finds the source gone and changes nothing.
void InputSystem::releaseAll() {
  for (std::size_t i = 1; i < keys_.size(); ++i) {
    if (keys_[i].held) keyUp(static_cast<KeyCode>(i));
  }
  for (const auto& f : fingers_) {
    if (!f.ended && !f.canceled) touch(f.platformId, TouchPhase::Canceled, f.x, f.y);
  }
  for (const auto& [name, v] : virtual_) {
    for (std::int64_t s : v.sources) releaseVirtual(name, s);
  }
  // Covers all 12 axis slots, six for sticks and six for triggers. A new Event has x = 0, which
  // centres the axis.
  for (int i = 0; i < kTriggerBase + 6; ++i) {
    Event e{EvKind::Axis};
    e.index = i;
    queue_.push_back(std::move(e));
  }
}

// ----- bindings and zones -----

void InputSystem::bindVirtual(KeyCode k, std::string name) {
  bindings_.emplace(k, std::move(name));
}
void InputSystem::clearVirtualBindings() { bindings_.clear(); }

std::vector<KeyCode> InputSystem::keysBoundTo(std::string_view name) const {
  std::vector<KeyCode> out;
  // The multimap is sorted by key, which gives the result its key order.
  for (const auto& [k, n] : bindings_) {
    if (n == name) out.push_back(k);
  }
  return out;
}

void InputSystem::setBindings(const Bindings& b) {
  actionBindings_ = b;
  clearVirtualBindings();
  for (const BindingAction& a : Bindings::actions()) {
    // Actions without a virtual name hold nothing here; they are read through actionHeld and
    // actionDown.
    if (!a.virtualName) continue;
    for (KeyCode k : b.codes(a.id)) bindVirtual(k, a.virtualName);
  }
}

bool InputSystem::actionHeld(std::string_view id) const {
  for (KeyCode k : actionBindings_.codes(id)) {
    if (keys_[idx(k)].held) return true;
  }
  return false;
}

bool InputSystem::actionDown(std::string_view id) const {
  bool down = false;
  for (KeyCode k : actionBindings_.codes(id)) {
    const ButtonEdge& e = keys_[idx(k)];
    // A key that was already held before this frame blocks the action, so pressing a second bound
    // key does not trigger it again. Two keys pressed in the same frame still count, and so does a
    // key pressed and released within one frame, as its down edge remains.
    if (e.held && !e.down) return false;
    down = down || e.down;
  }
  return down;
}

int InputSystem::addTouchZone(TouchZone zone) {
  // Handles count up from 1 and are not reused, so a stale handle cannot reach a newer zone.
  const int h = nextZone_++;
  zones_.emplace(h, std::move(zone));
  return h;
}

void InputSystem::removeTouchZone(int handle) {
  auto it = zones_.find(handle);
  if (it == zones_.end()) return;
  // Fingers on a removed button let go of it at the next frame, like a disabled one.
  it->second.enabled = false;
  it->second.contains = nullptr;
  for (auto& f : fingers_) {
    // Once the button is erased from the finger, updateZones no longer knows that it was held, so
    // the release has to be queued here.
    if (f.zones.erase(it->second.button)) releaseVirtual(it->second.button, f.fingerId);
  }
  zones_.erase(it);
}

void InputSystem::setTouchZoneEnabled(int handle, bool enabled) {
  auto it = zones_.find(handle);
  // A finger resting on a zone that gets disabled is handled by updateZones in the next frame,
  // which releases the button.
  if (it != zones_.end()) it->second.enabled = enabled;
}

// ----- frame -----

void InputSystem::applyKey(KeyCode k, bool down) {
  // Also the bounds check for keys_, whose size is KeyCode::Count.
  if (k == KeyCode::None || k >= KeyCode::Count) return;
  ButtonEdge& e = keys_[idx(k)];
  // Only a change of state makes an edge, so the repeated key-down events of a key kept pressed do
  // not count as new presses.
  if (e.held == down) return;
  e.held = down;
  (down ? e.down : e.up) = true;
  auto [b, end] = bindings_.equal_range(k);
  for (auto it = b; it != end; ++it) applyVirtual(it->second, keySource(k), down);
}

// Adds or removes one source and sets an edge only when the set of sources turns from empty to
// non-empty or back. If a key and the stick both hold "Accelerate", releasing the key leaves it
// held without an up edge, and releasing the stick then ends it.
void InputSystem::applyVirtual(const std::string& name, std::int64_t source, bool down) {
  Virtual& v = virtual_[name];
  const bool was = !v.sources.empty();
  if (down) {
    const bool added = v.sources.insert(source).second;
    // Counts real insertions only, and the release below real removals only, so that stickHeld_
    // matches the number of buttons the stick holds.
    if (source == kStickSource && added) ++stickHeld_;
  } else {
    const bool removed = v.sources.erase(source) > 0;
    if (source == kStickSource && removed) --stickHeld_;
  }
  const bool now = !v.sources.empty();
  if (now == was) return;
  v.edge.held = now;
  (now ? v.edge.down : v.edge.up) = true;
}

// Returns the lowest id no listed finger uses. Fingers that ended but have not been dropped yet
// keep theirs, so a new touch cannot take the id of one whose end is still to be shown.
int InputSystem::freeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = std::any_of(fingers_.begin(), fingers_.end(),
                            [id](const Finger& f) { return f.fingerId == id; });
    if (!used) return id;
  }
}

void InputSystem::applyTouch(const Event& e) {
  // Only live fingers match. A platform may reuse an id right after lifting, and that new touch
  // must not be merged into the one that just ended.
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
    return f.platformId == e.id && !f.ended && !f.canceled;
  });
  if (e.phase == TouchPhase::Began) {
    if (it != fingers_.end()) {
      // A begin for a finger we think is down: the platform lost its end; end the old one.
      it->canceled = true;
    }
    Finger f;
    f.platformId = e.id;
    f.fingerId = freeFingerId();
    f.x = f.lastX = e.x;
    f.y = f.lastY = e.y;
    f.began = true;
    fingers_.push_back(std::move(f));
    return;
  }
  if (it == fingers_.end()) return;  // move or end of a finger we never saw begin
  it->x = e.x;
  it->y = e.y;
  if (e.phase == TouchPhase::Moved) it->moved = true;
  if (e.phase == TouchPhase::Ended) it->ended = true;
  if (e.phase == TouchPhase::Canceled) it->canceled = true;
}

// The order of the steps matters. Edges are cleared before the events set new ones, the stick and
// triggers are judged once all axis events are in, and the zones come last because they need the
// finished list of visible touches.
void InputSystem::beginFrame() {
  for (auto& k : keys_) k.down = k.up = false;
  mouseMoved_ = false;
  for (auto& [n, v] : virtual_) v.edge.down = v.edge.up = false;

  // Fingers whose end was shown last frame are gone now.
  std::erase_if(fingers_, [](const Finger& f) {
    // A finger that began and ended in one frame still has began set here, so it survives: it is
    // shown as Began in frame 1, as Ended in frame 2, and dropped at the start of frame 3.
    return f.zones.empty() && (f.ended || f.canceled) && !f.began;
  });
  for (auto& f : fingers_) {
    f.began = false;
    f.moved = false;
    f.lastX = f.x;
    f.lastY = f.y;
  }

  // Pads: a button counts for "any pad" while any pad holds it.
  std::vector<Event> events;
  // Taking the queue out first means that events fed while these are applied land in the fresh
  // queue and wait for the next frame.
  events.swap(queue_);
  if (frameEvents) frameEvents(events);
  for (const Event& e : events) {
    switch (e.kind) {
      case EvKind::KeyDown:
      case EvKind::KeyUp: {
        const bool down = e.kind == EvKind::KeyDown;
        if (down) {
          lastDevice_ = IsPadKey(e.key)     ? InputDevice::Pad
                        : IsMouseKey(e.key) ? InputDevice::Mouse
                                            : InputDevice::Keyboard;
        }
        const int anyBase = static_cast<int>(KeyCode::JoystickButton0);
        const int k = static_cast<int>(e.key);
        if (k >= anyBase && k < anyBase + kJoystickButtonCount) {
          const int button = k - anyBase;
          // Joystick 0 or less is treated as pad 1, and anything above 2 as pad 2.
          const int pad = std::clamp(e.index, 1, 2);
          applyKey(JoystickButtonKey(pad, button), down);
          // Read after the pad's own key is updated. If both pads hold button 0 and pad 1 lets go,
          // the shared key stays held with no up edge until pad 2 lets go too.
          const bool anyHeld = keys_[idx(JoystickButtonKey(1, button))].held ||
                               keys_[idx(JoystickButtonKey(2, button))].held;
          applyKey(e.key, anyHeld);
        } else {
          applyKey(e.key, down);
        }
        break;
      }
      case EvKind::Touch:
        if (e.phase == TouchPhase::Began) {
          lastDevice_ = e.id == kMouseTouchSource ? InputDevice::Mouse : InputDevice::Touch;
        }
        applyTouch(e);
        break;
      case EvKind::VirtualDown:
        applyVirtual(e.name, e.id, true);
        break;
      case EvKind::VirtualUp:
        applyVirtual(e.name, e.id, false);
        break;
      case EvKind::Axis:
        // A stick resting in its dead zone (drift, a pad on the desk) is not the player.
        if (std::fabs(e.x) > kStickDeadZone) lastDevice_ = InputDevice::Pad;
        // Undoes the packing done in axis(): index 3 is row 1, column 1, the stick's y of pad 1,
        // while index 9 gives t = 3, row 1, column 3, its right trigger.
        if (e.index < kTriggerBase) {
          padAxes_[static_cast<std::size_t>(e.index / 2)][static_cast<std::size_t>(e.index % 2)] =
              e.x;
        } else {
          const int t = e.index - kTriggerBase;
          padAxes_[static_cast<std::size_t>(t / 2)][static_cast<std::size_t>(2 + t % 2)] = e.x;
        }
        break;
      case EvKind::MouseMove: {
        const bool moved = mouse_ != Vec2(e.x, e.y);
        mouse_ = Vec2(e.x, e.y);
        mouseMoved_ = mouseMoved_ || moved;
        // A held mouse button drags its finger along.
        if (moved) {
          // With no button pressed there is no live mouse finger, and applyTouch drops the move.
          Event m = e;
          m.kind = EvKind::Touch;
          m.id = kMouseTouchSource;
          m.phase = TouchPhase::Moved;
          applyTouch(m);
        }
        break;
      }
    }
  }

  // The first pad's stick also holds the lean and throttle buttons.
  const float sx = padAxes_[1][0] != 0.0f ? padAxes_[1][0] : padAxes_[0][0];
  stickX_ = sx;
  // The inversion is applied before the thresholds, so with a multiplier of -1 a stick pushed up
  // to 0.8 gives -0.8 and holds "Brake" instead of "Accelerate".
  const float sy =
      (padAxes_[1][1] != 0.0f ? padAxes_[1][1] : padAxes_[0][1]) * yAxisInvertMultiplier;
  // Calls applyVirtual only when the wanted state differs from what this source holds now, so it
  // can run every frame. The lookup with find avoids creating entries for buttons nobody has
  // pressed.
  auto holdBy = [this](const char* name, std::int64_t source, bool on) {
    auto it = virtual_.find(std::string_view(name));
    const bool has = it != virtual_.end() && it->second.sources.count(source);
    if (on != has) applyVirtual(name, source, on);
  };
  auto stick = [&holdBy](const char* name, bool on) { holdBy(name, kStickSource, on); };
  // A centred stick that holds nothing has nothing to press or let go.
  if (sx != 0.0f || sy != 0.0f || stickHeld_ > 0) {
    stick("Left", sx < -kStickButtonThreshold);
    stick("Right", sx > kStickButtonThreshold);
    stick("Accelerate", sy > kStickButtonThreshold);
    stick("Brake", sy < -kStickButtonThreshold);
  }
  // The triggers: the right one holds the throttle as soon as it moves, the left the brake.
  const float throttle = trigger(1), brake = trigger(0);
  // triggersHold_ forces one more pass after both triggers are back at rest; without it their last
  // holds would never be released.
  if (throttle > 0.0f || brake > 0.0f || triggersHold_) {
    holdBy("Accelerate", kThrottleSource, throttle > 0.0f);
    // trigger() has already removed the dead zone, so a raw pull of about 0.54 gives (0.54 - 0.08)
    // / 0.92 = 0.5 and engages the brake.
    holdBy("Brake", kBrakeSource, brake >= kTriggerBrake);
    triggersHold_ = throttle > 0.0f || brake >= kTriggerBrake;
  }

  // Touches as the frame shows them; a finger that began and ended between two frames
  // shows Began now and Ended next frame, so no tap is lost.
  visibleTouches_.clear();
  std::vector<Finger*> order;
  for (auto& f : fingers_) order.push_back(&f);
  // Fingers are stored in order of arrival, but ids are reused, so a later finger can have a lower
  // id than an earlier one.
  std::sort(order.begin(), order.end(),
            [](const Finger* a, const Finger* b) { return a->fingerId < b->fingerId; });
  for (Finger* f : order) {
    // With multi-touch off, only the finger with the lowest id is shown. The others are still
    // tracked, but updateZones treats them as lifted.
    if (!multiTouchEnabled && !visibleTouches_.empty()) break;
    Touch t;
    t.fingerId = f->fingerId;
    t.x = f->x;
    t.y = f->y;
    t.deltaX = f->x - f->lastX;
    t.deltaY = f->y - f->lastY;
    // Began is tested first so that a tap shorter than a frame shows its start before its end.
    // Movement within that first frame is not reported as a delta.
    if (f->began) {
      t.phase = TouchPhase::Began;
      t.deltaX = t.deltaY = 0.0f;
    } else if (f->canceled) {
      t.phase = TouchPhase::Canceled;
    } else if (f->ended) {
      t.phase = TouchPhase::Ended;
    } else {
      t.phase = f->moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    visibleTouches_.push_back(t);
  }
  updateZones();
}

// Works out which buttons each finger is on now and applies the difference from the previous frame
// directly, so the edges belong to this frame. Sliding from one button to another releases the
// first and presses the second at once. Names are kept in a set, so moving between two zones of
// the same button leaves it held without an edge.
void InputSystem::updateZones() {
  for (auto& f : fingers_) {
    const auto vis = std::find_if(visibleTouches_.begin(), visibleTouches_.end(),
                                  [&](const Touch& t) { return t.fingerId == f.fingerId; });
    std::set<std::string> now;
    const bool lifted = vis == visibleTouches_.end() || vis->phase == TouchPhase::Ended ||
                        vis->phase == TouchPhase::Canceled;
    if (!lifted) {
      for (const auto& [h, z] : zones_) {
        if (z.enabled && z.contains && z.contains(f.x, f.y)) now.insert(z.button);
      }
    }
    for (const auto& b : f.zones) {
      if (!now.count(b)) applyVirtual(b, f.fingerId, false);
    }
    for (const auto& b : now) {
      if (!f.zones.count(b)) applyVirtual(b, f.fingerId, true);
    }
    f.zones = std::move(now);
  }
}

// ----- queries -----

InputDevice InputSystem::lastDevice() const {
  if (lastDevice_ != InputDevice::None) return lastDevice_;
  return keyboardDevice ? InputDevice::None : InputDevice::Touch;
}

ButtonEdge InputSystem::key(KeyCode k) const {
  if (k == KeyCode::None || k >= KeyCode::Count) return {};
  return keys_[idx(k)];
}

ButtonEdge InputSystem::virtualButton(std::string_view name) const {
  auto it = virtual_.find(name);
  return it == virtual_.end() ? ButtonEdge{} : it->second.edge;
}

Vec2 InputSystem::leftStick() const {
  for (int pad : {1, 2, 0}) {
    // Returns both components untouched once either passes the dead zone, so {0.05, 0.6} comes
    // back whole. The y inversion is not applied here.
    const Vec2 v{padAxes_[pad][0], padAxes_[pad][1]};
    if (std::fabs(v.x) > kStickDeadZone || std::fabs(v.y) > kStickDeadZone) return v;
  }
  return Vec2(0.0f);
}

float InputSystem::trigger(int side) const {
  if (side < 0 || side > 1) return 0.0f;
  float v = 0.0f;
  for (const auto& p : padAxes_) v = std::max(v, p[2 + static_cast<std::size_t>(side)]);
  // Rescales the rest of the travel to 0 to 1, so the value grows from 0 at the edge of the dead
  // zone instead of jumping to 0.08.
  return v <= kTriggerDeadZone ? 0.0f
                               : std::min(1.0f, (v - kTriggerDeadZone) / (1.0f - kTriggerDeadZone));
}

float InputSystem::virtualShare(std::string_view name) const {
  auto it = virtual_.find(name);
  // With two or more sources, or none, the share is 1: a key pressed along with a half-pulled
  // trigger means full throttle.
  if (it == virtual_.end() || it->second.sources.size() != 1) return 1.0f;
  const std::int64_t only = *it->second.sources.begin();
  if (only == kThrottleSource) return trigger(1);
  // The stick leans as far as it is pushed, from half way (where it begins to lean) on.
  if (only == kStickSource && (name == "Left" || name == "Right"))
    return std::min(1.0f, std::fabs(stickX_));
  return 1.0f;
}

// A stick beyond its dead zone wins over keys and buttons. Otherwise the two opposite actions are
// subtracted, so holding both gives 0. Pad 1 is asked before pad 2.
float InputSystem::axisRaw(std::string_view name) const {
  auto held = [this](std::string_view action) { return actionHeld(action); };
  auto stickValue = [this](int a) {
    for (int pad : {1, 2, 0}) {
      const float v = padAxes_[pad][a];
      if (std::fabs(v) > kStickDeadZone) return v;
    }
    return 0.0f;
  };
  if (name == "Horizontal") {
    if (float s = stickValue(0); s != 0.0f) return s;
    return (held("LeanForward") ? 1.0f : 0.0f) - (held("LeanBack") ? 1.0f : 0.0f);
  }
  if (name == "Vertical") {
    if (float s = stickValue(1); s != 0.0f) return s * yAxisInvertMultiplier;
    return (held("Accelerate") ? 1.0f : 0.0f) - (held("Brake") ? 1.0f : 0.0f);
  }
  Log::warnOnce(std::string("input.axis.") + std::string(name),
                "Input: unknown axis " + std::string(name));
  return 0.0f;
}

namespace {
// An unknown name gives an empty list, which makes all three button queries return false.
std::vector<KeyCode> buttonKeys(std::string_view name) {
  if (name == "Jump") return {KeyCode::Space, KeyCode::JoystickButton0};
  if (name == "Submit") return {KeyCode::Return, KeyCode::JoystickButton7};
  if (name == "Cancel") return {KeyCode::Escape};
  if (name == "Fire1") return {KeyCode::LeftControl, KeyCode::Mouse0};
  return {};
}
}  // namespace

bool InputSystem::button(std::string_view name) const {
  for (KeyCode k : buttonKeys(name)) {
    if (keys_[idx(k)].held) return true;
  }
  return false;
}

bool InputSystem::buttonDown(std::string_view name) const {
  // Down only when none of the button's keys was already held.
  bool down = false;
  for (KeyCode k : buttonKeys(name)) {
    const ButtonEdge& e = keys_[idx(k)];
    if (e.held && !e.down) return false;
    down = down || e.down;
  }
  return down;
}

// Reports the release only once no key of the button is held. Letting go of Space while the pad
// button stays down is not an up.
bool InputSystem::buttonUp(std::string_view name) const {
  bool up = false;
  for (KeyCode k : buttonKeys(name)) {
    const ButtonEdge& e = keys_[idx(k)];
    if (e.held) return false;
    up = up || e.up;
  }
  return up;
}

// ----- facades -----

InputSystem* Input::system() {
  return Engine::exists() ? Engine::current().findSystem<InputSystem>() : nullptr;
}

bool Input::GetKey(KeyCode k) {
  auto* s = system();
  return s && s->key(k).held;
}
bool Input::GetKeyDown(KeyCode k) {
  auto* s = system();
  return s && s->key(k).down;
}
bool Input::GetKeyUp(KeyCode k) {
  auto* s = system();
  return s && s->key(k).up;
}
bool Input::GetActionDown(std::string_view id) {
  auto* s = system();
  return s && s->actionDown(id);
}
bool Input::GetActionKeyDown(std::string_view id) {
  auto* s = system();
  if (!s) return false;
  const auto& keys = s->bindings().keys(id);
  // Unlike actionDown, a fresh press counts here even while another key of the action is already
  // held.
  return std::any_of(keys.begin(), keys.end(), [s](KeyCode k) { return s->key(k).down; });
}
float Input::GetAxisRaw(std::string_view name) {
  auto* s = system();
  return s ? s->axisRaw(name) : 0.0f;
}
bool Input::GetButton(std::string_view name) {
  auto* s = system();
  return s && s->button(name);
}
bool Input::GetButtonDown(std::string_view name) {
  auto* s = system();
  return s && s->buttonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
  auto* s = system();
  return s && s->buttonUp(name);
}

int Input::touchCount() {
  auto* s = system();
  return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
  auto* s = system();
  if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) return {};
  return s->touches()[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
  // Gives callers something to refer to when there is no system. The system's own list is rebuilt
  // every frame, so copy touches that must last longer.
  static const std::vector<Touch> kNone;
  auto* s = system();
  return s ? s->touches() : kNone;
}

bool Input::multiTouchEnabled() {
  auto* s = system();
  return s && s->multiTouchEnabled;
}
void Input::setMultiTouchEnabled(bool enabled) {
  // Takes effect when the next frame builds its visible touches.
  if (auto* s = system()) s->multiTouchEnabled = enabled;
}
Vec3 Input::acceleration() {
  auto* s = system();
  return s ? s->acceleration() : Vec3(0.0f);
}
namespace {
// Other numbers map to None, for which key() reports nothing pressed.
KeyCode mouseKey(int b) {
  return b == 0   ? KeyCode::Mouse0
         : b == 1 ? KeyCode::Mouse1
         : b == 2 ? KeyCode::Mouse2
                  : KeyCode::None;
}
}  // namespace
bool Input::GetMouseButton(int b) { return GetKey(mouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(mouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(mouseKey(b)); }
Vec2 Input::mousePosition() {
  auto* s = system();
  return s ? s->mousePosition() : Vec2(0.0f);
}
bool Input::keyboardDevice() {
  auto* s = system();
  return s ? s->keyboardDevice : InputSystem::kKeyboardDeviceDefault;
}
InputDevice Input::lastDevice() {
  auto* s = system();
  if (s) return s->lastDevice();
  return InputSystem::kKeyboardDeviceDefault ? InputDevice::None : InputDevice::Touch;
}
ScreenOrientation Input::screenOrientation() {
  auto* s = system();
  return s ? s->orientation() : ScreenOrientation::Unknown;
}

bool CrossPlatformInput::GetButton(std::string_view name) {
  auto* s = Input::system();
  return s && s->virtualButton(name).held;
}
bool CrossPlatformInput::GetButtonDown(std::string_view name) {
  auto* s = Input::system();
  return s && s->virtualButton(name).down;
}
bool CrossPlatformInput::GetButtonUp(std::string_view name) {
  auto* s = Input::system();
  return s && s->virtualButton(name).up;
}
void CrossPlatformInput::SetButtonDown(std::string_view name, std::int64_t source) {
  // The source must be the same in the matching SetButtonUp; releasing with another one leaves the
  // button held.
  if (auto* s = Input::system()) s->pressVirtual(name, source);
}
void CrossPlatformInput::SetButtonUp(std::string_view name, std::int64_t source) {
  if (auto* s = Input::system()) s->releaseVirtual(name, source);
}

// Negates and scales the reading, then rotates x and y to match the screen. In LandscapeLeft a
// reading of (9.80665, 0, 0) gives g = (-1, 0, 0) and the result (0, -1, 0), gravity pointing down
// the screen. Portrait and unknown orientations need no rotation.
Vec3 AccelerometerToScreen(const Vec3& d, ScreenOrientation o) {
  constexpr float kG = 9.80665f;
  // The sensor reports the reaction to gravity; the game wants gravity itself, in g.
  const Vec3 g = -d / kG;
  switch (o) {
    case ScreenOrientation::LandscapeLeft:
      return {-g.y, g.x, g.z};
    case ScreenOrientation::LandscapeRight:
      return {g.y, -g.x, g.z};
    case ScreenOrientation::PortraitUpsideDown:
      return {-g.x, -g.y, g.z};
    default:
      return g;
  }
}

namespace {
// Stores a frame number instead of a flag, so nobody has to reset it: the claim lapses by itself
// once the frame count moves on.
int gBackUsedFrame = -1;
}  // namespace

void Input::UseBack() { gBackUsedFrame = Time::frameCount(); }
bool Input::backUsed() { return gBackUsedFrame == Time::frameCount(); }

}  // namespace tf
