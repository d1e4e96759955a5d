/*
 * Fixtures shared by tests of the economy save: a small in-memory economy, a manager component
 * built from it, and helpers that read, overwrite and look beside the save file. Paths are worked
 * out from Paths::documentsPath() at each call, so a test that wants its own folder must set up
 * its home before using them. kFirstRunText is compared as exact text, so its entries must stay in
 * step with the sizes set in SmallEconomy().
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/EconomyManager.h"
#include "data/GameEconomy.h"
#include "platform/core/GameObject.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/TempHome.h"

// A small asset: 2 riders, 3 bikes, 3 career, 1 challenge and 3 third-set levels. Its ids and
// progress fields are deliberately not the first-run ones.
inline tf::GameEconomy SmallEconomy() {
  tf::GameEconomy e;
  e.characters.resize(2);
  e.vehicles.resize(3);
  e.level_details.resize(3);
  e.level_detailsChallange.resize(1);
  e.level_detailsMultiplayer.resize(3);
  // Ids become 10, 11 and 12, while the first-run text numbers the same bikes 1, 2 and 3, so a
  // test can tell an id copied from the asset from one given by position.
  for (std::size_t i = 0; i < e.vehicles.size(); ++i) e.vehicles[i].id = 10 + static_cast<int>(i);
  e.userstats.user_Coins = 500;
  e.vehicles[2].unlocked = true;
  e.level_details[1].best_time = 9.5f;
  return e;
}

// Each call creates another game object and returns a reference to its component, which the caller
// does not own. The economy is a by-value argument that is moved in, so a test can alter a
// SmallEconomy() first and pass that.
inline tf::EconomyManager& MakeManager(tf::GameEconomy e = SmallEconomy()) {
  return tf::GameObject::Create("EconomyManager").AddComponent<tf::EconomyManager>(std::move(e));
}

inline std::string SavePath() {
  return tf::Paths::join(tf::Paths::documentsPath(), "GameSave01.dat");
}
// A save that cannot be read comes back as "<missing>", so a text comparison fails with a readable
// message.
inline std::string ReadSave() { return tf::DurableFile::read(SavePath()).value_or("<missing>"); }
inline void WriteSave(const std::string& text) { tf::DurableFile::replace(SavePath(), text); }

// Directory order is unspecified, so callers should not rely on the order of the result. The
// iterator throws if the documents folder does not exist.
inline std::vector<std::string> DamagedFiles() {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(tf::Paths::documentsPath())) {
    // Searching backwards from position 0 can only match at the start of the name, which makes
    // this a prefix test. The live GameSave01.dat lacks the suffix and is not counted.
    if (e.path().filename().string().rfind("GameSave01.dat.damaged-", 0) == 0)
      out.push_back(e.path().string());
  }
  return out;
}

// The first-run file of SmallEconomy().
inline const char* kFirstRunText =
    "<root>\n"
    "  <ConfigVersion value=\"1\" />\n"
    "  <UserStats>\n"
    "    <Exp value=\"0\" />\n"
    "    <Level value=\"0\" />\n"
    "    <Coins value=\"0\" />\n"
    "    <Gems value=\"0\" />\n"
    "    <Stars value=\"0\" />\n"
    "    <CurrentCharacter value=\"0\" />\n"
    "    <CurrentVehicle value=\"0\" />\n"
    "  </UserStats>\n"
    "  <Characters>\n"
    "    <Character id=\"1\" unlocked=\"True\" equipped=\"True\" />\n"
    "    <Character id=\"2\" unlocked=\"False\" equipped=\"False\" />\n"
    "  </Characters>\n"
    "  <Vehicles>\n"
    "    <Vehicle id=\"1\" unlocked=\"True\" equipped=\"True\" />\n"
    "    <Vehicle id=\"2\" unlocked=\"False\" equipped=\"False\" />\n"
    "    <Vehicle id=\"3\" unlocked=\"False\" equipped=\"False\" />\n"
    "  </Vehicles>\n"
    "  <Levels>\n"
    "    <Level id=\"1\" completed=\"False\" highScore=\"0\" mostStars=\"0\" bestTime=\"0\" "
    "bailOutDistance=\"0\" />\n"
    "    <Level id=\"2\" completed=\"False\" highScore=\"0\" mostStars=\"0\" bestTime=\"0\" "
    "bailOutDistance=\"0\" />\n"
    "    <Level id=\"3\" completed=\"False\" highScore=\"0\" mostStars=\"0\" bestTime=\"0\" "
    "bailOutDistance=\"0\" />\n"
    "  </Levels>\n"
    "  <LevelsChallange>\n"
    "    <Level id=\"1\" completed=\"False\" highScore=\"0\" mostStars=\"0\" bestTime=\"0\" "
    "bailOutDistance=\"0\" />\n"
    "  </LevelsChallange>\n"
    "  <LevelsMultiplayer>\n"
    "    <Level id=\"1\" completed=\"False\" highScore=\"0\" mostStars=\"0\" bestTime=\"0\" "
    "bailOutDistance=\"0\" />\n"
    "    <Level id=\"2\" completed=\"False\" highScore=\"0\" mostStars=\"0\" bestTime=\"0\" "
    "bailOutDistance=\"0\" />\n"
    "    <Level id=\"3\" completed=\"False\" highScore=\"0\" mostStars=\"0\" bestTime=\"0\" "
    "bailOutDistance=\"0\" />\n"
    "  </LevelsMultiplayer>\n"
    "</root>\n";
