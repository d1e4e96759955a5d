/*
 * Records the poses of the bike and rider during a run, stores the fastest run of each level as a
 * file, and replays such a run as a see-through ghost beside the player. On the first frame with a
 * player bike, LateUpdate() binds: it picks the run to race, lists the parts to record and builds
 * the ghost. After that each frame samples the live parts, places the ghost at the same race time
 * and notes checkpoint splits. LevelCompleted() then decides whether the finished run replaces the
 * kept one. Recorded poses, part paths and live objects share one part order, which must not
 * change during a run.
 */
#include "level/GhostRun.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/PreferenceKeys.h"
#include "data/WatchMode.h"
#include "hud/SplitHint.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "level/ReplayBytes.h"
#include "level/RunExport.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "ride/Motorcycle_Controller.h"

namespace tf {

using namespace bytes;

namespace {

constexpr char kMagic[8] = {'T', 'F', 'G', 'H', 'O', 'S', 'T', '1'};
constexpr std::size_t kMaxPath = 512;
// bind() stops collecting at the same limit that decode() enforces, so a recorded run never has
// too many parts to be read back.
constexpr std::size_t kMaxParts = 256;

// Builds the path from the part upwards, leaving out the root's own name: a Spine under Hips under
// the root gives "Hips/Spine". The root itself gives an empty path, which findBelow() turns back
// into the root.
std::string pathBelow(const Transform& root, const Transform& t) {
  std::string path;
  for (const Transform* at = &t; at && at != &root; at = at->parent())
    path = at->gameObject().name + (path.empty() ? "" : "/" + path);
  return path;
}

Transform* findBelow(Transform& root, const std::string& path) {
  return path.empty() ? &root : root.Find(path);
}

}  // namespace

void GhostRun::ResetClassState() {
  instance = nullptr;
  ghostFile.clear();
  raceRequested = false;
  watchedBest.reset();
}

void GhostRun::RequestRace() {
  // The run just finished is the kept best when it beat it; a given ghost file gives way.
  ghostFile.clear();
  // The next bind() takes this request once and clears it; loadBest() then passes over dropped
  // rides and goes to the kept best.
  raceRequested = true;
}

// Asking for the path also creates the ghosts folder. The error code overload makes a failed
// lookup count as no kept best instead of throwing.
bool GhostRun::HasKeptBest(int mode, int level) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Ghost::keptPath(mode, level), ec);
}

// Blends the two samples around time t. At 3.25 sample steps it takes samples 3 and 4 and goes a
// quarter of the way between them. Times before the start or past the end are clamped, so the
// ghost rests at its first or last pose. With no samples or an unknown part it returns a default
// pose.
Ghost::Pose Ghost::at(std::size_t part, double t) const {
  const std::size_t n = samples();
  if (n == 0 || part >= parts.size()) return {};
  const double s = std::clamp(t / kSampleSeconds, 0.0, static_cast<double>(n - 1));
  const std::size_t i = static_cast<std::size_t>(s);
  const std::size_t j = std::min(i + 1, n - 1);
  const float f = static_cast<float>(s - static_cast<double>(i));
  // Poses lie sample by sample, with all parts of one sample together: with 20 parts, part 5 of
  // sample 3 is at index 65.
  const Pose& a = poses[i * parts.size() + part];
  const Pose& b = poses[j * parts.size() + part];
  return {a.p + (b.p - a.p) * f, quat::Slerp(a.q, b.q, f)};
}

// decode() reads the fields back in exactly this order, so a change here needs the same change
// there and a new kFormat.
std::string Ghost::encode() const {
  Writer w;
  w.out.append(kMagic, sizeof kMagic);
  w.var(kFormat);
  w.str(version);
  w.var(static_cast<std::uint64_t>(mode));
  w.var(static_cast<std::uint64_t>(level));
  w.f64(finishTime);
  w.var(splits.size());
  for (double s : splits) w.f64(s);
  w.var(parts.size());
  for (const std::string& p : parts) w.str(p);
  w.var(samples());
  for (const Pose& p : poses) {
    for (int k = 0; k < 3; ++k) w.f32(p.p[k]);
    w.f32(p.q.w);
    w.f32(p.q.x);
    w.f32(p.q.y);
    w.f32(p.q.z);
  }
  // The checksum covers everything written so far, the magic included, and so has to come last.
  w.fixed(checksum(w.out), 4);
  return std::move(w.out);
}

// Treats the bytes as untrusted input: size, magic and checksum are checked before any field is
// read, and each count is bounded before its loop runs. On failure it returns nothing and leaves
// the reason in why.
std::optional<Ghost> Ghost::decode(std::string_view bytes, std::string& why) {
  if (bytes.size() > kMaxBytes) {
    why = "it is more than a ghost can be (" + std::to_string(kMaxBytes) + " bytes)";
    return std::nullopt;
  }
  if (bytes.size() < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    why = "it is not a trailflip ghost";
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  if (Reader tail(bytes.substr(bytes.size() - 4)); tail.fixed(4, "checksum") != checksum(body)) {
    why = "it is damaged or cut short (its checksum does not match)";
    return std::nullopt;
  }
  Reader r(body.substr(sizeof kMagic), kMaxPath);
  Ghost g;
  // Checked before the other fields, because another format may lay them out differently.
  if (const std::uint64_t f = r.var("format"); r.ok() && f != kFormat) {
    why = "its format " + std::to_string(f) + " is not the one this game reads";
    return std::nullopt;
  }
  g.version = r.str("version");
  g.mode = static_cast<int>(r.ranged("set", 0, 2));
  g.level = static_cast<int>(r.ranged("level", 1, 10000));
  g.finishTime = r.f64("finish time");
  // Written as a negated range so that a NaN, which fails every comparison, is refused too.
  if (r.ok() && !(g.finishTime > 0 && g.finishTime < 86400))
    r.fail("its finish time is out of range");
  const std::int64_t splits = r.ranged("checkpoints", 0, 10000);
  for (std::int64_t i = 0; i < splits && r.ok(); ++i) {
    g.splits.push_back(r.f64("checkpoint time"));
    if (r.ok() && !(g.splits.back() >= 0 && g.splits.back() <= g.finishTime))
      r.fail("a checkpoint time is out of range");
  }
  const std::int64_t parts = r.ranged("parts", 1, kMaxParts);
  for (std::int64_t i = 0; i < parts && r.ok(); ++i) g.parts.push_back(r.str("part"));
  const std::int64_t samples = r.ranged("samples", 1, 1'000'000);
  // One pose is seven 4-byte floats, 28 bytes, so 100 samples of 20 parts need 56,000 bytes. A
  // count the body cannot hold is refused before the pose loop starts. The product is taken in 64
  // bits, where even the largest allowed counts fit.
  if (r.ok() &&
      static_cast<std::uint64_t>(samples) * static_cast<std::uint64_t>(parts) * 28u > body.size())
    r.fail("it ends early (its poses are cut short)");
  for (std::int64_t i = 0; i < samples * parts && r.ok(); ++i) {
    Pose p;
    for (int k = 0; k < 3; ++k) p.p[k] = r.f32("position");
    p.q.w = r.f32("rotation");
    p.q.x = r.f32("rotation");
    p.q.y = r.f32("rotation");
    p.q.z = r.f32("rotation");
    g.poses.push_back(p);
  }
  if (r.ok() && !r.done()) r.fail("it has bytes after its end");
  if (!r.ok()) {
    why = r.error;
    return std::nullopt;
  }
  return g;
}

// A missing file returns nothing with why left empty, while a file that is unreadable or damaged
// fills why. loadBest() relies on this to tell "no best yet" from a broken file.
std::optional<Ghost> Ghost::load(const std::string& path, std::string& why) {
  why.clear();
  std::error_code ec;
  // Refuses an oversized file before it is read into memory. If the size cannot be found, the read
  // below reports the cause.
  if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxBytes) {
    why = "ghost " + path + ": it is more than a ghost can be (" + std::to_string(kMaxBytes) +
          " bytes)";
    return std::nullopt;
  }
  std::string bytes, readWhy;
  switch (DurableFile::readChecked(path, bytes, &readWhy)) {
    case DurableFile::ReadStatus::Missing:
      return std::nullopt;
    case DurableFile::ReadStatus::Error:
      why = "ghost " + path + ": it cannot be read (" + readWhy + ")";
      return std::nullopt;
    case DurableFile::ReadStatus::Ok:
      break;
  }
  std::optional<Ghost> g = decode(bytes, why);
  if (!g) why = "ghost " + path + ": " + why;
  return g;
}

// Set 1, level 7 gives ghosts/set1-level7.ghost. The folder is made here so that a later write
// finds it.
std::string Ghost::keptPath(int mode, int level) {
  const std::string dir = Paths::join(Paths::persistentDataPath(), "ghosts");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return Paths::join(dir,
                     "set" + std::to_string(mode) + "-level" + std::to_string(level) + ".ghost");
}

bool GhostRun::Shown() { return PreferenceKeys::getInt(PreferenceKeys::Ghosts) != 0; }

std::string GhostRun::SplitText(double delta) { return SplitHintText(delta); }

void GhostRun::Awake() { instance = this; }

// Picks the run to race from the first source that applies: the watched run, a given ghost file,
// dropped rides, then the kept best. The first two return at once, even when they yield no ghost.
void GhostRun::loadBest(int mode, int level) {
  run_.version = TRAILFLIP_VERSION;
  run_.mode = mode;
  run_.level = level;
  std::string why;
  if (WatchMode::on) {
    best = watchedBest;
    return;
  }
  if (!ghostFile.empty()) {
    // Set before the import is tried, so even after a refused file LevelCompleted() compares the
    // finished run with the kept best on disk.
    imported_ = true;
    switch (ImportRide(ghostFile, mode, level, best, why)) {
      case ImportStatus::Ok:
        break;
      case ImportStatus::OtherLevel:
        Log::warn(why, ", not set ", mode, " level ", level, "; the level runs without a ghost");
        break;
      case ImportStatus::Refused:
        Log::warn(why, "; the level runs without a ghost");
        break;
    }
    return;
  }
  // A ride dropped into ghosts/ for this level is raced in place of the kept best (the
  // fastest, when there are several); "Race ghost" asks for the kept best itself.
  for (const std::string& file : racing_ ? std::vector<std::string>{} : DroppedRideFiles()) {
    std::optional<Ghost> ride;
    if (ImportRide(file, mode, level, ride, why) == ImportStatus::Refused) {
      // Once a session: every restart would say it again.
      Log::warnOnce(why, why + "; it is not raced");
    } else if (ride && (!best || ride->finishTime < best->finishTime)) {
      best = std::move(ride);
    }
  }
  if (best) {
    imported_ = true;
    return;
  }
  const std::string kept = Ghost::keptPath(mode, level);
  best = Ghost::load(kept, why);
  if (!best && !why.empty()) {
    // Like a damaged save: kept aside for a look, and the level races no ghost.
    Log::warn(why, "; it is kept aside and the next best run replaces it");
    DurableFile::keepAside(DurableFile::resolveTarget(kept));
  }
  // The file name alone is not trusted: a ghost recorded on another level, say a renamed copy, is
  // not raced.
  if (best && (best->mode != mode || best->level != level)) best.reset();
}

void GhostRun::OnDestroy() {
  // A newer GhostRun may already have registered itself, and its pointer must survive this one's
  // end.
  if (instance == this) instance = nullptr;
}

// Does nothing until the manager has a player bike, so LateUpdate() calls it again each frame
// until bound_ is set.
void GhostRun::bind() {
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->playerBike) return;
  Transform* root = &gm->playerBike->transform();
  while (root->parent()) root = root->parent();
  bound_ = true;
  // Has to be set before loadBest(), which reads racing_ to choose its source.
  racing_ = raceRequested;
  raceRequested = false;
  loadBest(gm->levelSet(), gm->currentLevel);
  bikeRoot_ = Ref<GameObject>(&root->gameObject());
  // Every drawn part of bike and rider, and the rider's bones.
  std::vector<Transform*> parts;
  // Skips nulls and repeats, since a bone can be shared by several skins or be a drawn part
  // itself.
  auto add = [&](Transform* t) {
    if (t && std::find(parts.begin(), parts.end(), t) == parts.end() && parts.size() < kMaxParts)
      parts.push_back(t);
  };
  for (MeshRenderer* m : root->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    add(&m->transform());
    if (auto* skin = dynamic_cast<SkinnedMeshRenderer*>(m))
      for (const Ref<GameObject>& b : skin->bones) add(b ? &b->transform() : nullptr);
  }
  for (Transform* t : parts) {
    run_.parts.push_back(pathBelow(*root, *t));
    live_.emplace_back(&t->gameObject());
  }
  // The recording lists are already filled, so the run is recorded even without a ghost. A ghost
  // left unbuilt here does not appear later in the run, because place() needs ghostRoot_.
  if (!best || !shown()) return;
  // The ghost: a copy of each drawn part, see-through, casting no shadow, with no collider,
  // body or sound; the rider's skin follows copies of its bones.
  ghostRoot_ = Ref<GameObject>(&GameObject::Create("Ghost"));
  // All ghost objects are made before any renderer, so a skin can find its bones wherever they
  // stand in the list. A part this bike lacks still gets an empty object, which keeps shown_ in
  // step with the ghost's part numbers.
  std::vector<Transform*> ghostOf(best->parts.size(), nullptr);
  for (std::size_t i = 0; i < best->parts.size(); ++i) {
    Transform* src = findBelow(*root, best->parts[i]);
    GameObject& g = GameObject::Create("Ghost " + best->parts[i], &ghostRoot_->transform());
    // The copies all sit directly under the ghost root, so they need the full world scale that the
    // original gets from its parents.
    if (src) g.transform().setLocalScale(src->lossyScale());
    ghostOf[i] = &g.transform();
    shown_.emplace_back(&g);
  }
  for (std::size_t i = 0; i < best->parts.size(); ++i) {
    Transform* src = findBelow(*root, best->parts[i]);
    MeshRenderer* m = src ? src->gameObject().GetComponent<MeshRenderer>() : nullptr;
    MeshFilter* f = src ? src->gameObject().GetComponent<MeshFilter>() : nullptr;
    // Bones with nothing to draw stop here; their objects are only moved by place().
    if (!m || !f || !m->sharedMaterial()) continue;
    GameObject& g = ghostOf[i]->gameObject();
    g.AddComponent<MeshFilter>(f->mesh);
    // Works on its own copy of the material, so the tint and transparency do not spread to the
    // player's bike.
    auto mat = std::make_shared<Material>(*m->sharedMaterial());
    mat->blend = Material::Blend::Alpha;
    mat->color = Color(0.75f, 0.9f, 1.0f, 0.38f);
    mat->emission = Color(0.1f, 0.18f, 0.3f, 1.0f);
    if (auto* skin = dynamic_cast<SkinnedMeshRenderer*>(m)) {
      auto& copy = g.AddComponent<SkinnedMeshRenderer>(mat);
      for (const Ref<GameObject>& b : skin->bones) {
        Transform* bone = nullptr;
        if (b) {
          const std::string p = pathBelow(*root, b->transform());
          auto it = std::find(best->parts.begin(), best->parts.end(), p);
          if (it != best->parts.end())
            bone = ghostOf[static_cast<std::size_t>(it - best->parts.begin())];
        }
        // A bone that is not found still takes its place as an empty entry, because bones and
        // inverse bind poses are matched by index.
        copy.bones.emplace_back(bone ? &bone->gameObject() : nullptr);
      }
      copy.setInverseBindPoses(skin->inverseBindPoses());
      copy.castShadows = false;
      copy.alwaysVisible = true;
    } else {
      auto& copy = g.AddComponent<MeshRenderer>(mat);
      copy.castShadows = false;
    }
  }
}

// Writes one set of poses for every step due by time t. After a long frame several steps are due
// at once, and each gets the current pose, so the sample number always matches its time. The small
// tolerance keeps rounding from pushing a step that is just due into the next frame.
void GhostRun::sample(double t) {
  while (nextSample_ <= t + 1e-9) {
    for (const Ref<GameObject>& g : live_) {
      Ghost::Pose p;
      if (g) {
        p.p = g->transform().position();
        p.q = g->transform().rotation();
      }
      // A part that has been destroyed still adds a default pose; leaving it out would shift every
      // later part in the recording.
      run_.poses.push_back(p);
    }
    nextSample_ += Ghost::kSampleSeconds;
  }
}

void GhostRun::place(double t) {
  if (!ghostRoot_ || !best) return;
  const bool show = shown();
  if (ghostRoot_->activeSelf() != show) ghostRoot_->SetActive(show);
  if (!show) return;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (!shown_[i]) continue;
    const Ghost::Pose p = best->at(i, t);
    shown_[i]->transform().setPositionAndRotation(p.p, p.q);
  }
}

void GhostRun::LateUpdate() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  if (!bound_) bind();
  if (!bound_) return;
  const double t = gm->gameplayTimer;
  if (gm->timerEnabled && !gm->ended) sample(t);
  place(t);
  // A split is taken when the last checkpoint changes to a different one. Splits are matched by
  // order of passing, so the third one is compared with the best run's third. At 12.0 s against
  // 12.5 s, delta is -0.5: ahead of the best.
  if (Checkpoint::lastPoint && !(Checkpoint::lastPoint == lastPoint_) && !gm->ended) {
    Split s;
    s.checkpoint = static_cast<int>(splits.size()) + 1;
    s.time = t;
    if (best && splits.size() < best->splits.size()) {
      s.best = best->splits[splits.size()];
      s.delta = t - *s.best;
      if (!WatchMode::on) ShowSplitHint(*s.delta);
    }
    splits.push_back(s);
    run_.splits.push_back(t);
  }
  // Updated every frame, even after the run has ended, so one checkpoint does not give a split on
  // each frame.
  lastPoint_ = Checkpoint::lastPoint;
}

void GhostRun::LevelCompleted(double t) {
  // A run watched again was kept (or not) when it was ridden.
  if (WatchMode::on) return;
  if (!bound_ || live_.empty() || t <= 0) return;
  // A tie keeps the older run. An imported ghost does not decide this, as it may be faster or
  // slower than the player's own best.
  if (best && best->finishTime <= t && !imported_) return;
  // The timer may have stopped before the last frame was sampled, so the steps still due up to the
  // finish are added before encoding.
  sample(t);
  run_.finishTime = t;
  if (imported_) {
    // Racing a given ghost: the level's kept best is still compared against.
    std::string why;
    std::optional<Ghost> kept = Ghost::load(Ghost::keptPath(run_.mode, run_.level), why);
    if (kept && kept->finishTime <= t) return;
  }
  const std::string path = Ghost::keptPath(run_.mode, run_.level);
  if (DurableFile::replace(path, run_.encode())) {
    kept = true;
  } else {
    Log::warn("could not keep the best run's ghost in ", path);
  }
}

}  // namespace tf
