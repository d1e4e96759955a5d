/*
 * Flattens the active canvases into elements_, a list in drawing order that drawing, hit tests and
 * the lists of visible controls and panels share. collect() sorts the root canvases and walk()
 * recurses through them, handing down rectangle, transform, alpha and clip; read backwards, the
 * list gives the topmost element first. Its entries are raw pointers into the live tree, so it is
 * rebuilt often, and frame stamps tell when a walk or draw list may be reused. Queued pointer
 * events are handled in beginFrame(), before the keys. List positions count y up from the bottom,
 * pointers down from the top.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/UiSpriteAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusPanel.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace tf {

namespace {
// Canvas units a finger travels before a press inside a scroll view becomes a scroll.
constexpr float kScrollThreshold = 12.0f;
}  // namespace

UiSystem::UiSystem() : alive_(std::make_shared<bool>(true)) {
  // The input system and the renderer are added before this one (AddStandardSystems): the
  // touches of this frame reach the UI in the same frame.
  dispatchedFrame_ = Engine::current().clock().frameCount;
  // Drawn as the renderer's overlay so the UI lands on top of the 3D view of every frame.
  std::shared_ptr<bool> alive = alive_;
  // Both callbacks hold their own copy of the flag's pointer, because alive_ itself goes away with
  // this object.
  overlay_ = Engine::current().system<Renderer>().addOverlay(
      [this, alive](OverlayContext& ctx) {
        if (*alive) ctx.drawCalls += drawNow(ctx.width, ctx.height);
      },
      100);
  Engine::current().system<Renderer>().setOverlaySignature(
      overlay_, [this, alive]() { return *alive ? drawSignature() : Renderer::kAlwaysDraw; });
}

// The renderer may outlive this system while the engine is torn down: the flag keeps the
// overlay from calling into a destroyed object.
UiSystem::~UiSystem() { *alive_ = false; }

Vec2 UiSystem::screenSize() const {
  if (screenOverride_) return *screenOverride_;
  if (RenderDevice* d = RenderDevice::current()) {
    return {static_cast<float>(d->drawableWidth()), static_cast<float>(d->drawableHeight())};
  }
  return {1920.0f, 1080.0f};
}

// Adding a canvas twice has no effect; a second entry would walk and draw it twice.
void UiSystem::addCanvas(Canvas& c) {
  for (const auto& r : canvases_) {
    if (r.get() == &c) return;
  }
  canvases_.emplace_back(&c);
}

void UiSystem::removeCanvas(Canvas& c) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

// Appends a parent's graphics before its children's, so children draw over it and are hit first.
// Alpha, clip and blocks are passed by value: what an object changes reaches its own subtree but
// not its siblings.
void UiSystem::walk(GameObject& go, const Rect& parentRect, const Mat3& parentToScreen, float alpha,
                    float ppu, std::optional<UiClipRect> clip, Canvas& canvas, bool blocks) {
  if (!go.activeSelf()) return;
  // Applied before the children are walked, so changes it makes to their rectangles count in this
  // same pass.
  if (auto* row = go.GetComponent<HorizontalLayout>()) row->apply();
  Rect rect = parentRect;
  Mat3 toScreen = parentToScreen;
  // The root canvas is the screen itself; everything below (nested canvases too) is laid out.
  if (auto* rt = go.GetComponent<RectTransform>(); rt && &go != &canvas.gameObject()) {
    Mat3 toParent;
    RectTransform::Layout(*rt, parentRect, rect, toParent);
    if (auto* sel = go.GetComponent<Selectable>(); sel && sel->visualScale() != 1.0f) {
      float s = sel->visualScale();
      Vec2 c = rect.center();
      Mat3 press(1.0f);
      press[0][0] = press[1][1] = s;
      // The offset keeps the centre in place while the rest shrinks or grows around it. With s =
      // 0.9 and a centre at x = 100 the offset is 10, and 100 * 0.9 + 10 is 100 again.
      press[2] = Vec3(c.x * (1 - s), c.y * (1 - s), 1);
      toParent = toParent * press;
    }
    toScreen = parentToScreen * toParent;
  }
  if (auto* g = go.GetComponent<CanvasGroup>()) {
    alpha *= mathf::Clamp01(g->alpha);
    if (!g->blocksRaycasts) blocks = false;
    // A faded-out overlay left active must not swallow the touches meant for what is below.
    if (alpha <= 0.0f) return;
  }
  // Remembered before anything is added, so a modal panel's range takes in its own graphics as
  // well as its children's.
  const std::size_t first = elements_.size();
  for (const auto& c : go.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled() || g->destroyRequested()) continue;
    UiPaint p;
    p.rect = rect;
    p.toScreen = toScreen;
    p.alpha = alpha;
    p.pixelsPerUnit = ppu;
    elements_.push_back({g, p, clip, &canvas, blocks && g->raycastTarget});
  }
  // Comes after this object's own graphics were stored, so the mask cuts its children but not
  // itself.
  if (go.GetComponent<RectMask>()) {
    Vec3 a = toScreen * Vec3(rect.x, rect.y, 1),
         b = toScreen * Vec3(rect.x + rect.width, rect.y + rect.height, 1);
    // Min and max keep the corners in order when a negative scale mirrors an axis.
    UiClipRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // Nested masks can only shrink the area. If they do not overlap, say 0..100 and 150..200, the
    // result has x0 = 150 above x1 = 100, and elementAt() then rejects every point.
    if (clip)
      r = {std::max(r.x0, clip->x0), std::max(r.y0, clip->y0), std::min(r.x1, clip->x1),
           std::min(r.y1, clip->y1)};
    clip = r;
  }
  for (Transform* child : go.transform().children()) {
    walk(child->gameObject(), rect, toScreen, alpha, ppu, clip, canvas, blocks);
  }
  // Runs after the children, so an inner modal panel is entered before the one around it: starts
  // 10 and 14 are stored as 14, 10. The list is therefore not sorted. A panel that added no
  // elements is left out, as its index would belong to whatever comes next.
  if (auto* fp = go.GetComponent<FocusPanel>();
      fp && fp->enabled() && fp->modal && elements_.size() > first)
    modalStarts_.push_back(first);
}

void UiSystem::collect() {
  elements_.clear();
  modalStarts_.clear();
  // Drops destroyed canvases first; the loop below uses each pointer without a null test.
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  std::vector<Canvas*> order;
  for (const auto& r : canvases_) {
    Canvas* c = r.get();
    if (!c->isActiveAndEnabled()) continue;
    if (skipCanvas && skipCanvas(*c)) continue;
    // A canvas inside another canvas is just a container of the outer one.
    const Transform* p = c->transform().parent();
    if (p && p->gameObject().GetComponentInParent<Canvas>()) continue;
    order.push_back(c);
  }
  // Stable, so canvases with equal sortingOrder keep the order they were added in, and which one
  // is on top does not change between walks.
  std::stable_sort(order.begin(), order.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  Vec2 screen = screenSize();
  for (Canvas* c : order) {
    float s = c->scaleFactor();
    Mat3 toScreen(1.0f);
    toScreen[0][0] = toScreen[1][1] = s;
    // The canvas is laid out in its own units and scaled up to pixels: a 1920×1080 screen at
    // factor 1.5 gives 1280×720 units.
    Vec2 size = screen / s;
    walk(c->gameObject(), {0, 0, size.x, size.y}, toScreen, 1.0f, s, std::nullopt, *c, true);
  }
}

const UiDrawList& UiSystem::buildDrawList() {
  collect();
  // elements_ now holds the UI as it is at this moment, so raycast() must not take it for the
  // shared start-of-frame walk.
  collectedFrame_ = -1;
  list_.clear();
  for (const Element& e : elements_) {
    list_.setClip(e.clip);
    e.graphic->populate(list_, e.paint);
  }
  // Clears the last element's clip, so the focus ring does not start out cut by it. The ring is
  // not part of graphicCount_, which is taken from the elements alone.
  list_.setClip(std::nullopt);
  graphicCount_ = elements_.size();
  if (readFocusKeys) emitFocusRing();
  return list_;
}

std::uint64_t UiSystem::drawSignature() {
  buildDrawList();
  signedFrame_ = Engine::current().clock().frameCount;
  std::uint64_t h = 0x84222325cbf29ce4ull;
  auto mix = [&h](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Takes eight bytes at a time and the rest singly: three indices are 12 bytes, so one word and
    // four bytes. memcpy reads the word without needing the data to be aligned.
    for (; n >= 8; n -= 8, p += 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0x100000001b3ull;
      // A multiplication carries changes only towards higher bits; the shift brings them back to
      // the low ones.
      h ^= h >> 29;
    }
    for (; n > 0; --n, ++p) h = (h ^ *p) * 0x100000001b3ull;
  };
  const auto& v = list_.vertices();
  const auto& ix = list_.indices();
  mix(v.data(), v.size() * sizeof(UiVertex));
  mix(ix.data(), ix.size() * sizeof(std::uint32_t));
  // An atlas can change while the vertices stay the same, so its version has to be part of the
  // hash.
  const std::uint64_t versions[2] = {FontLibrary::shared().atlas().version(),
                                     UiSpriteAtlas::shared().version()};
  mix(versions, sizeof(versions));
  // kAlwaysDraw is reserved, so a hash that happens to equal it is replaced by 1.
  return h == Renderer::kAlwaysDraw ? 1 : h;
}

int UiSystem::drawNow(int width, int height) {
  // Reuses the list when drawSignature() built it this frame. The stamp is cleared right after, so
  // a second draw in the same frame builds a new one.
  if (signedFrame_ != Engine::current().clock().frameCount) buildDrawList();
  signedFrame_ = -1;
  // Created at the first draw rather than in the constructor, so layout and hit tests work without
  // a GL context.
  if (!renderer_) renderer_ = std::make_unique<UiRenderer>();
  drawCalls_ =
      renderer_->draw(list_, width, height, FontLibrary::shared().atlas(), UiSpriteAtlas::shared());
  return drawCalls_;
}

std::optional<UiSystem::Hit> UiSystem::raycast(Vec2 screenPixels) {
  // Touch zones of the input layer ask once per finger and zone at the start of a frame,
  // before any behaviour can change the UI: they share one walk of the tree.
  int frame = Engine::current().clock().frameCount;
  // Until beginFrame() stamps the new frame, the clock is ahead of dispatchedFrame_ and one walk
  // may be shared. From then on handlers can change the UI, so each call walks again.
  bool startOfFrame = frame != dispatchedFrame_;
  if (!startOfFrame || collectedFrame_ != frame) {
    collect();
    collectedFrame_ = startOfFrame ? frame : -1;
  }
  Vec2 screen = screenSize();
  // Bottom-left origin, like the draw list.
  const Element* it = elementAt({screenPixels.x, screen.y - screenPixels.y});
  if (!it) return std::nullopt;
  Hit h;
  h.graphic = it->graphic;
  h.canvas = it->canvas;
  h.canvasPoint = it->canvas->screenToCanvas(screenPixels);
  h.selectable = it->graphic->gameObject().GetComponentInParent<Selectable>();
  // The hit itself stands even when its widget is disabled: the graphic still covers what lies
  // below, there is just nothing to press.
  if (h.selectable && !h.selectable->isActiveAndEnabled()) h.selectable = nullptr;
  h.scroll = it->graphic->gameObject().GetComponentInParent<ScrollRect>();
  if (h.scroll && !h.scroll->isActiveAndEnabled()) h.scroll = nullptr;
  return h;
}

// Expects elements_ to be fresh. The returned pointer goes into that vector and is valid until the
// next collect(). Colour is not looked at, so a fully transparent graphic can still take touches.
const UiSystem::Element* UiSystem::elementAt(Vec2 p) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    if (!it->blocks) continue;
    const Mat3& m = it->paint.toScreen;
    // An element scaled to zero has no inverse transform and no area to hit.
    if (std::fabs(glm::determinant(m)) < 1e-12f) continue;
    if (it->clip &&
        (p.x < it->clip->x0 || p.x > it->clip->x1 || p.y < it->clip->y0 || p.y > it->clip->y1))
      continue;
    // The point is taken back into the element's own space, so the plain rectangle test also holds
    // for rotated and scaled elements.
    Vec3 local = glm::inverse(m) * Vec3(p, 1.0f);
    if (!it->paint.rect.contains({local.x, local.y})) continue;
    return &*it;
  }
  return nullptr;
}

// Computed from the layout alone, without a walk and without asking whether another element lies
// on top.
std::optional<Vec2> UiSystem::drawnCentre(const GameObject& element) const {
  if (!element.activeInHierarchy()) return std::nullopt;
  const auto* rt = element.GetComponent<RectTransform>();
  Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas || !canvas->isActiveAndEnabled()) return std::nullopt;
  Vec2 c[4];
  rt->canvasCorners(c);
  return canvas->canvasToScreen((c[0] + c[2]) * 0.5f);
}

namespace {

// The child of the canvas's object that holds go, or null when go is the canvas itself.
GameObject* panelOf(GameObject& go, const Canvas& canvas) {
  // Climbs until the parent is the canvas's object. Starting at the canvas itself, the climb leads
  // away from it and ends with null at the root.
  GameObject* at = &go;
  while (at) {
    Transform* parent = at->transform().parent();
    if (!parent) return nullptr;
    if (&parent->gameObject() == &canvas.gameObject()) return at;
    at = &parent->gameObject();
  }
  return nullptr;
}

// Icon glyphs live in the private use area; a label is text a person can read.
bool onlyIcons(const std::string& s) {
  // Works on UTF-8 bytes. The private use area U+E000 to U+F8FF is encoded with lead byte EE, or
  // EF followed by a byte below A4. An empty string counts as icons only, which makes firstLabel()
  // pass over empty texts.
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0xEE || b == 0xEF) {
      const bool pua =
          b == 0xEE || (i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA4);
      if (!pua) return false;
      // With the loop's own step this skips the whole three-byte character.
      i += 2;
    } else {
      if (b != ' ') return false;
    }
  }
  return true;
}

// Depth first: an object's own text wins over its children's, and inactive branches are skipped.
std::string firstLabel(GameObject& go) {
  if (!go.activeSelf()) return {};
  for (const auto& c : go.components()) {
    if (auto* t = dynamic_cast<Text*>(c.get()); t && t->enabled() && !onlyIcons(t->text))
      return t->text;
  }
  for (Transform* child : go.transform().children()) {
    if (std::string s = firstLabel(child->gameObject()); !s.empty()) return s;
  }
  return {};
}

}  // namespace

std::vector<UiSystem::Control> UiSystem::visibleControls() {
  collect();
  collectedFrame_ = -1;
  const float screenH = screenSize().y;
  std::vector<Control> out;
  std::vector<const Selectable*> seen;
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    if (it->paint.alpha <= 0.0f) continue;
    GameObject& go = it->graphic->gameObject();
    // Looks on the graphic's own object, not its parents, so a label or icon inside a button does
    // not count as a control of its own. Several graphics on one object give one entry, from the
    // topmost.
    Selectable* sel = go.GetComponent<Selectable>();
    if (!sel || !sel->isActiveAndEnabled() || !sel->isInteractableInHierarchy()) continue;
    if (std::find(seen.begin(), seen.end(), sel) != seen.end()) continue;
    seen.push_back(sel);
    const Rect& r = it->paint.rect;
    // The box starts inverted so the first corner sets all four sides. All corners are needed
    // because a rotated rectangle can reach furthest at any of them.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 corner : {Vec2(r.x, r.y), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height),
                        Vec2(r.x + r.width, r.y + r.height)}) {
      Vec3 p = it->paint.toScreen * Vec3(corner, 1.0f);
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    Control c;
    c.name = go.name;
    c.path = go.name;
    GameObject* panel = panelOf(go, *it->canvas);
    // Puts one parent's name in front per pass and stops once the panel's is in. Without a panel
    // the path stays the bare name.
    for (GameObject* at = &go; panel && at != panel;) {
      at = &at->transform().parent()->gameObject();
      c.path = at->name + "/" + c.path;
    }
    c.text = firstLabel(go);
    // Flips y to the top-left origin: from y0 = 100 to y1 = 160 on a 1080 high screen gives a top
    // of 920 and a height of 60.
    c.rect = {x0, screenH - y1, x1 - x0, y1 - y0};
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<std::string> UiSystem::visibleScreens(
    const std::function<bool(const GameObject&)>& nested) {
  collect();
  collectedFrame_ = -1;
  std::vector<std::string> out;
  std::vector<const GameObject*> seen;
  auto add = [&](const GameObject* g) {
    if (std::find(seen.begin(), seen.end(), g) != seen.end()) return;
    seen.push_back(g);
    out.push_back(g->name);
  };
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    // Unlike a hit test, this needs visible colour: a transparent touch blocker alone does not put
    // its panel on the list.
    if (it->paint.alpha <= 0.0f || it->graphic->color.a <= 0.0f) continue;
    GameObject* panel = panelOf(it->graphic->gameObject(), *it->canvas);
    if (!panel) continue;
    if (nested) {
      for (GameObject* at = &it->graphic->gameObject(); at != panel;
           at = &at->transform().parent()->gameObject()) {
        // Stops at the innermost nested panel around the graphic; those further out are listed
        // only through graphics of their own.
        if (nested(*at)) {
          add(at);
          break;
        }
      }
    }
    add(panel);
  }
  return out;
}

void UiSystem::pointerDown(int pointer, Vec2 px) {
  queue_.push_back({PointerEvent::Down, pointer, px});
}
void UiSystem::pointerMove(int pointer, Vec2 px) {
  queue_.push_back({PointerEvent::Move, pointer, px});
}
void UiSystem::pointerUp(int pointer, Vec2 px) {
  queue_.push_back({PointerEvent::Up, pointer, px});
}

// The pointer goes into pointers_ and is no longer valid once an entry is added or removed.
UiSystem::PointerState* UiSystem::state(int pointer) {
  for (auto& s : pointers_) {
    if (s.pointer == pointer) return &s;
  }
  return nullptr;
}

// Decided once at the press: a finger that went down beside the UI and slides onto a button still
// gives false.
bool UiSystem::pointerOverUi(int pointer) const {
  for (const auto& s : pointers_) {
    if (s.pointer == pointer) return s.overUi;
  }
  return false;
}

void UiSystem::dispatchPointers() {
  // Handlers may queue more events (tests, scripted input); take the batch first.
  std::vector<PointerEvent> batch;
  batch.swap(queue_);
  for (const PointerEvent& e : batch) handle(e);
}

// Each pointer has one entry in pointers_ from its down to its up. Moves and ups without an entry
// are ignored.
void UiSystem::handle(const PointerEvent& e) {
  PointerState* s = state(e.pointer);
  if (e.kind == PointerEvent::Down) {
    if (s) {
      // A second down without an up (lost event): finish the first press.
      handle({PointerEvent::Up, e.pointer, e.pos});
    }
    pointers_.push_back(PointerState{});
    s = &pointers_.back();
    s->pointer = e.pointer;
    std::optional<Hit> hit = raycast(e.pos);
    // The entry stays even though nothing was hit, so the pointer is known as held, with overUi
    // false, until its up removes it.
    if (!hit) return;
    s->overUi = true;
    s->canvas = hit->canvas;
    s->downCanvas = s->lastCanvas = hit->canvasPoint;
    s->scroll = hit->scroll;
    if (hit->selectable && hit->selectable->isInteractableInHierarchy()) {
      s->pressed = hit->selectable;
      hit->selectable->pointerDown(e.pointer, hit->canvasPoint);
    }
    return;
  }
  if (!s) return;
  Canvas* canvas = s->canvas.get();
  // A pointer that missed the UI, or whose canvas has been destroyed, has no canvas to convert
  // with and uses the zero point.
  Vec2 cp = canvas ? canvas->screenToCanvas(e.pos) : Vec2(0.0f);
  Vec2 delta = cp - s->lastCanvas;
  s->lastCanvas = cp;
  Selectable* pressed = s->pressed.get();
  ScrollRect* scroll = s->scroll.get();
  // Walks the tree again, so it is asked only when a press depends on it. Another control now
  // covering the pressed one counts as having left it.
  auto stillOver = [&](Selectable* sel) {
    std::optional<Hit> h = raycast(e.pos);
    return h && h->selectable == sel;
  };

  if (e.kind == PointerEvent::Move) {
    if (s->scrolling) {
      if (scroll) scroll->drag(delta);
      return;
    }
    // Tested before the scroll threshold, so a control that follows the finger keeps its drag
    // inside a scroll view.
    if (pressed && pressed->capturesDrag()) {
      pressed->pointerDrag(e.pointer, cp, delta);
      return;
    }
    // Measured from the press point and sideways only. Down at x = 100, a move to 112 is still a
    // press and 113 starts the scroll.
    if (scroll && std::fabs(cp.x - s->downCanvas.x) > kScrollThreshold) {
      // The finger travels: hand the gesture to the scroll view and cancel the press.
      if (pressed) pressed->pointerUp(e.pointer, cp, false);
      s->pressed.reset();
      s->scrolling = true;
      scroll->beginDrag();
      // Passes on the whole travel since the press, 13 units in that case, so the content does not
      // lag behind the finger by the threshold.
      scroll->drag(cp - s->downCanvas);
      return;
    }
    // Sliding off ends the press for good: coming back does not press the control again, as
    // pressed is now empty.
    if (pressed && !stillOver(pressed)) {
      pressed->pointerUp(e.pointer, cp, false);
      s->pressed.reset();
    }
    return;
  }

  // Up
  if (s->scrolling && scroll) scroll->endDrag();
  if (pressed) pressed->pointerUp(e.pointer, cp, stillOver(pressed));
  // Removed after the handlers have run, so pointerOverUi() is still true while they react to the
  // release. The search goes by id because a handler may have changed the vector.
  std::erase_if(pointers_, [&](const PointerState& p) { return p.pointer == e.pointer; });
}

UiSystem::InputState UiSystem::inputState() const {
  // Filled by position, so the order must match the fields of InputState. A new piece of input
  // state has to be added there, here and in swapInputState().
  return {queue_,     pointers_,      focused_, submitHeld_, backHeld_, focusHistory_,
          ringShown_, revealPending_, heldFor_, nextStep_,   leant_};
}

// Calling it twice with the same object restores the first state, provided that object was left
// alone in between.
void UiSystem::swapInputState(InputState& other) {
  std::swap(queue_, other.queue);
  std::swap(pointers_, other.pointers);
  std::swap(focused_, other.focused);
  std::swap(submitHeld_, other.submitHeld);
  std::swap(backHeld_, other.backHeld);
  std::swap(focusHistory_, other.focusHistory);
  std::swap(ringShown_, other.ringShown);
  std::swap(revealPending_, other.revealPending);
  std::swap(heldFor_, other.heldFor);
  std::swap(nextStep_, other.nextStep);
  std::swap(leant_, other.leant);
}

void UiSystem::beginFrame() {
  // Stamped before any event is handled, so the hit tests of this dispatch see changes made by
  // earlier handlers.
  dispatchedFrame_ = Engine::current().clock().frameCount;
  collectedFrame_ = -1;
  if (readInputTouches) {
    if (InputSystem* in = Engine::current().findSystem<InputSystem>()) {
      // The input layer counts y up from the bottom; pointers here count down from the top.
      float h = screenSize().y;
      for (const Touch& t : in->touches()) {
        Vec2 px{t.x, h - t.y};
        switch (t.phase) {
          case TouchPhase::Began:
            pointerDown(t.fingerId, px);
            break;
          case TouchPhase::Moved:
            pointerMove(t.fingerId, px);
            break;
          case TouchPhase::Ended:
          case TouchPhase::Canceled:
            pointerUp(t.fingerId, px);
            break;
          case TouchPhase::Stationary:
            break;
        }
      }
    }
  }
  dispatchPointers();
  // Keys come after the pointers, so they act on the UI as this frame's presses and releases left
  // it.
  if (readFocusKeys) readFocusInput();
}

}  // namespace tf
