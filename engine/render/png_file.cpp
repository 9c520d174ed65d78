// PNG files of drawn pixels (screenshots, rendered pictures): encoded in memory first, then
// written whole, so that a failed write is reported and leaves no cut-off file.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/files/file_areas.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

// An SDL stream that appends what is written to a byte vector (and can only tell its end).
Bytes& bytesOf(SDL_RWops* rw) { return *static_cast<Bytes*>(rw->hidden.unknown.data1); }
Sint64 streamSize(SDL_RWops* rw) { return static_cast<Sint64>(bytesOf(rw).size()); }
Sint64 streamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  const Sint64 end = streamSize(rw);
  if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return end;
  if (whence == RW_SEEK_SET && offset == end) return end;
  return SDL_SetError("a PNG buffer only appends");
}
size_t streamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytesOf(rw).insert(bytesOf(rw).end(), p, p + size * count);
  return count;
}
size_t streamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int streamClose(SDL_RWops*) { return 0; }

std::optional<Bytes> encodePng(const uint8_t* rgba, int width, int height, std::string& error) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SDL_GetError();
    return std::nullopt;
  }
  Bytes out;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(surface);
    error = "out of memory";
    return std::nullopt;
  }
  rw->size = streamSize;
  rw->seek = streamSeek;
  rw->read = streamRead;
  rw->write = streamWrite;
  rw->close = streamClose;
  rw->hidden.unknown.data1 = &out;
  const bool ok = IMG_SavePNG_RW(surface, rw, 0) == 0;
  if (!ok) error = IMG_GetError();
  SDL_FreeRW(rw);
  SDL_FreeSurface(surface);
  if (!ok) return std::nullopt;
  return out;
}

// Writes into something that is not a regular file (a device, a pipe): it cannot be replaced by
// a rename, so the bytes go in place and every write and the close are checked.
bool writeInPlace(const std::string& path, const Bytes& data, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = fd >= 0 && writeAll(fd, data.data(), data.size());
  int err = ok ? 0 : errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) error = std::strerror(err);
  return ok;
}

}  // namespace

std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height) {
  std::string why;
  auto png = encodePng(rgba, width, height, why);
  if (!png) logError("cannot encode picture: ", why);
  return png ? std::move(*png) : std::vector<uint8_t>{};
}

bool writePng(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error) {
  std::string why;
  const auto png = encodePng(rgba, width, height, why);
  bool ok = png.has_value();
  if (ok) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    const auto status = fs::status(target, ec);
    if (fs::is_directory(status)) {
      why = "it is a folder";
      ok = false;
    } else if (fs::exists(status) && !fs::is_regular_file(status)) {
      ok = writeInPlace(path, *png, why);
    } else {
      const fs::path parent = target.parent_path();
      if (!parent.empty()) fs::create_directories(parent, ec);
      if (ec) {
        why = "cannot make the folder " + parent.string() + ": " + ec.message();
        ok = false;
      } else {
        ok = atomicWriteFile(target, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()), &why);
      }
    }
  }
  if (!ok) {
    logError("cannot save picture ", path, ": ", why);
    if (error) *error = why;
  }
  return ok;
}

}  // namespace engine
