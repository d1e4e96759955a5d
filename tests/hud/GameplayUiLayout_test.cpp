// The in-level screens laid out at the aspects players hold their screens in: nothing that
// matters leaves the screen or its card, and the pieces that show together keep apart.
// Layout only (the UI's own rects), so no GL is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "data/PreferenceKeys.h"
#include "hud/FakeHudLevel.h"
#include "hud/GameplayUi.h"
#include "hud/UIController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/StandardEngine.h"

namespace tf::testing {
namespace {

struct Aspect {
  const char* name;
  Vec2 screen;
  int uiScale = 100;  // the player's interface size, percent
};

void PrintTo(const Aspect& a, std::ostream* os) { *os << a.name; }

const Aspect kAspects[] = {{"16x9", {1280, 720}},
                           {"16x10", {1440, 900}},
                           {"4x3", {960, 720}},
                           {"21x9", {1680, 720}},
                           {"16x9_large", {1280, 720}, 150},
                           {"4x3_large", {960, 720}, 150},
                           {"21x9_large", {1680, 720}, 150}};

// The axis-aligned box around an element as laid out (turns and scales included).
Rect Box(const GameObject& go) {
  Vec2 c[4];
  go.GetComponent<RectTransform>()->canvasCorners(c);
  Vec2 lo = c[0], hi = c[0];
  for (const auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::FromMinMax(lo, hi);
}

// Grown about its centre by a factor: a pulse's peak, or a spinner's sweep.
Rect Grown(const Rect& r, float k) {
  const Vec2 c = r.center(), h = r.size() * (0.5f * k);
  return Rect::FromMinMax(c - h, c + h);
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string Show(const Rect& r) {
  std::string s = "[";
  s += std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " .. ";
  s += std::to_string(static_cast<int>(r.x + r.width)) + "," +
       std::to_string(static_cast<int>(r.y + r.height));
  return s + "]";
}

class ScreensLayout : public ::testing::TestWithParam<Aspect> {
 protected:
  void SetUp() override {
    engine.system<UiSystem>().setScreenSize(GetParam().screen);
    PreferenceKeys::setInt(PreferenceKeys::UiScale, GetParam().uiScale);
    ui = &BuildGameplayUi();
    ui->level = std::make_shared<FakeHudLevel>();
    engine.frame(16666);
    const Vec2 size = ui->gameObject().GetComponent<Canvas>()->size();
    screen = {0, 0, size.x, size.y};
  }

  GameObject& find(const std::string& path) {
    Transform* t = ui->transform().Find(path);
    if (!t) ADD_FAILURE() << "no " << path;
    return t ? t->gameObject() : ui->gameObject();
  }

  // Every piece of a card but its shadow and ribbon lies on the card's face, the face and the
  // ribbon lie on the screen, and the card's own pieces (the ribbon among them) keep apart.
  void expectCardWhole(const std::string& path) {
    SCOPED_TRACE(path);
    GameObject& card = find(path);
    const Rect face = Box(find(path + "/Face"));
    EXPECT_TRUE(Inside(face, screen)) << Show(face) << " on " << Show(screen);
    std::vector<std::pair<std::string, Rect>> pieces;
    for (Transform* child : card.transform().children()) {
      const std::string& name = child->gameObject().name;
      if (name == "Shadow" || name == "Face") continue;
      const Rect r = Box(child->gameObject());
      if (name == "Ribbon") {
        EXPECT_TRUE(Inside(r, screen)) << "ribbon " << Show(r);
      } else {
        EXPECT_TRUE(Inside(r, face)) << name << " " << Show(r) << " off the face " << Show(face);
      }
      pieces.emplace_back(name, r);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      for (std::size_t j = i + 1; j < pieces.size(); ++j) {
        const Rect &a = pieces[i].second, &b = pieces[j].second;
        // A star pops onto its own grey back; that pair is meant to coincide.
        const bool sameSpot = std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
        EXPECT_TRUE(sameSpot || !Overlap(a, b))
            << pieces[i].first << " " << Show(a) << " / " << pieces[j].first << " " << Show(b);
      }
    }
  }

  TempHome home;
  StandardEngine engine;
  UIController* ui = nullptr;
  Rect screen;
};

TEST_P(ScreensLayout, EveryCardKeepsItsPiecesOnItAndOnScreen) {
  for (const char* card :
       {"ChallengeInfo/Card", "LevelFailed/CheckpointOffer", "LevelFailed/GameOver",
        "LevelComplete/Card", "Pause/Card", "RateUs/Card"}) {
    expectCardWhole(card);
  }
  // The result buttons sit in a row of their own on the card.
  const Rect face = Box(find("LevelComplete/Card/Face"));
  for (Transform* b : find("LevelComplete/Card/Buttons").transform().children()) {
    EXPECT_TRUE(Inside(Box(b->gameObject()), face)) << b->gameObject().name;
  }
}

TEST_P(ScreensLayout, ChallengeStartButtonStaysOnItsCardAtItsPulsesPeak) {
  const Rect face = Box(find("ChallengeInfo/Card/Face"));
  const Rect start = Grown(Box(find("ChallengeInfo/Card/Start")), 1.05f);
  EXPECT_TRUE(Inside(start, face)) << Show(start) << " off " << Show(face);
  EXPECT_FALSE(Overlap(start, Box(find("ChallengeInfo/Card/Back")))) << "start on the last row";
}

TEST_P(ScreensLayout, TimeOutNoticeClearsTheFailureScreenAndDrawsOverItsDimmer) {
  GameObject& timesUp = find("TimesUp");
  const Rect notice = Box(timesUp);
  EXPECT_TRUE(Inside(notice, screen));
  for (const char* other : {"LevelFailed/Ribbon", "LevelFailed/CheckpointOffer/Face",
                            "LevelFailed/GameOver/Face", "LevelFailed/NoVideo"}) {
    const Rect r = Box(find(other));
    EXPECT_FALSE(Overlap(notice, r))
        << other << " " << Show(r) << " under the notice " << Show(notice);
  }
  // The no-video toast keeps off both cards too.
  for (const char* card : {"LevelFailed/CheckpointOffer/Face", "LevelFailed/GameOver/Face"}) {
    EXPECT_FALSE(Overlap(Box(find("LevelFailed/NoVideo")), Box(find(card)))) << card;
  }
  // Siblings draw in order: the notice must come after the failure screen's dimmer.
  const auto& order = ui->transform().children();
  std::size_t noticeAt = 0, failedAt = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (&order[i]->gameObject() == &timesUp) noticeAt = i;
    if (&order[i]->gameObject() == ui->LevelFailedPanel.get()) failedAt = i;
  }
  EXPECT_GT(noticeAt, failedAt);
}

TEST_P(ScreensLayout, LoadingCoverPiecesKeepApart) {
  struct Piece {
    const char* path;
    float grow;  // the bike pulses; the spinner sweeps its square's diagonal as it turns
  };
  const Piece pieces[] = {{"LoadingModels/Bike", 1.06f},
                          {"Loading/Spinner", std::sqrt(2.0f)},
                          {"Loading/Dots", 1.0f},
                          {"Loading/Text", 1.0f},
                          {"Loading/Hint", 1.0f}};
  std::vector<Rect> rects;
  for (const Piece& p : pieces) {
    rects.push_back(Grown(Box(find(p.path)), p.grow));
    EXPECT_TRUE(Inside(rects.back(), screen)) << p.path << " " << Show(rects.back());
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      EXPECT_FALSE(Overlap(rects[i], rects[j])) << pieces[i].path << " " << Show(rects[i]) << " / "
                                                << pieces[j].path << " " << Show(rects[j]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Aspects, ScreensLayout, ::testing::ValuesIn(kAspects),
                         [](const ::testing::TestParamInfo<Aspect>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tf::testing
