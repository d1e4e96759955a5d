#include "data/EconomyManager.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <vector>

#include "data/GameEconomyLoader.h"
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

EconomyManager* EconomyManager::instance = nullptr;
int EconomyManager::energyBar = 0;
double EconomyManager::previousEnergyRefillTime = 0.0;
double EconomyManager::timeAfterLastRun = 0.0;
DateTime EconomyManager::lastSaved{};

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

void EconomyManager::Awake() {
  if (instance && instance != this) {
    Destroy(&gameObject());
    return;
  }
  instance = this;
  if (!transform().parent()) DontDestroyOnLoad(gameObject());
  Load();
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

// Reads one save document into the records through their setters. Every value that cannot
// be used is listed in `problems` and leaves its field as it was.
class SaveReader {
 public:
  SaveReader(EconomyManager& m, std::vector<std::string>& problems) : m_(m), problems_(problems) {}

  void read(const XmlDocument& doc) {
    for (XmlElement section : doc.root().children()) {
      const std::string_view name = section.name();
      if (name == N::xmlConfigVersion) {
        if (auto v = intAttr(section, N::value, "ConfigVersion")) m_.saveFileVersion = *v;
      } else if (name == N::UserStatsRoot) {
        readStats(section);
      } else if (name == N::CharactersRoot) {
        readOwned(section, N::Character, m_.Game_Eco.characters, seenCharacters_);
      } else if (name == N::VehiclesRoot) {
        readOwned(section, N::Vehicle, m_.Game_Eco.vehicles, seenVehicles_);
      } else if (name == N::LevelsRoot) {
        readLevels(section, m_.Game_Eco.level_details, seenLevels_[0]);
      } else if (name == N::LevelsRootChallange) {
        readLevels(section, m_.Game_Eco.level_detailsChallange, seenLevels_[1]);
      } else if (name == N::LevelsRootMultiplayer) {
        readLevels(section, m_.Game_Eco.level_detailsMultiplayer, seenLevels_[2]);
      }
    }
  }

 private:
  void problem(std::string text) { problems_.push_back(std::move(text)); }

  std::optional<std::string_view> attr(XmlElement e, const char* name, const std::string& where) {
    auto a = e.attribute(name);
    if (!a) problem(where + ": attribute \"" + name + "\" missing");
    return a;
  }
  std::optional<int> intAttr(XmlElement e, const char* name, const std::string& where) {
    auto a = attr(e, name, where);
    if (!a) return std::nullopt;
    auto v = Culture::parseInt(*a);
    if (!v) problem(where + ": \"" + name + "\" is not an integer: \"" + std::string(*a) + "\"");
    return v;
  }
  std::optional<bool> boolAttr(XmlElement e, const char* name, const std::string& where) {
    auto a = attr(e, name, where);
    if (!a) return std::nullopt;
    auto v = Culture::parseBool(*a);
    if (!v) problem(where + ": \"" + name + "\" is not True/False: \"" + std::string(*a) + "\"");
    return v;
  }
  std::optional<float> floatAttr(XmlElement e, const char* name, const std::string& where) {
    auto a = attr(e, name, where);
    if (!a) return std::nullopt;
    auto v = Culture::parseFloat(*a);
    if (!v) problem(where + ": \"" + name + "\" is not a number: \"" + std::string(*a) + "\"");
    return v;
  }

  void readStats(XmlElement section) {
    GameEconomy::UserStats& s = m_.Game_Eco.userstats;
    for (XmlElement c : section.children()) {
      const std::string_view n = c.name();
      void (GameEconomy::UserStats::*set)(int) = nullptr;
      if (n == N::Exp)
        set = &GameEconomy::UserStats::User_Expericence;
      else if (n == N::Level)
        set = &GameEconomy::UserStats::User_Level;
      else if (n == N::SoftCurrency)
        set = &GameEconomy::UserStats::User_Coins;
      else if (n == N::HardCurrency)
        set = &GameEconomy::UserStats::User_Gems;
      else if (n == N::Stars)
        set = &GameEconomy::UserStats::User_Stars;
      else if (n == N::CurrentCharacter)
        set = &GameEconomy::UserStats::User_Current_Character;
      else if (n == N::CurrentVehicle)
        set = &GameEconomy::UserStats::User_Current_Vehicle;
      if (!set) continue;
      const std::string where = "UserStats/" + std::string(n);
      auto v = intAttr(c, N::value, where);
      if (!v) continue;
      // The current choices index the lists; one outside them would be read out of bounds.
      const bool isVehicle = n == N::CurrentVehicle, isCharacter = n == N::CurrentCharacter;
      if (isVehicle || isCharacter) {
        const std::size_t size =
            isVehicle ? m_.Game_Eco.vehicles.size() : m_.Game_Eco.characters.size();
        if (*v < 0 || static_cast<std::size_t>(*v) >= size) {
          problem(where + ": " + std::to_string(*v) + " outside 0.." + std::to_string(size) + "-1");
          continue;
        }
      }
      (s.*set)(*v);
    }
  }

  // Finds the record an element names by its "id"; nullopt (and a problem) when the id is
  // missing, unreadable, outside the list or seen before.
  std::optional<std::size_t> index(XmlElement e, std::string_view section, std::size_t size,
                                   std::set<int>& seen) {
    const std::string where = std::string(section) + "/" + std::string(e.name());
    auto id = intAttr(e, N::id, where);
    if (!id) return std::nullopt;
    const std::string at = where + "[id=" + std::to_string(*id) + "]";
    if (*id < 1 || static_cast<std::size_t>(*id) > size) {
      problem(at + ": id outside 1.." + std::to_string(size));
      return std::nullopt;
    }
    if (!seen.insert(*id).second) {
      problem(at + ": duplicate id");
      return std::nullopt;
    }
    return static_cast<std::size_t>(*id - 1);
  }

  template <class Record>
  void readOwned(XmlElement section, const char* element, std::vector<Record>& list,
                 std::set<int>& seen) {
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
  }

  template <class Record>
  void readLevels(XmlElement section, std::vector<Record>& list, std::set<int>& seen) {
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
      if (auto v = intAttr(c, N::mostStars, where)) r.Most_Stars(*v);
      if (auto v = floatAttr(c, N::bestTime, where)) r.Best_time(*v);
      if (auto v = floatAttr(c, N::bailOutDistance, where)) r.BailoutDistance(*v);
    }
  }

  EconomyManager& m_;
  std::vector<std::string>& problems_;
  std::set<int> seenCharacters_, seenVehicles_, seenLevels_[3];
};

}  // namespace

void EconomyManager::Load() {
  const std::string path = PathForDocumentsFile(saveFileName);
  DurableFile::removeStaleTemps(path);

  if (!DurableFile::exists(path)) {
    // The first run writes the file once, after the first-run values are set: the same text
    // as writing the asset's values and then rewriting every attribute.
    batching_ = true;
    LoadDataFirstTime();
    batching_ = false;
    Save();
  }

  std::string parseError;
  std::optional<XmlDocument> doc = XmlDocument::parseFile(path, &parseError);
  std::vector<std::string> problems;
  inLoading = true;
  if (!doc) {
    problems.push_back(parseError);
  } else if (doc->root().name() != "root") {
    problems.push_back("root element is \"" + std::string(doc->root().name()) + "\", not \"root\"");
  } else {
    SaveReader(*this, problems).read(*doc);
  }
  if (!problems.empty()) {
    // Whatever could not be read takes its first-run value; what could is applied again on top.
    resetRecordsToFirstRun();
    if (doc && doc->root().name() == "root") {
      std::vector<std::string> again;
      SaveReader(*this, again).read(*doc);
    }
  }
  inLoading = false;

  if (!problems.empty()) {
    keepDamagedFile(path);
    std::string first = problems.front();
    Log::warn("save file ", path, " is damaged (", problems.size(), " problem",
              problems.size() == 1 ? "" : "s", "; first: ", first,
              "); kept beside it, unreadable values reset to first-run values");
    Log::notifyPlayer("Your save file was damaged. A copy is kept beside it; what could be read is kept.");
    Save();
  }
}

void EconomyManager::keepDamagedFile(const std::string& path) {
  const DateTime::Parts p = DateTime::now().parts();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  std::string target = path + ".damaged-" + stamp;
  for (int n = 2; DurableFile::exists(target); ++n) {
    target = path + ".damaged-" + stamp + "-" + std::to_string(n);
  }
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    Log::warn("cannot keep damaged save file as ", target);
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string EconomyManager::SaveText() const {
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
  return doc.toString();
}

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

void EconomyManager::updateAttribute(std::string_view parentNodeTag, std::string_view nodeTag,
                                     const int* id, std::string_view attributeName,
                                     std::string_view attributeValue) {
  if (writesSuppressed()) return;
  if (fileBehind_) {
    Save();
    return;
  }
  const std::string path = PathForDocumentsFile(saveFileName);
  std::optional<std::string> text = DurableFile::read(path);
  std::optional<XmlDocument> doc;
  if (text) doc = XmlDocument::parse(*text);
  if (!doc) {
    // The file vanished or was spoilt behind our back: write it again from the records, which
    // already hold the new value.
    Log::warnOnce("save-update:" + path,
                  "save file " + path + " missing or unreadable; writing it anew");
    if (text) keepDamagedFile(path);
    Save();
    return;
  }
  XmlElement parent = doc->findFirst(parentNodeTag);
  for (XmlElement c = parent.firstChild(); c; c = c.nextSibling()) {
    if (c.name() != nodeTag) continue;
    if (id) {
      auto a = c.attribute(N::id);
      auto v = a ? Culture::parseInt(*a) : std::nullopt;
      if (!v || *v != *id) continue;
    }
    c.setAttribute(attributeName, attributeValue);
    break;
  }
  writeDocument(path, doc->toString());
}

// ---------------------------------------------------------------------------------------------
// First run

void EconomyManager::resetRecordsToFirstRun() {
  GameEconomy::UserStats& s = Game_Eco.userstats;
  s.User_Coins(0);
  s.User_Gems(0);
  s.User_Current_Vehicle(0);
  s.User_Current_Character(0);
  s.User_Expericence(0);
  s.User_Level(0);
  s.User_Stars(0);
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

void EconomyManager::LoadDataFirstTime() {
  energyBar = kEnergyCapacity;
  previousEnergyRefillTime = 0.0;
  resetRecordsToFirstRun();
  PreferenceStore& prefs = PreferenceStore::shared();
  prefs.setInt("LevelsUnlocked", 1);
  prefs.setInt("ChallangeUnlocked", 1);
  prefs.setInt("MultiplayerUnlocked", 1);
}

// ---------------------------------------------------------------------------------------------
// Energy

void EconomyManager::UseEnergyBar() {
  if (energyBar <= 0) return;
  // Spending from a full meter starts the count to the next unit now.
  if (energyBar == kEnergyCapacity) previousEnergyRefillTime = 0.0;
  --energyBar;
}

void EconomyManager::IncrementEnergyBar() {
  if (energyBar < std::numeric_limits<int>::max()) ++energyBar;
}

void EconomyManager::RestoreEnergy() {
  const DateTime now = DateTime::now();
  timeAfterLastRun = now.secondsSince(lastSaved);
  const double total = timeAfterLastRun + previousEnergyRefillTime;
  const double units = std::trunc(total / kEnergyRefillSeconds);
  // Years of absence must not overflow the counter; the cap below applies anyway.
  const double bar = std::clamp(static_cast<double>(energyBar) + units,
                                static_cast<double>(std::numeric_limits<int>::min()),
                                static_cast<double>(std::numeric_limits<int>::max()));
  energyBar = static_cast<int>(bar);
  previousEnergyRefillTime = std::fmod(total, kEnergyRefillSeconds);
  if (energyBar > kEnergyCapacity - 1) energyBar = kEnergyCapacity;
}

void EconomyManager::RefillEnergy() { energyBar = kEnergyCapacity; }
bool EconomyManager::EnoughEnergyForMission() { return energyBar > 0; }
bool EconomyManager::IsEnergyFull() { return energyBar > kEnergyCapacity - 1; }
float EconomyManager::EnergyBarFill() { return static_cast<float>(energyBar) * 0.125f; }

std::string EconomyManager::EnergyCountdownText() {
  if (IsEnergyFull()) return {};
  const double whole = std::trunc(previousEnergyRefillTime);
  int left = static_cast<int>(std::clamp(kEnergyRefillSeconds - whole, 0.0, 5999.0));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", left / 60, left % 60);
  return buf;
}

}  // namespace tf
