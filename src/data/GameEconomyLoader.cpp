#include "data/GameEconomyLoader.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/ContentJson.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"

namespace tf {
namespace {

using json = nlohmann::json;

// What a designer may write: prices, rewards and balances stay far below the overflow of the
// arithmetic done on them (doubling, sums over levels), handling values are plain magnitudes.
constexpr std::int64_t kMaxAmount = 100000000;
constexpr std::int64_t kMaxId = 100000;
constexpr double kMaxHandling = 10000.0;

// Reads the fields of one entry; the first fault is kept with the file, entry and field.
class Reader {
 public:
  Reader(std::string file) : file_(std::move(file)) {}

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  void fail(const std::string& entry, const std::string& field, const std::string& what) {
    if (error_.empty()) error_ = file_ + ": entry " + entry + ": field \"" + field + "\": " + what;
  }

  // Rejects fields this entry does not know, so a misspelt name does not pass silently.
  bool onlyKnown(const json& obj, const std::string& entry,
                 std::initializer_list<const char*> known) {
    if (!obj.is_object()) {
      if (error_.empty()) error_ = file_ + ": entry " + entry + ": expected an object";
      return false;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) {
        fail(entry, it.key(), "unknown field");
        return false;
      }
    }
    return true;
  }

  void getInt(const json& o, const std::string& entry, const char* f, int& out,
              bool required = false, std::int64_t min = 0, std::int64_t max = kMaxAmount) {
    auto it = o.find(f);
    if (it == o.end()) {
      if (required) fail(entry, f, "missing");
      return;
    }
    if (!it->is_number_integer()) return fail(entry, f, "expected an integer");
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      return fail(entry, f, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    const auto v = it->get<std::int64_t>();
    if (v < min || v > max) {
      return fail(entry, f, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    out = static_cast<int>(v);
  }
  void getFloat(const json& o, const std::string& entry, const char* f, float& out, double min = 0.0,
                double max = 1e6) {
    auto it = o.find(f);
    if (it == o.end()) return;
    if (!it->is_number()) return fail(entry, f, "expected a number");
    const double v = it->get<double>();
    if (!(v >= min && v <= max)) {
      return fail(entry, f, "must be from " + std::to_string(static_cast<long long>(min)) + " to " +
                                std::to_string(static_cast<long long>(max)));
    }
    out = static_cast<float>(v);
  }
  void getBool(const json& o, const std::string& entry, const char* f, bool& out) {
    auto it = o.find(f);
    if (it == o.end()) return;
    if (!it->is_boolean()) return fail(entry, f, "expected true or false");
    out = it->get<bool>();
  }
  void getString(const json& o, const std::string& entry, const char* f, std::string& out,
                 bool required = false) {
    auto it = o.find(f);
    if (it == o.end()) {
      if (required) fail(entry, f, "missing");
      return;
    }
    if (!it->is_string()) return fail(entry, f, "expected a text");
    out = it->get<std::string>();
  }
  // "#rrggbb" or "#rrggbbaa" per part name.
  void getColors(const json& o, const std::string& entry, std::map<std::string, Color>& out) {
    auto it = o.find("colors");
    if (it == o.end()) return;
    if (!it->is_object()) return fail(entry, "colors", "expected an object of \"#rrggbb\" texts");
    for (auto c = it->begin(); c != it->end(); ++c) {
      const std::string field = "colors." + c.key();
      if (!c->is_string()) return fail(entry, field, "expected a \"#rrggbb\" text");
      const std::string& t = c->get_ref<const std::string&>();
      if ((t.size() != 7 && t.size() != 9) || t[0] != '#')
        return fail(entry, field, "expected \"#rrggbb\"");
      float ch[4] = {1, 1, 1, 1};
      for (std::size_t i = 0; i * 2 + 1 < t.size(); ++i) {
        unsigned v = 0;
        auto r = std::from_chars(t.data() + 1 + i * 2, t.data() + 3 + i * 2, v, 16);
        if (r.ec != std::errc() || r.ptr != t.data() + 3 + i * 2)
          return fail(entry, field, "not a hex colour");
        ch[i] = static_cast<float>(v) / 255.0f;
      }
      out[c.key()] = Color(ch[0], ch[1], ch[2], ch[3]);
    }
  }

  const json* list(const json& doc, const char* name, std::size_t minimum) {
    auto it = doc.find(name);
    if (it == doc.end()) {
      if (error_.empty()) error_ = file_ + ": list \"" + std::string(name) + "\" missing";
      return nullptr;
    }
    if (!it->is_array()) {
      if (error_.empty()) error_ = file_ + ": \"" + std::string(name) + "\" must be a list";
      return nullptr;
    }
    if (it->size() < minimum) {
      if (error_.empty()) {
        error_ = file_ + ": list \"" + std::string(name) + "\" needs at least " +
                 std::to_string(minimum) + " entries";
      }
      return nullptr;
    }
    return &*it;
  }

 private:
  std::string file_;
  std::string error_;
};

std::string entryName(const char* list, std::size_t i) {
  return std::string(list) + "[" + std::to_string(i) + "]";
}

template <class Level>
void readLevel(Reader& r, const json& o, const std::string& e, Level& l) {
  r.getInt(o, e, "id", l.id, false, 1, kMaxId);
  r.getBool(o, e, "completed", l.completed);
  r.getInt(o, e, "highscore", l.highscore);
  r.getFloat(o, e, "best_time", l.best_time, 0.0, 1e6);
  r.getFloat(o, e, "bailoutDistance", l.bailoutDistance);
  r.getInt(o, e, "most_Stars", l.most_Stars, false, 0, 3);
  r.getInt(o, e, "Reward_coins", l.Reward_coins);
  r.getBool(o, e, "isTutorial", l.isTutorial);
}

#define TF_LEVEL_FIELDS                                                                         \
  "id", "completed", "highscore", "best_time", "bailoutDistance", "most_Stars", "Reward_coins", \
      "isTutorial"

template <class Level>
void readLevels(Reader& r, const json& doc, const char* name, std::vector<Level>& out) {
  const json* arr = r.list(doc, name, 0);
  if (!arr) return;
  for (std::size_t i = 0; i < arr->size() && !r.failed(); ++i) {
    const json& o = (*arr)[i];
    const std::string e = entryName(name, i);
    Level l;
    l.id = static_cast<int>(i) + 1;
    if constexpr (std::is_same_v<Level, GameEconomy::LevelDetailsChallange>) {
      if (!r.onlyKnown(o, e,
                       {TF_LEVEL_FIELDS, "requiredStunts", "requiredStuntsFront",
                        "requiredStuntsBack", "TimeOffsetMultiplier"})) {
        return;
      }
      r.getInt(o, e, "requiredStunts", l.requiredStunts, false, 0, 1000);
      r.getInt(o, e, "requiredStuntsFront", l.requiredStuntsFront, false, 0, 1000);
      r.getInt(o, e, "requiredStuntsBack", l.requiredStuntsBack, false, 0, 1000);
      r.getInt(o, e, "TimeOffsetMultiplier", l.TimeOffsetMultiplier, false, 0, 10000);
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
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    result.error = content::SyntaxError(text, fileName);
    return result;
  }
  Reader r(fileName);
  if (!doc.is_object()) {
    result.error = fileName + ": the top level must be an object";
    return result;
  }
  if (!r.onlyKnown(doc, "(top level)",
                   {"vehicles", "characters", "userstats", "daily_Rewards", "coinsPacks",
                    "level_details", "level_detailsChallange", "level_detailsMultiplayer"})) {
    result.error = r.error();
    return result;
  }

  GameEconomy eco;
  if (const json* arr = r.list(doc, "vehicles", 1)) {
    for (std::size_t i = 0; i < arr->size() && !r.failed(); ++i) {
      const json& o = (*arr)[i];
      const std::string e = entryName("vehicles", i);
      if (!r.onlyKnown(o, e,
                       {"id", "name", "attributes", "unlocked", "equipped", "Coins_To_Buy",
                        "Gems_To_Buy", "speed", "groundedWeightFactor",
                        "groundedWeightFactorFrontWheel", "inAirRotationSpeed", "wheelieStrength",
                        "hopVerticalMultiplier", "hopHorizontalMultiplier", "colors"})) {
        break;
      }
      GameEconomy::Vehicles v;
      v.id = static_cast<int>(i) + 1;
      r.getInt(o, e, "id", v.id, false, 1, kMaxId);
      r.getString(o, e, "name", v.name);
      r.getBool(o, e, "unlocked", v.unlocked);
      r.getBool(o, e, "equipped", v.equipped);
      r.getInt(o, e, "Coins_To_Buy", v.Coins_To_Buy, false, -kMaxAmount, kMaxAmount);
      r.getInt(o, e, "Gems_To_Buy", v.Gems_To_Buy, false, -kMaxAmount, kMaxAmount);
      r.getFloat(o, e, "speed", v.speed, 0.0, kMaxHandling);
      r.getFloat(o, e, "groundedWeightFactor", v.groundedWeightFactor, 0.0, kMaxHandling);
      r.getFloat(o, e, "groundedWeightFactorFrontWheel", v.groundedWeightFactorFrontWheel, 0.0, kMaxHandling);
      r.getFloat(o, e, "inAirRotationSpeed", v.inAirRotationSpeed, 0.0, kMaxHandling);
      r.getFloat(o, e, "wheelieStrength", v.wheelieStrength, 0.0, kMaxHandling);
      r.getFloat(o, e, "hopVerticalMultiplier", v.hopVerticalMultiplier, 0.0, kMaxHandling);
      r.getFloat(o, e, "hopHorizontalMultiplier", v.hopHorizontalMultiplier, 0.0, kMaxHandling);
      r.getColors(o, e, v.colors);
      if (auto a = o.find("attributes"); a != o.end()) {
        if (!a->is_array()) {
          r.fail(e, "attributes", "expected a list");
          break;
        }
        for (std::size_t k = 0; k < a->size() && !r.failed(); ++k) {
          const json& ao = (*a)[k];
          const std::string ae = e + ".attributes[" + std::to_string(k) + "]";
          if (!r.onlyKnown(ao, ae, {"name", "value"})) break;
          GameEconomy::Vehicles::Attribute at;
          r.getString(ao, ae, "name", at.name, true);
          r.getFloat(ao, ae, "value", at.value);
          if (!r.failed() && (at.value < 0.0f || at.value > 1.0f))
            r.fail(ae, "value", "must lie between 0 and 1");
          v.attributes.push_back(std::move(at));
        }
      }
      eco.vehicles.push_back(std::move(v));
    }
  }
  // The shop shows statistic k of every bike on one labelled row, so each bike lists the same
  // statistics in the same order: a bike short of one would show another bike's bar.
  if (!r.failed() && !eco.vehicles.empty()) {
    auto names = [](const GameEconomy::Vehicles& v) {
      std::string s;
      for (const auto& a : v.attributes) s += (s.empty() ? "" : ", ") + a.name;
      return "[" + s + "]";
    };
    const auto& first = eco.vehicles.front().attributes;
    std::set<std::string> seen;
    for (std::size_t k = 0; k < first.size() && !r.failed(); ++k) {
      if (!seen.insert(first[k].name).second) {
        r.fail(entryName("vehicles", 0) + ".attributes[" + std::to_string(k) + "]", "name",
               "\"" + first[k].name + "\" is listed twice");
      }
    }
    for (std::size_t i = 1; i < eco.vehicles.size() && !r.failed(); ++i) {
      const auto& own = eco.vehicles[i].attributes;
      const bool same = own.size() == first.size() &&
                        std::equal(own.begin(), own.end(), first.begin(),
                                   [](const auto& a, const auto& b) { return a.name == b.name; });
      if (!same) {
        r.fail(entryName("vehicles", i), "attributes",
               "lists " + names(eco.vehicles[i]) + " where vehicles[0] lists " +
                   names(eco.vehicles[0]) +
                   ": every bike shows the same statistics in the same order");
      }
    }
  }
  if (const json* arr = r.list(doc, "characters", 1); arr && !r.failed()) {
    for (std::size_t i = 0; i < arr->size() && !r.failed(); ++i) {
      const json& o = (*arr)[i];
      const std::string e = entryName("characters", i);
      if (!r.onlyKnown(o, e,
                       {"id", "Character_Name", "Characterimage", "equipped", "unlocked",
                        "Coins_To_Buy", "Gems_To_Buy", "colors"})) {
        break;
      }
      GameEconomy::Character c;
      c.id = static_cast<int>(i) + 1;
      r.getInt(o, e, "id", c.id, false, 1, kMaxId);
      r.getString(o, e, "Character_Name", c.Character_Name, true);
      r.getString(o, e, "Characterimage", c.Characterimage);
      r.getBool(o, e, "equipped", c.equipped);
      r.getBool(o, e, "unlocked", c.unlocked);
      r.getInt(o, e, "Coins_To_Buy", c.Coins_To_Buy, false, -kMaxAmount, kMaxAmount);
      r.getInt(o, e, "Gems_To_Buy", c.Gems_To_Buy, false, -kMaxAmount, kMaxAmount);
      r.getColors(o, e, c.colors);
      eco.characters.push_back(std::move(c));
    }
  }
  if (auto it = doc.find("userstats"); it != doc.end() && !r.failed()) {
    const std::string e = "userstats";
    if (r.onlyKnown(*it, e,
                    {"user_Expericence", "user_Level", "user_Coins", "user_Stars", "user_Gems",
                     "user_Current_Vehicle", "user_Current_Character"})) {
      GameEconomy::UserStats& s = eco.userstats;
      r.getInt(*it, e, "user_Expericence", s.user_Expericence);
      r.getInt(*it, e, "user_Level", s.user_Level);
      r.getInt(*it, e, "user_Coins", s.user_Coins);
      r.getInt(*it, e, "user_Stars", s.user_Stars);
      r.getInt(*it, e, "user_Gems", s.user_Gems);
      r.getInt(*it, e, "user_Current_Vehicle", s.user_Current_Vehicle, false, 0, kMaxId);
      r.getInt(*it, e, "user_Current_Character", s.user_Current_Character, false, 0, kMaxId);
    }
  }
  if (const json* arr = r.list(doc, "daily_Rewards", 1); arr && !r.failed()) {
    for (std::size_t i = 0; i < arr->size() && !r.failed(); ++i) {
      const json& o = (*arr)[i];
      const std::string e = entryName("daily_Rewards", i);
      if (!r.onlyKnown(o, e, {"rewardTilte", "rewardImage", "Coins", "Gems"})) break;
      GameEconomy::DailyReward d;
      r.getString(o, e, "rewardTilte", d.rewardTilte);
      r.getString(o, e, "rewardImage", d.rewardImage);
      r.getInt(o, e, "Coins", d.Coins);
      r.getInt(o, e, "Gems", d.Gems);
      eco.daily_Rewards.push_back(std::move(d));
    }
  }
  if (const json* arr = r.list(doc, "coinsPacks", 1); arr && !r.failed()) {
    for (std::size_t i = 0; i < arr->size() && !r.failed(); ++i) {
      const json& o = (*arr)[i];
      const std::string e = entryName("coinsPacks", i);
      if (!r.onlyKnown(o, e, {"Coins", "Price_Diamonds"})) break;
      GameEconomy::CoinsPack p;
      r.getInt(o, e, "Coins", p.Coins, true, 1, kMaxAmount);
      r.getInt(o, e, "Price_Diamonds", p.Price_Diamonds, true, 1, kMaxAmount);
      eco.coinsPacks.push_back(p);
    }
  }
  if (!r.failed()) readLevels(r, doc, "level_details", eco.level_details);
  if (!r.failed()) readLevels(r, doc, "level_detailsChallange", eco.level_detailsChallange);
  if (!r.failed()) readLevels(r, doc, "level_detailsMultiplayer", eco.level_detailsMultiplayer);

  if (r.failed()) {
    result.error = r.error();
    return result;
  }
  result.economy = std::move(eco);
  return result;
}

GameEconomyLoadResult LoadGameEconomy(const std::string& path) {
  std::optional<std::string> text = DurableFile::read(path);
  if (!text) {
    GameEconomyLoadResult r;
    r.error = path + ": cannot read the file";
    return r;
  }
  return ParseGameEconomy(*text, path);
}

const GameEconomyLoadResult& GameEconomyAsset() {
  static const GameEconomyLoadResult asset = LoadGameEconomy(GameEconomyContentPath());
  return asset;
}

}  // namespace tf
