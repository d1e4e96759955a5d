#pragma once

#include <string>
#include <string_view>

#include "data/GameEconomy.h"
#include "platform/core/Behaviour.h"
#include "platform/storage/DateTime.h"

namespace tf {

/// Owner of the one GameEconomy and of the save file "GameSave01.dat". Made once per process
/// and kept across scene loads; a second copy destroys itself. Loads the file in its creation
/// step, or writes the first-run file. Also keeps the in-memory energy meter.
class EconomyManager : public Behaviour {
 public:
  /// Takes the designers' asset (GameEconomyAsset()).
  EconomyManager();
  explicit EconomyManager(GameEconomy economy);
  ~EconomyManager() override;

  static EconomyManager* instance;

  GameEconomy Game_Eco;
  std::string saveFileName = "GameSave01.dat";
  int saveFileVersion = 1;
  /// Set while the file is read; every write is skipped meanwhile.
  bool inLoading = false;

  void Awake() override;
  void OnDestroy() override;

  /// Reads the file into the records; first run (no file) writes the first-run file. A damaged
  /// file is kept beside it (".damaged-<timestamp>"), readable values are used, the rest take
  /// first-run values, and a repaired file is written.
  void Load();
  /// Writes the whole file from the records.
  void Save();
  /// Rewrites one attribute of the first `nodeTag` child of the first `parentNodeTag` element.
  void SaveAttributeValue(std::string_view parentNodeTag, std::string_view nodeTag,
                          std::string_view attributeName, std::string_view attributeValue);
  /// The same for the child whose "id" equals `id`.
  void SaveAttributeValueById(std::string_view parentNodeTag, std::string_view nodeTag, int id,
                              std::string_view attributeName, std::string_view attributeValue);
  /// Full path of a file in the documents folder.
  std::string PathForDocumentsFile(std::string_view fileName) const;
  /// First-run values: energy full, zero stats, first rider and bike owned and equipped, no
  /// level completed, the three unlock counters at 1.
  void LoadDataFirstTime();

  /// The whole first-run document for the current records (what Save() writes).
  std::string SaveText() const;

  // Energy meter (in memory only).
  static constexpr int kEnergyCapacity = 8;
  static constexpr double kEnergyRefillSeconds = 1200.0;
  static int energyBar;
  static double previousEnergyRefillTime;
  static double timeAfterLastRun;
  static DateTime lastSaved;

  static void UseEnergyBar();
  static void IncrementEnergyBar();
  static void RestoreEnergy();
  static void RefillEnergy();
  static bool EnoughEnergyForMission();
  static bool IsEnergyFull();
  /// Share of the bar shown: energyBar * 0.125.
  static float EnergyBarFill();
  /// Countdown to the next unit as "mm:ss" ("20:00" with no progress); empty when full.
  static std::string EnergyCountdownText();

 private:
  bool writesSuppressed() const { return inLoading || batching_; }
  void resetRecordsToFirstRun();
  void keepDamagedFile(const std::string& path);
  bool writeDocument(const std::string& path, const std::string& text);
  void updateAttribute(std::string_view parentNodeTag, std::string_view nodeTag, const int* id,
                       std::string_view attributeName, std::string_view attributeValue);

  bool batching_ = false;
  // A write failed: the file lacks changes the records hold, so the next write is a whole one.
  bool fileBehind_ = false;
};

}  // namespace tf
