/*
 * Turns each "databases" entry into one job that builds an SQLite file with tables and no rows.
 * The recipe is checked while jobs are being added, so a bad name throws before that entry's job
 * exists. The resulting SQL text is captured by both the hash and the run step, so the statements
 * hashed are the ones executed. The file is built in the work folder, and its bytes are then
 * written to the output path.
 */
#include "database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace assetgen {
namespace {

constexpr const char* kVersion = "database-1";

// Names go unquoted into the SQL, so this keeps spaces, quotes and semicolons out of it. A
// reserved word such as "select" passes here and is refused by SQLite when the job runs.
bool identifier(const std::string& s) {
  return !s.empty() && !std::isdigit(static_cast<unsigned char>(s[0])) &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// CREATE TABLE statements of a recipe entry, checked.
std::vector<std::string> statements(const nlohmann::json& entry, const std::string& out) {
  std::vector<std::string> sql;
  for (const auto& t : entry.at("tables")) {
    const std::string name = t.at("name").get<std::string>();
    if (!identifier(name)) throw BuildError(out + ": table name '" + name + "' is not a plain identifier");
    std::string columns;
    for (const auto& c : t.at("columns")) {
      const std::string column = c.get<std::string>();
      if (!identifier(column)) throw BuildError(out + ": column name '" + column + "' is not a plain identifier");
      columns += (columns.empty() ? "" : ", ") + column;
    }
    if (columns.empty()) throw BuildError(out + ": table " + name + " has no columns");
    sql.push_back("CREATE TABLE " + name + " (" + columns + ")");
  }
  return sql;
}

void makeDatabase(const fs::path& file, const std::vector<std::string>& sql) {
  std::error_code ec;
  // A scratch file left by an interrupted run would make CREATE TABLE fail on an existing table. A
  // missing file is no error here.
  fs::remove(file, ec);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite can return a handle even when opening fails, so it gets an owner before rc is tested.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  if (rc != SQLITE_OK) throw BuildError(file.string() + ": " + sqlite3_errstr(rc));
  for (const auto& s : sql) {
    char* err = nullptr;
    if (sqlite3_exec(raw, s.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      const std::string why = err ? err : "failed";
      sqlite3_free(err);
      throw BuildError(file.string() + ": '" + s + "': " + why);
    }
  }
}

}  // namespace

void addDatabaseJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs) {
  for (const auto& entry : r.at("databases")) {
    const std::string out = entry.at("out").get<std::string>();
    const auto sql = statements(entry, out);
    Job job;
    job.id = "database:" + out;
    job.origin = recipe.string();
    job.weight = 0.1;
    job.hash = [sql](const Context&) {
      Hasher h;
      // SQLite stores its version number in the file header, so another library version means
      // other bytes and needs another hash.
      h.add(kVersion).add(sqlite3_libversion());
      for (const auto& s : sql) h.add(s);
      return h.hex();
    };
    job.run = [sql, out](const Context& ctx) {
      const fs::path scratch = ctx.work / "databases" / fs::path(out).filename();
      fs::create_directories(scratch.parent_path());
      // The connection is closed when makeDatabase returns, before the file is read back.
      makeDatabase(scratch, sql);
      const fs::path dst = ctx.out / out;
      writeFileAtomic(dst, readFile(scratch));
      std::error_code ec;
      fs::remove(scratch, ec);
      return std::vector<fs::path>{dst};
    };
    jobs.push_back(std::move(job));
  }
}

}  // namespace assetgen
