#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Graphic.h"

namespace tf {

class Canvas;
class Graphic;
class ScrollRect;
class Selectable;
class UiRenderer;

/// The UI's engine service: the screen size canvases scale to, pointer (touch and mouse)
/// routing with hit testing through the canvas scaling, and drawing every canvas as one
/// batch over the 3D view. Pointers are given in screen pixels with the origin at the
/// top-left, as touches arrive; they are dispatched at the start of the next frame.
class UiSystem : public EngineSystem {
 public:
  UiSystem();
  ~UiSystem() override;

  /// Screen size in pixels. Unless set, the open render device's drawable, else 1920×1080.
  Vec2 screenSize() const;
  void setScreenSize(Vec2 pixels) { screenOverride_ = pixels; }
  void clearScreenSize() { screenOverride_.reset(); }
  std::optional<Vec2> screenSizeSet() const { return screenOverride_; }

  // Pointer input (ids: finger ids; the mouse is one more pointer).
  void pointerDown(int pointer, Vec2 screenPixels);
  void pointerMove(int pointer, Vec2 screenPixels);
  void pointerUp(int pointer, Vec2 screenPixels);
  /// Dispatches queued pointer events now (beginFrame does this each frame).
  void dispatchPointers();
  /// Whether a pointer went down on a UI element and is still held.
  bool pointerOverUi(int pointer) const;

  /// What lies under a screen point: the topmost graphic that takes touches.
  struct Hit {
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;  // the widget it belongs to, if any
    ScrollRect* scroll = nullptr;      // the scroll view around it, if any
    Canvas* canvas = nullptr;
    Vec2 canvasPoint{0.0f};
  };
  std::optional<Hit> raycast(Vec2 screenPixels);
  /// Where an element's centre is drawn, in screen pixels (origin top-left, as pointers
  /// arrive); nullopt when it is not shown or not a UI element. Scripts and the reference
  /// rider press controls here, as a finger would.
  std::optional<Vec2> drawnCentre(const GameObject& element) const;

  /// An interactable control as it is drawn now.
  struct Control {
    std::string name;  // its object's name
    std::string path;  // names from its panel down, "LevelComplete/Card/Buttons/Next"
    std::string text;  // its first non-empty label
    Rect rect;         // screen pixels, origin top-left
  };
  /// Every interactable control drawn now, topmost first.
  std::vector<Control> visibleControls();
  /// Names of the panels drawn now (children of the root canvases that draw anything),
  /// topmost first. Objects inside them that nested() calls panels too (hint bubbles) are
  /// listed just before the panel that holds them.
  std::vector<std::string> visibleScreens(
      const std::function<bool(const GameObject&)>& nested = {});

  /// Lays out and fills the draw list of every active canvas (no GL).
  const UiDrawList& buildDrawList();
  const UiDrawList& drawList() const { return list_; }
  /// Graphics drawn in the last build.
  std::size_t graphicCount() const { return graphicCount_; }
  /// Draw calls of the last frame drawn with GL.
  int lastDrawCalls() const { return drawCalls_; }
  /// Builds and draws into the bound framebuffer (needs a current GL context). The
  /// renderer calls this as its overlay after the 3D pass each frame.
  int drawNow(int width, int height);
  /// Builds the draw list and hashes it (with the atlases it reads): the renderer compares it
  /// with the last frame's to tell whether the interface changed. A draw in the same frame
  /// uses the list built here.
  std::uint64_t drawSignature();
  /// Take the input layer's touches (and the mouse standing in for a finger) as pointers.
  bool readInputTouches = true;
  /// Canvases it answers true for are left out of drawing, hit tests and the lists of what is
  /// shown, without being touched (a screen shown over a scene it must not change).
  std::function<bool(const Canvas&)> skipCanvas;

  // ----- keys and pads -----
  // The arrows (a pad's d-pad or left stick) move a focus between the controls a click could
  // reach on the topmost screen that takes input: everything drawn from the topmost
  // full-screen touch blocker (a dimmer) or modal FocusPanel up, else the whole UI. Enter,
  // pad A and, in scenes without a ride, Space press the focused control the way a click
  // does (down with the key, the click on its release); Escape or pad B take the topmost
  // FocusPanel's way back. A mouse move or a touch hides the ring until a key is used again.
  enum class FocusStep { Left, Right, Up, Down };
  /// A control the keys can reach now, as drawn.
  struct FocusTarget {
    Selectable* control;
    std::size_t element;  // its first graphic in drawing order
    Vec2 lo, hi;          // screen pixels, origin bottom-left
    Vec2 centre() const { return (lo + hi) * 0.5f; }
  };
  /// Moves the focus to the nearest control that way (no wrapping at the edges). False when
  /// there is none; a slider takes left and right as steps of its value.
  bool moveFocus(FocusStep step);
  /// The control the keys act on now (chosen when needed), or null when none can be.
  Selectable* focused();
  /// Focuses a control the keys can reach now; false when they cannot.
  bool setFocus(Selectable& control);
  bool focusRingShown() const { return ringShown_; }
  /// The control the focus last went to, without choosing one (null before any).
  Selectable* focusHeld() const;
  /// What Escape / pad B does when no panel shown declares a way back. Bind it to objects
  /// of the scene (AddCall), so it goes with the scene.
  SceneEvent backFallback;
  /// Read the keys and pads for the focus each frame.
  bool readFocusKeys = true;
  /// A held direction steps again after the delay, then at the interval (real seconds).
  float focusRepeatDelay = 0.4f;
  float focusRepeatInterval = 0.12f;
  /// A control being disabled: it no longer holds or gets back the focus.
  void forgetFocus(const Selectable& control);

  void beginFrame() override;

  void addCanvas(Canvas& c);
  void removeCanvas(Canvas& c);

 private:
  struct Element {
    Graphic* graphic;
    UiPaint paint;
    std::optional<UiClipRect> clip;
    Canvas* canvas;
    bool blocks;  // takes touches
  };
  struct PointerEvent {
    enum Kind { Down, Move, Up } kind;
    int pointer;
    Vec2 pos;
  };
  struct PointerState {
    int pointer = 0;
    Ref<Selectable> pressed;
    Ref<ScrollRect> scroll;
    Ref<Canvas> canvas;
    Vec2 downCanvas{0.0f};
    Vec2 lastCanvas{0.0f};
    bool scrolling = false;
    bool overUi = false;
  };

  void collect();
  const Element* elementAt(Vec2 bottomLeftPixels) const;
  /// First element of the topmost screen that takes input; `blocked` when something covers
  /// what lies below it.
  std::size_t focusScopeStart(bool& blocked) const;
  /// A canvas of a ride's controls is up: the focus waits for a screen over it.
  bool rideShown() const;
  bool focusReachable(const Selectable& s, const Element& e, Vec2 centre) const;
  std::vector<FocusTarget> focusTargets() const;
  /// Keeps a valid focus, else takes back an earlier one, the panel's first, or the first
  /// in reading order.
  Selectable* chooseFocus(const std::vector<FocusTarget>& targets);
  void focusOn(Selectable* s, bool reveal);
  /// Scrolls the focused control into its scroll view, once after each change.
  void applyPendingReveal();
  bool stepFocus(FocusStep step, const std::vector<FocusTarget>& targets);
  /// The back button or event of the topmost panel that declares one.
  bool runBack(const std::vector<FocusTarget>& targets, bool keyDown);
  void readFocusInput();
  void emitFocusRing();
  void walk(GameObject& go, const Rect& parentRect, const Mat3& parentToScreen, float alpha,
            float ppu, std::optional<UiClipRect> clip, Canvas& canvas, bool blocks);
  PointerState* state(int pointer);
  void handle(const PointerEvent& e);

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Element> elements_;
  std::vector<PointerEvent> queue_;
  std::vector<PointerState> pointers_;
  std::optional<Vec2> screenOverride_;
  UiDrawList list_;
  std::size_t graphicCount_ = 0;
  int drawCalls_ = 0;
  std::unique_ptr<UiRenderer> renderer_;
  std::shared_ptr<bool> alive_;
  int dispatchedFrame_ = -1;       // frame whose pointers were dispatched
  int collectedFrame_ = -1;        // frame whose start-of-frame walk elements_ holds
  std::int64_t signedFrame_ = -1;  // frame whose list drawSignature() built
  int overlay_ = 0;

  std::vector<std::size_t> modalStarts_;  // elements_ index where a modal panel begins
  Ref<Selectable> focused_;
  std::vector<Ref<Selectable>> focusHistory_;  // earlier focus, most recent last
  Ref<Selectable> submitHeld_;                 // pressed by Enter, pad A or Space
  Ref<Selectable> backHeld_;                   // pressed by Escape or pad B
  bool ringShown_ = false;                     // until a key is used
  bool revealPending_ = false;
  std::array<float, 4> heldFor_{-1.0f, -1.0f, -1.0f, -1.0f};  // per FocusStep, <0 when up
  std::array<float, 4> nextStep_{};
  std::array<bool, 4> leant_{};  // the stick leant that way last frame

 public:
  /// Where pointers are held and what the keys have focused: kept aside while a second input
  /// stream takes its turn (a run being ridden again) and given back after.
  struct InputState {
    std::vector<PointerEvent> queue;
    std::vector<PointerState> pointers;
    Ref<Selectable> focused, submitHeld, backHeld;
    std::vector<Ref<Selectable>> focusHistory;
    bool ringShown = false, revealPending = false;
    std::array<float, 4> heldFor{-1.0f, -1.0f, -1.0f, -1.0f};
    std::array<float, 4> nextStep{};
    std::array<bool, 4> leant{};
  };
  InputState inputState() const;
  /// Puts `other` in place and hands back what was there.
  void swapInputState(InputState& other);
};

}  // namespace tf
