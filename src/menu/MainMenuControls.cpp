/*
 * Shows the key and pad bindings of the game's actions and lets the player replace them one row at
 * a time. CaptureBinding makes a row wait, the next press arrives at BindingKeyDown, and a changed
 * set is stored before the rows are redrawn. The methods share controlsEditor, whose waiting row
 * and notice RefreshControlsPanel turns into text and colour.
 */
#include <string>

#include "menu/MainMenuController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The controls panel works on the input system's bindings: a rebind or a reset is stored and
// rides at once, so closing the panel has nothing to save or lose.

namespace tf {
namespace {

// Two codes read as "A / B"; an action with none shows "-", so its cell is not blank.
std::string listLabel(const std::vector<KeyCode>& codes) {
  if (codes.empty()) return "-";
  std::string s;
  for (KeyCode k : codes) s += (s.empty() ? "" : " / ") + KeyCodeLabel(k);
  return s;
}

// Without an input system the stored bindings stand in, so the panel can still be filled.
Bindings currentBindings() {
  const InputSystem* in = Input::system();
  return in ? in->bindings() : LoadBindings();
}

}  // namespace

void MainMenuController::registerControlsOperations() {
  RegisterMessage("OpenControlsSettings", [this](const MessageArg&) { OpenControlsSettings(); });
  RegisterMessage("CloseControlsSettings", [this](const MessageArg&) { CloseControlsSettings(); });
  RegisterMessage("CaptureBinding", [this](const MessageArg& a) { CaptureBinding(ArgInt(a)); });
  RegisterMessage("ResetBindings", [this](const MessageArg&) { ResetBindings(); });
}

void MainMenuController::OpenControlsSettings() {
  playClick();
  controlsEditor.cancel();
  controlsEditor.notice = "Click an action, then press its new key or pad button";
  if (GameObject* p = controlsPanel.get()) p->SetActive(true);
  RefreshControlsPanel();
}

void MainMenuController::CloseControlsSettings() {
  playClick();
  controlsEditor.cancel();
  if (GameObject* p = controlsPanel.get()) p->SetActive(false);
}

void MainMenuController::CaptureBinding(int n) {
  controlsEditor.capture(n, Time::frameCount());
  RefreshControlsPanel();
}

void MainMenuController::BindingKeyDown(KeyCode k) {
  // The press works on a copy, so comparing it with the current set afterwards tells whether there
  // is anything to store. A press the editor does not take leaves the panel as it is.
  Bindings b = currentBindings();
  if (!controlsEditor.press(b, k, Time::frameCount())) return;
  if (b != currentBindings()) StoreBindings(b);
  RefreshControlsPanel();
}

void MainMenuController::ResetBindings() {
  playClick();
  controlsEditor.cancel();
  StoreBindings(Bindings());
  controlsEditor.notice = "Every action has its first keys and buttons again";
  RefreshControlsPanel();
}

// Row i belongs to action i of Bindings::actions(). With capturing at 2, the third row shows "..."
// in both columns and gets the coloured ring; lists shorter than the actions are skipped.
void MainMenuController::RefreshControlsPanel() {
  const Bindings b = currentBindings();
  const auto& actions = Bindings::actions();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const bool waiting = controlsEditor.capturing == static_cast<int>(i);
    if (i < bindingKeyTexts.size()) {
      if (Text* t = bindingKeyTexts[i].get())
        t->text = waiting ? "..." : listLabel(b.keys(actions[i].id));
    }
    if (i < bindingPadTexts.size()) {
      if (Text* t = bindingPadTexts[i].get())
        t->text = waiting ? "..." : listLabel(b.pads(actions[i].id));
    }
    if (i < bindingRows.size()) {
      if (Image* ring = bindingRows[i].get())
        ring->borderColor = waiting ? Color::hex(0xffc21a) : Color(0, 0, 0, 0);
    }
  }
  if (Text* t = controlsNotice.get()) t->text = controlsEditor.notice;
}

}  // namespace tf
