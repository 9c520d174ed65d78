#pragma once
// What a run has cost so far, as one record, for the binary's --stats file and a step script's
// `stats NAME`: so a benchmark from outside reads start-up time, memory, CPU and what is alive
// from the real process.
//
//   firstFrameMs       ms from the process's start to its first drawn frame (null before it)
//   runMs              ms from the process's start to now
//   cpuMs              CPU time of every thread so far
//   residentBytes, peakResidentBytes, anonymousBytes, fileBytes, heapBytes   (process_memory.h)
//   clockFrames        the runtime's clock in frames (the real loop catches it up after a sleep)
//   pictures           resource pictures alive in the texture cache
//   scene              the current scene's name
//   live               the live counts by name (core/live_counts.h): among them textures,
//                      textureBytes, framesStepped and framesDrawn
//
// Process times come from the kernel, which counts a process's start in ticks of 10 ms.
#include <filesystem>
#include <string>

#include "engine/core/record.h"

namespace engine {

class Runtime;

// Marks the process's first drawn frame now; only the first call counts.
void noteFirstDrawnFrame();

Record runFigures(Runtime& rt);

// Writes runFigures(rt) as JSON to file, atomically (its folder made as needed). Only a regular
// file or a new one: a device, pipe or folder at the path is refused, never replaced. False, with
// the reason in error, on failure.
bool writeRunFigures(Runtime& rt, const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine
