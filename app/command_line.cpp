#include "command_line.h"

#include <cstdio>

namespace {

bool parseSize(const std::string& s, int& w, int& h) {
  char x = 0;
  int a = 0, b = 0;
  if (std::sscanf(s.c_str(), "%d%c%d", &a, &x, &b) != 3 || (x != 'x' && x != 'X') || a < 16 || b < 16 ||
      a > 16384 || b > 16384)
    return false;
  w = a;
  h = b;
  return true;
}

template <class T>
bool parseNumber(const std::string& s, T& out) {
  try {
    size_t used = 0;
    const long long v = std::stoll(s, &used);
    if (used != s.size()) return false;
    out = static_cast<T>(v);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") c.headless = true;
    else if (a == "--size") {
      if (!value(v) || !parseSize(v, c.width, c.height)) c.error = "--size takes WxH";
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
    } else if (a == "--seed") {
      if (!value(v) || !parseNumber(v, c.seed)) c.error = "--seed takes a whole number";
    } else if (a == "--clock") {
      int64_t s = 0;
      if (!value(v) || !parseNumber(v, s)) c.error = "--clock takes seconds";
      else c.clock = s;
    } else {
      c.error = "unknown argument: " + a;
    }
    if (!c.error.empty()) break;
  }
  return c;
}
