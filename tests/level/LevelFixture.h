#pragma once

#include <string>
#include <vector>

#include "data/EconomyManager.h"
#include "hud/HudFixture.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "menu/MainMenuController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "ride/Motorcycle_Controller.h"
#include "track/TrackGenerator.h"
#include "track/TrackSegment.h"

namespace tf::testing {

// A straight track: a start piece whose end marker lies `length` along x, a zero-length end
// piece right after it, and one checkpoint gate per entry of `checkpointsAt`.
inline Template StraightPiece(const std::string& name, float length,
                              const std::vector<float>& checkpointsAt = {}) {
  return Template(name, [name, length, checkpointsAt]() -> GameObject& {
    GameObject& g = GameObject::Create(name);
    auto& s = g.AddComponent<TrackSegment>();
    s.nextSegmentDistanceMinMax = Vec2(0.0f);
    s.nextSegmentHeightMinMax = Vec2(0.0f);
    GameObject& end = GameObject::Create("End", &g.transform());
    end.transform().setLocalPosition(Vec3(length, 0, 0));
    s.segmentEndPoint = end;
    for (float x : checkpointsAt) {
      GameObject& cp = GameObject::Create("Checkpoint", &g.transform());
      cp.transform().setLocalPosition(Vec3(x, 0, 0));
      cp.AddComponent<Checkpoint>().isStartLineCheckpoint = x == checkpointsAt.front();
    }
    return g;
  });
}

/// A gameplay scene on the hud fixture: data with 20 career levels (1 and 2 tutorials), 3
/// challenge and 3 third-set levels, a straight track, a bike stand-in and a game manager.
class LevelFixture : public HudFixture {
 protected:
  TempHome home;
  EconomyManager* eco = nullptr;
  GameManager* gm = nullptr;
  TrackGenerator* gen = nullptr;
  Motorcycle_Controller* bike = nullptr;

  static GameEconomy Economy() {
    GameEconomy e;
    e.characters.resize(2);
    e.vehicles.resize(2);
    e.level_details.resize(20);
    e.level_details[0].isTutorial = true;
    e.level_details[1].isTutorial = true;
    e.level_detailsChallange.resize(3);
    e.level_detailsMultiplayer.resize(3);
    return e;
  }

  /// Builds the scene for a set and level; `wake` runs the set-up by stepping one frame.
  void Build(int mode, int level, float trackLength = 400.0f,
             const std::vector<float>& checkpoints = {}) {
    // A table of cases builds one scene after another: clear the previous level first.
    for (Component* c : {static_cast<Component*>(gm), static_cast<Component*>(gen),
                         static_cast<Component*>(bike)}) {
      if (c) Destroy(&c->gameObject());
    }
    if (gm) engine.frame(8333);
    for (Ref<GameObject>* panel :
         {&ui->LevelFailedPanel, &ui->goToCheckpoint_RewardedVideoPanel, &ui->restartGameOver_Panel,
          &ui->FailedTimesUp, &ui->challangeInfoPanel}) {
      (*panel)->SetActive(false);
    }
    ui->inGameUIPanel->SetActive(true);
    ui->reviveStart = false;
    Checkpoint::ResetClassState();
    Motorcycle_Controller::ResetClassState();
    fake->mode = mode;
    fake->level = level;
    MainMenuController::modeType = mode;
    PreferenceStore::shared().setInt("CurrentLevel", level);
    if (!EconomyManager::instance)
      GameObject::Create("EconomyManager").AddComponent<EconomyManager>(Economy());
    eco = EconomyManager::instance;
    eco->Game_Eco = Economy();
    {
      ConstructionScope scope;
      GameObject& g = GameObject::Create("TrackGenerator");
      gen = &g.AddComponent<TrackGenerator>();
      gen->trackContainers.emplace_back(GameObject::Create("Anchor"));
      gen->startSegments.push_back(StraightPiece("Start", trackLength, checkpoints));
      gen->endSegments.push_back(StraightPiece("End", 0.0f));
      gen->predefinedTrackOrders.assign(20, "1,1");
      GameObject& m = GameObject::Create("GameManager");
      gm = &m.AddComponent<GameManager>();
      gm->trackGenerator = *gen;
      GameObject& b = GameObject::Create("Bike");
      bike = &b.AddComponent<Motorcycle_Controller>();
      bike->setEnabled(false);  // a stand-in: its flags are read and written, it does not ride
    }
    gm->playerBike = bike;
    engine.frame(8333);
  }

  GameEconomy& data() { return eco->Game_Eco; }
  int pref(const char* key) { return PreferenceStore::shared().getInt(key, 1); }
  bool reported(const std::string& fragment) const {
    for (const auto& l : lines()) {
      if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace tf::testing
