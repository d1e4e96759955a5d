/*
 * Steps animators through exact frame times on small hand-built skeletons and checks the resulting
 * states, bone angles and event calls. Controllers are put together in code or parsed from JSON,
 * then given to an Animator whose system advances it with each engine frame. Helper behaviours on
 * the same object receive its events and set IK goals during its IK pass, which closes the loop
 * back into the state machine and the pose. The culling test at the end runs two identical riders
 * side by side and compares an immediately written pose with one written late. Most expected
 * values follow from frame count times frame length.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/anim/TwoBoneIK.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "support/TestEngine.h"

namespace tf {
namespace {

// Turns only the hips about z, with one key at each end. Equal start and end angles give a
// constant pose, so the angle read from the bone tells which state is playing.
std::shared_ptr<AnimationClip> hipsSpin(std::string name, float fromDeg, float toDeg, float length,
                                        bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = std::move(name);
  c->length = length;
  c->loop = loop;
  BoneCurve curve;
  curve.bone = "mixamorig:Hips";
  curve.rotation = {{0.0f, quat::Euler(0, 0, fromDeg)}, {length, quat::Euler(0, 0, toDeg)}};
  c->curves.push_back(curve);
  return c;
}

// Reads the angle in degrees from the bone itself, so it covers blending and the write to the
// skeleton; the hips must exist.
float hipsZ(Animator& a) { return a.GetBoneTransform(HumanBodyBones::Hips)->localEulerAngles().z; }

/// Records animation events and sets IK goals from fields.
class Rig : public Behaviour {
 public:
  std::vector<std::string> calls;
  // Gets an entry for each Step only; -1 marks an event that arrived without an integer.
  std::vector<int> args;
  Animator* anim = nullptr;
  bool handIK = false, look = false;
  Vec3 handGoal{0.0f}, lookTarget{0.0f};
  float handWeight = 1.0f;
  std::vector<int> ikLayers;

  void Awake() override {
    RegisterMessage("Step", [this](const MessageArg& a) {
      calls.push_back("Step");
      args.push_back(ArgInt(a, -1));
    });
    // Clears the flag from inside the event call, which makes the condition for leaving the stunt
    // true. Both handlers look up the animator when called, so it may be assigned after the
    // component is added.
    RegisterMessage("EndStunt", [this](const MessageArg&) {
      calls.push_back("EndStunt");
      anim->SetBool("stunts", false);
    });
  }
  // Goals last for one pass, so whatever should hold has to be set again on every call.
  void OnAnimatorIK(int layer) override {
    ikLayers.push_back(layer);
    if (handIK) {
      anim->SetIKPosition(AvatarIKGoal::LeftHand, handGoal);
      anim->SetIKPositionWeight(AvatarIKGoal::LeftHand, handWeight);
    }
    if (look) {
      anim->SetLookAtPosition(lookTarget);
      anim->SetLookAtWeight(1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    }
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  EngineWith<AnimatorSystem> engine;
  GameObject* rider = nullptr;
  Animator* anim = nullptr;
  Rig* rig = nullptr;

  // Makes a bone under its parent; the offset is local to that parent.
  Transform& bone(const char* name, Transform& parent, Vec3 local) {
    GameObject& g = GameObject::Create(name, &parent);
    g.transform().setLocalPosition(local);
    return g.transform();
  }

  // Builds a rider with a spine, a head and a left arm, and puts the animator and the Rig on the
  // same object so that events and IK calls reach the Rig.
  void build(std::shared_ptr<const AnimatorController> c) {
    ConstructionScope scope;
    rider = &GameObject::Create("Rider");
    // Local offsets add up: the left arm ends up at x 0.2 and y 1 + 0.2 + 0.3 = 1.5.
    Transform& hips = bone("mixamorig:Hips", rider->transform(), {0, 1, 0});
    Transform& spine = bone("mixamorig:Spine", hips, {0, 0.2f, 0});
    Transform& neck = bone("mixamorig:Neck", spine, {0, 0.4f, 0});
    bone("mixamorig:Head", neck, {0, 0.1f, 0});
    Transform& arm = bone("mixamorig:LeftArm", spine, {0.2f, 0.3f, 0});
    // A slightly bent arm: upper 0.3 long, fore-arm 0.3 long.
    Transform& fore = bone("mixamorig:LeftForeArm", arm, {0.3f, 0, 0});
    // The 0.02 sideways keeps the arm from being perfectly straight. It makes the fore-arm about
    // 0.3007 long, so full reach is just over 0.6.
    bone("mixamorig:LeftHand", fore, {0.3f, 0, 0.02f});
    anim = &rider->AddComponent<Animator>(std::move(c));
    rig = &rider->AddComponent<Rig>();
    rig->anim = anim;
  }

  // The default step is 10,000 microseconds, so a hundred frames are one second and ten are 0.1 s.
  void frames(int n, std::int64_t micros = 10000) {
    for (int i = 0; i < n; ++i) engine.frame(micros);
  }
};

// Three states whose hip angles, 0, 90 and 30 degrees, cannot be confused. The flag fades into fly
// over 0.2 s and cuts straight back, while the trigger starts hop from anywhere.
std::shared_ptr<AnimatorController> ridingController() {
  auto c = std::make_shared<AnimatorController>();
  c->addBool("fly");
  c->addTrigger("hop");
  c->addBool("stunts");
  auto& L = c->base();
  L.addState("riding", hipsSpin("riding", 0, 0, 1.0f, true));
  L.addState("fly", hipsSpin("fly", 90, 90, 1.0f, true));
  L.addState("hop", hipsSpin("hop", 30, 30, 0.5f, false));
  L.addTransition("riding", "fly", 0.2f).conditions.push_back({"fly", ConditionMode::If});
  L.addTransition("fly", "riding", 0.0f).conditions.push_back({"fly", ConditionMode::IfNot});
  // An empty source name means the move may start from any state.
  L.addTransition("", "hop", 0.0f).conditions.push_back({"hop", ConditionMode::If});
  // Has no condition: hop returns by itself once its clip has played through.
  auto& back = L.addTransition("hop", "riding", 0.0f);
  back.hasExitTime = true;
  back.exitTime = 1.0f;
  return c;
}

TEST_F(AnimatorTest, BoolTransitionCrossFadesAndReturns) {
  build(ridingController());
  frames(2);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("riding"));
  EXPECT_NEAR(hipsZ(*anim), 0.0f, 1e-3f);

  anim->SetBool("fly", true);
  frames(10);  // 0.1 s into a 0.2 s fade
  EXPECT_TRUE(anim->IsInTransition(0));
  EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).name, "fly");
  // Halfway through the fade the angle should be near 45; the wide bounds only prove that both
  // clips take part.
  EXPECT_GT(hipsZ(*anim), 20.0f);
  EXPECT_LT(hipsZ(*anim), 70.0f);
  // 21 frames in all make 0.21 s, just past the 0.2 s fade.
  frames(11);
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("fly"));
  EXPECT_NEAR(hipsZ(*anim), 90.0f, 1e-2f);

  anim->SetBool("fly", false);
  // With a duration of 0 a single frame completes the move, with no transition in between.
  frames(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("riding"));
}

TEST_F(AnimatorTest, TriggerIsConsumedAndExitTimeReturns) {
  build(ridingController());
  frames(1);
  anim->SetTrigger("hop");
  frames(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("hop"));
  EXPECT_FALSE(anim->GetBool("hop"));  // consumed, so the any-state move happens once
  frames(30);                          // 0.3 s of a 0.5 s clip
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("hop"));
  // 0.3 s of a 0.5 s clip is 0.6. One frame is worth 0.02, so the tolerance forgives one frame of
  // difference in when the clip started.
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 0.03f);
  // 0.55 s in total, past the end of the 0.5 s clip.
  frames(25);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("riding"));
}

TEST_F(AnimatorTest, ExitTimeOfALoopWaitsForTheNextPassAndAnyStateGoesFirst) {
  auto c = std::make_shared<AnimatorController>();
  c->addBool("go");
  c->addBool("panic");
  c->base().addState("loop", hipsSpin("loop", 0, 0, 1.0f, true));
  c->base().addState("next", hipsSpin("next", 0, 0, 1.0f, true));
  c->base().addState("panic", hipsSpin("panic", 0, 0, 1.0f, true));
  auto& t = c->base().addTransition("loop", "next", 0.0f);
  t.hasExitTime = true;
  // A fraction of the clip. In a one-second loop the exit point comes round at 0.5 s, 1.5 s and so
  // on, and the condition must hold as it passes.
  t.exitTime = 0.5f;
  t.conditions.push_back({"go", ConditionMode::If});
  c->base().addTransition("", "panic", 0.0f).conditions.push_back({"panic", ConditionMode::If});
  build(c);
  frames(70);  // 0.7 of the first pass: the exit point went by with "go" clear
  anim->SetBool("go", true);
  // Now at 0.9 s. The condition is true, but the exit point of this pass has gone by, so the loop
  // must go on.
  frames(20);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("loop"));
  frames(30);  // 1.2 s
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("loop"));
  frames(40);  // 1.6 s: past the second pass's exit point
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("next"));

  // Both an any-state and a state's own transition hold: the any-state one wins.
  anim->Play("loop");
  // The go flag is still set from above, so the loop's own way out remains open as well.
  anim->SetBool("panic", true);
  frames(60);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("panic"));
}

TEST_F(AnimatorTest, PlayCrossFadeSpeedAndFrozenTime) {
  build(ridingController());
  frames(1);
  anim->Play("fly");
  // Play takes effect at once, with no frame in between.
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("fly"));
  anim->CrossFade("hop", 0.2f);
  frames(10);
  EXPECT_TRUE(anim->IsInTransition(0));
  frames(11);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("hop"));

  // Starts the one-second clip again at 0, so the fractions below can be read as seconds played.
  anim->Play("riding", 0, 0.0f);
  anim->speed = 2.0f;
  frames(10);
  // Ten frames are 0.1 s, and double speed makes that 0.2.
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-3f);
  engine.clock().timeScale = 0.0f;
  frames(10);
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-3f);
  // Unscaled time ignores the stopped clock, so the same ten frames add another 0.2.
  anim->updateMode = AnimatorUpdateMode::UnscaledTime;
  frames(10);
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-3f);

  anim->Play("no such state");  // logged, ignored
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("riding"));
}

TEST_F(AnimatorTest, EventsCallOperationsOncePerPass) {
  auto c = std::make_shared<AnimatorController>();
  c->addBool("stunts");
  auto loopClip = hipsSpin("pedal", 0, 0, 0.5f, true);
  // Halfway through a 0.5 s loop, so it is due at 0.25 s, 0.75 s, 1.25 s and so on.
  loopClip->events.push_back({0.25f, "Step", 7});
  auto stunt = hipsSpin("stunt", 0, 360, 0.4f, false);
  // Placed at the very end of a clip that does not loop, where an event is easily missed or
  // repeated.
  stunt->events.push_back({0.4f, "EndStunt", {}});
  c->base().addState("pedal", loopClip);
  c->base().addState("stunt", stunt);
  // This move's condition stays true for the whole stunt, yet it must not restart the state it is
  // already in: started over every frame, the clip would never reach its end event.
  c->base().addTransition("", "stunt", 0.0f).conditions.push_back({"stunts", ConditionMode::If});
  c->base()
      .addTransition("stunt", "pedal", 0.0f)
      .conditions.push_back({"stunts", ConditionMode::IfNot});
  build(c);

  frames(100);  // 1 s: two passes over the event at 0.25 s
  EXPECT_EQ(rig->calls, (std::vector<std::string>{"Step", "Step"}));
  EXPECT_EQ(rig->args, (std::vector<int>{7, 7}));
  // A frame longer than the loop still fires each pass.
  rig->calls.clear();
  // One step from 1.0 s to 2.1 s crosses the event at 1.25 s and 1.75 s; the next is due at 2.25
  // s, hence two calls.
  frames(1, 1100000);
  EXPECT_EQ(rig->calls.size(), 2u);

  rig->calls.clear();
  anim->SetBool("stunts", true);
  frames(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("stunt"));
  // 0.6 s goes well past the 0.4 s clip, leaving time for a wrong second call to show up.
  frames(60);
  // The end event fired exactly once and its handler sent the machine back.
  EXPECT_EQ(std::count(rig->calls.begin(), rig->calls.end(), "EndStunt"), 1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("pedal"));
}

TEST_F(AnimatorTest, LayerWeightBlendsOverTheBase) {
  auto c = std::make_shared<AnimatorController>();
  c->base().addState("base", hipsSpin("base", 0, 0, 1.0f, true));
  // A layer with its own state machine, laid over the base at half weight. Layers count from 0
  // with the base first, so this one is 1.
  auto& upper = c->addLayer("lean", 0.5f);
  upper.addState("lean", hipsSpin("lean", 80, 80, 1.0f, true));
  build(c);
  EXPECT_EQ(anim->GetLayerIndex("lean"), 1);
  frames(1);
  // Half weight between 0 and 80 degrees gives 40. Weight 0 leaves the base alone and weight 1
  // replaces it.
  EXPECT_NEAR(hipsZ(*anim), 40.0f, 0.1f);
  anim->SetLayerWeight(1, 0.0f);
  frames(1);
  EXPECT_NEAR(hipsZ(*anim), 0.0f, 0.1f);
  anim->SetLayerWeight(1, 1.0f);
  frames(1);
  EXPECT_NEAR(hipsZ(*anim), 80.0f, 0.1f);
}

TEST_F(AnimatorTest, HandReachesItsGoalAndTheHeadLooks) {
  // No state or clip poses the bones, so what moves below comes from IK alone.
  build(std::make_shared<AnimatorController>());
  frames(1);
  Transform* hand = anim->GetBoneTransform(HumanBodyBones::LeftHand);
  Transform* shoulder = anim->GetBoneTransform("LeftArm");  // found by the short name
  ASSERT_TRUE(hand && shoulder);
  // One frame gives one IK call, for the base layer.
  EXPECT_EQ(rig->ikLayers, std::vector<int>{0});

  struct Case {
    Vec3 offset;  // goal relative to the shoulder
    bool reachable;
  };
  // The first three goals lie about 0.42, 0.42 and 0.37 from the shoulder, within the arm's reach
  // of 0.6 but in different directions. The last is about 1.41 away.
  const Case cases[] = {{{0.3f, -0.3f, 0.0f}, true},
                        {{0.1f, 0.35f, 0.2f}, true},
                        {{-0.2f, -0.1f, 0.3f}, true},
                        {{1.0f, 1.0f, 0.0f}, false}};
  for (const Case& k : cases) {
    rig->handIK = true;
    rig->handWeight = 1.0f;
    rig->handGoal = shoulder->position() + k.offset;
    frames(1);
    const float miss = glm::length(hand->position() - rig->handGoal);
    if (k.reachable) {
      EXPECT_LT(miss, 1e-3f) << k.offset.x << "," << k.offset.y << "," << k.offset.z;
    } else {
      // Stretched toward the goal, as far as the limb goes.
      const Vec3 dir = glm::normalize(rig->handGoal - shoulder->position());
      // The tolerance covers the arm's true length of about 0.6007.
      EXPECT_NEAR(glm::length(hand->position() - shoulder->position()), 0.6f, 2e-3f);
      EXPECT_GT(glm::dot(glm::normalize(hand->position() - shoulder->position()), dir), 0.9999f);
    }
    // The limb's lengths never change.
    EXPECT_NEAR(glm::length(anim->GetBoneTransform("mixamorig:LeftForeArm")->position() -
                            shoulder->position()),
                0.3f, 1e-4f);
  }

  // Goals are cleared each pass: with no goal the arm goes back to its rest pose.
  rig->handIK = false;
  frames(1);
  const Vec3 rest = hand->position();
  // With no clip turning anything, the hand's rest place is the shoulder plus both arm offsets:
  // 0.3 + 0.3 along x and 0.02 along z.
  EXPECT_NEAR(glm::length(rest - (shoulder->position() + Vec3(0.6f, 0, 0.02f))), 0.0f, 1e-4f);
  // Half weight lands between the rest pose and the goal.
  rig->handIK = true;
  rig->handWeight = 0.5f;
  rig->handGoal = shoulder->position() + Vec3(0.2f, -0.3f, 0.1f);
  frames(1);
  // Two bounds enclose a half-weighted goal: the hand must have covered at least a quarter of the
  // way from rest, but must still be more than a centimetre's worth, 0.01, away.
  EXPECT_LT(glm::length(hand->position() - rig->handGoal),
            glm::length(rest - rig->handGoal) * 0.75f);
  EXPECT_GT(glm::length(hand->position() - rig->handGoal), 1e-2f);

  rig->handIK = false;
  rig->look = true;
  Transform* head = anim->GetBoneTransform(HumanBodyBones::Head);
  // Measured before the step. Turning the head does not move its own origin, so the direction
  // still holds afterwards.
  rig->lookTarget = head->position() + Vec3(3.0f, 1.0f, 0.5f);
  frames(1);
  // The head's own forward axis turned into world space. A dot product above 0.9999 means it is
  // less than one degree off the target.
  const Vec3 facing = head->rotation() * anim->headForward;
  EXPECT_GT(glm::dot(glm::normalize(facing), glm::normalize(rig->lookTarget - head->position())),
            0.9999f);
}

// Calls the solver directly, without an animator or a frame. A straight limb has no bend direction
// of its own, so the hint has to supply one.
TEST(TwoBoneIK, StraightLimbBendsTowardTheHint) {
  EngineWith<AnimatorSystem> engine;
  GameObject& a = GameObject::Create("a");
  GameObject& b = GameObject::Create("b", &a.transform());
  GameObject& c = GameObject::Create("c", &b.transform());
  b.transform().setLocalPosition({0, -0.5f, 0});
  c.transform().setLocalPosition({0, -0.5f, 0});
  // The limb is 0.5 + 0.5 long and the goal 0.8 away, so the middle joint must move sideways by
  // the root of 0.25 - 0.16, which is 0.3. The check asks only for more than 0.1 along the hint.
  SolveTwoBoneIK(a.transform(), b.transform(), c.transform(), Vec3(0, -0.8f, 0), 1.0f,
                 Vec3(0, 0, 1));
  EXPECT_NEAR(glm::length(c.transform().position() - Vec3(0, -0.8f, 0)), 0.0f, 1e-4f);
  EXPECT_GT(b.transform().position().z, 0.1f);  // the knee went the hinted way
}

TEST_F(AnimatorTest, ParametersOfEveryTypeAndUnknownOnes) {
  auto c = ridingController();
  c->addFloat("speed", 1.5f);
  c->addInt("gear", 2);
  build(c);
  EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 1.5f);
  EXPECT_EQ(anim->GetInteger("gear"), 2);
  anim->SetInteger("gear", 4);
  anim->SetFloat("speed", 0.25f);
  EXPECT_EQ(anim->GetInteger("gear"), 4);
  EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 0.25f);
  // Set and withdrawn before any frame runs, so no transition ever sees the trigger.
  anim->SetTrigger("hop");
  anim->ResetTrigger("hop");
  frames(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("riding"));
  // The camera rig drives plain flags on an animator with no controller.
  GameObject& cam = GameObject::Create("rig");
  Animator& flags = cam.AddComponent<Animator>();
  // A name nobody declared reads as false, and once set it keeps its value across a frame.
  EXPECT_FALSE(flags.GetBool("ThirdCam"));
  flags.SetBool("ThirdCam", true);
  frames(1);
  EXPECT_TRUE(flags.GetBool("ThirdCam"));
}

TEST(AnimationJson, ClipsAndControllerLoad) {
  // Each key is a list that begins with its time: three more numbers for a position or for angles
  // in degrees, four more for a quaternion.
  const char* clipsJson = R"({"clips":[
    {"name":"riding","length":1.0,"loop":true,
     "bones":{"mixamorig:Hips":{"pos":[[0,0,1,0],[1,0,1.1,0]],"rot":[[0,0,0,0],[0.5,0,0,20],[1,0,0,0]]}},
     "events":[{"time":0.5,"function":"Step","int":3}]},
    {"name":"fly","length":0.8,"bones":{"mixamorig:Spine":{"quat":[[0,0,0,0,1]]}}}]})";
  std::string err;
  auto clips = AnimationClip::ParseJson(clipsJson, "rider.json", err);
  ASSERT_TRUE(clips) << err;
  ASSERT_EQ(clips->size(), 2u);
  const AnimationClip& r = (*clips)[0];
  EXPECT_TRUE(r.loop);
  // A quarter of the way along, height is 1 + 0.25 x 0.1 = 1.025. The first turn runs from 0 to 20
  // degrees in 0.5 s, so at 0.25 s it stands at 10.
  const BonePose mid = r.sample(*r.curve("mixamorig:Hips"), 0.25f);
  EXPECT_NEAR(mid.position->y, 1.025f, 1e-5f);
  EXPECT_NEAR(quat::ToEuler(*mid.rotation).z, 10.0f, 1e-3f);
  EXPECT_EQ(r.events.at(0).function, "Step");
  EXPECT_EQ(ArgInt(r.events.at(0).argument), 3);

  // The controller parser finds clips by name in this list, so the clips have to be loaded first.
  std::vector<std::shared_ptr<const AnimationClip>> shared;
  for (auto& c : *clips) shared.push_back(std::make_shared<AnimationClip>(c));
  const char* ctrlJson =
      R"({"parameters":[{"name":"fly","type":"bool"},{"name":"lean","type":"float","default":0.5}],
    "layers":[{"name":"Base Layer","default":"riding",
      "states":[{"name":"riding","clip":"riding"},{"name":"fly","clip":"fly","speed":2}],
      "transitions":[{"from":"any","to":"fly","duration":0.1,"conditions":[{"param":"fly"}]},
                     {"from":"fly","to":"riding","exitTime":1.0}]}]})";
  auto ctrl = AnimatorController::ParseJson(ctrlJson, shared, "rider.ctrl.json", err);
  ASSERT_TRUE(ctrl) << err;
  const AnimatorController& c = **ctrl;
  // The JSON does not mention IK, so the first layer has it on by default.
  EXPECT_TRUE(c.layers.at(0).ikPass);
  EXPECT_EQ(c.layers[0].states.at(1).speed, 2.0f);
  EXPECT_EQ(c.parameter("lean")->defaultFloat, 0.5f);
  // The word any is stored as an empty source name, the same form that addTransition takes in
  // code.
  EXPECT_TRUE(c.layers[0].transitions.at(0).from.empty());

  // A broken text and a piece that its error message must contain.
  struct Bad {
    const char* text;
    const char* mentions;
  };
  const Bad bad[] = {
      {"{", "rider.json:1:2: not valid JSON"},
      {"{\"clips\": [\n  {\"name\": \"a\",, }]}", "rider.json:2:16:"},
      {R"({"clips":[{"length":1}]})", "rider.json: field \"clips[0].name\": missing"},
      {R"({"clips":[{"name":"a","lenght":1}]})", "field \"clips[0].lenght\": unknown field"},
      {R"({"clips":[{"name":"a","events":[{"time":0,"function":"f","int":"3"}]}]})",
       "field \"clips[0].events[0].int\": expected an integer"},
      {R"({"clips":[{"name":"a","length":-1}]})", "field \"clips[0].length\": must be more than 0"},
      {R"({"clips":[{"name":"a","bones":{"b":{"pos":[[0,1,2]]}}}]})",
       "field \"clips[0].bones.b.pos[0]\": expected a list of 4 numbers"},
      {R"({"clips":[{"name":"a","events":[{"time":5,"function":"f"}]}]})",
       "field \"clips[0].events[0].time\": must be from 0 to 1, not 5"},
  };
  for (const Bad& b : bad) {
    // A new string for each case, so a message left by an earlier one cannot satisfy the check.
    std::string e;
    EXPECT_FALSE(AnimationClip::ParseJson(b.text, "rider.json", e)) << b.text;
    EXPECT_NE(e.find(b.mentions), std::string::npos) << e;
  }
  // Names are resolved while parsing: a clip, a target state or a parameter that does not exist is
  // reported here and not when the animation plays.
  const Bad badCtrl[] = {
      {R"({"layers":[{"states":[{"name":"a","clip":"nope"}]}]})",
       "field \"layers[0].states[0].clip\": no clip named \"nope\""},
      {R"({"layers":[{"states":[{"name":"a"}],"transitions":[{"to":"b"}]}]})",
       "field \"layers[0].transitions[0].to\": names no state"},
      {R"({"layers":[{"states":[{"name":"a"}],"transitions":[{"to":"a","conditions":[{"param":"x"}]}]}]})",
       "field \"layers[0].transitions[0].conditions[0].param\": no parameter named \"x\""},
      {R"({"layers":[{"states":[{"name":"a"}],"transitions":[{"to":"a"}]}]})",
       "field \"layers[0].transitions[0]\": without conditions it needs an \"exitTime\""},
      {R"({"parameters":[{"name":"p","type":"colour"}],"layers":[{}]})",
       "field \"parameters[0].type\": expected one of \"bool\""},
      // Optional fields that are there must have their type; misspelt ones are rejected.
      {R"({"parameters":[{"name":"p","type":"bool","default":"no"}],"layers":[{}]})",
       "field \"parameters[0].default\": expected true or false"},
      {R"({"layers":[{"weight":"full"}]})",
       "c.json: field \"layers[0].weight\": expected a number"},
      {R"({"layers":[{"states":[{"name":"a","speed":"fast"}]}]})",
       "field \"layers[0].states[0].speed\": expected a number"},
      {R"({"layers":[{"states":[{"name":"a"}],"transitions":[{"to":"a","exitTime":1,"duration":"x"}]}]})",
       "field \"layers[0].transitions[0].duration\": expected a number"},
      {R"({"layers":[{"states":[{"name":"a"}],"transitions":[{"to":"a","exitTime":1,"from":3}]}]})",
       "field \"layers[0].transitions[0].from\": expected a text"},
      {R"({"layers":[{"states":[{"name":"a"}],"transitions":[{"to":"a","conditions":{"param":"p"}}]}]})",
       "field \"layers[0].transitions[0].conditions\": expected a list"},
      {R"({"layers":[{"stats":[]}]})", "field \"layers[0].stats\": unknown field"},
      {"[", "c.json:1:2: not valid JSON"},
  };
  for (const Bad& b : badCtrl) {
    std::string e;
    // The clips parsed above are passed in again, so only the fault in each text can cause the
    // failure.
    EXPECT_FALSE(AnimatorController::ParseJson(b.text, shared, "c.json", e)) << b.text;
    EXPECT_NE(e.find(b.mentions), std::string::npos) << e;
  }
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

/// From an animation event, makes a new animated object and many engine systems: the
/// engine is walking its system list at that moment.
class Spawner : public Behaviour {
 public:
  int made = 0;
  void Awake() override {
    RegisterMessage("Spawn", [this](const MessageArg&) {
      ++made;
      // Registers another animator while the animator system is in the middle of its own update.
      GameObject::Create("late").AddComponent<Animator>();
      // Forty additions make it very likely that the engine's list has to grow, and so move its
      // storage, during the walk. A loop holding on to references or iterators into it would then
      // break.
      for (int k = 0; k < 40; ++k) Engine::current().addSystem<LateSystem>();
    });
  }
  struct LateSystem : EngineSystem {};
};

TEST(AnimatorSystemTest, SystemsMadeDuringAFrameAreSafe) {
  EngineWith<AnimatorSystem> engine;
  auto c = std::make_shared<AnimatorController>();
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "spawn";
  clip->length = 0.1f;
  clip->loop = true;
  clip->events.push_back({0.05f, "Spawn", {}});
  c->base().addState("s", clip);
  GameObject& go = GameObject::Create("spawner");
  go.AddComponent<Animator>(c);
  Spawner& sp = go.AddComponent<Spawner>();
  // 30 frames are 0.3 s, three passes of a 0.1 s loop with one event each, at 0.05, 0.15 and 0.25
  // s.
  for (int i = 0; i < 30; ++i) engine.frame(10000);
  EXPECT_EQ(sp.made, 3);
  // The spawner's own animator plus one for each of the three calls.
  EXPECT_EQ(engine.system<AnimatorSystem>().count(), 4u);
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

TEST(AnimationContent, SetLoadsFromTwoFiles) {
  const std::string dir = ::testing::TempDir();
  const std::string clipsPath = dir + "/tf_anim_clips.json", ctrlPath = dir + "/tf_anim_ctrl.json";
  // The unnamed stream is destroyed at the end of the statement, which closes the file, so the
  // load below finds the whole text on disk.
  std::ofstream(clipsPath) << R"({"clips":[{"name":"idle","length":1,"loop":true}]})";
  std::ofstream(ctrlPath) << R"({"layers":[{"states":[{"name":"idle","clip":"idle"}]}]})";
  std::string err;
  auto set = AnimationSet::Load(clipsPath, ctrlPath, err);
  ASSERT_TRUE(set) << err;
  // Compares pointers: the state must share the set's own clip and not hold a copy.
  EXPECT_EQ(set->controller->layers.at(0).states.at(0).clip, set->clip("idle"));
  // When one file cannot be read, the whole set fails and the message names that file.
  EXPECT_FALSE(AnimationSet::Load(dir + "/tf_missing.json", ctrlPath, err));
  EXPECT_NE(err.find("tf_missing.json"), std::string::npos);
  std::remove(clipsPath.c_str());
  std::remove(ctrlPath.c_str());
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

/// Puts the left hand and the head on targets that wander every frame.
class Reacher : public Behaviour {
 public:
  Animator* anim = nullptr;
  // Goal, spine angle and seat all derive from this counter, so two riders stepped together get
  // exactly the same input.
  int frame = 0;
  int events = 0;
  void Awake() override {
    RegisterMessage("Tick", [this](const MessageArg&) { ++events; });
  }
  // A world position that does not follow the seat; x runs from 0.40 to 0.46 and starts over every
  // seven frames.
  Vec3 goal() const { return {0.4f + 0.01f * static_cast<float>(frame % 7), 1.2f, 0.1f}; }
  void OnAnimatorIK(int) override {
    anim->SetIKPosition(AvatarIKGoal::LeftHand, goal());
    anim->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
    anim->SetLookAtPosition(goal() + Vec3(3, 0, 0));
    anim->SetLookAtWeight(0.6f, 0.3f, 1.0f, 0.0f, 0.5f);
    // Also turns the spine by hand, one degree more per frame, so a late pose has to reproduce
    // direct bone changes along with the IK.
    anim->SetBoneLocalRotation(HumanBodyBones::Spine, quat::Euler(0, 0, static_cast<float>(frame)));
  }
  // The seat moves after the animators, as the bike does in the next physics steps.
  void LateUpdate() override {
    // Goal and seat change as soon as the step is over. A pose written later must still come out
    // as it was for the step it belongs to, not for these newer values.
    ++frame;
    Transform* seat = transform().parent();
    seat->setPositionAndRotation(seat->position() + Vec3(0.05f, 0.01f, 0),
                                 quat::Euler(0, 0, 3.0f * static_cast<float>(frame)));
  }
};

struct RiderRig {
  Animator* anim = nullptr;
  Reacher* reacher = nullptr;
  GameObject* rider = nullptr;
};

// Builds a complete rider with its own seat, clip and controller. Two calls share no state, and
// the culling mode is the only difference between the results.
RiderRig buildRider(AnimatorCullingMode mode) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "pedal";
  clip->length = 0.5f;
  clip->loop = true;
  clip->events.push_back({0.25f, "Tick", {}});
  // Both bones get the same curves, a swing of 20 degrees and back plus a small rise, so that
  // positions as well as rotations are animated.
  for (const char* b : {"mixamorig:Hips", "mixamorig:LeftArm"}) {
    BoneCurve curve;
    curve.bone = b;
    curve.rotation = {
        {0.0f, quat::Euler(0, 0, 0)}, {0.25f, quat::Euler(0, 0, 20)}, {0.5f, quat::Euler(0, 0, 0)}};
    curve.position = {{0.0f, Vec3(0, 1, 0)}, {0.5f, Vec3(0, 1.1f, 0)}};
    clip->curves.push_back(curve);
  }
  auto c = std::make_shared<AnimatorController>();
  c->addBool("air");
  c->base().ikPass = true;
  c->base().addState("ride", clip);
  c->base().addState("air", hipsSpin("air", 40, 60, 1.0f, true));
  // Both fades last 0.3 s, which is 36 frames at the step used in the test, longer than the flag
  // is held there.
  c->base().addTransition("ride", "air", 0.3f).conditions.push_back({"air", ConditionMode::If});
  c->base().addTransition("air", "ride", 0.3f).conditions.push_back({"air", ConditionMode::IfNot});

  ConstructionScope scope;
  GameObject& seat = GameObject::Create("Seat");
  RiderRig r;
  // The rider has to hang under the seat, because the Reacher moves its parent.
  r.rider = &GameObject::Create("Rider", &seat.transform());
  auto bone = [](const char* n, Transform& p, Vec3 at) -> Transform& {
    GameObject& g = GameObject::Create(n, &p);
    g.transform().setLocalPosition(at);
    return g.transform();
  };
  Transform& hips = bone("mixamorig:Hips", r.rider->transform(), {0, 1, 0});
  Transform& spine = bone("mixamorig:Spine", hips, {0, 0.2f, 0});
  bone("mixamorig:Head", spine, {0, 0.5f, 0});
  Transform& arm = bone("mixamorig:LeftArm", spine, {0.2f, 0.3f, 0});
  Transform& fore = bone("mixamorig:LeftForeArm", arm, {0.3f, 0, 0});
  bone("mixamorig:LeftHand", fore, {0.3f, 0, 0.02f});
  r.anim = &r.rider->AddComponent<Animator>(c);
  r.anim->cullingMode = mode;
  r.reacher = &r.rider->AddComponent<Reacher>();
  r.reacher->anim = r.anim;
  return r;
}

// Asking for a bone writes a waiting pose first, so this call ends the pending state of a culled
// rider. Check posePending before it, not after.
void expectSamePose(const RiderRig& a, const RiderRig& b) {
  for (const char* n : {"mixamorig:Hips", "mixamorig:Spine", "mixamorig:Head", "mixamorig:LeftArm",
                        "mixamorig:LeftForeArm"}) {
    const Transform* x = a.anim->GetBoneTransform(n);
    const Transform* y = b.anim->GetBoneTransform(n);
    // Compared without tolerance: both riders must go through the same arithmetic, so even a
    // difference in the last bit is a failure.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(x->localPosition()[i], y->localPosition()[i]) << n;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(x->localRotation()[i], y->localRotation()[i]) << n;
  }
}

// Frames that are not drawn leave a culled rider's bones alone, yet the pose it writes when
// asked (or when switched off, as the crash ragdoll reads it) is the eager one to the bit,
// though the rider has moved on since its last step.
TEST(AnimatorCulling, LateWrittenPoseMatchesTheEagerOneExactly) {
  EngineWith<AnimatorSystem> engine;
  // Makes every frame count as not drawn, which is what lets the culled rider put off writing its
  // bones.
  engine.renderFrames = false;
  RiderRig eager = buildRider(AnimatorCullingMode::AlwaysAnimate);
  RiderRig culled = buildRider(AnimatorCullingMode::CullUpdateTransforms);
  // Fetched before the first step, while no pose is waiting. The plain pointer can later be read
  // without setting off a write.
  Transform* hand = culled.anim->GetBoneTransform(HumanBodyBones::LeftHand);
  const Vec3 restHand = hand->localPosition();
  const Quat restArm = culled.anim->GetBoneTransform("mixamorig:LeftArm")->localRotation();
  for (int round = 0; round < 3; ++round) {
    for (int f = 0; f < 37; ++f) {
      // The flag changes every 11 frames, about 0.09 s, and so turns back in the middle of a 0.3 s
      // fade. In each round it is on for frames 11 to 21 and 33 to 36.
      const bool air = (f / 11) % 2 == 1;  // cross-fades both ways, some cut short
      eager.anim->SetBool("air", air);
      culled.anim->SetBool("air", air);
      engine.frame(8333);
    }
    EXPECT_TRUE(culled.anim->posePending());
    EXPECT_FALSE(eager.anim->posePending());
    // States, times, transitions and events have to keep pace in the culled rider; only the
    // writing of bones is put off.
    EXPECT_EQ(culled.anim->GetCurrentAnimatorStateInfo(0).name,
              eager.anim->GetCurrentAnimatorStateInfo(0).name);
    EXPECT_EQ(culled.anim->GetCurrentAnimatorStateInfo(0).normalizedTime,
              eager.anim->GetCurrentAnimatorStateInfo(0).normalizedTime);
    EXPECT_EQ(culled.anim->IsInTransition(0), eager.anim->IsInTransition(0));
    EXPECT_EQ(culled.reacher->events, eager.reacher->events);
    if (round == 0) {
      // Nothing was written yet: the bones still hold their rest pose.
      const Transform* arm =
          culled.rider->transform().Find("mixamorig:Hips/mixamorig:Spine/mixamorig:LeftArm");
      // The arm is looked up by its path through the transforms, because GetBoneTransform would
      // write the waiting pose and spoil this check.
      EXPECT_EQ(arm->localRotation(), restArm);
      EXPECT_EQ(hand->localPosition(), restHand);
    }
    expectSamePose(eager, culled);  // reading a bone writes the pose first
    EXPECT_FALSE(culled.anim->posePending());
  }
  // Makes sure that the equal event counts above were not simply two zeros.
  EXPECT_GE(eager.reacher->events, 2);

  // Switched off after culled steps: the bones show the last step's pose.
  for (int f = 0; f < 5; ++f) engine.frame(8333);
  EXPECT_TRUE(culled.anim->posePending());
  // Neither rider's bones are read after the last five steps, so switching the culled one off has
  // to write the pose by itself.
  eager.rider->SetActive(false);
  culled.rider->SetActive(false);
  EXPECT_FALSE(culled.anim->posePending());
  expectSamePose(eager, culled);

  // A drawn frame poses the bones in the step itself.
  eager.rider->SetActive(true);
  culled.rider->SetActive(true);
  // From here on frames count as drawn, and the culled rider gets no delay.
  engine.renderFrames = true;
  engine.frame(8333);
  // Checked before the poses are compared, since the comparison would itself clear a waiting pose.
  EXPECT_FALSE(culled.anim->posePending());
  expectSamePose(eager, culled);
}

}  // namespace
}  // namespace tf
