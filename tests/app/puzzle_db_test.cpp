// The puzzle database of the earlier puzzle scenes: the shipped file is only ever read, writes go
// to the documents copy made at the first write, failures are reported, and stored records decode
// into PuzzleRecords whatever their coordinates look like.
#include "common/comp_db.h"

#include <gtest/gtest.h>

#include <string>

#include "app/fixtures/app_fixture.h"
#include "engine/store/sql_database.h"

namespace {

namespace fs = std::filesystem;
namespace db = common::comp_db;
using engine::SqlDatabase;

// Each test first puts its files in place with ship(), then calls startApp() and works through the
// comp_db functions, checking both what those return and what lies on disk. The two paths share
// one relative name under different roots, so a write that landed in the wrong place shows up in
// one file or the other.
class PuzzleDb : public apptest::AppTest {
 protected:
  // The base SetUp has to be called by hand because this override replaces it. startApp() is left
  // to the tests, so that they can still add a shipped file before the app runs.
  void SetUp() override {
    AppTest::SetUp();
    writeShell();
  }
  fs::path shipped() { return res / "Assets/Cars/data.db"; }
  fs::path copy() { return docs / "Assets/Cars/data.db"; }
  // A shipped file with the table (and the rows given), written before the app starts.
  void ship(bool withTable, const std::vector<std::pair<std::string, std::string>>& rows = {}) {
    // The handle is local, so the file is closed again when ship() returns and the app does not
    // meet a second open connection.
    auto file = SqlDatabase::openFile(shipped(), SqlDatabase::Mode::ReadWrite);
    // A failed ASSERT leaves only this helper, not the calling test, which then runs on without
    // the expected rows.
    ASSERT_TRUE(file);
    if (withTable) ASSERT_TRUE(file->exec("CREATE TABLE puzzles (id, value)"));
    // Values are bound as ?1 and ?2 instead of being pasted into the SQL, so quotes in a test
    // value cannot break the statement.
    for (const auto& [id, value] : rows) ASSERT_TRUE(file->exec("INSERT INTO puzzles VALUES (?1, ?2)", {id, value}));
  }
  // Counts through its own read-only connection, independent of comp_db. A result of -1 means the
  // file would not open or the query failed, for instance without the table, which keeps it apart
  // from 0, a readable table without that id.
  int rowsIn(const fs::path& file, const std::string& id) {
    auto handle = SqlDatabase::openFile(file, SqlDatabase::Mode::ReadOnly);
    if (!handle) return -1;
    const auto rows = handle->run("SELECT count(*) FROM puzzles WHERE id = ?1", {id});
    return rows ? std::stoi(*(*rows)[0][0]) : -1;
  }
};

TEST_F(PuzzleDb, NoFileOrNoTableGivesNothingAndMakesNothing) {
  // The order matters: the pass without a file has to come first, because the file that
  // ship(false) makes stays for the rest of the test.
  for (const bool withFile : {false, true}) {
    SCOPED_TRACE(withFile ? "a shipped file without the table" : "no file at all");
    if (withFile) ship(false);
    startApp();
    // Taken after startApp(), so the later comparison covers just the database calls below.
    const std::string before = withFile ? apptest::readFile(shipped()) : "";
    EXPECT_FALSE(db::get_value("car"));
    EXPECT_FALSE(db::has_key("car"));
    EXPECT_FALSE(db::get("car")) << "closed";
    db::open();
    // Opening succeeds on a file that lacks the table; it is the read that then finds nothing.
    EXPECT_EQ(db::isOpen(), withFile);
    EXPECT_FALSE(db::get("car"));
    db::close();
    EXPECT_FALSE(db::isOpen());
    EXPECT_FALSE(fs::exists(copy()));
    EXPECT_EQ(fs::exists(shipped()), withFile);
    if (withFile) EXPECT_EQ(apptest::readFile(shipped()), before);
  }
}

TEST_F(PuzzleDb, ReadsTheShippedFileAndWritesOnlyTheDocumentsCopy) {
  ship(true, {{"car", "shipped value"}});
  startApp();
  const std::string before = apptest::readFile(shipped());
  EXPECT_EQ(db::get_value("car"), "shipped value");
  EXPECT_TRUE(db::has_key("car"));
  // get reads only between open and close.
  EXPECT_FALSE(db::get("car"));
  db::open();
  EXPECT_EQ(db::get("car"), "shipped value");
  db::close();
  EXPECT_FALSE(fs::exists(copy())) << "reading made no copy";

  // Holds an apostrophe, escaped double quotes and a piece of SQL, so it comes back unchanged only
  // if insert treats the value as data and not as statement text.
  const std::string quoted = R"({"shadow":{"source":"it's \"here\"','); DROP TABLE puzzles; --"}})";
  ASSERT_TRUE(db::insert("canoe", quoted));
  ASSERT_TRUE(fs::exists(copy()));
  EXPECT_EQ(db::get_value("canoe"), quoted);
  EXPECT_EQ(db::get_value("car"), "shipped value") << "the copy starts from the shipped rows";
  // A second insert of one id replaces its value and keeps one row.
  ASSERT_TRUE(db::insert("canoe", "second"));
  EXPECT_EQ(db::get_value("canoe"), "second");
  // Counted directly because get_value would look the same with a stale second row. The table is
  // created without a unique constraint on id, so nothing in the schema prevents duplicates.
  EXPECT_EQ(rowsIn(copy(), "canoe"), 1);
  EXPECT_EQ(apptest::readFile(shipped()), before);
  // Zero and not -1: the shipped table is still there and readable, it just never received the
  // row.
  EXPECT_EQ(rowsIn(shipped(), "canoe"), 0);
  EXPECT_FALSE(db::isOpen()) << "insert closes";
}

TEST_F(PuzzleDb, AnOpenDatabaseEndsWithItsRun) {
  ship(true, {{"car", "shipped value"}});
  startApp();
  db::open();
  // Without this check the closed state after the second startApp() would prove nothing.
  ASSERT_TRUE(db::isOpen());
  // A new run (its runtime may well stand where the old one stood) starts closed.
  startApp();
  EXPECT_FALSE(db::isOpen());
  EXPECT_FALSE(db::get("car"));
}

TEST_F(PuzzleDb, AFailedWriteIsReportedAndTheInsertionLineFollowsOnlyAStoredRow) {
  startApp();  // nothing shipped: the first write starts an empty copy, without the table
  // Capturing starts just before the call, so the log searched below holds only what was written
  // during this insert.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(db::insert("car", "v"));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("no such table"), std::string::npos) << log;
  EXPECT_NE(log.find("was not stored"), std::string::npos) << log;
  EXPECT_EQ(log.find("inserted"), std::string::npos) << log;
  EXPECT_FALSE(db::get_value("car"));

  ASSERT_TRUE(db::create());
  ASSERT_TRUE(db::create()) << "a second create finds the table";
  // The first pass stores a new row and must log the insertion line; the second replaces "one"
  // with "two", which also returns true but must not log it.
  for (const bool first : {true, false}) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(db::insert("car", first ? "one" : "two"));
    log = testing::internal::GetCapturedStderr();
    // Compares two booleans: found must equal first, so a missing line in pass one and an extra
    // line in pass two both fail.
    EXPECT_EQ(log.find("inserted the puzzle car") != std::string::npos, first) << log;
  }
  EXPECT_EQ(db::get_value("car"), "two");
  EXPECT_FALSE(fs::exists(shipped()));
}

TEST(PuzzleRecordReader, TakesNumbersAndDecimalStrings) {
  const auto r = common::readPuzzleRecord(R"({
    "shadow": {"source": "Assets/Cars/images/car/shadow.png", "x": "240.5", "y": 160},
    "pieces": [
      {"source": "a.png", "tx": 10, "ty": "20", "x": -3.25, "y": "4"},
      {"source": "b.png", "tx": "1e2", "ty": 0, "x": 0, "y": 0}
    ]})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->shadow.source, "Assets/Cars/images/car/shadow.png");
  EXPECT_FLOAT_EQ(r->shadow.x, 240.5f);
  EXPECT_FLOAT_EQ(r->shadow.y, 160);
  ASSERT_EQ(r->pieces.size(), 2u);
  EXPECT_EQ(r->pieces[0].source, "a.png");
  EXPECT_FLOAT_EQ(r->pieces[0].ty, 20);
  EXPECT_FLOAT_EQ(r->pieces[0].x, -3.25f);
  // The string "1e2" is read with its exponent, giving 100; a reader that stopped at the first
  // non-digit would give 1.
  EXPECT_FLOAT_EQ(r->pieces[1].tx, 100);
}

TEST(PuzzleRecordReader, UnusableRecordsCountAsNoneAndBadPiecesAreLeftOut) {
  // These two fragments are valid by themselves and are joined into the cases below, so that a
  // case can vary one part and keep the rest usable.
  const std::string shadow = R"("shadow": {"source": "s.png", "x": 1, "y": 2})";
  const std::string good = R"({"source": "a.png", "tx": 1, "ty": 2, "x": 3, "y": 4})";
  const struct {
    const char* what;
    std::string json;
    int pieces;  // -1: no record
  } cases[] = {
      {"not JSON", "{\"shadow\": ", -1},
      {"not an object", "[1, 2]", -1},
      {"no silhouette", "{\"pieces\": [" + good + "]}", -1},
      {"silhouette without a picture", R"({"shadow": {"x": 1, "y": 2}, "pieces": [)" + good + "]}", -1},
      {"silhouette at no number", R"({"shadow": {"source": "s.png", "x": "left", "y": 2}, "pieces": [)" + good + "]}",
       -1},
      {"no pieces", "{" + shadow + "}", -1},
      {"pieces not a list", "{" + shadow + ", \"pieces\": {}}", -1},
      {"only unusable pieces", "{" + shadow + R"(, "pieces": [{"source": "a.png", "tx": 1}])", -1},
      {"a piece at a word", "{" + shadow + R"(, "pieces": [)" + good +
                                R"(, {"source": "b.png", "tx": "12px", "ty": 2, "x": 3, "y": 4}]})", 1},
      {"a piece at a list", "{" + shadow + R"(, "pieces": [)" + good +
                                R"(, {"source": "b.png", "tx": [1], "ty": 2, "x": 3, "y": 4}]})", 1},
      {"a piece beyond any screen", "{" + shadow + R"(, "pieces": [)" + good +
                                        R"(, {"source": "b.png", "tx": "1e400", "ty": 2, "x": 3e30, "y": 4}]})", 1},
      {"a piece without a picture", "{" + shadow + R"(, "pieces": [)" + good + R"(, {"tx": 1, "ty": 2, "x": 3, "y": 4}, 7]})",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = common::readPuzzleRecord(c.json);
    // An expected absence ends the case here, since the checks below dereference r.
    if (c.pieces < 0) {
      EXPECT_FALSE(r);
      continue;
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(static_cast<int>(r->pieces.size()), c.pieces);
    // The count alone could not tell which piece survived; the name shows that the good one was
    // kept and the b.png beside it dropped.
    EXPECT_EQ(r->pieces[0].source, "a.png");
  }
}

}  // namespace
