/*
 * Checks the props that run on time and events: parts that tween between two poses, volumes that
 * fire events or message a list of parts in turn, an assembly that ends with a sound, a row of
 * dots and objects that switch themselves off. Game time moves only when the fixture runs 10 ms
 * frames, so delays can be checked to within about one frame. Sequences reach their parts through
 * the "MoveOrAnimate" message, which lets a Recorder take the place of a real moving part. Where
 * settings must be ready before a component first activates, it is built inside a
 * ConstructionScope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/ClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "support/StandardEngine.h"
#include "track/props/ArrayCorutine.h"
#include "track/props/DisableMe.h"
#include "track/props/TracksAnimations.h"
#include "track/props/TriggerSystemLoc.h"
#include "track/props/VehileAparts.h"

using namespace tf;

namespace {

/// Notes the game time of every "MoveOrAnimate" it receives.
class Recorder : public Behaviour {
 public:
  std::vector<float> times;
  void Awake() override {
    // Messages are matched by name, so this string must equal the methodCall given to the
    // sequence; otherwise no times are recorded.
    RegisterMessage("MoveOrAnimate", [this](const MessageArg&) { times.push_back(Time::time()); });
  }
};

class Movers : public ::testing::Test {
 protected:
  StandardEngine engine;
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(10000);
  }
  void seconds(float s) { frames(static_cast<int>(s * 100.0f + 0.5f)); }

  // Builds a moving part, already standing in its start pose. The scope lasts until the return, so
  // the poses and duration are set before the component activates. Positions and rotations are
  // local to the parent.
  TracksAnimations& part(const char* name, Transform* parent, Vec3 start, Vec3 end, Quat from,
                         Quat to) {
    ConstructionScope scope;
    GameObject& g = GameObject::Create(name, parent);
    auto& ta = g.AddComponent<TracksAnimations>();
    ta.AnimationTime = 0.5f;
    ta._myStartPosition = start;
    ta._myEndPosition = end;
    ta.from = from;
    ta.to = to;
    g.transform().setLocalPosition(start);
    g.transform().setLocalRotation(from);
    return ta;
  }
};

bool near(const Vec3& a, const Vec3& b) { return vec::Magnitude(a - b) < 1e-4f; }
// A quaternion and its negative are the same rotation, hence the abs. The dot is the cosine of
// half the angle between them, so 0.99999 lets through about half a degree.
bool near(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 0.99999f; }

}  // namespace

TEST_F(Movers, TweensReachTheEndPoseAndOnlyChangeWhatDiffers) {
  const Quat flat = quat::Identity();
  const Quat up = quat::Euler(0, 0, 40);
  struct Case {
    const char* name;
    Vec3 start, end;
    Quat from, to;
  } cases[] = {
      {"slides", {0, 0, 0}, {4, 1, 0}, flat, flat},
      {"swings", {2, 0, 0}, {2, 0, 0}, flat, up},
      {"both", {0, 0, 0}, {0, 3, 0}, flat, up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& parent = GameObject::Create("Segment");
    // Moved off the origin so that a tween working in world coordinates would miss its local end
    // pose.
    parent.transform().setPosition(Vec3(100, 5, 0));
    TracksAnimations& ta = part(c.name, &parent.transform(), c.start, c.end, c.from, c.to);
    frames(1);
    ta.gameObject().SendMessage("MoveOrAnimate");
    // 20 frames are 0.2 s of the 0.5 s tween; the 40 after the checks bring it to 0.6 s, past the
    // end.
    frames(20);
    const Transform& t = ta.transform();
    if (c.start == c.end) {
      EXPECT_TRUE(near(t.localPosition(), c.start)) << "rotate-only keeps its place";
    }
    // The second half of the condition excuses the sliding case, whose rotation is the same at
    // both ends and so has arrived from the outset.
    EXPECT_FALSE(near(t.localRotation(), c.to) && c.from != c.to) << "halfway it has not arrived";
    frames(40);
    EXPECT_TRUE(near(t.localPosition(), c.end));
    EXPECT_TRUE(near(t.localRotation(), c.to));
    EXPECT_FALSE(ta.isMoving());
    ta.SetStartingValues();
    EXPECT_TRUE(near(t.localPosition(), c.start));
    EXPECT_TRUE(near(t.localRotation(), c.from));
  }
}

TEST_F(Movers, TweenStartsFromWhereThePartIsNow) {
  TracksAnimations& ta =
      part("Ramp", nullptr, {0, 0, 0}, {4, 0, 0}, quat::Identity(), quat::Identity());
  // Puts the part at its end pose first. A tween that began from the stored start would show it
  // back near x 0 after three frames.
  ta.SetEndValues();
  frames(1);
  ta.MoveOrAnimate();
  frames(3);
  EXPECT_TRUE(near(ta.transform().localPosition(), Vec3(4, 0, 0)))
      << "a part at its end pose does not move";
  // Authoring: record the current pose.
  ta.transform().setLocalPosition(Vec3(1, 2, 3));
  ta.GetStartingValues();
  EXPECT_TRUE(near(ta._myStartPosition, Vec3(1, 2, 3)));
}

// The callbacks are called by hand with two tagged wheels and an untagged rock. Two colliders
// entering give two events, because the volume counts colliders and not bikes.
TEST_F(Movers, TriggerHalvesCountEachTaggedCollider) {
  GameObject& volume = GameObject::Create("Volume");
  volume.AddComponent<BoxCollider>(Vec3(2)).setIsTrigger(true);
  auto& tsl = volume.AddComponent<TriggerSystemLoc>();
  tsl._InteractTag = "Player";
  int enter = 0, stay = 0, exit = 0, hit = 0;
  tsl._triggerEnetrEvt.AddListener([&] { ++enter; });
  tsl._triggerStayEvt.AddListener([&] { ++stay; });
  tsl._triggerExitEvt.AddListener([&] { ++exit; });
  tsl._colliderEnterEvt.AddListener([&] { ++hit; });
  EXPECT_EQ(tsl.delaycall, 0.4f);

  GameObject& wheelA = GameObject::Create("WheelA");
  wheelA.tag = "Player";
  auto& a = wheelA.AddComponent<SphereCollider>(0.3f);
  GameObject& wheelB = GameObject::Create("WheelB");
  wheelB.tag = "Player";
  auto& b = wheelB.AddComponent<SphereCollider>(0.3f);
  GameObject& rock = GameObject::Create("Rock");
  auto& r = rock.AddComponent<SphereCollider>(0.3f);
  frames(1);
  tsl.OnTriggerEnter(a);
  tsl.OnTriggerEnter(b);
  tsl.OnTriggerEnter(r);
  tsl.OnTriggerStay(a);
  tsl.OnTriggerExit(r);
  tsl.OnTriggerExit(b);
  // One Collision serves both contacts; the collider is the only field this test fills in.
  Collision touch;
  touch.collider = &a;
  tsl.OnCollisionEnter(touch);
  touch.collider = &r;
  tsl.OnCollisionEnter(touch);
  EXPECT_EQ(enter, 2) << "each bike collider counts, the untagged rock does not";
  EXPECT_EQ(stay, 1);
  EXPECT_EQ(exit, 1);
  EXPECT_EQ(hit, 1);
}

TEST_F(Movers, PartsAreMessagedInTurnAndPassesOverlap) {
  GameObject& volume = GameObject::Create("Volume");
  auto& tsl = volume.AddComponent<TriggerSystemLoc>();
  // The message the volume sends to the objects in aikSathKam, in list order.
  tsl.methodCall = "MoveOrAnimate";
  std::vector<Recorder*> parts;
  for (const char* n : {"P0", "P1", "P2"}) {
    GameObject& g = GameObject::Create(n);
    parts.push_back(&g.AddComponent<Recorder>());
    tsl.aikSathKam.push_back(&g);
  }
  frames(1);
  const float t0 = Time::time();
  volume.SendMessage("AictivateAikSathKam");  // as a bound scene event does
  seconds(0.2f);
  tsl.AictivateAikSathKam();  // a second pass alongside the first
  // With the default delay of 0.4 s, which comes before the first part too, the first pass lands
  // at 0.4, 0.8 and 1.2 s. The second, begun at 0.2 s, lands at 0.6, 1.0 and 1.4 s, so 1.7 s in
  // total covers both. A tolerance of 0.011 is one frame plus float error.
  seconds(1.5f);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    ASSERT_EQ(parts[i]->times.size(), 2u) << i;
    EXPECT_NEAR(parts[i]->times[0] - t0, 0.4f * static_cast<float>(i + 1), 0.011f);
    EXPECT_NEAR(parts[i]->times[1] - t0, 0.2f + 0.4f * static_cast<float>(i + 1), 0.011f);
  }
}

TEST_F(Movers, AssemblyPlaysItsParentsSoundAndSnapsBackWhenDeactivated) {
  auto clip = ClipLibrary::instance().get(clips::kExplosion);
  {
    // No parts: the sound starts on activation.
    GameObject& holder = GameObject::Create("Holder");
    // The sound belongs to the parent object, so its clip has to be there before the assembly
    // below it activates.
    holder.AddComponent<AudioSource>().setClip(clip);
    ConstructionScope scope;
    GameObject& g = GameObject::Create("Apart", &holder.transform());
    g.AddComponent<VehileAparts>();
  }
  frames(1);
  EXPECT_TRUE(GameObject::Find("Holder")->GetComponent<AudioSource>()->isPlaying());

  GameObject& holder = GameObject::Create("Holder2");
  auto& sound = holder.AddComponent<AudioSource>();
  sound.setClip(clip);
  GameObject& apart = GameObject::Create("Apart2", &holder.transform());
  // Switched off before the component is added, so the sequence waits for the SetActive(true)
  // further down.
  apart.SetActive(false);
  std::vector<TracksAnimations*> parts;
  for (float x : {1.0f, 2.0f, 3.0f}) {
    TracksAnimations& ta = part("Piece", &holder.transform(), {x, 0, 0}, {x, 2, 0},
                                quat::Identity(), quat::Identity());
    // Short enough for a part to finish moving before the next one is told to go.
    ta.AnimationTime = 0.1f;
    parts.push_back(&ta);
  }
  {
    ConstructionScope scope;
    auto& va = apart.AddComponent<VehileAparts>();
    va.methodCall = "MoveOrAnimate";
    for (auto* p : parts) va.aikSathKam.push_back(&p->gameObject());
  }
  frames(1);
  apart.SetActive(true);
  seconds(0.95f);  // two parts have gone, the third has not
  EXPECT_TRUE(near(parts[0]->transform().localPosition(), Vec3(1, 2, 0)));
  EXPECT_TRUE(near(parts[1]->transform().localPosition(), Vec3(2, 2, 0)));
  EXPECT_TRUE(near(parts[2]->transform().localPosition(), Vec3(3, 0, 0)));
  EXPECT_FALSE(sound.isPlaying());
  // Deactivation puts the parts back at once: no frame runs before the check, and exact equality
  // holds because the start pose is assigned rather than tweened to.
  apart.SetActive(false);
  for (auto* p : parts) EXPECT_EQ(p->transform().localPosition().y, 0.0f);
  // Long enough for the third part's turn to have come up, had the sequence survived the
  // deactivation.
  seconds(1.0f);
  EXPECT_EQ(parts[2]->transform().localPosition().y, 0.0f) << "the pass stopped with its object";
  EXPECT_FALSE(sound.isPlaying());
  apart.SetActive(true);
  seconds(1.4f);
  for (auto* p : parts) EXPECT_TRUE(near(p->transform().localPosition(), p->_myEndPosition));
  EXPECT_TRUE(sound.isPlaying()) << "the whole sequence replays, then the sound";
}

// The samples are half a second apart and start one frame in, after the first dot has come on.
// After four dots the row clears and begins again between two samples, so the count goes from 4 to
// 1 and 0 is not seen.
TEST_F(Movers, DotsShowOneByOneThenClear) {
  std::vector<GameObject*> dots;
  GameObject& row = GameObject::Create("Dots");
  auto& ac = row.AddComponent<ArrayCorutine>();
  for (int i = 0; i < 4; ++i) {
    GameObject& d = GameObject::Create("Dot", &row.transform());
    d.SetActive(false);
    dots.push_back(&d);
    ac.DotsArray.push_back(&d);
  }
  auto shown = [&] {
    int n = 0;
    for (auto* d : dots) n += d->activeSelf() ? 1 : 0;
    return n;
  };
  frames(1);
  std::vector<int> seen;
  for (int k = 0; k < 6; ++k) {
    seen.push_back(shown());
    seconds(0.5f);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 1, 2}));
}

TEST_F(Movers, DisableMeRestartsOnEveryActivation) {
  // Declared outside the block because the scope must close, letting both objects activate, before
  // frames run. The hint is only deactivated, so a plain pointer will do; the puff is destroyed
  // and needs a Ref.
  GameObject* hintObj = nullptr;
  Ref<GameObject> puffRef;
  {
    ConstructionScope scope;  // times set before the first activation
    hintObj = &GameObject::Create("Hint");
    hintObj->AddComponent<DisableMe>().time = 1.0f;
    GameObject& puff = GameObject::Create("Puff");
    auto& dm = puff.AddComponent<DisableMe>();
    dm.time = 0.5f;
    dm.destroy = true;
    puffRef = &puff;
  }
  GameObject& hint = *hintObj;
  frames(1);
  // About 0.6 s in, the 0.5 s puff is gone and the 1 s hint still shows; at 1.1 s the hint is off
  // too.
  seconds(0.6f);
  EXPECT_FALSE(puffRef) << "destroyed";
  EXPECT_TRUE(hint.activeSelf());
  seconds(0.5f);
  EXPECT_FALSE(hint.activeSelf());
  hint.SetActive(true);
  // The count starts from zero on reactivation: still on at 0.9 s, off by 1.1 s.
  seconds(0.9f);
  EXPECT_TRUE(hint.activeSelf());
  seconds(0.2f);
  EXPECT_FALSE(hint.activeSelf());
}
