/*
 * Opens one SQLite file, checks that it is sound, and keeps a prepared read and a prepared write
 * statement that get() and upsert() reuse. A damaged file is moved aside and opening is tried once
 * more; failing that, the same table is made in memory. Records are turned into JSON text on the
 * way in and decoded on the way out, and the map form of set() wraps the single write in a
 * transaction.
 */
#include "engine/store/preference_store.h"

#include <sqlite3.h>

#include <ctime>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/files/json_text.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Damaged leads to a replacement file. Failed covers other trouble, such as a lock or missing
// permission, where the file may still hold good data and so stays where it is.
enum class Opened { Ok, Damaged, Failed };

bool damagedCode(int rc) {
  // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
  // 779 & 0xff is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string stamp(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

// The clock holds rt by reference, so it must not be called after the runtime is gone;
// moveAside(), reached from open(), is its only caller.
PreferenceStore::PreferenceStore(Runtime& rt) : clock_([&rt] { return rt.osTimeSeconds(); }) {
  open(rt.service<FileAreas>().root(Area::Documents));
}

PreferenceStore::PreferenceStore(const fs::path& folder, std::function<int64_t()> clock) : clock_(std::move(clock)) {
  open(folder);
}

PreferenceStore::~PreferenceStore() { close(); }

void PreferenceStore::close() {
  // Statements go first, because sqlite3_close() refuses while one is still open. Finalizing null
  // does nothing, so this also works on a half-opened store and can be repeated.
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  select_ = upsert_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool PreferenceStore::exec(const char* sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    logWarn("preference store: '", sql, "' failed: ", err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
  }
  return rc == SQLITE_OK;
}

void PreferenceStore::open(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  path_ = folder / kFileName;

  // One pass opens the file and proves it sound; a damaged file is set aside and a fresh one made.
  auto attempt = [this]() -> Opened {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can hand back a handle even when opening fails. It stays in db_ so that open() can
    // read its error message and then close it.
    if (rc != SQLITE_OK) return Opened::Failed;
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_extended_result_codes(db_, 1);
    // The first statements read the header: a file that is not a database fails here.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
      rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return damagedCode(rc) ? Opened::Damaged : Opened::Failed;
    }
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return damagedCode(rc) ? Opened::Damaged : Opened::Failed;
    rc = sqlite3_step(check);
    const bool sound = rc == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    if (!sound && rc == SQLITE_ROW)
      logWarn("preference store fails its integrity check: ", reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
    // Done after the text has been read, since finalizing frees it, and before returning, since an
    // open statement would keep the connection from closing.
    sqlite3_finalize(check);
    if (!sound) return (rc == SQLITE_ROW || damagedCode(rc)) ? Opened::Damaged : Opened::Failed;
    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return damagedCode(rc) ? Opened::Damaged : Opened::Failed;
    return Opened::Ok;
  };

  Opened result = attempt();
  if (result == Opened::Damaged) {
    // Closed before the rename, and before attempt() overwrites db_ and would lose the old handle.
    close();
    moveAside();
    result = attempt();
  }
  durable_ = result == Opened::Ok;
  if (!durable_) {
    logError("preference store ", path_.string(), " cannot be opened (",
             db_ ? sqlite3_errmsg(db_) : "no handle", "); preferences last only for this run");
    close();
    sqlite3_open(":memory:", &db_);
    exec("CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
  }
  // Prepared last, because compiling them needs the table to exist. If preparing fails the pointer
  // stays null, and get() then returns nothing and upsert() returns false.
  sqlite3_prepare_v2(db_, "SELECT value FROM preferences WHERE key = ?1", -1, &select_, nullptr);
  sqlite3_prepare_v2(db_,
                     "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                     -1, &upsert_, nullptr);
}

void PreferenceStore::moveAside() {
  const std::string base = path_.string() + ".damaged-" + stamp(clock_ ? clock_() : std::time(nullptr));
  std::string name = base;
  std::error_code ec;
  // Two damaged files in the same second would share a stamp, so "-1", "-2" and so on are tried; a
  // rename onto an existing file could replace the earlier copy.
  for (int n = 1; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
  fs::rename(path_, name, ec);
  if (ec) {
    // Cannot keep it: remove it so the app can still start with a fresh store.
    logError("cannot move damaged preference store aside (", ec.message(), "); removing it");
    fs::remove(path_, ec);
  } else {
    setAside_ = name;
    logWarn("preference store ", path_.string(), " was damaged; kept as ", name, ", starting fresh");
  }
  // Its journal files belong to the old file: left in place they would be replayed into the new one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const fs::path side = path_.string() + suffix;
    if (!fs::exists(side, ec)) continue;
    if (!setAside_.empty()) fs::rename(side, name + suffix, ec);
    if (setAside_.empty() || ec) fs::remove(side, ec);
  }
}

std::optional<Record> PreferenceStore::get(const std::string& key) const {
  if (!select_) return std::nullopt;
  sqlite3_reset(select_);
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::optional<Record> out;
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
    const int len = sqlite3_column_bytes(select_, 0);
    out = decodeJson(std::string_view(text ? text : "", static_cast<size_t>(len)), "preference '" + key + "'");
  } else if (rc != SQLITE_DONE) {
    logWarn("preference store: reading '", key, "' failed: ", sqlite3_errmsg(db_));
  }
  // Reset at once rather than at the next call: a SELECT left on its row keeps a read transaction
  // open.
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return out;
}

bool PreferenceStore::upsert(const std::string& key, const Record& value) {
  if (!upsert_) return false;
  const std::string text = encodeJson(value);
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(upsert_, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (rc != SQLITE_DONE) logWarn("preference store: saving '", key, "' failed: ", sqlite3_errmsg(db_));
  return rc == SQLITE_DONE;
}

bool PreferenceStore::set(const std::string& key, const Record& value) { return upsert(key, value); }

bool PreferenceStore::set(const std::map<std::string, Record>& values) {
  // IMMEDIATE takes the write lock now, so a competing writer shows up here, before any pair is
  // written. An empty map commits an empty transaction and returns true.
  if (!db_ || !exec("BEGIN IMMEDIATE")) return false;
  bool ok = true;
  for (const auto& [key, value] : values)
    if (!(ok = upsert(key, value))) break;
  if (ok && exec("COMMIT")) return true;
  // Reached when a pair or the COMMIT itself failed. A failed COMMIT can leave the transaction
  // open, and the next BEGIN would then be refused.
  exec("ROLLBACK");
  return false;
}

}  // namespace engine
