#pragma once
// The engine's value type: event fields, scene parameters, preference values and data modules
// are all JSON values.
#include <nlohmann/json.hpp>

namespace engine {
using Record = nlohmann::json;
}
