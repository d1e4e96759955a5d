/*
 * Puts the storage layer through damaged files, a database locked by someone else, dead writers, a
 * second process and broken XML, and checks that data is kept or refused in a defined way.
 * Preference tests write through a PreferenceStore and then read the file through a separate
 * SQLite connection, which shows what was really committed and not just what the store remembers.
 * File and lock tests fork short-lived children to get process ids and a competing owner. XML
 * tests parse hostile or mutated text, write it out and pass the result to a strict checker that
 * decodes it byte by byte and parses it again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/HomeLock.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/storage/XmlDocument.h"

using namespace tf;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) { return DurableFile::read(path).value_or("<none>"); }

// A gtest ASSERT needs a function returning void and leaves only that function, so after a failure
// here the calling test carries on.
void Exec(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// What another process sees in the file.
std::string OutsideValue(const std::string& file, const char* key) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  std::string out = "<none>";
  if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_text(s, 1, key, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

// Well-formed as XML 1.0 text: valid UTF-8 without the characters XML forbids, and parsed again
// to the same text.
::testing::AssertionResult WellFormed(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the sequence length: 110 starts two bytes, 1110 three
    // and 11110 four. A continuation byte (10...) in lead position matches none of them and yields
    // 0.
    std::size_t len = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 0;
    if (len == 0 || i + len > text.size())
      return ::testing::AssertionFailure() << "bad UTF-8 lead at " << i;
    // The shift keeps only the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9 that gives 3, and adding the six low bits of A9 gives 0xE9.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return ::testing::AssertionFailure() << "bad UTF-8 at " << i;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point that needs each length, indexed by len. C0 AF decodes to 0x2F, below the
    // 0x80 required of two bytes, so it is rejected as overlong; ED A0 80 decodes to 0xD800 and
    // falls to the surrogate test.
    const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return ::testing::AssertionFailure() << "invalid code point at " << i;
    if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF)
      return ::testing::AssertionFailure() << "forbidden character " << int(cp) << " at " << i;
    i += len;
  }
  auto again = XmlDocument::parse(text);
  if (!again) return ::testing::AssertionFailure() << "does not parse again";
  // Writing must be a fixed point: if a second pass changed the text, a file would drift each time
  // it was loaded and saved.
  if (again->toString() != text) return ::testing::AssertionFailure() << "not stable";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(PreferenceStoreDamage, DamagedFilesAreKeptAsideAndAFreshStoreServes) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
    // True when the store is expected to move the old content aside and warn once; an empty file
    // counts as new, so neither happens.
    bool damaged;
  };
  const Case cases[] = {
      {"garbage",
       [](const std::string& f) {
         std::string junk;
         for (int i = 0; i < 300; ++i) junk += "this is not a database; ";
         DurableFile::replace(f, junk);
       },
       true},
      {"torn",
       [](const std::string& f) {
         {
           // The inner scope closes the store before the file is cut. In WAL mode SQLite copies
           // the log into the main file when the last connection closes, so the cut goes through
           // real data; 400 rows spread it over several pages.
           PreferenceStore p(f);
           for (int i = 0; i < 400; ++i)
             p.setString("key" + std::to_string(i), std::string(40, 'x'));
         }
         fs::resize_file(f, fs::file_size(f) / 2);
       },
       true},
      {"foreign table",
       [](const std::string& f) {
         // A valid database whose prefs table lacks the key and value columns: it opens without
         // error, so the damage shows only when the table's shape is used.
         Exec(f, "CREATE TABLE prefs(name TEXT, v INTEGER); INSERT INTO prefs VALUES('a', 1);");
       },
       true},
      {"a folder", [](const std::string& f) { fs::create_directories(f + "/inner"); }, true},
      {"empty file is a new store", [](const std::string& f) { DurableFile::replace(f, ""); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const std::string file = Paths::join(Paths::persistentDataPath(), "prefs.sqlite3");
    c.spoil(file);
    // A folder has no content to compare, so for that case only the existence of the kept copy is
    // checked.
    const bool wasFile = fs::is_regular_file(file);
    const std::string before = wasFile ? Slurp(file) : std::string();
    // The log counter runs for the whole process, so only the difference from here on belongs to
    // this case.
    const std::size_t warnings = Log::count(Log::Level::Warn);
    {
      PreferenceStore p(file);
      EXPECT_TRUE(p.persistent());
      EXPECT_EQ(Log::count(Log::Level::Warn) - warnings, c.damaged ? 1u : 0u);
      EXPECT_EQ(!p.keptDamagedAs().empty(), c.damaged);
      if (c.damaged) {
        EXPECT_TRUE(fs::exists(p.keptDamagedAs()));
        EXPECT_NE(p.keptDamagedAs().find("prefs.sqlite3.damaged-"), std::string::npos);
        if (wasFile) {
          EXPECT_TRUE(Slurp(p.keptDamagedAs()) == before) << "kept as it was";
        }
      }
      // The foreign table held a row 'a' with the value 1; getting the default 5 shows that the
      // new store took nothing over from it.
      EXPECT_EQ(p.getInt("a", 5), 5);
      p.setInt("LevelsUnlocked", 9);
    }
    EXPECT_EQ(OutsideValue(file, "LevelsUnlocked"), "9") << "later writes are kept";
  }
}

TEST(PreferenceStoreBusy, WritesWaitBrieflyStayPendingAndAreRetried) {
  TempHome home;
  const std::string file = Paths::join(Paths::persistentDataPath(), "prefs.sqlite3");
  // Held by pointer so that the test can choose the moment of destruction, which is itself a
  // chance to store pending writes.
  auto store = std::make_unique<PreferenceStore>(file);
  store->setInt("LevelsUnlocked", 3);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's single write lock at once, without changing anything. Until
  // COMMIT the store can still read, but it cannot write.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  const std::size_t warnings = Log::count(Log::Level::Warn);
  store->setInt("LevelsUnlocked", 4);
  store->setString("Music", "False");
  EXPECT_EQ(store->pendingCount(), 2u);
  EXPECT_EQ(Log::count(Log::Level::Warn) - warnings, 1u) << "said once, not per write";
  EXPECT_EQ(store->getInt("LevelsUnlocked", 1), 4) << "this run sees its own changes";
  EXPECT_EQ(store->getString("Music"), "False");
  EXPECT_FALSE(store->flushPending());

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  // Releasing the lock does not by itself store anything: the file still holds 3 until the store
  // makes another attempt.
  EXPECT_EQ(OutsideValue(file, "LevelsUnlocked"), "3");
  store->setInt("ChallangeUnlocked", 2);  // the next write takes the earlier ones along
  EXPECT_EQ(store->pendingCount(), 0u);
  EXPECT_EQ(OutsideValue(file, "LevelsUnlocked"), "4");
  EXPECT_EQ(OutsideValue(file, "Music"), "False");

  // Held again: what is pending at close is stored once the other side lets go.
  sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // A deletion waits like a write does; it must reach the file too, or Music would come back on
  // the next start.
  store->deleteKey("Music");
  store->setInt("CurrentLevel", 7);
  // The lock has to go before reset, since the destructor is the last chance to store what is
  // pending.
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.reset();
  EXPECT_EQ(OutsideValue(file, "CurrentLevel"), "7");
  EXPECT_EQ(OutsideValue(file, "Music"), "<none>");
}

TEST(PreferenceStoreBatch, ChangesOfABatchLandTogether) {
  TempHome home;
  const std::string file = Paths::join(Paths::persistentDataPath(), "prefs.sqlite3");
  PreferenceStore p(file);
  {
    PreferenceStore::Batch outer(p);
    p.setInt("LevelsUnlocked", 5);
    {
      PreferenceStore::Batch inner(p);
      p.setInt("ChallangeUnlocked", 2);
    }
    // The separate connection reads while the batch is open and finds the old state, although the
    // inner batch has already ended. The store itself sees its own uncommitted 5.
    EXPECT_EQ(OutsideValue(file, "ChallangeUnlocked"), "<none>") << "only the outer end commits";
    EXPECT_EQ(p.getInt("LevelsUnlocked", 1), 5);
  }
  EXPECT_EQ(OutsideValue(file, "LevelsUnlocked"), "5");
  EXPECT_EQ(OutsideValue(file, "ChallangeUnlocked"), "2");
}

TEST(DurableFileShapes, ReadsTellMissingFromUnreadableAndWritesFollowLinks) {
  TempHome home;
  const std::string dir = home.dir;
  DurableFile::replace(dir + "/real", "old");
  fs::create_symlink(dir + "/real", dir + "/link");
  // The target is relative, so it resolves beside the link, to dir/gone. Reading it counts as
  // Missing and not Error, as for a path that does not exist.
  fs::create_symlink("gone", dir + "/dangling");
  fs::create_directory(dir + "/folder");
  DurableFile::replace(dir + "/locked", "secret");
  fs::permissions(dir + "/locked", fs::perms::none);

  using S = DurableFile::ReadStatus;
  struct Case {
    const char* path;
    S status;
  };
  // Root ignores permission bits, so the locked file reads normally and the expected status
  // depends on who runs the test.
  const bool root = geteuid() == 0;
  const Case cases[] = {{"/real", S::Ok},         {"/link", S::Ok},
                        {"/nothing", S::Missing}, {"/dangling", S::Missing},
                        {"/folder", S::Error},    {"/locked", root ? S::Ok : S::Error}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string out;
    EXPECT_EQ(DurableFile::readChecked(dir + c.path, out), c.status);
  }
  if (root) std::printf("running as root: a file without read rights is still readable here\n");

  // Writing through a link replaces its target and leaves the link a link.
  ASSERT_TRUE(DurableFile::replace(dir + "/link", "new"));
  EXPECT_TRUE(fs::is_symlink(dir + "/link"));
  EXPECT_EQ(Slurp(dir + "/real"), "new");
  ASSERT_TRUE(DurableFile::replace(dir + "/dangling", "made"));
  EXPECT_TRUE(fs::is_symlink(dir + "/dangling"));
  EXPECT_EQ(Slurp(dir + "/gone"), "made");

  // Leftover temporaries of dead writers go; one of a live writer stays.
  const pid_t child = fork();
  // _exit ends the child without running exit handlers or flushing output buffers copied from the
  // parent.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child still exists as a zombie and its id still looks alive.
  // Only after this call does the id belong to no process.
  waitpid(child, nullptr, 0);
  const std::string dead = DurableFile::tempPrefix(dir + "/real") + std::to_string(child) + "-0";
  // The parent of the test process is running and is not the test itself, so this checks that the
  // temporaries of other live processes are respected too.
  const std::string live =
      DurableFile::tempPrefix(dir + "/real") + std::to_string(getppid()) + "-0";
  DurableFile::replace(dead, "x");
  DurableFile::replace(live, "x");
  // Called with the link although the temporaries are named after the real file, so the sweep has
  // to resolve links the way replace does.
  DurableFile::removeStaleTemps(dir + "/link");
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
}

TEST(HomeLockTest, ASecondProcessOnTheSameHomeIsRefused) {
  TempHome home;
  ASSERT_TRUE(HomeLock::acquire());
  auto childAcquires = [] {
    // The child reports through its exit code, 0 for acquired. The refusal in the first call also
    // shows that the child's release does not drop the parent's lock. In the second call the
    // parent has already let go, and the lock the child gains ends with it.
    const pid_t pid = fork();
    if (pid == 0) {
      HomeLock::release();  // the parent's descriptor, not a lock of the child's own
      _exit(HomeLock::acquire() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status) == 0;
  };
  EXPECT_FALSE(childAcquires());
  HomeLock::release();
  EXPECT_TRUE(childAcquires());
}

TEST(XmlWriter, HostileTextIsWrittenWellFormed) {
  struct Case {
    const char* name;
    std::string text;
    std::string expect;  // a piece the output must hold
  };
  // Each undecodable byte becomes its own U+FFFD (EF BF BD), so FF FE gives two of them, while in
  // names a bad byte becomes an underscore. Of repeated attributes the first wins. Tab and newline
  // in a value stay references, because an XML parser turns literal ones into spaces. Some
  // literals are split since a following b would be read as part of the hex escape.
  const Case cases[] = {
      {"invalid UTF-8 in a value",
       "<r a=\"x\xff\xfe"
       "y\xc3\" />",
       "a=\"x\xEF\xBF\xBD\xEF\xBF\xBDy\xEF\xBF\xBD\""},
      {"overlong and surrogate forms", "<r a=\"\xc0\xaf\xed\xa0\x80\" />", "\xEF\xBF\xBD"},
      {"control characters by reference", "<r a=\"&#1;b&#27;\">t&#8;</r>",
       "a=\"\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\""},
      {"raw control bytes", std::string("<r a=\"q\x01w\">\x02</r>"), "q\xEF\xBF\xBDw"},
      {"tab and newline in a value survive", "<r a=\"1&#9;2&#10;3\" />", "a=\"1&#9;2&#10;3\""},
      {"bad bytes in names", "<r\xff a\xfe=\"1\"><c\xfe/></r\xff>", "<r_ a_=\"1\">"},
      {"repeated attribute", "<r a=\"1\" a=\"2\" />", "<r a=\"1\" />"},
      {"markup characters", "<r a=\"&lt;&amp;&quot;\">&lt;x&gt;</r>", "&lt;&amp;&quot;"},
      {"text and elements mixed", "<r>a<b>c</b>d<e/></r>", "<r>a<b>c</b>d<e /></r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto doc = XmlDocument::parse(c.text, &error);
    ASSERT_TRUE(doc) << error;
    const std::string out = doc->toString();
    EXPECT_TRUE(WellFormed(out)) << out;
    EXPECT_NE(out.find(c.expect), std::string::npos) << out;
  }
}

TEST(XmlWriter, DeepNestingIsCutAndIndentationBounded) {
  constexpr int kDepth = 200000;
  std::string deep;
  for (int i = 0; i < kDepth; ++i) deep += "<a>";
  for (int i = 0; i < kDepth; ++i) deep += "</a>";
  auto doc = XmlDocument::parse("<root><Levels/>" + deep + "</root>");
  ASSERT_TRUE(doc);
  // Unpruned, the text grows with the depth only, not with its square.
  EXPECT_LT(doc->toString().size(), static_cast<std::size_t>(kDepth) * 64);
  // The root counts as depth 0, so four nested a elements remain and the fourth is left empty. The
  // result counts cuts, not removed elements: one chain is cut once, though nearly 200000 elements
  // go.
  EXPECT_EQ(doc->pruneDeeperThan(4), 1);
  const std::string out = doc->toString();
  EXPECT_EQ(out,
            "<root>\n  <Levels />\n  <a>\n    <a>\n      <a>\n        <a />\n      </a>\n    "
            "</a>\n  </a>\n</root>\n");
  EXPECT_EQ(doc->pruneDeeperThan(4), 0);
}

TEST(XmlWriter, MutatedSavesAlwaysComeBackWellFormed) {
  const std::string seed =
      "<?xml version=\"1.0\"?><root>\n  <ConfigVersion value=\"1\" />\n  <UserStats>\n    <Coins "
      "value=\"205\" />\n  </UserStats>\n  <Levels>\n    <Level id=\"1\" completed=\"True\" "
      "bestTime=\"41.5\" />\n  </Levels>\n  <Extra "
      "x=\"&amp;\">text<![CDATA[c]]></Extra>\n</root>\n";
  const std::string alphabet = "<>/=\"'&;#x\xff\xc3\xa9\x01\n ab";
  // The fixed seed lets a failing round be repeated with the same build.
  std::mt19937 rng(20261225);
  int parsed = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string t = seed;
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the size, which is valid for inserting at the end; erasing and
      // overwriting need an existing byte and check for it.
      const std::size_t at = rng() % (t.size() + 1);
      switch (rng() % 4) {
        case 0:
          t.insert(at, 1, alphabet[rng() % alphabet.size()]);
          break;
        case 1:
          // Six edits of at most 8 bytes remove no more than 48, far less than the seed holds, so
          // t never becomes empty and the modulo by its size below stays defined.
          if (at < t.size()) t.erase(at, 1 + rng() % 8);
          break;
        case 2:
          if (at < t.size()) t[at] = static_cast<char>(rng() % 256);
          break;
        default:
          t.insert(at, t.substr(rng() % t.size(), rng() % 40));
          break;
      }
    }
    auto doc = XmlDocument::parse(t);
    // Refusing a mutation is a valid outcome; the count of accepted ones keeps the test from
    // passing with nothing checked.
    if (!doc) continue;
    ++parsed;
    doc->pruneDeeperThan(4);
    const std::string out = doc->toString();
    ASSERT_TRUE(WellFormed(out)) << "round " << round << "\n" << t << "\n->\n" << out;
  }
  EXPECT_GT(parsed, 200) << "enough mutations still parse to exercise the writer";
}
