#pragma once
// Developer messages go to stderr with a level; the user never sees them.
#include <functional>
#include <sstream>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

void setLogLevel(LogLevel level);
LogLevel logLevel();
void logMessage(LogLevel level, const std::string& text);
// Also hands every message written to an observer (a test that fails on an error line); an empty
// function removes it.
void setLogObserver(std::function<void(LogLevel, const std::string&)> observer);

template <class... Args>
void logAt(LogLevel level, const Args&... args) {
  if (level < logLevel()) return;
  std::ostringstream out;
  (out << ... << args);
  logMessage(level, out.str());
}
template <class... Args> void logDebug(const Args&... a) { logAt(LogLevel::Debug, a...); }
template <class... Args> void logInfo(const Args&... a) { logAt(LogLevel::Info, a...); }
template <class... Args> void logWarn(const Args&... a) { logAt(LogLevel::Warn, a...); }
template <class... Args> void logError(const Args&... a) { logAt(LogLevel::Error, a...); }

}  // namespace engine
