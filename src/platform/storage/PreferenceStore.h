#pragma once

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tf {

/// Integers and texts by key, kept in SQLite (table prefs(key, value)). Every set is durable
/// before it returns. A missing key, or one holding the other kind, reads as the default.
/// If the file cannot be opened the store lives in memory for the run (one warning).
class PreferenceStore {
 public:
  explicit PreferenceStore(const std::string& file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// The process-wide store: prefs.sqlite3 in the persistent data folder; reopened after
  /// Paths::setHome.
  static PreferenceStore& shared();
  /// Closes the process-wide store (tests removing their home folder).
  static void closeShared();

  int getInt(std::string_view key, int defaultValue = 0);
  std::string getString(std::string_view key, std::string_view defaultValue = {});
  void setInt(std::string_view key, int value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key);
  void deleteKey(std::string_view key);
  void deleteAll();

  const std::string& file() const { return file_; }
  /// False when the store fell back to memory.
  bool persistent() const { return persistent_; }

 private:
  bool open(const std::string& target);
  sqlite3_stmt* prepare(sqlite3_stmt*& slot, const char* sql);

  std::string file_;
  bool persistent_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
};

}  // namespace tf
