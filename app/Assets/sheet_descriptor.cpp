/*
 * Turns dotted module paths into validated sheet descriptors and the image sheets built from them.
 * loadSheet looks for a live sheet under the path and current image suffix, and otherwise obtains
 * the descriptor through requireSheet and creates a new one. Descriptors are held strongly for the
 * runtime, while sheets are held weakly and vanish with their last user. The interface sheet is
 * the exception, kept by a strong reference of its own.
 */
#include "Assets/sheet_descriptor.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/render/content_area.h"

namespace Assets {
namespace {

// The runtime's descriptor modules and the sheets made from them.
struct SheetModules {
  explicit SheetModules(engine::Runtime&) {}
  std::map<std::string, SheetDescriptorPtr> descriptors;
  // By module path and image suffix, so a sheet made for another content scale is not reused.
  std::map<std::string, std::weak_ptr<engine::ImageSheet>> sheets;
  // This strong reference keeps the interface sheet alive even while no picture uses it.
  engine::ImageSheetPtr ui;
};

SheetModules* modules() {
  engine::Runtime* rt = engine::Runtime::current();
  return rt ? &rt->service<SheetModules>() : nullptr;
}

}  // namespace

SheetDescriptor::SheetDescriptor(std::string modulePath, engine::Record data)
    : modulePath_(std::move(modulePath)), data_(std::move(data)) {
  // Reads data_, not the data parameter, which has already been moved from. The empty object as
  // fallback lets name lookups simply find nothing.
  if (auto it = data_.find("frameIndex"); it != data_.end() && it->is_object()) frameIndex_ = *it;
  else frameIndex_ = engine::Record::object();
}

// The way to obtain a descriptor, since the constructor is private: the record is validated before
// any object exists.
std::shared_ptr<const SheetDescriptor> SheetDescriptor::fromRecord(std::string modulePath, engine::Record data) {
  if (auto problem = engine::ImageSheet::validate(data)) {
    engine::logError("sheet descriptor ", modulePath, ": ", *problem);
    return nullptr;
  }
  return std::shared_ptr<const SheetDescriptor>(new SheetDescriptor(std::move(modulePath), std::move(data)));
}

std::optional<int> SheetDescriptor::getFrameIndex(std::string_view name) const {
  const auto it = frameIndex_.find(std::string(name));
  // An entry that is not an integer is treated like an unknown name.
  if (it == frameIndex_.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int>();
}

// The pointer leads into data_, so it is valid only as long as the descriptor lives.
const engine::Record* SheetDescriptor::getSequenceData() const {
  const auto it = data_.find("sequenceData");
  return it == data_.end() ? nullptr : &*it;
}

std::string SheetDescriptor::picturePath() const { return picturePathOf(modulePath_); }

std::string modulePathToFile(std::string_view modulePath, std::string_view extension) {
  std::string path(modulePath);
  for (char& c : path)
    if (c == '.') c = '/';
  // Appended after the replacement, so that the extension keeps its dot.
  path += extension;
  return path;
}

SheetDescriptorPtr requireSheet(const std::string& modulePath) {
  SheetModules* m = modules();
  if (!m) return nullptr;
  // A hit can be null, left by a descriptor that failed validation.
  if (auto it = m->descriptors.find(modulePath); it != m->descriptors.end()) return it->second;
  auto& areas = engine::Runtime::current()->service<engine::FileAreas>();
  const std::string file = modulePathToFile(modulePath, ".json");
  const auto text = areas.readText(engine::Area::Resources, file);
  if (!text) {
    engine::logError("sheet descriptor ", modulePath, ": cannot read ", file);
    return nullptr;
  }
  engine::Record data = engine::Record::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (data.is_discarded()) {
    engine::logError("sheet descriptor ", modulePath, ": ", file, " is not JSON");
    return nullptr;
  }
  auto descriptor = SheetDescriptor::fromRecord(modulePath, std::move(data));
  // A malformed module stays unread for the rest of the run, like a missing one: asking again
  // gives the same answer without reading the file again.
  m->descriptors[modulePath] = descriptor;
  return descriptor;
}

engine::ImageSheetPtr loadSheet(const std::string& modulePath) {
  SheetModules* m = modules();
  if (!m) return nullptr;
  const engine::ImageSuffix* suffix = engine::Runtime::current()->content().currentSuffix();
  // Without a suffix the key is "Assets.Interface.ui|"; with the suffix "-hd" it is
  // "Assets.Interface.ui|-hd".
  const std::string key = modulePath + "|" + (suffix ? suffix->suffix : "");
  // An entry whose sheet has died fails to lock and falls through; the new sheet then overwrites
  // it below.
  if (auto it = m->sheets.find(key); it != m->sheets.end())
    if (auto sheet = it->second.lock()) return sheet;
  auto descriptor = requireSheet(modulePath);
  if (!descriptor) return nullptr;
  auto sheet = engine::ImageSheet::create(descriptor->data(), descriptor->picturePath());
  if (sheet) m->sheets[key] = sheet;
  return sheet;
}

engine::ImageSheetPtr uiSheet() {
  SheetModules* m = modules();
  if (!m) return nullptr;
  // A failed load leaves ui null, so the next call tries again. Once made, the sheet is kept even
  // if the image suffix changes later.
  if (!m->ui) m->ui = loadSheet("Assets.Interface.ui");
  return m->ui;
}

}  // namespace Assets
