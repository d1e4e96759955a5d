/*
 * Covers the everyday contract of the storage layer: where folders lie, how preferences keep their
 * kind, and how XML and files are rewritten. Tests that touch the disk first create a TempHome,
 * which redirects Paths and the shared preference store to a folder of their own, so it has to
 * come before the first call to either. To prove that something reached the disk, a test closes
 * the shared store and opens a new one on the same file, or asks SQLite directly.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/storage/XmlDocument.h"

using namespace tf;
namespace fs = std::filesystem;

TEST(Paths, HomePutsEveryFolderUnderIt) {
  TempHome home;
  // The temporary folder may itself lie behind a symlink, so the root is resolved before being
  // compared as a text prefix.
  const std::string root = fs::canonical(home.dir).string();
  for (const std::string& p : {Paths::persistentDataPath(), Paths::documentsPath(),
                               Paths::temporaryCachePath(), Paths::screenshotsPath()}) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The added slash keeps a sibling such as /tmp/ab from passing as a folder inside
    // /tmp/a.
    EXPECT_EQ(p.rfind(root + "/", 0), 0u) << p;
    EXPECT_TRUE(fs::is_directory(p)) << p;
  }
  EXPECT_EQ(Paths::documentsPath(), Paths::parentOf(Paths::persistentDataPath()));
  EXPECT_EQ(Paths::parentOf("a/b/c"), "a/b");
  // Without a slash there is nothing to strip, and the name itself is returned rather than an
  // empty string.
  EXPECT_EQ(Paths::parentOf("c"), "c");
}

TEST(Paths, InstalledContentIsFoundOnlyBesideABinFolder) {
  TempHome home;
  const fs::path prefix = fs::path(home.dir) / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "build");
  // Nothing installed yet.
  EXPECT_EQ(Paths::installedContentDir((prefix / "bin").string()), "");
  fs::create_directories(prefix / "share" / "trailflip" / "content");
  const std::string want = (prefix / "share" / "trailflip" / "content").string();
  EXPECT_EQ(Paths::installedContentDir((prefix / "bin").string()), want);
  // A trailing slash must not hide the folder's name, since the lookup depends on it being bin.
  EXPECT_EQ(Paths::installedContentDir((prefix / "bin").string() + "/"), want);
  // A build folder beside an install reads the source tree, not the install.
  EXPECT_EQ(Paths::installedContentDir((prefix / "build").string()), "");
  EXPECT_EQ(Paths::installedContentDir(""), "");
}

TEST(PreferenceStore, DefaultsKindsAndDeletion) {
  TempHome home;
  PreferenceStore& p = PreferenceStore::shared();
  EXPECT_TRUE(p.persistent());
  EXPECT_EQ(p.getInt("CurrentLevel", 1), 1);
  EXPECT_EQ(p.getString("Music", "True"), "True");
  EXPECT_FALSE(p.hasKey("CurrentLevel"));

  p.setInt("CurrentLevel", 7);
  p.setInt("YAxisInvertMultiplier", -1);
  p.setString("Music", "False");
  EXPECT_EQ(p.getInt("CurrentLevel", 1), 7);
  EXPECT_EQ(p.getInt("YAxisInvertMultiplier", 1), -1);
  EXPECT_EQ(p.getString("Music", "True"), "False");
  // A key of the other kind reads as the default.
  EXPECT_EQ(p.getInt("Music", 5), 5);
  EXPECT_EQ(p.getString("CurrentLevel", "x"), "x");

  p.setInt("CurrentLevel", 8);  // overwrite, one row per key
  p.deleteKey("YAxisInvertMultiplier");
  EXPECT_FALSE(p.hasKey("YAxisInvertMultiplier"));
  EXPECT_TRUE(p.hasKey("CurrentLevel"));

  // Reopening sees what was set; the values are typed SQLite values in WAL mode.
  const std::string file = p.file();
  PreferenceStore::closeShared();
  PreferenceStore again(file);
  EXPECT_EQ(again.getInt("CurrentLevel", 1), 8);
  EXPECT_EQ(again.getString("Music"), "False");

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  // typeof reports how SQLite stored each value, which a read through the store could not tell
  // apart from a converted one. The order by key makes the joined text predictable, and the
  // deleted key has to be missing from it.
  sqlite3_prepare_v2(db, "SELECT key, typeof(value) FROM prefs ORDER BY key", -1, &s, nullptr);
  std::string rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    rows += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    rows += "=";
    rows += reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    rows += ";";
  }
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
  sqlite3_finalize(s);
  sqlite3_close(db);
  EXPECT_EQ(rows, "CurrentLevel=integer;Music=text;");

  again.deleteAll();
  EXPECT_FALSE(again.hasKey("Music"));
}

TEST(PreferenceStore, KeysAreBoundNotSpliced) {
  TempHome home;
  PreferenceStore& p = PreferenceStore::shared();
  // As a bound parameter the quote and the rest are just characters of the key. Pasted into the
  // statement they would end it early and drop the table, and the write of another key below
  // checks that the store still works.
  const std::string evil = "x'); DROP TABLE prefs; --";
  p.setString(evil, "it's");
  EXPECT_EQ(p.getString(evil), "it's");
  p.setInt("after", 1);
  EXPECT_EQ(p.getInt("after"), 1);
}

TEST(PreferenceStore, UnopenableFileFallsBackToMemory) {
  TempHome home;
  // The store does not create the missing folders; it keeps working for this run, and persistent()
  // is how a caller can tell that nothing will be saved.
  PreferenceStore p(home.dir + "/missing-folder/deeper/prefs.sqlite3");
  EXPECT_FALSE(p.persistent());
  p.setInt("a", 3);
  EXPECT_EQ(p.getInt("a"), 3);
}

TEST(PreferenceStore, UndoLogAndScratchLayerGiveBackTheStartingValues) {
  TempHome home;
  PreferenceStore& p = PreferenceStore::shared();
  p.setInt("kept", 1);
  p.setString("text", "before");
  p.beginUndoLog();
  // A run changes, adds and deletes keys; each first change remembers what the key held.
  p.setInt("kept", 2);
  p.setInt("kept", 3);
  p.setInt("added", 9);
  p.deleteKey("text");
  // Starting again discards the earlier entries. The log then holds only kept, with 3, its value
  // at this point and not the 1 from before the first run.
  p.beginUndoLog();  // a new run starts from what is stored now
  p.setInt("kept", 4);
  const PreferenceStore::Values log = p.undoLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.at("kept").number, 3);

  // Riding it again over the scratch layer: reads see the starting values, writes stay there.
  PreferenceStore::Values start;
  // An entry is a kind, a number and a text, of which only the one matching the kind matters.
  // Delete is needed to hide a key the store does hold: added is 9 underneath but must look
  // absent.
  start["kept"] = {PreferenceStore::Pending::Int, 1, {}};
  start["added"] = {PreferenceStore::Pending::Delete, 0, {}};
  start["text"] = {PreferenceStore::Pending::Text, 0, "before"};
  p.openScratch(start);
  EXPECT_EQ(p.getInt("kept"), 1);
  EXPECT_FALSE(p.hasKey("added"));
  EXPECT_EQ(p.getString("text"), "before");
  // Goes to the layer alone: the store keeps 4 underneath, which shows again once the layer is
  // closed.
  p.setInt("kept", 50);
  p.setString("fresh", "x");
  EXPECT_EQ(p.getInt("kept"), 50);
  EXPECT_EQ(p.undoLog().size(), 1u) << "scratch writes are no changes of the run";
  p.closeScratch();
  EXPECT_EQ(p.getInt("kept"), 4);
  EXPECT_EQ(p.getInt("added"), 9);
  EXPECT_FALSE(p.hasKey("fresh"));
  // Nothing of the scratch layer reached the file.
  const std::string file = p.file();
  PreferenceStore::closeShared();
  PreferenceStore again(file);
  EXPECT_EQ(again.getInt("kept"), 4);
  EXPECT_FALSE(again.hasKey("fresh"));
  // The store had deleted text before the layer gave it back as "before"; its absence after
  // reopening shows that starting values are not written either.
  EXPECT_FALSE(again.hasKey("text"));
}

TEST(PreferenceStore, FollowsTheHomeFolder) {
  TempHome first;
  // shared() is called anew each time instead of keeping a reference, because a change of home
  // makes it serve a different store.
  PreferenceStore::shared().setInt("k", 1);
  TempHome second;
  EXPECT_FALSE(PreferenceStore::shared().hasKey("k"));
}

TEST(XmlDocument, ReadsFindsChangesAndWrites) {
  auto doc = XmlDocument::parse(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n\n  <LevelsChallange><Level "
      "id=\"1\"/></LevelsChallange>"
      "<Levels>  <Level id=\"1\" a=\"x\"/><Level id=\"2\"/></Levels></root>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->root().name(), "root");
  // LevelsChallange comes first in the text and begins with the same letters, so this finds the
  // right element only if whole names are compared.
  XmlElement levels = doc->findFirst("Levels");
  ASSERT_TRUE(levels);
  EXPECT_EQ(levels.children().size(), 2u);
  XmlElement first = levels.child("Level");
  EXPECT_EQ(first.attribute("a").value_or(""), "x");
  EXPECT_FALSE(first.attribute("b"));
  // Elements are handles into the document, so a change made through first appears in the text
  // written below. An existing attribute keeps its place, while a new one goes to the end.
  first.setAttribute("a", "y");
  first.setAttribute("b", "z");
  EXPECT_EQ(doc->toString(),
            "<root>\n"
            "  <LevelsChallange>\n"
            "    <Level id=\"1\" />\n"
            "  </LevelsChallange>\n"
            "  <Levels>\n"
            "    <Level id=\"1\" a=\"y\" b=\"z\" />\n"
            "    <Level id=\"2\" />\n"
            "  </Levels>\n"
            "</root>\n");
  EXPECT_FALSE(doc->findFirst("Nothing"));
  XmlElement none;
  none.setAttribute("a", "b");  // no-op on an empty handle
  EXPECT_FALSE(none.child("x"));
}

TEST(XmlDocument, MalformedTextIsRejectedWhole) {
  std::string error;
  // In turn: no content, no markup, a wrongly nested end tag, a root that is never closed, and two
  // roots where XML allows one.
  for (const char* bad : {"", "not xml at all", "<root><a></root>", "<root>", "<a/><b/>"}) {
    EXPECT_FALSE(XmlDocument::parse(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(DurableFile, ReplaceLeavesOnlyTheTarget) {
  TempHome home;
  const std::string path = home.dir + "/file.dat";
  ASSERT_TRUE(DurableFile::replace(path, "one"));
  ASSERT_TRUE(DurableFile::replace(path, "two"));
  EXPECT_EQ(DurableFile::read(path).value_or(""), "two");
  int files = 0;
  // Each regular file adds one; a total of 1 after two replacements means neither left its
  // temporary behind.
  for (auto& e : fs::directory_iterator(home.dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  // A temporary left by a killed writer is swept; other files are not.
  DurableFile::replace(home.dir + "/other", "x");
  {
    std::FILE* f = std::fopen((DurableFile::tempPrefix(path) + "123-0").c_str(), "w");
    std::fclose(f);
  }
  DurableFile::removeStaleTemps(path);
  EXPECT_TRUE(DurableFile::exists(home.dir + "/other"));
  EXPECT_FALSE(DurableFile::exists(DurableFile::tempPrefix(path) + "123-0"));
  // Missing parent folders are not created; the write reports failure instead.
  EXPECT_FALSE(DurableFile::replace(home.dir + "/no/such/folder/file", "x"));
}
