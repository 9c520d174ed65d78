/*
 * Gathers process, runtime and scene measurements into one JSON record and can write it to a file.
 * The first-frame time lives in a file-wide variable because it has to be captured as it happens;
 * the other figures are read while the record is built.
 */
#include "engine/core/run_figures.h"

#include <optional>

#include "engine/core/live_counts.h"
#include "engine/core/process_memory.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {
std::optional<double> g_firstFrameMs;
}

void noteFirstDrawnFrame() {
  // An unreadable process age is stored as 0 and still counts as set, so a later call does not
  // replace it.
  if (!g_firstFrameMs) g_firstFrameMs = processAgeMs().value_or(0);
}

Record runFigures(Runtime& rt) {
  const ProcessMemory m = processMemory();
  Record r;
  r["firstFrameMs"] = g_firstFrameMs ? Record(*g_firstFrameMs) : Record(nullptr);
  r["runMs"] = processAgeMs().value_or(0);
  r["cpuMs"] = processCpuMs();
  r["residentBytes"] = m.residentSet;
  r["peakResidentBytes"] = m.peakResidentSet;
  r["anonymousBytes"] = m.residentAnonymous;
  r["fileBytes"] = m.residentFile;
  r["heapBytes"] = m.heapInUse;
  r["clockFrames"] = rt.frameCount();
  r["pictures"] = rt.textures() ? rt.textures()->liveCount() : 0;
  // Asking for the service makes the scene manager if there is none yet, so taking figures can add
  // a service to the runtime.
  r["scene"] = rt.service<SceneManager>().currentSceneName();
  Record live = Record::object();
  const LiveCounts counts = liveCounts(rt);
  for (const LiveCount& c : counts.items()) live[c.name] = c.value;
  r["live"] = std::move(live);
  return r;
}

bool writeRunFigures(Runtime& rt, const std::filesystem::path& file, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The write replaces the file by a rename: a device, a pipe or a folder there is never replaced.
  const auto status = fs::status(file, ec);
  // A path where nothing exists yet passes this check.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    if (error) *error = fs::is_directory(status) ? "it is a folder" : "it is not a regular file";
    return false;
  }
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  return atomicWriteFile(file, runFigures(rt).dump(2) + "\n", error);
}

}  // namespace engine
