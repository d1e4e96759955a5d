#include "track/props/AutoType.h"

#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace tf {

namespace {
constexpr float kCharacterSeconds = 0.03f;

// Length in bytes of the UTF-8 sequence starting with this byte.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}
}  // namespace

void AutoType::OnEnable() {
  if (!txt) txt = GetComponent<Text>();
  if (Text* t = txt.get()) t->text.clear();
  StopCoroutine("PlayText");
  StartCoroutine("PlayText", PlayText());
}

void AutoType::OnDisable() {
  StopCoroutine("PlayText");
  if (Text* t = txt.get()) t->text.clear();
}

Coroutine AutoType::PlayText() {
  if (Text* t = txt.get()) t->text.clear();
  co_await WaitUntil([this] { return gameObject().activeInHierarchy(); });
  // One character per 0.03 s of real time; a slow frame appends every character that came due
  // meanwhile, so the story takes its time at any frame rate. A multi-byte character is
  // appended whole so the label never shows half of one.
  const std::int64_t start = Time::realMicros();
  const auto stepMicros = static_cast<std::int64_t>(kCharacterSeconds * 1e6f);
  std::size_t i = 0;
  for (std::int64_t typed = 0; i < story.size();) {
    const std::int64_t due = (Time::realMicros() - start) / stepMicros + 1;
    for (; typed < due && i < story.size(); ++typed) {
      const std::size_t n =
          std::min(sequenceLength(static_cast<unsigned char>(story[i])), story.size() - i);
      if (Text* t = txt.get()) t->text.append(story, i, n);
      i += n;
    }
    if (i < story.size()) co_await NextFrame();
  }
}

void RotateLoading::FixedUpdate() {
  const float step = Time::timeScale() == 1.0f ? speed * Time::fixedDeltaTime() : speed / 100.0f;
  transform().Rotate(Vec3(0.0f, 0.0f, step));
}

}  // namespace tf
