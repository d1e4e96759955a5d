#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace tf {

class Text;
class HudLevel;

/// Alternative relay for scenes whose buttons are bound to it: hop (without the
/// controllability test), stunts on the rider found in the scene, a pause toggle, scene loads.
class UIUICotroller : public Behaviour {
 public:
  UIUICotroller();

  bool jumpdelay = false;
  std::vector<Ref<GameObject>> pauseObjectsHide;
  Ref<GameObject> LevelCompetePanel;  // not used
  bool isPaused = false;
  Ref<Text> DistanceText;    // not used
  Ref<Behaviour> gm;         // the level controller, looked up when created; not used further
  Ref<GameObject> wheeleBG;  // not used
  std::shared_ptr<HudLevel> level;

  void Awake() override;

  void BikeBunnyHop(float direction);
  void StuntStart();
  void StuntStart_2();
  void StuntStart_3();
  void OnPause();
  void LoadLevel(int buildIndex);

 private:
  Coroutine jumpfalse();
  HudLevel& lvl();
};

}  // namespace tf
