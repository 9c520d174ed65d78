/*
 * Turns a JSON descriptor and its picture into an ImageSheet that many pictures can share. The
 * whole descriptor is parsed and checked into a plain holding struct first, and a sheet is made
 * only when nothing was wrong. Loading by path goes through a per-runtime library of weak
 * references, so a sheet still in use is returned again and an unused one can be freed. Building
 * from a descriptor in memory bypasses that library. Without graphics a sheet still answers
 * questions about frames and sequences.
 */
#include "engine/sheet/image_sheet.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/content_area.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

// Walks a descriptor and keeps the first problem found, with where it was.
class Checker {
 public:
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  // Returns false so a caller can report and leave in one statement. Only the first message is
  // kept, so a later failure cannot hide the original cause.
  bool fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = where + ": " + what;
    return false;
  }

  // A whole number within [lo, hi].
  bool whole(const Record& obj, const char* key, const std::string& where, int& out, int lo,
             int hi = std::numeric_limits<int>::max()) {
    const auto it = obj.find(key);
    if (it == obj.end()) return fail(where, std::string("missing \"") + key + "\"");
    return wholeValue(*it, where + "." + key, out, lo, hi);
  }

  bool wholeValue(const Record& v, const std::string& where, int& out, int lo, int hi) {
    if (!v.is_number()) return fail(where, "not a number");
    const double d = v.get<double>();
    // Judged by value, not by how the JSON spells it: 3.0 passes as 3, while 3.5 is refused.
    if (!std::isfinite(d) || d != std::floor(d)) return fail(where, "not a whole number");
    // Must come before the cast, as converting a double that does not fit an int is undefined.
    if (d < lo || d > hi) return fail(where, "out of range");
    out = static_cast<int>(d);
    return true;
  }

 private:
  std::string error_;
};

bool parseFrame(Checker& c, const Record& f, const std::string& where, int sheetW, int sheetH, SheetFrame& out) {
  if (!f.is_object()) return c.fail(where, "not an object");
  if (!c.whole(f, "x", where, out.x, 0) || !c.whole(f, "y", where, out.y, 0) ||
      !c.whole(f, "width", where, out.width, 1) || !c.whole(f, "height", where, out.height, 1))
    return false;
  // Each field alone may be as large as an int allows, so the sum is taken in 64 bits. Touching
  // the edge is fine: in a sheet 256 wide, x = 200 with width 56 fits and width 57 does not.
  if (out.x + static_cast<int64_t>(out.width) > sheetW || out.y + static_cast<int64_t>(out.height) > sheetH)
    return c.fail(where, "rectangle lies outside the sheet");
  const char* source[] = {"sourceX", "sourceY", "sourceWidth", "sourceHeight"};
  int present = 0;
  for (const char* k : source) present += f.contains(k) ? 1 : 0;
  // An untrimmed frame is complete here; its full size then comes from width and height.
  if (present == 0) return true;
  if (present != 4) return c.fail(where, "source fields must come all four together");
  out.trimmed = true;
  if (!c.whole(f, "sourceX", where, out.sourceX, 0) || !c.whole(f, "sourceY", where, out.sourceY, 0) ||
      !c.whole(f, "sourceWidth", where, out.sourceWidth, 1) || !c.whole(f, "sourceHeight", where, out.sourceHeight, 1))
    return false;
  // The box must hold the rectangle at its offset: sourceX 4 with width 20 needs a sourceWidth of
  // at least 24.
  if (out.sourceX + static_cast<int64_t>(out.width) > out.sourceWidth ||
      out.sourceY + static_cast<int64_t>(out.height) > out.sourceHeight)
    return c.fail(where, "trimmed rectangle does not fit its source box");
  return true;
}

bool parseSequence(Checker& c, const Record& s, const std::string& where, int frameCount, SpriteSequence& out) {
  if (!s.is_object()) return c.fail(where, "not an object");
  const auto name = s.find("name");
  if (name == s.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
    return c.fail(where, "needs a non-empty \"name\"");
  out.name = name->get<std::string>();
  // An explicit "frames" list wins; "start" and "count" are then not even looked at. Numbers may
  // repeat or run in any order, as long as each one exists in the sheet.
  if (const auto frames = s.find("frames"); frames != s.end()) {
    if (!frames->is_array() || frames->empty()) return c.fail(where + ".frames", "needs a non-empty array");
    for (size_t i = 0; i < frames->size(); ++i) {
      int n = 0;
      if (!c.wholeValue((*frames)[i], where + ".frames[" + std::to_string(i) + "]", n, 1, frameCount)) return false;
      out.frames.push_back(n);
    }
  } else {
    int start = 0, count = 0;
    if (!c.whole(s, "start", where, start, 1, frameCount) || !c.whole(s, "count", where, count, 1, frameCount))
      return false;
    // The last frame is start + count - 1: with 10 frames, start 8 and count 3 end at 10 and pass,
    // while count 4 would reach 11.
    if (start + count - 1 > frameCount) return c.fail(where, "start + count runs past the last frame");
    // Replaces the whole sequence, resetting time and loopCount to their defaults, so both must be
    // read after this point.
    out = SpriteSequence::range(out.name, start, count);
  }
  if (const auto t = s.find("time"); t != s.end()) {
    // The type test comes first because get<double>() throws on a value such as a string. Unlike
    // the other numbers, a time may have a fraction.
    if (!t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0)
      return c.fail(where + ".time", "needs a number of ms, 0 or more");
    out.time = t->get<double>();
  }
  if (s.contains("loopCount") && !c.whole(s, "loopCount", where, out.loopCount, 0)) return false;
  return true;
}

// Holds the results while checking goes on, so a descriptor that fails halfway leaves no
// half-filled ImageSheet.
struct Parsed {
  int contentWidth = 0, contentHeight = 0;
  std::vector<SheetFrame> frames;
  std::unordered_map<std::string, int> frameIndex;
  std::vector<SpriteSequence> sequences;
};

// Frames are read before the names and sequences because their count is the upper limit for every
// frame number there. The comma in the returns records the problem first and then yields nullopt.
std::optional<Parsed> parse(const Record& d, Checker& c) {
  Parsed p;
  if (!d.is_object()) return c.fail("descriptor", "not an object"), std::nullopt;
  const auto sheet = d.find("sheet");
  if (sheet == d.end() || !sheet->is_object()) return c.fail("descriptor", "missing \"sheet\" object"), std::nullopt;
  if (!c.whole(*sheet, "sheetContentWidth", "sheet", p.contentWidth, 1) ||
      !c.whole(*sheet, "sheetContentHeight", "sheet", p.contentHeight, 1))
    return std::nullopt;
  const auto frames = sheet->find("frames");
  if (frames == sheet->end() || !frames->is_array() || frames->empty())
    return c.fail("sheet", "needs a non-empty \"frames\" array"), std::nullopt;
  p.frames.resize(frames->size());
  for (size_t i = 0; i < frames->size(); ++i)
    if (!parseFrame(c, (*frames)[i], "frames[" + std::to_string(i) + "]", p.contentWidth, p.contentHeight, p.frames[i]))
      return std::nullopt;
  const int count = static_cast<int>(p.frames.size());
  if (const auto index = d.find("frameIndex"); index != d.end()) {
    if (!index->is_object()) return c.fail("frameIndex", "not an object"), std::nullopt;
    for (const auto& [name, value] : index->items()) {
      int n = 0;
      if (!c.wholeValue(value, "frameIndex." + name, n, 1, count)) return std::nullopt;
      p.frameIndex[name] = n;
    }
  }
  if (const auto seqs = d.find("sequenceData"); seqs != d.end()) {
    if (!seqs->is_array()) return c.fail("sequenceData", "not an array"), std::nullopt;
    for (size_t i = 0; i < seqs->size(); ++i) {
      SpriteSequence s;
      if (!parseSequence(c, (*seqs)[i], "sequenceData[" + std::to_string(i) + "]", count, s)) return std::nullopt;
      p.sequences.push_back(std::move(s));
    }
  }
  return p;
}

// Keeps the sheets loaded from descriptor files while something uses them, so every picture of
// one sheet shares one parsed descriptor and one texture.
class SheetLibrary {
 public:
  explicit SheetLibrary(Runtime&) {}
  // Keyed by descriptor path and picture suffix. Weak pointers leave ownership with the users of a
  // sheet, so an entry may outlive its sheet and must be locked before use.
  std::map<std::string, std::weak_ptr<ImageSheet>> sheets;
};

// Resource paths stay inside the resource folder: a leading "/" is dropped, ".." is refused.
std::optional<std::string> resourcePath(const std::string& path) {
  // "/Assets/ui.json" becomes "Assets/ui.json". The ".." test looks at whole path parts, so
  // "a/../b" is refused but "a..b" is allowed; a path of slashes alone ends up empty and is
  // refused too.
  std::string p = path;
  while (!p.empty() && p.front() == '/') p.erase(p.begin());
  for (const auto& part : std::filesystem::path(p))
    if (part == "..") return std::nullopt;
  if (p.empty()) return std::nullopt;
  return p;
}

}  // namespace

SpriteSequence SpriteSequence::range(std::string name, int start, int count, double time, int loopCount) {
  SpriteSequence s{std::move(name), {}, time, loopCount};
  // range("run", 3, 4) gives 3, 4, 5, 6. A count of 0 or less gives no frames, which accepts()
  // later turns down.
  for (int i = 0; i < count; ++i) s.frames.push_back(start + i);
  return s;
}

std::optional<std::string> ImageSheet::validate(const Record& descriptor) {
  Checker c;
  // Uses the same parse as build, so both apply the same rules; the picture is not looked at.
  if (parse(descriptor, c)) return std::nullopt;
  return c.error();
}

// The origin serves only to name the sheet in log lines. Problems give nullptr, except a picture
// of the wrong proportions, which is logged and still used.
std::shared_ptr<ImageSheet> ImageSheet::build(const Record& descriptor, const std::string& picturePath,
                                              const std::string& origin) {
  Checker c;
  auto parsed = parse(descriptor, c);
  if (!parsed) {
    logError("image sheet ", origin, ": ", c.error());
    return nullptr;
  }
  // The constructor is private, so make_shared could not call it.
  std::shared_ptr<ImageSheet> sheet(new ImageSheet());
  sheet->picturePath_ = picturePath;
  sheet->contentWidth_ = parsed->contentWidth;
  sheet->contentHeight_ = parsed->contentHeight;
  sheet->frames_ = std::move(parsed->frames);
  sheet->frameIndex_ = std::move(parsed->frameIndex);
  sheet->sequences_ = std::move(parsed->sequences);

  Runtime* rt = Runtime::current();
  TextureCache* textures = rt ? rt->textures() : nullptr;
  if (!textures) return sheet;  // no graphics: frames and sequences still work, nothing draws
  auto picture = textures->load(picturePath);
  if (!picture) {
    logError("image sheet ", origin, ": cannot read its picture ", picturePath);
    return nullptr;
  }
  // A "-hd" copy is twice the content size; a picture whose sides disagree on that ratio was
  // packed for another descriptor.
  const float rx = static_cast<float>(picture->texture->width()) / sheet->contentWidth_;
  // Neither division can be by zero, since parse demands content sides of at least 1.
  const float ry = static_cast<float>(picture->texture->height()) / sheet->contentHeight_;
  // Allows 1% for rounding. For content 512x256, a 1024x512 picture gives 2 and 2; 1024x500 gives
  // 2 and about 1.95, a gap above 0.02, and warns.
  if (std::abs(rx - ry) > 0.01f * std::max(rx, ry))
    logWarn("image sheet ", origin, ": picture ", picture->texture->width(), "x", picture->texture->height(),
            " does not match sheet content ", sheet->contentWidth_, "x", sheet->contentHeight_);
  sheet->texture_ = std::move(picture->texture);
  return sheet;
}

std::shared_ptr<ImageSheet> ImageSheet::create(const Record& descriptor, const std::string& picturePath) {
  return build(descriptor, picturePath, picturePath);
}

// Looks in the library before touching the disk. A descriptor edited while its sheet is alive is
// therefore not read again until that sheet is gone.
std::shared_ptr<ImageSheet> ImageSheet::load(const std::string& descriptorPath) {
  Runtime* rt = Runtime::current();
  if (!rt) {
    logError("image sheet ", descriptorPath, ": no runtime");
    return nullptr;
  }
  const auto rel = resourcePath(descriptorPath);
  if (!rel) {
    logError("image sheet ", descriptorPath, ": path leaves the resource folder");
    return nullptr;
  }
  const std::filesystem::path root = rt->textures() ? rt->textures()->root() : rt->options().resourceDir;
  const ImageSuffix* suffix = rt->content().currentSuffix();
  // The suffix is part of the key because it can change during a run; a sheet made under another
  // suffix must not be returned for the current one.
  const std::string key = (root / *rel).string() + "|" + (suffix ? suffix->suffix : "");
  auto& library = rt->service<SheetLibrary>().sheets;
  if (auto it = library.find(key); it != library.end()) {
    // lock() takes a share in the sheet, so it cannot vanish between the test and the return. An
    // expired entry is erased, which leaves nothing stale behind if the reload fails.
    if (auto sheet = it->second.lock()) return sheet;
    library.erase(it);
  }

  std::ifstream in(root / *rel, std::ios::binary);
  if (!in) {
    logError("image sheet ", descriptorPath, ": cannot read the descriptor");
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, broken JSON comes back as a discarded value, tested next.
  const Record descriptor = Record::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (descriptor.is_discarded()) {
    logError("image sheet ", descriptorPath, ": not valid JSON");
    return nullptr;
  }
  std::filesystem::path picture(*rel);
  // "Assets/ui.json" leads to "Assets/ui.png", still relative to the resource folder.
  picture.replace_extension(".png");
  auto sheet = build(descriptor, picture.generic_string(), descriptorPath);
  // Only a success is remembered, so a failed load is tried afresh on the next call.
  if (sheet) library[key] = sheet;
  return sheet;
}

UvRect ImageSheet::uv(int number) const {
  // Texture pixels = base pixels × (texture size / content size), and texture coordinates are
  // texture pixels / texture size, so the content size alone maps a base rectangle.
  const SheetFrame& f = frame(number);
  const float w = static_cast<float>(contentWidth_), h = static_cast<float>(contentHeight_);
  // Left, top, right, bottom. With content 512x256, a frame at (128, 64) sized 64x32 gives 0.25,
  // 0.25, 0.375, 0.375. A number outside the sheet makes frame() throw.
  return {f.x / w, f.y / h, (f.x + f.width) / w, (f.y + f.height) / h};
}

std::optional<int> ImageSheet::frameNumber(std::string_view name) const {
  if (auto it = frameIndex_.find(std::string(name)); it != frameIndex_.end()) return it->second;
  return std::nullopt;
}

bool ImageSheet::accepts(const SpriteSequence& sequence) const {
  // Written as !(time >= 0) so that NaN is refused along with negative times. Sequences built in
  // code have not been through parse, so the same basic rules are tested here.
  if (sequence.name.empty() || sequence.frames.empty() || sequence.loopCount < 0 || !(sequence.time >= 0))
    return false;
  for (int n : sequence.frames)
    if (!hasFrame(n)) return false;
  return true;
}

}  // namespace engine
