#include "platform/storage/PreferenceStore.h"

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/storage/Paths.h"

namespace tf {
namespace {

std::unique_ptr<PreferenceStore> gShared;
unsigned gSharedGeneration = 0;

void bindKey(sqlite3_stmt* s, std::string_view key) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

PreferenceStore::PreferenceStore(const std::string& file) : file_(file) {
  persistent_ = open(file);
  if (!persistent_) {
    Log::warn("preference store ", file, " unavailable; settings last for this run only");
    Log::notifyPlayer("Settings cannot be stored on this computer; they last for this run only.");
    open(":memory:");
  }
}

PreferenceStore::~PreferenceStore() {
  for (sqlite3_stmt* s : {get_, set_, del_, clear_}) sqlite3_finalize(s);
  if (db_) sqlite3_close(db_);
}

bool PreferenceStore::open(const std::string& target) {
  if (db_) {
    for (sqlite3_stmt** s : {&get_, &set_, &del_, &clear_}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
  }
  if (sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    if (db_) Log::warn("sqlite: ", sqlite3_errmsg(db_));
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, 5000);
  // FULL makes every committed set survive power loss, not only a process crash.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value NOT NULL);";
  char* err = nullptr;
  if (sqlite3_exec(db_, setup, nullptr, nullptr, &err) != SQLITE_OK) {
    Log::warn("sqlite: ", err ? err : "setup failed");
    sqlite3_free(err);
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

sqlite3_stmt* PreferenceStore::prepare(sqlite3_stmt*& slot, const char* sql) {
  if (!slot && db_) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK) {
      Log::warnOnce(std::string("prefs-prepare:") + sql, sqlite3_errmsg(db_));
      slot = nullptr;
    }
  }
  if (slot) {
    sqlite3_reset(slot);
    sqlite3_clear_bindings(slot);
  }
  return slot;
}

PreferenceStore& PreferenceStore::shared() {
  if (!gShared || gSharedGeneration != Paths::generation()) {
    gShared.reset();
    gShared = std::make_unique<PreferenceStore>(
        Paths::join(Paths::persistentDataPath(), "prefs.sqlite3"));
    gSharedGeneration = Paths::generation();
  }
  return *gShared;
}

void PreferenceStore::closeShared() { gShared.reset(); }

int PreferenceStore::getInt(std::string_view key, int defaultValue) {
  sqlite3_stmt* s = prepare(get_, "SELECT value FROM prefs WHERE key = ?1");
  if (!s) return defaultValue;
  bindKey(s, key);
  int out = defaultValue;
  if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(s, 0);
    if (v >= INT32_MIN && v <= INT32_MAX) out = static_cast<int>(v);
  }
  sqlite3_reset(s);
  return out;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) {
  sqlite3_stmt* s = prepare(get_, "SELECT value FROM prefs WHERE key = ?1");
  std::string out(defaultValue);
  if (!s) return out;
  bindKey(s, key);
  if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_TEXT) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    out.assign(t, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  }
  sqlite3_reset(s);
  return out;
}

void PreferenceStore::setInt(std::string_view key, int value) {
  sqlite3_stmt* s = prepare(set_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
  if (!s) return;
  bindKey(s, key);
  sqlite3_bind_int64(s, 2, value);
  if (sqlite3_step(s) != SQLITE_DONE) Log::warnOnce("prefs-set", sqlite3_errmsg(db_));
  sqlite3_reset(s);
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
  sqlite3_stmt* s = prepare(set_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
  if (!s) return;
  bindKey(s, key);
  sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(s) != SQLITE_DONE) Log::warnOnce("prefs-set", sqlite3_errmsg(db_));
  sqlite3_reset(s);
}

bool PreferenceStore::hasKey(std::string_view key) {
  sqlite3_stmt* s = prepare(get_, "SELECT value FROM prefs WHERE key = ?1");
  if (!s) return false;
  bindKey(s, key);
  bool found = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_reset(s);
  return found;
}

void PreferenceStore::deleteKey(std::string_view key) {
  sqlite3_stmt* s = prepare(del_, "DELETE FROM prefs WHERE key = ?1");
  if (!s) return;
  bindKey(s, key);
  if (sqlite3_step(s) != SQLITE_DONE) Log::warnOnce("prefs-delete", sqlite3_errmsg(db_));
  sqlite3_reset(s);
}

void PreferenceStore::deleteAll() {
  sqlite3_stmt* s = prepare(clear_, "DELETE FROM prefs");
  if (!s) return;
  if (sqlite3_step(s) != SQLITE_DONE) Log::warnOnce("prefs-delete", sqlite3_errmsg(db_));
  sqlite3_reset(s);
}

}  // namespace tf
