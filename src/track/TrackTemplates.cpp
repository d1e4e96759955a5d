/*
 * Turns segment definitions into templates and hands them to the generator.
 * ConfigureTrackGenerator wraps each definition in a Template around a lambda that calls
 * buildSegment, which creates the root with its TrackSegment and then hangs the children on it in
 * the root's local space. Heights of gates, pads and coins come from GroundHeightAt, so they
 * follow the ground. Checkpoints, coins and finish lines are also registered with the shared
 * TrackLevel as they are built.
 */
#include "track/TrackTemplates.h"

#include "data/ClipLibrary.h"
#include "data/GameLayers.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/LayerMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "ride/AddForceBike.h"
#include "track/LevelNumberSign.h"
#include "track/TrackContent.h"
#include "track/TrackGenerator.h"
#include "track/TrackLevel.h"
#include "track/TrackParts.h"
#include "track/TrackSegment.h"
#include "track/props/PropTemplates.h"

namespace tf::track {
namespace {

GameObject& child(GameObject& parent, const char* name, const Vec3& local) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  g.transform().setLocalPosition(local);
  return g;
}

// Ground points are already in segment space, so each child sits at zero. The first line is the
// main ground, and later ones get the landing name.
void addGround(GameObject& root, const SegmentDef& def) {
  for (std::size_t k = 0; k < def.ground.size(); ++k) {
    GameObject& g = child(root, k == 0 ? "Ground" : "Ground Landing", Vec3(0.0f));
    g.tag = def.surface;
    parts::GroundVisual(g, def.ground[k], def.surface);
    parts::GroundCollider(g, def.ground[k]);
  }
}

// Precondition: def.checkpointX holds a value, as it is read unchecked; both calls in buildSegment
// test it first.
GameObject& addCheckpoint(GameObject& root, const SegmentDef& def, bool startLine,
                          const Template& bike) {
  const float x = *def.checkpointX;
  GameObject& g = child(root, startLine ? "Start Checkpoint" : "Checkpoint",
                        Vec3(x, GroundHeightAt(def, x), 0.0f));
  g.tag = "Checkpoint";
  g.layer = layers::kLevelTriggers;
  // The box is lifted by half its height (3.0 and 1.5) so that it stands on the ground. The pad
  // and finish triggers follow the same rule.
  parts::TriggerBox(g, Vec3(0.8f, 3.0f, parts::kTrackDepth), Vec3(0.0f, 1.5f, 0.0f));
  AudioSource& chime = g.AddComponent<AudioSource>();
  chime.setClip(ClipLibrary::instance().get("checkpoint"));
  chime.volume = 0.6f;
  TrackLevel& level = TrackLevel::get();
  level.addCheckpoint(g, startLine, bike);
  // GateVisual returns the banner's renderer, not the posts', so the banner is what the level
  // receives as this checkpoint's mark.
  level.setCheckpointMark(
      g, parts::GateVisual(g, startLine ? Color::hex(0xffffff) : Color::hex(0xe03c31), 2.6f));
  return g;
}

// Lays the row from coinX at even steps: with coinX 10, coinSpacing 2 and coinCount 3 the coins
// stand at x 10, 12 and 14, each coinLift above the ground at its own x.
GameObject& addCoins(GameObject& root, const SegmentDef& def) {
  GameObject& container = child(root, "Coins", Vec3(0.0f));
  for (int i = 0; i < def.coinCount; ++i) {
    const float x = def.coinX + def.coinSpacing * static_cast<float>(i);
    GameObject& coin =
        child(container, "Coin", Vec3(x, GroundHeightAt(def, x) + def.coinLift, 0.0f));
    coin.layer = layers::kLevelTriggers;
    parts::TriggerSphere(coin, 0.45f);
    auto& scale = coin.AddComponent<TweenScale>();
    scale.to = Vec3(1.5f);
    scale.duration = 0.3f;
    coin.AddComponent<TweenRotation>();
    // The model is a child of its own, which keeps its position tween on a different object from
    // the trigger and the scale and rotation tweens.
    GameObject& model = child(coin, "coin", Vec3(0.0f));
    parts::CoinVisual(model);
    model.AddComponent<TweenPosition>();
    TrackLevel::get().addCoin(coin);
  }
  return container;
}

void addPads(GameObject& root, const SegmentDef& def) {
  for (const PadDef& p : def.pads) {
    GameObject& g = child(root,
                          p.kind == "speed"  ? "Speed Pad"
                          : p.kind == "fire" ? "Fire Pad"
                                             : "Slow Pad",
                          Vec3(p.x, GroundHeightAt(def, p.x), 0.0f));
    g.layer = layers::kLevelTriggers;
    parts::PadVisual(g, p);
    parts::TriggerBox(g, Vec3(p.width, 1.2f, parts::kTrackDepth), Vec3(0.0f, 0.6f, 0.0f));
    auto& pad = g.AddComponent<AddForceBike>();
    pad.todo =
        p.kind == "fire" ? AddForceBike::TriggerType::fireActive : AddForceBike::TriggerType::Force;
    // A slow pad pushes backwards whichever sign the definition uses: a boost of 8 or -8 both
    // become -8.
    pad.boostspeed = p.kind == "slow" ? -std::abs(p.boost) : p.boost;
  }
}

// Precondition: def.finishX holds a value; buildSegment checks it before calling.
void addFinish(GameObject& root, const SegmentDef& def) {
  const float x = *def.finishX;
  GameObject& g = child(root, "FinishLine", Vec3(x, GroundHeightAt(def, x), 0.0f));
  g.tag = "Finish";
  g.layer = layers::kLevelTriggers;
  parts::TriggerBox(g, Vec3(0.8f, 4.0f, parts::kTrackDepth), Vec3(0.0f, 2.0f, 0.0f));
  parts::GateVisual(g, Color::hex(0x1d1d1d), 3.6f);
  GameObject& fw = child(g, "Fireworks", Vec3(0.0f, 6.0f, -3.0f));
  parts::FireworksEffect(fw);
  // Built switched off; the level gets the reference along with the gate.
  fw.SetActive(false);
  g.AddComponent<AudioSource>().volume = 0.8f;
  TrackLevel::get().addFinishLine(g, fw, def.finishType == "brake");
}

GameObject& buildSegment(const SegmentDef& def, SegmentRole role, const Template& bike) {
  GameObject& root = GameObject::Create(def.name);
  auto& seg = root.AddComponent<TrackSegment>();
  // Only middle pieces carry their definition's id; the other roles get 0.
  seg.segmentID = role == SegmentRole::Middle ? def.id : 0;
  seg.segmentLength = def.length;
  seg.nextSegmentDistanceMinMax = def.gap;
  seg.nextSegmentHeightMinMax = def.height;
  seg.resetOnCheckpoint = def.resetOnCheckpoint;
  // An end piece joins nothing: its marker is the finish line, so the track's length (stars,
  // challenge time, progress bar) is the distance raced, not the run-out after the finish.
  Vec2 end = role == SegmentRole::Background ? Vec2(def.length, 0.0f) : SegmentEnd(def);
  // With finishX 40 on an end piece 60 long, the marker sits at x 40 on the ground there. Without
  // a finishX the marker stays at SegmentEnd.
  if (role == SegmentRole::End && def.finishX)
    end = Vec2(*def.finishX, GroundHeightAt(def, *def.finishX));
  seg.segmentEndPoint = child(root, "End Point", Vec3(end, 0.0f));

  // Scenery leaves here with its root, TrackSegment and end marker but no ground, props or pads,
  // which is why the Background case below has nothing to do.
  if (role == SegmentRole::Background) {
    parts::SceneryVisual(root, def);
    return root;
  }
  addGround(root, def);
  for (const PropDef& p : def.props) {
    // SpawnProp gets the first try at each prop; the plain mesh is drawn only when it returns
    // false.
    if (!props::SpawnProp(root, p)) parts::PropVisual(root, p);
  }
  addPads(root, def);
  switch (role) {
    case SegmentRole::Start: {
      seg.startSegmentBGHeightReference = child(root, "BG Height", Vec3(0.0f, def.bgHeight, 0.0f));
      // The start checkpoint stays active, unlike the one on a middle piece.
      if (def.checkpointX) addCheckpoint(root, def, true, bike);
      if (def.levelLabel) {
        // On the start arch when there is one, else over the start line.
        float x = def.checkpointX.value_or(def.length * 0.25f), height = 3.0f;
        Color trim = Color::hex(0xeeeeee);
        // The first arch wins and supplies position, height and colour. Without an arch or
        // checkpoint, a piece 40 long puts the label at x 10 and height 3.
        for (const PropDef& p : def.props) {
          if (p.kind != "arch") continue;
          x = p.position.x;
          height = p.size.y;
          trim = p.color;
          break;
        }
        seg.startSegLevelNumberTextRef = LevelNumberSignVisual(root, x, height, trim);
      }
      break;
    }
    case SegmentRole::Middle: {
      if (def.checkpointX) {
        GameObject& cp = addCheckpoint(root, def, false, bike);
        // Hidden only after it has been registered with the level. The reference on the segment is
        // the handle for switching it on, and the coin container below works the same way.
        cp.SetActive(false);
        seg.checkPointObject = cp;
      }
      if (def.coinCount > 0) {
        GameObject& coins = addCoins(root, def);
        coins.SetActive(false);
        seg.coinsContainer = coins;
      }
      break;
    }
    case SegmentRole::End:
      if (def.finishX) addFinish(root, def);
      break;
    case SegmentRole::Background:
      break;
  }
  return root;
}

}  // namespace

// The lambda captures the definition, role and bike template by value, so the template does not
// depend on the caller's def staying alive.
Template MakeSegmentTemplate(const SegmentDef& def, SegmentRole role,
                             const Template& bikeTemplate) {
  return Template(def.name, [def, role, bikeTemplate]() -> GameObject& {
    return buildSegment(def, role, bikeTemplate);
  });
}

void ConfigureTrackGenerator(TrackGenerator& generator, const TrackContent& content, int levelSet,
                             const Template& bikeTemplate) {
  // All four lists are emptied first, so configuring the same generator again replaces its
  // templates instead of adding to them.
  generator.startSegments.clear();
  generator.trackSegments.clear();
  generator.endSegments.clear();
  generator.backgroundSegments.clear();
  for (const auto& d : content.start)
    generator.startSegments.push_back(MakeSegmentTemplate(d, SegmentRole::Start, bikeTemplate));
  for (const auto& d : content.middle)
    generator.trackSegments.push_back(MakeSegmentTemplate(d, SegmentRole::Middle, bikeTemplate));
  for (const auto& d : content.end)
    generator.endSegments.push_back(MakeSegmentTemplate(d, SegmentRole::End, bikeTemplate));
  for (const auto& d : content.background)
    generator.backgroundSegments.push_back(
        MakeSegmentTemplate(d, SegmentRole::Background, bikeTemplate));
  generator.predefinedTrackOrders = levelSet == 0 ? content.careerOrders : content.challengeOrders;
}

}  // namespace tf::track
