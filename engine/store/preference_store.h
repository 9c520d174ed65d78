#pragma once
// The preference store: a durable key → value store on SQLite ("preferences.db" in the documents
// area). Values are any Record (strings, numbers, booleans, lists, nested records), kept as JSON
// text.
//
// Durability: write-ahead log with synchronous=FULL, so a value whose set() returned true
// survives a crash or power loss; set(map) saves all its pairs in one transaction or none.
// A file that is not a database or fails the integrity check when opened is renamed aside
// ("preferences.db.damaged-YYYYMMDD-HHMMSS", kept for a developer to look at, with its -wal and
// -shm files) and a fresh, empty store starts. If even that fails the store lives in memory for
// the run.
//
// Main thread only. A new store object on the same folder reads what the last one saved, as the
// app does after a restart.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/record.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Runtime;

class PreferenceStore {
 public:
  static constexpr const char* kFileName = "preferences.db";

  // The runtime's store, in the documents area (Runtime::service<PreferenceStore>()).
  explicit PreferenceStore(Runtime& rt);
  // A store in folder (made if missing). clock gives the seconds used to name a damaged file.
  explicit PreferenceStore(const std::filesystem::path& folder, std::function<int64_t()> clock = {});
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Nothing when the key was never saved (or its stored text no longer decodes).
  std::optional<Record> get(const std::string& key) const;
  bool set(const std::string& key, const Record& value);
  // Saves every pair in one transaction: all or nothing.
  bool set(const std::map<std::string, Record>& values);

  const std::filesystem::path& path() const { return path_; }
  // Where a damaged file found at open was moved ("" when none was).
  const std::filesystem::path& setAside() const { return setAside_; }
  // False when the store fell back to memory.
  bool durable() const { return durable_; }

 private:
  void open(const std::filesystem::path& folder);
  bool openFile();      // false: the file is damaged (or cannot be opened)
  void close();
  void moveAside();
  bool exec(const char* sql);
  bool upsert(const std::string& key, const Record& value);

  std::filesystem::path path_;
  std::filesystem::path setAside_;
  std::function<int64_t()> clock_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool durable_ = false;
};

}  // namespace engine
