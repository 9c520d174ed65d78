/*
 * Writes messages to stderr and then passes them to an observer if one is set. The level kept here
 * is a threshold that logAt() applies before it formats anything; logMessage() does not check it,
 * so a direct call is written at any level.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

LogLevel initialLevel() {
  const char* env = std::getenv("TG_LOG");
  if (!env) return LogLevel::Info;
  if (!std::strcmp(env, "debug")) return LogLevel::Debug;
  if (!std::strcmp(env, "warn")) return LogLevel::Warn;
  if (!std::strcmp(env, "error")) return LogLevel::Error;
  // The match is exact, so "DEBUG" or any unknown word also gives Info.
  return LogLevel::Info;
}

LogLevel g_level = initialLevel();
std::function<void(LogLevel, const std::string&)> g_observer;

}  // namespace

void setLogObserver(std::function<void(LogLevel, const std::string&)> observer) { g_observer = std::move(observer); }

void setLogLevel(LogLevel level) { g_level = level; }
LogLevel logLevel() { return g_level; }

void logMessage(LogLevel level, const std::string& text) {
  // Indexed by the LogLevel value, so the order must follow the enum: Warn is 2 and picks "warn".
  static const char* names[] = {"debug", "info", "warn", "error"};
  std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], text.c_str());
  if (g_observer) g_observer(level, text);
}

}  // namespace engine
