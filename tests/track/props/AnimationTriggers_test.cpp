/*
 * Drives the small scripts that play animations, type text, spin, relay events and dress the
 * loading cover, and checks what they leave behind. A test builds its objects by hand, advances
 * the engine by a fixed number of frames of known length, and reads the state of the animator,
 * text or transform. Trigger handlers are called directly and other methods through SendMessage,
 * so no physics contact or button is needed. Time scale and the GameManager instance are shared by
 * all tests, so a test that changes one puts it back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFactory.h"
#include "support/StandardEngine.h"
#include "track/props/AutoType.h"
#include "track/props/CustomSceneEvent.h"
#include "track/props/LoadingCover.h"
#include "track/props/PlayAnimationByTrigger.h"
#include "track/props/PlayAnimationScript.h"
#include "track/props/SimpleAnimation.h"

using namespace tf;

namespace {

// Each layer has a "Null" state beside its default, because an empty state name is expected to
// fade the layer there. There is one parameter of each kind, so a single trigger event can
// exercise all four.
std::shared_ptr<AnimatorController> rigController() {
  auto c = std::make_shared<AnimatorController>();
  c->addBool("ThirdCam");
  c->addInt("view");
  c->addFloat("zoom");
  c->addTrigger("shake");
  auto& base = c->base();
  base.defaultState = "Side";
  base.addState("Side");
  base.addState("Wide");
  base.addState("Null");
  auto& top = c->addLayer("Overlay");
  top.defaultState = "Wobble";
  top.addState("Wobble");
  top.addState("Null");
  return c;
}

class AnimationTriggers : public ::testing::Test {
 protected:
  StandardEngine engine;
  // The default frame lasts 10 ms, so 100 frames make one second; the counts in the tests are
  // chosen from that.
  void frames(int n, std::int64_t micros = 10000) {
    for (int i = 0; i < n; ++i) engine.frame(micros);
  }
};

}  // namespace

TEST_F(AnimationTriggers, EnterHalfPlaysStatesFadesEmptyLayersAndSetsParameters) {
  GameObject& rig = GameObject::Create("BikeCameraRig");
  Animator& anim = rig.AddComponent<Animator>(rigController());
  GameObject* volume = nullptr;
  PlayAnimationByTrigger* pat = nullptr;
  {
    ConstructionScope scope;
    volume = &GameObject::Create("Volume");
    volume->AddComponent<BoxCollider>(Vec3(2)).setIsTrigger(true);
    pat = &volume->AddComponent<PlayAnimationByTrigger>();
    auto& in = pat->triggerEnterEvent;
    in.useThisTriggerEvent = true;
    in.activatorTags = {"Player"};
    // Entries go by layer number: "Wide" is for the base layer and the empty one for the overlay.
    in.stateNamesByLayer = {"Wide", ""};
    in.setBool = {{"ThirdCam", true}};
    in.setInt = {{"view", 2}};
    in.setFloat = {{"zoom", 0.5f}};
    in.setTrigger = {{"shake", true}};
    auto& out = pat->triggerExitEvent;  // off: ignores everything
    out.activatorTags = {"Player"};
    out.setBool = {{"ThirdCam", false}};
  }
  frames(2);
  EXPECT_EQ(pat->triggerEnterEvent.animator.get(), &anim) << "found by the rig's name";
  EXPECT_EQ(pat->triggerEnterEvent.animatorGOName, "BikeCameraRig");

  GameObject& rock = GameObject::Create("Rock");
  auto& rc = rock.AddComponent<SphereCollider>(0.2f);
  pat->OnTriggerEnter(rc);
  EXPECT_FALSE(anim.GetBool("ThirdCam")) << "tag not listed";

  GameObject& wheel = GameObject::Create("Wheel");
  wheel.tag = "Player";
  auto& wc = wheel.AddComponent<SphereCollider>(0.2f);
  pat->OnTriggerEnter(wc);
  EXPECT_TRUE(anim.GetBool("ThirdCam"));
  EXPECT_EQ(anim.GetInteger("view"), 2);
  EXPECT_FLOAT_EQ(anim.GetFloat("zoom"), 0.5f);
  // Gives the fades 0.2 s to finish before the current states are read.
  frames(20);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Wide"));
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(1).IsName("Null"))
      << "empty entry fades the layer out";

  // The exit half lists the right tag and holds a false value for ThirdCam, so its switch being
  // off is the one thing that keeps the parameter true.
  pat->OnTriggerExit(wc);
  EXPECT_TRUE(anim.GetBool("ThirdCam")) << "the exit half is off";
}

TEST_F(AnimationTriggers, ResetClearsAPendingTriggerAndMissingRigIsSilent) {
  auto c = std::make_shared<AnimatorController>();
  c->addTrigger("go");
  c->base().addState("Idle");
  c->base().addState("Go");
  // The only way from Idle to Go is the trigger, so ending in Idle shows that it was no longer
  // set.
  c->base().addTransition("Idle", "Go", 0.0f).conditions.push_back({"go", ConditionMode::If});
  GameObject& cam = GameObject::Create("Cam");
  cam.SetActive(false);  // holds the trigger unconsumed
  Animator& anim = cam.AddComponent<Animator>(c);
  PlayAnimationByTrigger::AnimatorTriggerEvent half;
  half.useThisTriggerEvent = true;
  half.animator = &anim;
  half.setTrigger = {{"go", true}};
  half.ApplyAnimatorUpdates();
  // In setTrigger, false means reset and not "leave alone". The first call arms the trigger, this
  // one clears it, and the camera is woken only afterwards.
  half.setTrigger = {{"go", false}};
  half.ApplyAnimatorUpdates();
  cam.SetActive(true);
  frames(5);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Idle"))
      << "the reset trigger never fires";

  // A name that matches nothing leaves the animator empty, and applying the event must then return
  // quietly, even with a state listed.
  PlayAnimationByTrigger::AnimatorTriggerEvent lost;
  lost.animatorGOName = "NoSuchRig";
  lost.FindAnimator();
  EXPECT_FALSE(lost.animator);
  lost.useThisTriggerEvent = true;
  lost.stateNamesByLayer = {"Wide"};
  lost.ApplyAnimatorUpdates();  // nothing to drive, nothing happens
}

TEST_F(AnimationTriggers, AutoTypeTypesInRealTimeAndRestartsOnReactivation) {
  GameObject* label = nullptr;
  Text* text = nullptr;
  {
    ConstructionScope scope;
    label = &GameObject::Create("Hint");
    text = &label->AddComponent<Text>();
    text->text = "old";
    // The story has to be in place before typing begins. The surrounding scope holds back the
    // component's start until its closing brace, which is why the text can be checked right after
    // it.
    label->AddComponent<AutoType>().story = std::string(100, 'a');
  }
  EXPECT_EQ(text->text.size(), 1u) << "emptied, then the first character at once";
  Time::setTimeScale(0.0f);  // paused: still types
  frames(150);               // 1.5 s of real time
  // One character appears at once and one more every 0.03 s: 1 + 1.5 / 0.03 = 51. The margin of
  // one allows for rounding at the frame edges.
  EXPECT_NEAR(static_cast<double>(text->text.size()), 51.0, 1.0);
  label->SetActive(false);
  EXPECT_TRUE(text->text.empty());
  label->SetActive(true);
  EXPECT_EQ(text->text.size(), 1u) << "from the start again";
  // Three more seconds would bring 101 characters, so typing must stop at the end of the 100 in
  // the story.
  frames(300);
  EXPECT_EQ(text->text.size(), 100u);
  // A slow window (10 frames a second) keeps the pace: a character per 0.03 s, not per frame.
  label->SetActive(false);
  label->SetActive(true);
  // Again 1.5 s, but in 15 long frames. Typing one character per frame would reach only about 16,
  // not 51.
  frames(15, 100000);
  EXPECT_NEAR(static_cast<double>(text->text.size()), 51.0, 1.0);
  // The time scale is global, so the normal speed is restored for the tests that follow.
  Time::setTimeScale(1.0f);
}

// At full speed one second holds 50 physics steps of 1.8 degrees, making 90. At half scale there
// are half as many steps and each turns half as far, 25 * 0.9 = 22.5, so the result is a quarter
// and not a half. At zero scale no step runs.
TEST_F(AnimationTriggers, SpinnerTurnsPerPhysicsStep) {
  struct Case {
    float scale;
    float degreesAfterOneSecond;
  } cases[] = {{1.0f, 90.0f}, {0.5f, 90.0f / 100.0f * 25.0f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    GameObject& g = GameObject::Create("Spinner");
    g.AddComponent<RotateLoading>().speed = 90.0f;
    Time::setTimeScale(c.scale);
    // A frame of zero length adds no time, so the measured second begins from the rotation read
    // next.
    frames(1, 0);
    const Quat start = g.transform().localRotation();
    frames(50, 20000);
    const float turned =
        glm::degrees(glm::angle(glm::inverse(start) * g.transform().localRotation()));
    EXPECT_NEAR(turned, c.degreesAfterOneSecond, 0.1f);
    Destroy(&g);
  }
  Time::setTimeScale(1.0f);
}

TEST_F(AnimationTriggers, PlayOnActivationFallsBackToTheClipPlayer) {
  GameObject& withAnimator = GameObject::Create("Door");
  // The object stays inactive until its fields are filled, because activation is what plays the
  // state.
  withAnimator.SetActive(false);
  auto c = std::make_shared<AnimatorController>();
  c->base().addState("Closed");
  c->base().addState("Open");
  Animator& anim = withAnimator.AddComponent<Animator>(c);
  auto& pas = withAnimator.AddComponent<PlayAnimationScript>();
  pas.stateName = "Open";
  int ended = 0;
  pas.animationEndEvent.AddListener([&] { ++ended; });
  withAnimator.SetActive(true);
  frames(2);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Open"));
  // SendMessage finds the method by its name as text, so renaming the method means changing the
  // string here too.
  withAnimator.SendMessage("PlayAnimationEndEvents");
  EXPECT_EQ(ended, 1);

  GameObject& plain = GameObject::Create("Sign");
  plain.SetActive(false);
  auto& clips = plain.AddComponent<SimpleAnimation>();
  auto& pop = plain.AddComponent<TweenScale>();
  auto& wave = plain.AddComponent<TweenScale>();
  clips.AddClip("pop", pop);
  clips.AddClip("wave", wave);
  auto& as = plain.AddComponent<AnimationScript>();
  // Two names are set so the two ways in can be told apart: activation plays stateName, and the
  // message plays selectedstatename.
  as.stateName = "pop";
  as.selectedstatename = "wave";
  plain.SetActive(true);
  EXPECT_EQ(clips.lastPlayed(), "pop");
  plain.SendMessage("selectanimationplay");
  EXPECT_EQ(clips.lastPlayed(), "wave");
}

TEST_F(AnimationTriggers, RelayFansOutAndPanelToggles) {
  GameObject& g = GameObject::Create("Relay");
  auto& cse = g.AddComponent<CustomSceneEvent>();
  int a = 0, b = 0;
  cse.customEvent.AddListener([&] { ++a; });
  cse.customEvent.AddListener([&] { ++b; });
  g.SendMessage("CallEvent");
  EXPECT_EQ(a + b, 2);

  GameObject& panel = GameObject::Create("Panel");
  auto& pa = panel.AddComponent<PanelAnimation>();
  panel.AddComponent<PlayUIAnim>();
  frames(1);
  // The state is read and not assumed, so the test holds whether a panel begins open or closed.
  // Two toggles must bring it back.
  const bool before = pa.isOpen();
  panel.SendMessage("PlayAnim");
  EXPECT_NE(pa.isOpen(), before);
  panel.SendMessage("PlayAnim");
  EXPECT_EQ(pa.isOpen(), before);
}

TEST_F(AnimationTriggers, LoadingCoverSpinsCountsAndTypesItsHint) {
  GameObject& canvas = ui::MakeCanvas("Canvas");
  GameObject& cover = ui::MakeFill("Loading", canvas);
  // The last argument is how long the hint stays up, in seconds.
  GameObject& hint = props::DressLoadingCover(cover, "Lean back to land a back flip.", 2.0f);
  frames(1);
  GameObject* spinner = cover.transform().Find("Spinner")
                            ? &cover.transform().Find("Spinner")->gameObject()
                            : nullptr;
  ASSERT_NE(spinner, nullptr);
  const Quat start = spinner->transform().localRotation();
  frames(60);
  // The dot product of two rotations is near 1 or -1 when they are the same, hence the absolute
  // value. Anything below the limit means the spinner has turned.
  EXPECT_LT(std::abs(glm::dot(start, spinner->transform().localRotation())), 0.9999f);
  EXPECT_GT(hint.GetComponent<Text>()->text.size(), 10u);
  int shown = 0;
  for (Transform* d : cover.transform().Find("Dots")->children())
    shown += d->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 2) << "0.6 s in: the second dot";
  // With the earlier 61 frames this makes 2.11 s, just past the hint's 2 s.
  frames(150);
  EXPECT_FALSE(hint.activeSelf()) << "the hint hides itself";
}

// The rig here does not have the default name, so the lookup by name finds nothing and falls back
// to the animator held by the GameManager. A name that was changed by hand gets no such fallback.
TEST_F(AnimationTriggers, DefaultRigNameFallsBackToTheLevelsRig) {
  GameObject& rig = GameObject::Create("Vcam Rig");
  Animator& anim = rig.AddComponent<Animator>(rigController());
  GameObject& gmObj = GameObject::Create("GameManager");
  auto& gm = gmObj.AddComponent<GameManager>();
  GameManager::instance = &gm;
  gm.bikeVirtualCamAnimator = &anim;
  PlayAnimationByTrigger::AnimatorTriggerEvent half;
  half.FindAnimator();
  EXPECT_EQ(half.animator.get(), &anim);
  PlayAnimationByTrigger::AnimatorTriggerEvent named;
  named.animatorGOName = "SomethingElse";
  named.FindAnimator();
  EXPECT_FALSE(named.animator) << "another name is looked up as written";
  // The instance pointer is static while the object belongs to this test's engine, so leaving it
  // set would hand the next test a dangling pointer.
  GameManager::instance = nullptr;
}
