#pragma once
// The sound synthesiser behind *.sounds.json recipes. A sound is a mix of layers, each a JSON
// object with a "type" and common fields:
//
//   start (s, default 0), length (s: how long the note is held; the release follows it),
//   gain (linear, default 1) or db, env {attack, decay, sustain, release} (s, s, 0..1, s),
//   filters [{type: lowpass|highpass|bandpass, freq, to (sweep end, optional), q}],
//   repeat {count, interval (s), growth (interval factor per repeat), gainStep (factor per repeat),
//           pitchStep (semitones per repeat)},
//   tremolo {rate (Hz), to (rate at the end, optional), depth (0..1, default 1),
//            shape (1 = smooth; higher = shorter pulses, e.g. a rotor's chop)}
//
// Types:
//   tone     wave sine|triangle|square|saw, freq (Hz) or note ("C5"), to (Hz or note: glide end),
//            glide exp|linear, glideTime (s), notes [..] (a chord), vibrato {rate, depth (semitones)},
//            bend [[t (s), semitones], ..] (a pitch curve over the note, lines between the points),
//            unison {voices, cents}, fm {ratio, index, decay}, partials [[ratio, amp, decay/s], ..]
//   noise    color white|pink|brown
//   pluck    freq or note (or notes), brightness 0..1, decay (per-period loss, default 0.996)
//   claps    rate (claps per second), seed: a crowd clapping over `length`
//   sequence bpm (or the sound's bpm), notes "C5:1 E5:0.5@0.7 r:0.5 C4+E4+G4:2 |" (name:beats,
//            @velocity, r = rest, | ignored), times (repeat count), legato (0..1, default 0.9),
//            instrument {a layer without start/length/freq}; or layers [..] for nested sequences
//
// A sound: {out, about (a note for readers, not rendered), layers, peak (dBFS, default -3),
// duration (s, optional), bpm, bars + beatsPerBar
// (a length in bars), drive (soft saturation before the peak is set, e.g. 3), loop (true: what rings past the end wraps to the start, for seamless loops;
// a layer exactly as long as the loop has its filters settled over one turn first, so a held tone
// whose frequencies fit a whole number of periods into the loop joins without a seam)}.
#include <nlohmann/json.hpp>

#include "audio_file.h"

namespace assetgen {

// Throws BuildError on a malformed recipe.
Audio renderSound(const nlohmann::json& sound, uint64_t seed);

// "A4" -> 440; accepts sharps and flats ("C#5", "Eb3").
double noteFrequency(const std::string& note);

}  // namespace assetgen
