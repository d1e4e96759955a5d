#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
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
  /// Take the input layer's touches (and the mouse standing in for a finger) as pointers.
  bool readInputTouches = true;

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
  int dispatchedFrame_ = -1;  // frame whose pointers were dispatched
  int collectedFrame_ = -1;   // frame whose start-of-frame walk elements_ holds
  int overlay_ = 0;
};

}  // namespace tf
