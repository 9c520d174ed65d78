#include "speech.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unistd.h>

#include "process.h"
#include "zip_pack.h"

namespace assetgen {
namespace {

using nlohmann::json;
constexpr const char* kVersion = "speech-1";
// Loudness of the spoken part (RMS over the frames that carry voice) and the ceiling for peaks.
constexpr double kSpeechRmsDb = -17.0;
constexpr double kSpeechPeakDb = -1.5;

std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

struct Utterance {
  std::string file;  // relative to the language folder
  std::string text;
  std::string voice;
};

Audio speak(const Utterance& u, int rate, int pitch, const Context& ctx) {
  static std::atomic<unsigned> counter{0};
  const fs::path tmp = ctx.work / "tmp";
  fs::create_directories(tmp);
  const std::string stem = std::to_string(getpid()) + "-" + std::to_string(counter++);
  const fs::path txt = tmp / (stem + ".txt"), wav = tmp / (stem + ".wav"), err = tmp / (stem + ".err");
  writeFileAtomic(txt, u.text);
  const ProcessResult r = runProcess({"espeak-ng", "-v", u.voice, "-s", std::to_string(rate), "-p",
                                      std::to_string(pitch), "-w", wav.string(), "-f", txt.string()},
                                     err);
  std::error_code ec;
  fs::remove(txt, ec);
  if (r.exitCode != 0) {
    fs::remove(wav, ec);
    throw BuildError("espeak-ng failed for \"" + u.text + "\" (voice " + u.voice + "): " +
                     (r.errorText.empty() ? "exit code " + std::to_string(r.exitCode) : r.errorText));
  }
  Audio raw = readAudio(wav);
  fs::remove(wav, ec);
  return raw;
}

}  // namespace

Audio finishSpeech(const Audio& raw) {
  const double peak = peakOf(raw);
  if (peak < 1e-4) throw BuildError("the recording is silent");
  // Voice activity on 10 ms windows: loud enough relative to the recording's peak.
  const size_t win = std::max<size_t>(1, static_cast<size_t>(raw.rate / 100));
  const double gate = peak * dbToGain(-36);
  std::vector<bool> active;
  for (size_t i = 0; i < raw.samples.size(); i += win) {
    double sum = 0;
    const size_t end = std::min(raw.samples.size(), i + win);
    for (size_t j = i; j < end; ++j) sum += static_cast<double>(raw.samples[j]) * raw.samples[j];
    active.push_back(std::sqrt(sum / static_cast<double>(end - i)) > gate);
  }
  const auto first = std::find(active.begin(), active.end(), true);
  const auto last = std::find(active.rbegin(), active.rend(), true);
  const size_t from = static_cast<size_t>(first - active.begin()) * win;
  const size_t to = std::min(raw.samples.size(), (active.size() - static_cast<size_t>(last - active.rbegin())) * win);
  const size_t lead = static_cast<size_t>(0.03 * raw.rate), tail = static_cast<size_t>(0.08 * raw.rate);
  const size_t a = from > lead ? from - lead : 0, b = std::min(raw.samples.size(), to + tail);

  // Resample to 44.1 kHz (espeak-ng speaks at 22.05 kHz) with cubic interpolation.
  Audio out;
  const double step = static_cast<double>(raw.rate) / out.rate;
  const size_t n = static_cast<size_t>(static_cast<double>(b - a) / step);
  out.samples.resize(n);
  auto at = [&](long i) {
    i = std::clamp<long>(i, static_cast<long>(a), static_cast<long>(b) - 1);
    return static_cast<double>(raw.samples[static_cast<size_t>(i)]);
  };
  for (size_t i = 0; i < n; ++i) {
    const double pos = static_cast<double>(a) + static_cast<double>(i) * step;
    const long k = static_cast<long>(std::floor(pos));
    const double t = pos - static_cast<double>(k);
    const double p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
    out.samples[i] = static_cast<float>(
        p1 + 0.5 * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0))));
  }

  // Loudness: RMS over the voiced windows only, so pauses do not make a word louder.
  double sum = 0;
  size_t count = 0;
  const size_t owin = static_cast<size_t>(out.rate / 100);
  const double ogate = peakOf(out) * dbToGain(-36);
  for (size_t i = 0; i + owin <= out.samples.size(); i += owin) {
    double s = 0;
    for (size_t j = i; j < i + owin; ++j) s += static_cast<double>(out.samples[j]) * out.samples[j];
    if (std::sqrt(s / owin) > ogate) sum += s, count += owin;
  }
  const double rms = count ? std::sqrt(sum / static_cast<double>(count)) : rmsOf(out);
  double gain = dbToGain(kSpeechRmsDb) / std::max(1e-9, rms);
  gain = std::min(gain, dbToGain(kSpeechPeakDb) / std::max(1e-9, peakOf(out)));
  for (float& s : out.samples) s *= static_cast<float>(gain);
  fadeEdges(out, 0.005, 0.02);
  return out;
}

std::string plistText(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [k, v] : entries)
    s += "\t<key>" + xmlEscape(k) + "</key>\n\t<string>" + xmlEscape(v) + "</string>\n";
  s += "</dict>\n</plist>\n";
  return s;
}

void addSpeechJobs(const fs::path& recipe, const json& r, JobList& jobs) {
  const std::string language = r.at("language").get<std::string>();
  if (language.empty() || language.find('/') != std::string::npos || language.find("..") != std::string::npos)
    throw BuildError("bad language folder name \"" + language + "\"");
  const std::string voice = r.at("voice").get<std::string>();
  const int rate = r.value("rate", 145), pitch = r.value("pitch", 58);
  const std::string dest = r.value("dest", std::string("resources"));
  if (dest != "resources" && dest != "pack") throw BuildError("dest must be \"resources\" or \"pack\"");
  const bool pack = dest == "pack";
  const std::string folder = r.value("folder", std::string("Assets/Cars/sounds/Speech"));

  std::vector<Utterance> said;
  for (const auto& w : r.value("words", json::array()))
    said.push_back({w.at(0).get<std::string>() + ".mp3", w.at(1).get<std::string>(), voice});
  std::vector<std::pair<std::string, std::string>> cheers;
  for (const auto& c : r.value("cheers", json::array())) {
    cheers.emplace_back(c.at(0).get<std::string>(), c.at(1).get<std::string>());
    said.push_back({"cheer/" + cheers.back().first + ".mp3", cheers.back().second, voice});
  }
  for (const auto& e : r.value("entries", json::array()))
    said.push_back({e.at("file").get<std::string>(), e.at("text").get<std::string>(), e.value("voice", voice)});

  // Where this language's files go: in the tree, or staged for its archive.
  auto base = [pack, language, folder](const Context& ctx) {
    return pack ? ctx.work / "packs" / language : ctx.out / folder / language;
  };
  std::vector<std::string> files;
  for (const auto& u : said) {
    files.push_back(u.file);
    Job job;
    job.id = "speech:" + dest + ":" + language + "/" + u.file;
    job.origin = recipe.string();
    job.hash = [u, rate, pitch, folder](const Context&) {
      return Hasher()
          .add(kVersion)
          .add(folder)
          .add(u.text)
          .add(u.voice)
          .add(static_cast<uint64_t>(rate))
          .add(static_cast<uint64_t>(pitch))
          .hex();
    };
    job.run = [u, rate, pitch, base](const Context& ctx) {
      const fs::path path = base(ctx) / u.file;
      writeMp3(finishSpeech(speak(u, rate, pitch, ctx)), path, 0.4);
      return std::vector<fs::path>{path};
    };
    jobs.push_back(std::move(job));
  }
  if (!cheers.empty()) {
    files.push_back("cheer/data.plist");
    Job job;
    job.id = "speech:" + dest + ":" + language + "/cheer/data.plist";
    job.origin = recipe.string();
    const std::string text = plistText(cheers);
    job.hash = [text, folder](const Context&) { return Hasher().add(kVersion).add(folder).add(text).hex(); };
    job.run = [text, base](const Context& ctx) {
      const fs::path path = base(ctx) / "cheer/data.plist";
      writeFileAtomic(path, text);
      return std::vector<fs::path>{path};
    };
    jobs.push_back(std::move(job));
  }
  if (pack) {
    Job job;
    job.id = "pack:" + language;
    job.origin = recipe.string();
    job.phase = 1;
    job.hash = [files, base](const Context& ctx) {
      Hasher h;
      h.add(kVersion);
      for (const auto& f : files) h.add(f).addFile(base(ctx) / f);
      return h.hex();
    };
    job.run = [files, base, language](const Context& ctx) {
      const fs::path zip = ctx.packs / (language + ".zip");
      std::vector<std::pair<std::string, fs::path>> entries;
      for (const auto& f : files) entries.emplace_back(language + "/" + f, base(ctx) / f);
      writeZip(zip, entries);
      return std::vector<fs::path>{zip};
    };
    jobs.push_back(std::move(job));
  }
}

}  // namespace assetgen
