// Keyboard and pad focus of the UI: which controls the keys can reach, spatial steps between
// them, presses through the click path, the way back, and the ring drawn round the focus.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace tf {

bool FocusPanel::hasBack() const { return static_cast<bool>(back) || !onBack.empty(); }

FocusPanel& ui::DeclareFocus(GameObject& panel, Selectable* first, Button* back) {
  FocusPanel* fp = panel.GetComponent<FocusPanel>();
  if (!fp) fp = &panel.AddComponent<FocusPanel>();
  if (first) fp->first = first;
  if (back) fp->back = back;
  return *fp;
}

namespace {

// Pointer ids of the keys' presses, apart from fingers (0 and up) and the mouse.
constexpr int kSubmitPointer = -101;
constexpr int kBackPointer = -102;
// Off the axis by at most this much per unit along it (about 63 degrees each side).
constexpr float kCone = 2.0f;
constexpr float kSliderStep = 0.1f;
// Canvas units kept between a focused item and the edge of its scroll view.
constexpr float kRevealMargin = 28.0f;
constexpr unsigned kRingGold = 0xffc21a;
constexpr unsigned kRingEdge = 0x141c2e;
constexpr std::size_t kHistory = 16;
// How long a direction has been held: not at all, or since before it could step.
constexpr float kUp = -1.0f;
constexpr float kStale = -2.0f;

void Box(const UiPaint& paint, Vec2& lo, Vec2& hi) {
  const Rect& r = paint.rect;
  lo = Vec2(1e30f);
  hi = Vec2(-1e30f);
  for (Vec2 c : {Vec2(r.x, r.y), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height),
                 Vec2(r.x + r.width, r.y + r.height)}) {
    const Vec3 p = paint.toScreen * Vec3(c, 1.0f);
    lo = glm::min(lo, Vec2(p.x, p.y));
    hi = glm::max(hi, Vec2(p.x, p.y));
  }
}

bool Inside(const UiClipRect& c, Vec2 p) {
  return p.x >= c.x0 && p.x <= c.x1 && p.y >= c.y0 && p.y <= c.y1;
}

Vec2 Direction(UiSystem::FocusStep s) {
  switch (s) {
    case UiSystem::FocusStep::Left:
      return {-1, 0};
    case UiSystem::FocusStep::Right:
      return {1, 0};
    case UiSystem::FocusStep::Up:
      return {0, 1};
    case UiSystem::FocusStep::Down:
      return {0, -1};
  }
  return {0, 0};
}

bool IsAncestor(const GameObject& a, const GameObject& of) {
  for (const Transform* t = &of.transform(); t; t = t->parent()) {
    if (&t->gameObject() == &a) return true;
  }
  return false;
}

Vec2 CanvasCentre(const Selectable& s) {
  const auto* rt = s.gameObject().GetComponent<RectTransform>();
  if (!rt) return Vec2(0.0f);
  Vec2 c[4];
  rt->canvasCorners(c);
  return (c[0] + c[2]) * 0.5f;
}

const UiSystem::FocusTarget* Find(const std::vector<UiSystem::FocusTarget>& targets,
                                  const Selectable* s) {
  if (!s) return nullptr;
  for (const auto& t : targets) {
    if (t.control == s) return &t;
  }
  return nullptr;
}

// The top row's leftmost: the top target, then whatever shares its row, leftmost.
const UiSystem::FocusTarget* ReadingFirst(const std::vector<UiSystem::FocusTarget>& targets) {
  const UiSystem::FocusTarget* top = nullptr;
  for (const auto& t : targets) {
    if (!top || t.hi.y > top->hi.y) top = &t;
  }
  if (!top) return nullptr;
  const float rowY = top->centre().y;
  const UiSystem::FocusTarget* best = top;
  for (const auto& t : targets) {
    if (t.lo.y <= rowY && t.hi.y >= rowY && t.lo.x < best->lo.x) best = &t;
  }
  return best;
}

}  // namespace

void UiSystem::forgetFocus(const Selectable& control) {
  if (focused_.get() == &control) focused_.reset();
  std::erase_if(focusHistory_, [&](const Ref<Selectable>& r) { return !r || r.get() == &control; });
}

bool UiSystem::rideShown() const {
  return std::any_of(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& c) {
    return c && c->isActiveAndEnabled() && c->focusNeedsBlockingPanel;
  });
}

std::size_t UiSystem::focusScopeStart(bool& blocked) const {
  blocked = false;
  std::size_t start = 0;
  const Vec2 screen = screenSize();
  for (std::size_t i = elements_.size(); i-- > 0;) {
    const Element& e = elements_[i];
    if (!e.blocks || e.clip || e.paint.alpha <= 0.0f) continue;
    Vec2 lo, hi;
    Box(e.paint, lo, hi);
    if (lo.x <= 1.0f && lo.y <= 1.0f && hi.x >= screen.x - 1.0f && hi.y >= screen.y - 1.0f) {
      start = i;
      blocked = true;
      break;
    }
  }
  for (std::size_t m : modalStarts_) {
    if (!blocked || m > start) {
      start = m;
      blocked = true;
    }
  }
  return start;
}

bool UiSystem::focusReachable(const Selectable& s, const Element& e, Vec2 centre) const {
  if (e.clip && !Inside(*e.clip, centre)) {
    // Scrolled out of its view: reachable while the view itself is, since a step scrolls to it.
    const auto* scroll = s.gameObject().GetComponentInParent<ScrollRect>();
    if (!scroll || !scroll->isActiveAndEnabled()) return false;
    const Element* h =
        elementAt({(e.clip->x0 + e.clip->x1) * 0.5f, (e.clip->y0 + e.clip->y1) * 0.5f});
    if (!h) return false;
    const GameObject& hit = h->graphic->gameObject();
    return IsAncestor(scroll->gameObject(), hit) || IsAncestor(hit, scroll->gameObject());
  }
  const Element* h = elementAt(centre);
  return h && h->graphic->gameObject().GetComponentInParent<Selectable>() == &s;
}

std::vector<UiSystem::FocusTarget> UiSystem::focusTargets() const {
  bool blocked = false;
  const std::size_t start = focusScopeStart(blocked);
  std::vector<FocusTarget> out;
  // A ride owns the arrows until a screen covers it.
  if (!blocked && rideShown()) return out;
  for (std::size_t i = start; i < elements_.size(); ++i) {
    const Element& e = elements_[i];
    if (e.paint.alpha <= 0.0f) continue;
    auto* s = e.graphic->gameObject().GetComponent<Selectable>();
    if (!s || !s->isActiveAndEnabled() || !s->isInteractableInHierarchy()) continue;
    if (Find(out, s)) continue;
    FocusTarget t{s, i, {}, {}};
    Box(e.paint, t.lo, t.hi);
    if (focusReachable(*s, e, t.centre())) out.push_back(t);
  }
  return out;
}

Selectable* UiSystem::chooseFocus(const std::vector<FocusTarget>& targets) {
  if (Find(targets, focused_.get())) return focused_.get();
  Selectable* pick = nullptr;
  // The screen below an overlay that closed gets its focus back.
  for (auto it = focusHistory_.rbegin(); it != focusHistory_.rend() && !pick; ++it) {
    if (Find(targets, it->get())) pick = it->get();
  }
  if (!pick) {
    std::size_t best = 0;
    for (const FocusTarget& t : targets) {
      for (const Transform* a = &t.control->transform(); a; a = a->parent()) {
        const auto* fp = a->gameObject().GetComponent<FocusPanel>();
        if (!fp || !fp->enabled()) continue;
        if (const FocusTarget* f = Find(targets, fp->first.get());
            f && (!pick || f->element > best)) {
          pick = f->control;
          best = f->element;
        }
      }
    }
  }
  if (!pick) {
    if (const FocusTarget* f = ReadingFirst(targets)) pick = f->control;
  }
  focusOn(pick, true);
  return pick;
}

void UiSystem::focusOn(Selectable* s, bool reveal) {
  if (focused_.get() == s) return;
  if (Selectable* old = focused_.get()) {
    std::erase_if(focusHistory_, [&](const Ref<Selectable>& r) { return !r || r.get() == old; });
    focusHistory_.emplace_back(old);
    if (focusHistory_.size() > kHistory) focusHistory_.erase(focusHistory_.begin());
  }
  focused_ = s;
  if (s) std::erase_if(focusHistory_, [&](const Ref<Selectable>& r) { return r.get() == s; });
  revealPending_ = s && reveal;
}

void UiSystem::applyPendingReveal() {
  if (!revealPending_) return;
  revealPending_ = false;
  Selectable* s = focused_.get();
  auto* scroll = s ? s->gameObject().GetComponentInParent<ScrollRect>() : nullptr;
  auto* rt = s ? s->gameObject().GetComponent<RectTransform>() : nullptr;
  if (scroll && rt && scroll->isActiveAndEnabled()) scroll->reveal(*rt, kRevealMargin);
}

bool UiSystem::stepFocus(FocusStep step, const std::vector<FocusTarget>& targets) {
  const FocusTarget* from = Find(targets, focused_.get());
  if (!from) return false;
  if (auto* slider = dynamic_cast<Slider*>(from->control);
      slider && (step == FocusStep::Left || step == FocusStep::Right)) {
    slider->setValue(slider->value() + (step == FocusStep::Left ? -kSliderStep : kSliderStep));
    return true;
  }
  const Vec2 d = Direction(step);
  const Vec2 c = from->centre();
  const FocusTarget* best = nullptr;
  float bestScore = 0.0f;
  for (const FocusTarget& t : targets) {
    if (&t == from) continue;
    const Vec2 v = t.centre() - c;
    const float along = glm::dot(v, d);
    const float across = std::fabs(v.x * d.y - v.y * d.x);
    if (along <= 0.5f || across > along * kCone) continue;
    const float score = along + 2.0f * across;
    // Ties go to the one read first: higher, then further left.
    const bool better =
        !best || score < bestScore - 0.01f ||
        (score < bestScore + 0.01f &&
         (t.centre().y > best->centre().y + 0.5f ||
          (std::fabs(t.centre().y - best->centre().y) <= 0.5f && t.centre().x < best->centre().x)));
    if (better) {
      best = &t;
      bestScore = score;
    }
  }
  if (!best) return false;
  focusOn(best->control, true);
  return true;
}

bool UiSystem::moveFocus(FocusStep step) {
  collect();
  collectedFrame_ = -1;
  const std::vector<FocusTarget> targets = focusTargets();
  chooseFocus(targets);
  ringShown_ = true;
  const bool moved = stepFocus(step, targets);
  applyPendingReveal();
  return moved;
}

Selectable* UiSystem::focusHeld() const { return focused_.get(); }

Selectable* UiSystem::focused() {
  collect();
  collectedFrame_ = -1;
  return chooseFocus(focusTargets());
}

bool UiSystem::setFocus(Selectable& control) {
  collect();
  collectedFrame_ = -1;
  if (!Find(focusTargets(), &control)) return false;
  focusOn(&control, true);
  return true;
}

bool UiSystem::runBack(const std::vector<FocusTarget>& targets, bool keyDown) {
  bool blocked = false;
  const std::size_t start = focusScopeStart(blocked);
  if (!blocked && rideShown()) return false;
  for (std::size_t i = elements_.size(); i-- > start;) {
    const Element& e = elements_[i];
    for (const Transform* a = &e.graphic->gameObject().transform(); a; a = a->parent()) {
      const auto* fp = a->gameObject().GetComponent<FocusPanel>();
      if (!fp || !fp->enabled() || !fp->hasBack()) continue;
      // The screen's own way back answers: the game's exit question stays shut.
      if (keyDown) Input::UseBack();
      if (Button* b = fp->back.get()) {
        // Only where a click would land: a button covered or locked stays as it is.
        if (keyDown && Find(targets, b)) {
          b->pointerDown(kBackPointer, CanvasCentre(*b));
          backHeld_ = b;
        }
      } else if (keyDown) {
        fp->onBack.Invoke();
      }
      return true;
    }
  }
  if (keyDown) backFallback.Invoke();
  return false;
}

void UiSystem::readFocusInput() {
  InputSystem* in = Engine::current().findSystem<InputSystem>();
  if (!in) return;
  if (in->mouseMoved()) ringShown_ = false;
  for (const Touch& t : in->touches()) {
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) ringShown_ = false;
  }
  auto key = [in](KeyCode k) { return in->key(k); };

  // Directions: a press steps once, a held one repeats after a delay. Only a press made
  // where there is a focus to move counts: an arrow held on the ride (or a stick leant)
  // while a screen comes up steps nowhere until it is let go.
  const Vec2 stick = in->leftStick();
  // The menu actions' keys and buttons, as the player bound them.
  const Bindings& bound = in->bindings();
  const char* const directions[4] = {"MenuLeft", "MenuRight", "MenuUp", "MenuDown"};
  auto anyOf = [&key](const std::vector<KeyCode>& codes, bool ButtonEdge::*edge) {
    return std::any_of(codes.begin(), codes.end(), [&](KeyCode k) { return key(k).*edge; });
  };
  const bool leaning[4] = {stick.x<-0.5f, stick.x> 0.5f, stick.y > 0.5f, stick.y < -0.5f};
  const float dt = Time::unscaledDeltaTime();
  std::vector<int> steps;
  for (int d = 0; d < 4; ++d) {
    const std::vector<KeyCode> codes = bound.codes(directions[d]);
    const bool held = anyOf(codes, &ButtonEdge::held) || leaning[d];
    const bool pressed = anyOf(codes, &ButtonEdge::down) || (leaning[d] && !leant_[d]);
    leant_[d] = leaning[d];
    if (!held) {
      if (pressed) steps.push_back(d);
      heldFor_[d] = kUp;
    } else if (heldFor_[d] == kUp || (pressed && heldFor_[d] == kStale)) {
      heldFor_[d] = pressed ? 0.0f : kStale;
      nextStep_[d] = focusRepeatDelay;
      if (pressed) steps.push_back(d);
    } else if (heldFor_[d] >= 0.0f) {
      heldFor_[d] += dt;
      if (heldFor_[d] >= nextStep_[d]) {
        nextStep_[d] += std::max(0.01f, focusRepeatInterval);
        steps.push_back(d);
      }
    }
  }
  // Space is the hop key wherever a ride is on: there it presses nothing, on any screen.
  const bool ride = rideShown();
  std::vector<KeyCode> submitKeys = bound.codes("Confirm");
  if (!ride) submitKeys.push_back(KeyCode::Space);
  const std::vector<KeyCode> backKeys = bound.codes("Back");
  bool submitDown = false, submitHeld = false, backDown = false, backHeld = false;
  for (KeyCode k : submitKeys) {
    submitDown = submitDown || key(k).down;
    submitHeld = submitHeld || key(k).held;
  }
  for (KeyCode k : backKeys) {
    backDown = backDown || key(k).down;
    backHeld = backHeld || key(k).held;
  }
  const bool releaseSubmit = submitHeld_ && !submitHeld;
  const bool releaseBack = backHeld_ && !backHeld;
  if (steps.empty() && !submitDown && !backDown && !releaseSubmit && !releaseBack) {
    applyPendingReveal();
    return;
  }

  collect();
  collectedFrame_ = -1;
  std::vector<FocusTarget> targets = focusTargets();
  Selectable* f = chooseFocus(targets);
  for (int d : steps) {
    if (!f) {
      heldFor_[d] = heldFor_[d] == kUp ? kUp : kStale;
      continue;
    }
    // After the mouse, the first key shows where the focus is; the next one moves it.
    if (!ringShown_) {
      ringShown_ = true;
      continue;
    }
    stepFocus(static_cast<FocusStep>(d), targets);
  }
  applyPendingReveal();

  if (submitDown && !submitHeld_ && !backHeld_) {
    if (Selectable* s = focused_.get(); s && !s->capturesDrag()) {
      ringShown_ = true;
      s->pointerDown(kSubmitPointer, CanvasCentre(*s));
      submitHeld_ = s;
    }
  }
  if (backDown && !backHeld_ && !submitHeld_) runBack(targets, true);

  // A release clicks only if the control is still focused and a click would still land.
  auto release = [this](Ref<Selectable>& held, int pointer, bool focusedOnly) {
    Selectable* s = held.get();
    held.reset();
    if (!s) return;
    collect();
    collectedFrame_ = -1;
    const bool inside =
        Find(focusTargets(), s) && (!focusedOnly || focused_.get() == s) && s->isActiveAndEnabled();
    s->pointerUp(pointer, CanvasCentre(*s), inside);
  };
  if (submitHeld_ && !submitHeld) release(submitHeld_, kSubmitPointer, true);
  if (backHeld_ && !backHeld) release(backHeld_, kBackPointer, false);
}

void UiSystem::emitFocusRing() {
  std::vector<FocusTarget> targets;
  // Most frames the focus stands where it was: check only it.
  const FocusTarget* at = nullptr;
  FocusTarget one{};
  if (Selectable* s = focused_.get();
      s && s->isActiveAndEnabled() && s->isInteractableInHierarchy()) {
    bool blocked = false;
    const std::size_t start = focusScopeStart(blocked);
    for (std::size_t i = start; i < elements_.size(); ++i) {
      const Element& e = elements_[i];
      if (&e.graphic->gameObject() != &s->gameObject()) continue;
      if (e.paint.alpha <= 0.0f || (!blocked && rideShown())) break;
      one = {s, i, {}, {}};
      Box(e.paint, one.lo, one.hi);
      if (focusReachable(*s, e, one.centre())) at = &one;
      break;
    }
  }
  if (!at) {
    targets = focusTargets();
    Selectable* s = chooseFocus(targets);
    at = Find(targets, s);
  }
  if (!at || !ringShown_) return;
  const Element& e = elements_[at->element];
  if (e.clip && !Inside(*e.clip, at->centre())) return;

  // A soft pulse on real time, so it breathes on a paused screen too.
  const float pulse = 0.5f + 0.5f * std::sin(Time::unscaledTime() * 5.2f);
  float radius = 16.0f;
  if (auto* im = dynamic_cast<const Image*>(at->control->targetGraphic.get()))
    radius = im->cornerRadius;
  const float gap = 7.0f + 4.0f * pulse, width = 6.0f;
  list_.setClip(std::nullopt);
  // A dark edge each side keeps the gold readable on a white card and on a dark dimmer.
  for (int pass = 0; pass < 2; ++pass) {
    const float grow = pass == 0 ? gap + width + 2.5f : gap + width;
    Rect r = e.paint.rect;
    r.x -= grow;
    r.y -= grow;
    r.width += 2 * grow;
    r.height += 2 * grow;
    UiQuad q;
    Color c = Color::hex(pass == 0 ? kRingEdge : kRingGold);
    c.a = (pass == 0 ? 0.7f : 0.8f + 0.2f * pulse) * e.paint.alpha;
    Color fill = c;
    fill.a = 0.0f;
    q.setColor(fill);
    q.color2 = c;
    q.stroke = pass == 0 ? width + 5.0f : width;
    q.radius = std::max(0.0f, radius) + grow;
    Graphic::EmitRect(list_, e.paint, r, r, q);
  }
}

}  // namespace tf
