#pragma once
// Empty SQLite database files with the tables the app expects:
//
//   { "databases": [ {"out": "Assets/Cars/data.db",
//                     "tables": [ {"name": "puzzles", "columns": ["id", "value"]} ]} ] }
//
// Columns have no declared types. Names must be plain identifiers (letters, digits, "_", not
// starting with a digit). The file is made in a scratch folder by the same statements each run,
// so it is byte-identical run to run for one SQLite version.
#include <nlohmann/json.hpp>

#include "job.h"

namespace assetgen {

void addDatabaseJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

}  // namespace assetgen
