/*
 * Builds ready-made UI objects by creating a GameObject, giving it a RectTransform and adding the
 * components that draw or react. The larger pieces are made from the smaller ones: MakeRect places
 * images, texts, icons, buttons and sliders, and MakeFill stretches a slider's fill. The helpers
 * return a reference to the main component or object, so callers can adjust it afterwards. The two
 * animation helpers instead add tweens to an object that already exists.
 */
#include "platform/ui/UiFactory.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

namespace tf::ui {

namespace {
Color lighter(const Color& c, float k) {
  return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}
}  // namespace

GameObject& MakeCanvas(std::string name, int sortingOrder) {
  GameObject& go = GameObject::Create(std::move(name));
  go.AddComponent<RectTransform>();
  go.AddComponent<Canvas>().sortingOrder = sortingOrder;
  return go;
}

GameObject& MakeRect(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject& go = GameObject::Create(std::move(name), &parent.transform());
  go.AddComponent<RectTransform>().place(anchor, position, size);
  return go;
}

GameObject& MakeFill(std::string name, GameObject& parent, float inset) {
  GameObject& go = GameObject::Create(std::move(name), &parent.transform());
  // The second offset is negative because it is measured from the parent's upper-right corner, so
  // a positive inset shrinks the element on all sides.
  go.AddComponent<RectTransform>().stretch({0, 0}, {1, 1}, {inset, inset}, {-inset, -inset});
  return go;
}

Image& MakeImage(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                 Color color, float cornerRadius) {
  Image& img = MakeRect(std::move(name), parent, anchor, position, size).AddComponent<Image>();
  img.color = color;
  img.cornerRadius = cornerRadius;
  return img;
}

Text& MakeText(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
               std::string text, float fontSize, std::string font) {
  Text& t = MakeRect(std::move(name), parent, anchor, position, size).AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.font = std::move(font);
  return t;
}

Icon& MakeIcon(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, float size,
               char32_t codepoint, Color color) {
  Icon& i = MakeRect(std::move(name), parent, anchor, position, {size, size})
                .AddComponent<Icon>(codepoint);
  // One size sets both the square box and the glyph's font size, so change them together.
  i.fontSize = size;
  i.color = color;
  return i;
}

Button& MakeButton(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   Color color, std::string label, float fontSize) {
  GameObject& go = MakeRect(std::move(name), parent, anchor, position, size);
  Image& img = go.AddComponent<Image>();
  img.color = color;
  img.gradient = Image::Gradient::Vertical;
  img.gradientColor = lighter(color, 0.25f);
  // Corners follow the height: a button 100 units tall gets a radius of 30.
  img.cornerRadius = size.y * 0.3f;
  img.borderWidth = 4.0f;
  // The border is the base colour at 60% brightness, and stays opaque even when that colour is
  // translucent.
  img.borderColor = Color(color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, 1.0f);
  Button& b = go.AddComponent<Button>();
  if (!label.empty()) {
    Text& t = MakeText("Text", go, {0.5f, 0.5f}, {0, 0}, size, std::move(label), fontSize,
                       "LeagueSpartan");
    t.shadowOffset = {0, -3};
    t.shadowColor = Color(0, 0, 0, 0.35f);
    t.shrinkToFit = true;
    // Replaces the fixed placement given to MakeText, so the label follows later changes of the
    // button's size, with 16 units kept free left and right.
    t.gameObject().GetComponent<RectTransform>()->stretch({0, 0}, {1, 1}, {16, 0}, {-16, 0});
  }
  return b;
}

Slider& MakeSlider(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   Color track, Color fill, bool handle) {
  GameObject& go = MakeRect(std::move(name), parent, anchor, position, size);
  Image& bg = go.AddComponent<Image>();
  bg.color = track;
  bg.cornerRadius = size.y * 0.5f;
  GameObject& f = MakeFill("Fill", go);
  Image& fi = f.AddComponent<Image>();
  fi.color = fill;
  fi.gradient = Image::Gradient::Vertical;
  fi.gradientColor = lighter(fill, 0.3f);
  fi.cornerRadius = size.y * 0.5f;
  // Keeps the fill from being a raycast target; the track below it carries the Slider.
  fi.raycastTarget = false;
  Slider& s = go.AddComponent<Slider>();
  s.fillRect = f.GetComponent<RectTransform>();
  if (handle) {
    // The handle is a square 1.6 times the bar's height, so a bar 20 units tall gets one of 32.
    Image& h = MakeImage("Handle", go, {0, 0.5f}, {0, 0}, {size.y * 1.6f, size.y * 1.6f},
                         Color::white(), size.y);
    h.borderWidth = 3.0f;
    h.borderColor = fill;
    s.handleRect = h.gameObject().GetComponent<RectTransform>();
  }
  // Set once the fill and the optional handle are assigned, so the starting value is given to a
  // fully wired slider.
  s.setValue(0.0f, false);
  return s;
}

PanelAnimation& AddPopAnimation(GameObject& go, float duration, float fromScale) {
  // TweenAlpha writes to a CanvasGroup when it finds one, so this makes the fade act on the group
  // and leaves the graphics' own alpha values alone. An existing group is reused.
  if (!go.GetComponent<CanvasGroup>()) go.AddComponent<CanvasGroup>();
  auto& scale = go.AddComponent<TweenScale>();
  scale.from = Vec3(fromScale, fromScale, 1.0f);
  scale.to = Vec3(1.0f);
  scale.duration = duration;
  scale.ease = Ease::OutBack;
  scale.ignoreTimeScale = true;
  auto& fade = go.AddComponent<TweenAlpha>();
  fade.from = 0.0f;
  fade.to = 1.0f;
  // The fade ends before the scale does: with a duration of 0.3 it takes 0.21 seconds, leaving the
  // element opaque for the rest of the overshoot.
  fade.duration = duration * 0.7f;
  fade.ease = Ease::OutQuad;
  fade.ignoreTimeScale = true;
  return go.AddComponent<PanelAnimation>();
}

// A full cycle takes twice halfPeriod: with 0.08 and 0.6 the scale reaches 1.08 after 0.6 seconds
// and is back at 1 after 1.2.
TweenScale& AddPulse(GameObject& go, float amount, float halfPeriod) {
  auto& t = go.AddComponent<TweenScale>();
  t.from = Vec3(1.0f);
  t.to = Vec3(1.0f + amount, 1.0f + amount, 1.0f);
  t.duration = halfPeriod;
  t.ease = Ease::InOutSine;
  t.style = Tween::Style::PingPong;
  t.ignoreTimeScale = true;
  t.playOnEnable = true;
  t.restWhenIdle = InputSystem::kRestAfterSeconds;
  // Starts the first run directly, since playOnEnable is read only in OnEnable and was set after
  // the component was added.
  t.PlayForward();
  return t;
}

}  // namespace tf::ui
