/*
 * Turns a font name, or a script and weight, into font files on disk, and opens those files
 * through SDL_ttf. resolve() tries the app's folders, the aliases and then the system folders.
 * fallbacks() and allFallbacks() turn the name lists set up by the constructor into faces that
 * exist here. The faces found go to open(), which keeps one TTF_Font per file, index and size.
 * Lookup results are cached until a setter calls configChanged(); opened fonts last until the
 * destructor.
 */
#include "engine/display/font_library.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

int g_libraries = 0;
// Incremented before use, so serials start at 1 and none is reused after a library is destroyed,
// unlike an object's address.
uint64_t g_serial = 0;

bool isFile(const std::filesystem::path& p) {
  // The error_code overload makes a missing or unreadable path count as "not a file" instead of
  // throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// Where Debian's font packages put the faces we use (fonts-noto-core, fonts-noto-cjk,
// fonts-roboto, fonts-comic-neue, fonts-dejavu).
std::vector<std::filesystem::path> debianFontDirs() {
  return {"/usr/share/fonts/truetype/noto",
          "/usr/share/fonts/opentype/noto",
          "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF",
          "/usr/share/fonts/truetype/roboto/unhinted",
          "/usr/share/fonts/opentype/comic-neue",
          "/usr/share/fonts/truetype/comic-neue",
          "/usr/share/fonts/truetype/dejavu"};
}

std::string weighted(const char* stem, FontWeight w, const char* ext = ".ttf") {
  return std::string(stem) + (w == FontWeight::Bold ? "-Bold" : "-Regular") + ext;
}

}  // namespace

FontLibrary::FontLibrary(Runtime& runtime)
    : resourceDir_(runtime.options().resourceDir), systemDirs_(debianFontDirs()), serial_(++g_serial) {
  // TTF_Init counts its callers; we call it once for all libraries and quit with the last one.
  if (g_libraries++ == 0 && TTF_Init() != 0) logError("TTF_Init failed: ", TTF_GetError());
  // Checked by every library, not just the first: if the first TTF_Init failed, later ones skip
  // the call and would otherwise stay silent.
  if (!TTF_WasInit()) logError("SDL_ttf is not initialised: text will not draw");

  for (FontWeight w : {FontWeight::Regular, FontWeight::Bold}) {
    // DejaVu's regular file has no "-Regular" suffix, so weighted() cannot build its name.
    const std::string dejavu = w == FontWeight::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (Script s : {Script::Common, Script::Latin, Script::Greek, Script::Cyrillic})
      fallbackNames_[{s, w}] = {{weighted("NotoSans", w)}, {dejavu}};
    fallbackNames_[{Script::Arabic, w}] = {{weighted("NotoSansArabic", w)}, {weighted("NotoNaskhArabic", w)}, {dejavu}};
    fallbackNames_[{Script::Hebrew, w}] = {{weighted("NotoSansHebrew", w)}, {dejavu}};
    fallbackNames_[{Script::Devanagari, w}] = {{weighted("NotoSansDevanagari", w)}};
    fallbackNames_[{Script::Bengali, w}] = {{weighted("NotoSansBengali", w)}, {weighted("NotoSerifBengali", w)}};
    fallbackNames_[{Script::Thai, w}] = {{weighted("NotoSansThai", w)}, {weighted("NotoLoopedThai", w)}};
    // The CJK collection holds one face per region (0 JP, 1 KR, 2 SC): each draws the shared
    // ideographs in its own region's style.
    const std::string cjk = weighted("NotoSansCJK", w, ".ttc");
    fallbackNames_[{Script::Kana, w}] = {{cjk, 0}};
    fallbackNames_[{Script::Hangul, w}] = {{cjk, 1}};
    // Both entries name the same file, so they are found or missing together; the order makes face
    // 2 preferred and face 0 a second choice.
    fallbackNames_[{Script::Han, w}] = {{cjk, 2}, {cjk, 0}};
  }
}

FontLibrary::~FontLibrary() {
  // Fonts must be closed before TTF_Quit. Null entries are opens that failed.
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  fonts_.clear();
  if (--g_libraries == 0 && TTF_WasInit()) TTF_Quit();
}

// Every setter ends here, because a new folder or alias can change any earlier answer, including
// "not found". Clearing also invalidates the references handed out by fallbacks() and
// allFallbacks(), so callers must not hold them across a setter. Opened fonts are keyed by file
// path and stay correct.
void FontLibrary::configChanged() {
  resolved_.clear();
  missing_.clear();
  fallbacks_.clear();
  allFallbacks_.clear();
}

void FontLibrary::addSearchDir(std::filesystem::path dir) {
  searchDirs_.push_back(std::move(dir));
  configChanged();
}

void FontLibrary::addAlias(std::string name, std::string target, long index) {
  aliases_[std::move(name)] = {std::move(target), index};
  configChanged();
}

void FontLibrary::setFallbacks(Script script, FontWeight weight, std::vector<FontFace> faces) {
  fallbackNames_[{script, weight}] = std::move(faces);
  configChanged();
}

std::optional<std::string> FontLibrary::findIn(const std::vector<std::filesystem::path>& dirs,
                                               const std::string& name) const {
  std::vector<std::string> names{name};
  if (std::filesystem::path(name).extension().empty())
    for (const char* ext : {".ttf", ".otf", ".ttc"}) names.push_back(name + ext);
  // Folders are the outer loop, so folder order beats extension order: for "X", an X.otf in the
  // first folder wins over an X.ttf in the second.
  for (const auto& dir : dirs)
    for (const auto& n : names)
      if (auto p = dir / n; isFile(p)) return p.string();
  return std::nullopt;
}

std::optional<std::string> FontLibrary::findFile(const std::string& name) const {
  if (name.empty()) return std::nullopt;
  if (std::filesystem::path(name).is_absolute()) {
    if (isFile(name)) return name;
    return std::nullopt;
  }
  std::vector<std::filesystem::path> dirs{resourceDir_, resourceDir_ / "fonts"};
  dirs.insert(dirs.end(), searchDirs_.begin(), searchDirs_.end());
  return findIn(dirs, name);
}

std::optional<FontFace> FontLibrary::resolve(const std::string& name) {
  if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
  std::optional<FontFace> face;
  if (auto file = findFile(name)) {
    face = FontFace{*file, 0};
  } else if (auto alias = aliases_.find(name); alias != aliases_.end()) {
    // The target is looked up as a file only, so an alias pointing to another alias is not
    // followed.
    if (auto target = findFile(alias->second.file)) face = FontFace{*target, alias->second.index};
    else if (auto sys = findIn(systemDirs_, alias->second.file)) face = FontFace{*sys, alias->second.index};
  }
  if (!face && !name.empty() && !std::filesystem::path(name).is_absolute())
    if (auto sys = findIn(systemDirs_, name)) face = FontFace{*sys, 0};
  if (!face) {
    // has() reads this set after calling resolve(), so the set and resolved_ must be filled and
    // cleared together. An empty name also lands here but gets the default without a warning.
    missing_.insert(name);
    face = defaultFace();
    if (!name.empty())
      logWarn("font \"", name, "\" not found; using ", face ? face->file : std::string("nothing"));
  }
  resolved_[name] = face;
  return face;
}

bool FontLibrary::has(const std::string& name) {
  resolve(name);
  return !missing_.contains(name);
}

std::optional<FontFace> FontLibrary::defaultFace() {
  // Each name is tried in the app's folders and then the system's before the next name, so a
  // system NotoSans-Bold wins over a bundled DejaVuSans-Bold.
  for (const char* name : {"NotoSans-Bold.ttf", "DejaVuSans-Bold.ttf", "NotoSans-Regular.ttf", "DejaVuSans.ttf"}) {
    if (auto f = findFile(name)) return FontFace{*f, 0};
    if (auto f = findIn(systemDirs_, name)) return FontFace{*f, 0};
  }
  return std::nullopt;
}

// Expects a face whose file is already a path, since no lookup happens here. The library owns the
// returned font; a caller that closed it would leave a dangling pointer in the cache.
TTF_Font* FontLibrary::open(const FontFace& face, int pixelSize) {
  // Clamped before the key is built, so sizes 0 and -5 share the entry for size 1.
  pixelSize = std::max(1, pixelSize);
  const auto key = std::make_tuple(face.file, face.index, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_WasInit() ? TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index) : nullptr;
  if (!font) logWarn("cannot open font ", face.file, " #", face.index, ": ", TTF_GetError());
  else fontFiles_[font] = face.file;
  fonts_[key] = font;  // failures are remembered too, so they are tried and logged once
  return font;
}

const std::vector<FontFace>& FontLibrary::fallbacks(Script script, FontWeight weight) {
  const auto key = std::make_pair(script, weight);
  if (auto it = fallbacks_.find(key); it != fallbacks_.end()) return it->second;
  std::vector<FontFace> found;
  if (auto names = fallbackNames_.find(key); names != fallbackNames_.end())
    for (const auto& f : names->second) {
      auto file = findFile(f.file);
      if (!file) file = findIn(systemDirs_, f.file);
      if (file) found.push_back({*file, f.index});
    }
  // std::map keeps references valid when other entries are added, so this one holds until
  // configChanged(). An empty result is cached too.
  return fallbacks_[key] = std::move(found);
}

const std::vector<FontFace>& FontLibrary::allFallbacks(FontWeight weight) {
  if (auto it = allFallbacks_.find(weight); it != allFallbacks_.end()) return it->second;
  std::vector<FontFace> all;
  for (const auto& [key, names] : fallbackNames_) {
    if (key.second != weight) continue;
    // Latin, Greek and Cyrillic share faces, so duplicates are dropped. Equality includes the
    // index, which keeps the CJK faces 0, 1 and 2 apart.
    for (const auto& f : fallbacks(key.first, weight))
      if (std::find(all.begin(), all.end(), f) == all.end()) all.push_back(f);
  }
  return allFallbacks_[weight] = std::move(all);
}

FontWeight FontLibrary::weightOf(TTF_Font* font) {
  if (!font) return FontWeight::Regular;
  if (TTF_GetFontStyle(font) & TTF_STYLE_BOLD) return FontWeight::Bold;
  const char* style = TTF_FontFaceStyleName(font);
  const std::string s = style ? style : "";
  // Substring match: "SemiBold" matches "Bold" and "Semibold" matches "bold".
  for (const char* heavy : {"Bold", "Black", "Heavy", "bold"})
    if (s.find(heavy) != std::string::npos) return FontWeight::Bold;
  return FontWeight::Regular;
}

std::string FontLibrary::fileOf(TTF_Font* font) const {
  auto it = fontFiles_.find(font);
  return it == fontFiles_.end() ? std::string() : it->second;
}

}  // namespace engine
