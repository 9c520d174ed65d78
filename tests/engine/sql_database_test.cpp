// The area database handle: opening modes, bound values, checked results.
#include "engine/store/sql_database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "support/headless.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Gives each test its own folder holding the three file areas, and a runtime made without
// graphics, which is used here only for its FileAreas service.
class SqlDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder carries the test's name, so tests don't meet each other's databases. An absolute
    // path keeps the area roots independent of the working directory.
    base = fs::absolute(testsupport::freshDir(std::string("sql-") + info->name()));
    rt = std::make_unique<Runtime>(RuntimeOptions{.graphics = false});
    areas().setRoot(Area::Resources, base / "res");
    areas().setRoot(Area::Documents, base / "doc");
    areas().setRoot(Area::Temporary, base / "tmp");
    for (const char* d : {"res", "doc", "tmp"}) fs::create_directories(base / d);
  }
  FileAreas& areas() { return rt->service<FileAreas>(); }

  // A database in the resources area with one table and one row, made outside the area rules.
  void shipDatabase() {
    // Opening by plain path is needed here, because open() refuses the resources area in ReadWrite
    // mode. The handle closes when the function returns, before a test reads the file's bytes or
    // opens it again.
    auto db = SqlDatabase::openFile(base / "res" / "Assets" / "data.db", SqlDatabase::Mode::ReadWrite);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("CREATE TABLE t (k, v)"));
    ASSERT_TRUE(db->exec("INSERT INTO t VALUES (?1, ?2)", {"a", "1"}));
  }

  fs::path base;
  std::unique_ptr<Runtime> rt;
};

TEST_F(SqlDatabaseTest, ValuesAreBoundAndComeBackUnchanged) {
  // The documents folder starts out empty, so a ReadWrite open has to make Assets/Cars as well as
  // the file.
  auto db = SqlDatabase::open(areas(), Area::Documents, "Assets/Cars/x.db", SqlDatabase::Mode::ReadWrite);
  ASSERT_TRUE(db);
  EXPECT_TRUE(fs::exists(base / "doc" / "Assets" / "Cars" / "x.db"));
  ASSERT_TRUE(db->exec("CREATE TABLE t (k, v)"));
  // Each value would go wrong in its own way if it were pasted into the SQL or handled as a C
  // string. The last one needs the explicit length 3: without it the string would stop at the NUL
  // and hold only "a". The empty string must come back as an empty value, not as NULL.
  const std::string tricky[] = {"", "it's \"quoted\"", "'); DROP TABLE t; --", "汽车 🚒", std::string("a\0b", 3)};
  for (const auto& v : tricky) {
    SCOPED_TRACE(v);
    ASSERT_TRUE(db->exec("DELETE FROM t"));
    ASSERT_TRUE(db->exec("INSERT INTO t VALUES (?1, ?2)", {"key", v}));
    const auto rows = db->run("SELECT v FROM t WHERE k = ?1", {"key"});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0][0], v);
  }
  // NULL columns read as nothing; maxRows stops early.
  ASSERT_TRUE(db->exec("INSERT INTO t VALUES (?1, NULL)", {"n"}));
  const auto nulls = db->run("SELECT v FROM t WHERE k = ?1", {"n"});
  ASSERT_TRUE(nulls);
  EXPECT_EQ((*nulls)[0][0], std::nullopt);
  // Two rows are in the table by now, the last tricky value under "key" and the NULL row under
  // "n", so a result of one row shows that the limit worked.
  const auto one = db->run("SELECT k FROM t", {}, 1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->size(), 1u);
}

TEST_F(SqlDatabaseTest, FailedStatementsGiveNothing) {
  auto db = SqlDatabase::open(areas(), Area::Documents, "x.db", SqlDatabase::Mode::ReadWrite);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->exec("CREATE TABLE t (k, v)"));
  const struct {
    const char* what;
    const char* sql;
    std::initializer_list<std::string_view> values;
  } cases[] = {
      {"malformed text", "SELEC nothing", {}},
      {"missing table", "SELECT v FROM missing WHERE k = ?1", {"a"}},
      {"too few values", "INSERT INTO t VALUES (?1, ?2)", {"a"}},
      {"too many values", "INSERT INTO t VALUES (?1, ?2)", {"a", "b", "c"}},
      {"two statements in one text", "INSERT INTO t VALUES (?1, ?2); DROP TABLE t", {"a", "b"}},
  };
  // The number of values has to match the placeholders exactly, in both directions. A text with
  // two statements is refused as a whole, before its first statement runs.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(db->run(c.sql, c.values));
  }
  // None of them changed anything.
  const auto rows = db->run("SELECT count(*) FROM t;");
  ASSERT_TRUE(rows);
  // Zero rows shows that the INSERT in front of the DROP did not run, and a successful count shows
  // that the table still exists. Numbers come back as text, hence "0". The closing semicolon of
  // the query does not count as a second statement.
  EXPECT_EQ((*rows)[0][0], "0");
}

TEST_F(SqlDatabaseTest, ReadOnlyReadsButNeverWritesOrCreates) {
  // A missing file opens in neither area read-only, and nothing is made.
  for (Area area : {Area::Resources, Area::Documents}) {
    // This has to come before shipDatabase(), which makes the Assets folder that is expected to be
    // absent here.
    EXPECT_FALSE(SqlDatabase::open(areas(), area, "Assets/none.db", SqlDatabase::Mode::ReadOnly));
    EXPECT_FALSE(fs::exists(areas().root(area) / "Assets"));
  }
  // The resources area is never opened for writing.
  EXPECT_FALSE(SqlDatabase::open(areas(), Area::Resources, "Assets/new.db", SqlDatabase::Mode::ReadWrite));
  EXPECT_FALSE(fs::exists(base / "res" / "Assets" / "new.db"));

  shipDatabase();
  const std::string before = testsupport::readFile(base / "res" / "Assets" / "data.db");
  // The leading slash is taken from the area's root, not from the root of the file system.
  auto db = SqlDatabase::open(areas(), Area::Resources, "/Assets/data.db", SqlDatabase::Mode::ReadOnly);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->mode(), SqlDatabase::Mode::ReadOnly);
  const auto rows = db->run("SELECT v FROM t WHERE k = ?1", {"a"});
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0][0], "1");
  EXPECT_FALSE(db->exec("INSERT INTO t VALUES (?1, ?2)", {"b", "2"}));
  EXPECT_FALSE(db->exec("CREATE TABLE u (x)"));
  // The handle is closed before the bytes are compared, so anything written on closing would show
  // up too.
  db.reset();
  EXPECT_EQ(testsupport::readFile(base / "res" / "Assets" / "data.db"), before);
}

TEST_F(SqlDatabaseTest, PathsStayInsideTheirArea) {
  // The folder res exists, so the open can't fail for want of a folder: only the area rule stops
  // it.
  EXPECT_FALSE(SqlDatabase::open(areas(), Area::Documents, "../res/x.db", SqlDatabase::Mode::ReadWrite));
  EXPECT_FALSE(fs::exists(base / "res" / "x.db"));
  // The path "out/x.db" has no ".." in it and looks harmless as text. It is refused only if the
  // link is followed before the path is compared with the area's root.
  fs::create_symlink(base / "res", base / "doc" / "out");
  EXPECT_FALSE(SqlDatabase::open(areas(), Area::Documents, "out/x.db", SqlDatabase::Mode::ReadWrite));
  EXPECT_FALSE(fs::exists(base / "res" / "x.db"));
}

TEST_F(SqlDatabaseTest, AFileThatIsNoDatabaseFailsItsStatements) {
  {
    std::ofstream out(base / "doc" / "junk.db");
    out << "this is not a database, only text that is long enough to be read as a header";
  }
  for (auto mode : {SqlDatabase::Mode::ReadOnly, SqlDatabase::Mode::ReadWrite}) {
    // SQLite may put off reading the header until the first statement, so an open that succeeds
    // proves nothing yet about the file.
    auto db = SqlDatabase::open(areas(), Area::Documents, "junk.db", mode);
    if (!db) continue;  // refusing at open is as good as failing the statement
    EXPECT_FALSE(db->run("SELECT name FROM sqlite_master"));
  }
}

}  // namespace
