/*
 * Dresses a cover element with a spinner, a row of dots and a hint label, each built as a child
 * object and given its own behaviour. The dots are handed to the row's behaviour through
 * DotsArray, the text to the label's typing behaviour through txt and story.
 */
#include "track/props/LoadingCover.h"

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "track/props/ArrayCorutine.h"
#include "track/props/AutoType.h"
#include "track/props/DisableMe.h"

namespace tf::props {

GameObject& DressLoadingCover(GameObject& cover, const std::string& hint, float hintSeconds) {
  ConstructionScope scope;  // fields set before anything wakes
  Icon& spin =
      ui::MakeIcon("Spinner", cover, {0.5f, 0.5f}, {0, -90}, 96.0f, fa::kRefresh, Color::white());
  spin.gameObject().AddComponent<RotateLoading>().speed = -240.0f;

  GameObject& row = ui::MakeRect("Dots", cover, {0.5f, 0.5f}, {0, -200}, {160, 30});
  auto& dots = row.AddComponent<ArrayCorutine>();
  for (int i = 0; i < 4; ++i) {
    // The 40-unit steps centre the row on its parent: x is -60, -20, 20 and 60.
    Image& d = ui::MakeImage("Dot", row, {0.5f, 0.5f}, {-60.0f + 40.0f * static_cast<float>(i), 0},
                             {18, 18}, Color::white(), 9.0f);
    // Dots start hidden, so the row is empty when the cover first shows.
    d.gameObject().SetActive(false);
    dots.DotsArray.emplace_back(&d.gameObject());
  }

  Text& label = ui::MakeText("Hint", cover, {0.5f, 0.0f}, {0, 70}, {1400, 90}, "", 38.0f);
  auto& type = label.gameObject().AddComponent<AutoType>();
  type.txt = &label;
  type.story = hint;
  auto& off = label.gameObject().AddComponent<DisableMe>();
  off.time = hintSeconds;
  return label.gameObject();
}

}  // namespace tf::props
