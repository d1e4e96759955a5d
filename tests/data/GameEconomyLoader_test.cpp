/*
 * Tests the economy loader with the shipped content file and with small JSON texts built in place.
 * A result converts to bool: on success the data is reached through r.economy, on failure r.error
 * is searched for the words that lead an editor to the mistake. Many of the failing texts join a
 * broken vehicles section to a valid tail, so that a single mistake is responsible for the error.
 * The last test redirects the content folder through an environment variable, which is
 * process-wide state and has to be cleared again.
 */
#include "data/GameEconomyLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/TempHome.h"

using namespace tf;

// This reads the real content, so a change of counts, prices or ids there has to be matched here.
TEST(GameEconomyAsset, ShippedContentIsComplete) {
  const GameEconomyLoadResult r = LoadGameEconomy(GameEconomyContentPath());
  ASSERT_TRUE(r) << r.error;
  const GameEconomy& e = *r.economy;

  // Sizes that later lines index by are checked with ASSERT, which ends the test before a wrong
  // count could lead to a read out of range.
  ASSERT_EQ(e.vehicles.size(), 5u);
  for (std::size_t i = 0; i < e.vehicles.size(); ++i) {
    const auto& v = e.vehicles[i];
    SCOPED_TRACE(v.name);
    // Ids count from 1 without gaps: the bike at index 0 must have id 1 and the one at index 4 id
    // 5.
    EXPECT_EQ(v.id, static_cast<int>(i) + 1);
    // The comparison with the previous bike below indexes both lists with the same k, so it
    // depends on each having exactly this length.
    ASSERT_EQ(v.attributes.size(), 4u);
    for (const auto& a : v.attributes) {
      EXPECT_FALSE(a.name.empty());
      EXPECT_GE(a.value, 0.0f);
      EXPECT_LE(a.value, 1.0f);
    }
    for (float h :
         {v.speed, v.groundedWeightFactor, v.groundedWeightFactorFrontWheel, v.inAirRotationSpeed,
          v.wheelieStrength, v.hopVerticalMultiplier, v.hopHorizontalMultiplier}) {
      EXPECT_GT(h, 0.0f);
    }
    EXPECT_FALSE(v.colors.empty());
    // The first bike has no predecessor, and i - 1 would wrap round to a huge index for the
    // unsigned i = 0.
    if (i > 0) {
      // Both prices must rise strictly from bike to bike; two equal prices fail as well.
      EXPECT_GT(v.Coins_To_Buy, e.vehicles[i - 1].Coins_To_Buy);
      EXPECT_GT(v.Gems_To_Buy, e.vehicles[i - 1].Gems_To_Buy);
      // A dearer bike is better at everything the shop shows.
      for (std::size_t k = 0; k < v.attributes.size(); ++k) {
        EXPECT_GT(v.attributes[k].value, e.vehicles[i - 1].attributes[k].value)
            << v.attributes[k].name;
      }
    }
  }
  ASSERT_EQ(e.characters.size(), 5u);
  // The set drops duplicates, so its size equals the number of characters only if all the names
  // differ.
  std::set<std::string> names;
  for (std::size_t i = 0; i < e.characters.size(); ++i) {
    names.insert(e.characters[i].Character_Name);
    EXPECT_FALSE(e.characters[i].colors.empty());
    if (i > 0) {
      EXPECT_GT(e.characters[i].Coins_To_Buy, e.characters[i - 1].Coins_To_Buy);
    }
  }
  EXPECT_EQ(names.size(), 5u);
  EXPECT_EQ(e.daily_Rewards.size(), 7u);
  EXPECT_EQ(e.coinsPacks.size(), 4u);
  ASSERT_EQ(e.level_details.size(), 40u);
  for (std::size_t i = 0; i < e.level_details.size(); ++i) {
    // Only indices 0 and 1 are tutorials; a flag on a later level, or one missing from these two,
    // fails.
    EXPECT_EQ(e.level_details[i].isTutorial, i < 2) << i;
    EXPECT_EQ(e.level_details[i].saveRoot(), std::string("Levels"));
  }
  ASSERT_EQ(e.level_detailsChallange.size(), 20u);
  for (const auto& l : e.level_detailsChallange) {
    // The total has to be kept equal to its parts by hand in the content: 2 front and 1 back need
    // a total of 3.
    EXPECT_EQ(l.requiredStunts, l.requiredStuntsFront + l.requiredStuntsBack);
    EXPECT_GT(l.requiredStunts, 0);
    EXPECT_GT(l.TimeOffsetMultiplier, 0);
  }
  EXPECT_EQ(e.level_detailsMultiplayer.size(), 15u);
}

// An empty object is a valid vehicle or level, and the fields it leaves out take the defaults
// checked here. The empty multiplayer list is accepted too.
TEST(GameEconomyAsset, DefaultsOfNewRecords) {
  const GameEconomyLoadResult r = ParseGameEconomy(
      R"({"vehicles":[{}],"characters":[{"Character_Name":"A"}],"daily_Rewards":[{}],"coinsPacks":[{"Coins":1,"Price_Diamonds":2}],
          "level_details":[{}],"level_detailsChallange":[{}],"level_detailsMultiplayer":[]})",
      "mini.json");
  ASSERT_TRUE(r) << r.error;
  const auto& v = r.economy->vehicles[0];
  EXPECT_EQ(v.speed, 55.0f);
  EXPECT_EQ(v.groundedWeightFactorFrontWheel, 150.0f);
  EXPECT_EQ(v.hopVerticalMultiplier, 70.0f);
  EXPECT_EQ(r.economy->level_details[0].Reward_coins, 200);
  EXPECT_EQ(r.economy->level_detailsChallange[0].TimeOffsetMultiplier, 15);
  EXPECT_EQ(r.economy->level_detailsChallange[0].saveRoot(), std::string("LevelsChallange"));
}

TEST(GameEconomyAsset, MalformedFilesNameFileEntryAndField) {
  // The tail begins after the vehicles section and carries the closing brace, so a case supplies
  // "{" and its own vehicles in front. "{" + rest alone is therefore well-formed JSON that merely
  // lacks vehicles.
  const std::string rest =
      R"("characters":[{"Character_Name":"A"}],"daily_Rewards":[{}],"coinsPacks":[{"Coins":1,"Price_Diamonds":2}],
         "level_details":[{}],"level_detailsChallange":[{}],"level_detailsMultiplayer":[]})";
  // Each of the mentions must occur somewhere in the error text; their order is not checked.
  struct Case {
    std::string json;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"{\"vehicles\":[{\"Coins_To_Buy\":\"lots\"}]," + rest,
       {"vehicles[0]", "Coins_To_Buy", "integer"}},
      {"{\"vehicles\":[{}, {\"speed\":true}]," + rest, {"vehicles[1]", "speed"}},
      {"{\"vehicles\":[{\"attributes\":[{\"name\":\"Speed\",\"value\":1.5}]}]," + rest,
       {"vehicles[0].attributes[0]", "value", "from 0 to 1, not 1.5"}},
      {"{\"vehicles\":[{\"attributes\":[{\"value\":0.5}]}]," + rest,
       {"vehicles[0].attributes[0]", "name", "missing"}},
      {"{\"vehicles\":[{\"colors\":{\"frame\":\"red\"}}]," + rest, {"vehicles[0]", "colors.frame"}},
      {"{\"vehicles\":[{\"sped\":60}]," + rest, {"vehicles[0]", "sped", "unknown"}},
      {"{\"vehicles\":[]," + rest, {"vehicles", "at least 1"}},
      {"{" + rest, {"vehicles", "missing"}},
      {"{\"vehicles\":[{}]," + rest.substr(0, rest.find("\"level_details\"")) +
           R"("level_details":[{},{},{"isTutorial":1}],"level_detailsChallange":[],"level_detailsMultiplayer":[]})",
       {"level_details[2]", "isTutorial"}},
      {"{\"vehicles\":[{\"Gems_To_Buy\":99999999999}]," + rest,
       {"vehicles[0]", "Gems_To_Buy", "whole number from"}},
      {"{\"vehicles\":[{\"Coins_To_Buy\":18446744073709551615}]," + rest,
       {"vehicles[0]", "Coins_To_Buy", "whole number from"}},
      {"{\"vehicles\":[{\"speed\":1e12}]," + rest, {"vehicles[0]", "speed", "must be from 0"}},
      {"{\"vehicles\":[{\"hopVerticalMultiplier\":-2}]," + rest,
       {"vehicles[0]", "hopVerticalMultiplier"}},
      {"{\"vehicles\":[{}]," + rest.substr(0, rest.find("\"level_details\"")) +
           R"("level_details":[{"Reward_coins":-1000000}],"level_detailsChallange":[],"level_detailsMultiplayer":[]})",
       {"level_details[0]", "Reward_coins", "whole number from 0"}},
      {"{\"vehicles\":[{}]," + rest.substr(0, rest.find("\"level_details\"")) +
           R"("level_details":[{"most_Stars":-2147483648}],"level_detailsChallange":[],"level_detailsMultiplayer":[]})",
       {"level_details[0]", "most_Stars", "from 0 to 3"}},
      {"{\"vehicles\":[{}],\n\"characters\": [ {\"Character_Name\": }", {":2:", "not valid JSON"}},
      {"[1,2]", {"top level"}},
  };
  for (const Case& c : cases) {
    // The second argument serves as the name to show in messages; the text parsed is the first
    // one.
    const GameEconomyLoadResult r = ParseGameEconomy(c.json, "content/economy.json");
    EXPECT_FALSE(r) << c.json;
    EXPECT_NE(r.error.find("content/economy.json"), std::string::npos) << r.error;
    for (const std::string& m : c.mentions)
      EXPECT_NE(r.error.find(m), std::string::npos) << r.error << " / " << m;
  }
}

// The shop shows statistic k of every bike on row k under one label, so the bikes list the
// same statistics in the same order; how many is the content's choice.
TEST(GameEconomyAsset, EveryBikeListsTheSameStatistics) {
  const std::string rest =
      R"("characters":[{"Character_Name":"A"}],"daily_Rewards":[{}],"coinsPacks":[{"Coins":1,"Price_Diamonds":2}],
         "level_details":[{}],"level_detailsChallange":[{}],"level_detailsMultiplayer":[]})";
  // Builds one vehicle from its statistic names. The comma is left out only while the text still
  // ends in the opening '[', so bike({"Speed", "Grip"}) gives two objects with one comma between
  // them. The value 0.5 is within 0 to 1, leaving the names as the thing under test.
  auto bike = [](std::initializer_list<const char*> stats) {
    std::string s = R"({"attributes":[)";
    for (const char* n : stats)
      s += std::string(s.back() == '[' ? "" : ",") + R"({"name":")" + n + R"(","value":0.5})";
    return s + "]}";
  };
  struct Case {
    std::string bikes;
    std::vector<std::string> mentions;  // empty: the file loads
  };
  // Two bikes with no statistics agree with each other and load, but an empty list after [Speed]
  // does not. The same names in another order count as different. The last case has equal lists on
  // both bikes and still fails, because a name is repeated within one bike.
  const Case cases[] = {
      {bike({"Speed", "Grip"}) + "," + bike({"Speed", "Grip"}) + "," + bike({"Speed", "Grip"}), {}},
      {bike({"Speed", "Grip", "Handling"}), {}},
      {"{},{}", {}},
      {bike({"Speed", "Grip"}) + "," + bike({"Speed"}),
       {"vehicles[1]", "\"attributes\"", "[Speed]", "[Speed, Grip]"}},
      {bike({"Speed"}) + "," + bike({"Speed"}) + "," + bike({"Speed", "Grip"}),
       {"vehicles[2]", "[Speed, Grip]"}},
      {bike({"Speed", "Grip"}) + "," + bike({"Grip", "Speed"}), {"vehicles[1]", "[Grip, Speed]"}},
      {bike({"Speed", "Grip"}) + "," + bike({"Speed", "Traction"}), {"vehicles[1]", "Traction"}},
      {bike({"Speed"}) + ",{}", {"vehicles[1]", "[]"}},
      {bike({"Speed", "Speed"}) + "," + bike({"Speed", "Speed"}),
       {"vehicles[0].attributes[1]", "twice"}},
  };
  for (const Case& c : cases) {
    const std::string json = "{\"vehicles\":[" + c.bikes + "]," + rest;
    const GameEconomyLoadResult r = ParseGameEconomy(json, "economy.json");
    // An empty mentions list doubles as the expectation of success, so one comparison covers
    // loading and failing cases.
    EXPECT_EQ(static_cast<bool>(r), c.mentions.empty()) << c.bikes << " / " << r.error;
    for (const std::string& m : c.mentions)
      EXPECT_NE(r.error.find(m), std::string::npos) << r.error << " / " << m;
  }
}

TEST(GameEconomyAsset, ContentFolderCanBeMovedByEnvironment) {
  TempHome home;
  // Read before the variable is set, so the path still leads to the shipped file; this shows that
  // there is content to be displaced.
  const std::string shipped = DurableFile::read(GameEconomyContentPath()).value_or("");
  ASSERT_FALSE(shipped.empty());
  DurableFile::replace(home.dir + "/economy.json", "{ broken");
  // The final 1 replaces a value that is already set.
  setenv("TRAILFLIP_CONTENT", home.dir.c_str(), 1);
  // The path is looked up while the variable is set and kept, since the checks below run after it
  // has been cleared.
  const std::string path = GameEconomyContentPath();
  const GameEconomyLoadResult r = LoadGameEconomy(path);
  // Cleared before the checks so that later tests in this process find the shipped content again.
  unsetenv("TRAILFLIP_CONTENT");
  EXPECT_EQ(path, home.dir + "/economy.json");
  // The shipped file loads, so a failure here shows that the broken copy was the one read.
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find(path), std::string::npos);
  // A file that is not there gives a failed result as well, not an exception.
  EXPECT_FALSE(LoadGameEconomy(home.dir + "/none.json"));
}
