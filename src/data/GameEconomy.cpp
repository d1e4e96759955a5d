/*
 * Keeps progress values in memory and mirrors each change into the save file. A setter assigns its
 * field first, then formats the value as text and passes it to the current EconomyManager, so
 * memory is updated even when there is no manager and the write is skipped. Vehicles, characters
 * and level records are found in the file by root, element and id, while a user statistic has an
 * element of its own and needs no id. Assigning the public fields directly writes nothing.
 */
#include "data/GameEconomy.h"

#include <algorithm>

#include "data/EconomyManager.h"
#include "data/SaveNameTable.h"
#include "platform/storage/Culture.h"

namespace tf {
namespace {

using N = SaveNameTable;

void writeStat(const char* element, int v) {
  if (EconomyManager* m = EconomyManager::instance) {
    m->SaveAttributeValue(N::UserStatsRoot, element, N::value, Culture::formatInt(v));
  }
}

void writeById(const char* root, const char* element, int id, const char* attribute,
               const std::string& text) {
  if (EconomyManager* m = EconomyManager::instance)
    m->SaveAttributeValueById(root, element, id, attribute, text);
}

}  // namespace

// A sum below zero becomes 0, so a caller that spends must check the price first: 100 and -250
// give 0, not a debt. At the top, 999,999,990 and 25 give 999,999,999.
int GameEconomy::SaturatedAdd(long long balance, long long amount) {
  // Both within a few times the cap in practice; clamp first so the sum cannot overflow.
  const long long limit = 4LL * kMaxBalance;
  balance = std::clamp(balance, -limit, limit);
  amount = std::clamp(amount, -limit, limit);
  // The cap is below the largest int, so the cast loses nothing.
  return static_cast<int>(std::clamp(balance + amount, 0LL, static_cast<long long>(kMaxBalance)));
}

void GameEconomy::Vehicles::Unlocked(bool v) {
  unlocked = v;
  writeById(N::VehiclesRoot, N::Vehicle, id, N::unlocked, Culture::formatBool(v));
}
void GameEconomy::Vehicles::Equipped(bool v) {
  equipped = v;
  writeById(N::VehiclesRoot, N::Vehicle, id, N::equipped, Culture::formatBool(v));
}

void GameEconomy::Character::Equipped(bool v) {
  equipped = v;
  writeById(N::CharactersRoot, N::Character, id, N::equipped, Culture::formatBool(v));
}
void GameEconomy::Character::Unlocked(bool v) {
  unlocked = v;
  writeById(N::CharactersRoot, N::Character, id, N::unlocked, Culture::formatBool(v));
}

void GameEconomy::UserStats::User_Expericence(int v) {
  user_Expericence = v;
  writeStat(N::Exp, v);
}
void GameEconomy::UserStats::User_Level(int v) {
  user_Level = v;
  writeStat(N::Level, v);
}
void GameEconomy::UserStats::User_Coins(int v) {
  user_Coins = v;
  writeStat(N::SoftCurrency, v);
}
void GameEconomy::UserStats::User_Stars(int v) {
  user_Stars = v;
  writeStat(N::Stars, v);
}
void GameEconomy::UserStats::User_Gems(int v) {
  user_Gems = v;
  writeStat(N::HardCurrency, v);
}
void GameEconomy::UserStats::User_Current_Vehicle(int v) {
  user_Current_Vehicle = v;
  writeStat(N::CurrentVehicle, v);
}
void GameEconomy::UserStats::User_Current_Character(int v) {
  user_Current_Character = v;
  writeStat(N::CurrentCharacter, v);
}

// All three level sets use the same element name, so the root given by the subclass constructor is
// what keeps level 3 of one set apart from level 3 of another. The id must be set before a setter
// runs.
void GameEconomy::LevelRecord::write(const char* attribute, const std::string& text) const {
  writeById(saveRoot_, N::Level, id, attribute, text);
}
void GameEconomy::LevelRecord::Completed(bool v) {
  completed = v;
  write(N::completed, Culture::formatBool(v));
}
void GameEconomy::LevelRecord::Highscore(int v) {
  highscore = v;
  write(N::highScore, Culture::formatInt(v));
}
void GameEconomy::LevelRecord::Best_time(float v) {
  best_time = v;
  write(N::bestTime, Culture::formatFloat(v));
}
void GameEconomy::LevelRecord::BailoutDistance(float v) {
  bailoutDistance = v;
  write(N::bailOutDistance, Culture::formatFloat(v));
}
void GameEconomy::LevelRecord::Most_Stars(int v) {
  most_Stars = v;
  write(N::mostStars, Culture::formatInt(v));
}

GameEconomy::LevelDetails::LevelDetails() : LevelRecord(N::LevelsRoot) {}
GameEconomy::LevelDetailsChallange::LevelDetailsChallange() : LevelRecord(N::LevelsRootChallange) {}
GameEconomy::LevelDetailsMultiplayer::LevelDetailsMultiplayer()
    : LevelRecord(N::LevelsRootMultiplayer) {}

}  // namespace tf
