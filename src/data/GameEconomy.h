#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tf {

/// Everything the game knows about the player's progress and what can be bought. The lists
/// and configuration come from the designers' asset (economy.json); progress fields are
/// overlaid from the save file. Progress properties are write-through: a setter stores the
/// value and then rewrites that one attribute of the save file through EconomyManager::instance
/// (skipped while the file is being read, or when there is no manager).
class GameEconomy {
 public:
  /// The most coins (or gems) a balance holds and the most one reward pays: balances and
  /// rewards saturate here instead of wrapping, and a save holding more is damaged.
  static constexpr int kMaxBalance = 999'999'999;
  /// balance + amount, kept within 0..kMaxBalance.
  static int SaturatedAdd(long long balance, long long amount);
  /// An amount (a reward, a price) kept within 0..kMaxBalance.
  static int SaturatedAmount(long long amount) { return SaturatedAdd(0, amount); }

  class Vehicles {
   public:
    struct Attribute {
      std::string name;
      float value = 0.0f;
    };

    int id = 0;
    std::vector<Attribute> attributes;
    bool unlocked = false;
    bool equipped = false;
    int Coins_To_Buy = 0;
    int Gems_To_Buy = 0;
    // Handling copied onto the bike when this vehicle is chosen.
    float speed = 55.0f;
    float groundedWeightFactor = 100.0f;
    float groundedWeightFactorFrontWheel = 150.0f;
    float inAirRotationSpeed = 5.0f;
    float wheelieStrength = 50.0f;
    float hopVerticalMultiplier = 70.0f;
    float hopHorizontalMultiplier = 50.0f;
    std::string name;
    /// Model part name -> colour.
    std::map<std::string, Color> colors;

    bool Unlocked() const { return unlocked; }
    void Unlocked(bool v);
    bool Equipped() const { return equipped; }
    void Equipped(bool v);
  };

  class Character {
   public:
    int id = 0;
    std::string Character_Name;
    std::string Characterimage;
    bool equipped = false;
    bool unlocked = false;
    int Coins_To_Buy = 0;
    int Gems_To_Buy = 0;
    /// Body part name -> colour (the rider's material).
    std::map<std::string, Color> colors;

    bool Equipped() const { return equipped; }
    void Equipped(bool v);
    bool Unlocked() const { return unlocked; }
    void Unlocked(bool v);
  };

  class UserStats {
   public:
    int user_Expericence = 0;
    int user_Level = 0;
    int user_Coins = 0;
    int user_Stars = 0;
    int user_Gems = 0;
    int user_Current_Vehicle = 0;
    int user_Current_Character = 0;

    int User_Expericence() const { return user_Expericence; }
    void User_Expericence(int v);
    int User_Level() const { return user_Level; }
    void User_Level(int v);
    int User_Coins() const { return user_Coins; }
    void User_Coins(int v);
    int User_Stars() const { return user_Stars; }
    void User_Stars(int v);
    int User_Gems() const { return user_Gems; }
    void User_Gems(int v);
    int User_Current_Vehicle() const { return user_Current_Vehicle; }
    void User_Current_Vehicle(int v);
    int User_Current_Character() const { return user_Current_Character; }
    void User_Current_Character(int v);
  };

  struct DailyReward {
    std::string rewardTilte;
    std::string rewardImage;
    int Coins = 0;
    int Gems = 0;
  };

  struct CoinsPack {
    int Coins = 0;
    int Price_Diamonds = 0;
  };

  /// Fields shared by the records of all three level sets; which set a record belongs to
  /// decides the save-file element its properties rewrite.
  class LevelRecord {
   public:
    int id = 0;
    bool completed = false;
    int highscore = 0;
    float best_time = 0.0f;
    float bailoutDistance = 0.0f;
    int most_Stars = 0;
    int Reward_coins = 200;
    bool isTutorial = false;

    bool Completed() const { return completed; }
    void Completed(bool v);
    int Highscore() const { return highscore; }
    void Highscore(int v);
    float Best_time() const { return best_time; }
    void Best_time(float v);
    float BailoutDistance() const { return bailoutDistance; }
    void BailoutDistance(float v);
    int Most_Stars() const { return most_Stars; }
    void Most_Stars(int v);

    /// "Levels", "LevelsChallange" or "LevelsMultiplayer".
    const char* saveRoot() const { return saveRoot_; }

   protected:
    explicit LevelRecord(const char* saveRoot) : saveRoot_(saveRoot) {}

   private:
    void write(const char* attribute, const std::string& text) const;
    const char* saveRoot_;
  };

  class LevelDetails : public LevelRecord {
   public:
    LevelDetails();
  };

  class LevelDetailsChallange : public LevelRecord {
   public:
    LevelDetailsChallange();
    int requiredStunts = 0;
    int requiredStuntsFront = 0;
    int requiredStuntsBack = 0;
    int TimeOffsetMultiplier = 15;
  };

  class LevelDetailsMultiplayer : public LevelRecord {
   public:
    LevelDetailsMultiplayer();
  };

  std::vector<Vehicles> vehicles;
  std::vector<Character> characters;
  UserStats userstats;
  std::vector<DailyReward> daily_Rewards;
  std::vector<CoinsPack> coinsPacks;
  std::vector<LevelDetails> level_details;
  std::vector<LevelDetailsChallange> level_detailsChallange;
  std::vector<LevelDetailsMultiplayer> level_detailsMultiplayer;
};

}  // namespace tf
