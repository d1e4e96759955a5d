/*
 * Builds the hidden panel for rebinding keys and pad buttons and ties it to the menu controller.
 * An action's index in Bindings::actions() links the parts: a row's click passes it to
 * CaptureBinding, and the row's ring, key text and pad text sit at that same position in the
 * controller's three lists. The key and pad texts are created blank. While a row waits,
 * ControlsCapture polls the input on each update and hands a press to BindingKeyDown.
 */
#include "scenes/MenuControlsPanel.h"

#include <string>

#include "menu/MainMenuController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/MenuGlyphs.h"
#include "services/GameplayUiKit.h"

namespace tf {
namespace {

using namespace menuglyph;

using namespace hudstyle;

// While a row waits, hands the first key or pad button that goes down to the controller.
class ControlsCapture : public Behaviour {
 public:
  Ref<MainMenuController> menu;

  void Update() override {
    MainMenuController* m = menu.get();
    const InputSystem* in = Input::system();
    // A negative capturing index means no row is waiting, so presses are left alone.
    if (!m || !in || m->controlsEditor.capturing < 0) return;
    // One past the last pad button, so a single scan covers keys and pad buttons; it starts at 1
    // to skip code 0.
    const int last = static_cast<int>(KeyCode::JoystickButton0) + kJoystickButtonCount;
    for (int i = 1; i < last; ++i) {
      const auto k = static_cast<KeyCode>(i);
      if (IsBindableKey(k) && in->key(k).down) {
        m->BindingKeyDown(k);
        // One press per update: if two bindable keys go down together, the lower code wins and the
        // other is dropped.
        return;
      }
    }
  }
};

// The listener holds a Ref and checks it at click time, so a click without a live controller does
// nothing. As op is a plain function pointer, the lambdas passed in cannot capture.
void onClick(Button& b, MainMenuController& menu, void (*op)(MainMenuController&)) {
  Ref<MainMenuController> m(menu);
  b.onClick.AddListener([m, op] {
    if (MainMenuController* c = m.get()) op(*c);
  });
}

}  // namespace

void BuildControlsPanel(GameObject& canvasRoot, MainMenuController& menu) {
  using M = MainMenuController;
  GameObject& target = menu.gameObject();
  GameObject& panel = ui::MakeFill("controlsPanel", canvasRoot);
  hudkit::Dim(panel, "Dim");
  GameObject& card = hudkit::Card(panel, "Card", {0, -10}, {1780, 980}, "CONTROLS", kBlue);
  hudkit::PopOnEnable(card, 0.6f, 0.3f);

  // Riding on the left, the menu on the right; each row is one button.
  const auto& actions = Bindings::actions();
  // Emptied first because the rows below are appended: leftovers from an earlier build would shift
  // every position away from its action index.
  menu.bindingKeyTexts.clear();
  menu.bindingPadTexts.clear();
  menu.bindingRows.clear();
  Selectable* first = nullptr;
  int rowInColumn[2] = {0, 0};
  for (const float x : {-440.0f, 440.0f}) {
    const bool menuColumn = x > 0.0f;
    hudkit::Label(card, std::string(menuColumn ? "Menu" : "Riding") + " Heading", {0.5f, 0.5f},
                  {x - 200, 365}, {400, 50}, menuColumn ? "MENU" : "RIDING", 36, kTitleFont,
                  Color::hex(kBlue), TextAnchor::MiddleLeft);
    // The offsets 70 and 290 repeat those of the Keys and Pads texts inside a row, which keeps the
    // headings above their columns.
    hudkit::Label(card, std::string(menuColumn ? "Menu" : "Riding") + " Key", {0.5f, 0.5f},
                  {x + 70, 365}, {220, 50}, "KEY", 28, kTitleFont, Color::hex(kMuted));
    hudkit::Label(card, std::string(menuColumn ? "Menu" : "Riding") + " Pad", {0.5f, 0.5f},
                  {x + 290, 365}, {220, 50}, "PAD", 28, kTitleFont, Color::hex(kMuted));
  }
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const BindingAction& a = actions[i];
    const int col = a.menu ? 1 : 0;
    const float x = col ? 440.0f : -440.0f;
    // Each column counts its own rows, so the two kinds may be mixed in the list. A column's third
    // row gets 295 - 160 = 135; rows 70 high at a pitch of 80 leave a gap of 10.
    const float y = 295.0f - 80.0f * static_cast<float>(rowInColumn[col]++);
    Button& row = hudkit::Action(card, std::string("Bind ") + a.id, {0.5f, 0.5f}, {x, y}, {840, 70},
                                 0xeef2f8, 0, "", target, "");
    const int n = static_cast<int>(i);
    Ref<MainMenuController> m(menu);
    row.onClick.AddListener([m, n] {
      if (MainMenuController* c = m.get()) c->CaptureBinding(n);
    });
    // First in list order, whichever column it lands in; it stays null if there are no actions.
    if (!first) first = &row;
    GameObject& g = row.gameObject();
    Image& ring =
        ui::MakeImage("Waiting", g, {0.5f, 0.5f}, {0, 0}, {840, 70}, Color(0, 0, 0, 0), 18);
    ring.borderWidth = 6;
    ring.borderColor = Color(0, 0, 0, 0);
    // The ring covers the whole row, so it must not take the clicks meant for the button.
    ring.raycastTarget = false;
    menu.bindingRows.emplace_back(ring);
    hudkit::Label(g, "Action", {0.0f, 0.5f}, {180, 0}, {330, 60}, a.label, 32, kTextFont,
                  Color::hex(kInk), TextAnchor::MiddleLeft);
    Text& keys = hudkit::Label(g, "Keys", {0.5f, 0.5f}, {70, 0}, {220, 60}, "", 28, kTextFont,
                               Color::hex(kInk));
    Text& pads = hudkit::Label(g, "Pads", {0.5f, 0.5f}, {290, 0}, {220, 60}, "", 26, kTextFont,
                               Color::hex(kInk));
    menu.bindingKeyTexts.emplace_back(keys);
    menu.bindingPadTexts.emplace_back(pads);
  }

  Text& notice = hudkit::Label(card, "Notice", {0.5f, 0.5f}, {0, -330}, {1600, 56}, "", 32,
                               kTextFont, Color::hex(kInk));
  menu.controlsNotice = notice;
  Button& reset = hudkit::Action(card, "ResetBindings", {0.5f, 0.0f}, {-230, 80}, {400, 110},
                                 kOrange, kUndo, "DEFAULTS", target, "");
  onClick(reset, menu, [](M& c) { c.ResetBindings(); });
  Button& close = hudkit::Action(card, "CloseControlsSettings", {0.5f, 0.0f}, {230, 80}, {400, 110},
                                 kBlue, kTimes, "DONE", target, "");
  onClick(close, menu, [](M& c) { c.CloseControlsSettings(); });
  ui::DeclareFocus(card, first, &close);

  panel.AddComponent<ControlsCapture>().menu = Ref<MainMenuController>(menu);
  menu.controlsPanel = panel;
  panel.SetActive(false);
}

}  // namespace tf
