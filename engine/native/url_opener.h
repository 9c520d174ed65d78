#pragma once
// UrlOpener: opening links, the mail composer and the store's rating page through the desktop's
// opener. One per runtime (Runtime::service<UrlOpener>()).
//
// Only addresses whose scheme is on the allow-list are opened: "http", "https" and "mailto",
// plus the schemes the app adds for its store links (allowScheme("market")). Schemes compare
// without case. An address must start with its scheme (so it can never begin with "-" and be read
// as an option), http and https need a host ("https://x..."), every scheme needs something after
// its colon, and control characters are refused anywhere.
//
// The opener ("xdg-open" unless setCommand() names another) is started with posix_spawnp and the
// argument vector {command, url}: no shell ever sees the address. openUrl() is false when the
// address is refused or the program cannot be started (missing from PATH, say); what the opener
// does afterwards is not awaited. Started children are reaped without blocking on a frame hook
// (waitpid with WNOHANG), so none is left a zombie; children still running when the service goes
// away are reaped by the next runtime's opener, or by the end of the process.
//
// Tests replace the spawning with setSpawner(): the function gets the argument vector instead
// and says whether the start succeeded, and nothing real is opened.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

// Starts a program from an argument vector (argv[0] is looked up in PATH); true when it started.
using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

class UrlOpener {
 public:
  explicit UrlOpener(Runtime& rt);
  ~UrlOpener();
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  // Whether the address could be handed to the opener.
  bool openUrl(const std::string& url);
  // Opens a new mail (see mailtoUrl) in the desktop's mail program.
  bool composeMail(const std::string& recipient, const std::string& subject, const std::string& body);
  // The store's rating page: the store address the app's settings give.
  bool showRatingPopup(const std::string& storeUrl) { return openUrl(storeUrl); }

  void allowScheme(std::string scheme);
  bool allowed(std::string_view url) const;

  void setCommand(std::string program) { command_ = std::move(program); }
  const std::string& command() const { return command_; }
  // nullptr (an empty function) restores the real spawning.
  void setSpawner(Spawner spawner) { spawner_ = std::move(spawner); }

  // Children started by any opener of this process and not yet reaped.
  static size_t runningChildren();

 private:
  Runtime& rt_;
  HookId hook_ = 0;
  std::string command_ = "xdg-open";
  std::set<std::string> schemes_{"http", "https", "mailto"};
  Spawner spawner_;
};

// The scheme of an address, lower-cased ("" when it has none: no ":" or a bad first character).
std::string urlScheme(std::string_view url);

// Percent-encodes every byte outside the unreserved characters (A-Z a-z 0-9 - . _ ~) and keep.
std::string percentEncode(std::string_view text, std::string_view keep = {});

// A mailto: address (RFC 6068): the recipient with "@" kept, then "subject" and "body" query
// values where present, each encoded except for unreserved characters (a space is %20, "&" %26);
// every line break ("\n", "\r\n" or "\r") becomes %0D%0A.
std::string mailtoUrl(std::string_view recipient, std::string_view subject, std::string_view body);

}  // namespace engine
