#pragma once
// common.comp_db: the puzzle database of the earlier puzzle scenes, one row per puzzle id in the
// table `puzzles` (`id`, `value`), the value a PuzzleRecord as JSON text.
//
// Where it lives: the theme ships "Assets/<theme>/data.db" in the resources, which is never
// written. The first write (create or insert) copies that file to the same path in the documents
// area (or starts a new one there when none ships), and from then on every operation uses the
// copy; before that, reads open the shipped file read-only.
//
// Every id and value is a bound parameter. A statement that fails is reported: a console line,
// and false from create and insert. get on a closed database, a missing file or a missing table
// gives nothing and creates nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common::comp_db {

// The database's path, in either area.
std::string path();

// Opens the database unless it is open (a missing file leaves it closed).
void open();
void close();
bool isOpen();
// Creates the table in the documents copy when it is missing; true when it is there.
bool create();
// The value of the id's row on the open database; nothing when closed or when there is none.
std::optional<std::string> get(const std::string& id);
// open, get, close.
std::optional<std::string> get_value(const std::string& id);
bool has_key(const std::string& id);
// Stores the value under the id (replacing its row) in the documents copy; true when stored.
bool insert(const std::string& id, const std::string& value);

}  // namespace common::comp_db

namespace common {

// One puzzle as the database holds it, in content units of a design 480 units wide; every point
// is a centre.
struct PuzzleRecord {
  struct Shadow {
    std::string source;
    float x = 0, y = 0;
  };
  struct Piece {
    std::string source;
    float tx = 0, ty = 0;  // where it belongs
    float x = 0, y = 0;    // where it starts
  };
  Shadow shadow;
  std::vector<Piece> pieces;  // authoring order
};

// A coordinate written as text, as records and scene documents may hold it: the whole text one
// decimal number ("12", "-3.5"), finite and within 1e6 of the origin; else nothing.
std::optional<float> decimalCoordinate(std::string_view text);

// Decodes a stored value. Coordinates are numbers or decimal strings. Nothing (and a console
// line) when the text is not JSON, or the silhouette or every piece is missing or unusable; a
// piece without a picture path or with a coordinate that is no number is left out with a line.
std::optional<PuzzleRecord> readPuzzleRecord(std::string_view json);

}  // namespace common
