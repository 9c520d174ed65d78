/*
 * Stores puzzle texts by id in a database file of the current theme, and separately turns a
 * puzzle's JSON text into a PuzzleRecord. Reading uses the documents copy if there is one and the
 * shipped file otherwise; create and insert make that copy when it is missing. All functions share
 * the one connection in State. get needs it open already, while get_value, has_key, insert and
 * create open it themselves and leave it closed, even if the caller had opened it before.
 */
#include "common/comp_db.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/record.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/files/json_text.h"
#include "engine/store/sql_database.h"
#include "globals.h"

namespace common::comp_db {
namespace {

using engine::Area;
using engine::SqlDatabase;

// The open database: a service of the runtime, so it closes with the run and a new run (as in
// tests) starts closed.
struct State {
  State() = default;
  explicit State(engine::Runtime&) {}
  std::unique_ptr<SqlDatabase> db;
};

// Without a runtime nothing is open, and nothing can be.
State& state() {
  // open and openCopy give up when areas() is null, which keeps this fallback empty.
  static State none;
  auto* rt = engine::Runtime::current();
  return rt ? rt->service<State>() : none;
}

engine::FileAreas* areas() {
  auto* rt = engine::Runtime::current();
  return rt ? &rt->service<engine::FileAreas>() : nullptr;
}

// The documents copy, made from the shipped file (or new) when missing, opened for writing.
bool openCopy() {
  auto* files = areas();
  if (!files) return false;
  State& s = state();
  // A read-write connection is on the documents copy and can be reused. A read-only one is on the
  // shipped file and has to be dropped first.
  if (s.db && s.db->mode() == SqlDatabase::Mode::ReadWrite) return true;
  s.db.reset();
  const std::string file = path();
  // The copy is made only when documents has no file, so puzzles stored earlier are not
  // overwritten.
  if (!files->exists(Area::Documents, file) && files->exists(Area::Resources, file) &&
      !files->copy(Area::Resources, file, Area::Documents, file))
    engine::logWarn("comp_db: could not copy the shipped ", file, "; starting an empty one");
  s.db = SqlDatabase::open(*files, Area::Documents, file, SqlDatabase::Mode::ReadWrite);
  return s.db != nullptr;
}

}  // namespace

// Built from the theme current at each call; the same relative path serves both file areas.
std::string path() { return "Assets/" + G().current_teheme + "/data.db"; }

void open() {
  State& s = state();
  auto* files = areas();
  // A connection that is already open stays as it is. Opening for reading never makes the
  // documents copy.
  if (s.db || !files) return;
  const std::string file = path();
  if (files->exists(Area::Documents, file))
    s.db = SqlDatabase::open(*files, Area::Documents, file, SqlDatabase::Mode::ReadWrite);
  else
    s.db = SqlDatabase::open(*files, Area::Resources, file, SqlDatabase::Mode::ReadOnly);
}

void close() { state().db.reset(); }

bool isOpen() { return state().db != nullptr; }

bool create() {
  // The && matters: db is null when openCopy fails. Rows of an existing table are left alone.
  const bool ok = openCopy() && state().db->exec("CREATE TABLE IF NOT EXISTS puzzles (id, value)");
  close();
  return ok;
}

std::optional<std::string> get(const std::string& id) {
  auto& db = state().db;
  if (!db) return std::nullopt;
  const auto rows = db->run("SELECT value FROM puzzles WHERE id = ?1", {id}, 1);
  // A failed query and an unknown id look the same to the caller.
  if (!rows || rows->empty()) return std::nullopt;
  return rows->front().front();
}

std::optional<std::string> get_value(const std::string& id) {
  open();
  auto value = get(id);
  close();
  return value;
}

bool has_key(const std::string& id) { return get_value(id).has_value(); }

bool insert(const std::string& id, const std::string& value) {
  bool ok = openCopy();
  if (ok) {
    auto& db = state().db;
    // The table puts no unique key on id, so this lookup is what prevents a second row for the
    // same puzzle. insert does not create the table; without one the statement fails and the
    // result is false.
    if (get(id)) {
      ok = db->exec("UPDATE puzzles SET value = ?2 WHERE id = ?1", {id, value});
    } else {
      ok = db->exec("INSERT INTO puzzles (id, value) VALUES (?1, ?2)", {id, value});
      if (ok) engine::logInfo("comp_db: inserted the puzzle ", id);
    }
  }
  if (!ok) engine::logWarn("comp_db: the puzzle ", id, " was not stored");
  close();
  return ok;
}

}  // namespace common::comp_db

namespace common {
namespace {

// Far outside any screen is as unusable as no number (and would overflow a float).
std::optional<float> withinReach(double v) {
  // NaN needs the first test, since it compares false with any limit. 1e6 itself still passes.
  if (!std::isfinite(v) || std::fabs(v) > 1e6) return std::nullopt;
  return static_cast<float>(v);
}

// A number, or a string that is a whole decimal number ("12", "-3.5").
std::optional<float> coordinate(const engine::Record& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_number()) return withinReach(it->get<double>());
  if (it->is_string()) return decimalCoordinate(it->get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<std::string> source(const engine::Record& object) {
  const auto it = object.find("source");
  // An empty name counts as no picture.
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::optional<float> decimalCoordinate(std::string_view text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character it cannot use, so the end must be checked: "12px"
  // reads as 12 but is refused. Empty text, a leading blank and a leading plus sign are refused
  // too.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return withinReach(v);
}

// Strict about the silhouette and lenient about pieces: a bad silhouette rejects the whole record,
// a bad piece only drops itself.
std::optional<PuzzleRecord> readPuzzleRecord(std::string_view json) {
  const auto decoded = engine::decodeJson(json, "puzzle record");
  if (!decoded || !decoded->is_object()) {
    engine::logWarn("puzzle record: not a JSON object");
    return std::nullopt;
  }
  PuzzleRecord record;
  const auto shadow = decoded->find("shadow");
  if (shadow == decoded->end() || !shadow->is_object()) {
    engine::logWarn("puzzle record: no silhouette");
    return std::nullopt;
  }
  const auto src = source(*shadow);
  const auto sx = coordinate(*shadow, "x"), sy = coordinate(*shadow, "y");
  if (!src || !sx || !sy) {
    engine::logWarn("puzzle record: the silhouette has no picture or position");
    return std::nullopt;
  }
  record.shadow = {*src, *sx, *sy};

  const auto pieces = decoded->find("pieces");
  if (pieces != decoded->end() && pieces->is_array()) {
    size_t index = 0;
    for (const auto& p : *pieces) {
      // Raised before the checks, so the log counts from 1 and gives the piece's place in the JSON
      // array, including those left out.
      ++index;
      if (!p.is_object()) {
        engine::logWarn("puzzle record: piece ", index, " is not an object; left out");
        continue;
      }
      const auto s = source(p);
      const auto tx = coordinate(p, "tx"), ty = coordinate(p, "ty"), x = coordinate(p, "x"), y = coordinate(p, "y");
      // This tests whether the values are present, not what they are, so a coordinate of 0 is
      // accepted.
      if (!s || !tx || !ty || !x || !y) {
        engine::logWarn("puzzle record: piece ", index, " has no picture or a coordinate that is no number; left out");
        continue;
      }
      record.pieces.push_back({*s, *tx, *ty, *x, *y});
    }
  }
  // Also reached when "pieces" is missing or is not an array, so a returned record has at least
  // one piece.
  if (record.pieces.empty()) {
    engine::logWarn("puzzle record: no usable pieces");
    return std::nullopt;
  }
  return record;
}

}  // namespace common
