#include "track/props/AutoType.h"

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
  // One character per step; a multi-byte character is appended whole so the label never
  // shows half of one.
  std::size_t i = 0;
  while (i < story.size()) {
    const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(story[i])), story.size() - i);
    if (Text* t = txt.get()) t->text.append(story, i, n);
    i += n;
    co_await WaitRealSeconds(kCharacterSeconds);
  }
}

void RotateLoading::FixedUpdate() {
  const float step = Time::timeScale() == 1.0f ? speed * Time::fixedDeltaTime() : speed / 100.0f;
  transform().Rotate(Vec3(0.0f, 0.0f, step));
}

}  // namespace tf
