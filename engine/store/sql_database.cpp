/*
 * Opens SQLite files in the engine's file areas and runs one statement per call on them. open()
 * resolves an area and path to a file and leaves the rest to openFile(), which builds the object
 * only around a connection that opened. run() prepares, checks, binds and steps, returning rows as
 * text; exec() is run() with the rows dropped.
 */
#include "engine/store/sql_database.h"

#include <sqlite3.h>

#include <utility>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace engine {

SqlDatabase::SqlDatabase(sqlite3* db, fs::path path, Mode mode) : db_(db), path_(std::move(path)), mode_(mode) {}

SqlDatabase::~SqlDatabase() { sqlite3_close(db_); }

std::unique_ptr<SqlDatabase> SqlDatabase::open(const FileAreas& areas, Area area, std::string_view path, Mode mode) {
  if (mode == Mode::ReadWrite && area == Area::Resources) {
    logWarn("database '", std::string(path), "': the resources area is read-only");
    return nullptr;
  }
  const auto file = areas.locate(area, path);
  if (!file) return nullptr;
  return openFile(*file, mode);
}

std::unique_ptr<SqlDatabase> SqlDatabase::openFile(const fs::path& file, Mode mode) {
  std::error_code ec;
  if (mode == Mode::ReadOnly && !fs::is_regular_file(file, ec)) return nullptr;  // nothing to read, nothing made
  // The error is not examined: if the folder is still missing, the open below fails and logs it.
  if (mode == Mode::ReadWrite) fs::create_directories(file.parent_path(), ec);
  // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use one
  // object at the same time.
  const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    logWarn("database '", file.string(), "' did not open: ", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // A failed open can still yield a handle that has to be released, after its message has been
    // read; closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  return std::unique_ptr<SqlDatabase>(new SqlDatabase(db, file, mode));
}

std::optional<std::vector<SqlDatabase::Row>> SqlDatabase::run(std::string_view sql,
                                                              std::initializer_list<std::string_view> values,
                                                              size_t maxRows) {
  auto fail = [&](const char* what) -> std::optional<std::vector<Row>> {
    logWarn("database '", path_.filename().string(), "': ", what, " of '", std::string(sql),
            "' failed: ", sqlite3_errmsg(db_));
    return std::nullopt;
  };
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  // Blank or comment-only SQL prepares without error but gives no statement, so raw is tested as
  // well.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK || !raw)
    return fail("preparing");
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
  // One statement a call: text after it would silently never run.
  if (std::string_view(tail, static_cast<size_t>(sql.data() + sql.size() - tail)).find_first_not_of(" \t\n;") !=
      std::string_view::npos) {
    logWarn("database '", path_.filename().string(), "': '", std::string(sql), "' holds more than one statement");
    return std::nullopt;
  }
  // SQLite reads an unbound parameter as NULL, so too few values would otherwise run with wrong
  // data.
  if (static_cast<size_t>(sqlite3_bind_parameter_count(raw)) != values.size()) {
    logWarn("database '", path_.filename().string(), "': '", std::string(sql), "' takes ",
            sqlite3_bind_parameter_count(raw), " values, ", values.size(), " given");
    return std::nullopt;
  }
  int index = 1;
  // Parameters count from 1. A view with null data is bound as "", because a null pointer would
  // bind SQL NULL.
  for (std::string_view v : values)
    if (sqlite3_bind_text(raw, index++, v.data() ? v.data() : "", static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK)
      return fail("binding");

  std::vector<Row> rows;
  // The limit is tested before each step, so with maxRows 0 the statement does not execute at all.
  while (rows.size() < maxRows) {
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE) return rows;
    if (rc != SQLITE_ROW) return fail("running");
    Row row;
    const int columns = sqlite3_column_count(raw);
    for (int c = 0; c < columns; ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
      if (!text) {
        row.emplace_back();
        continue;
      }
      // The length is asked for after the text, so it counts the bytes of that text, and embedded
      // zero bytes are kept.
      row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(raw, c))));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

bool SqlDatabase::exec(std::string_view sql, std::initializer_list<std::string_view> values) {
  return run(sql, values).has_value();
}

}  // namespace engine
