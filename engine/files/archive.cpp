/*
 * Unpacks a zip in four steps that run strictly in order: open it, check the entries from the
 * archive's directory, write them into a staging folder, then rename them into the destination.
 * check() fills entries_, the list that stage() and place() walk, and the first step to fail
 * leaves its reason in error_ and ends the run. Archives runs this on its one-thread pool and
 * sends the result back through the main loop's inbox. Nothing is moved until each entry has been
 * written in full, so damaged archive data is found while the destination is still untouched.
 */
#include "engine/files/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// The entry's path relative to the destination, or nullopt when it may not be extracted.
// "." and empty segments are dropped; "a/" stays a folder through the caller's check.
std::optional<std::string> safeEntryName(std::string_view name) {
  // Unlike an app path, an archive entry may not be absolute at all.
  if (name.empty() || name.front() == '/') return std::nullopt;
  return FileAreas::normalise(name);
}

// One accepted entry. index is its position in the zip, needed to read its data later; path is the
// normalised name, not the raw one; size is the declared length that unpack() holds the data to.
struct Entry {
  zip_uint64_t index;
  std::string path;
  bool folder;
  uint64_t size;
};

// zip_open() reports failure as a bare code, so a temporary zip_error_t turns it into text. The
// text is copied before zip_error_fini() releases the string.
std::string zipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

// Makes dest/rel a real folder, component by component: anything else in the way (a file, a
// symlink) is removed, never followed, so nothing can be placed outside dest.
bool makeRealFolder(const fs::path& dest, const fs::path& rel, std::string& error) {
  // For rel "a/b" the loop handles dest/a, then dest/a/b. An empty rel, the parent of a top-level
  // file, leaves it nothing to do.
  fs::path at = dest;
  for (const auto& part : rel) {
    at /= part;
    std::error_code ec;
    // symlink_status() looks at the link itself, so a symlink to a folder does not pass as a
    // folder here and is replaced.
    const auto status = fs::symlink_status(at, ec);
    ec.clear();  // a part not there yet is made below
    if (fs::is_directory(status)) continue;
    // remove_all() deletes a link, not its target. If it fails, ec stays set and no folder is
    // made.
    if (fs::exists(status)) fs::remove_all(at, ec);
    if (!ec) fs::create_directory(at, ec);
    if (ec) {
      error = "cannot make folder " + at.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

// Holds the state of one extraction and fits a single run(), since za_ and entries_ are not reset
// between runs.
class Extraction {
 public:
  Extraction(const ExtractOptions& o, const std::atomic<bool>* cancelled) : options_(o), cancelled_(cancelled) {}
  ~Extraction() {
    if (za_) zip_discard(za_);
    // This happens on success too, when only the emptied folders are left in it.
    if (!staging_.empty()) {
      std::error_code ec;
      fs::remove_all(staging_, ec);
    }
  }

  ExtractResult run(const fs::path& zip, const fs::path& dest, const fs::path& stagingParent) {
    ExtractResult result;
    // The chain stops at the first false, and each step needs the one before: check() reads za_,
    // stage() walks entries_, place() moves files out of staging_.
    if (!open(zip) || !check() || !stage(stagingParent) || !place(dest)) {
      result.error = error_;
      return result;
    }
    result.success = true;
    for (const auto& e : entries_)
      if (!e.folder) result.files.push_back(e.path);
    return result;
  }

 private:
  // Returns false so that a step can record its reason and leave in one statement.
  bool fail(std::string text) {
    error_ = std::move(text);
    return false;
  }
  // With a null flag the run cannot be cancelled.
  bool cancelled() const { return cancelled_ && cancelled_->load(); }

  bool open(const fs::path& zip) {
    int code = 0;
    // ZIP_CHECKCONS makes libzip test the archive's structure while opening and fail if it is
    // inconsistent.
    za_ = zip_open(zip.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za_) return fail("cannot open archive " + zip.filename().string() + ": " + zipErrorText(code));
    return true;
  }

  // Every entry is checked before anything is written.
  bool check() {
    const zip_int64_t count = zip_get_num_entries(za_, 0);
    if (count < 0) return fail("cannot read the archive's entries");
    if (static_cast<uint64_t>(count) > options_.maxEntries)
      return fail("archive has " + std::to_string(count) + " entries, more than " +
                  std::to_string(options_.maxEntries));
    uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
      zip_stat_t st;
      zip_stat_init(&st);
      // libzip marks which fields of st it filled in, so name and size are used only when their
      // bits are set.
      if (zip_stat_index(za_, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
        return fail("cannot read entry " + std::to_string(i));
      const std::string name = st.name;
      zip_uint8_t opsys = 0;
      zip_uint32_t attributes = 0;
      bool folder = !name.empty() && name.back() == '/';
      // Entries made on Unix keep the file mode in the upper 16 bits. 0xA1FF0000 >> 16 is 0xA1FF,
      // and masking with S_IFMT leaves 0xA000, a symlink. Type 0 means no type was stored; the
      // entry is then a file unless its name ends in '/'.
      if (zip_file_get_external_attributes(za_, i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
        const auto type = (attributes >> 16) & S_IFMT;
        if (type == S_IFLNK) return fail("entry '" + name + "' is a symlink");
        if (type == S_IFDIR) folder = true;
        else if (type != 0 && type != S_IFREG) return fail("entry '" + name + "' is a special file");
      }
      if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return fail("entry '" + name + "' is encrypted");
      auto path = safeEntryName(name);
      // An empty path is allowed only for a folder: "./" is skipped below, while "." without the
      // slash is refused.
      if (!path || (path->empty() && !folder)) return fail("entry '" + name + "' has an unsafe name");
      if (path->empty()) continue;  // "./": the destination itself
      total += st.size;
      // The size is tested alone as well as in the sum, because the sum can wrap. With total 10
      // and a declared size of 2^64 - 4, total becomes 6 and would pass, but the size itself is
      // over the cap.
      if (st.size > options_.maxTotalBytes || total > options_.maxTotalBytes)
        return fail("archive unpacks to more than " + std::to_string(options_.maxTotalBytes) + " bytes");
      entries_.push_back({i, *path, folder, folder ? 0 : st.size});
    }
    return true;
  }

  bool stage(const fs::path& stagingParent) {
    std::error_code ec;
    fs::create_directories(stagingParent, ec);
    std::string name = (stagingParent / ".unzip-XXXXXX").string();
    // mkdtemp() replaces the X's in place and creates a folder with a unique name. If the parent
    // could not be made, this call fails and reports it.
    if (!::mkdtemp(name.data())) return fail("cannot make a staging folder: " + std::string(std::strerror(errno)));
    // Set only once the folder exists, because the destructor removes whatever staging_ names.
    staging_ = name;
    uint64_t written = 0;
    for (const auto& e : entries_) {
      if (cancelled()) return fail("cancelled");
      const fs::path out = staging_ / e.path;
      if (e.folder) {
        fs::create_directories(out, ec);
        if (ec) return fail("cannot make folder '" + e.path + "': " + ec.message());
        continue;
      }
      // An archive need not list a folder before the files in it, so parents are made as needed.
      fs::create_directories(out.parent_path(), ec);
      if (ec) return fail("cannot make folder for '" + e.path + "': " + ec.message());
      if (!unpack(e, out, written)) return false;
    }
    return true;
  }

  bool unpack(const Entry& e, const fs::path& out, uint64_t& written) {
    // O_EXCL makes a second entry with the same path fail instead of overwriting the first.
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot write '" + e.path + "' (a repeated name?): " + std::strerror(errno));
    zip_file_t* zf = zip_fopen_index(za_, e.index, 0);
    bool ok = zf != nullptr;
    // fd is open from here on, so failures clear ok and fall through to the shared cleanup instead
    // of returning.
    if (!ok) fail("cannot read entry '" + e.path + "': " + zip_strerror(za_));
    uint64_t got = 0;
    char buf[65536];
    while (ok) {
      if (cancelled()) {
        ok = fail("cancelled");
        break;
      }
      // Zero ends the entry. A checksum mismatch also shows up here, as a negative count.
      const zip_int64_t n = zip_fread(zf, buf, sizeof buf);
      if (n < 0) {
        ok = fail("entry '" + e.path + "' is damaged: " + zip_file_strerror(zf));
        break;
      }
      if (n == 0) break;
      // An entry that declares 10 bytes is refused once got reaches 11, before that block is
      // written. written runs on across entries, so the cap holds for the whole archive.
      got += static_cast<uint64_t>(n);
      written += static_cast<uint64_t>(n);
      // The sizes were checked from the directory; a stream that runs longer is refused too.
      if (got > e.size || written > options_.maxTotalBytes) {
        ok = fail("entry '" + e.path + "' unpacks to more than it declares");
        break;
      }
      if (!writeAll(fd, buf, static_cast<size_t>(n))) ok = fail("cannot write '" + e.path + "': " + std::strerror(errno));
    }
    // The opposite case: 10 bytes declared but only 7 read is an error too.
    if (ok && got != e.size) ok = fail("entry '" + e.path + "' is truncated");
    if (zf) zip_fclose(zf);
    // Flushed before place() renames it, so a crash soon after cannot leave a final name on data
    // that never reached the disk.
    if (ok && ::fsync(fd) != 0) ok = fail("cannot flush '" + e.path + "'");
    ::close(fd);
    return ok;
  }

  bool place(const fs::path& dest) {
    // Cancelling is looked at once, before the first change to dest; after that the moves do not
    // stop for it.
    if (cancelled()) return fail("cancelled");
    std::error_code ec;
    if (fs::is_symlink(dest, ec)) return fail("destination is a symlink");
    fs::create_directories(dest, ec);
    if (ec) return fail("cannot make destination: " + ec.message());
    // In the archive's order, so whatever an archive lists last (a pack's marker) lands last and
    // a process killed meanwhile never leaves the marker beside a part of the pack.
    for (const auto& e : entries_) {
      const fs::path rel(e.path);
      if (e.folder) {
        if (!makeRealFolder(dest, rel, error_)) return false;
        continue;
      }
      if (!makeRealFolder(dest, rel.parent_path(), error_)) return false;
      const fs::path to = dest / rel;
      std::error_code ignored;
      // rename() cannot put a file over a folder, so a folder of that name is removed first. An
      // existing file or symlink is replaced by rename() itself, without following the link.
      if (fs::is_directory(fs::symlink_status(to, ignored))) fs::remove_all(to, ec);
      const fs::path from = staging_ / rel;
      // ec comes first, so a failed removal skips the rename and supplies the message.
      if (ec || ::rename(from.c_str(), to.c_str()) != 0)
        return fail("cannot move " + to.string() + " into place: " + (ec ? ec.message() : std::strerror(errno)));
    }
    syncDirectory(dest);
    return true;
  }

  ExtractOptions options_;
  const std::atomic<bool>* cancelled_;
  zip_t* za_ = nullptr;
  fs::path staging_;
  std::vector<Entry> entries_;
  std::string error_;
};

}  // namespace

ExtractResult extractZip(const fs::path& zip, const fs::path& dest, const fs::path& stagingParent,
                         const ExtractOptions& options, const std::atomic<bool>* cancelled) {
  Extraction x(options, cancelled);
  ExtractResult r = x.run(zip, dest, stagingParent);
  if (!r.success) logWarn("unzip of ", zip.filename().string(), " failed: ", r.error);
  return r;
}

Archives::Archives(Runtime& rt) : rt_(rt), queue_(rt.service<MainLoopQueue>()) {
  // Reports 0 while a job is queued or running and infinity when idle. It captures this, so the
  // destructor has to remove it.
  probe_ = rt_.addActivityProbe([this] { return pool_.busy() ? 0.0 : std::numeric_limits<double>::infinity(); });
}

Archives::~Archives() {
  // The flags are set before the join, so a running extraction stops at its next check instead of
  // holding up shutdown until the archive is done.
  for (auto& w : tasks_)
    if (auto t = w.lock()) t->cancelled = true;
  pool_.shutdown();
  rt_.removeActivityProbe(probe_);
}

TaskHandle Archives::extract(Area zipArea, std::string_view zipPath, Area destArea, std::string_view destFolder,
                             std::function<void(const ExtractResult&)> done, ExtractOptions options) {
  auto task = std::make_shared<TaskState>();
  // The weak pointers of finished tasks expire by themselves; dropping them here keeps the list
  // from growing.
  std::erase_if(tasks_, [](const auto& w) { return w.expired(); });
  tasks_.push_back(task);

  auto& areas = rt_.service<FileAreas>();
  auto zip = areas.locate(zipArea, zipPath);
  auto dest = areas.locate(destArea, destFolder);
  auto stagingParent = areas.locate(destArea, "");
  std::string refused;
  if (!zip) refused = "refused archive path '" + std::string(zipPath) + "'";
  else if (destArea == Area::Resources) refused = "the resources area is read-only";
  else if (!dest || !stagingParent) refused = "refused destination '" + std::string(destFolder) + "'";
  if (!refused.empty()) {
    // Failures are reported from the main loop too, never from inside this call.
    queue_.complete(task, std::move(done), ExtractResult{false, refused, {}});
    return TaskHandle(task);
  }
  // The job captures copies, because zipPath and destFolder are views that may be gone when it
  // runs. It is mutable so that done can be moved out.
  pool_.submit([task, inbox = queue_.inbox(), zip = *zip, dest = *dest, stagingParent = *stagingParent, options,
                done = std::move(done)]() mutable {
    ExtractResult r = extractZip(zip, dest, stagingParent, options, &task->cancelled);
    // The callback moves into the posted item, so whatever it holds is released on the main thread.
    MainLoopQueue::completeVia(*inbox, task, std::move(done), std::move(r));
  });
  return TaskHandle(task);
}

}  // namespace engine
