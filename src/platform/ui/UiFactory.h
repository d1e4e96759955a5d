#pragma once

#include <string>

#include "platform/core/Math.h"

namespace tf {

class Button;
class GameObject;
class Icon;
class Image;
class PanelAnimation;
class Slider;
class Text;
class TweenScale;

/// Short-hands for building UI trees in scene builders and tests. Positions and sizes are
/// canvas units; `anchor` is a point of the parent (0,0 lower-left, 1,1 upper-right).
namespace ui {

/// A root object with a RectTransform and a Canvas (1920×1080 reference, height matched).
GameObject& MakeCanvas(std::string name, int sortingOrder = 0);
/// An empty element anchored at one point of its parent.
GameObject& MakeRect(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size);
/// An empty element filling its parent, inset by `inset` on every side.
GameObject& MakeFill(std::string name, GameObject& parent, float inset = 0.0f);
Image& MakeImage(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                 Color color, float cornerRadius = 0.0f);
Text& MakeText(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
               std::string text, float fontSize = 40.0f, std::string font = "Lato-Bold");
Icon& MakeIcon(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, float size,
               char32_t codepoint, Color color = Color::white());
/// A rounded button with a vertical gradient (lighter at the top) and an optional label.
Button& MakeButton(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   Color color, std::string label = {}, float fontSize = 44.0f);
/// A bar with a track, a fill child and an optional handle, value 0.
Slider& MakeSlider(std::string name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   Color track, Color fill, bool handle = false);
/// Gives an element a pop-in open/close animation (scale from `fromScale` with overshoot and
/// a fade); starts closed.
PanelAnimation& AddPopAnimation(GameObject& go, float duration = 0.3f, float fromScale = 0.6f);
/// An endless gentle pulse of the scale (a button asking to be pressed).
TweenScale& AddPulse(GameObject& go, float amount = 0.08f, float halfPeriod = 0.6f);

}  // namespace ui
}  // namespace tf
