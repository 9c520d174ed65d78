/*
 * Turns the argument list into a CommandLine in one pass from left to right and stops at the first
 * fault, leaving its message in error. Numbers go through digits, which checks form and range
 * together; folder and file names are stored without looking at the disk. A caller must test error
 * before using the other fields, since they may be only partly filled.
 */
#include "command_line.h"

#include <charconv>

#include "globals.h"

namespace {

// A run of decimal digits as a whole number in [lo, hi]; no sign, no spaces, nothing after it.
template <class T>
std::optional<T> digits(std::string_view s, T lo, T hi) {
  // The first character is tested here because from_chars would accept a minus sign for signed
  // types.
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  T v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Three kinds of input fail here: a number too large for T (ec is set), trailing characters
  // ("12a" stops at the a), and a value outside the range. Leading zeros pass: "0720" is 720.
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

bool parseSize(std::string_view s, int& w, int& h) {
  // Splits at the first x: "1280x720" gives 1280 and 720, while "800x600x2" leaves "600x2" on the
  // right, which digits refuses.
  const size_t x = s.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  const auto a = digits(s.substr(0, x), kMinWindowSide, kMaxWindowSide);
  const auto b = digits(s.substr(x + 1), kMinWindowSide, kMaxWindowSide);
  if (!a || !b) return false;
  // Written only once both sides are valid, so a bad size leaves the caller's numbers as they
  // were.
  w = *a;
  h = *b;
  return true;
}

}  // namespace

// The limits and defaults are spelled out as text here, and the limits again in the error messages
// below; a change to the constants or to CommandLine's defaults must be repeated in them.
const char* usageText() {
  return "usage: toygarage [--headless] [--size WxH] [--resources DIR] [--data-dir DIR] [--cache-dir DIR]\n"
         "                 [--seed N] [--clock SECONDS] [--script FILE] [--out DIR] [--screenshot FILE]\n"
         "                 [--stats FILE]\n"
         "  --headless         run with no window (offscreen drawing, no sound device)\n"
         "  --size WxH         window size in pixels, each side 16 to 16384 (default 1280x720)\n"
         "  --resources DIR    the resource tree\n"
         "  --data-dir DIR     where the preferences are kept\n"
         "  --cache-dir DIR    where downloads and rendered pictures are kept\n"
         "  --seed N           seed of the random source, 0 to 18446744073709551615 (default: the time)\n"
         "  --clock SECONDS    the OS clock at start, in seconds since 1970, 1 to 253402300799\n"
         "  --script FILE      replay a step script headless (a regular file of at most 1 MiB)\n"
         "  --out DIR          where the script's shots go (default .)\n"
         "  --screenshot FILE  write the first frame as a PNG and stop\n"
         "  --stats FILE       when the run ends, write its figures as JSON (start-up time, memory,\n"
         "                     CPU time, frames, what is alive)\n"
         "  --help             print this text\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  // Arguments after the first error are not read. An option given twice keeps its last value.
  for (size_t i = 0; i < args.size() && c.error.empty(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value, whatever it looks like, and moves i past it so that
    // the loop does not read it as an option. False means the list has ended.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help") {
      c.help = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--size") {
      if (!value(v) || !parseSize(v, c.width, c.height))
        c.error = "--size takes WxH, each side a whole number from 16 to 16384";
    } else if (a == "--resources") {
      if (!value(c.resources)) c.error = "--resources takes a folder";
    } else if (a == "--data-dir") {
      if (!value(c.dataDir)) c.error = "--data-dir takes a folder";
    } else if (a == "--cache-dir") {
      if (!value(c.cacheDir)) c.error = "--cache-dir takes a folder";
    } else if (a == "--script") {
      if (!value(c.script)) c.error = "--script takes a file";
    } else if (a == "--out") {
      if (!value(c.out)) c.error = "--out takes a folder";
    } else if (a == "--screenshot") {
      if (!value(c.screenshot)) c.error = "--screenshot takes a file";
    } else if (a == "--stats") {
      // An empty name is refused because it would look the same as the default, where no figures
      // were asked for.
      if (!value(c.stats) || c.stats.empty()) c.error = "--stats takes a file";
    } else if (a == "--seed") {
      // The condition tests the optional just assigned, not the number in it, so a seed of 0
      // counts as given.
      if (!value(v) || !(c.seed = digits<uint64_t>(v, 0, UINT64_MAX)))
        c.error = "--seed takes a whole number from 0 to 18446744073709551615";
    } else if (a == "--clock") {
      if (!value(v) || !(c.clock = digits<int64_t>(v, kFirstClockSecond, kLastClockSecond)))
        c.error = "--clock takes whole seconds since 1970, from 1 to 253402300799";
    } else {
      c.error = "unknown argument: " + a;
      // Set only for an unknown argument; a bad value for a known option has just its own message.
      c.showUsage = true;
    }
  }
  return c;
}
