#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tf {

/// Integers and texts by key, kept in SQLite (table prefs(key, value)). A missing key, or one
/// holding the other kind, reads as the default.
///
/// Writes are durable when they return, unless another process holds the file: then each try
/// waits kBusyTimeoutMs at most (far under a frame), the change is kept in memory (reads see
/// it), and it is retried by every later write, by flushPending() and when the store closes;
/// a change that still cannot be stored at close is reported, never dropped without a word.
///
/// A damaged file (not a database, torn, a foreign schema, a folder in its place) is kept as
/// "<file>.damaged-<timestamp>" and a fresh store made in its place (one warning); only if
/// no file can be made the store lives in memory for the run.
class PreferenceStore {
 public:
  explicit PreferenceStore(const std::string& file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  static constexpr int kBusyTimeoutMs = 3;

  /// The process-wide store: prefs.sqlite3 in the persistent data folder; reopened after
  /// Paths::setHome.
  static PreferenceStore& shared();
  /// Closes the process-wide store (tests removing their home folder).
  static void closeShared();
  /// Moves on every change made through any store, and when a store opens or closes: a
  /// value read earlier still holds while this reads the same.
  static std::uint64_t changeCount();

  int getInt(std::string_view key, int defaultValue = 0);
  std::string getString(std::string_view key, std::string_view defaultValue = {});
  void setInt(std::string_view key, int value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key);
  void deleteKey(std::string_view key);
  void deleteAll();

  /// Changes made while a batch is open are stored together in one transaction when the
  /// outermost batch ends: all of them or none.
  class Batch {
   public:
    explicit Batch(PreferenceStore& s) : s_(s) { ++s_.batchDepth_; }
    ~Batch() {
      if (--s_.batchDepth_ == 0) s_.flushPending();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PreferenceStore& s_;
  };

  /// Tries to store the changes still held in memory; true when none is left.
  bool flushPending();
  std::size_t pendingCount() const { return pending_.size() + (clearAll_ ? 1 : 0); }

  /// A key's value, or its absence (Delete).
  struct Pending {
    enum Kind { Int, Text, Delete } kind = Int;
    std::int64_t number = 0;
    std::string text;
  };
  using Values = std::map<std::string, Pending, std::less<>>;

  /// From now on keeps what each key held before its first change (a level run, so that it
  /// can be ridden again from the values it began with). A new log replaces an open one.
  void beginUndoLog();
  /// What the changed keys held when the log began; the log goes on.
  Values undoLog() const { return undo_ ? *undo_ : Values{}; }
  void endUndoLog() { undo_.reset(); }
  /// While a scratch layer is open, reads see it first (it starts with `start`) and changes
  /// stay in it, never reaching the file; closing drops them.
  void openScratch(Values start);
  void closeScratch();
  bool scratchOpen() const { return scratch_.has_value(); }

  const std::string& file() const { return file_; }
  /// False when the store fell back to memory.
  bool persistent() const { return persistent_; }
  /// Where a damaged file was kept at open (empty when it was sound).
  const std::string& keptDamagedAs() const { return keptDamaged_; }

 private:
  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult open(const std::string& target, std::string& why);
  void close();
  bool keepDamaged(const std::string& why);
  sqlite3_stmt* prepare(sqlite3_stmt*& slot, const char* sql);
  bool stepOk(sqlite3_stmt* s, int want);

  const Pending* pendingFor(std::string_view key) const;
  Pending stored(std::string_view key);
  const Pending* readThrough(std::string_view key);
  void logBefore(std::string_view key);
  void enqueue(std::string_view key, Pending p);

  std::string file_;
  bool persistent_ = false;
  std::string keptDamaged_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  std::map<std::string, Pending, std::less<>> pending_;
  bool clearAll_ = false;
  std::optional<Values> undo_, scratch_;
  int batchDepth_ = 0;
  bool closing_ = false;
};

}  // namespace tf
