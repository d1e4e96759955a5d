/*
 * Stores settings in SQLite behind layers held in memory. A change passes through enqueue into the
 * scratch layer if one is open, otherwise into pending_, and flushPending writes pending_ to the
 * file in one transaction. Reads go the other way: scratch first, then pending_, then the file,
 * unless a kept deleteAll hides the file's rows. Opening checks the file before writing to it,
 * sets a damaged one aside and falls back to a memory database as a last resort. The change
 * counter is shared by all stores, so a cached value can be tested with one comparison.
 */
#include "platform/storage/PreferenceStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"

namespace tf {
namespace {

std::unique_ptr<PreferenceStore> gShared;
unsigned gSharedGeneration = 0;
std::chrono::steady_clock::time_point gLastRetry{};
std::uint64_t gChanges = 0;

// Keys are not null-terminated, so the length is passed along. SQLITE_TRANSIENT makes SQLite take
// its own copy, so the key need not outlive the call.
void bindKey(sqlite3_stmt* s, std::string_view key) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

bool busy(int rc) {
  // The low byte is the primary code, so extended codes match too: SQLITE_BUSY_SNAPSHOT is 517,
  // and 517 & 0xFF is 5, SQLITE_BUSY.
  rc &= 0xFF;
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Codes that say the file is not a sound preference store (as opposed to a busy one).
bool damageCode(int rc) {
  rc &= 0xFF;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_CANTOPEN ||
         rc == SQLITE_FORMAT || rc == SQLITE_SCHEMA || rc == SQLITE_ERROR;
}

}  // namespace

PreferenceStore::PreferenceStore(const std::string& file) : file_(file) {
  ++gChanges;
  std::string why;
  OpenResult r = open(file, why);
  // Only damage earns a second try, and only once the old file has been moved out of the way. A
  // plain failure, or a damaged file that cannot be set aside, goes on to the memory store.
  if (r == OpenResult::Damaged && keepDamaged(why)) r = open(file, why);
  persistent_ = r == OpenResult::Ok;
  if (!persistent_) {
    Log::warn("preference store ", file, " unavailable (", why,
              "); settings last for this run only");
    Log::notifyPlayer("Settings cannot be stored on this computer; they last for this run only.");
    open(":memory:", why);
  }
}

PreferenceStore::~PreferenceStore() {
  // The process-wide store closes during exit, when the log may be gone: plain stderr here.
  closing_ = true;
  ++gChanges;
  if (pendingCount() > 0 && db_) {
    // Closing is the last chance: wait longer than a frame's try.
    sqlite3_busy_timeout(db_, 2000);
    flushPending();
  }
  if (pendingCount() > 0) {
    std::fprintf(stderr,
                 "trailflip warning: preference store %s: %zu change(s) could not be stored "
                 "(the file stayed busy or failed)\n",
                 file_.c_str(), pendingCount());
  }
  close();
}

// Statements are finalized first because sqlite3_close refuses a connection that still has some.
// Finalizing a null slot does nothing, so this can run on a store that is half open or already
// closed.
void PreferenceStore::close() {
  for (sqlite3_stmt** s : {&get_, &set_, &del_, &clear_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool PreferenceStore::keepDamaged(const std::string& why) {
  // The connection must let go of the file before it is renamed.
  close();
  keptDamaged_ = DurableFile::keepAside(file_);
  // No name means no copy was kept; returning false stops the constructor from opening the damaged
  // file again.
  if (keptDamaged_.empty()) return false;
  // The journal files belong to the damaged copy, not to the fresh store.
  std::rename((file_ + "-wal").c_str(), (keptDamaged_ + "-wal").c_str());
  ::unlink((file_ + "-shm").c_str());
  Log::warn("preference store ", file_, " is damaged (", why, "); kept as ", keptDamaged_,
            ", starting a fresh one");
  Log::notifyPlayer("Your settings file was damaged. A copy is kept; settings start afresh.");
  return true;
}

PreferenceStore::OpenResult PreferenceStore::open(const std::string& target, std::string& why) {
  close();
  const bool memory = target == ":memory:";
  struct stat st {};
  // Anything else at this path, such as a folder, is reported as damage so that the constructor
  // sets it aside. A path that does not exist passes, and SQLite creates the file.
  if (!memory && ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return OpenResult::Damaged;
  }
  int rc =
      sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code) {
    // The message belongs to the connection, so it is copied before close. SQLite can hand back a
    // connection even when opening fails, and that one needs closing as well.
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    close();
    // A file that cannot even be opened for lack of a folder or rights is no damage of its own.
    if ((code & 0xFF) == SQLITE_CANTOPEN && ::stat(target.c_str(), &st) != 0)
      return OpenResult::Failed;
    return damageCode(code) ? OpenResult::Damaged : OpenResult::Failed;
  };
  if (rc != SQLITE_OK) return fail(rc);
  // Opening may meet another process mid-write: wait a little longer than a write's try.
  sqlite3_busy_timeout(db_, 200);
  // Checked before anything is written, so a damaged file is kept as it was found.
  if (!memory) {
    // A torn file opens; its pages only fail when read.
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    // Copied into a string because the column text dies with the statement. A sound file gives a
    // single row reading "ok".
    std::string check = rc == SQLITE_ROW && sqlite3_column_text(s, 0)
                            ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                            : std::string();
    sqlite3_finalize(s);
    // A file locked by another process is not treated as damaged: the check is passed over and
    // opening goes on.
    if (rc != SQLITE_ROW && !busy(rc)) return fail(rc);
    if (rc == SQLITE_ROW && check != "ok") {
      why = "integrity check: " + check;
      close();
      return OpenResult::Damaged;
    }
    // The table must be the one this store writes: a key that is unique, and a value.
    std::string columns;
    rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &s, nullptr);
    while (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      // Column 1 of table_info is the name and column 5 is nonzero for a primary key part, so this
      // store's own table spells "key*;value;".
      columns += reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      columns += sqlite3_column_int(s, 5) ? "*;" : ";";
    }
    sqlite3_finalize(s);
    // An empty list means the table does not exist yet; the setup below creates it.
    if (rc == SQLITE_OK && !columns.empty() && columns != "key*;value;") {
      why = "unknown table layout " + columns;
      close();
      return OpenResult::Damaged;
    }
  }
  // FULL makes every committed set survive power loss, not only a process crash.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value NOT NULL);";
  if ((rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr)) != SQLITE_OK && !busy(rc))
    return fail(rc);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  return OpenResult::Ok;
}

// Compiles a statement on first use and keeps it in its slot until close. Each call hands it back
// reset and with no bindings, so no value from an earlier use leaks into the next. After a failed
// compile the slot stays null and the next call tries again.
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

bool PreferenceStore::stepOk(sqlite3_stmt* s, int want) {
  const int rc = sqlite3_step(s);
  // Reset at once, whatever the result: a statement left mid-step would keep its hold on the
  // database.
  sqlite3_reset(s);
  return rc == want;
}

PreferenceStore& PreferenceStore::shared() {
  if (!gShared || gSharedGeneration != Paths::generation()) {
    // The old store is destroyed before the new one is built, so its last flush and its close are
    // over before another connection opens. References returned earlier are dead from here on.
    gShared.reset();
    gShared = std::make_unique<PreferenceStore>(
        Paths::join(Paths::persistentDataPath(), "prefs.sqlite3"));
    gSharedGeneration = Paths::generation();
  }
  // Kept changes are retried as the game goes on, not only when the next write comes; at most
  // twice a second, so a store held elsewhere costs one short wait now and then.
  if (gShared->pendingCount() > 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now - gLastRetry > std::chrono::milliseconds(500)) {
      gLastRetry = now;
      gShared->flushPending();
    }
  }
  return *gShared;
}

void PreferenceStore::closeShared() { gShared.reset(); }

std::uint64_t PreferenceStore::changeCount() { return gChanges; }

// Null means that no layer in memory knows the key and the file may be asked. A deleted key is not
// null: it has an entry of kind Delete, which must hide any row still in the file.
const PreferenceStore::Pending* PreferenceStore::pendingFor(std::string_view key) const {
  if (scratch_) {
    if (auto it = scratch_->find(key); it != scratch_->end()) return &it->second;
  }
  auto it = pending_.find(key);
  return it == pending_.end() ? nullptr : &it->second;
}

PreferenceStore::Pending PreferenceStore::stored(std::string_view key) {
  Pending out;
  // Absence is the starting answer; only an integer or text found below replaces it.
  out.kind = Pending::Delete;
  if (const Pending* p = pendingFor(key)) return *p;
  if (clearAll_) return out;
  sqlite3_stmt* s = prepare(get_, "SELECT value FROM prefs WHERE key = ?1");
  if (!s) return out;
  bindKey(s, key);
  if (sqlite3_step(s) == SQLITE_ROW) {
    if (sqlite3_column_type(s, 0) == SQLITE_INTEGER) {
      out.kind = Pending::Int;
      out.number = sqlite3_column_int64(s, 0);
    } else if (sqlite3_column_type(s, 0) == SQLITE_TEXT) {
      out.kind = Pending::Text;
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      // The byte count is used instead of a terminator, so text with embedded zero bytes comes
      // back whole.
      out.text.assign(t, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
  }
  sqlite3_reset(s);
  return out;
}

// With a scratch layer open this never returns null, so the getters stop here and do not query the
// file themselves. The pointer leads into a map node and holds until that entry is erased or its
// layer is dropped.
const PreferenceStore::Pending* PreferenceStore::readThrough(std::string_view key) {
  if (!scratch_) return pendingFor(key);
  // Nothing reaches the file while the layer is open: what it holds is read once and kept.
  auto it = scratch_->find(key);
  if (it == scratch_->end()) it = scratch_->emplace(std::string(key), stored(key)).first;
  return &it->second;
}

void PreferenceStore::logBefore(std::string_view key) {
  // Only the first change of a key is logged: if it held 3 and is set to 5 and then 7, the log
  // keeps 3.
  if (undo_ && undo_->find(key) == undo_->end()) undo_->emplace(std::string(key), stored(key));
}

void PreferenceStore::beginUndoLog() { undo_.emplace(); }

void PreferenceStore::openScratch(Values start) {
  ++gChanges;
  scratch_ = std::move(start);
}

void PreferenceStore::closeScratch() {
  ++gChanges;
  scratch_.reset();
}

void PreferenceStore::enqueue(std::string_view key, Pending p) {
  ++gChanges;
  if (scratch_) {
    (*scratch_)[std::string(key)] = std::move(p);
    return;
  }
  // Must come before pending_ is touched, because stored() looks there first and would otherwise
  // log the new value as the old one.
  logBefore(key);
  auto it = pending_.find(key);
  if (it == pending_.end())
    pending_.emplace(std::string(key), std::move(p));
  else
    it->second = std::move(p);
  if (batchDepth_ == 0) flushPending();
}

bool PreferenceStore::flushPending() {
  if (pendingCount() == 0) return true;
  if (!db_) return false;
  // IMMEDIATE takes the write lock at the start, so a file held by another process fails here,
  // before any row has been changed.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  bool ok = rc == SQLITE_OK;
  // The clear runs before the kept changes because deleteAll empties pending_, so whatever is
  // there now was set afterwards. For deleteAll and then setInt("b", 2), two changes are pending
  // and the file ends up holding only b.
  if (ok && clearAll_) {
    sqlite3_stmt* s = prepare(clear_, "DELETE FROM prefs");
    ok = s && stepOk(s, SQLITE_DONE);
  }
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const Pending& p = it->second;
    sqlite3_stmt* s =
        p.kind == Pending::Delete
            ? prepare(del_, "DELETE FROM prefs WHERE key = ?1")
            : prepare(set_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
    if (!s) {
      ok = false;
      break;
    }
    bindKey(s, it->first);
    if (p.kind == Pending::Int) sqlite3_bind_int64(s, 2, p.number);
    if (p.kind == Pending::Text)
      sqlite3_bind_text(s, 2, p.text.data(), static_cast<int>(p.text.size()), SQLITE_TRANSIENT);
    ok = stepOk(s, SQLITE_DONE);
  }
  if (ok) ok = (rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)) == SQLITE_OK;
  if (!ok) {
    // Copied before the rollback, which would replace the connection's message.
    const std::string why = sqlite3_errmsg(db_);
    // Autocommit is on when no transaction is open, either because BEGIN failed or because SQLite
    // already rolled back by itself.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!closing_)
      Log::warnOnce("prefs-pending:" + file_,
                    "preference store " + file_ + " cannot be written now (" + why + "); " +
                        std::to_string(pendingCount()) + " change(s) kept and retried");
    return false;
  }
  // Forgotten only after the commit; each failure above leaves the changes in place for the next
  // try.
  pending_.clear();
  clearAll_ = false;
  return true;
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) {
  if (const Pending* p = readThrough(key)) {
    // The stored number is 64 bits wide. One that does not fit an int, such as 3000000000, reads
    // as the default instead of being cut down.
    if (p->kind == Pending::Int && p->number >= INT32_MIN && p->number <= INT32_MAX)
      return static_cast<int>(p->number);
    return defaultValue;
  }
  // A kept deleteAll has not reached the file yet, so the rows still there must not be read.
  if (clearAll_) return defaultValue;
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
  std::string out(defaultValue);
  if (const Pending* p = readThrough(key)) return p->kind == Pending::Text ? p->text : out;
  if (clearAll_) return out;
  sqlite3_stmt* s = prepare(get_, "SELECT value FROM prefs WHERE key = ?1");
  if (!s) return out;
  bindKey(s, key);
  // The type is tested before the text is fetched, because sqlite3_column_text would turn a number
  // into text.
  if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_TEXT) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    out.assign(t, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  }
  sqlite3_reset(s);
  return out;
}

void PreferenceStore::setInt(std::string_view key, int value) {
  Pending p;
  p.kind = Pending::Int;
  p.number = value;
  enqueue(key, std::move(p));
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
  Pending p;
  p.kind = Pending::Text;
  p.text = std::string(value);
  enqueue(key, std::move(p));
}

bool PreferenceStore::hasKey(std::string_view key) {
  // A kept deletion answers false even while the file still has the row.
  if (const Pending* p = readThrough(key)) return p->kind != Pending::Delete;
  if (clearAll_) return false;
  sqlite3_stmt* s = prepare(get_, "SELECT value FROM prefs WHERE key = ?1");
  if (!s) return false;
  bindKey(s, key);
  bool found = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_reset(s);
  return found;
}

// The deletion is queued like any other value, so it too is batched, logged for undo and retried
// while the file is busy.
void PreferenceStore::deleteKey(std::string_view key) {
  Pending p;
  p.kind = Pending::Delete;
  enqueue(key, std::move(p));
}

void PreferenceStore::deleteAll() {
  ++gChanges;
  if (scratch_) {
    // The scratch layer cannot hide the stored keys; it only drops its own changes.
    scratch_->clear();
    return;
  }
  // Earlier kept changes would be wiped by the clear anyway. Dropping them leaves pending_ with
  // only what is set after this point, the order flushPending relies on.
  pending_.clear();
  clearAll_ = true;
  if (batchDepth_ == 0) flushPending();
}

}  // namespace tf
