#include "hud/ScreenControls.h"

#include <algorithm>

#include "data/PreferenceKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace tf {

namespace {
bool hidesControls(InputDevice d) { return d == InputDevice::Keyboard || d == InputDevice::Pad; }
}  // namespace

void ScreenControls::Start() {
  seen_ = Input::lastDevice();
  // A ride starts as the last device left it: a player who came through the menu by keys or
  // pad rides without the buttons; by touch, by mouse or before any input, they show until
  // a key is used.
  shown_ = !hidesControls(seen_);
  fade_ = shown_ ? 1.0f : 0.0f;
  applySettings();
  started_ = true;
}

void ScreenControls::applySettings() {
  if (built_.empty()) {
    for (const Ref<GameObject>& g : controls) {
      Placement p{};
      if (g) {
        if (auto* rt = g->GetComponent<RectTransform>()) {
          p = {rt->anchorMin, rt->anchorMax, rt->anchoredPosition, g->transform().localScale()};
        }
      }
      built_.push_back(p);
    }
  }
  const float size =
      static_cast<float>(std::clamp(PreferenceKeys::getInt(PreferenceKeys::ButtonSize), 50, 160)) /
      100.0f;
  opacity_ = static_cast<float>(
                 std::clamp(PreferenceKeys::getInt(PreferenceKeys::ButtonOpacity), 20, 100)) /
             100.0f;
  const bool mirror = PreferenceKeys::getInt(PreferenceKeys::LeftHanded) != 0;
  reducedMotion_ = PreferenceKeys::getInt(PreferenceKeys::ReducedMotion) != 0;
  for (std::size_t i = 0; i < controls.size() && i < built_.size(); ++i) {
    GameObject* g = controls[i].get();
    RectTransform* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    if (!rt) continue;
    const std::size_t slot =
        mirror && i < mirrorSlots.size() && mirrorSlots[i] < built_.size() ? mirrorSlots[i] : i;
    const Placement& p = built_[slot];
    // Grown or shrunk from its corner, so the cluster keeps its shape and its gaps.
    Vec2 pos = p.position * size;
    Vec2 lo = p.anchorMin, hi = p.anchorMax;
    if (mirror) {
      lo.x = 1.0f - p.anchorMax.x;
      hi.x = 1.0f - p.anchorMin.x;
      pos.x = -pos.x;
    }
    rt->anchorMin = lo;
    rt->anchorMax = hi;
    rt->anchoredPosition = pos;
    g->transform().setLocalScale(Vec3(p.scale.x * size, p.scale.y * size, p.scale.z));
  }
  paint();
}

bool ScreenControls::mousePressOnControls() const {
  if (!Input::GetMouseButtonDown(0)) return false;
  const Vec2 m = Input::mousePosition();
  UiSystem& ui = Engine::current().system<UiSystem>();
  const Vec2 screen{m.x, ui.screenSize().y - m.y};  // the UI counts from the top
  for (const Ref<GameObject>& g : controls) {
    if (!g || !g->activeInHierarchy()) continue;
    auto* rt = g->GetComponent<RectTransform>();
    Canvas* c = rt ? rt->canvas() : nullptr;
    if (c && rt->containsCanvasPoint(c->screenToCanvas(screen))) return true;
  }
  return false;
}

void ScreenControls::Update() {
  if (!started_) return;
  const InputDevice d = Input::lastDevice();
  if (d != seen_) {
    seen_ = d;
    if (d == InputDevice::Touch) shown_ = true;
    if (hidesControls(d)) shown_ = false;
  }
  // A mouse press elsewhere (pause, a screen) leaves them as they are. One on a hidden control
  // shows them at once and presses it again, so the press held on the throttle rides.
  if (mousePressOnControls()) {
    const bool hidden = fade_ <= 0.0f;
    shown_ = true;
    if (hidden) {
      fade_ = 1.0f;
      paint();
      UiSystem& ui = Engine::current().system<UiSystem>();
      const Vec2 m = Input::mousePosition();
      ui.pointerDown(static_cast<int>(kMouseTouchSource), {m.x, ui.screenSize().y - m.y});
    }
  }
  const float before = fade_;
  const float target = shown_ ? 1.0f : 0.0f;
  if (fadeSeconds <= 0.0f || reducedMotion_) {
    fade_ = target;
  } else {
    const float step = Time::unscaledDeltaTime() / fadeSeconds;
    fade_ = fade_ < target ? std::min(target, fade_ + step) : std::max(target, fade_ - step);
  }
  if (fade_ != before) paint();
}

void ScreenControls::paint() {
  // Faded out completely, they are not there: neither drawn nor touched.
  for (const Ref<GameObject>& g : controls) {
    if (!g) continue;
    CanvasGroup* group = g->GetComponent<CanvasGroup>();
    if (!group) group = &g->AddComponent<CanvasGroup>();
    group->alpha = fade_ * opacity_;
  }
}

}  // namespace tf
