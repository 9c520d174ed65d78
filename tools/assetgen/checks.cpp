/*
 * Decides from a file's extension how to prove it usable, after making sure that it exists and has
 * content. The decoders are called for the exceptions they throw, and what they decode is
 * discarded. A file with an extension not listed here only has to be non-empty.
 */
#include "checks.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <zip.h>

#include "audio_file.h"
#include "image.h"
#include "jpeg.h"

namespace assetgen {

void checkOutput(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) throw BuildError(path.string() + ": was not written");
  if (size == 0) throw BuildError(path.string() + ": is empty");
  const std::string ext = path.extension().string();
  if (ext == ".png") {
    readPng(path);
  } else if (isJpegName(path)) {
    readJpeg(path);
  } else if (ext == ".mp3" || ext == ".wav" || ext == ".ogg") {
    // A peak of 1e-3 is -60 dBFS, so a file holding only very faint noise counts as silent too.
    if (peakOf(readAudio(path)) < 1e-3) throw BuildError(path.string() + ": decodes to silence");
  } else if (ext == ".json") {
    try {
      const auto parsed = nlohmann::json::parse(readFile(path));
      (void)parsed;
    } catch (const nlohmann::json::exception& e) {
      throw BuildError(path.string() + ": not valid JSON: " + e.what());
    }
  } else if (ext == ".plist") {
    pugi::xml_document doc;
    const auto res = doc.load_file(path.c_str());
    if (!res) throw BuildError(path.string() + ": not valid XML: " + res.description());
    const auto root = doc.document_element();
    // The root's own name is not tested. With an empty root, first_child() is a null node whose
    // name is "", so the comparison simply fails.
    if (!root || std::strcmp(root.first_child().name(), "dict") != 0)
      throw BuildError(path.string() + ": a property list needs a dictionary as its root's first child");
  } else if (ext == ".ttf" || ext == ".otf") {
    const std::string head = readFile(path).substr(0, 4);
    // The explicit length 4 is needed because the signature starts with a zero byte, where a plain
    // C string would end.
    if (head != std::string("\0\1\0\0", 4) && head != "OTTO" && head != "true")
      throw BuildError(path.string() + ": not a font file");
  } else if (ext == ".zip") {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) throw BuildError(path.string() + ": not a readable zip archive");
    // Closes the archive without writing anything back.
    zip_discard(z);
  }
}

}  // namespace assetgen
