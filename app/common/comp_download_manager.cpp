/*
 * Finds or fetches a language's recordings. A new request gets an id and an entry in requests_,
 * then passes through download, on_download_finished and on_unzip_finished; whichever step ends it
 * erases the entry. The asynchronous callbacks carry the id and a weak pointer to the manager, so
 * the object must be owned by a shared_ptr for them to reach it, and a callback that arrives after
 * its end does nothing. The address comes from G().speech_pack_url, which useSpeechSource has to
 * settle before the first download.
 */
#include "common/comp_download_manager.h"

#include <cctype>
#include <cstdio>
#include <limits>

#include "common/comp_localization.h"
#include "engine/core/runtime.h"
#include "engine/files/archive.h"
#include "engine/files/download.h"
#include "engine/files/file_areas.h"
#include "engine/files/leftovers.h"
#include "engine/native/alert_dialog.h"
#include "engine/native/url_opener.h"
#include "globals.h"

namespace common {

namespace {
engine::Runtime* runtime() { return engine::Runtime::current(); }

void console(const std::string& line) { std::fprintf(stderr, "download_manager: %s\n", line.c_str()); }

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

comp_download_manager::comp_download_manager() {
  showAlert = [](const std::string& title, const std::string& message) {
    if (auto* rt = runtime()) rt->service<engine::AlertDialog>().showAlert(title, message, {"OK"});
  };
}

std::string comp_download_manager::percentEncode(const std::string& text) { return engine::percentEncode(text); }

bool comp_download_manager::allowedBase(const std::string& base) {
  if (startsWith(base, "https://")) return base.size() > 8;
  // The built packs' folder; the download service refuses any other file.
  if (startsWith(base, "file:///")) return true;
  // Plain HTTP only to this machine (a test's own server).
  for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                            "http://[::1]:", "http://[::1]/"})
    if (startsWith(base, local)) return true;
  return false;
}

bool comp_download_manager::serverBase(const std::string& base) {
  return allowedBase(base) && !startsWith(base, "file:");
}

std::filesystem::path comp_download_manager::builtPacksFolder(const std::filesystem::path& resourceRoot) {
  std::filesystem::path root = std::filesystem::absolute(resourceRoot).lexically_normal();
  // "/app/Resources/" has an empty last part, and its parent would be "/app/Resources" itself;
  // dropping that part first makes the result "/app/packs", the same as without the separator.
  if (!root.has_filename()) root = root.parent_path();  // a trailing separator
  return root.parent_path() / "packs";
}

bool comp_download_manager::sweepLeftovers(engine::Runtime& rt) {
  // A refused sweep means another copy may be using its archives, so the loop below must not run
  // then.
  if (!rt.service<engine::Leftovers>().sweep()) return false;
  auto& areas = rt.service<engine::FileAreas>();
  // A listing that fails counts as empty. Only the archive inside each top-level folder goes;
  // unpacked recordings stay for check_for_root to find.
  for (const auto& name : areas.list(engine::Area::Temporary, "").value_or(std::vector<std::string>{}))
    if (areas.isDirectory(engine::Area::Temporary, name)) areas.remove(engine::Area::Temporary, name + "/" + kArchiveName);
  return true;
}

void comp_download_manager::useSpeechSource(engine::Runtime& rt) {
  if (serverBase(G().speech_pack_url)) return;
  const auto folder = builtPacksFolder(rt.service<engine::FileAreas>().root(engine::Area::Resources));
  // The download service has to know the folder before a request uses the new address. The slash
  // added below is needed because archiveUrl joins base and name as they stand.
  rt.service<engine::Downloads>().allowFilesFrom(folder);
  G().speech_pack_url = engine::fileUrl(folder) + "/";
}

std::string comp_download_manager::archiveUrl(const std::string& base, const std::string& englishName) {
  if (!allowedBase(base)) return {};
  // No separator is inserted: a base ending in "packs" and the name "French" would give
  // "packsFrench.zip", so the base must end in a slash.
  return base + percentEncode(englishName) + ".zip";
}

void comp_download_manager::report(const std::string& dir, const std::string& path) {
  dispatchEvent({{"name", "onDownloadFinished"}, {"dir", dir}, {"path", path}});
}

// Making the folder is a lasting side effect even when the answer is false; download then saves
// its archive into it.
bool comp_download_manager::check_for_root(const std::string& L) {
  auto* rt = runtime();
  if (!rt) return false;
  auto& areas = rt->service<engine::FileAreas>();
  if (!areas.isDirectory(engine::Area::Temporary, L)) areas.makeDirectory(engine::Area::Temporary, L);
  return areas.exists(engine::Area::Temporary, L + "/" + G().first_file);
}

void comp_download_manager::download_language(const std::string& L) {
  auto* rt = runtime();
  if (!rt) return;
  // The name becomes a folder and part of an address: only a language the list offers.
  if (!isPlainName(L) || !G().localization || !G().localization->offers(L)) {
    console("not an offered language: " + L);
    return;
  }
  auto& areas = rt->service<engine::FileAreas>();
  const std::string shipped = comp_localization::speechRoot() + L + "/";
  if (areas.exists(engine::Area::Resources, shipped + G().first_file)) {
    console(L + " ships with the app");
    report("res", shipped);
    return;
  }
  const std::string folder = "/" + L + "/";
  if (check_for_root(L)) {
    console(L + " was downloaded before");
    report("temp", folder);
    return;
  }

  // A missing preference or one that holds something other than an array starts over as an empty
  // list, since push_back needs an array.
  engine::Record list = pref("lang_array").value_or(engine::Record::array());
  if (!list.is_array()) list = engine::Record::array();
  list.push_back(L);
  savePref("lang_array", list);

  // Ids start at 1 and are not reused, so two requests for the same language stay apart. The entry
  // must be complete before download reads its language and archive from it.
  const uint64_t id = ++nextId_;
  requests_[id] = Request{L, folder, L + "/" + kArchiveName, {}};
  download(id, archiveUrl(G().speech_pack_url, L));
  // Reported before the pack exists: the recordings arrive when the unpacking ends.
  report("temp", folder);
}

void comp_download_manager::download(uint64_t id, const std::string& url) {
  auto* rt = runtime();
  Request& r = requests_[id];
  std::weak_ptr<comp_download_manager> weak = weak_from_this();
  if (url.empty()) {
    console("no speech-pack address for " + r.language);
    // Fails like a request without a connection, from the main loop as a request would.
    rt->service<engine::MainLoopQueue>().post([weak, id] {
      if (auto self = weak.lock()) self->on_download_finished(id, false, {});
    });
    return;
  }
  console("downloading " + url);
  r.task = rt->service<engine::Downloads>().get(
      url, engine::Area::Temporary, r.archive, [weak, id](const engine::DownloadResult& result) {
        if (auto self = weak.lock()) self->on_download_finished(id, result.success, result.path);
      });
}

void comp_download_manager::on_download_finished(uint64_t id, bool success, const std::string& savedPath) {
  auto it = requests_.find(id);
  // The request has already ended; there is nothing left to act on.
  if (it == requests_.end()) return;
  auto* rt = runtime();
  if (!rt) return;
  auto& areas = rt->service<engine::FileAreas>();
  if (!success) {
    console("download of " + it->second.language + " failed");
    areas.remove(engine::Area::Temporary, it->second.archive);  // no archive is kept
    requests_.erase(it);
    if (showAlert) showAlert(kAlertTitle, kAlertMessage);
    return;
  }
  // A success without a saved file ends the request quietly: no count, no unpacking, no alert.
  if (savedPath.empty()) {
    requests_.erase(it);
    return;
  }
  // The service's own path replaces the planned one, so on_unzip_finished deletes the file that
  // was really written.
  it->second.archive = savedPath;
  // A count that could not grow by one counts as 0, as a missing one does.
  const auto count = wholePref("download_cnt", 0, std::numeric_limits<int>::max() - 1);
  // A stored 4 becomes 5; a stored 2147483647 lies above the accepted range and becomes 1 instead
  // of overflowing.
  savePref("download_cnt", count.value_or(0) + 1);
  console("unpacking " + savedPath);
  std::weak_ptr<comp_download_manager> weak = weak_from_this();
  // The target is the root of the temporary area, so the archive's entries must carry the language
  // folder themselves for the marker to appear under "L/".
  it->second.task = rt->service<engine::Archives>().extract(
      engine::Area::Temporary, savedPath, engine::Area::Temporary, "", [weak, id](const engine::ExtractResult& r) {
        if (auto self = weak.lock()) self->on_unzip_finished(id, r.success, r.error);
      });
}

void comp_download_manager::on_unzip_finished(uint64_t id, bool success, const std::string& error) {
  auto it = requests_.find(id);
  if (it == requests_.end()) return;
  // After a failed extraction the archive stays until something else clears it, such as
  // sweepLeftovers.
  if (success) {
    if (auto* rt = runtime()) rt->service<engine::FileAreas>().remove(engine::Area::Temporary, it->second.archive);
    console(it->second.language + " is ready");
  } else {
    console("Error! " + error);
  }
  requests_.erase(it);
}

}  // namespace common
