/*
 * Turns an address into a started program: openUrl() filters it through allowed(), then hands
 * {command, url} to the injected spawner or to spawnDetached(). The pids that spawnDetached()
 * starts go into one process-wide list, which a late frame hook, the destructor and
 * runningChildren() drain through reapChildren(). composeMail() takes the same path with an
 * address built by mailtoUrl(). The list has no lock, so spawning and reaping must stay on one
 * thread.
 */
#include "engine/native/url_opener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {

// Children of this process started by an opener, reaped on the main thread only.
std::vector<pid_t>& children() {
  static std::vector<pid_t> pids;
  return pids;
}

void reapChildren() {
  std::erase_if(children(), [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    // A result of 0 means the child still runs, so its pid stays listed. ECHILD means there is no
    // such child left to wait for; keeping that pid would leave it in the list for good.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

bool spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  // The pointers borrow the strings of argv, which outlive the spawn call; the array must end with
  // a null pointer.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The opener starts with no blocked signals, default handlers, and in a process group of its
  // own, so a Ctrl-C meant for the game does not close the browser it started.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGQUIT}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  // Each attribute set above takes effect only if its flag is named here.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);  // never our terminal

  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns the error number itself, so the message is made from rc and not from
  // errno.
  if (rc != 0) {
    logWarn("cannot start ", argv[0], ": ", std::strerror(rc));
    return false;
  }
  children().push_back(pid);
  return true;
}

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(char c) { return isAlpha(c) || (c >= '0' && c <= '9'); }

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Every line break as CR LF, as mail wants it.
std::string crlf(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      out += "\r\n";
      // Skips the second half of a CR LF pair, so "a\r\nb" gets one break, while "\n\n" still
      // gives two.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::string urlScheme(std::string_view url) {
  if (url.empty() || !isAlpha(url[0])) return "";
  for (size_t i = 1; i < url.size(); ++i) {
    const char c = url[i];
    if (c == ':') return lowered(url.substr(0, i));
    // A character that no scheme may hold ends the search, so the colon in "a/b:c" is not taken
    // for a scheme's end.
    if (!isAlnum(c) && c != '+' && c != '-' && c != '.') return "";
  }
  return "";
}

std::string percentEncode(std::string_view text, std::string_view keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Made unsigned so that bytes from 0x80 up give valid table indexes: 0xE9 splits into 14 and 9
    // and becomes "%E9".
    const auto c = static_cast<unsigned char>(ch);
    if (isAlnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~' || keep.find(ch) != std::string_view::npos) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string mailtoUrl(std::string_view recipient, std::string_view subject, std::string_view body) {
  std::string url = "mailto:" + percentEncode(recipient, "@");
  std::string query;
  if (!subject.empty()) query += "subject=" + percentEncode(crlf(subject));
  if (!body.empty()) query += (query.empty() ? "body=" : "&body=") + percentEncode(crlf(body));
  if (!query.empty()) url += "?" + query;
  return url;
}

UrlOpener::UrlOpener(Runtime& rt) : rt_(rt) {
  hook_ = rt_.addFrameHook(FramePhase::Late, [](double) {
    if (!children().empty()) reapChildren();
  });
}

UrlOpener::~UrlOpener() {
  rt_.removeFrameHook(hook_);
  reapChildren();
}

size_t UrlOpener::runningChildren() {
  reapChildren();
  return children().size();
}

void UrlOpener::allowScheme(std::string scheme) {
  if (!scheme.empty() && scheme.back() == ':') scheme.pop_back();
  // Round trip through the parser: "market" comes back unchanged and passes, while "a:b" comes
  // back as "a" and is refused. The empty name needs its own test, because both sides are then "".
  if (urlScheme(scheme + ":") != lowered(scheme) || scheme.empty()) {
    logWarn("not a URL scheme: '", scheme, "'");
    return;
  }
  schemes_.insert(lowered(scheme));
}

bool UrlOpener::allowed(std::string_view url) const {
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return false;
  const std::string scheme = urlScheme(url);
  if (scheme.empty() || !schemes_.count(scheme)) return false;
  const std::string_view rest = url.substr(scheme.size() + 1);
  if (rest.empty()) return false;
  if (scheme == "http" || scheme == "https")
    return rest.size() > 2 && rest.starts_with("//") && rest.find_first_of("/?#", 2) != 2;
  return true;
}

bool UrlOpener::openUrl(const std::string& url) {
  if (!allowed(url)) {
    logWarn("not opening '", url, "': its scheme is not allowed or it is malformed");
    return false;
  }
  const std::vector<std::string> argv{command_, url};
  return spawner_ ? spawner_(argv) : spawnDetached(argv);
}

bool UrlOpener::composeMail(const std::string& recipient, const std::string& subject, const std::string& body) {
  return openUrl(mailtoUrl(recipient, subject, body));
}

}  // namespace engine
