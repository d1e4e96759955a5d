#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

VirtualCamera& AddView(GameObject& go, const char* flag, int priority) {
  auto& v = go.AddComponent<VirtualCamera>();
  v.flag = flag;
  v.priority = priority;
  return v;
}

// The rig keeps the views it found; every change under it, made after it has looked, is seen
// at once: objects and views added (also deeper down), deactivated, moved out and destroyed.
TEST(CameraRigViews, ChangesUnderTheRigAreSeenAtOnce) {
  StandardEngine engine;
  GameObject::Create("Main Camera").AddComponent<Camera>();
  GameObject& rigGo = GameObject::Create("Rig");
  CameraRig& rig = rigGo.AddComponent<CameraRig>();
  GameObject& sideGo = GameObject::Create("Side", &rigGo.transform());
  VirtualCamera& side = AddView(sideGo, "", 10);
  rig.setFlag("Crash", true);
  engine.frame(8333);
  EXPECT_EQ(rig.activeCamera(), &side);

  GameObject& group = GameObject::Create("Group", &rigGo.transform());
  GameObject& crashGo = GameObject::Create("Crash", &group.transform());
  VirtualCamera& crash = AddView(crashGo, "Crash", 40);
  EXPECT_EQ(rig.activeCamera(), &crash);

  // A view added to an object that was already there.
  VirtualCamera& wide = AddView(group, "", 20);
  EXPECT_EQ(rig.cameras(), (std::vector<VirtualCamera*>{&side, &wide, &crash}));

  crashGo.SetActive(false);
  EXPECT_EQ(rig.activeCamera(), &wide);
  crashGo.SetActive(true);
  crashGo.transform().SetParent(nullptr);
  EXPECT_EQ(rig.activeCamera(), &wide);

  Destroy(&group);
  engine.frame(8333);
  EXPECT_EQ(rig.cameras(), (std::vector<VirtualCamera*>{&side}));
  crashGo.transform().SetParent(&rigGo.transform());
  EXPECT_EQ(rig.activeCamera(), &crash);
  engine.frame(8333);
  // Re-ordered siblings keep their views' new order.
  sideGo.transform().SetAsLastSibling();
  EXPECT_EQ(rig.cameras(), (std::vector<VirtualCamera*>{&crash, &side}));
}

}  // namespace
}  // namespace tf
