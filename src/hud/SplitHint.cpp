/*
 * Builds the split panel once, hidden, and leaves its object, image and text on the controller.
 * ShowSplitHint later refills them through UIController::instance and does nothing when there is
 * no controller or panel. Hiding is the job of the AutoHide component, which is given two seconds.
 */
#include "hud/SplitHint.h"

#include <cmath>
#include <cstdio>

#include "hud/HudParts.h"
#include "hud/UIController.h"
#include "platform/ui/UiFactory.h"
#include "services/CueLook.h"
#include "services/GameplayUiKit.h"

namespace tf {

using namespace hudstyle;

void BuildSplitHint(UIController& ui, GameObject& hud) {
  Image& hint =
      ui::MakeImage("SplitHint", hud, {0.5f, 1}, {-350, -78}, {190, 84}, Color::hex(goodCue()), 42);
  hint.borderWidth = 4;
  hint.borderColor = Color(1, 1, 1, 0.9f);
  Text& text = hudkit::Label(hint.gameObject(), "Split", {0.5f, 0.5f}, {0, 2}, {170, 70}, "-0.00",
                             50, kTitleFont);
  hint.gameObject().AddComponent<AutoHide>().seconds = 2.0f;
  hudkit::PopOnEnable(hint.gameObject());
  hint.gameObject().SetActive(false);
  ui.splitHint = hint.gameObject();
  ui.splitHintImage = hint;
  ui.splitHintText = text;
}

std::string SplitHintText(double delta) {
  // Hundredths, rounded half away from zero; a tie shows as ahead.
  const long long h = std::llround(std::fabs(delta) * 100.0);
  char buf[32];
  // 1.1 gives h = 110 and "+1.10"; -0.42 gives 42 and a minus with 0.42. 0.004 rounds to h = 0, so
  // it takes the minus sign too.
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", delta > 0 && h > 0 ? "+" : "\u2212", h / 100,
                h % 100);
  return buf;
}

void ShowSplitHint(double delta) {
  UIController* ui = UIController::instance;
  if (!ui || !ui->splitHint) return;
  if (ui->splitHintText) ui->splitHintText->text = SplitHintText(delta);
  // The colour follows the rounded text, so the two can't disagree near zero.
  if (ui->splitHintImage)
    ui->splitHintImage->color = Color::hex(SplitHintText(delta)[0] == '+' ? badCue() : goodCue());
  // Shown again from the start when the next checkpoint comes within the two seconds.
  ui->splitHint->SetActive(false);
  ui->splitHint->SetActive(true);
}

}  // namespace tf
