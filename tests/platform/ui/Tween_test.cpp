/*
 * Drives tweens and panels with engine frames of known length and checks the values they write to
 * transforms and canvas groups. A tween is set up by its fields, started with PlayForward or
 * PlayReverse, and moved on by the frames that follow; PanelAnimation plays the tweens on its own
 * object in either direction. Expected values come from adding up frame times, so a changed frame
 * length or count shifts what the checks see. Time scale is global, and the tests that set it to
 * zero put it back.
 */
#include "platform/ui/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Easing.h"
#include "platform/ui/PanelAnimation.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

// Slightly short of 1/120 s: 60 frames last 499980 us, so a half-second tween needs 61 to finish.
constexpr std::int64_t kFrame = 8333;  // 120 frames per second, as the tests of the core

class TweenTest : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  StandardEngine engine;
};

TEST_F(TweenTest, OnceEndsExactlyAfterItsDurationAndReportsOnce) {
  GameObject& go = GameObject::Create("coin");
  auto& t = go.AddComponent<TweenPosition>();
  t.from = {0, 0, 0};
  t.to = {0, 3, 0};
  t.duration = 0.2f;
  t.ease = Ease::Linear;
  int finished = 0;
  t.onFinished.AddListener([&] { ++finished; });
  t.PlayForward();
  EXPECT_EQ(go.transform().localPosition().y, 0.0f) << "starts from `from` at once";
  frames(1);
  EXPECT_NEAR(go.transform().localPosition().y, 3.0f * 8333 / 200000, 1e-4f);
  // 0.2 s = 24.0 frames of 8333 us (199992 us): not over after 24, over after 25.
  frames(23);
  EXPECT_TRUE(t.isPlaying());
  frames(1);
  EXPECT_FALSE(t.isPlaying());
  EXPECT_EQ(go.transform().localPosition().y, 3.0f);
  frames(10);
  EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, GameTimeStandsStillAtTimeScaleZeroUnlessTheTweenIgnoresIt) {
  GameObject& go = GameObject::Create("panel");
  auto& game = go.AddComponent<TweenScale>();
  game.from = Vec3(0.0f);
  game.to = Vec3(1.0f);
  game.duration = 0.5f;
  GameObject& other = GameObject::Create("pausePanel");
  auto& real = other.AddComponent<TweenScale>();
  real.from = Vec3(0.0f);
  real.to = Vec3(1.0f);
  real.duration = 0.5f;
  real.ignoreTimeScale = true;
  Time::setTimeScale(0.0f);
  game.PlayForward();
  real.PlayForward();
  // These frames last about 0.508 s of real time, enough for the tween that ignores the scale,
  // while the other has received no time and still sits at its start.
  frames(61);
  EXPECT_EQ(go.transform().localScale().x, 0.0f);
  EXPECT_EQ(other.transform().localScale().x, 1.0f);
  EXPECT_FALSE(real.isPlaying());
  Time::setTimeScale(1.0f);
  frames(61);
  EXPECT_EQ(go.transform().localScale().x, 1.0f);
}

TEST_F(TweenTest, ReversingMidwayTurnsBackFromWhereItIs) {
  GameObject& go = GameObject::Create("fade");
  go.AddComponent<CanvasGroup>();
  auto& t = go.AddComponent<TweenAlpha>();
  t.from = 0.0f;
  t.to = 1.0f;
  t.duration = 1.0f;
  t.ease = Ease::Linear;
  t.PlayForward();
  frames(60);  // ~0.5 s
  float mid = go.GetComponent<CanvasGroup>()->alpha;
  EXPECT_NEAR(mid, 0.5f, 0.01f);
  // Turning back keeps the progress made, so from about 0.5 the next 30 frames (0.25 s) lead to
  // 0.25, and 61 frames in all run past the start, where the value is held at 0.
  t.PlayReverse();
  EXPECT_EQ(go.GetComponent<CanvasGroup>()->alpha, mid) << "no jump when turning back";
  frames(30);
  EXPECT_NEAR(go.GetComponent<CanvasGroup>()->alpha, 0.25f, 0.01f);
  frames(31);
  EXPECT_EQ(go.GetComponent<CanvasGroup>()->alpha, 0.0f);
  EXPECT_FALSE(t.isPlaying());
}

TEST_F(TweenTest, PingPongPulsesWithoutEndAndBouncesInsideLongFrames) {
  GameObject& go = GameObject::Create("dailyrewardButton");
  auto& t = go.AddComponent<TweenScale>();
  t.from = Vec3(1.0f);
  t.to = Vec3(1.2f);
  t.duration = 0.5f;
  t.ease = Ease::Linear;
  t.style = Tween::Style::PingPong;
  int finished = 0;
  t.onFinished.AddListener([&] { ++finished; });
  t.PlayForward();
  engine.frame(250000);
  EXPECT_NEAR(go.transform().localScale().x, 1.1f, 1e-5f);
  // One frame may contain a turning point, and the time left over has to be spent in the new
  // direction. Dropping it would leave the scale at the top, 1.2.
  engine.frame(500000);  // up to the top at 0.5 s, back down to 1.1 at 0.75 s
  EXPECT_NEAR(go.transform().localScale().x, 1.1f, 1e-5f);
  EXPECT_FALSE(t.isForward());
  engine.frame(250000);  // bottom at 1.0 s
  EXPECT_NEAR(go.transform().localScale().x, 1.0f, 1e-5f);
  engine.frame(1100000);  // 2.1 s: two more swings and 0.1 s up
  EXPECT_NEAR(go.transform().localScale().x, 1.04f, 1e-5f);
  EXPECT_TRUE(t.isPlaying());
  EXPECT_EQ(finished, 0);

  // playOnEnable restarts the pulse from the beginning each time the object is shown.
  t.playOnEnable = true;
  go.SetActive(false);
  // No frame runs between showing the object and the check, so the restart must write the start
  // value at once.
  go.SetActive(true);
  EXPECT_EQ(go.transform().localScale().x, 1.0f);
  EXPECT_TRUE(t.isPlaying());
}

TEST_F(TweenTest, RotationTurnsAFullCircleByEulerAngles) {
  GameObject& go = GameObject::Create("coin");
  auto& t = go.AddComponent<TweenRotation>();
  t.from = {0, 0, 0};
  // 0 and -360 degrees are the same orientation, so blending orientations would give no motion;
  // the angles themselves have to be interpolated.
  t.to = {0, -360, 0};
  t.duration = 0.5f;
  t.ease = Ease::Linear;
  t.PlayForward();
  engine.frame(125000);
  Vec3 fwd = go.transform().forward();  // a quarter turn about y: forward swings to +x
  EXPECT_NEAR(fwd.x, 1.0f, 1e-4f);
  engine.frame(250000);
  EXPECT_NEAR(go.transform().forward().x, -1.0f, 1e-4f);
  engine.frame(125000);
  EXPECT_NEAR(go.transform().forward().z, -1.0f, 1e-4f);
}

TEST_F(TweenTest, EasingCurvesStartAndEndInPlace) {
  // OutBack passes 1 on its way, so just the two ends are held to fixed values for all these
  // curves; they let a tween start and stop without a jump.
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                 Ease::OutCubic, Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine,
                 Ease::InBack, Ease::OutBack, Ease::InOutBack, Ease::OutElastic, Ease::OutBounce}) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-5f);
  }
  EXPECT_LT(Evaluate(Ease::InQuad, 0.5f), 0.5f);
  EXPECT_GT(Evaluate(Ease::OutQuad, 0.5f), 0.5f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f) << "overshoots";
}

// Plays the pop-up of a stunt counter the way the HUD does: open it if closed and close it
// 4 s later if still open.
class Popper : public Behaviour {
 public:
  // Must be set before Pop, which uses it unchecked, and must outlive a pending goBack.
  PanelAnimation* panel = nullptr;
  // A pop while the panel is open returns early and does not extend its time. Stopping the old
  // goBack matters when something else closed the panel before its 4 s were up: that timer would
  // otherwise close the new pop-up too soon.
  void Pop() {
    if (panel->isOpen()) return;
    panel->PlayOpenClose();
    StopCoroutine("goBack");
    StartCoroutine("goBack", goBack(panel));
  }
  static Coroutine goBack(PanelAnimation* p) {
    co_await WaitSeconds(4.0f);
    // PlayOpenClose toggles, so without this check a panel closed in the meantime would be opened.
    if (p->isOpen()) p->PlayOpenClose();
  }
};

TEST_F(TweenTest, PanelPlaysTheOppositeOfItsLastStateAndReportsIt) {
  GameObject& go = GameObject::Create("stunts");
  auto& scale = go.AddComponent<TweenScale>();
  scale.from = Vec3(0.0f);
  scale.to = Vec3(1.0f);
  scale.duration = 0.25f;
  scale.ease = Ease::OutBack;
  auto& fade = go.AddComponent<TweenAlpha>();
  go.AddComponent<CanvasGroup>();
  fade.duration = 0.25f;
  auto& panel = go.AddComponent<PanelAnimation>();
  std::vector<bool> events;
  panel.onOpened.AddListener([&] { events.push_back(true); });
  panel.onClosed.AddListener([&] { events.push_back(false); });
  EXPECT_FALSE(panel.isOpen());
  EXPECT_EQ(go.transform().localScale().x, 0.0f) << "a closed panel starts at its tweens' start";

  panel.PlayOpenClose();
  EXPECT_TRUE(panel.isOpen()) << "open from the moment it starts opening";
  frames(12);
  EXPECT_TRUE(panel.isAnimating());
  panel.PlayOpenClose();  // closes halfway through the opening
  EXPECT_FALSE(panel.isOpen());
  frames(40);
  EXPECT_FALSE(panel.isAnimating());
  EXPECT_EQ(go.transform().localScale().x, 0.0f);
  EXPECT_EQ(go.GetComponent<CanvasGroup>()->alpha, 0.0f);
  panel.PlayOpenClose();
  frames(40);
  EXPECT_TRUE(panel.isOpen());
  EXPECT_EQ(go.transform().localScale().x, 1.0f);
  // The first opening was turned back before it finished, so it reported nothing; the events come
  // from the completed closing and the second opening.
  EXPECT_EQ(events, (std::vector<bool>{false, true}));

  // Three flips within 4 s: opens at the first, closes 4 s after the first.
  panel.PlayOpenClose();
  frames(40);
  auto& popper = GameObject::Create("hud").AddComponent<Popper>();
  popper.panel = &panel;
  popper.Pop();
  frames(120);  // 1 s
  popper.Pop();
  frames(120);
  popper.Pop();
  // 120 + 120 + 239 = 479 frames last 3.9915 s; two more make 481 and 4.0082 s, past the wait.
  // isOpen turns false when closing starts, so the check need not wait for the animation.
  frames(239);  // just before 4 s from the first
  EXPECT_TRUE(panel.isOpen());
  frames(2);
  EXPECT_FALSE(panel.isOpen());
}

TEST_F(TweenTest, PanelThatDeactivatesShowsItselfToOpenAndHidesOnceClosed) {
  GameObject& go = GameObject::Create("FadePanel");
  auto& fade = go.AddComponent<TweenAlpha>();
  go.AddComponent<CanvasGroup>();
  fade.duration = 0.5f;
  fade.ignoreTimeScale = true;
  auto& panel = go.AddComponent<PanelAnimation>();
  panel.deactivateWhenClosed = true;
  go.SetActive(false);
  Time::setTimeScale(0.0f);  // the menu fades while game time is frozen
  panel.PlayOpenClose();
  EXPECT_TRUE(go.activeSelf());
  frames(61);
  EXPECT_EQ(go.GetComponent<CanvasGroup>()->alpha, 1.0f);
  panel.PlayOpenClose();
  frames(30);
  EXPECT_TRUE(go.activeSelf()) << "still fading out";
  // 30 + 32 = 62 frames last 0.517 s, past the 0.5 s fade. Deactivating the object any sooner
  // would make it vanish in mid-fade.
  frames(32);
  EXPECT_FALSE(go.activeSelf());
  Time::setTimeScale(1.0f);
}

}  // namespace

// A pulse left alone comes back to its start and holds there, so a screen nobody touches
// stops changing; the next input sets it going again.
TEST_F(TweenTest, AnEndlessTweenRestsAtItsStartWhileNobodyIsThere) {
  GameObject& go = GameObject::Create("play");
  auto& t = go.AddComponent<TweenPosition>();
  t.from = {0, 0, 0};
  t.to = {0, 1, 0};
  t.duration = 0.5f;
  t.style = Tween::Style::PingPong;
  t.restWhenIdle = 2.0f;
  t.PlayForward();
  frames(120 * 2 + 30);  // idle, then on to the end of the swing it is in
  // After 390 frames, 3.25 s, a pulse still running would be in the middle of an upward swing, so
  // a position of exactly zero shows that it rests. The check 120 frames later falls on the same
  // point of the cycle.
  frames(120);
  EXPECT_EQ(go.transform().localPosition(), Vec3(0.0f));
  frames(120);
  EXPECT_EQ(go.transform().localPosition(), Vec3(0.0f));
  Input::system()->keyDown(KeyCode::Space);
  frames(30);
  EXPECT_GT(go.transform().localPosition().y, 0.1f);
}
