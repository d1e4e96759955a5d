/*
 * Turns the economy JSON into a GameEconomy or a single error message. ParseGameEconomy passes one
 * FieldReader through the section readers in turn, and once that reader is no longer ok the
 * remaining sections are skipped and the partly built economy is dropped. The readers fill plain
 * fields instead of calling the write-through setters, so loading does not write to the save file.
 * Values absent from the JSON stay at the struct defaults or, for ids, at the position in the
 * list. GameEconomyAsset keeps one result for the whole process.
 */
#include "data/GameEconomyLoader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/ContentJson.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"

namespace tf {
namespace {

using json = nlohmann::json;
using content::FieldReader;

// What a designer may write: prices, rewards and balances stay far below the overflow of the
// arithmetic done on them (doubling, sums over levels), handling values are plain magnitudes.
constexpr int kMaxAmount = 100000000;
// Bounds the ids of vehicles, characters and levels, and also the two current selections in
// userstats.
constexpr int kMaxId = 100000;
constexpr float kMaxHandling = 10000.0f;
constexpr float kMaxMeasure = 1e6f;  // best times and distances

// Amounts (coins, gems, scores) are never negative unless a field says otherwise.
void amount(FieldReader& r, const json& o, const std::string& e, const char* f, int& out,
            bool required = false) {
  // Doubling the largest amount gives 200,000,000, still well inside an int and below
  // GameEconomy::kMaxBalance.
  r.integer(o, e, f, out, required, 0, kMaxAmount);
}

void handling(FieldReader& r, const json& o, const std::string& e, const char* f, float& out) {
  r.number(o, e, f, out, false, 0.0f, kMaxHandling);
}

void readVehicle(FieldReader& r, const json& o, const std::string& e, GameEconomy::Vehicles& v) {
  // A field added to Vehicles must go into this list as well as being read below; a name missing
  // here ends the reading of the entry.
  if (!r.onlyKnown(
          o, e,
          {"id", "name", "attributes", "unlocked", "equipped", "Coins_To_Buy", "Gems_To_Buy",
           "speed", "groundedWeightFactor", "groundedWeightFactorFrontWheel", "inAirRotationSpeed",
           "wheelieStrength", "hopVerticalMultiplier", "hopHorizontalMultiplier", "colors"})) {
    return;
  }
  r.integer(o, e, "id", v.id, false, 1, kMaxId);
  r.text(o, e, "name", v.name);
  r.boolean(o, e, "unlocked", v.unlocked);
  r.boolean(o, e, "equipped", v.equipped);
  // A negative price marks a bike that is not for sale.
  r.integer(o, e, "Coins_To_Buy", v.Coins_To_Buy, false, -kMaxAmount, kMaxAmount);
  r.integer(o, e, "Gems_To_Buy", v.Gems_To_Buy, false, -kMaxAmount, kMaxAmount);
  handling(r, o, e, "speed", v.speed);
  handling(r, o, e, "groundedWeightFactor", v.groundedWeightFactor);
  handling(r, o, e, "groundedWeightFactorFrontWheel", v.groundedWeightFactorFrontWheel);
  handling(r, o, e, "inAirRotationSpeed", v.inAirRotationSpeed);
  handling(r, o, e, "wheelieStrength", v.wheelieStrength);
  handling(r, o, e, "hopVerticalMultiplier", v.hopVerticalMultiplier);
  handling(r, o, e, "hopHorizontalMultiplier", v.hopHorizontalMultiplier);
  r.colors(o, e, "colors", v.colors);
  // The list is optional, so null may just mean that the bike has no attributes; the vector then
  // stays empty and the caller tells a failure apart through r.ok().
  const json* attributes = r.list(o, e, "attributes");
  if (!attributes) return;
  for (std::size_t k = 0; k < attributes->size() && r.ok(); ++k) {
    const json& ao = (*attributes)[k];
    const std::string ae = FieldReader::index(e + ".attributes", k);
    if (!r.onlyKnown(ao, ae, {"name", "value"})) return;
    GameEconomy::Vehicles::Attribute at;
    r.text(ao, ae, "name", at.name, true);
    // The shop draws the value as the filled part of a bar.
    r.number(ao, ae, "value", at.value, false, 0.0f, 1.0f);
    v.attributes.push_back(std::move(at));
  }
}

// The shop shows statistic k of every bike on one labelled row, so each bike lists the same
// statistics in the same order: a bike short of one would show another bike's bar.
void checkSameStatistics(FieldReader& r, const std::vector<GameEconomy::Vehicles>& vehicles) {
  // front() below is undefined on an empty vector.
  if (vehicles.empty()) return;
  // Builds the text for the message: names A and B give "[A, B]", and no attributes give "[]".
  auto names = [](const GameEconomy::Vehicles& v) {
    std::string s;
    for (const auto& a : v.attributes) s += (s.empty() ? "" : ", ") + a.name;
    return "[" + s + "]";
  };
  const auto& first = vehicles.front().attributes;
  // Looking for repeats in the first vehicle is enough: the loop below requires every other
  // vehicle to have the identical list, so a repeat there would already differ from this one.
  std::set<std::string> seen;
  for (std::size_t k = 0; k < first.size() && r.ok(); ++k) {
    if (!seen.insert(first[k].name).second) {
      r.fail(FieldReader::index("vehicles[0].attributes", k), "name",
             "\"" + first[k].name + "\" is listed twice");
    }
  }
  for (std::size_t i = 1; i < vehicles.size() && r.ok(); ++i) {
    const auto& own = vehicles[i].attributes;
    // The sizes must be compared first, because this form of std::equal reads as many elements
    // from first as own holds and would run past the end of a shorter list. Order counts too: A, B
    // against B, A has equal sizes but fails at the first element.
    const bool same = own.size() == first.size() &&
                      std::equal(own.begin(), own.end(), first.begin(),
                                 [](const auto& a, const auto& b) { return a.name == b.name; });
    if (!same) {
      r.fail(FieldReader::index("vehicles", i), "attributes",
             "lists " + names(vehicles[i]) + " where vehicles[0] lists " + names(vehicles[0]) +
                 ": every bike shows the same statistics in the same order");
    }
  }
}

void readVehicles(FieldReader& r, const json& doc, std::vector<GameEconomy::Vehicles>& out) {
  const json* arr = r.list(doc, "", "vehicles", true, 1);
  if (!arr) return;
  for (std::size_t i = 0; i < arr->size() && r.ok(); ++i) {
    GameEconomy::Vehicles v;
    // Set before the entry is read, so an entry without an id gets its position counted from 1:
    // the third one becomes 3. Inserting an entry earlier in the list therefore shifts the ids of
    // later entries that state none, while the save file stores progress by id.
    v.id = static_cast<int>(i) + 1;
    readVehicle(r, (*arr)[i], FieldReader::index("vehicles", i), v);
    // An entry that failed halfway is pushed too; the loop then ends on r.ok() and
    // ParseGameEconomy discards the whole economy.
    out.push_back(std::move(v));
  }
  // Runs only after the loop, since the comparison needs every vehicle's complete attribute list.
  if (r.ok()) checkSameStatistics(r, out);
}

void readCharacters(FieldReader& r, const json& doc, std::vector<GameEconomy::Character>& out) {
  const json* arr = r.list(doc, "", "characters", true, 1);
  if (!arr) return;
  for (std::size_t i = 0; i < arr->size() && r.ok(); ++i) {
    const json& o = (*arr)[i];
    const std::string e = FieldReader::index("characters", i);
    if (!r.onlyKnown(o, e,
                     {"id", "Character_Name", "Characterimage", "equipped", "unlocked",
                      "Coins_To_Buy", "Gems_To_Buy", "colors"})) {
      return;
    }
    GameEconomy::Character c;
    c.id = static_cast<int>(i) + 1;
    r.integer(o, e, "id", c.id, false, 1, kMaxId);
    r.text(o, e, "Character_Name", c.Character_Name, true);
    r.text(o, e, "Characterimage", c.Characterimage);
    r.boolean(o, e, "equipped", c.equipped);
    r.boolean(o, e, "unlocked", c.unlocked);
    // Prices may be negative here as they may for vehicles, unlike the amounts read through
    // amount().
    r.integer(o, e, "Coins_To_Buy", c.Coins_To_Buy, false, -kMaxAmount, kMaxAmount);
    r.integer(o, e, "Gems_To_Buy", c.Gems_To_Buy, false, -kMaxAmount, kMaxAmount);
    r.colors(o, e, "colors", c.colors);
    out.push_back(std::move(c));
  }
}

void readUserStats(FieldReader& r, const json& doc, GameEconomy::UserStats& s) {
  // This section is optional: without it the player starts from the zeros declared in UserStats.
  const json* o = r.object(doc, "", "userstats");
  if (!o) return;
  const std::string e = "userstats";
  if (!r.onlyKnown(*o, e,
                   {"user_Expericence", "user_Level", "user_Coins", "user_Stars", "user_Gems",
                    "user_Current_Vehicle", "user_Current_Character"})) {
    return;
  }
  amount(r, *o, e, "user_Expericence", s.user_Expericence);
  amount(r, *o, e, "user_Level", s.user_Level);
  amount(r, *o, e, "user_Coins", s.user_Coins);
  amount(r, *o, e, "user_Stars", s.user_Stars);
  amount(r, *o, e, "user_Gems", s.user_Gems);
  // Zero is allowed although ids start at 1, because it is the default and stands for no listed
  // entry.
  r.integer(*o, e, "user_Current_Vehicle", s.user_Current_Vehicle, false, 0, kMaxId);
  r.integer(*o, e, "user_Current_Character", s.user_Current_Character, false, 0, kMaxId);
}

void readDailyRewards(FieldReader& r, const json& doc, std::vector<GameEconomy::DailyReward>& out) {
  const json* arr = r.list(doc, "", "daily_Rewards", true, 1);
  if (!arr) return;
  for (std::size_t i = 0; i < arr->size() && r.ok(); ++i) {
    const json& o = (*arr)[i];
    const std::string e = FieldReader::index("daily_Rewards", i);
    if (!r.onlyKnown(o, e, {"rewardTilte", "rewardImage", "Coins", "Gems"})) return;
    GameEconomy::DailyReward d;
    r.text(o, e, "rewardTilte", d.rewardTilte);
    r.text(o, e, "rewardImage", d.rewardImage);
    // Both amounts are optional and default to 0, so a reward can pay coins, gems or both.
    amount(r, o, e, "Coins", d.Coins);
    amount(r, o, e, "Gems", d.Gems);
    out.push_back(std::move(d));
  }
}

void readCoinsPacks(FieldReader& r, const json& doc, std::vector<GameEconomy::CoinsPack>& out) {
  const json* arr = r.list(doc, "", "coinsPacks", true, 1);
  if (!arr) return;
  for (std::size_t i = 0; i < arr->size() && r.ok(); ++i) {
    const json& o = (*arr)[i];
    const std::string e = FieldReader::index("coinsPacks", i);
    if (!r.onlyKnown(o, e, {"Coins", "Price_Diamonds"})) return;
    GameEconomy::CoinsPack p;
    // Both numbers are required and start at 1, so a pack can neither be empty nor cost nothing.
    r.integer(o, e, "Coins", p.Coins, true, 1, kMaxAmount);
    r.integer(o, e, "Price_Diamonds", p.Price_Diamonds, true, 1, kMaxAmount);
    out.push_back(p);
  }
}

// Reads the fields that the three level types inherit from LevelRecord; what only one type has is
// read in readLevels.
template <class Level>
void readLevel(FieldReader& r, const json& o, const std::string& e, Level& l) {
  r.integer(o, e, "id", l.id, false, 1, kMaxId);
  r.boolean(o, e, "completed", l.completed);
  amount(r, o, e, "highscore", l.highscore);
  r.number(o, e, "best_time", l.best_time, false, 0.0f, kMaxMeasure);
  r.number(o, e, "bailoutDistance", l.bailoutDistance, false, 0.0f, kMaxMeasure);
  r.integer(o, e, "most_Stars", l.most_Stars, false, 0, 3);
  // A level that states no reward keeps the 200 coins set in LevelRecord.
  amount(r, o, e, "Reward_coins", l.Reward_coins);
  r.boolean(o, e, "isTutorial", l.isTutorial);
}

// A macro because the names are spliced into two different braced lists in readLevels. It must
// match the fields that readLevel reads: a name left out here would be turned away before
// readLevel is reached.
#define TF_LEVEL_FIELDS                                                                         \
  "id", "completed", "highscore", "best_time", "bailoutDistance", "most_Stars", "Reward_coins", \
      "isTutorial"

template <class Level>
void readLevels(FieldReader& r, const json& doc, const char* name, std::vector<Level>& out) {
  // The list must be present, but no minimum length is asked for, unlike the vehicles and
  // characters, which pass 1.
  const json* arr = r.list(doc, "", name, true);
  if (!arr) return;
  for (std::size_t i = 0; i < arr->size() && r.ok(); ++i) {
    const json& o = (*arr)[i];
    const std::string e = FieldReader::index(name, i);
    Level l;
    l.id = static_cast<int>(i) + 1;
    // This has to be if constexpr: the branch not taken is not instantiated, so the stunt fields
    // are compiled only for the type that has them. With a plain if, the other two level types
    // would not compile.
    if constexpr (std::is_same_v<Level, GameEconomy::LevelDetailsChallange>) {
      if (!r.onlyKnown(o, e,
                       {TF_LEVEL_FIELDS, "requiredStunts", "requiredStuntsFront",
                        "requiredStuntsBack", "TimeOffsetMultiplier"})) {
        return;
      }
      r.integer(o, e, "requiredStunts", l.requiredStunts, false, 0, 1000);
      r.integer(o, e, "requiredStuntsFront", l.requiredStuntsFront, false, 0, 1000);
      r.integer(o, e, "requiredStuntsBack", l.requiredStuntsBack, false, 0, 1000);
      r.integer(o, e, "TimeOffsetMultiplier", l.TimeOffsetMultiplier, false, 0, 10000);
    } else {
      if (!r.onlyKnown(o, e, {TF_LEVEL_FIELDS})) return;
    }
    readLevel(r, o, e, l);
    out.push_back(std::move(l));
  }
}

}  // namespace

std::string GameEconomyContentPath() { return Paths::join(Paths::contentDir(), "economy.json"); }

GameEconomyLoadResult ParseGameEconomy(std::string_view text, std::string_view file) {
  GameEconomyLoadResult result;
  const std::string fileName(file);
  // The last argument turns exceptions off, so malformed text, including an empty file, comes back
  // as a discarded value that must be checked before doc is used.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    result.error = content::SyntaxError(text, fileName);
    return result;
  }
  FieldReader r(fileName, FieldReader::Naming::EntryAndField);
  // Filled locally and moved into the result only at the end, so a result never holds both an
  // economy and an error.
  GameEconomy eco;
  if (r.onlyKnown(doc, "",
                  {"vehicles", "characters", "userstats", "daily_Rewards", "coinsPacks",
                   "level_details", "level_detailsChallange", "level_detailsMultiplayer"})) {
    readVehicles(r, doc, eco.vehicles);
  }
  // The sections do not depend on each other; their order only decides which problem is reported
  // when a file has several.
  if (r.ok()) readCharacters(r, doc, eco.characters);
  if (r.ok()) readUserStats(r, doc, eco.userstats);
  if (r.ok()) readDailyRewards(r, doc, eco.daily_Rewards);
  if (r.ok()) readCoinsPacks(r, doc, eco.coinsPacks);
  if (r.ok()) readLevels(r, doc, "level_details", eco.level_details);
  if (r.ok()) readLevels(r, doc, "level_detailsChallange", eco.level_detailsChallange);
  if (r.ok()) readLevels(r, doc, "level_detailsMultiplayer", eco.level_detailsMultiplayer);

  if (!r.ok()) {
    result.error = r.error();
    return result;
  }
  result.economy = std::move(eco);
  return result;
}

GameEconomyLoadResult LoadGameEconomy(const std::string& path) {
  // A failed read gives an error starting with the path and never reaches the parser.
  std::optional<std::string> text = DurableFile::read(path);
  if (!text) {
    GameEconomyLoadResult r;
    r.error = path + ": cannot read the file";
    return r;
  }
  return ParseGameEconomy(*text, path);
}

const GameEconomyLoadResult& GameEconomyAsset() {
  // A local static is initialised once, even when several threads arrive together. A failure is
  // kept as well, so a corrected file is picked up only by a new process.
  static const GameEconomyLoadResult asset = LoadGameEconomy(GameEconomyContentPath());
  return asset;
}

}  // namespace tf
