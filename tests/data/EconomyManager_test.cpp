/*
 * Checks the economy save and the energy meter: first run, returning and damaged saves,
 * write-through, failed writes, locales, scene changes and energy earned while away. The save
 * tests put a file in place, start an engine and create a manager, which loads the file as it
 * starts, then compare the records, the file's text and the damaged copies that were kept. The
 * energy tests set the meter's static fields or restart the process state, and move a fixed UTC
 * clock by hand instead of waiting.
 */
#include "data/EconomyManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "data/EconomyTestSupport.h"
#include "data/SaveNameTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/Culture.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/XmlDocument.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

// The test framework builds the fixture anew for each test, so each one starts with its own
// TempHome.
class EconomyTest : public ::testing::Test {
 protected:
  TempHome home;
};

// Replaces the first occurrence only. It fails the test when `from` is absent, so an edit that no
// longer matches the save's text cannot pass unnoticed as an unedited file.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  auto pos = text.find(from);
  EXPECT_NE(pos, std::string::npos) << from;
  if (pos != std::string::npos) text.replace(pos, from.size(), to);
  return text;
}

// The text without the part from `from` up to (not including) `to`.
std::string Cut(std::string text, const std::string& from, const std::string& to) {
  // Both markers are searched from the beginning of the text, so the first `to` must lie after the
  // first `from`; otherwise the test fails and the text comes back whole.
  auto a = text.find(from), b = text.find(to);
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos && a < b) << from << " / " << to;
  if (a != std::string::npos && b != std::string::npos && a < b) text.erase(a, b - a);
  return text;
}

// Identifies the file behind a path: a save that renames a new file over the old one gives another
// inode even when the text is equal. If stat fails, the zeroed struct makes the result 0.
ino_t Inode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_ino;
}

}  // namespace

TEST_F(EconomyTest, FirstRunWritesTheFirstRunFileAndOpensFirstLevels) {
  StandardEngine engine;
  // A save gone while the store remembers how far the player got: the counter stays.
  PreferenceStore::shared().setInt("LevelsUnlocked", 12);
  // No save exists yet, so creating the manager writes the first-run file. The stored level
  // counter must stay at 12 while the two other unlock counters become 1.
  EconomyManager& m = MakeManager();
  EXPECT_EQ(EconomyManager::instance, &m);
  EXPECT_EQ(ReadSave(), kFirstRunText);
  PreferenceStore& p = PreferenceStore::shared();
  EXPECT_EQ(p.getInt("LevelsUnlocked", 0), 12);
  for (const char* key : {"ChallangeUnlocked", "MultiplayerUnlocked"})
    EXPECT_EQ(p.getInt(key, 0), 1) << key;
  EXPECT_EQ(EconomyManager::energyBar, 8);
  EXPECT_EQ(EconomyManager::previousEnergyRefillTime, 0.0);
  // The records now carry their positions as ids, so write-through finds their elements.
  EXPECT_EQ(m.Game_Eco.vehicles[2].id, 3);
  EXPECT_EQ(m.Game_Eco.userstats.User_Coins(), 0);
  EXPECT_TRUE(m.Game_Eco.vehicles[0].Equipped());
  EXPECT_FALSE(m.Game_Eco.vehicles[2].Unlocked());
  // The setter alone must bring the change to the file; no Save call follows.
  m.Game_Eco.vehicles[2].Unlocked(true);
  EXPECT_NE(ReadSave().find("<Vehicle id=\"3\" unlocked=\"True\" equipped=\"False\" />"),
            std::string::npos);

  // The single write ends where the long way ends: the asset's values written, every first-run
  // value written through, the whole file written again, then read.
  std::filesystem::remove(SavePath());
  m.Game_Eco = SmallEconomy();
  m.Save();
  m.LoadDataFirstTime();
  m.Save();
  m.Load();
  EXPECT_EQ(ReadSave(), kFirstRunText);
}

TEST_F(EconomyTest, ReturningPlayerFilesLoad) {
  // `edit` derives a returning player's save from the first-run text, and `check` looks at the
  // records loaded from it.
  struct Case {
    const char* name;
    std::function<std::string(std::string)> edit;
    std::function<void(const EconomyManager&)> check;
  };
  const Case cases[] = {
      {"any ConfigVersion",
       [](const std::string& t) {
         // Both values differ from the first-run file, so the check can tell that they were read:
         // version 7 is kept as it stands, not set back to 1.
         return Replace(
             Replace(t, "<ConfigVersion value=\"1\" />", "<ConfigVersion value=\"7\" />"),
             "<Coins value=\"0\" />", "<Coins value=\"1500\" />");
       },
       [](const EconomyManager& m) {
         EXPECT_EQ(m.saveFileVersion, 7);
         EXPECT_EQ(m.Game_Eco.userstats.user_Coins, 1500);
       }},
      {"vehicle 2 before vehicle 1",
       [](const std::string& t) {
         return Replace(t,
                        "    <Vehicle id=\"1\" unlocked=\"True\" equipped=\"True\" />\n"
                        "    <Vehicle id=\"2\" unlocked=\"False\" equipped=\"False\" />\n",
                        "    <Vehicle id=\"2\" unlocked=\"True\" equipped=\"False\" />\n"
                        "    <Vehicle id=\"1\" unlocked=\"True\" equipped=\"True\" />\n");
       },
       [](const EconomyManager& m) {
         // Records are matched by id and not by position: the first Vehicle element in this file
         // has id 2 and must land in vehicles[1].
         EXPECT_TRUE(m.Game_Eco.vehicles[1].unlocked);
         EXPECT_FALSE(m.Game_Eco.vehicles[1].equipped);
         EXPECT_TRUE(m.Game_Eco.vehicles[0].equipped);
         EXPECT_EQ(m.Game_Eco.vehicles[1].id, 2);
       }},
      {"declaration, other whitespace and unknown elements",
       [](std::string t) {
         t = Replace(t, "<UserStats>", "<UserStats><Unknown value=\"x\"/>");
         t = Replace(t, "<root>\n",
                     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\t<Extra/>");
         return Replace(t, "<Gems value=\"0\" />", "<Gems   value=\"42\"/>");
       },
       [](const EconomyManager& m) { EXPECT_EQ(m.Game_Eco.userstats.user_Gems, 42); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSave(c.edit(kFirstRunText));
    const std::string before = ReadSave();
    {
      StandardEngine inner;  // a fresh process
      GameEconomy asset = SmallEconomy();
      // An id of 0 in the asset must not count against the file: the cases still expect no rewrite
      // and no damaged copy.
      asset.level_detailsMultiplayer[2].id = 0;
      EconomyManager& m = MakeManager(asset);
      c.check(m);
      EXPECT_EQ(ReadSave(), before) << "a good file is only read";
    }
    EXPECT_TRUE(DamagedFiles().empty());
  }
}

TEST_F(EconomyTest, ShorterFileThanAssetGetsTheMissingRecordAndRemembersIt) {
  WriteSave(Replace(kFirstRunText,
                    "    <Vehicle id=\"3\" unlocked=\"False\" equipped=\"False\" />\n", ""));
  {
    // The scope ends this engine before the second one starts, so the second half sees only what
    // reached the file.
    StandardEngine inner;
    EconomyManager& m = MakeManager();
    EXPECT_FALSE(m.Game_Eco.vehicles[2].unlocked) << "first-run value, not the asset's";
    // A file short of a record counts as damaged, and one copy of it is kept. The count is still 1
    // after the second start, which shows that the repaired file then loads as a good one.
    EXPECT_EQ(DamagedFiles().size(), 1u);
    m.Game_Eco.vehicles[2].Unlocked(true);
  }
  StandardEngine inner;
  EconomyManager& again = MakeManager();
  EXPECT_TRUE(again.Game_Eco.vehicles[2].unlocked) << "the purchase reached the file";
  EXPECT_EQ(DamagedFiles().size(), 1u);
}

TEST_F(EconomyTest, WriteThroughRules) {
  StandardEngine engine;
  EconomyManager& m = MakeManager();
  GameEconomy& eco = m.Game_Eco;

  // An unchanged value still rewrites the file.
  const ino_t before = Inode(SavePath());
  eco.userstats.User_Coins(0);
  EXPECT_NE(Inode(SavePath()), before);
  EXPECT_EQ(ReadSave(), kFirstRunText);

  // While loading the field changes and the file does not.
  m.inLoading = true;
  eco.userstats.User_Coins(77);
  eco.level_details[0].Completed(true);
  m.inLoading = false;
  EXPECT_EQ(eco.userstats.User_Coins(), 77);
  EXPECT_EQ(ReadSave(), kFirstRunText);

  // Third-set level 3 touches only its own element.
  eco.level_detailsMultiplayer[2].Completed(true);
  eco.level_detailsMultiplayer[2].Most_Stars(3);
  auto doc = XmlDocument::parse(ReadSave());
  ASSERT_TRUE(doc);
  // Looks for id 3 within one named set, because the same id occurs in several sets and a plain
  // text search could not tell them apart. A default element comes back when no child matches.
  auto level3 = [&](const char* set) {
    for (XmlElement l : doc->findFirst(set).children()) {
      if (l.attribute("id") == "3") return l;
    }
    return XmlElement();
  };
  EXPECT_EQ(level3("LevelsMultiplayer").attribute("completed"), "True");
  EXPECT_EQ(level3("LevelsMultiplayer").attribute("mostStars"), "3");
  EXPECT_EQ(level3("Levels").attribute("completed"), "False");
  EXPECT_EQ(level3("Levels").attribute("mostStars"), "0");

  // A challenge time of 41.5 s is written as 41.5 under that set only.
  eco.level_detailsChallange[0].Best_time(41.5f);
  // The setter writes -3 as given, whereas a negative Coins value read from a file becomes 0, as
  // DamagedFilesStillStart expects.
  eco.userstats.User_Gems(-3);
  const std::string text = ReadSave();
  EXPECT_NE(text.find("<LevelsChallange>\n    <Level id=\"1\" completed=\"False\" highScore=\"0\" "
                      "mostStars=\"0\" "
                      "bestTime=\"41.5\""),
            std::string::npos)
      << text;
  // The first level of the plain set has the same id as the challenge level changed above, so its
  // time of 0 shows that the write picked the right parent.
  EXPECT_NE(text.find("<Levels>\n    <Level id=\"1\" completed=\"False\" highScore=\"0\" "
                      "mostStars=\"0\" bestTime=\"0\""),
            std::string::npos);
  EXPECT_NE(text.find("<Gems value=\"-3\" />"), std::string::npos);

  // Direct calls add a missing attribute and leave the file alone when no child matches.
  m.SaveAttributeValue(SaveNameTable::UserStatsRoot, SaveNameTable::Exp, "extra", "1");
  EXPECT_NE(ReadSave().find("<Exp value=\"0\" extra=\"1\" />"), std::string::npos);
  const std::string same = ReadSave();
  m.SaveAttributeValueById(SaveNameTable::VehiclesRoot, SaveNameTable::Vehicle, 99, "unlocked",
                           "True");
  m.SaveAttributeValue("NoSuchParent", "X", "value", "1");
  EXPECT_EQ(ReadSave(), same);
}

TEST_F(EconomyTest, RemovedFileIsWrittenAgainOnTheNextUpdate) {
  StandardEngine engine;
  EconomyManager& m = MakeManager();
  m.Game_Eco.userstats.User_Coins(250);
  std::filesystem::remove(SavePath());
  // Only the gems change after the removal, so finding 250 coins in the new file shows that it was
  // built from all the records and not from this one value.
  m.Game_Eco.userstats.User_Gems(4);
  const std::string text = ReadSave();
  EXPECT_NE(text.find("<Coins value=\"250\" />"), std::string::npos);
  EXPECT_NE(text.find("<Gems value=\"4\" />"), std::string::npos);
}

TEST_F(EconomyTest, ChangesFromAFailedWriteReachTheNextOne) {
  StandardEngine engine;
  EconomyManager& m = MakeManager();
  std::filesystem::remove(SavePath());
  std::filesystem::create_directory(SavePath());  // nothing can be renamed over a folder
  // With a folder in the file's place this write cannot land, yet the record must keep 300.
  m.Game_Eco.userstats.User_Coins(300);
  EXPECT_EQ(m.Game_Eco.userstats.User_Coins(), 300);
  std::filesystem::remove(SavePath());
  // The file put back here holds 0 coins, so the 300 found after the gems change can only have
  // come from memory.
  WriteSave(kFirstRunText);
  m.Game_Eco.userstats.User_Gems(4);
  const std::string text = ReadSave();
  EXPECT_NE(text.find("<Coins value=\"300\" />"), std::string::npos) << text;
  EXPECT_NE(text.find("<Gems value=\"4\" />"), std::string::npos);
}

TEST_F(EconomyTest, OneManagerSurvivesSceneLoads) {
  StandardEngine engine;
  // Both scenes create a manager of their own, so loading the second one brings up a rival to the
  // surviving instance.
  SceneManager::Register(0, "menu", [](Scene&) { MakeManager(); });
  SceneManager::Register(1, "level", [](Scene&) { MakeManager(); });
  engine.loadSceneNow(0);
  EconomyManager* first = EconomyManager::instance;
  ASSERT_NE(first, nullptr);
  // Held by the first manager's records; a second manager that took over or loaded again would be
  // caught by the checks on the instance and the 900 coins.
  first->Game_Eco.userstats.User_Coins(900);
  SceneManager::LoadScene(1);
  engine.frame(8333);
  engine.frame(8333);
  EXPECT_EQ(EconomyManager::instance, first);
  EXPECT_EQ(first->Game_Eco.userstats.User_Coins(), 900) << "the second copy did not load over it";
  int managers = 0;
  for (Scene* s : engine.scenes()) {
    // An entry in the object list may be null, hence the test before the lookup; each object that
    // carries a manager adds 1.
    for (auto& g : s->objects()) managers += g && g->GetComponent<EconomyManager>() != nullptr;
  }
  EXPECT_EQ(managers, 1);
}

TEST_F(EconomyTest, DamagedFilesStillStart) {
  // The undamaged base differs from the first-run values on purpose: 1234 coins, a time of 41.5
  // and three stars on level 2, and vehicle 2 unlocked. Each case can then show which values
  // survived and which fell back.
  const std::string good = Replace(
      Replace(
          Replace(kFirstRunText, "<Coins value=\"0\" />", "<Coins value=\"1234\" />"),
          "<Level id=\"2\" completed=\"False\" highScore=\"0\" mostStars=\"0\" bestTime=\"0\"",
          "<Level id=\"2\" completed=\"True\" highScore=\"0\" mostStars=\"3\" bestTime=\"41.5\""),
      "<Vehicle id=\"2\" unlocked=\"False\"", "<Vehicle id=\"2\" unlocked=\"True\"");
  struct Case {
    const char* name;
    std::string text;
    int coins;  // -1: first-run value
    float level2Time;
    bool vehicle2;
  };
  // Vehicle 2 appears a second time, now locked and equipped. The first element counts, so the
  // case still expects it unlocked.
  const std::string dupVehicle =
      Replace(good, "  </Vehicles>",
              "    <Vehicle id=\"2\" unlocked=\"False\" equipped=\"True\" />\n  </Vehicles>");
  // The first four texts cannot be used as a save and expect first-run values in every column.
  // From the missing attribute on, damage costs only the value or record it touches: a bad Coins
  // value gives 0 coins but keeps 41.5 and the unlocked vehicle. A number is held to the cap only
  // if it parses first: 2147483000 fits 32 bits and becomes kMaxBalance, while
  // 18446744073709551615 does not and falls back to 0.
  const Case cases[] = {
      {"not XML", "this is { not xml", 0, 0.0f, false},
      {"empty", "", 0, 0.0f, false},
      {"torn in half", good.substr(0, good.size() / 2), 0, 0.0f, false},
      {"other root", Replace(Replace(good, "<root>", "<save>"), "</root>", "</save>"), 0, 0.0f,
       false},
      {"missing attribute", Replace(good, " bestTime=\"41.5\"", ""), 1234, 0.0f, true},
      {"value that does not parse",
       Replace(good, "<Coins value=\"1234\" />", "<Coins value=\"12x4\" />"), 0, 41.5f, true},
      {"bad boolean",
       Replace(good, "<Vehicle id=\"2\" unlocked=\"True\"", "<Vehicle id=\"2\" unlocked=\"yes\""),
       1234, 41.5f, false},
      {"id outside the list", Replace(good, "<Vehicle id=\"3\"", "<Vehicle id=\"9\""), 1234, 41.5f,
       true},
      {"id zero",
       Replace(good, "<Level id=\"1\" completed=\"False\"", "<Level id=\"0\" completed=\"False\""),
       1234, 41.5f, true},
      {"duplicate id", dupVehicle, 1234, 41.5f, true},
      {"current bike outside the list",
       Replace(good, "<CurrentVehicle value=\"0\" />", "<CurrentVehicle value=\"3\" />"), 1234,
       41.5f, true},
      // Missing and repeated elements: what is missing is rebuilt, of two the first counts.
      {"no Levels section", Cut(good, "  <Levels>", "  <LevelsChallange>"), 1234, 0.0f, true},
      {"one Level missing", Cut(good, "    <Level id=\"2\"", "    <Level id=\"3\""), 1234, 0.0f,
       true},
      {"no Coins", Replace(good, "    <Coins value=\"1234\" />\n", ""), 0, 41.5f, true},
      {"no ConfigVersion", Replace(good, "  <ConfigVersion value=\"1\" />\n", ""), 1234, 41.5f,
       true},
      {"second UserStats",
       Replace(good, "  <Characters>",
               "  <UserStats>\n    <Coins value=\"99999\" />\n  </UserStats>\n  <Characters>"),
       1234, 41.5f, true},
      {"second Coins",
       Replace(good, "<Gems value=\"0\" />", "<Coins value=\"5\" />\n<Gems value=\"0\" />"), 1234,
       41.5f, true},
      // Values out of range: balances saturate at the cap, ratings stay within 0..3.
      {"coins past the cap",
       Replace(good, "<Coins value=\"1234\" />", "<Coins value=\"2147483000\" />"),
       GameEconomy::kMaxBalance, 41.5f, true},
      {"negative coins", Replace(good, "<Coins value=\"1234\" />", "<Coins value=\"-5\" />"), 0,
       41.5f, true},
      {"coins past 32 bits",
       Replace(good, "<Coins value=\"1234\" />", "<Coins value=\"18446744073709551615\" />"), 0,
       41.5f, true},
      {"rating of -2^31", Replace(good, "mostStars=\"3\"", "mostStars=\"-2147483648\""), 1234,
       41.5f, true},
      {"negative best time", Replace(good, "bestTime=\"41.5\"", "bestTime=\"-3\""), 1234, 0.0f,
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A home for each case keeps the damaged copies of earlier cases out of the count, which must
    // be exactly 1 below.
    TempHome caseHome;
    WriteSave(c.text);
    // The warning count runs on from case to case, so only the difference says what this load
    // logged.
    const std::size_t warnings = Log::count(Log::Level::Warn);
    StandardEngine inner;
    EconomyManager& m = MakeManager();
    ++n;
    EXPECT_EQ(EconomyManager::instance, &m);
    // One warning for a file, however much of it is damaged: a missing Levels section loses a
    // whole set of records and still logs once.
    EXPECT_EQ(Log::count(Log::Level::Warn) - warnings, 1u);
    const auto kept = DamagedFiles();
    ASSERT_EQ(kept.size(), 1u);
    // The copy must match the damaged text byte for byte, the empty file included. The fallback
    // "?" equals none of the case texts, so an unreadable copy fails too.
    EXPECT_EQ(DurableFile::read(kept[0]).value_or("?"), c.text);
    EXPECT_EQ(m.Game_Eco.userstats.user_Coins, c.coins);
    EXPECT_FLOAT_EQ(m.Game_Eco.level_details[1].best_time, c.level2Time);
    EXPECT_EQ(m.Game_Eco.vehicles[1].unlocked, c.vehicle2);
    EXPECT_TRUE(m.Game_Eco.vehicles[0].unlocked);
    EXPECT_FALSE(m.Game_Eco.vehicles[2].unlocked) << "first-run value, not the asset's";
    // The vehicle indices run from 0 to 2, so the case that stores 3 must fall back to bike 0.
    EXPECT_EQ(m.Game_Eco.userstats.user_Current_Vehicle, 0);
    // The repaired file is complete and matches the records.
    EXPECT_EQ(ReadSave(), m.SaveText());
    // Writes go on after the repair: a single value first, then a level record that some of the
    // cases had to rebuild.
    m.Game_Eco.userstats.User_Gems(5);
    EXPECT_NE(ReadSave().find("<Gems value=\"5\" />"), std::string::npos);
    m.Game_Eco.level_details[1].Completed(true);
    EXPECT_NE(ReadSave().find("<Level id=\"2\" completed=\"True\""), std::string::npos)
        << "a rebuilt record's changes reach the file";
  }
  // Guards the table itself: adding or dropping a case without changing this number fails here.
  EXPECT_EQ(n, 22);
}

TEST_F(EconomyTest, FilesMoveBetweenLocales) {
  // Written where the decimal separator is a comma: loads without damage.
  WriteSave(Replace(kFirstRunText,
                    "<Level id=\"2\" completed=\"False\" highScore=\"0\" mostStars=\"0\" "
                    "bestTime=\"0\" bailOutDistance=\"0\"",
                    "<Level id=\"2\" completed=\"False\" highScore=\"0\" mostStars=\"0\" "
                    "bestTime=\"41,5\" bailOutDistance=\"2,25\""));
  // The culture is shared by the whole process and must be set before the manager loads, since it
  // makes the comma in "41,5" the current decimal separator.
  Culture::setCurrent(Culture::deDE());
  {
    StandardEngine inner;
    EconomyManager& m = MakeManager();
    EXPECT_FLOAT_EQ(m.Game_Eco.level_details[1].best_time, 41.5f);
    EXPECT_FLOAT_EQ(m.Game_Eco.level_details[1].bailoutDistance, 2.25f);
    m.Game_Eco.level_details[2].Best_time(12.75f);
    // Written with a dot although the culture uses a comma, so the file does not depend on where
    // it was saved.
    EXPECT_NE(ReadSave().find("bestTime=\"12.75\""), std::string::npos);
  }
  Culture::setCurrent(Culture::enUS());
  StandardEngine inner;
  EconomyManager& m = MakeManager();
  EXPECT_FLOAT_EQ(m.Game_Eco.level_details[2].best_time, 12.75f);
  // The time first read from "41,5" must survive the change of culture as well, without the file
  // being taken for a damaged one.
  EXPECT_FLOAT_EQ(m.Game_Eco.level_details[1].best_time, 41.5f);
  EXPECT_TRUE(DamagedFiles().empty());
}

TEST(Energy, Rules) {
  TempHome home;  // every change is stored
  // `bar` and `progress`, the seconds already counted towards the next unit, set up the meter;
  // `op` runs on it and the last two fields give the result.
  struct Case {
    const char* name;
    int bar;
    double progress;
    std::function<void()> op;
    int expectBar;
    double expectProgress;
  };
  constexpr std::int64_t kBase = 1772366400;  // 1 March 2026 12:00 UTC
  // Builds an operation that restores the meter after the given time away: last saved at kBase,
  // with the clock fixed that many seconds later. The clock is released afterwards so that the
  // fixed time does not leak into other cases.
  auto restoreAfter = [](std::int64_t seconds) {
    return [seconds] {
      EconomyManager::lastSaved = kBase;
      DateTime::setFixedUtcNow(kBase + seconds);
      EconomyManager::RestoreEnergy();
      DateTime::setFixedUtcNow(std::nullopt);
    };
  };
  // A full meter is 8 and a unit takes 1200 s. Restoring 2500 s with 100 s already counted makes
  // 2600 = 2 x 1200 + 200, so 3 becomes 5 with 200 left. From 7, 1300 s earns one unit and keeps
  // the 100 s left over although the meter is then full. From 3, 9600 s would earn 8 units, but
  // the bar stops at 8.
  const Case cases[] = {
      {"use at full resets progress", 8, 700, EconomyManager::UseEnergyBar, 7, 0},
      {"use below full keeps progress", 5, 700, EconomyManager::UseEnergyBar, 4, 700},
      {"use at zero", 0, 300, EconomyManager::UseEnergyBar, 0, 300},
      {"increment has no cap", 8, 0, EconomyManager::IncrementEnergyBar, 9, 0},
      {"refill keeps progress", 2, 500, EconomyManager::RefillEnergy, 8, 500},
      {"restore 2500 s", 3, 100, restoreAfter(2500), 5, 200},
      {"restore beyond capacity", 3, 0, restoreAfter(8 * 1200), 8, 0},
      {"restore keeps the remainder when full", 7, 0, restoreAfter(1300), 8, 100},
      {"clock set back changes nothing", 5, 100, restoreAfter(-1300), 5, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EconomyManager::energyBar = c.bar;
    EconomyManager::previousEnergyRefillTime = c.progress;
    // Stores the starting state first, so the preference check below finds the right value even
    // when an operation changes nothing, as with a use at zero.
    EconomyManager::SaveEnergy();
    c.op();
    EXPECT_EQ(EconomyManager::energyBar, c.expectBar);
    EXPECT_NEAR(EconomyManager::previousEnergyRefillTime, c.expectProgress, 1e-6);
    EXPECT_EQ(PreferenceStore::shared().getInt("EnergyBar", -1), c.expectBar);
  }
  EconomyManager::energyBar = 3;
  EconomyManager::previousEnergyRefillTime = 100;
  restoreAfter(2500)();
  // The time away is reported as the bare gap, without the 100 s of progress that were already
  // counted.
  EXPECT_DOUBLE_EQ(EconomyManager::timeAfterLastRun, 2500.0);

  EconomyManager::energyBar = 7;
  EXPECT_FALSE(EconomyManager::IsEnergyFull());
  EconomyManager::energyBar = 8;
  EXPECT_TRUE(EconomyManager::IsEnergyFull());
  // A full meter has no next unit to wait for, so the text is empty.
  EXPECT_EQ(EconomyManager::EnergyCountdownText(), "");
  EconomyManager::energyBar = 0;
  EXPECT_FALSE(EconomyManager::EnoughEnergyForMission());
  EconomyManager::energyBar = 1;
  EXPECT_TRUE(EconomyManager::EnoughEnergyForMission());
  // One unit of eight: 1 / 8 = 0.125.
  EXPECT_FLOAT_EQ(EconomyManager::EnergyBarFill(), 0.125f);

  EconomyManager::energyBar = 7;
  EconomyManager::previousEnergyRefillTime = 0;
  EXPECT_EQ(EconomyManager::EnergyCountdownText(), "20:00");
  EconomyManager::previousEnergyRefillTime = 61.9;
  // 1200 - 61.9 leaves 1138.1 s, and 18:59 is 1139 s: a second that has begun is still shown in
  // full.
  EXPECT_EQ(EconomyManager::EnergyCountdownText(), "18:59");
}

// The meter across processes: stored on every change, brought up to date by the UTC clock at
// start-up and once a second while the game runs.
TEST_F(EconomyTest, EnergyIsStoredAndEarnedByTheTimeAway) {
  const std::int64_t t0 = 1772366400;
  // Imitates a restart: process state is reset while the stored preferences carry over. The clock
  // is fixed before an engine or manager exists, so start-up already sees the chosen time.
  auto startProcess = [](std::int64_t utcNow) {
    ProcessState::ResetAll();
    DateTime::setFixedUtcNow(utcNow);
  };
  PreferenceStore& prefs = PreferenceStore::shared();
  {
    startProcess(t0);
    StandardEngine engine;
    MakeManager();
    engine.frame(0);
    EXPECT_EQ(EconomyManager::energyBar, 8);  // a first run starts full
    // 8 - 5 = 3. The first use takes the meter below full, so the count to the next unit begins at
    // t0.
    for (int i = 0; i < 5; ++i) EconomyManager::UseEnergyBar();
    EXPECT_EQ(prefs.getInt("EnergyBar", -1), 3);
    // 100 s of play later the tick has counted them.
    DateTime::setFixedUtcNow(t0 + 100);
    // The frame is long enough for the once-a-second tick to run, but the progress comes from the
    // clock: it was moved by 100 s, so 100 is counted and not 1.
    engine.frame(1'000'000);
    EXPECT_DOUBLE_EQ(EconomyManager::previousEnergyRefillTime, 100.0);
    // What is stored is the moment the current unit began, not the progress: t0 + 100 less the 100
    // s counted is still t0.
    EXPECT_EQ(prefs.getString("EnergyRefillFrom"), std::to_string(t0));
  }
  {
    // The new start is 2600 s after t0: two units of 1200 s take the meter from 3 to 5, and 200 s
    // are left over.
    startProcess(t0 + 100 + 2500);
    StandardEngine engine;
    MakeManager();
    engine.frame(0);
    EXPECT_EQ(EconomyManager::energyBar, 5);
    EXPECT_DOUBLE_EQ(EconomyManager::previousEnergyRefillTime, 200.0);
    // A unit earned while the game runs is stored at once.
    DateTime::setFixedUtcNow(t0 + 100 + 2500 + 1000);
    // The 200 s left over and these 1000 s make exactly one unit, which takes the meter from 5 to
    // 6.
    engine.frame(1'000'000);
    EXPECT_EQ(EconomyManager::energyBar, 6);
    EXPECT_EQ(prefs.getInt("EnergyBar", -1), 6);
  }
  {
    // The clock now reads an hour before the last start: nothing is taken, and the count to
    // the next unit goes on from now.
    startProcess(t0 - 3600);
    StandardEngine engine;
    MakeManager();
    engine.frame(0);
    EXPECT_EQ(EconomyManager::energyBar, 6);
    DateTime::setFixedUtcNow(t0 - 3600 + 1200);
    // The last unit was earned at t0 + 3600, which is 7200 s ahead of the clock at this start.
    // Unless the count began again from the new reading, 1200 s more would earn nothing instead of
    // taking 6 to 7.
    engine.frame(1'000'000);
    EXPECT_EQ(EconomyManager::energyBar, 7);
    // Fills the meter for the next start, which must find 8 in the store.
    EconomyManager::RefillEnergy();
  }
  startProcess(t0);
  StandardEngine engine;
  MakeManager();
  EXPECT_EQ(EconomyManager::energyBar, 8);
  // A store from before the meter was kept, or one spoilt: full.
  prefs.setString("EnergyRefillFrom", "soon");
  // Set away from full, so the 8 expected below has to come from LoadEnergy.
  EconomyManager::energyBar = 2;
  EconomyManager::LoadEnergy();
  EXPECT_EQ(EconomyManager::energyBar, 8);
}
