/*
 * Starts the economy manager on saves that are unreadable, linked, behind the preferences, deeply
 * nested or randomly mutated, and checks both what it loads and what it leaves on disk. Most tests
 * prepare the files in a temporary home, create an engine and then a manager, change the economy
 * through its setters and read the save back as text or XML. Preparation has to come before
 * MakeManager, because loading, repair and the raising of unlock counters show their results right
 * after it. Inode numbers serve as the sign that a save was replaced.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "data/EconomyManager.h"
#include "data/EconomyTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/Culture.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/XmlDocument.h"
#include "support/StandardEngine.h"

using namespace tf;
namespace fs = std::filesystem;

namespace {

class SaveDamageTest : public ::testing::Test {
 protected:
  TempHome home;
};

// A save replaced by renaming a new file over it gets another inode, so comparing numbers before
// and after reveals a write even when the text can't be read. The struct starts zeroed, so a
// failed stat yields 0.
ino_t Inode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_ino;
}

// Marks levels 1 to career as completed in the first-run text; 0 returns it unchanged. find takes
// the first match, so the level list that comes first in the text is the one edited. An id with no
// matching text makes replace throw std::out_of_range.
std::string WithLevelsDone(int career) {
  std::string t = kFirstRunText;
  for (int id = 1; id <= career; ++id) {
    const std::string from = "<Level id=\"" + std::to_string(id) + "\" completed=\"False\"";
    t.replace(t.find(from), from.size(),
              "<Level id=\"" + std::to_string(id) + "\" completed=\"True\"");
  }
  return t;
}

}  // namespace

TEST_F(SaveDamageTest, AnUnreadableSaveIsLeftAloneAndProgressLivesInMemory) {
  struct Case {
    const char* name;
    std::function<void()> make;
    bool needsNonRoot;
  };
  const Case cases[] = {
      {"a folder in its place", [] { fs::create_directories(SavePath() + "/inner"); }, false},
      {"no read rights",
       [] {
         WriteSave(WithLevelsDone(2));
         fs::permissions(SavePath(), fs::perms::none);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) {
      std::printf("skipped \"%s\": running as root, which reads any file\n", c.name);
      continue;
    }
    // Every case gets a home of its own, so neither the blocked save nor the preferences of one
    // case reach the next.
    TempHome caseHome;
    PreferenceStore::shared().setInt("LevelsUnlocked", 7);
    c.make();
    const ino_t before = Inode(SavePath());
    const std::size_t warnings = Log::count(Log::Level::Warn);
    // Throws away notices from earlier work, so that the single notice expected below belongs to
    // this start.
    Log::takePlayerNotices();
    StandardEngine inner;
    EconomyManager& m = MakeManager();
    EXPECT_TRUE(m.memoryOnly());
    EXPECT_EQ(Log::count(Log::Level::Warn) - warnings, 1u);
    const auto notices = Log::takePlayerNotices();
    ASSERT_EQ(notices.size(), 1u) << "the player is told too";
    EXPECT_NE(notices[0].find("cannot be read"), std::string::npos);
    m.Game_Eco.userstats.User_Coins(300);
    {
      // The batch must close before the checks. Its preference is still stored although the save
      // can't be: the counter goes from 7 to 8 while the economy lives in memory.
      EconomyManager::Batch b;
      m.Game_Eco.level_details[0].Completed(true);
      b.SetPrefInt("LevelsUnlocked", 8);
    }
    EXPECT_EQ(m.Game_Eco.userstats.User_Coins(), 300) << "the run goes on in memory";
    EXPECT_EQ(Inode(SavePath()), before) << "never moved or written over";
    EXPECT_TRUE(DamagedFiles().empty());
    EXPECT_EQ(PreferenceStore::shared().getInt("LevelsUnlocked", 1), 8);
    fs::permissions(SavePath(), fs::perms::owner_all);
  }
}

TEST_F(SaveDamageTest, LinkedSavesAreWrittenThroughTheLink) {
  const std::string elsewhere = home.dir + "/elsewhere.dat";
  DurableFile::replace(elsewhere, WithLevelsDone(1));
  fs::create_symlink(elsewhere, SavePath());
  {
    StandardEngine inner;
    EconomyManager& m = MakeManager();
    EXPECT_TRUE(m.Game_Eco.level_details[0].completed);
    m.Game_Eco.userstats.User_Coins(205);
  }
  // is_symlink looks at the link itself, so this fails if a write replaces the link with a regular
  // file instead of updating its target.
  EXPECT_TRUE(fs::is_symlink(SavePath()));
  EXPECT_NE(ReadSave().find("<Coins value=\"205\" />"), std::string::npos);
  EXPECT_EQ(PreferenceStore::shared().getInt("LevelsUnlocked", 1), 2) << "read from the save";

  // A link whose target is gone is a first run that creates the target and lowers nothing.
  fs::remove(elsewhere);
  // A counter of 7 is well ahead of a first-run save, which shows no finished level; it has to
  // survive the start unchanged.
  PreferenceStore::shared().setInt("LevelsUnlocked", 7);
  StandardEngine inner;
  MakeManager();
  EXPECT_TRUE(fs::is_symlink(SavePath()));
  EXPECT_EQ(DurableFile::read(elsewhere).value_or(""), kFirstRunText);
  EXPECT_EQ(PreferenceStore::shared().getInt("LevelsUnlocked", 1), 7);
}

// Nested batches count as one: closing the inner batch writes nothing, and only the end of the
// outer one replaces the save and then stores the preference. The inode and counter are checked
// between those two ends, which is why the braces matter here.
TEST_F(SaveDamageTest, ABatchIsOneSaveWriteFollowedByItsPreferences) {
  StandardEngine engine;
  EconomyManager& m = MakeManager();
  GameEconomy& eco = m.Game_Eco;
  const ino_t before = Inode(SavePath());
  {
    EconomyManager::Batch outer;
    eco.level_details[0].Completed(true);
    eco.level_details[0].Best_time(41.5f);
    eco.level_details[0].Most_Stars(3);
    {
      EconomyManager::Batch inner;  // a purchase inside the result: still one write
      eco.vehicles[1].Unlocked(true);
      eco.userstats.User_Coins(205);
    }
    outer.SetPrefInt("LevelsUnlocked", 2);
    EXPECT_EQ(Inode(SavePath()), before) << "nothing written before the batch ends";
    EXPECT_EQ(PreferenceStore::shared().getInt("LevelsUnlocked", 1), 1);
  }
  EXPECT_NE(Inode(SavePath()), before);
  const std::string text = ReadSave();
  EXPECT_NE(text.find("<Level id=\"1\" completed=\"True\" highScore=\"0\" mostStars=\"3\" "
                      "bestTime=\"41.5\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<Coins value=\"205\" />"), std::string::npos);
  EXPECT_NE(text.find("<Vehicle id=\"2\" unlocked=\"True\""), std::string::npos);
  EXPECT_EQ(PreferenceStore::shared().getInt("LevelsUnlocked", 1), 2);
}

TEST_F(SaveDamageTest, UnlockCountersFollowWhatTheSaveShows) {
  struct Case {
    const char* name;
    int careerDone;
    std::function<void()> prefs;
    int expect;
  };
  const std::string prefsFile = [] {
    return Paths::join(Paths::persistentDataPath(), "prefs.sqlite3");
  }();
  // The expected counter is the larger of the stored value and the finished levels plus one,
  // capped at the three levels of the set. Two done with 1 stored gives 3; one done with 3 stored
  // stays 3; three done would give 4 and is held at 3.
  const Case cases[] = {
      {"store behind the save", 2, [] { PreferenceStore::shared().setInt("LevelsUnlocked", 1); },
       3},
      {"store never written", 1, [] {}, 2},
      {"store ahead stays", 1, [] { PreferenceStore::shared().setInt("LevelsUnlocked", 3); }, 3},
      {"last level done stays within the set", 3, [] {}, 3},
      {"damaged store", 2,
       [] {
         // The store is closed before its file is overwritten, so the next use has to open the
         // damaged bytes instead of carrying on with an open database.
         PreferenceStore::closeShared();
         DurableFile::replace(Paths::join(Paths::persistentDataPath(), "prefs.sqlite3"),
                              std::string(5000, 'x'));
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome caseHome;
    WriteSave(WithLevelsDone(c.careerDone));
    c.prefs();
    StandardEngine inner;
    MakeManager();
    EXPECT_EQ(PreferenceStore::shared().getInt("LevelsUnlocked", 1), c.expect);
    // No challenge level is finished in any case, so this counter must stay at 1 whatever happens
    // to the career one.
    EXPECT_EQ(PreferenceStore::shared().getInt("ChallangeUnlocked", 1), 1);
  }
}

TEST_F(SaveDamageTest, UnknownContentIsKeptShallowAndWrittenWellFormed) {
  std::string deep;
  // The two loops build 700,000 bytes of nesting, enough to exhaust the stack of a reader that
  // recurses without a limit.
  for (int i = 0; i < 100000; ++i) deep += "<n>";
  for (int i = 0; i < 100000; ++i) deep += "</n>";
  std::string text = kFirstRunText;
  text.replace(text.find("</root>"), 7,
               "  <Mod note=\"\xff\xfe&#1;ok\">" + deep + "</Mod>\n</root>\n");
  WriteSave(text);
  StandardEngine engine;
  EconomyManager& m = MakeManager();
  EXPECT_EQ(DamagedFiles().size(), 1u) << "the cut nesting is damage, kept aside";
  const std::string repaired = ReadSave();
  // The repaired file holds only a few kept levels of the nesting, so its size falls from over
  // 700,000 bytes to under 4,000.
  EXPECT_LT(repaired.size(), 4000u);
  auto doc = XmlDocument::parse(repaired);
  ASSERT_TRUE(doc);
  XmlElement mod = doc->root().child("Mod");
  ASSERT_TRUE(mod) << "unknown elements are kept";
  // Each of the two invalid bytes and the reference to control character 1 becomes one U+FFFD,
  // three bytes in UTF-8, while the readable "ok" stays.
  EXPECT_EQ(mod.attribute("note"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDok");
  // Three nested n elements survive under Mod and the fourth is cut.
  EXPECT_TRUE(mod.child("n").child("n").child("n"));
  EXPECT_FALSE(mod.child("n").child("n").child("n").child("n"));

  // Level ends keep the file the same size: nothing grows from one write to the next.
  for (int i = 0; i < 5; ++i) {
    EconomyManager::Batch b;
    m.Game_Eco.level_details[0].Completed(true);
    m.Game_Eco.userstats.User_Coins(205 + i);
  }
  // "False" to "True" saves one byte and a balance going from one digit to three (205 to 209) adds
  // two, so the file is one byte longer after all five writes, not after each.
  EXPECT_EQ(ReadSave().size(),
            repaired.size() + std::string("True").size() - std::string("False").size() + 2);
}

// Mutated saves never stop the game and always leave a whole file behind.
TEST_F(SaveDamageTest, MutatedSavesAlwaysLeaveAWholeFile) {
  // The seed has finished levels and a nonzero balance, so mutations can hit real progress and not
  // just defaults.
  std::string seed = WithLevelsDone(2);
  seed.replace(seed.find("<Coins value=\"0\" />"), 19, "<Coins value=\"1234\" />");
  const std::string pieces[] = {"<",
                                ">",
                                "/>",
                                "\"",
                                "=",
                                "&#1;",
                                "\xff",
                                "-2147483648",
                                "<Levels>",
                                "</Levels>",
                                "<Level id=\"2\" />",
                                "<UserStats>",
                                "99999999999",
                                "True",
                                "NaN",
                                "<x><y><z><w><v/></w></z></y></x>"};
  // A fixed seed makes std::mt19937 give the same sequence on each run, so a failing round can be
  // repeated.
  std::mt19937 rng(20261225);
  int damaged = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string t = seed;
    for (int e = 1 + static_cast<int>(rng() % 4); e > 0; --e) {
      // The position may equal the length, which is valid for an insert at the end; the erase and
      // overwrite cases have to check for it.
      const std::size_t at = rng() % (t.size() + 1);
      switch (rng() % 3) {
        case 0:
          t.insert(at, pieces[rng() % std::size(pieces)]);
          break;
        case 1:
          if (at < t.size()) t.erase(at, 1 + rng() % 30);
          break;
        default:
          if (at < t.size()) t[at] = static_cast<char>(rng() % 256);
          break;
      }
    }
    // Files set aside in earlier rounds must go first, or the damage count below would include
    // them.
    for (const std::string& f : DamagedFiles()) fs::remove(f);
    WriteSave(t);
    {
      StandardEngine inner;
      EconomyManager& m = MakeManager();
      damaged += !DamagedFiles().empty();
      // Changes a value after loading, so the checks cover a file written from the repaired
      // economy; the first level must then show 2 stars.
      m.Game_Eco.level_details[0].Most_Stars(2);
      const GameEconomy::UserStats& s = m.Game_Eco.userstats;
      ASSERT_TRUE(s.user_Coins >= 0 && s.user_Coins <= GameEconomy::kMaxBalance) << t;
    }
    const std::string out = ReadSave();
    auto doc = XmlDocument::parse(out);
    ASSERT_TRUE(doc && doc->root().name() == "root") << "round " << round << "\n" << t;
    // Parsing the file and writing it out again must give the same bytes, so a further load and
    // save can't slowly alter it.
    ASSERT_EQ(doc->toString(), out) << "written well-formed and stable";
    for (const char* section : {"ConfigVersion", "UserStats", "Characters", "Vehicles", "Levels",
                                "LevelsChallange", "LevelsMultiplayer"})
      ASSERT_TRUE(doc->root().child(section)) << section << "\n" << t;
    ASSERT_EQ(doc->root().child("Levels").child("Level").attribute("mostStars"), "2") << t;
  }
  // Guards the test itself: if fewer than about a quarter of the 2000 rounds set a file aside, the
  // edits have become too mild to prove much.
  EXPECT_GT(damaged, 500) << "the mutations reach the damage paths";
}
