/*
 * Plays the bike the way a player would, by pressing virtual buttons and tapping on-screen
 * controls. Physics steps cast rays down onto the track ahead and keep the heights; each frame
 * then reads those heights from the bike's present place, adds its motion, the shown tutorial hint
 * and the flips still needed, and asks the brain for an action. A full-screen ad comes before
 * riding, and a challenge briefing is tapped away on the way. While a recorded run is being ridden
 * again, both updates stand aside.
 */
#include "scenes/ReferenceRider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "data/GameLayers.h"
#include "hud/UIController.h"
#include "level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/UiSystem.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/ReplayViewer.h"
#include "scenes/ScreenButtons.h"
#include "services/AdsManager.h"

namespace tf {

namespace {

// Everything but the bike, its rider and the level's trigger volumes.
constexpr int kGroundMask = LayerMask::kDefaultRaycastLayers & ~(1 << layers::kMotorcycle) &
                            ~(1 << layers::kRagdoll) & ~(1 << layers::kLevelTriggers);
// Marks a sample with no ground under it. It compares unequal even to itself, so it has to be
// tested with isnan.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Searches depth first and returns the first match. An inactive object ends the search of its
// whole branch, so a hidden control of the same name is passed over.
GameObject* FindShown(GameObject& root, const std::string& name) {
  if (!root.activeInHierarchy()) return nullptr;
  if (root.name == name) return &root;
  for (Transform* t : root.transform().children()) {
    if (GameObject* g = FindShown(t->gameObject(), name)) return g;
  }
  return nullptr;
}

}  // namespace

// Returns with seen false when the bike has no body, which makes the callers cast again later
// rather than trust empty heights.
ReferenceRider::Sight ReferenceRider::LookAhead(const Motorcycle_Controller& bike) {
  Sight s;
  Rigidbody* body = bike.body.get();
  if (!body) return s;
  const Vec3 p = body->position();
  s.seen = true;
  s.x0 = p.x;
  for (std::size_t i = 0; i < BotView::kAhead.size(); ++i) {
    RaycastHit hit;
    // From a little above the highest ground the bike can face, down past the deepest drop.
    const Vec3 from(p.x + BotView::kAhead[i], p.y + 5.0f, 0.0f);
    // Starting 5 above the body and running 20 down, the ray finds ground from 5 above to 15 below
    // it. A miss is kept as NaN, which tells a gap from a low floor.
    s.y[i] = Physics::Raycast(from, Vec3(0, -1, 0), hit, 20.0f, kGroundMask,
                              QueryTriggerInteraction::Ignore)
                 ? hit.point.y
                 : kNaN;
  }
  RaycastHit under;
  if (Physics::Raycast(Vec3(p.x, p.y + 1.0f, 0.0f), Vec3(0, -1, 0), under, 6.0f, kGroundMask,
                       QueryTriggerInteraction::Ignore)) {
    // The normal leans back from a climb, so its x is negated to make uphill positive: a normal of
    // (-0.5, 0.87) gives about 30 degrees.
    s.slope = std::atan2(under.normal.x == 0 && under.normal.y == 0 ? 0.0f : -under.normal.x,
                         under.normal.y) *
              57.29578f;
  }
  return s;
}

// Combines the bike's state of this moment with a sight that may be a few frames old. Without a
// body the view keeps its defaults.
BotView ReferenceRider::Look(const Motorcycle_Controller& bike, const Sight& sight) {
  BotView v;
  Rigidbody* body = bike.body.get();
  if (!body) return v;
  float z = bike.bodyAngleZ();
  // Angles past half a turn become negative, so 350 reads as -10 and a small tilt either way stays
  // a small number.
  v.pitch = z > 180.0f ? z - 360.0f : z;
  v.pitchRate = body->angularVelocity().z * 57.29578f;
  Vec3 vel = body->velocity();
  v.vx = vel.x;
  v.vy = vel.y;
  v.rearOnGround = bike.onGround || !bike.inAir;
  v.frontOnGround = !bike.inAirFrontWheel;
  const Vec3 p = body->position();
  // The ground was seen from where the bike was then: read it at today's distances.
  constexpr std::size_t kSamples = BotView::kAhead.size();
  for (std::size_t i = 0; i < kSamples; ++i) {
    v.groundAhead[i] = kNaN;
    if (!sight.seen) continue;
    // How far this sample lies from where the rays were cast. Cast at x 10 with the bike now at
    // 10.4, a point 2 ahead is read at 2.4.
    const float x = p.x + BotView::kAhead[i] - sight.x0;
    // Ends on the left sample of the pair around x. It stops at the last pair, so k + 1 stays in
    // range; this relies on kAhead rising.
    std::size_t k = 0;
    while (k + 2 < kSamples && BotView::kAhead[k + 1] < x) ++k;
    const float xa = BotView::kAhead[k], xb = BotView::kAhead[k + 1];
    // Past either end the clamp holds the end sample instead of extending the slope beyond what
    // was seen.
    const float f = std::clamp((x - xa) / (xb - xa), 0.0f, 1.0f);
    const float ya = sight.y[k], yb = sight.y[k + 1];
    float y = f < 0.5f ? ya : yb;  // over the edge of a gap, the nearer sample decides
    if (!std::isnan(ya) && !std::isnan(yb)) y = ya + (yb - ya) * f;
    // Heights are handed over relative to the body. NaN survives the subtraction, so a gap is
    // still a gap to the brain.
    v.groundAhead[i] = y - p.y;
  }
  v.groundSlope = sight.slope;
  if (UIController* ui = UIController::instance) {
    const std::pair<const Ref<GameObject>*, BotLesson> hints[] = {
        {&ui->raceTutorial, BotLesson::Throttle},     {&ui->brakeTutorial, BotLesson::Brake},
        {&ui->reverseTutorial, BotLesson::Reverse},   {&ui->leftTutorial, BotLesson::LeanBack},
        {&ui->rightTutorial, BotLesson::LeanForward}, {&ui->hopTutorial, BotLesson::Hop},
    };
    // With several hints showing, the later one in the list wins, as each match overwrites the one
    // before.
    for (const auto& [hint, lesson] : hints) {
      if (*hint && (*hint)->activeInHierarchy()) v.lesson = lesson;
    }
  }
  if (GameManager* gm = GameManager::instance;
      gm && gm->levelModes == GameManager::LevelType::Challange) {
    if (UIController* ui = UIController::instance) {
      // The finish holds the flip points against the level's targets.
      v.wantBackFlip = ui->backflipScore < ui->RequiredStuntsBack;
      v.wantFrontFlip = ui->frontflipScore < ui->RequiredStuntsFront;
    }
  }
  return v;
}

void ReferenceRider::FixedUpdate() {
  // A watched run rides on what the rider pressed when it was recorded.
  if (ReplayViewer::simulating()) return;
  GameManager* gm = GameManager::instance;
  Motorcycle_Controller* bike = gm && gm->playerBike ? gm->playerBike.get() : nullptr;
  if (!bike) {
    // Forgetting the old sight makes the next bike get its own cast at once, not heights from
    // another place.
    sight_.seen = false;
    return;
  }
  // Casts on every second step with a bike, or straight away when nothing has been seen yet.
  if (fixedSteps_++ % 2 == 0 || !sight_.seen) sight_ = LookAhead(*bike);
}

// Sends an event when the wish differs from what is held, so a button kept down for many frames is
// pressed once. The flag passed in must belong to the named button.
void ReferenceRider::set(const char* button, bool& held, bool want) {
  if (held == want) return;
  held = want;
  if (want) {
    CrossPlatformInput::SetButtonDown(button, kSource);
  } else {
    CrossPlatformInput::SetButtonUp(button, kSource);
  }
}

bool ReferenceRider::handleAd() {
  InputSystem* in = Input::system();
  UiSystem* ui = Engine::current().findSystem<UiSystem>();
  // The drawn centre and the touch measure y from opposite edges, hence h - y: on a screen 1080
  // high, a control at 200 is touched at 880.
  const float h = ui ? ui->screenSize().y : 0.0f;
  if (fingerDown_) {
    // A tap: down one frame, up the next, where it went down.
    if (in) in->touch(kFinger, TouchPhase::Ended, fingerAt_.x, h - fingerAt_.y);
    fingerDown_ = false;
    return true;
  }
  AdsManager* ads = AdsManager::Instance;
  if (!ads || !ads->FullScreenAdShowing()) return false;
  releaseAll();
  // The cast yields null for another kind of network or a missing one, so just a simulated ad's
  // countdown is waited for.
  for (AdNetwork* n : {ads->networkA.get(), ads->networkB.get()}) {
    // A rewarded video pays only when watched to its end: the rider waits for it.
    if (auto* sim = dynamic_cast<SimulatedAdNetwork*>(n);
        sim && sim->fullScreenShowing() && !sim->countdownOver())
      return true;
  }
  GameObject* close = FindShown(ads->gameObject(), "AdClose");
  // If the close control is not drawn yet, no tap starts, but the frame still counts as taken by
  // the ad and the search is repeated on the next one.
  std::optional<Vec2> at = close && ui ? ui->drawnCentre(*close) : std::nullopt;
  if (at && in) {
    fingerAt_ = *at;
    in->touch(kFinger, TouchPhase::Began, at->x, h - at->y);
    fingerDown_ = true;
  }
  return true;
}

void ReferenceRider::releaseAll() {
  set("Accelerate", accelerate_, false);
  set("Brake", brake_, false);
  set("Left", left_, false);
  set("Right", right_, false);
}

void ReferenceRider::Update() {
  if (ReplayViewer::simulating()) return;
  if (handleAd()) return;
  GameManager* gm = GameManager::instance;
  // Unscaled, so the briefing wait goes on even when game time is stopped.
  float dt = Time::unscaledDeltaTime();
  // The challenge briefing waits for its start button; a player reads it for a moment first.
  if (UIController* ui = UIController::instance;
      ui && ui->challangeInfoPanel && ui->challangeInfoPanel->activeInHierarchy()) {
    briefingWait_ += dt;
    if (briefingWait_ > 1.0f) {
      TapVisibleButton("Discleinfo");
      // Starting over means a panel that stays open is tapped again after another second.
      briefingWait_ = 0.0f;
    }
  }
  Motorcycle_Controller* bike = gm && gm->playerBike ? gm->playerBike.get() : nullptr;
  // Buttons are let go whenever the bike cannot be ridden, so a throttle held into a crash is not
  // still down at the restart.
  if (!bike || !Motorcycle_Controller::isControllable || Motorcycle_Controller::crashed) {
    set("Accelerate", accelerate_, false);
    set("Brake", brake_, false);
    set("Reverse", reverse_, false);
    set("Left", left_, false);
    set("Right", right_, false);
    return;
  }
  // A frame can come before the first physics step with this bike, when there is no sight to read
  // yet.
  if (!sight_.seen) sight_ = LookAhead(*bike);
  BotView view = Look(*bike, sight_);
  BotAction a = brain.decide(view, dt);
  if (trace_) {
    traceClock_ += dt;
    if (traceClock_ >= 0.25f) {
      traceClock_ = 0.0f;
      Vec3 p = bike->body ? bike->body->position() : Vec3(0.0f);
      std::fprintf(stderr,
                   "bot t=%.2f x=%.1f y=%.1f vx=%.1f vy=%.1f pitch=%.0f rate=%.0f gnd=%d%d "
                   "ahead=%.1f,%.1f,%.1f,%.1f act=%s%s%s%s%s%s\n",
                   Time::timeSinceLevelLoad(), p.x, p.y, view.vx, view.vy, view.pitch,
                   view.pitchRate, view.rearOnGround, view.frontOnGround, view.groundAhead[1],
                   view.groundAhead[2], view.groundAhead[3], view.groundAhead[4],
                   a.accelerate ? "A" : "", a.brake ? "B" : "", a.reverse ? "V" : "",
                   a.leanBack ? "L" : "", a.leanForward ? "R" : "", a.hop ? "H" : "");
    }
  }
  set("Accelerate", accelerate_, a.accelerate);
  set("Brake", brake_, a.brake);
  set("Reverse", reverse_, a.reverse);
  set("Left", left_, a.leanBack);
  set("Right", right_, a.leanForward);
  // The hop is an on-screen tap, not a held button, so it has no flag to keep in step.
  if (a.hop) TapVisibleButton("BikeBunnyHop");
}

// Update stops running once disabled, so buttons still down would otherwise stay pressed.
void ReferenceRider::OnDisable() {
  set("Accelerate", accelerate_, false);
  set("Brake", brake_, false);
  set("Reverse", reverse_, false);
  set("Left", left_, false);
  set("Right", right_, false);
}

}  // namespace tf
