/*
 * Turns a JSON sound recipe into samples by adding layers into one float buffer. renderSound sizes
 * that buffer and hands each layer to Renderer::mixLayer, which renders it afresh for each repeat
 * through layer() and adds the result at its time. layer() runs one generator, then filters,
 * tremolo and gain in that order; a sequence calls back into layer() or mixLayer(), so sounds can
 * nest. The generators, apart from claps, draw on one random stream owned by the Renderer, so
 * changing the order of layers, repeats or voices changes the samples. Saturation, peak level and
 * edge fades come last, on the finished mix.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace assetgen {
namespace {

using nlohmann::json;
constexpr double kTwoPi = 2 * M_PI;

// Portable, seeded noise: the same recipe always gives the same samples.
class Noise {
 public:
  // mt19937 seeds from 32 bits, so the high half is folded into the low one; otherwise two seeds
  // that differ only in their high half would give the same noise.
  explicit Noise(uint64_t seed) : gen_(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))) {}
  // The raw generator output is scaled by hand because the standard fixes mt19937's sequence but
  // not what its distributions return. Dividing by the generator's largest value means that
  // exactly 1 can come out, which callers taking a logarithm or a whole number must allow for.
  double uniform() { return static_cast<double>(gen_()) / 4294967295.0; }  // [0, 1]
  double bipolar() { return 2 * uniform() - 1; }

 private:
  std::mt19937 gen_;
};

// Attack, decay and release are seconds, sustain is a level. The release runs after the held
// length, so a note's buffer is longer than its "length".
struct Env {
  double attack = 0.005, decay = 0, sustain = 1, release = 0.05;
};

// Each key is optional on its own: an "env" that names only the decay keeps the default attack,
// sustain and release.
Env parseEnv(const json& layer) {
  Env e;
  if (const auto it = layer.find("env"); it != layer.end()) {
    e.attack = it->value("attack", e.attack);
    e.decay = it->value("decay", e.decay);
    e.sustain = it->value("sustain", e.sustain);
    e.release = it->value("release", e.release);
  }
  return e;
}

// Level at time t of a note held for `held` seconds. Soft (sine-shaped) attack, curved decay and
// release, so nothing starts or ends with a click.
double envAt(const Env& e, double t, double held) {
  // Covers attack, decay and sustain only. It is a separate step because the release below needs
  // to ask what level the note had reached when it was let go.
  auto level = [&](double u) {
    // An attack of 0 never gets here, as u is not below 0, so there is no division by zero.
    if (u < e.attack) return std::sin(0.5 * M_PI * u / e.attack) * std::sin(0.5 * M_PI * u / e.attack);
    u -= e.attack;
    if (e.decay > 0 && u < e.decay) {
      const double x = 1 - u / e.decay;
      // Falls from 1 to the sustain level along a cube, fast at first. With sustain 0.2, halfway
      // through the decay the level is 0.2 + 0.8 * 0.125 = 0.3.
      return e.sustain + (1 - e.sustain) * x * x * x;
    }
    return e.sustain;
  };
  if (t < held) return level(t);
  if (e.release <= 0) return 0.0;
  const double x = (t - held) / e.release;
  if (x >= 1) return 0.0;
  // The release starts from the level at the moment of letting go, not from full or sustain level.
  // With attack 0.1 and a note held for 0.05, level(held) is 0.5 and the tail falls from there, so
  // a very short note has no jump.
  return level(held) * (1 - x) * (1 - x);
}

// A pitch curve: [[t (s), semitones], ..], straight lines between the points (so exponential in
// Hz), held flat before the first and after the last. Lets one oscillator rev up and down or wail
// without the phase jumps that joining separate glides would cause.
struct Bend {
  std::vector<std::pair<double, double>> points;
  explicit Bend(const json& layer) {
    const auto it = layer.find("bend");
    if (it == layer.end()) return;
    for (const auto& p : *it) {
      if (!p.is_array() || p.size() != 2) throw BuildError("a bend point is [seconds, semitones]");
      // Equal times are allowed and make a step in pitch; only going back in time is refused,
      // since semitonesAt walks the points in order.
      if (!points.empty() && p.at(0).get<double>() < points.back().first)
        throw BuildError("bend points must be in time order");
      points.emplace_back(p.at(0).get<double>(), p.at(1).get<double>());
    }
  }
  double semitonesAt(double t) const {
    if (points.empty()) return 0;
    if (t <= points.front().first) return points.front().second;
    for (size_t k = 1; k < points.size(); ++k) {
      const auto& [t1, s1] = points[k];
      // The strict comparison is what makes equal times work: a segment of zero length is never
      // chosen, so t1 - t0 below is above 0. With [0, 0], [1, 0], [1, 12] the pitch is 0 just
      // before one second and 12 from then on.
      if (t < t1) {
        const auto& [t0, s0] = points[k - 1];
        // Between [0, 0] and [2, 12], t = 0.5 gives 3 semitones.
        return s0 + (s1 - s0) * (t - t0) / (t1 - t0);
      }
    }
    return points.back().second;
  }
};

double freqOf(const json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return noteFrequency(v.get<std::string>());
  throw BuildError("a frequency must be a number of Hz or a note name");
}

// RBJ biquad, coefficients recomputed every block so a cutoff can sweep.
struct Biquad {
  // The starting coefficients pass the input through unchanged. z1 and z2 are the filter's memory;
  // set() leaves them alone, so a sweep can change the coefficients in mid-sound without a click.
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  void set(const std::string& type, double f, double q, double rate) {
    // Keeps the cutoff below half the sample rate, where the formulas stop making sense; at 44100
    // Hz the highest cutoff is 19845 Hz.
    f = std::clamp(f, 10.0, rate * 0.45);
    const double w = kTwoPi * f / rate, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
    double nb0, nb1, nb2;
    if (type == "lowpass") nb0 = (1 - c) / 2, nb1 = 1 - c, nb2 = (1 - c) / 2;
    else if (type == "highpass") nb0 = (1 + c) / 2, nb1 = -(1 + c), nb2 = (1 + c) / 2;
    else if (type == "bandpass") nb0 = alpha, nb1 = 0, nb2 = -alpha;
    else throw BuildError("unknown filter type \"" + type + "\"");
    const double a0 = 1 + alpha;
    // Everything is divided by a0 once here, so step() needs no division per sample.
    b0 = nb0 / a0, b1 = nb1 / a0, b2 = nb2 / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
  }
  double step(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// `circular`: the buffer is one turn of a loop, so the filters run over it once to settle before
// the pass that is kept: the end then flows into the start with no filter warm-up at the seam.
void applyFilters(std::vector<float>& buf, const json& layer, int rate, bool circular) {
  const auto it = layer.find("filters");
  if (it == layer.end()) return;
  for (const auto& f : *it) {
    const std::string type = f.at("type").get<std::string>();
    const double f0 = f.at("freq").get<double>(), f1 = f.value("to", f0), q = f.value("q", 0.707);
    const double sweep = f.value("sweepTime", static_cast<double>(buf.size()) / rate);
    // Lives outside the pass so that its memory survives from the settling pass into the kept one.
    // Each filter in the list gets its own, and works on the output of the filter before it.
    Biquad bq;
    auto pass = [&](std::vector<float>& b) {
      for (size_t i = 0; i < b.size(); i += 32) {
        // x goes from 0 to 1 over the sweep and then stays at 1, holding the end cutoff. The sweep
        // is even in octaves: from 200 to 800 Hz, halfway is 400 Hz, not 500.
        const double x = std::min(1.0, static_cast<double>(i) / rate / std::max(1e-6, sweep));
        bq.set(type, f0 * std::pow(f1 / f0, x), q, rate);
        for (size_t j = i; j < std::min(b.size(), i + 32); ++j) b[j] = static_cast<float>(bq.step(b[j]));
      }
    };
    if (circular) {
      // The settling pass works on a copy because the kept pass must still read the unfiltered
      // samples.
      std::vector<float> settle = buf;
      pass(settle);
    }
    pass(buf);
  }
}

// Amplitude pulsing (a propeller's buzz, a rotor's chop), applied after the filters so the
// pulses keep their edges. The level starts at its trough, so a pulsed layer still fades in.
void applyTremolo(std::vector<float>& buf, const json& layer, int rate) {
  const auto it = layer.find("tremolo");
  if (it == layer.end()) return;
  const double r0 = it->at("rate").get<double>(), r1 = it->value("to", r0);
  const double depth = std::clamp(it->value("depth", 1.0), 0.0, 1.0), shape = std::max(1.0, it->value("shape", 1.0));
  // The rate moves by powers of r1 / r0, which needs both to be positive.
  if (r0 <= 0 || r1 <= 0) throw BuildError("a tremolo needs a rate above 0");
  const double len = std::max<double>(1, static_cast<double>(buf.size()));
  double phase = 0;  // cycles
  for (size_t i = 0; i < buf.size(); ++i) {
    // p is 0 at phase 0 and 1 at half a cycle. A higher shape narrows the pulse: a quarter of the
    // way through a cycle p is 0.5 with shape 1 but 0.125 with shape 3.
    const double p = std::pow(0.5 - 0.5 * std::cos(kTwoPi * phase), shape);
    buf[i] *= static_cast<float>(1 - depth + depth * p);
    // The phase is summed step by step instead of being worked out from the time, so a changing
    // rate speeds the pulses up or down without a jump.
    phase += r0 * std::pow(r1 / r0, static_cast<double>(i) / len) / rate;
    phase -= std::floor(phase);
  }
}

// Rounds off the jump of a saw or square over one sample on each side, which reduces aliasing. t
// is the phase and dt the phase step per sample; away from the jump the correction is 0. At phase
// 0 it is -1, so the saw's -1 becomes 0, the middle of its fall from 1 to -1.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

struct Osc {
  std::string wave = "sine";
  double phase = 0;  // cycles, [0, 1)
  // Returns the value at the current phase and only then moves on, so a sine with phase 0 starts
  // at exactly 0.
  double next(double freq, double rate) {
    const double dt = freq / rate;
    double v;
    if (wave == "sine") v = std::sin(kTwoPi * phase);
    else if (wave == "triangle") v = 1 - 4 * std::fabs(phase - 0.5);
    else if (wave == "saw") v = 2 * phase - 1 - polyBlep(phase, dt);
    else if (wave == "square") {
      // A square has two jumps in a cycle: up at phase 0 and down at 0.5. The second correction is
      // the first one shifted by half a cycle and with its sign turned.
      v = (phase < 0.5 ? 1 : -1) + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 0.5, 1.0), dt);
    } else throw BuildError("unknown wave \"" + wave + "\"");
    phase += dt;
    phase -= std::floor(phase);
    return v;
  }
};

// One Renderer serves one sound. Its noise moves on with each draw, so rendering the same noise
// layer twice gives two different stretches of noise.
class Renderer {
 public:
  // loopSamples: the length of a loop sound (0 for other sounds); a layer exactly that long is
  // filtered as one turn of the loop.
  Renderer(int rate, double bpm, uint64_t seed, size_t loopSamples)
      : rate_(rate), bpm_(bpm), noise_(seed), loopSamples_(loopSamples) {}

  // The layer's samples from its own time 0 (start and repeat are applied by the caller).
  std::vector<float> layer(const json& l, double pitchShift = 0) {
    const std::string type = l.value("type", std::string("tone"));
    std::vector<float> buf;
    if (type == "tone") buf = tone(l, pitchShift);
    else if (type == "noise") buf = noise(l);
    else if (type == "pluck") buf = pluck(l, pitchShift);
    else if (type == "claps") buf = claps(l);
    else if (type == "sequence") buf = sequence(l, pitchShift);
    else throw BuildError("unknown layer type \"" + type + "\"");
    // The length must match to the sample, and the release counts towards it. In a 2 s loop, a
    // layer with length 2 and the default release of 0.05 is about 2205 samples too long at 44100
    // Hz and is filtered the ordinary way.
    applyFilters(buf, l, rate_, loopSamples_ > 0 && buf.size() == loopSamples_);
    applyTremolo(buf, l, rate_);
    double gain = l.value("gain", 1.0);
    // "gain" and "db" multiply when both are given; neither replaces the other.
    if (l.contains("db")) gain *= dbToGain(l.at("db").get<double>());
    for (float& s : buf) s *= static_cast<float>(gain);
    return buf;
  }

  // Mixes the layer (with its start and repeats) into out at `offset` seconds.
  void mixLayer(std::vector<float>& out, const json& l, double offset, bool wrap, bool grow) {
    const json rep = l.value("repeat", json::object());
    const int count = rep.value("count", 1);
    double interval = rep.value("interval", 0.0), t = offset + l.value("start", 0.0), g = 1;
    for (int k = 0; k < count; ++k) {
      // Rendered again for each repeat because the pitch may differ. With interval 0.2 and growth
      // 0.5, three repeats start at 0, 0.2 and 0.3 s; with gainStep 0.5 their gains are 1, 0.5 and
      // 0.25.
      std::vector<float> buf = layer(l, k * rep.value("pitchStep", 0.0));
      mix(out, buf, t, static_cast<float>(g), wrap, grow);
      t += interval;
      interval *= rep.value("growth", 1.0);
      g *= rep.value("gainStep", 1.0);
    }
  }

  // Samples are added to what is already there. When buf runs past the end of out, grow lengthens
  // out first; otherwise wrap folds the rest back to the start, and with neither it is cut off.
  void mix(std::vector<float>& out, const std::vector<float>& buf, double at, float gain, bool wrap, bool grow) {
    const size_t start = static_cast<size_t>(std::llround(at * rate_));
    if (grow && start + buf.size() > out.size()) out.resize(start + buf.size(), 0.0f);
    for (size_t i = 0; i < buf.size(); ++i) {
      size_t j = start + i;
      if (j >= out.size()) {
        if (!wrap || out.empty()) break;
        // A modulo, not one subtraction, so a tail longer than the whole loop goes round as often
        // as it needs. In a loop of 88200 samples, position 90000 lands on 1800.
        j %= out.size();
      }
      out[j] += buf[i] * gain;
    }
  }

 private:
  size_t samplesFor(double seconds) const { return static_cast<size_t>(std::max(0.0, seconds) * rate_); }

  // "notes" wins over "freq", and "freq" over "note". The shift is in semitones, so 12 doubles
  // each frequency.
  std::vector<double> frequencies(const json& l, double pitchShift) {
    std::vector<double> fs;
    if (const auto it = l.find("notes"); it != l.end())
      for (const auto& n : *it) fs.push_back(freqOf(n));
    else if (l.contains("freq")) fs.push_back(freqOf(l.at("freq")));
    else if (l.contains("note")) fs.push_back(freqOf(l.at("note")));
    else throw BuildError("a tone needs freq, note or notes");
    for (double& f : fs) f *= std::pow(2.0, pitchShift / 12.0);
    return fs;
  }

  std::vector<float> tone(const json& l, double pitchShift) {
    const Env env = parseEnv(l);
    const double held = l.at("length").get<double>();
    std::vector<float> buf(samplesFor(held + env.release), 0.0f);
    const std::string wave = l.value("wave", std::string("sine"));
    // The glide is kept as a ratio to the first note, so a chord moves in parallel: 220 and 330 Hz
    // with "to" 440 end at 440 and 660. The unshifted pitch is used here, so a repeat's pitchStep
    // moves both ends of the glide.
    const double endRatio = l.contains("to") ? freqOf(l.at("to")) / frequencies(l, 0).front() : 1.0;
    const bool linear = l.value("glide", std::string("exp")) == "linear";
    const double glideTime = l.value("glideTime", held);
    const json vib = l.value("vibrato", json::object());
    const double vibRate = vib.value("rate", 0.0), vibDepth = vib.value("depth", 0.0), vibDelay = vib.value("delay", 0.0);
    const json uni = l.value("unison", json::object());
    const int voices = std::max(1, uni.value("voices", 1));
    const double cents = uni.value("cents", 0.0);
    const Bend bend(l);
    const json fm = l.value("fm", json());
    const json partials = l.value("partials", json());
    for (double f0 : frequencies(l, pitchShift)) {
      for (int v = 0; v < voices; ++v) {
        // Spreads the voices evenly over -cents..cents: three voices with 10 cents give -10, 0 and
        // 10. A single voice is kept out, as it would divide by zero.
        const double detune = voices > 1 ? cents * (2.0 * v / (voices - 1) - 1) : 0;
        // Unison voices start at random phases so they do not all peak together at the start. A
        // single voice starts at 0 and draws nothing from the noise, so turning unison on also
        // changes the noise that later layers get.
        Osc osc{wave, voices > 1 ? noise_.uniform() : 0.0};
        double modPhase = 0;
        std::vector<double> partialPhase(partials.is_array() ? partials.size() : 0, 0.0);
        for (size_t i = 0; i < buf.size(); ++i) {
          const double t = static_cast<double>(i) / rate_;
          const double x = std::min(1.0, t / std::max(1e-6, glideTime));
          // From 200 to 800 Hz, halfway through the glide is 500 Hz when linear and 400 Hz
          // otherwise. After glideTime x stays at 1 and the end pitch is held through the release.
          double f = linear ? f0 * (1 + (endRatio - 1) * x) : f0 * std::pow(endRatio, x);
          f *= std::pow(2.0, (detune + 100 * bend.semitonesAt(t)) / 1200.0);
          // The sine is counted from the end of the delay, so vibrato sets in from zero and the
          // pitch does not jump.
          if (vibRate > 0 && t > vibDelay) f *= std::pow(2.0, vibDepth / 12.0 * std::sin(kTwoPi * vibRate * (t - vibDelay)));
          double s;
          // Partials come before fm, and the wave is used only when the layer has neither.
          if (partials.is_array() && !partials.empty()) {
            s = 0;
            for (size_t p = 0; p < partials.size(); ++p) {
              const double ratio = partials[p].at(0), amp = partials[p].at(1);
              const double decay = partials[p].size() > 2 ? partials[p].at(2).get<double>() : 0.0;
              s += amp * std::exp(-decay * t) * std::sin(kTwoPi * partialPhase[p]);
              // Each partial keeps its own phase and follows the momentary f, so glides, bends and
              // vibrato carry all of them along without clicks.
              partialPhase[p] += f * ratio / rate_;
              partialPhase[p] -= std::floor(partialPhase[p]);
            }
          } else if (fm.is_object()) {
            // The index decays apart from the envelope, so the tone loses its overtones while it
            // may still be loud.
            const double index = fm.value("index", 1.0) * std::exp(-fm.value("decay", 0.0) * t);
            s = std::sin(kTwoPi * osc.phase + index * std::sin(kTwoPi * modPhase));
            modPhase += f * fm.value("ratio", 2.0) / rate_;
            modPhase -= std::floor(modPhase);
            osc.phase += f / rate_;
            osc.phase -= std::floor(osc.phase);
          } else {
            s = osc.next(f, rate_);
          }
          // Divided by the voices but not by the notes: unison keeps its level, while each note of
          // a chord adds its full share.
          buf[i] += static_cast<float>(s * envAt(env, t, held) / voices);
        }
      }
    }
    return buf;
  }

  std::vector<float> noise(const json& l) {
    const Env env = parseEnv(l);
    const double held = l.at("length").get<double>();
    std::vector<float> buf(samplesFor(held + env.release));
    const std::string color = l.value("color", std::string("white"));
    double b0 = 0, b1 = 0, b2 = 0, brown = 0;
    for (size_t i = 0; i < buf.size(); ++i) {
      const double w = noise_.bipolar();
      double s = w;
      if (color == "pink") {  // three-pole approximation of a 1/f spectrum
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        s = (b0 + b1 + b2 + w * 0.1848) * 0.25;
      } else if (color == "brown") {
        // Dividing by 1.02 makes the running sum leak. With w in -1..1 the sum cannot leave -1..1,
        // where a plain sum would wander off.
        brown = (brown + 0.02 * w) / 1.02;
        s = brown * 3.5;
      } else if (color != "white") {
        throw BuildError("unknown noise color \"" + color + "\"");
      }
      buf[i] = static_cast<float>(s * envAt(env, static_cast<double>(i) / rate_, held));
    }
    return buf;
  }

  std::vector<float> pluck(const json& l, double pitchShift) {
    Env env = parseEnv(l);
    // A pluck starts faster than other layers, but only when the recipe has no "env" at all; an
    // "env" without an attack gets the usual 0.005.
    if (!l.contains("env")) env.attack = 0.001;
    const double held = l.at("length").get<double>();
    const double brightness = std::clamp(l.value("brightness", 0.5), 0.0, 1.0);
    const double loss = l.value("decay", 0.996);
    std::vector<float> buf(samplesFor(held + env.release), 0.0f);
    for (double f : frequencies(l, pitchShift)) {
      // Karplus-Strong: a noise-filled delay line, averaged each pass.
      const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(rate_ / f)));
      // One period of the note: 441 Hz at 44100 Hz gives 100 samples. Going round this line is
      // what makes the pitch.
      std::vector<double> line(period);
      double lp = 0;
      for (double& s : line) {
        // Smooths the starting noise. Brightness 1 makes the factor 1 and leaves it raw;
        // brightness 0 makes it 0.15, which dulls the pluck.
        lp += (noise_.bipolar() - lp) * (0.15 + 0.85 * brightness);
        s = lp;
      }
      double prev = 0;
      for (size_t i = 0; i < buf.size(); ++i) {
        const size_t k = i % period;
        const double cur = line[k];
        // Averaging neighbours takes more from high overtones than from low ones on each turn, so
        // the string grows duller as it fades. The output takes the value from before the
        // averaging, so the first period is the starting noise itself.
        line[k] = loss * 0.5 * (cur + prev);
        prev = cur;
        buf[i] += static_cast<float>(cur * envAt(env, static_cast<double>(i) / rate_, held));
      }
    }
    return buf;
  }

  std::vector<float> claps(const json& l) {
    const Env env = parseEnv(l);
    const double held = l.at("length").get<double>();
    // The extra 0.05 s leaves room for a clap of 0.03 s that starts just before the release ends.
    std::vector<float> buf(samplesFor(held + env.release + 0.05), 0.0f);
    const double perSecond = l.value("rate", 30.0);
    // A generator of its own, so the crowd depends only on the layer's seed and does not change
    // when other layers do. Repeats of the layer therefore clap identically.
    Noise rnd(l.value("seed", 7u));
    for (double t = 0; t < held + env.release;) {
      // The mean gap is 1 / perSecond. uniform() can return 1, and the floor of 1e-9 keeps the
      // logarithm finite then.
      t += -std::log(std::max(1e-9, 1 - rnd.uniform())) / perSecond;  // Poisson arrivals
      const double level = envAt(env, t, held);
      if (level <= 0.001) continue;
      // One clap: a few fast noise bursts through a band-pass around the hand's resonance.
      Biquad bp;
      // A new filter for each clap, centred somewhere from 900 to 2400 Hz, so the claps sound like
      // different hands.
      bp.set("bandpass", 900 + 1500 * rnd.uniform(), 1.2 + rnd.uniform(), rate_);
      const double amp = level * (0.4 + 0.6 * rnd.uniform());
      const size_t at = samplesFor(t), len = samplesFor(0.03);
      // One to three bursts, or four in the rare case that uniform() returns exactly 1.
      const int bursts = 1 + static_cast<int>(rnd.uniform() * 3);
      for (size_t i = 0; i < len && at + i < buf.size(); ++i) {
        const double u = static_cast<double>(i) / rate_;
        double e = 0;
        for (int b = 0; b < bursts; ++b) {
          // Bursts start 4 ms apart and each falls to 37% in 4 ms. At 8 ms, three bursts add up to
          // 1 + 0.37 + 0.14.
          const double tb = u - b * 0.004;
          if (tb >= 0) e += std::exp(-tb / 0.004);
        }
        buf[at + i] += static_cast<float>(amp * bp.step(rnd.bipolar() * e) * 3.0);
      }
    }
    return buf;
  }

  std::vector<float> sequence(const json& l, double pitchShift) {
    const double bpm = l.value("bpm", bpm_);
    if (bpm <= 0) throw BuildError("a sequence needs a bpm");
    const double beat = 60.0 / bpm;
    std::vector<float> out;
    if (const auto it = l.find("layers"); it != l.end()) {
      // The nested layers all count from the sequence's own time 0, and out grows to fit the
      // longest.
      for (const auto& sub : *it) mixLayer(out, sub, 0, false, true);
      return out;
    }
    const json instrument = l.at("instrument");
    const double legato = l.value("legato", 0.9);
    const int times = l.value("times", 1);
    std::istringstream tokens(l.at("notes").get<std::string>());
    std::vector<std::string> list;
    for (std::string tok; tokens >> tok;)
      if (tok != "|") list.push_back(tok);
    // The running clock in seconds. It is not reset between repeats, so each round follows on from
    // the last.
    double t = 0;
    for (int rep = 0; rep < times; ++rep) {
      for (const auto& tok : list) {
        const size_t colon = tok.find(':');
        if (colon == std::string::npos) throw BuildError("sequence note \"" + tok + "\" needs :beats");
        const std::string pitch = tok.substr(0, colon);
        std::string rest = tok.substr(colon + 1);
        double velocity = 1;
        if (const size_t at = rest.find('@'); at != std::string::npos) {
          velocity = std::stod(rest.substr(at + 1));
          rest = rest.substr(0, at);
        }
        const double beats = std::stod(rest);
        if (pitch != "r") {
          json note = instrument;
          json names = json::array();
          std::istringstream parts(pitch);
          for (std::string p; std::getline(parts, p, '+');) names.push_back(p);
          note["notes"] = names;
          note.erase("freq");
          note.erase("note");
          // Only when the instrument sets no length itself. One beat at 120 bpm with legato 0.9 is
          // held for 0.45 s, while the clock still moves on by 0.5 s, so releases may ring into
          // the next note.
          if (!note.contains("length")) note["length"] = beats * beat * legato;
          note["gain"] = note.value("gain", 1.0) * velocity;
          mix(out, layer(note, pitchShift), t, 1.0f, false, true);
        }
        t += beats * beat;
      }
    }
    // Rests at the end add no samples, so the buffer is padded to the full count of beats. A
    // release that already rings past that point is kept.
    if (out.size() < samplesFor(t)) out.resize(samplesFor(t), 0.0f);
    return out;
  }

  int rate_;
  double bpm_;
  Noise noise_;
  size_t loopSamples_;
};

}  // namespace

double noteFrequency(const std::string& note) {
  // Semitones above C, because octave numbers change at C and not at A.
  static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw BuildError("bad note name \"" + note + "\"");
  int semi = semis[note[0] - 'A'];
  size_t i = 1;
  // The step may leave the octave, and the sum below still comes out right: Cb4 is -1 from C4,
  // which is B3.
  if (note[i] == '#') semi++, i++;
  else if (note[i] == 'b') semi--, i++;
  int octave = 0;
  try {
    size_t used = 0;
    octave = std::stoi(note.substr(i), &used);
    // Refuses anything left after the number, as in "C4x". The exception is caught just below and
    // becomes the same BuildError as a missing number.
    if (i + used != note.size()) throw std::invalid_argument(note);
  } catch (const std::exception&) {
    throw BuildError("bad note name \"" + note + "\"");
  }
  // C4 is 60 and A4 is 12 * 5 + 9 = 69, which gives 440 Hz.
  const int midi = 12 * (octave + 1) + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Audio renderSound(const json& s, uint64_t seed) {
  Audio a;
  const double bpm = s.value("bpm", 0.0);
  double duration = s.value("duration", 0.0);
  if (s.contains("bars")) {
    if (bpm <= 0) throw BuildError("a length in bars needs a bpm");
    // Bars win over "duration". Two bars of four beats at 120 bpm are 4 s.
    duration = s.at("bars").get<double>() * s.value("beatsPerBar", 4.0) * 60.0 / bpm;
  }
  const bool loop = s.value("loop", false);
  if (loop && duration <= 0) throw BuildError("a loop needs a duration or bars");
  std::vector<float> out(static_cast<size_t>(std::llround(duration * a.rate)), 0.0f);
  Renderer r(a.rate, bpm, seed, loop ? out.size() : 0);
  // Without a duration the buffer starts empty and grows to fit its layers. With one the length is
  // fixed, and what runs past it wraps in a loop and is cut otherwise.
  for (const auto& l : s.at("layers")) r.mixLayer(out, l, 0, loop, duration <= 0);
  a.samples = std::move(out);
  if (a.samples.empty()) throw BuildError("the sound is empty");
  // Optional soft saturation: lifts the body of very peaky sounds (a crowd's claps) so they are
  // not much quieter than the rest once peaks are normalised.
  if (const double drive = s.value("drive", 0.0); drive > 0) {
    // The peak is brought to full scale first so that "drive" means the same however loud the
    // layers add up. Dividing by tanh(drive) keeps full scale at 1, while with drive 3 a sample of
    // 0.1 rises to about 0.29.
    normalisePeak(a, 0);
    for (float& x : a.samples) x = static_cast<float>(std::tanh(drive * x) / std::tanh(drive));
  }
  normalisePeak(a, s.value("peak", -3.0));
  // A loop gets no fades, as they would put a dip at the seam.
  if (!loop) fadeEdges(a, 0.002, s.value("fadeOut", 0.01));
  return a;
}

}  // namespace assetgen
