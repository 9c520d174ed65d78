#pragma once
// A small SQLite handle for an area's database file (the preference store keeps its own).
//
// A file is opened read-only or read-write. Read-only never creates anything: a missing file
// fails to open. Read-write creates the file (and its folders) when missing and is refused in
// the resources area, which is never written. Paths are confined to their area like every other
// file path (FileAreas::locate).
//
// Statements are prepared from fixed text; every value travels as a bound parameter, never as
// part of the text. Every result is checked: a statement that fails to prepare, bind or step
// gives nothing and writes a console line naming the statement and SQLite's reason.
//
// Main thread only.
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/file_areas.h"

struct sqlite3;

namespace engine {

class SqlDatabase {
 public:
  enum class Mode { ReadOnly, ReadWrite };
  // One result row: each column's text, nothing for NULL.
  using Row = std::vector<std::optional<std::string>>;

  // Null (and a console line) when the file cannot be opened in that mode.
  static std::unique_ptr<SqlDatabase> open(const FileAreas& areas, Area area, std::string_view path, Mode mode);
  static std::unique_ptr<SqlDatabase> openFile(const std::filesystem::path& file, Mode mode);
  ~SqlDatabase();
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;

  // Runs one statement with values bound to its parameters (?1, ?2 ... in order) and returns at
  // most maxRows rows; nothing when any step fails (a write then changes nothing).
  std::optional<std::vector<Row>> run(std::string_view sql, std::initializer_list<std::string_view> values = {},
                                      size_t maxRows = static_cast<size_t>(-1));
  // run() for statements whose rows do not matter: true when it succeeded.
  bool exec(std::string_view sql, std::initializer_list<std::string_view> values = {});
  Mode mode() const { return mode_; }

 private:
  SqlDatabase(sqlite3* db, std::filesystem::path path, Mode mode);

  sqlite3* db_;
  std::filesystem::path path_;
  Mode mode_;
};

}  // namespace engine
