#pragma once
// Analytics: the app's event log, kept on the machine. One per runtime
// (Runtime::service<Analytics>()). Nothing is ever sent anywhere.
//
// Each event is one line of JSON appended to "analytics.jsonl" in the documents area:
//   {"time": <operating-system clock, whole seconds>, "name": "...", "params": {...}}
// The file is opened, appended to in one write and closed for every event, so a crash loses at
// most the event being written and never leaves a line cut in two by a later one. Text that is
// not valid UTF-8 is written with U+FFFD in its place rather than failing.
#include <string>

#include "engine/core/record.h"
#include "engine/core/runtime.h"

namespace engine {

class FileAreas;

class Analytics {
 public:
  static constexpr const char* kLogFile = "analytics.jsonl";

  explicit Analytics(Runtime& rt);

  // Nothing to prepare on the desktop; kept so the app's start-up reads as on a phone.
  void init() {}
  // params: an object of fields (null counts as empty). False when the line could not be written.
  bool logEvent(const std::string& name, const Record& params = Record::object());

 private:
  Runtime& rt_;
  FileAreas& files_;
};

}  // namespace engine
