/*
 * Turns a language's speech recipe into jobs that have espeak-ng speak each word, cheer or entry
 * and write it as an MP3. addSpeechJobs gathers the utterances first, refusing bad or repeated
 * names, and then queues a job for each, one for the cheers' plist and, for a pack, one that zips
 * the results. A recording passes from speak, which runs the program, to finishSpeech, which
 * trims, resamples and levels it with the help of limitPeaks. The job closures hold copies of what
 * they need and share only the output folder rule, so recordings do not depend on each other,
 * while the archive needs all of them finished.
 */
#include "speech.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <pugixml.hpp>
#include <set>
#include <unistd.h>

#include "process.h"
#include "zip_pack.h"

namespace assetgen {
namespace {

using nlohmann::json;
// Part of the hash of each recording and of the cheers' plist, so changing it rebuilds them all.
// Change it when the processing here gives different sound for the same recipe.
constexpr const char* kVersion = "speech-2";
// The archives' own version, for changes to what goes into a pack that leave the recordings as they are.
constexpr const char* kPackVersion = "speech-pack-2";
constexpr const char* kMarker = "airplane.mp3";
// Loudness of the spoken part (RMS over the frames that carry voice) and the ceiling for peaks.
constexpr double kSpeechRmsDb = -17.0;
// As amplitudes, -17 dB is about 0.141 and -1.5 dB about 0.841 of full scale.
constexpr double kSpeechPeakDb = -1.5;
// How far a recording may be raised past its peak ceiling, the peaks above the ceiling then held
// down by the limiter. espeak-ng's plosives peak well above the vowels, so without this a third of
// the words would come out 2 to 5 dB quieter than the rest.
constexpr double kMaxLimitDb = 6.0;
constexpr double kLimiterSeconds = 0.01;

std::string xmlEscape(const std::string& s) {
  // Each input character is looked at once and the output is not scanned again, so the "&" of an
  // inserted entity is not escaped a second time. Bytes of UTF-8 letters pass through unchanged.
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

// Word keys and cheer names are file names in the tree and in archives on every platform.
bool isFileStem(const std::string& s) {
  // An empty stem would produce a file called just ".mp3".
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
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
  // The process id separates concurrent runs that share a work folder, and the atomic counter
  // separates threads within one run, so no two calls use the same temporary files.
  const std::string stem = std::to_string(getpid()) + "-" + std::to_string(counter++);
  const fs::path txt = tmp / (stem + ".txt"), wav = tmp / (stem + ".wav"), err = tmp / (stem + ".err");
  // The text goes through a file, so a word that starts with "-" cannot be taken for an option.
  writeFileAtomic(txt, u.text);
  const ProcessResult r = runProcess({"espeak-ng", "-v", u.voice, "-s", std::to_string(rate), "-p",
                                      std::to_string(pitch), "-w", wav.string(), "-f", txt.string()},
                                     err);
  // With an error code, a failed removal does not throw, so a leftover temporary file cannot fail
  // the build or hide the error from espeak-ng.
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

// Holds every sample at or under `ceiling` with a smooth gain: the gain each sample needs, its
// minimum over +-w (so the gain falls before a peak arrives), then two centred moving averages
// of width w and w/2. Each average only mixes minima whose windows all cover the sample itself,
// so no sample ends above the ceiling, and the gain changes over 10 ms, not from one sample to the next.
void limitPeaks(std::vector<float>& x, double ceiling, size_t w) {
  const size_t n = x.size();
  // An empty recording has nothing to limit, and below 2 samples the averaging widths w / 2 and w
  // / 4 both come to 0.
  if (n == 0 || w < 2) return;
  std::vector<double> need(n);
  for (size_t i = 0; i < n; ++i) {
    const double a = std::fabs(static_cast<double>(x[i]));
    // A sample of 1.2 under a ceiling of 0.84 needs a gain of 0.7. Samples within the ceiling get
    // 1, so the limiter only ever lowers the sound.
    need[i] = a > ceiling ? ceiling / a : 1.0;
  }
  // Sliding minimum over [i - w, i + w] with a monotonic queue of indices.
  std::vector<double> low(n);
  // Holds candidate indices whose gains rise from head to tail, so the head is the minimum. Each
  // index enters and leaves at most once, which keeps the whole pass linear in n.
  std::vector<size_t> q(n);
  size_t head = 0, tail = 0, next = 0;
  for (size_t i = 0; i < n; ++i) {
    // Takes in samples up to i + w, dropping from the tail those that a newer, equal or lower one
    // makes useless. Indices that have fallen behind the window then leave at the head; that test
    // adds w to the index because i - w would wrap around for small i.
    for (; next < n && next <= i + w; ++next) {
      while (tail > head && need[q[tail - 1]] >= need[next]) --tail;
      q[tail++] = next;
    }
    while (q[head] + w < i) ++head;
    low[i] = need[q[head]];
  }
  // A moving average over half samples on each side. Prefix sums make each output a single
  // subtraction, and near the ends the window shrinks and is divided by its real length, so the
  // gain does not sag there.
  auto smooth = [n](const std::vector<double>& in, size_t half) {
    std::vector<double> sum(n + 1, 0.0), out(n);
    for (size_t i = 0; i < n; ++i) sum[i + 1] = sum[i] + in[i];
    for (size_t i = 0; i < n; ++i) {
      const size_t a = i > half ? i - half : 0, b = std::min(n, i + half + 1);
      out[i] = (sum[b] - sum[a]) / static_cast<double>(b - a);
    }
    return out;
  };
  // The two averages reach w / 2 + w / 4 samples at most, which is within the w of the minimum.
  // With w = 441 that is 220 + 110 = 330. Widening either one past this total would let a peak
  // through at too high a gain.
  const std::vector<double> gain = smooth(smooth(low, w / 2), w / 4);
  // On paper the smoothed gain is already no higher than the needed one. Taking the smaller of
  // both covers rounding errors from the prefix sums.
  for (size_t i = 0; i < n; ++i) x[i] = static_cast<float>(x[i] * std::min(gain[i], need[i]));
}

}  // namespace

Audio finishSpeech(const Audio& raw) {
  const double peak = peakOf(raw);
  // Stops here because the gate and the gain below are both relative to the signal's level and
  // would only blow up noise.
  if (peak < 1e-4) throw BuildError("the recording is silent");
  // Voice activity on 10 ms windows: loud enough relative to the recording's peak.
  const size_t win = std::max<size_t>(1, static_cast<size_t>(raw.rate / 100));
  // -36 dB is about 0.016 of the peak, so the gate follows the recording's own level, whether
  // espeak-ng spoke loudly or softly.
  const double gate = peak * dbToGain(-36);
  std::vector<bool> active;
  for (size_t i = 0; i < raw.samples.size(); i += win) {
    double sum = 0;
    // The last window may be short, so its mean is taken over the samples it really has.
    const size_t end = std::min(raw.samples.size(), i + win);
    for (size_t j = i; j < end; ++j) sum += static_cast<double>(raw.samples[j]) * raw.samples[j];
    active.push_back(std::sqrt(sum / static_cast<double>(end - i)) > gate);
  }
  // Both searches succeed: the window holding the peak has an RMS of at least peak / sqrt(220) at
  // 22.05 kHz, about 0.067 of the peak and well above the gate.
  const auto first = std::find(active.begin(), active.end(), true);
  const auto last = std::find(active.rbegin(), active.rend(), true);
  const size_t from = static_cast<size_t>(first - active.begin()) * win;
  // One past the last active window. With 10 windows of 220 samples and the last active one at
  // index 6, the reverse search stops 3 from the end, giving (10 - 3) * 220 = 1540. The minimum
  // matters when that window is a short one.
  const size_t to = std::min(raw.samples.size(), (active.size() - static_cast<size_t>(last - active.rbegin())) * win);
  // Keeps 30 ms before and 80 ms after the voice, as far as the recording has them, so soft onsets
  // and fading ends below the gate are not cut off.
  const size_t lead = static_cast<size_t>(0.03 * raw.rate), tail = static_cast<size_t>(0.08 * raw.rate);
  const size_t a = from > lead ? from - lead : 0, b = std::min(raw.samples.size(), to + tail);

  // Resample to 44.1 kHz (espeak-ng speaks at 22.05 kHz) with cubic interpolation.
  Audio out;
  // Input samples per output sample: 0.5 when going from 22.05 to 44.1 kHz, which doubles the
  // number of samples.
  const double step = static_cast<double>(raw.rate) / out.rate;
  const size_t n = static_cast<size_t>(static_cast<double>(b - a) / step);
  out.samples.resize(n);
  // Neighbours outside the kept range repeat its first or last sample. The index is signed because
  // k - 1 is -1 at the start when a is 0.
  auto at = [&](long i) {
    i = std::clamp<long>(i, static_cast<long>(a), static_cast<long>(b) - 1);
    return static_cast<double>(raw.samples[static_cast<size_t>(i)]);
  };
  for (size_t i = 0; i < n; ++i) {
    const double pos = static_cast<double>(a) + static_cast<double>(i) * step;
    const long k = static_cast<long>(std::floor(pos));
    const double t = pos - static_cast<double>(k);
    const double p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
    // A Catmull-Rom curve: it gives p1 at t = 0 and p2 at t = 1, so original samples are kept and
    // only those between are computed. It can overshoot its neighbours, which is why the peak is
    // measured again on the output below.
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
  // Without a voiced window, as in a clip shorter than 10 ms, the level of the whole clip is used
  // instead.
  const double rms = count ? std::sqrt(sum / static_cast<double>(count)) : rmsOf(out);
  double gain = dbToGain(kSpeechRmsDb) / std::max(1e-9, rms);
  // Caps the gain so that peaks land at most 6 dB over the ceiling. With an RMS of 0.05 and a peak
  // of 0.8, loudness asks for 0.141 / 0.05 = 2.8, but the cap is 1.68 / 0.8 = 2.1, so this word
  // stays quieter than the target.
  gain = std::min(gain, dbToGain(kSpeechPeakDb + kMaxLimitDb) / std::max(1e-9, peakOf(out)));
  for (float& s : out.samples) s *= static_cast<float>(gain);
  // Has to follow the gain, which may have pushed peaks past the ceiling. The window is 441
  // samples at 44.1 kHz.
  limitPeaks(out.samples, dbToGain(kSpeechPeakDb), static_cast<size_t>(kLimiterSeconds * out.rate));
  fadeEdges(out, 0.005, 0.02);
  return out;
}

std::vector<std::pair<std::string, std::string>> readWordTable(const fs::path& plist) {
  const std::string bytes = readFile(plist);
  pugi::xml_document doc;
  const auto res = doc.load_buffer(bytes.data(), bytes.size());
  if (!res) throw BuildError(plist.string() + ": not XML (" + res.description() + ")");
  const pugi::xml_node dict = doc.document_element().find_child([](pugi::xml_node n) {
    return n.type() == pugi::node_element;
  });
  if (!dict || std::string(dict.name()) != "dict") throw BuildError(plist.string() + ": no dictionary");
  std::vector<std::pair<std::string, std::string>> out;
  std::set<std::string> seen;
  // Doubles as the parser's state: empty means that a key is expected next, set means that its
  // value is. It is cleared after each pair, so one still set after the loop is a key without a
  // value.
  pugi::xml_node key;
  for (pugi::xml_node n : dict.children()) {
    if (n.type() != pugi::node_element) continue;
    if (!key) {
      if (std::string(n.name()) != "key") throw BuildError(plist.string() + ": <" + n.name() + "> where a key belongs");
      key = n;
      continue;
    }
    const std::string k = key.text().get(), v = n.text().get();
    if (std::string(n.name()) != "string") throw BuildError(plist.string() + ": the value of \"" + k + "\" is not a string");
    if (k.empty() || v.empty()) throw BuildError(plist.string() + ": an empty key or word near \"" + k + "\"");
    if (!seen.insert(k).second) throw BuildError(plist.string() + ": \"" + k + "\" is listed twice");
    out.emplace_back(k, v);
    key = pugi::xml_node();
  }
  if (key) throw BuildError(plist.string() + ": the last key has no value");
  return out;
}

std::string plistText(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  // Entries keep the order of the list, and both parts are escaped since cheer texts may hold
  // characters such as "&".
  for (const auto& [k, v] : entries)
    s += "\t<key>" + xmlEscape(k) + "</key>\n\t<string>" + xmlEscape(v) + "</string>\n";
  s += "</dict>\n</plist>\n";
  return s;
}

void addSpeechJobs(const fs::path& recipe, const json& r, JobList& jobs) {
  const std::string language = r.at("language").get<std::string>();
  // The name becomes a folder and, for a pack, the archive's file name, so it must not add path
  // levels or climb out of the output folder.
  if (language.empty() || language.find('/') != std::string::npos || language.find("..") != std::string::npos)
    throw BuildError("bad language folder name \"" + language + "\"");
  const std::string voice = r.at("voice").get<std::string>();
  const int rate = r.value("rate", 145), pitch = r.value("pitch", 58);
  const std::string dest = r.value("dest", std::string("resources"));
  if (dest != "resources" && dest != "pack") throw BuildError("dest must be \"resources\" or \"pack\"");
  const bool pack = dest == "pack";
  const std::string folder = r.value("folder", std::string("Assets/Cars/sounds/Speech"));

  std::vector<Utterance> said;
  std::set<std::string> seenFiles;
  // Shared by the word table, "words" and "cheers". Duplicates are judged by the full relative
  // path, so "bee.mp3" and "cheer/bee.mp3" can exist side by side.
  auto add = [&](const std::string& stem, const std::string& prefix, const std::string& text, const std::string& v) {
    if (!isFileStem(stem)) throw BuildError("\"" + stem + "\" cannot be a file name (ASCII letters, digits, - and _ only)");
    if (text.empty()) throw BuildError("nothing to say for \"" + stem + "\"");
    const std::string file = prefix + stem + ".mp3";
    if (!seenFiles.insert(file).second) throw BuildError(file + " is listed twice");
    said.push_back({file, text, v});
  };

  if (r.contains("wordTable")) {
    const fs::path table = recipe.parent_path() / r.at("wordTable").get<std::string>();
    const json say = r.value("say", json::object());
    std::set<std::string> used;
    for (const auto& [key, word] : readWordTable(table)) {
      std::string text = word;
      // "say" changes what is spoken, not the file name. It repeats the word it was written for,
      // so when the table's word changes the build stops instead of speaking a respelling of the
      // old one.
      if (const auto it = say.find(key); it != say.end()) {
        const std::string was = it->at("word").get<std::string>();
        if (was != word)
          throw BuildError("\"say\" for \"" + key + "\" was written for \"" + was + "\" but the word table now has \"" +
                           word + "\": update or drop it");
        text = it->at("as").get<std::string>();
        used.insert(key);
      }
      add(key, "", text, voice);
    }
    // An override whose key the table lacks would otherwise do nothing, hiding a typing error or a
    // removed word.
    for (const auto& [key, entry] : say.items())
      if (!used.count(key)) throw BuildError("\"say\" names \"" + key + "\", which the word table does not have");
  } else if (r.contains("say")) {
    throw BuildError("\"say\" needs a \"wordTable\"");
  }
  for (const auto& w : r.value("words", json::array())) add(w.at(0).get<std::string>(), "", w.at(1).get<std::string>(), voice);
  std::vector<std::pair<std::string, std::string>> cheers;
  for (const auto& c : r.value("cheers", json::array())) {
    cheers.emplace_back(c.at(0).get<std::string>(), c.at(1).get<std::string>());
    add(cheers.back().first, "cheer/", cheers.back().second, voice);
  }
  // Entries give their whole relative path, extension included, and may choose another voice. They
  // share seenFiles with the words and cheers, so two recordings cannot write to the same file.
  for (const auto& e : r.value("entries", json::array())) {
    const std::string file = e.at("file").get<std::string>();
    if (!seenFiles.insert(file).second) throw BuildError(file + " is listed twice");
    said.push_back({file, e.at("text").get<std::string>(), e.value("voice", voice)});
  }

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
    // Covers only what shapes this one recording, so editing one word leaves the hashes of the
    // others as they were.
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
    // Listed with the recordings so that the archive includes it.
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
  // If the marker is not among the files, the partition leaves the list as it is. The others keep
  // their recipe order either way.
  if (pack) {
    // The marker goes last (see the header).
    std::stable_partition(files.begin(), files.end(), [](const std::string& f) { return f != kMarker; });
    Job job;
    job.id = "pack:" + language;
    job.origin = recipe.string();
    // Both the hash and the run of this job read the finished recordings, so it has to come after
    // the jobs that write them.
    job.phase = 1;
    job.hash = [files, base](const Context& ctx) {
      Hasher h;
      h.add(kPackVersion);
      // Names go in with the contents, in archive order, so a renamed, added, removed or moved
      // file changes the hash as well as a changed recording does.
      for (const auto& f : files) h.add(f).addFile(base(ctx) / f);
      return h.hex();
    };
    job.run = [files, base, language](const Context& ctx) {
      const fs::path zip = ctx.packs / (language + ".zip");
      std::vector<std::pair<std::string, fs::path>> entries;
      // Inside the archive the files sit in a folder named after the language.
      for (const auto& f : files) entries.emplace_back(language + "/" + f, base(ctx) / f);
      writeZip(zip, entries);
      return std::vector<fs::path>{zip};
    };
    jobs.push_back(std::move(job));
  }
}

}  // namespace assetgen
