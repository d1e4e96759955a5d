#pragma once

#include <string>
#include <utility>

#include "menu/MainMenuController.h"
#include "platform/ui/Button.h"
#include "services/GameplayUiKit.h"

namespace tf::menukit {

// A menu button bound to the controller operation it is named after. The operation plays its
// own click (or none, as the shop's rules say), so the button stays quiet.
inline Button& Op(GameObject& parent, const std::string& operation, Vec2 anchor, Vec2 pos,
                  Vec2 size, unsigned color, char32_t icon, const std::string& label,
                  MainMenuController& c, MessageArg arg = {}) {
  Button& b = hudkit::Action(parent, operation, anchor, pos, size, color, icon, label,
                             c.gameObject(), operation, std::move(arg));
  b.playClickSound = false;
  return b;
}

}  // namespace tf::menukit
