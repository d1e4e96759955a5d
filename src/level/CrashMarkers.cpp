/*
 * Keeps the places where the player crashed in a small JSON file per set and level, and draws a
 * flag at each. CrashPoints is the list and its file form, while CrashMarkers is the part that
 * lives in the level. Its LateUpdate first binds to the level once a bike exists, then follows the
 * preference and watches the crash flag for a change from false to true. A new crash is added to
 * the file at once, but the flags drawn stay those made at binding.
 */
#include "level/CrashMarkers.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "data/GameLayers.h"
#include "data/PreferenceKeys.h"
#include "data/WatchMode.h"
#include "level/GameManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"
#include "ride/Motorcycle_Controller.h"
#include "track/TrackParts.h"

namespace tf {

namespace {

// Written into each file and compared on reading. A file with another number is refused like a
// damaged one, so changing this sets aside the lists players already have.
constexpr int kFormat = 1;
// Behind the riding line, at the back edge of the track: seen beside the bike, never over it.
constexpr float kMarkerZ = -(track::parts::kTrackDepth * 0.5f - 0.35f);

// A short pole with a pennant: not round like a coin, not an arch like a checkpoint.
MeshPtr flagMesh() {
  // Built on first use and shared by all markers.
  static const MeshPtr mesh = [] {
    auto at = [](Vec3 p, float degrees) {
      return glm::rotate(glm::translate(Mat4(1.0f), p), glm::radians(degrees), Vec3(0, 0, 1));
    };
    // The corners run downward from where the pennant is placed: put at height 0.7, its edge at
    // the pole reaches from 0.7 to 0.48 and its tip is at 0.59.
    const std::vector<Vec2> pennant = {{0.0f, 0.0f}, {0.34f, -0.11f}, {0.0f, -0.22f}};
    return meshes::Merge({
        {meshes::Cylinder(0.025f, 0.7f, 6), at(Vec3(0.0f, 0.35f, 0.0f), 0), Color::hex(0xe8e2d6)},
        {meshes::Extrude(pennant, 0.02f), at(Vec3(0.02f, 0.7f, 0.0f), 0), Color::hex(0xc8323c)},
        {meshes::Box(Vec3(0.28f, 0.03f, 0.05f)), at(Vec3(0.0f, 0.02f, 0.0f), 35),
         Color::hex(0xc8323c)},
        {meshes::Box(Vec3(0.28f, 0.03f, 0.05f)), at(Vec3(0.0f, 0.02f, 0.0f), -35),
         Color::hex(0xc8323c)},
    });
  }();
  return mesh;
}

}  // namespace

void CrashPoints::add(Vec2 p) {
  points.push_back(p);
  // Trims from the front, where the oldest are: 21 points lose the first one. decode adds through
  // here too, so a longer file is cut to its newest points.
  if (points.size() > kKept)
    points.erase(points.begin(), points.begin() + static_cast<long>(points.size() - kKept));
}

std::string CrashPoints::encode() const {
  nlohmann::ordered_json j;
  j["format"] = kFormat;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // Each point becomes a two-number array, as decode expects: one crash at (12.5, 3.5) is written
  // as [[12.5,3.5]].
  for (const Vec2& p : points) list.push_back({p.x, p.y});
  j["points"] = list;
  return j.dump() + "\n";
}

// Checks the size, the JSON, the format and the list, then each point. One bad point refuses the
// whole list, and why then holds the reason that loadKept logs.
std::optional<CrashPoints> CrashPoints::decode(std::string_view bytes, std::string& why) {
  if (bytes.size() > kMaxBytes) {
    why = "it is more than a crash list can be (" + std::to_string(kMaxBytes) + " bytes)";
    return std::nullopt;
  }
  // The last argument turns parse exceptions off: bad text gives a discarded value, which the next
  // test catches.
  const nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "it is not JSON";
    return std::nullopt;
  }
  const auto format = j.find("format");
  if (format == j.end() || !format->is_number_integer() || format->get<int>() != kFormat) {
    why = "its format is not the one this game reads (" + std::to_string(kFormat) + ")";
    return std::nullopt;
  }
  const auto list = j.find("points");
  if (list == j.end() || !list->is_array()) {
    why = "it has no point list";
    return std::nullopt;
  }
  CrashPoints c;
  for (const nlohmann::json& p : *list) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      why = "a point is not two numbers";
      return std::nullopt;
    }
    const double x = p[0].get<double>(), y = p[1].get<double>();
    // Written as a negated test so that a NaN, for which both comparisons are false, is refused
    // too. It is made on the doubles, before they are narrowed to float.
    if (!(std::fabs(x) <= kMaxCoordinate && std::fabs(y) <= kMaxCoordinate)) {
      why = "a point is out of range";
      return std::nullopt;
    }
    c.add(Vec2(static_cast<float>(x), static_cast<float>(y)));
  }
  return c;
}

std::string CrashPoints::keptPath(int mode, int level) {
  const std::string dir = Paths::join(Paths::persistentDataPath(), "crashes");
  std::error_code ec;
  // The error-code form does not throw when the folder cannot be made; the caller meets the
  // failure at the file itself.
  std::filesystem::create_directories(dir, ec);
  // Set 1, level 3 gives set1-level3.json.
  return Paths::join(dir,
                     "set" + std::to_string(mode) + "-level" + std::to_string(level) + ".json");
}

CrashPoints CrashPoints::loadKept(int mode, int level) {
  const std::string path = keptPath(mode, level);
  std::string bytes, why;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  DurableFile::ReadStatus status = DurableFile::ReadStatus::Error;
  // The size is asked first so that an oversized file is not read into memory. When the size
  // cannot be had, as for a file that does not exist, the read below decides, and Missing gives an
  // empty list without a warning.
  if (!ec && size > kMaxBytes) {
    why = "it is more than a crash list can be (" + std::to_string(kMaxBytes) + " bytes)";
  } else {
    status = DurableFile::readChecked(path, bytes, &why);
    if (status == DurableFile::ReadStatus::Missing) return {};
  }
  if (status == DurableFile::ReadStatus::Ok) {
    // A failed decode falls through to the same handling as a failed read, with why already filled
    // in.
    if (std::optional<CrashPoints> c = decode(bytes, why)) return *c;
  }
  // Like a damaged save: kept aside for a look; the level's markers start afresh.
  const std::string aside = DurableFile::keepAside(DurableFile::resolveTarget(path));
  Log::warn("crash markers ", path, " are damaged (", why, "); ",
            aside.empty() ? std::string("it could not be set aside") : "kept as " + aside);
  Log::notifyPlayer("This level's crash markers were damaged. A copy is kept; they start afresh.");
  return {};
}

bool CrashPoints::saveKept(int mode, int level) const {
  return DurableFile::replace(keptPath(mode, level), encode());
}

void CrashMarkers::ResetClassState() { instance = nullptr; }

bool CrashMarkers::Shown() { return PreferenceKeys::getInt(PreferenceKeys::CrashMarkers) != 0; }

float CrashMarkers::groundBelow(Vec2 p) {
  // Ground only: not the bike, the fallen rider or a level's trigger volumes.
  const int mask = LayerMask::kDefaultRaycastLayers & ~(1 << layers::kMotorcycle) &
                   ~(1 << layers::kRagdoll) & ~(1 << layers::kLevelTriggers);
  RaycastHit hit;
  // Starts 3 above the point and reaches 12 down, so ground is found from 3 above to 9 below it:
  // for a crash at y 5 the ray runs from 8 to -4.
  if (Physics::Raycast(Vec3(p.x, p.y + 3.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), hit, 12.0f, mask,
                       QueryTriggerInteraction::Ignore))
    return hit.point.y;
  return p.y;
}

int CrashMarkers::drawn() const {
  // The root has one child per marker, so its child count is the number drawn.
  return root_ && root_->activeInHierarchy() ? static_cast<int>(root_->transform().childCount())
                                             : 0;
}

void CrashMarkers::Awake() { instance = this; }

void CrashMarkers::OnDestroy() {
  // A newer instance may already have taken the pointer, and it must keep it.
  if (instance == this) instance = nullptr;
}

void CrashMarkers::bind() {
  GameManager* gm = GameManager::instance;
  // Leaves bound_ false until there is a bike, so LateUpdate tries again in the next frame.
  if (!gm || !gm->playerBike) return;
  bound_ = true;
  // Kept for the run, so that record writes to the same file the markers came from.
  mode_ = gm->levelSet();
  level_ = gm->currentLevel;
  kept = CrashPoints::loadKept(mode_, level_);
  shownAtStart = static_cast<int>(kept.points.size());
  // Drawn only: no collider, no body, no sound; they cast no shadow to stay quiet.
  root_ = Ref<GameObject>(&GameObject::Create("Crash Markers"));
  auto mat = std::make_shared<Material>(Color(1.0f, 1.0f, 1.0f, 0.8f), "Crash Marker");
  mat->blend = Material::Blend::Alpha;
  mat->doubleSided = true;
  int n = 0;
  for (const Vec2& p : kept.points) {
    GameObject& g = GameObject::Create("Crash Marker " + std::to_string(++n), &root_->transform());
    g.transform().setPosition(Vec3(p.x, groundBelow(p), kMarkerZ));
    g.AddComponent<MeshFilter>(flagMesh());
    g.AddComponent<MeshRenderer>(mat).castShadows = false;
  }
  root_->SetActive(Shown());
}

void CrashMarkers::record() {
  if (WatchMode::on) return;  // a run watched again kept its crashes when it was ridden
  ++recorded;
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->playerBike) return;
  // The frame moves; the bike's own object stays where it was placed.
  Motorcycle_Controller& bike = *gm->playerBike;
  const Vec3 at = bike.body ? bike.body->transform().position() : bike.transform().position();
  // The bound decode applies: a point past it, or a NaN position, would get the whole file refused
  // at the next load.
  if (!(std::fabs(at.x) <= CrashPoints::kMaxCoordinate &&
        std::fabs(at.y) <= CrashPoints::kMaxCoordinate))
    return;
  // The file holds every crash so far; the markers shown stay those the level began with.
  CrashPoints now = CrashPoints::loadKept(mode_, level_);
  now.add(Vec2(at.x, at.y));
  if (!now.saveKept(mode_, level_))
    Log::warn("could not keep the crash marker in ", CrashPoints::keptPath(mode_, level_));
  kept = std::move(now);
}

void CrashMarkers::LateUpdate() {
  if (!bound_) bind();
  if (!bound_) return;
  // Compared first, so the root is switched only when the preference has changed.
  if (const bool show = Shown(); root_ && root_->activeSelf() != show) root_->SetActive(show);
  GameManager* gm = GameManager::instance;
  // Each crash once: a continue from a checkpoint rides on and may crash again.
  const bool crash = Motorcycle_Controller::crash;
  if (crash && !wasCrash_ && gm && gm->playerBike && !gm->playerBike->isFinshed) record();
  // Updated even when nothing was recorded: a crash flag that stays true for 60 frames counts
  // once, and must drop to false before the next crash can count.
  wasCrash_ = crash;
}

}  // namespace tf
