#include "sound.h"

#include <cmath>

#include "audio_file.h"
#include "synth.h"

namespace assetgen {
namespace {

constexpr const char* kVersion = "sound-1";

}  // namespace

void addSoundJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs) {
  for (const auto& s : r.at("sounds")) {
    const std::string out = s.at("out").get<std::string>();
    Job job;
    job.id = "sound:" + out;
    job.origin = recipe.string();
    // Long sounds (music) first, so they do not finish last on one thread.
    job.weight = 1 + s.value("duration", 0.0) + 4 * s.value("bars", 0.0);
    const std::string text = s.dump();
    job.hash = [text](const Context&) { return Hasher().add(kVersion).add(text).hex(); };
    job.run = [s, out](const Context& ctx) {
      const Audio a = renderSound(s, Hasher().add(out).value());
      const fs::path path = ctx.out / out;
      const bool wav = path.extension() == ".wav";
      if (wav) writeWav(a, path);
      else writeMp3(a, path, s.value("quality", 0.3));
      // The file must decode back to what was rendered: same length (the MP3 encoder's gap
      // information is kept; a WAV holds every sample) and audible.
      const Audio back = readAudio(path);
      const bool sameLength = wav ? back.samples.size() == a.samples.size()
                                  : std::fabs(back.seconds() - a.seconds()) <= 0.01 * a.seconds() + 0.06;
      if (!sameLength || peakOf(back) < 0.05)
        throw BuildError(path.string() + ": the file does not decode to the rendered sound");
      return std::vector<fs::path>{path};
    };
    jobs.push_back(std::move(job));
  }
}

}  // namespace assetgen
