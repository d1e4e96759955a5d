/*
 * Builds the in-level widgets from the plain factory elements: each builder adds a child under the
 * given parent and dresses it in the house colours, and most return the piece a caller goes on to
 * change. Label is the text step that Card, Action, Banner and Row share, and Banner puts the pop
 * tween on itself. Decorative images give up raycasts, while Dim and the card face keep them so
 * that touches stop there.
 */
#include "services/GameplayUiKit.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFactory.h"

namespace tf::hudkit {

using namespace hudstyle;

Image& Pill(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  // A corner radius of half the height makes both ends full half circles, whatever the size.
  Image& im =
      ui::MakeImage(name, parent, anchor, pos, size, Color::hex(kGlass, 0.74f), size.y * 0.5f);
  im.borderWidth = 3.0f;
  im.borderColor = Color(1, 1, 1, 0.16f);
  im.raycastTarget = false;
  return im;
}

Text& Label(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
            const std::string& text, float fontSize, const char* font, Color color,
            TextAnchor align) {
  Text& t = ui::MakeText(name, parent, anchor, pos, size, text, fontSize, font);
  t.color = color;
  t.alignment = align;
  // Text too long for its box is drawn smaller, so fontSize is an upper limit and size the room
  // the words may take.
  t.shrinkToFit = true;
  return t;
}

GameObject& Dim(GameObject& parent, const std::string& name, float alpha) {
  GameObject& go = ui::MakeFill(name, parent);
  Image& im = go.AddComponent<Image>();
  im.color = Color::hex(0x070b14, alpha);
  im.raycastTarget = true;
  return go;
}

// What comes back is the outer element that holds shadow, face and ribbon. Content added to it is
// a sibling of the face, placed from the same centre.
GameObject& Card(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                 const std::string& title, unsigned ribbonColor) {
  // Shadow and face live inside the card's own element, so hiding the card hides its shadow
  // and a sibling card's shadow never falls on this one.
  GameObject& c = ui::MakeRect(name, parent, {0.5f, 0.5f}, pos, size);
  // 20 units larger in all and 18 lower, the shadow shows 28 units under the card's bottom edge
  // and ends 8 below its top edge.
  Image& shadow = ui::MakeImage("Shadow", c, {0.5f, 0.5f}, {0, -18}, size + Vec2(20, 20),
                                Color(0, 0, 0, 0.35f), 56);
  shadow.raycastTarget = false;
  Image& card = ui::MakeImage("Face", c, {0.5f, 0.5f}, {0, 0}, size, Color::hex(kCard), 48);
  card.gradient = Image::Gradient::Vertical;
  card.gradientColor = Color::hex(0xffffff);
  card.borderWidth = 6;
  card.borderColor = Color::hex(0xc5d0de);
  card.raycastTarget = true;
  if (!title.empty()) {
    const Color base = Color::hex(ribbonColor);
    // Centred on the card's top edge, so half of its 128 units stand above the card. A card 800
    // wide gets a ribbon of 680; from 880 on it stays at 760.
    Image& ribbon = ui::MakeImage("Ribbon", c, {0.5f, 1.0f}, {0, 0},
                                  {std::min(size.x - 120.0f, 760.0f), 128}, base, 40);
    ribbon.gradient = Image::Gradient::Vertical;
    // The lighter end gains 15 % plus 0.08 per channel, held at 1: a channel of 0.5 becomes 0.655.
    // The fixed part lifts channels that are 0, which a factor alone would leave dark.
    ribbon.gradientColor =
        Color(std::min(1.0f, base.r * 1.15f + 0.08f), std::min(1.0f, base.g * 1.15f + 0.08f),
              std::min(1.0f, base.b * 1.15f + 0.08f), 1.0f);
    ribbon.borderWidth = 6;
    ribbon.borderColor = Color(base.r * 0.7f, base.g * 0.7f, base.b * 0.7f, 1.0f);
    Text& t = Label(ribbon.gameObject(), "Title", {0.5f, 0.5f}, {0, 4},
                    {std::min(size.x - 180.0f, 700.0f), 110}, title, 70, kTitleFont);
    t.outlineWidth = 4;
    t.outlineColor = Color(base.r * 0.5f, base.g * 0.5f, base.b * 0.5f, 1.0f);
    t.shadowOffset = {0, -5};
    t.shadowColor = Color(0, 0, 0, 0.3f);
  }
  return c;
}

// An icon of 0 or an empty label leaves that part out, and with only one of them given it is
// centred.
Button& Action(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
               unsigned color, char32_t icon, const std::string& label, GameObject& target,
               const std::string& operation, MessageArg arg) {
  Button& b = ui::MakeButton(name, parent, anchor, pos, size, Color::hex(color));
  GameObject& g = b.gameObject();
  const float iconSize = std::min(size.y * 0.5f, 78.0f);
  if (icon && !label.empty()) {
    // On a 400 by 100 button the icon is 50 wide and centred at 54, so the label runs from 93 to
    // 374. The second term of the minimum keeps the icon near the left edge on tall, narrow
    // buttons.
    const float iconX = std::min(size.y * 0.5f + 4.0f, size.x * 0.2f + 10.0f);
    ui::MakeIcon("Icon", g, {0.0f, 0.5f}, {iconX, 0}, iconSize, icon);
    // The label takes the room right of the icon.
    const float left = iconX + iconSize * 0.5f + 14.0f, right = size.x - 26.0f;
    Text& t =
        Label(g, "Label", {0.0f, 0.5f}, {(left + right) * 0.5f, 2}, {right - left, size.y * 0.8f},
              label, std::min(size.y * 0.42f, 56.0f), kTitleFont);
    t.shadowOffset = {0, -3};
    t.shadowColor = Color(0, 0, 0, 0.25f);
  } else if (icon) {
    ui::MakeIcon("Icon", g, {0.5f, 0.5f}, {0, 0}, iconSize, icon);
  } else if (!label.empty()) {
    Text& t = Label(g, "Label", {0.5f, 0.5f}, {0, 2}, {size.x - 40.0f, size.y * 0.8f}, label,
                    std::min(size.y * 0.42f, 56.0f), kTitleFont);
    t.shadowOffset = {0, -3};
    t.shadowColor = Color(0, 0, 0, 0.25f);
  }
  // Without an operation the button is built but gets no click call from here.
  if (!operation.empty()) b.onClick.AddCall(target, operation, std::move(arg));
  return b;
}

GameObject& Banner(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, unsigned color,
                   const std::string& title, const std::string& line) {
  const Color base = Color::hex(color);
  Image& band = ui::MakeImage(name, parent, {0.5f, 0.5f}, pos, size, base, 36);
  band.gradient = Image::Gradient::Vertical;
  band.gradientColor = Color(std::min(1.0f, base.r + 0.12f), std::min(1.0f, base.g + 0.12f),
                             std::min(1.0f, base.b + 0.12f), 1.0f);
  band.borderWidth = 6;
  band.borderColor = Color(1, 1, 1, 0.85f);
  band.raycastTarget = false;
  GameObject& g = band.gameObject();
  // A second line pushes the title up from 4 to 22 and cuts its font from 88 to 76, so that both
  // fit in the band.
  const bool two = !line.empty();
  Text& t =
      Label(g, "Title", {0.5f, 0.5f}, {0, two ? 22.0f : 4.0f},
            {size.x - 60, size.y * (two ? 0.55f : 0.8f)}, title, two ? 76.0f : 88.0f, kTitleFont);
  t.outlineWidth = 4;
  t.outlineColor = Color(base.r * 0.5f, base.g * 0.5f, base.b * 0.5f, 1.0f);
  if (two)
    Label(g, "Line", {0.5f, 0.5f}, {0, -48}, {size.x - 80, 50}, line, 36, kTextFont,
          Color(1, 1, 1, 0.92f));
  // The tween sits on the band, the same object the caller gets back, so switching that object on
  // replays it from half size.
  PopOnEnable(g, 0.5f, 0.3f);
  return g;
}

void PopOnEnable(GameObject& go, float fromScale, float duration) {
  auto& t = go.AddComponent<TweenScale>();
  t.from = Vec3(fromScale, fromScale, 1.0f);
  t.to = Vec3(1.0f);
  t.duration = duration;
  t.ease = Ease::OutBack;
  t.ignoreTimeScale = true;  // result-screen stars pop while the game is frozen
  t.playOnEnable = true;
}

// The value text is returned so that a caller can change the figure later; the caption is fixed
// once built.
Text& Row(GameObject& card, const std::string& name, Vec2 pos, float width, char32_t icon,
          const std::string& caption, const std::string& value, Color iconColor) {
  Image& row = ui::MakeImage(name, card, {0.5f, 0.5f}, pos, {width, 76},
                             Color(0.80f, 0.86f, 0.94f, 0.75f), 26);
  row.raycastTarget = false;
  GameObject& r = row.gameObject();
  Icon& mark = ui::MakeIcon("Icon", r, {0.0f, 0.5f}, {48, 0}, 40, icon, iconColor);
  // The edge goes with exactly kGold; a slightly different yellow gets none.
  if (iconColor == Color::hex(kGold)) {
    mark.outlineWidth = 2;
    mark.outlineColor = Color::hex(0x9a6a00);
  }
  // For a width of 600 the caption takes 88 to 308 and the value 330 to 570, which leaves 22 units
  // between them and 30 at the right edge.
  Label(r, "Caption", {0.0f, 0.5f}, {88 + (width * 0.55f - 110) * 0.5f, 0},
        {width * 0.55f - 110, 60}, caption, 34, kTextFont, Color::hex(kMuted),
        TextAnchor::MiddleLeft);
  return Label(r, "Value", {1.0f, 0.5f}, {-30 - width * 0.2f, 0}, {width * 0.4f, 62}, value, 44,
               kTitleFont, Color::hex(kInk), TextAnchor::MiddleRight);
}

}  // namespace tf::hudkit
