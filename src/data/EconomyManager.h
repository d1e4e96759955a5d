#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/GameEconomy.h"
#include "data/WatchMode.h"
#include "platform/core/Behaviour.h"
#include "platform/storage/DateTime.h"

namespace tf {

class XmlDocument;

/// Owner of the one GameEconomy and of the save file "GameSave01.dat". Made once per process
/// and kept across scene loads; a second copy destroys itself. Loads the file in its creation
/// step, or writes the first-run file. Also keeps the energy meter, stored in the preference
/// store and brought up to date by the UTC clock at start-up and every second of real time.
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
  void Start() override;
  void OnDestroy() override;

  /// Reads the file into the records; first run (no file) writes the first-run file. The file
  /// is read against its known shape: a file that is not XML, lacks a section, a record or a
  /// value, holds one twice or holds a value out of range is damaged: it is kept beside it
  /// (".damaged-<timestamp>"), readable values are used, the rest take first-run values, and a
  /// repaired file is written (one warning). A file that is there but cannot be read is not
  /// damage: the run keeps progress in memory and never writes over it (one warning). Last,
  /// the unlock counters in the preference store are raised to what the file shows completed.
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

  /// Groups changes that belong together (a level result with its coins and unlock, a purchase
  /// with its debit, an equip, a claim). Save-file changes made while a batch is open are
  /// written in one durable write when the outermost batch ends, then the preference changes
  /// given to SetPrefInt in one transaction. A kill leaves all of a batch's save changes or
  /// none; a kill between the two writes leaves the save ahead, and the next Load() raises the
  /// unlock counters to what the save shows, so no reward is paid twice or lost.
  class Batch {
   public:
    /// On EconomyManager::instance; without a manager every change goes straight through.
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    void SetPrefInt(std::string_view key, int value);

   private:
    EconomyManager* m_;
  };
  void BeginBatch();
  void EndBatch();
  /// A preference change that belongs to the open batch; stored at once outside one.
  void SetPrefInt(std::string_view key, int value);

  /// Raises each set's unlock counter to one past its highest completed level (within the set).
  void ReconcileUnlocks();
  /// True when the file could not be read at start: this run's progress lives in memory and
  /// the file is left as it is.
  bool memoryOnly() const { return memoryOnly_; }
  /// Unknown elements are kept, but no deeper than this below the root.
  static constexpr int kMaxUnknownDepth = 4;

  // Energy meter. The preference store holds the units ("EnergyBar") and the UTC moment the
  // count to the next unit began ("EnergyRefillFrom"), written in one transaction whenever
  // either changes; a later start adds the units the time away earned.
  static constexpr int kEnergyCapacity = 8;
  static constexpr double kEnergyRefillSeconds = 1200.0;
  /// Puts the class-wide fields back to their first values (registered with ProcessState).
  static void ResetClassState();
  static int energyBar;
  static double previousEnergyRefillTime;
  static double timeAfterLastRun;
  /// UTC seconds (since 1970) of the last restore: the reference the next one counts from.
  static std::int64_t lastSaved;

  /// Every change below is stored at once.
  static void UseEnergyBar();
  static void IncrementEnergyBar();
  /// Adds the units earned since lastSaved by the UTC clock. A clock set back (negative
  /// elapsed time) changes nothing: the count goes on from now.
  static void RestoreEnergy();
  static void RefillEnergy();
  /// Start-up: the stored meter brought up to now. Without a stored meter (a first run, or a
  /// store from before the meter was kept) it starts full.
  static void LoadEnergy();
  /// Stores the units and the moment the count to the next unit began.
  static void SaveEnergy();
  static bool EnoughEnergyForMission();
  static bool IsEnergyFull();
  /// Share of the bar shown: energyBar * 0.125.
  static float EnergyBarFill();
  /// Countdown to the next unit as "mm:ss" ("20:00" with no progress); empty when full.
  static std::string EnergyCountdownText();

 private:
  struct AttributeChange {
    std::string parent, node;
    std::optional<int> id;
    std::string attribute, value;
  };

  /// Brings the meter up to date once a second of real time, across scene loads.
  Coroutine energyTick();

  bool writesSuppressed() const {
    return inLoading || firstRunSetup_ || memoryOnly_ || WatchMode::on;
  }
  void resetRecordsToFirstRun();
  void keepDamagedFile(const std::string& path);
  bool writeDocument(const std::string& path, const std::string& text);
  void updateAttribute(std::string_view parentNodeTag, std::string_view nodeTag, const int* id,
                       std::string_view attributeName, std::string_view attributeValue);
  void commitAttributes(const std::vector<AttributeChange>& changes);
  bool isRecordTarget(const AttributeChange& c) const;
  /// The whole file from the records, with the unknown elements of `carry` kept.
  std::string wholeText(const XmlDocument* carry) const;

  bool firstRunSetup_ = false;
  bool firstRun_ = false;  // the last Load() found no file
  bool memoryOnly_ = false;
  int batchDepth_ = 0;
  std::vector<AttributeChange> pendingAttributes_;
  std::vector<std::pair<std::string, int>> pendingPrefs_;
  // A write failed: the file lacks changes the records hold, so the next write is a whole one.
  bool fileBehind_ = false;
};

}  // namespace tf
