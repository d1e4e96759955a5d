/*
 * Turns stored level results into visible star pictures, and copies the layout of one button row
 * onto others. A star message carries a record index; the matching method picks that set's records
 * from the economy, bestStars reads the count, and show switches the pictures. The layout copier
 * works apart from this: a call rereads its source row and writes positions, scales and sizes onto
 * the target rows.
 */
#include "menu/LevelsStars.h"

#include <algorithm>

#include "data/EconomyManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace tf {
namespace {

// The negative test comes before the cast, because a negative int would become a huge unsigned
// index. An index past the records counts as zero stars.
template <class Records>
int bestStars(const Records& records, int levelnum) {
  if (levelnum < 0 || static_cast<std::size_t>(levelnum) >= records.size()) return 0;
  return records[static_cast<std::size_t>(levelnum)].Most_Stars();
}

const GameEconomy* economy() {
  return EconomyManager::instance ? &EconomyManager::instance->Game_Eco : nullptr;
}

}  // namespace

LevelsStars::LevelsStars() {
  RegisterMessage("ApplyStars", [this](const MessageArg& a) { ApplyStars(ArgInt(a)); });
  RegisterMessage("ApplyStarsChallange",
                  [this](const MessageArg& a) { ApplyStarsChallange(ArgInt(a)); });
  RegisterMessage("ApplyStarsMultiplayer",
                  [this](const MessageArg& a) { ApplyStarsMultiplayer(ArgInt(a)); });
}

// Without an economy the row keeps its present look instead of dropping to zero stars.
void LevelsStars::ApplyStars(int levelnum) {
  if (const GameEconomy* e = economy()) show(bestStars(e->level_details, levelnum));
}
void LevelsStars::ApplyStarsChallange(int levelnum) {
  if (const GameEconomy* e = economy()) show(bestStars(e->level_detailsChallange, levelnum));
}
void LevelsStars::ApplyStarsMultiplayer(int levelnum) {
  if (const GameEconomy* e = economy()) show(bestStars(e->level_detailsMultiplayer, levelnum));
}

void LevelsStars::show(int count) {
  // A damaged record may hold more than the three stars a result can earn.
  const int n = std::clamp(count, 0, static_cast<int>(stars.size()));
  // With three pictures and a count of 2, slots 0 and 1 are shown and slot 2 is hidden.
  for (std::size_t i = 0; i < stars.size(); ++i) {
    if (GameObject* s = stars[i].get()) s->SetActive(static_cast<int>(i) < n);
  }
}

levelbuttons::levelbuttons() {
  RegisterMessage("ChangeChilderenTransForm",
                  [this](const MessageArg&) { ChangeChilderenTransForm(); });
}

void levelbuttons::ChangeChilderenTransForm() {
  // Emptied before refilling, so a repeated call does not append the source row twice.
  children.clear();
  GameObject* original = OringalParent.get();
  if (!original) return;
  for (Transform* c : original->transform().children()) children.emplace_back(&c->gameObject());
  for (const Ref<GameObject>& p : ChangeParent) {
    GameObject* parent = p.get();
    if (!parent) continue;
    const auto& targets = parent->transform().children();
    // Pairs buttons by position and stops at the shorter row: five sources and three targets copy
    // three layouts.
    for (std::size_t k = 0; k < children.size() && k < targets.size(); ++k) {
      GameObject* from = children[k].get();
      if (!from) continue;
      Transform& to = *targets[k];
      to.setLocalPosition(from->transform().localPosition());
      to.setLocalScale(from->transform().localScale());
      RectTransform* fromRect = from->GetComponent<RectTransform>();
      RectTransform* toRect = to.gameObject().GetComponent<RectTransform>();
      if (fromRect && toRect) {
        toRect->anchoredPosition = fromRect->anchoredPosition;
        toRect->sizeDelta = fromRect->sizeDelta;
      }
    }
  }
}

}  // namespace tf
