#pragma once

// Small builders shared by the in-level screens (house look: glass pills on the HUD, light
// cards with a coloured ribbon for panels).

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Message.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/GameplayUiStyle.h"

namespace tf::hudkit {

Image& Pill(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
Text& Label(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
            const std::string& text, float fontSize, const char* font = hudstyle::kTextFont,
            Color color = Color::white(), TextAnchor align = TextAnchor::MiddleCenter);
/// A full-screen dimmer that also swallows touches meant for the HUD below.
GameObject& Dim(GameObject& parent, const std::string& name, float alpha = 0.62f);
/// A centred card with a drop shadow and a title ribbon; returns the card face.
GameObject& Card(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                 const std::string& title, unsigned ribbonColor = hudstyle::kOrange);
/// A rounded button with an icon and/or label, bound to an operation of the controller.
Button& Action(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
               unsigned color, char32_t icon, const std::string& label, GameObject& target,
               const std::string& operation, MessageArg arg = {});
/// A notice banner: a coloured band with a title and an optional line under it.
GameObject& Banner(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, unsigned color,
                   const std::string& title, const std::string& line = {});
/// Pops the object in (scale with overshoot) each time it is activated.
void PopOnEnable(GameObject& go, float fromScale = 0.3f, float duration = 0.35f);
/// A row of a result or briefing card: a caption on the left, a value on the right.
Text& Row(GameObject& card, const std::string& name, Vec2 pos, float width, char32_t icon,
          const std::string& caption, const std::string& value,
          Color iconColor = Color::hex(hudstyle::kBlue));

}  // namespace tf::hudkit
