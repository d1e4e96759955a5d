/*
 * Keeps the player's economy records in memory, mirrors them to an XML save file, and runs an
 * energy meter that refills with clock time. Awake() makes one manager the shared instance and
 * calls Load(), which reads the file through SaveReader, repairs damage and raises unlock counters
 * that lag behind. Later changes arrive as single attributes, are queued while a batch is open,
 * and are patched into a freshly read copy of the file; when patching can't be relied on, the
 * whole file is rebuilt from the records. The energy meter lives in static fields and in the
 * preference store, not in the save file, so it is saved and restored separately after Load() has
 * settled whether this is a first run.
 */
#include "data/EconomyManager.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <vector>

#include "data/GameEconomyLoader.h"
#include "data/PreferenceKeys.h"
#include "data/SaveNameTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/storage/Culture.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/XmlDocument.h"

namespace tf {

using N = SaveNameTable;

// Set by Awake() and cleared only by the object it points to, so the destruction of a duplicate
// manager leaves the real one registered.
EconomyManager* EconomyManager::instance = nullptr;
int EconomyManager::energyBar = 0;
// Seconds already counted toward the next energy unit, as of `lastSaved`. The two belong together:
// changing one without the other shifts the moment the next unit arrives.
double EconomyManager::previousEnergyRefillTime = 0.0;
// Seconds between the last two meter updates, held at 0 when the clock went backwards.
double EconomyManager::timeAfterLastRun = 0.0;
// UTC second at which the meter was last brought up to date.
std::int64_t EconomyManager::lastSaved = 0;

// Resets the static energy meter but leaves `instance` alone, which the object's own teardown
// clears.
void EconomyManager::ResetClassState() {
  energyBar = 0;
  previousEnergyRefillTime = 0.0;
  timeAfterLastRun = 0.0;
  lastSaved = 0;
}

// Starts from a copy of the game's economy asset, which fixes how many characters, vehicles and
// levels exist. If the asset failed to load, the records stay as default-constructed and the
// reason is logged.
EconomyManager::EconomyManager() {
  const GameEconomyLoadResult& asset = GameEconomyAsset();
  if (asset) {
    Game_Eco = *asset.economy;
  } else {
    Log::warnOnce("economy-asset", asset.error);
  }
}

EconomyManager::EconomyManager(GameEconomy economy) : Game_Eco(std::move(economy)) {}

EconomyManager::~EconomyManager() {
  if (instance == this) instance = nullptr;
}

// A second manager destroys its game object before it reaches Load(), so it neither reads nor
// rewrites the save file. For the first one, Load() has to come before the energy step because it
// decides `firstRun_`.
void EconomyManager::Awake() {
  if (instance && instance != this) {
    Destroy(&gameObject());
    return;
  }
  instance = this;
  // Done only for an object without a parent; a child's lifetime is left to its parent.
  if (!transform().parent()) DontDestroyOnLoad(gameObject());
  Load();
  if (firstRun_) {
    // LoadDataFirstTime filled the meter; the count starts now.
    lastSaved = DateTime::utcNowSeconds();
    SaveEnergy();
  } else {
    LoadEnergy();
  }
}

void EconomyManager::Start() {
  // A duplicate rejected in Awake() must not start a second ticker.
  if (instance == this) StartCoroutine("EnergyTick", energyTick());
}

Coroutine EconomyManager::energyTick() {
  for (;;) {
    // The tick only sets how often the meter is refreshed. RestoreEnergy() measures elapsed time
    // from the clock, so a late or skipped tick loses no energy.
    co_await WaitRealSeconds(1.0f);
    RestoreEnergy();
  }
}

void EconomyManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

std::string EconomyManager::PathForDocumentsFile(std::string_view fileName) const {
  return Paths::join(Paths::documentsPath(), fileName);
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// Reads one save document into the records through their setters, against the file's known
// shape. Every value that cannot be used, and every missing or repeated element, is listed in
// `problems`; what is missing leaves its field as it was, and of a repeated element the first
// counts (the one every update rewrites).
class SaveReader {
 public:
  SaveReader(EconomyManager& m, std::vector<std::string>& problems) : m_(m), problems_(problems) {}

  void read(const XmlDocument& doc) {
    // Names of the known sections met so far; used to refuse repeats and, at the end, to report
    // the ones that never came.
    std::set<std::string, std::less<>> sections;
    for (XmlElement section : doc.root().children()) {
      const std::string_view name = section.name();
      const bool known = name == N::xmlConfigVersion || name == N::UserStatsRoot ||
                         name == N::CharactersRoot || name == N::VehiclesRoot ||
                         name == N::LevelsRoot || name == N::LevelsRootChallange ||
                         name == N::LevelsRootMultiplayer;
      // Unknown sections are not problems. They are skipped here and carried over by wholeText()
      // if the file has to be rebuilt.
      if (!known) continue;
      if (!sections.emplace(name).second) {
        problem(tag(name) + " repeated; the second is ignored");
        continue;
      }
      if (name == N::xmlConfigVersion) {
        if (auto v = intAttr(section, N::value, "ConfigVersion")) m_.saveFileVersion = *v;
      } else if (name == N::UserStatsRoot) {
        readStats(section);
      } else if (name == N::CharactersRoot) {
        readOwned(section, N::Character, m_.Game_Eco.characters);
      } else if (name == N::VehiclesRoot) {
        readOwned(section, N::Vehicle, m_.Game_Eco.vehicles);
      } else if (name == N::LevelsRoot) {
        readLevels(section, m_.Game_Eco.level_details);
      } else if (name == N::LevelsRootChallange) {
        readLevels(section, m_.Game_Eco.level_detailsChallange);
      } else {
        readLevels(section, m_.Game_Eco.level_detailsMultiplayer);
      }
    }
    for (const char* name :
         {N::xmlConfigVersion, N::UserStatsRoot, N::CharactersRoot, N::VehiclesRoot, N::LevelsRoot,
          N::LevelsRootChallange, N::LevelsRootMultiplayer}) {
      if (!sections.count(std::string_view(name))) problem(tag(name) + " missing");
    }
  }

 private:
  void problem(std::string text) { problems_.push_back(std::move(text)); }
  static std::string tag(std::string_view name) {
    std::string t(1, '<');
    t.append(name);
    t += '>';
    return t;
  }

  std::optional<std::string_view> attr(XmlElement e, const char* name, const std::string& where) {
    auto a = e.attribute(name);
    if (!a) problem(where + ": attribute \"" + name + "\" missing");
    return a;
  }
  // Gives nullopt both for a missing attribute and for an unreadable one, each with its own
  // problem text, so callers only test for a value and otherwise leave the field alone.
  std::optional<int> intAttr(XmlElement e, const char* name, const std::string& where) {
    auto a = attr(e, name, where);
    if (!a) return std::nullopt;
    auto v = Culture::parseInt(*a);
    if (!v) problem(where + ": \"" + name + "\" is not an integer: \"" + std::string(*a) + "\"");
    return v;
  }
  // An integer that must lie within min..max; one outside is damage and is brought inside.
  std::optional<int> rangedAttr(XmlElement e, const char* name, const std::string& where, int min,
                                int max) {
    // An out-of-range value is still used after clamping. Most stars of 5 with a range of 0..3 is
    // reported as a problem and then applied as 3.
    auto v = intAttr(e, name, where);
    if (v && (*v < min || *v > max)) {
      problem(where + ": \"" + name + "\" " + std::to_string(*v) + " outside " +
              std::to_string(min) + ".." + std::to_string(max));
      v = std::clamp(*v, min, max);
    }
    return v;
  }
  std::optional<bool> boolAttr(XmlElement e, const char* name, const std::string& where) {
    auto a = attr(e, name, where);
    if (!a) return std::nullopt;
    auto v = Culture::parseBool(*a);
    if (!v) problem(where + ": \"" + name + "\" is not True/False: \"" + std::string(*a) + "\"");
    return v;
  }
  // A time or distance: a finite number, not negative.
  std::optional<float> floatAttr(XmlElement e, const char* name, const std::string& where) {
    // Unlike rangedAttr(), a bad value is dropped, not clamped: -2.5, infinity and NaN are
    // reported and give nullopt, so the field keeps its previous value.
    auto a = attr(e, name, where);
    if (!a) return std::nullopt;
    auto v = Culture::parseFloat(*a);
    if (!v) problem(where + ": \"" + name + "\" is not a number: \"" + std::string(*a) + "\"");
    if (v && (!std::isfinite(*v) || *v < 0.0f)) {
      problem(where + ": \"" + name + "\" " + std::string(*a) + " is not a time or distance");
      return std::nullopt;
    }
    return v;
  }

  void readStats(XmlElement section) {
    GameEconomy::UserStats& s = m_.Game_Eco.userstats;
    using Setter = void (GameEconomy::UserStats::*)(int);
    // Pairs each stat element with the setter that takes its value. `seen` runs parallel to this
    // table, so a new stat added here is also checked for repeats and absence.
    const std::pair<const char*, Setter> fields[] = {
        {N::Exp, &GameEconomy::UserStats::User_Expericence},
        {N::Level, &GameEconomy::UserStats::User_Level},
        {N::SoftCurrency, &GameEconomy::UserStats::User_Coins},
        {N::HardCurrency, &GameEconomy::UserStats::User_Gems},
        {N::Stars, &GameEconomy::UserStats::User_Stars},
        {N::CurrentCharacter, &GameEconomy::UserStats::User_Current_Character},
        {N::CurrentVehicle, &GameEconomy::UserStats::User_Current_Vehicle},
    };
    bool seen[std::size(fields)] = {};
    for (XmlElement c : section.children()) {
      const std::string_view n = c.name();
      std::size_t k = 0;
      while (k < std::size(fields) && n != fields[k].first) ++k;
      if (k == std::size(fields)) continue;
      const std::string where = "UserStats/" + std::string(n);
      if (seen[k]) {
        problem(where + ": second element ignored");
        continue;
      }
      seen[k] = true;
      // The current choices index the lists; one outside them would be read out of bounds.
      const bool isVehicle = n == N::CurrentVehicle, isCharacter = n == N::CurrentCharacter;
      if (isVehicle || isCharacter) {
        // A bad choice is dropped, not clamped, because the nearest valid index would be some
        // other vehicle or character. With three vehicles, 0 to 2 are accepted and 3 is a problem.
        auto v = intAttr(c, N::value, where);
        if (!v) continue;
        const std::size_t size =
            isVehicle ? m_.Game_Eco.vehicles.size() : m_.Game_Eco.characters.size();
        if (*v < 0 || static_cast<std::size_t>(*v) >= size) {
          problem(where + ": " + std::to_string(*v) + " outside 0.." + std::to_string(size) + "-1");
          continue;
        }
        (s.*fields[k].second)(*v);
        continue;
      }
      if (auto v = rangedAttr(c, N::value, where, 0, GameEconomy::kMaxBalance))
        (s.*fields[k].second)(*v);
    }
    for (std::size_t k = 0; k < std::size(fields); ++k) {
      if (!seen[k]) problem(std::string("UserStats/") + fields[k].first + " missing");
    }
  }

  // Finds the record an element names by its "id"; nullopt (and a problem) when the id is
  // missing, unreadable, outside the list or seen before.
  std::optional<std::size_t> index(XmlElement e, std::string_view section, std::size_t size,
                                   std::vector<char>& seen) {
    // Ids in the file count from 1 and the lists from 0, so id 3 names entry 2. Checking the range
    // before subtracting keeps 0, negative and too large ids from ever indexing the list.
    const std::string where = std::string(section) + "/" + std::string(e.name());
    auto id = intAttr(e, N::id, where);
    if (!id) return std::nullopt;
    const std::string at = where + "[id=" + std::to_string(*id) + "]";
    if (*id < 1 || static_cast<std::size_t>(*id) > size) {
      problem(at + ": id outside 1.." + std::to_string(size));
      return std::nullopt;
    }
    const std::size_t i = static_cast<std::size_t>(*id - 1);
    if (seen[i]) {
      problem(at + ": duplicate id");
      return std::nullopt;
    }
    // Marked before the caller reads the other attributes, so an element with a damaged attribute
    // still counts as present and isn't also reported as missing.
    seen[i] = 1;
    return i;
  }

  // Every record of the list needs its element, or its changes would never reach the file.
  void requireAll(std::string_view section, const char* element, const std::vector<char>& seen) {
    std::size_t missing = 0, first = 0;
    // Walking from the back leaves `first` at the lowest gap. With ids 2 and 5 missing, entry 4 is
    // met first and then entry 1, so the report says 2 missing, first id 2. An empty list skips
    // the loop.
    for (std::size_t i = seen.size(); i-- > 0;) {
      if (!seen[i]) {
        ++missing;
        first = i;
      }
    }
    if (missing > 0) {
      problem(std::string(section) + ": " + std::to_string(missing) + " " + tag(element) +
              " missing (first id " + std::to_string(first + 1) + ")");
    }
  }

  // Shared by characters and vehicles. Each attribute is applied on its own, so an unreadable
  // "equipped" flag doesn't stop a good "unlocked" flag from being taken.
  template <class Record>
  void readOwned(XmlElement section, const char* element, std::vector<Record>& list) {
    std::vector<char> seen(list.size(), 0);
    for (XmlElement c : section.children()) {
      if (c.name() != element) continue;
      auto i = index(c, section.name(), list.size(), seen);
      if (!i) continue;
      Record& r = list[*i];
      r.id = static_cast<int>(*i) + 1;
      const std::string where =
          std::string(section.name()) + "/" + element + "[id=" + std::to_string(r.id) + "]";
      if (auto v = boolAttr(c, N::unlocked, where)) r.Unlocked(*v);
      if (auto v = boolAttr(c, N::equipped, where)) r.Equipped(*v);
    }
    requireAll(section.name(), element, seen);
  }

  // Fills one of the three level lists. The high score is accepted at any integer value, while
  // stars are clamped to 0..3 and a negative or non-finite time or distance is dropped.
  template <class Record>
  void readLevels(XmlElement section, std::vector<Record>& list) {
    std::vector<char> seen(list.size(), 0);
    for (XmlElement c : section.children()) {
      if (c.name() != N::Level) continue;
      auto i = index(c, section.name(), list.size(), seen);
      if (!i) continue;
      Record& r = list[*i];
      r.id = static_cast<int>(*i) + 1;
      const std::string where =
          std::string(section.name()) + "/Level[id=" + std::to_string(r.id) + "]";
      if (auto v = boolAttr(c, N::completed, where)) r.Completed(*v);
      if (auto v = intAttr(c, N::highScore, where)) r.Highscore(*v);
      if (auto v = rangedAttr(c, N::mostStars, where, 0, 3)) r.Most_Stars(*v);
      if (auto v = floatAttr(c, N::bestTime, where)) r.Best_time(*v);
      if (auto v = floatAttr(c, N::bailOutDistance, where)) r.BailoutDistance(*v);
    }
    requireAll(section.name(), N::Level, seen);
  }

  EconomyManager& m_;
  std::vector<std::string>& problems_;
};

}  // namespace

// Brings the records in line with the save file in a fixed order: read the text, or create it on a
// first run; number the records; parse and apply; repair if anything was wrong; then raise the
// unlock counters. An unreadable file ends this early with first-run values in memory, and a
// missing file takes the first-run path.
void EconomyManager::Load() {
  const std::string path = PathForDocumentsFile(saveFileName);
  DurableFile::removeStaleTemps(path);
  memoryOnly_ = false;
  fileBehind_ = false;

  std::string text, why;
  const DurableFile::ReadStatus status = DurableFile::readChecked(path, text, &why);
  if (status == DurableFile::ReadStatus::Error) {
    // Not damage: the file may be whole and only out of reach. Moving or rewriting it could
    // destroy the player's progress, so this run keeps its progress in memory only.
    inLoading = true;
    LoadDataFirstTime();
    inLoading = false;
    memoryOnly_ = true;
    Log::warn("save file ", path, " cannot be read (", why,
              "); progress of this run is kept in memory only and the file is left as it is");
    Log::notifyPlayer(
        "Your save file cannot be read. It is left as it is; this run's progress is not stored.");
    return;
  }
  // Awake() reads this after Load() to choose between starting the meter and loading the stored
  // one.
  firstRun_ = status == DurableFile::ReadStatus::Missing;
  if (status == DurableFile::ReadStatus::Missing) {
    // The first run writes the file once, after the first-run values are set: the same text
    // as writing the asset's values and then rewriting every attribute.
    firstRunSetup_ = true;
    LoadDataFirstTime();
    firstRunSetup_ = false;
    // The generated text goes through the same parse and read below as a file from disk would,
    // without reading it back.
    text = SaveText();
    Save();
  }

  // Every record is written at its position, so its id is that position even when the file
  // lacks its element: the write-through of a rebuilt record then finds it.
  auto number = [](auto& list) {
    for (std::size_t i = 0; i < list.size(); ++i) list[i].id = static_cast<int>(i) + 1;
  };
  number(Game_Eco.characters);
  number(Game_Eco.vehicles);
  number(Game_Eco.level_details);
  number(Game_Eco.level_detailsChallange);
  number(Game_Eco.level_detailsMultiplayer);

  std::string parseError;
  std::optional<XmlDocument> doc = XmlDocument::parse(text, &parseError);
  std::vector<std::string> problems;
  // Set while setters are fed from the file, so that applying loaded values is marked as loading
  // and not as play. It has to stay set through the reset and second read below as well.
  inLoading = true;
  if (!doc) {
    problems.push_back(parseError);
  } else if (doc->root().name() != "root") {
    problems.push_back("root element is \"" + std::string(doc->root().name()) + "\", not \"root\"");
    doc.reset();
  } else {
    // Done before the read so the same trimmed document serves both the reader and the rebuild
    // that copies unknown elements from it.
    if (int cut = doc->pruneDeeperThan(kMaxUnknownDepth)) {
      problems.push_back(std::to_string(cut) + " element(s) nested deeper than " +
                         std::to_string(kMaxUnknownDepth) + " levels dropped");
    }
    SaveReader(*this, problems).read(*doc);
  }
  if (!problems.empty()) {
    // Whatever could not be read takes its first-run value; what could is applied again on top.
    resetRecordsToFirstRun();
    if (doc) {
      // The first pass has already listed every problem, so this list is thrown away. The second
      // pass is needed because the reset also wiped the values that were read correctly.
      std::vector<std::string> again;
      SaveReader(*this, again).read(*doc);
    }
  }
  inLoading = false;

  if (!problems.empty()) {
    // Must come before the rewrite below, which replaces the damaged content at this path.
    keepDamagedFile(path);
    // Names at most the first three problems so the log line stays short; the total is logged next
    // to them.
    std::string listed;
    for (std::size_t i = 0; i < problems.size() && i < 3; ++i)
      listed += (i ? "; " : "") + problems[i];
    Log::warn("save file ", path, " is damaged (", problems.size(), " problem",
              problems.size() == 1 ? "" : "s", ": ", listed, problems.size() > 3 ? "; ..." : "",
              "); kept beside it, missing and unreadable values reset to first-run values");
    Log::notifyPlayer(
        "Your save file was damaged. A copy is kept beside it; what could be read is kept.");
    // If the text didn't parse or had the wrong root there is nothing to carry, and the file is
    // built from the records alone.
    writeDocument(path, wholeText(doc ? &*doc : nullptr));
  }
  ReconcileUnlocks();
}

// Raises each set's unlock counter to one past its highest completed level, limited to the size of
// the set. In a set of 25, completing level 7 gives 8, completing level 25 gives 25, and
// completing nothing gives 1. Gaps below the highest completed level don't matter, and a stored
// counter that is already higher is kept.
void EconomyManager::ReconcileUnlocks() {
  PreferenceStore& prefs = PreferenceStore::shared();
  PreferenceStore::Batch batch(prefs);
  auto raise = [&prefs](const char* key, const auto& list) {
    int highest = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].completed) highest = static_cast<int>(i) + 1;
    const int derived = std::min(highest + 1, static_cast<int>(list.size()));
    const int stored = prefs.getInt(key, 1);
    if (derived > stored) {
      Log::info("unlock counter ", key, " raised from ", stored, " to ", derived,
                " to match the save file");
      prefs.setInt(key, derived);
    }
  };
  raise("LevelsUnlocked", Game_Eco.level_details);
  raise("ChallangeUnlocked", Game_Eco.level_detailsChallange);
  raise("MultiplayerUnlocked", Game_Eco.level_detailsMultiplayer);
}

void EconomyManager::keepDamagedFile(const std::string& path) {
  // Through a link the target is kept aside, so the repaired file is written through the link.
  if (DurableFile::keepAside(DurableFile::resolveTarget(path)).empty())
    Log::warn("cannot keep damaged save file ", path, " aside");
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string EconomyManager::SaveText() const { return wholeText(nullptr); }

// Builds a complete document from the records in memory. `carry`, when given, supplies only
// elements the game doesn't know; known values are taken from the records and not from it.
std::string EconomyManager::wholeText(const XmlDocument* carry) const {
  XmlDocument doc = XmlDocument::withRoot("root");
  XmlElement root = doc.root();
  root.appendChild(N::xmlConfigVersion).setAttribute(N::value, Culture::formatInt(saveFileVersion));

  const GameEconomy::UserStats& s = Game_Eco.userstats;
  XmlElement stats = root.appendChild(N::UserStatsRoot);
  const std::pair<const char*, int> statValues[] = {
      {N::Exp, s.user_Expericence},
      {N::Level, s.user_Level},
      {N::SoftCurrency, s.user_Coins},
      {N::HardCurrency, s.user_Gems},
      {N::Stars, s.user_Stars},
      {N::CurrentCharacter, s.user_Current_Character},
      {N::CurrentVehicle, s.user_Current_Vehicle},
  };
  for (const auto& [name, v] : statValues)
    stats.appendChild(name).setAttribute(N::value, Culture::formatInt(v));

  auto owned = [&root](const char* section, const char* element, const auto& list) {
    XmlElement parent = root.appendChild(section);
    for (std::size_t i = 0; i < list.size(); ++i) {
      XmlElement e = parent.appendChild(element);
      // The id comes from the position in the list, which is how SaveReader maps it back.
      e.setAttribute(N::id, Culture::formatInt(static_cast<int>(i) + 1));
      e.setAttribute(N::unlocked, Culture::formatBool(list[i].unlocked));
      e.setAttribute(N::equipped, Culture::formatBool(list[i].equipped));
    }
  };
  owned(N::CharactersRoot, N::Character, Game_Eco.characters);
  owned(N::VehiclesRoot, N::Vehicle, Game_Eco.vehicles);

  auto levels = [&root](const char* section, const auto& list) {
    XmlElement parent = root.appendChild(section);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const GameEconomy::LevelRecord& r = list[i];
      XmlElement e = parent.appendChild(N::Level);
      e.setAttribute(N::id, Culture::formatInt(static_cast<int>(i) + 1));
      e.setAttribute(N::completed, Culture::formatBool(r.completed));
      e.setAttribute(N::highScore, Culture::formatInt(r.highscore));
      e.setAttribute(N::mostStars, Culture::formatInt(r.most_Stars));
      e.setAttribute(N::bestTime, Culture::formatFloat(r.best_time));
      e.setAttribute(N::bailOutDistance, Culture::formatFloat(r.bailoutDistance));
    }
  };
  levels(N::LevelsRoot, Game_Eco.level_details);
  levels(N::LevelsRootChallange, Game_Eco.level_detailsChallange);
  levels(N::LevelsRootMultiplayer, Game_Eco.level_detailsMultiplayer);

  // Elements this game does not know are kept where they were: at the root, or inside the
  // section that held them.
  if (carry && carry->root().name() == "root") {
    // Each section is paired with the child element its records use. The stats section has an
    // empty second entry because its children have several names, which are checked against
    // `statNames` instead.
    const std::string_view sectionChild[][2] = {
        {N::UserStatsRoot, ""},
        {N::CharactersRoot, N::Character},
        {N::VehiclesRoot, N::Vehicle},
        {N::LevelsRoot, N::Level},
        {N::LevelsRootChallange, N::Level},
        {N::LevelsRootMultiplayer, N::Level},
    };
    const std::string_view statNames[] = {N::Exp,           N::Level, N::SoftCurrency,
                                          N::HardCurrency,  N::Stars, N::CurrentCharacter,
                                          N::CurrentVehicle};
    std::set<std::string_view> copied;
    for (XmlElement old : carry->root().children()) {
      const std::string_view name = old.name();
      // A fresh version element was already written above, so the old one would be a duplicate.
      if (name == N::xmlConfigVersion) continue;
      const std::string_view* known = nullptr;
      for (const auto& sc : sectionChild)
        if (name == sc[0]) known = sc;
      if (!known) {
        root.appendCopy(old);
        continue;
      }
      if (!copied.insert(known[0]).second) continue;  // a repeated section is not carried
      // The section was created above from the records, so unknown children are appended after the
      // known ones.
      XmlElement target = root.child(known[0]);
      for (XmlElement c : old.children()) {
        const std::string_view cn = c.name();
        bool ours = cn == known[1];
        if (known[1].empty())
          for (std::string_view st : statNames) ours = ours || cn == st;
        if (!ours) target.appendCopy(c);
      }
    }
  }
  return doc.toString();
}

// Tracks whether the file holds what the records hold. A failed write sets `fileBehind_`, which
// makes the next commit write everything instead of only its own changes; a successful write
// clears it.
bool EconomyManager::writeDocument(const std::string& path, const std::string& text) {
  if (DurableFile::replace(path, text)) {
    fileBehind_ = false;
    return true;
  }
  fileBehind_ = true;
  Log::warnOnce("save-write:" + path,
                "cannot write the save file " + path + "; changes last until the game ends");
  return false;
}

void EconomyManager::Save() {
  if (writesSuppressed()) return;
  writeDocument(PathForDocumentsFile(saveFileName), SaveText());
}

void EconomyManager::SaveAttributeValue(std::string_view parentNodeTag, std::string_view nodeTag,
                                        std::string_view attributeName,
                                        std::string_view attributeValue) {
  updateAttribute(parentNodeTag, nodeTag, nullptr, attributeName, attributeValue);
}

void EconomyManager::SaveAttributeValueById(std::string_view parentNodeTag,
                                            std::string_view nodeTag, int id,
                                            std::string_view attributeName,
                                            std::string_view attributeValue) {
  updateAttribute(parentNodeTag, nodeTag, &id, attributeName, attributeValue);
}

// Shared end of both public update calls; a null `id` means the element is found by name alone.
void EconomyManager::updateAttribute(std::string_view parentNodeTag, std::string_view nodeTag,
                                     const int* id, std::string_view attributeName,
                                     std::string_view attributeValue) {
  if (writesSuppressed()) return;
  // The views are copied into owned strings because a queued change can outlive the caller's
  // buffers until the batch ends.
  AttributeChange c{std::string(parentNodeTag), std::string(nodeTag),
                    id ? std::optional<int>(*id) : std::nullopt, std::string(attributeName),
                    std::string(attributeValue)};
  if (batchDepth_ > 0) {
    pendingAttributes_.push_back(std::move(c));
    return;
  }
  commitAttributes({c});
}

// Tells whether a change aimed at a real record, so that not finding its element means the file
// lost something. Stats must come without an id, the others with an id from 1 to the list size. A
// level change with id 0, or one past the end, is not a record and doesn't trigger a full rewrite.
bool EconomyManager::isRecordTarget(const AttributeChange& c) const {
  auto inList = [&c](std::size_t size) { return c.id && *c.id >= 1 && std::size_t(*c.id) <= size; };
  if (c.parent == N::UserStatsRoot) {
    for (const char* n : {N::Exp, N::Level, N::SoftCurrency, N::HardCurrency, N::Stars,
                          N::CurrentCharacter, N::CurrentVehicle})
      if (c.node == n && !c.id) return true;
    return false;
  }
  if (c.parent == N::CharactersRoot && c.node == N::Character)
    return inList(Game_Eco.characters.size());
  if (c.parent == N::VehiclesRoot && c.node == N::Vehicle) return inList(Game_Eco.vehicles.size());
  if (c.node != N::Level) return false;
  if (c.parent == N::LevelsRoot) return inList(Game_Eco.level_details.size());
  if (c.parent == N::LevelsRootChallange) return inList(Game_Eco.level_detailsChallange.size());
  if (c.parent == N::LevelsRootMultiplayer) return inList(Game_Eco.level_detailsMultiplayer.size());
  return false;
}

// Applies changes to the file as it is on disk now, not to a remembered copy, so content the
// records don't hold survives. It patches attributes in place where it can and falls back to a
// rebuild when the file is gone, unparseable, behind the records or lacking an element.
void EconomyManager::commitAttributes(const std::vector<AttributeChange>& changes) {
  const std::string path = PathForDocumentsFile(saveFileName);
  std::string text, why;
  const DurableFile::ReadStatus status = DurableFile::readChecked(path, text, &why);
  if (status == DurableFile::ReadStatus::Error) {
    // Out of reach is not gone: never write over a file that may hold more than the records.
    fileBehind_ = true;
    Log::warnOnce("save-read:" + path, "save file " + path + " cannot be read (" + why +
                                           "); changes last until the game ends");
    return;
  }
  std::optional<XmlDocument> doc;
  if (status == DurableFile::ReadStatus::Ok) doc = XmlDocument::parse(text);
  if (doc && doc->root().name() != "root") doc.reset();
  if (!doc) {
    // The file vanished or was spoilt behind our back: write it again from the records, which
    // already hold the new values.
    Log::warnOnce("save-update:" + path,
                  "save file " + path + " missing or unreadable; writing it anew");
    // A vanished file has nothing to keep aside; one that exists but can't be parsed is preserved
    // before it is overwritten.
    if (status == DurableFile::ReadStatus::Ok) keepDamagedFile(path);
    writeDocument(path, SaveText());
    return;
  }
  doc->pruneDeeperThan(kMaxUnknownDepth);
  // Earlier changes that failed to reach the disk are not in `changes`, so patching only these
  // would leave the older ones out. The records hold both.
  if (fileBehind_) {
    writeDocument(path, wholeText(&*doc));
    return;
  }
  bool lost = false;
  for (const AttributeChange& c : changes) {
    // The section directly under the root: a same-named element nested in an unknown one is
    // not the player's record.
    XmlElement parent = doc->root().child(c.parent);
    XmlElement target;
    // Stops at the first match, the same element SaveReader uses when there are repeats. An
    // element whose id is missing or unreadable is passed over.
    for (XmlElement e = parent.firstChild(); e; e = e.nextSibling()) {
      if (e.name() != c.node) continue;
      if (c.id) {
        auto a = e.attribute(N::id);
        auto v = a ? Culture::parseInt(*a) : std::nullopt;
        if (!v || *v != *c.id) continue;
      }
      target = e;
      break;
    }
    if (target)
      target.setAttribute(c.attribute, c.value);
    else
      lost = lost || isRecordTarget(c);
  }
  // One lost element is enough to switch to a full write. Attributes already patched in this loop
  // are not lost, because the rebuild takes the same values from the records.
  if (lost) {
    // A record's element went missing: writing the whole file keeps the change.
    Log::warnOnce("save-shape:" + path,
                  "save file " + path + " lacks elements of records; writing it whole");
    writeDocument(path, wholeText(&*doc));
    return;
  }
  writeDocument(path, doc->toString());
}

// Batches nest by counting. Changes made inside them wait until the outermost one ends.
void EconomyManager::BeginBatch() { ++batchDepth_; }

// Only the call that brings the depth from 1 to 0 flushes; an inner end at depth 2 just lowers it,
// and an unmatched call at 0 does nothing.
void EconomyManager::EndBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // The save first: a kill after it leaves the unlock behind, which Load() re-derives.
  std::vector<AttributeChange> changes = std::move(pendingAttributes_);
  pendingAttributes_.clear();
  // Suppression is checked again here because it may have begun after the changes were queued. All
  // of them share one read and one write of the file.
  if (!changes.empty() && !writesSuppressed()) commitAttributes(changes);
  std::vector<std::pair<std::string, int>> prefs = std::move(pendingPrefs_);
  pendingPrefs_.clear();
  if (!prefs.empty()) {
    PreferenceStore& store = PreferenceStore::shared();
    PreferenceStore::Batch batch(store);
    // Replayed in the order they were set, so the last value given for a key wins.
    for (const auto& [key, value] : prefs) store.setInt(key, value);
  }
}

// Inside a batch the preference waits, so it is stored after the save file changes made in the
// same batch.
void EconomyManager::SetPrefInt(std::string_view key, int value) {
  if (batchDepth_ == 0) {
    PreferenceStore::shared().setInt(key, value);
    return;
  }
  pendingPrefs_.emplace_back(std::string(key), value);
}

// Remembers the manager present at the start; with none, the batch has no effect on saves and
// preferences go straight to the store.
EconomyManager::Batch::Batch() : m_(EconomyManager::instance) {
  if (m_) m_->BeginBatch();
}
EconomyManager::Batch::~Batch() {
  // The manager may have been destroyed while the batch was open. Comparing the pointers first
  // avoids calling through a dangling one.
  if (m_ && EconomyManager::instance == m_) m_->EndBatch();
}
void EconomyManager::Batch::SetPrefInt(std::string_view key, int value) {
  if (m_ && EconomyManager::instance == m_)
    m_->SetPrefInt(key, value);
  else
    PreferenceStore::shared().setInt(key, value);
}

// ---------------------------------------------------------------------------------------------
// First run

void EconomyManager::resetRecordsToFirstRun() {
  // Goes through the setters, which is why Load() has `inLoading` or `firstRunSetup_` set around
  // it. List sizes are left alone, only values change.
  GameEconomy::UserStats& s = Game_Eco.userstats;
  s.User_Coins(0);
  s.User_Gems(0);
  s.User_Current_Vehicle(0);
  s.User_Current_Character(0);
  s.User_Expericence(0);
  s.User_Level(0);
  s.User_Stars(0);
  // Entry 0 is unlocked and equipped to agree with the current character index of 0 set above; the
  // vehicles below follow the same rule.
  for (std::size_t i = 0; i < Game_Eco.characters.size(); ++i) {
    Game_Eco.characters[i].Unlocked(i == 0);
    Game_Eco.characters[i].Equipped(i == 0);
  }
  for (std::size_t i = 0; i < Game_Eco.vehicles.size(); ++i) {
    Game_Eco.vehicles[i].Unlocked(i == 0);
    Game_Eco.vehicles[i].Equipped(i == 0);
  }
  auto clear = [](GameEconomy::LevelRecord& r) {
    r.Completed(false);
    r.Highscore(0);
    r.Most_Stars(0);
    r.Best_time(0.0f);
    r.BailoutDistance(0.0f);
  };
  for (auto& r : Game_Eco.level_details) clear(r);
  for (auto& r : Game_Eco.level_detailsChallange) clear(r);
  for (auto& r : Game_Eco.level_detailsMultiplayer) clear(r);
}

// Sets up first-run records and a full meter, also when the save file exists but can't be read. It
// doesn't set `lastSaved`; on a first run Awake() does that right after Load().
void EconomyManager::LoadDataFirstTime() {
  energyBar = kEnergyCapacity;
  previousEnergyRefillTime = 0.0;
  resetRecordsToFirstRun();
  // The first level of each set is open. A counter already higher stays: the save may be gone
  // (removed, a dangling link) while the store still knows how far the player got.
  PreferenceStore& prefs = PreferenceStore::shared();
  PreferenceStore::Batch batch(prefs);
  for (const char* key : {"LevelsUnlocked", "ChallangeUnlocked", "MultiplayerUnlocked"}) {
    if (prefs.getInt(key, 0) < 1) prefs.setInt(key, 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Energy

namespace {

// The stored form of the meter: the moment the count to the next unit began.
std::int64_t RefillFrom() {
  // Subtracts the progress from the time it was measured at: with `lastSaved` at 1000 and 130
  // seconds counted, the stored moment is 870. Keeping a start moment lets time spent with the
  // game closed count too.
  return EconomyManager::lastSaved -
         static_cast<std::int64_t>(std::floor(EconomyManager::previousEnergyRefillTime));
}

}  // namespace

// The bar and its start moment are only meaningful as a pair, so both are set within one store
// batch.
void EconomyManager::SaveEnergy() {
  PreferenceStore& prefs = PreferenceStore::shared();
  PreferenceStore::Batch batch(prefs);
  prefs.setInt(PreferenceKeys::EnergyBar, energyBar);
  prefs.setString(PreferenceKeys::EnergyRefillFrom, PreferenceKeys::formatUtcSeconds(RefillFrom()));
}

void EconomyManager::LoadEnergy() {
  PreferenceStore& prefs = PreferenceStore::shared();
  const std::optional<std::int64_t> from =
      PreferenceKeys::getUtcSeconds(PreferenceKeys::EnergyRefillFrom);
  // The default of -1 tells a missing value from a stored 0, which is a valid empty meter.
  const int bar = prefs.getInt(PreferenceKeys::EnergyBar, -1);
  if (!from || bar < 0) {
    // With neither key present the store is simply new, so the meter starts full without a
    // warning.
    if (prefs.hasKey(PreferenceKeys::EnergyBar) || prefs.hasKey(PreferenceKeys::EnergyRefillFrom))
      Log::warn("stored energy meter unreadable; it starts full");
    energyBar = kEnergyCapacity;
    previousEnergyRefillTime = 0.0;
    lastSaved = DateTime::utcNowSeconds();
    SaveEnergy();
    return;
  }
  energyBar = bar;
  previousEnergyRefillTime = 0.0;
  // All time since the stored moment is treated as elapsed, with no progress on top, and
  // RestoreEnergy() turns it into units. Setting progress as well would count the same seconds
  // twice.
  lastSaved = *from;
  RestoreEnergy();
}

void EconomyManager::UseEnergyBar() {
  if (energyBar <= 0) return;
  // RestoreEnergy() keeps cycling the progress even while the meter is full. Without this reset,
  // the first unit spent could come back almost at once.
  if (energyBar == kEnergyCapacity) {
    // Spending from a full meter starts the count to the next unit now.
    previousEnergyRefillTime = 0.0;
    lastSaved = DateTime::utcNowSeconds();
  }
  --energyBar;
  SaveEnergy();
}

void EconomyManager::IncrementEnergyBar() {
  // Isn't limited to the capacity here, only guarded against integer overflow; the next
  // RestoreEnergy() brings a larger bar back to the capacity.
  if (energyBar < std::numeric_limits<int>::max()) ++energyBar;
  SaveEnergy();
}

// Turns elapsed clock time into whole units and keeps the remainder as progress. If a unit took
// 600 seconds, a bar of 2 with 100 seconds counted and 1200 more elapsed would total 1300: two
// units are added, giving 4, and 100 seconds remain.
void EconomyManager::RestoreEnergy() {
  const std::int64_t now = DateTime::utcNowSeconds();
  const int barBefore = energyBar;
  // Taken before `lastSaved` changes, for the comparison at the end. One second of mere progress
  // moves 1000 with 30 counted to 1001 with 31 counted, and both give 970, so the once-a-second
  // tick doesn't write each time.
  const std::int64_t fromBefore = RefillFrom();
  timeAfterLastRun = static_cast<double>(now - lastSaved);
  lastSaved = now;
  // `lastSaved` already holds the new, earlier time, so counting goes on from there with the
  // progress kept. Saving at once matters because the stored start moment has moved with the
  // clock.
  if (timeAfterLastRun < 0.0) {
    // The clock went back: the time in between is unknown, so nothing is taken or given.
    timeAfterLastRun = 0.0;
    SaveEnergy();
    return;
  }
  const double total = timeAfterLastRun + previousEnergyRefillTime;
  const double units = std::trunc(total / kEnergyRefillSeconds);
  // Years of absence must not overflow the counter; the cap below applies anyway.
  const double bar = std::clamp(static_cast<double>(energyBar) + units,
                                static_cast<double>(std::numeric_limits<int>::min()),
                                static_cast<double>(std::numeric_limits<int>::max()));
  // The sum is clamped as a double first, since converting a double outside the int range is
  // undefined behaviour.
  energyBar = static_cast<int>(bar);
  // The remainder is kept even when the meter ends up full.
  previousEnergyRefillTime = std::fmod(total, kEnergyRefillSeconds);
  if (energyBar > kEnergyCapacity - 1) energyBar = kEnergyCapacity;
  // Progress alone leaves the stored moment where it was: nothing to write.
  if (energyBar != barBefore || RefillFrom() != fromBefore) SaveEnergy();
}

// Leaves the progress untouched; UseEnergyBar() clears it when a unit is spent from the full
// meter.
void EconomyManager::RefillEnergy() {
  energyBar = kEnergyCapacity;
  SaveEnergy();
}
bool EconomyManager::EnoughEnergyForMission() { return energyBar > 0; }
bool EconomyManager::IsEnergyFull() { return energyBar > kEnergyCapacity - 1; }
// Each unit fills an eighth of the bar: 3 units give 0.375 and 8 give 1.0.
float EconomyManager::EnergyBarFill() { return static_cast<float>(energyBar) * 0.125f; }

// Shows the time left to the next unit as minutes and seconds, or nothing when full. If a unit
// took 600 seconds, 125.7 seconds of progress would be cut to 125, leaving 475, shown as 07:55.
// The upper limit of 5999 keeps the minutes to two digits, at most 99:59.
std::string EconomyManager::EnergyCountdownText() {
  if (IsEnergyFull()) return {};
  const double whole = std::trunc(previousEnergyRefillTime);
  int left = static_cast<int>(std::clamp(kEnergyRefillSeconds - whole, 0.0, 5999.0));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", left / 60, left % 60);
  return buf;
}

}  // namespace tf
