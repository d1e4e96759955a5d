/*
 * Collects the log's player notices in a queue and shows them one at a time. Each Update drains
 * the log, waits until the current notice's time is up, then shows the next or hides the panel.
 * The component sits on the canvas, not on the button it hides, so hiding the panel does not
 * deactivate its own object.
 */
#include "platform/ui/NoticeToast.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace tf {

void NoticeToast::Awake() { DontDestroyOnLoad(gameObject()); }

void NoticeToast::Update() {
  for (std::string& n : Log::takePlayerNotices()) queue_.push_back(std::move(n));
  if (!panel || !label) return;
  const std::int64_t now = Time::realMicros();
  if (panel->activeSelf() && now < shownUntil_) return;
  if (queue_.empty()) {
    if (panel->activeSelf()) panel->SetActive(false);
    return;
  }
  label->text = queue_.front();
  queue_.pop_front();
  shownUntil_ = now + static_cast<std::int64_t>(secondsEach * 1e6f);
  panel->SetActive(true);
}

// Puts the deadline in the past, so the next Update shows the following notice or hides the panel.
void NoticeToast::Dismiss() { shownUntil_ = 0; }

NoticeToast& NoticeToast::Create() {
  GameObject& canvas = ui::MakeCanvas("Notices", 1000);
  auto& toast = canvas.AddComponent<NoticeToast>();
  Button& pill = ui::MakeButton("Notice", canvas, {0.5f, 1.0f}, {0, -80}, {1500, 120},
                                Color(0.08f, 0.1f, 0.16f, 0.92f));
  Text& text = ui::MakeText("Text", pill.gameObject(), {0.5f, 0.5f}, {0, 0}, {1420, 100}, "", 34);
  text.wrap = true;
  text.shrinkToFit = true;
  text.color = Color::hex(0xffd75e);
  pill.onClick.AddListener([&toast] { toast.Dismiss(); });
  pill.gameObject().SetActive(false);
  toast.panel = Ref<GameObject>(&pill.gameObject());
  toast.label = Ref<Text>(&text);
  return toast;
}

}  // namespace tf
