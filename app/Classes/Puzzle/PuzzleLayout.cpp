#include "Classes/Puzzle/PuzzleLayout.h"

#include <charconv>
#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/whole_number.h"
#include "globals.h"

namespace Classes::Puzzle {
namespace {

// The layouts read so far in this run (a service of the runtime, so it ends with the run).
struct LayoutCache {
  explicit LayoutCache(engine::Runtime&) {}
  std::map<std::string, PuzzleLayout> layouts;
};

// Layout values lie in a 2048 x 1536 design space; one far outside it is a broken layout.
constexpr int kFarthest = 1 << 20;

// A whole number within kFarthest of the design space's origin, written as a decimal string
// ("464", "-12") or as a number; nothing for anything else.
std::optional<float> number(const engine::Record& entry, const char* key) {
  const auto it = entry.find(key);
  if (it == entry.end()) return std::nullopt;
  if (!it->is_string()) {
    const auto v = engine::wholeNumber(*it, -kFarthest, kFarthest);
    return v ? std::optional<float>(static_cast<float>(*v)) : std::nullopt;
  }
  const auto& text = it->get_ref<const std::string&>();
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < -kFarthest || value > kFarthest)
    return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace

std::optional<PuzzleLayout> parseLayout(const engine::Record& data) {
  if (!data.is_array()) return std::nullopt;
  PuzzleLayout layout;
  for (const auto& item : data) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) return std::nullopt;
    LayoutEntry e;
    e.name = item["name"].get<std::string>();
    const auto x = number(item, "x"), y = number(item, "y"), w = number(item, "w"), h = number(item, "h");
    if (!x || !y || !w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    e.x = *x, e.y = *y, e.w = *w, e.h = *h;
    // The entry's name becomes a picture's file name.
    if (!isPlainName(e.name)) return std::nullopt;
    if (e.isPiece()) {
      e.sx = number(item, "sx");
      e.sy = number(item, "sy");
      if (e.sx.has_value() != e.sy.has_value()) return std::nullopt;
    }
    layout.push_back(std::move(e));
  }
  if (!findEntry(layout, "Solution") || !findEntry(layout, "Shadow")) return std::nullopt;
  return layout;
}

const PuzzleLayout* loadLayout(const std::string& id) {
  if (!isPlainName(id) || !isPlainName(G().current_teheme)) return nullptr;
  auto* rt = engine::Runtime::current();
  if (!rt) return nullptr;
  auto& cache = rt->service<LayoutCache>().layouts;
  if (auto it = cache.find(id); it != cache.end()) return &it->second;
  const std::string module = "Assets." + G().current_teheme + ".Puzzles." + id + "." + id;
  const engine::Record* data = requireData(module);
  if (!data) {
    engine::logWarn("no puzzle layout ", module);
    return nullptr;
  }
  auto layout = parseLayout(*data);
  if (!layout) {
    engine::logWarn("malformed puzzle layout ", module);
    return nullptr;
  }
  return &cache.emplace(id, std::move(*layout)).first->second;
}

const LayoutEntry* findEntry(const PuzzleLayout& layout, const std::string& name) {
  for (const auto& e : layout)
    if (e.name == name) return &e;
  return nullptr;
}

std::optional<std::pair<float, float>> solutionSize(const std::string& id) {
  const auto* layout = loadLayout(id);
  if (!layout) return std::nullopt;
  const auto* e = findEntry(*layout, "Solution");
  return std::make_pair(e->w, e->h);
}

std::string puzzleFolder(const std::string& id) { return "Assets/" + G().current_teheme + "/Puzzles/" + id + "/"; }

}  // namespace Classes::Puzzle
