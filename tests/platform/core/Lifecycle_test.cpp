/*
 * Drives an engine by hand, one frame of given microseconds at a time, and checks which callbacks
 * objects receive and in what order. Recording behaviours append to one shared log, which is
 * compared whole, so an extra or missing callback fails as surely as a misplaced one. Frame
 * lengths matter: a fixed step falls due per 20000 microseconds of accumulated time, so shorter
 * frames leave FixedUpdate out until their sum reaches that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"

using namespace tf;

namespace {

std::vector<std::string> gLog;

// Records every callback it gets, prefixed with its object's name.
class Recorder : public Behaviour {
 public:
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void Update() override { note("Update"); }
  void FixedUpdate() override { note("FixedUpdate"); }
  void LateUpdate() override { note("LateUpdate"); }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }

 private:
  void note(const char* what) { gLog.push_back(gameObject().name + "." + what); }
};

// Spawns a child object from inside its Update.
class Spawner : public Behaviour {
 public:
  void Update() override {
    if (!spawned) {
      spawned = true;
      GameObject::Create("spawned").AddComponent<Recorder>();
    }
  }
  bool spawned = false;
};

class LifecycleTest : public ::testing::Test {
 protected:
  // The log is global and outlives a test, so entries from an earlier one are dropped here. The
  // engine is a member, and GoogleTest makes a new fixture for each test.
  void SetUp() override { gLog.clear(); }
  Engine engine;
};

TEST_F(LifecycleTest, CreationActivationThenSetUpBeforeFirstFrame) {
  {
    ConstructionScope scope;
    GameObject& a = GameObject::Create("a");
    a.AddComponent<Recorder>();
    GameObject& b = GameObject::Create("b");
    b.AddComponent<Recorder>();
    EXPECT_TRUE(gLog.empty()) << "nothing wakes while the tree is being built";
  }
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  gLog.clear();
  engine.frame(20000);  // exactly one fixed step
  EXPECT_EQ(gLog,
            (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
                                      "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  GameObject& a = GameObject::Create("a");
  a.SetActive(false);
  a.AddComponent<Recorder>();
  engine.frame(8333);
  EXPECT_TRUE(gLog.empty());
  a.SetActive(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  // Going off and on again before any active frame repeats OnEnable but not Awake, and Start still
  // comes once. No FixedUpdate shows because two frames of 8333 add up to 16666, short of 20000.
  a.SetActive(false);
  a.SetActive(true);
  engine.frame(8333);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable",
                                            "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildren) {
  GameObject& p = GameObject::Create("p");
  GameObject& c = GameObject::Create("c", &p.transform());
  c.AddComponent<Recorder>();
  gLog.clear();
  p.SetActive(false);
  EXPECT_FALSE(c.activeInHierarchy());
  // The child's own switch stays on; only its effective state follows the parent.
  EXPECT_TRUE(c.activeSelf());
  EXPECT_EQ(gLog, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject& a = GameObject::Create("a");
  GameObject& child = GameObject::Create("child", &a.transform());
  a.AddComponent<Recorder>();
  Ref<GameObject> ra(a), rc(child);
  // Runs Start now so that it cannot appear in the log checked below.
  engine.frame(8333);
  gLog.clear();
  Destroy(&a);
  Destroy(&a);  // twice is harmless
  EXPECT_TRUE(ra) << "still there until the frame ends";
  // The doomed object still gets its Update and LateUpdate in this frame; OnDisable and OnDestroy
  // follow, once each despite the two requests.
  engine.frame(8333);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rc) << "children go with their parent";
  EXPECT_EQ(gLog,
            (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  Destroy(ra.get());  // a destroyed handle reads as null; destroying null does nothing
  engine.frame(8333);
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
  GameObject& a = GameObject::Create("a");
  Ref<GameObject> ra(a);
  Destroy(&a, 0.05f);
  // 40000 microseconds is 0.04 s, short of the 0.05 s delay. The next 10000 brings it to exactly
  // 0.05, which already counts as due.
  engine.frame(40000);
  EXPECT_TRUE(ra);
  engine.frame(10000);
  EXPECT_FALSE(ra);
}

TEST_F(LifecycleTest, ObjectMadeDuringAFrameStartsInTheNext) {
  GameObject::Create("spawner").AddComponent<Spawner>();
  // The new object wakes inside this frame but gets no LateUpdate from it, although that pass
  // comes after the Update that made it.
  engine.frame(8333);
  EXPECT_EQ(gLog, (std::vector<std::string>{"spawned.Awake", "spawned.OnEnable"}));
  gLog.clear();
  engine.frame(8333);
  EXPECT_EQ(gLog,
            (std::vector<std::string>{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
}

TEST_F(LifecycleTest, InstantiatePlacesTheTreeAndWakesItWhole) {
  Template t("thing", [] {
    GameObject& root = GameObject::Create("root");
    GameObject& kid = GameObject::Create("kid", &root.transform());
    kid.transform().setLocalPosition({1, 0, 0});
    // The child gets its recorder before the root does, yet the root wakes first below, so waking
    // does not follow the order in which components were added.
    kid.AddComponent<Recorder>();
    root.AddComponent<Recorder>();
    return std::ref(root);
  });
  GameObject& parent = GameObject::Create("parent");
  parent.transform().setPosition({10, 0, 0});
  GameObject& made = Instantiate(t, {10, 5, 0}, quat::Identity(), &parent.transform());
  EXPECT_EQ(gLog,
            (std::vector<std::string>{"root.Awake", "root.OnEnable", "kid.Awake", "kid.OnEnable"}));
  EXPECT_NEAR(made.transform().position().y, 5.0f, 1e-5f);
  // Instantiate takes a world position: the root stands at x = 10 under a parent also at 10, and
  // the child's local 1 makes 11. Read as local to the parent it would come to 21.
  EXPECT_NEAR(made.transform().Find("kid")->position().x, 11.0f, 1e-5f);
  EXPECT_EQ(made.transform().parent(), &parent.transform());
}

TEST_F(LifecycleTest, DestroyedComponentHandleReadsMissing) {
  GameObject& a = GameObject::Create("a");
  Recorder& r = a.AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  Destroy(&r);
  engine.frame(8333);
  EXPECT_FALSE(ref);
  EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, SearchByNameTypeAndTag) {
  GameObject& a = GameObject::Create("same");
  a.tag = "Player";
  GameObject& b = GameObject::Create("same");
  b.tag = "Player";
  b.AddComponent<Recorder>();
  GameObject& c = GameObject::Create("other");
  c.AddComponent<Recorder>();
  // Two active objects share the name and tag; the one created first wins, and the list form
  // returns both in creation order.
  EXPECT_EQ(GameObject::Find("same"), &a);
  EXPECT_EQ(GameObject::FindWithTag("Player"), &a);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{&a, &b}));
  a.SetActive(false);
  EXPECT_EQ(GameObject::Find("same"), &b) << "inactive objects are not found by name";
}

TEST_F(LifecycleTest, MessagesReachRegisteredOperations) {
  GameObject& a = GameObject::Create("a");
  Recorder& r = a.AddComponent<Recorder>();
  int got = 0;
  // The handler is registered on the component but reached through its object. It refers to a
  // local, so it must not be called after this test body ends.
  r.RegisterMessage("Add", [&](const MessageArg& arg) { got += ArgInt(arg); });
  EXPECT_TRUE(a.SendMessage("Add", 3));
  EXPECT_FALSE(a.SendMessage("Missing"));
  EXPECT_EQ(got, 3);
}

// Steps only in LateUpdate; the engine stops asking it for the others.
class LateOnly : public Behaviour {
 public:
  void LateUpdate() override { gLog.push_back(gameObject().name + ".LateUpdate"); }
};

// Behaviours without a step leave that pass, and the rest keep their order through
// destruction and compaction of the lists.
TEST_F(LifecycleTest, StepsKeepTheirOrderWhenBehavioursWithoutThemLeave) {
  GameObject& a = GameObject::Create("a");
  a.AddComponent<Recorder>();
  GameObject& quiet = GameObject::Create("quiet");
  quiet.AddComponent<LateOnly>();
  GameObject& b = GameObject::Create("b");
  b.AddComponent<Recorder>();
  GameObject& c = GameObject::Create("c");
  c.AddComponent<LateOnly>();
  // This first frame takes the one-time Start calls, so the two rounds below can expect identical
  // logs.
  engine.frame(20000);
  for (int round = 0; round < 2; ++round) {
    gLog.clear();
    engine.frame(20000);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                              "b.Update", "a.LateUpdate", "quiet.LateUpdate",
                                              "b.LateUpdate", "c.LateUpdate"}));
  }
  Destroy(&a);
  // a still steps in this frame and leaves at its end, so d is created after the removal and must
  // line up behind c.
  engine.frame(20000);
  GameObject& d = GameObject::Create("d");
  d.AddComponent<Recorder>();
  engine.frame(20000);
  gLog.clear();
  engine.frame(20000);
  EXPECT_EQ(gLog, (std::vector<std::string>{"b.FixedUpdate", "d.FixedUpdate", "b.Update",
                                            "d.Update", "quiet.LateUpdate", "b.LateUpdate",
                                            "c.LateUpdate", "d.LateUpdate"}));
  // After the lists were compacted, a later removal still takes out the right entry.
  Destroy(&b);
  engine.frame(20000);
  gLog.clear();
  engine.frame(20000);
  EXPECT_EQ(gLog, (std::vector<std::string>{"d.FixedUpdate", "d.Update", "quiet.LateUpdate",
                                            "c.LateUpdate", "d.LateUpdate"}));
}

// Switches other objects on and off from inside its Update.
class Toggler : public Behaviour {
 public:
  void Update() override {
    if (!armed) return;
    // Disarming first makes this a one-shot. The off list is handled before the on list, which is
    // why the test expects b.OnDisable ahead of the OnEnable calls.
    armed = false;
    gLog.push_back("toggle");
    for (GameObject* g : off) g->SetActive(false);
    for (GameObject* g : on) g->SetActive(true);
  }
  bool armed = false;
  std::vector<GameObject*> off, on;
};

// A step that changes what is live affects the rest of the same pass exactly: a later object
// switched off is skipped, a later one switched on (started before) runs, an earlier one
// switched on waits for the next pass.
TEST_F(LifecycleTest, ActivationChangesInsideAPassReachTheRestOfIt) {
  GameObject& first = GameObject::Create("first");
  first.AddComponent<Recorder>();
  GameObject& t = GameObject::Create("t");
  Toggler& toggler = t.AddComponent<Toggler>();
  GameObject& b = GameObject::Create("b");
  b.AddComponent<Recorder>();
  GameObject& c = GameObject::Create("c");
  c.AddComponent<Recorder>();
  // Starts the recorders while they are active. Without it c would still have its Start pending
  // when switched on and could not be expected to update in the same pass.
  engine.frame(20000);
  first.SetActive(false);
  c.SetActive(false);
  engine.frame(20000);  // the live lists settle without first and c
  toggler.armed = true;
  toggler.off = {&b};
  toggler.on = {&first, &c};
  gLog.clear();
  engine.frame(10000);  // no fixed step
  // first was switched on after its turn in Update had passed, so it joins at LateUpdate. c's turn
  // was still ahead and it gets both, while b gets neither.
  EXPECT_EQ(gLog, (std::vector<std::string>{"toggle", "b.OnDisable", "first.OnEnable", "c.OnEnable",
                                            "c.Update", "first.LateUpdate", "c.LateUpdate"}));
  gLog.clear();
  // The second 10000 completes 20000, so a fixed step comes due. first now gets its full set, and
  // b stays off.
  engine.frame(10000);
  EXPECT_EQ(gLog, (std::vector<std::string>{"first.FixedUpdate", "c.FixedUpdate", "first.Update",
                                            "c.Update", "first.LateUpdate", "c.LateUpdate"}));
}

}  // namespace
