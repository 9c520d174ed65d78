#pragma once
// FontLibrary: finds font files by name and keeps them open. One per runtime
// (Runtime::service<FontLibrary>()).
//
// A font name ("Roboto-Bold.ttf", "fonts/X.otf", or an absolute path) is looked up, in order:
//   1. the runtime's resource folder, then its "fonts/" subfolder;
//   2. the folders added with addSearchDir, in the order they were added;
//   3. the alias table (addAlias): a name the app uses mapped to a file that exists;
//   4. the system's font folders (the Debian font packages);
//   5. the last-resort default (Noto Sans or DejaVu Sans, bold), logged once per unknown name.
// A name without an extension also tries ".ttf", ".otf" and ".ttc".
//
// Every script has a list of fallback faces (file names looked up the same way, plus a face index
// for collections), in a bold and a regular weight; text picks the requested font for a run when
// it has the glyphs and the first fallback that has them otherwise.
//
// Opened fonts are cached per (file, face index, pixel size) and stay valid until the library is
// destroyed. SDL_ttf is initialised by the first library and shut down with the last one.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/display/text_script.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Runtime;

struct FontFace {
  std::string file;  // a name to look up, or once resolved, the path of an existing file
  long index = 0;    // face within a collection (.ttc)
  bool operator==(const FontFace&) const = default;
  bool operator<(const FontFace& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

enum class FontWeight { Regular, Bold };

class FontLibrary {
 public:
  explicit FontLibrary(Runtime& runtime);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  void addSearchDir(std::filesystem::path dir);
  // target is an absolute path or a name found in the folders above.
  void addAlias(std::string name, std::string target, long index = 0);
  void setFallbacks(Script script, FontWeight weight, std::vector<FontFace> faces);

  // The file a font name stands for (missing names give the default); nullopt only when not even
  // a default font exists on this machine.
  std::optional<FontFace> resolve(const std::string& name);
  // Whether the name was found (steps 1-4) rather than replaced by the default.
  bool has(const std::string& name);
  std::optional<FontFace> defaultFace();

  // The font at a pixel size (em size in pixels), opened once; nullptr if it cannot be opened.
  TTF_Font* open(const FontFace& resolved, int pixelSize);
  // Fallback faces for a script that exist on this machine, in order of preference.
  const std::vector<FontFace>& fallbacks(Script script, FontWeight weight);
  // Every fallback face of every script, for characters the script's own list misses.
  const std::vector<FontFace>& allFallbacks(FontWeight weight);

  // Bold (and heavier) faces get bold fallbacks.
  static FontWeight weightOf(TTF_Font* font);
  // The file a font was opened from ("" for fonts not from this library).
  std::string fileOf(TTF_Font* font) const;

  size_t openFontCount() const { return fonts_.size(); }
  // Differs between any two libraries ever made, so a text can tell whether it was laid out with
  // this runtime's fonts or with those of a runtime that is gone.
  uint64_t serial() const { return serial_; }

 private:
  std::optional<std::string> findFile(const std::string& name) const;
  std::optional<std::string> findIn(const std::vector<std::filesystem::path>& dirs, const std::string& name) const;
  void configChanged();

  std::filesystem::path resourceDir_;
  std::vector<std::filesystem::path> searchDirs_;
  std::vector<std::filesystem::path> systemDirs_;
  std::map<std::string, FontFace> aliases_;
  std::map<std::pair<Script, FontWeight>, std::vector<FontFace>> fallbackNames_;

  // Caches, cleared when the configuration changes (opened fonts stay open).
  std::map<std::string, std::optional<FontFace>> resolved_;
  std::set<std::string> missing_;
  std::map<std::pair<Script, FontWeight>, std::vector<FontFace>> fallbacks_;
  std::map<FontWeight, std::vector<FontFace>> allFallbacks_;

  std::map<std::tuple<std::string, long, int>, TTF_Font*> fonts_;
  std::map<TTF_Font*, std::string> fontFiles_;
  uint64_t serial_;
};

}  // namespace engine
