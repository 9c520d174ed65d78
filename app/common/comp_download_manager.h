#pragma once
// Speech packs (module common.comp_download_manager, global `download_manager`): makes the current
// language's recordings available and reports where they lie.
//
// download_language(L) always dispatches "onDownloadFinished" {dir, path} on itself before it
// returns:
//   1. the pack ships (the marker "Assets/Cars/sounds/Speech/L/airplane.mp3" is among the
//      resources): {"res", "Assets/Cars/sounds/Speech/L/"}; nothing else happens;
//   2. otherwise the folder "L" is made in the temporary area; when the marker is in it (a pack
//      downloaded before): {"temp", "/L/"};
//   3. otherwise L is appended to the preference lang_array, a GET of the speech-pack address
//      (G().speech_pack_url + L percent-encoded + ".zip") starts into "/L/data.zip" of the
//      temporary area, and {"temp", "/L/"} is reported at once, while it runs.
// When the request ends: a failure (no answer, a transfer error, or an HTTP status of 400 or
// more) shows the alert "Error" and keeps no archive; a success adds 1 to the preference
// download_cnt and unpacks the archive into the root of the temporary area. Unpacking goes
// through a staging folder and moves the files into place only when the whole archive came out
// (an archive with a refused entry changes nothing), so the marker never stands beside a
// half-unpacked pack. On success the archive is deleted; on failure "Error!" goes to the console
// and the archive stays. Nothing is retried: the next call for the language (the marker still
// missing) starts a new request.
//
// Where the packs come from (useSpeechSource, at start): the configured speech_pack_url when it
// names a server, otherwise the folder of packs built with the app, "packs" beside the resource
// tree, read as a file URL through the same download, check and unpacking as from a server (the
// download service reads file URLs only from inside that folder). The shipped theme leaves the
// address empty.
//
// Only names that languages.plist offers are accepted (anything else reports nothing and touches
// nothing); the base address must be HTTPS (plain HTTP only to this machine's loopback address)
// or the built folder's file URL. Each request keeps its own state, so several may run at once.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/events.h"
#include "engine/files/background.h"

namespace engine {
class Runtime;
}

namespace common {

class comp_download_manager : public engine::EventTarget,
                              public std::enable_shared_from_this<comp_download_manager> {
 public:
  static constexpr const char* kAlertTitle = "Error";
  static constexpr const char* kAlertMessage =
      "You need to be connected to the Internet to download this language's pronunciation. Very small file and "
      "will take 3-5 seconds only.";

  // Shows the failure alert; replaceable (tests).
  std::function<void(const std::string& title, const std::string& message)> showAlert;

  comp_download_manager();

  void download_language(const std::string& englishName);

  // Makes the language's folder in the temporary area; true when its marker is there.
  bool check_for_root(const std::string& englishName);
  // The address of a language's archive, or "" when the base address is not allowed.
  static std::string archiveUrl(const std::string& base, const std::string& englishName);
  static std::string percentEncode(const std::string& text);
  static bool allowedBase(const std::string& base);
  // True for an allowed HTTP(S) base address whose host can answer (not a reserved example name).
  static bool serverBase(const std::string& base);
  // The folder of packs built with the app: "packs" beside the resource tree's folder.
  static std::filesystem::path builtPacksFolder(const std::filesystem::path& resourceRoot);
  // Keeps G().speech_pack_url when it names a server; otherwise points it at the built packs'
  // folder and opens that folder (alone) to the download service's file URLs.
  static void useSpeechSource(engine::Runtime& rt);
  // What a killed run left: the engine's temporary names in both writable areas and every
  // language's downloaded archive; only when no other copy of the app runs (then true).
  static bool sweepLeftovers(engine::Runtime& rt);
  static constexpr const char* kArchiveName = "data.zip";

  // Requests started and not yet through their unpacking.
  size_t pending() const { return requests_.size(); }

 private:
  struct Request {
    std::string language;
    std::string folder;   // "/L/"
    std::string archive;  // "L/data.zip", in the temporary area
    engine::TaskHandle task;
  };

  void report(const std::string& dir, const std::string& path);
  void download(uint64_t id, const std::string& url);
  void on_download_finished(uint64_t id, bool success, const std::string& savedPath);
  void on_unzip_finished(uint64_t id, bool success, const std::string& error);

  std::map<uint64_t, Request> requests_;
  uint64_t nextId_ = 0;
};

}  // namespace common
