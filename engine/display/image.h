#pragma once
// Image: a picture as a sized display object. A file picture comes from the resource tree
// through the runtime's texture cache (so a "-hd" or "-ipadhd" copy is used where the content
// scale asks for it); it is shown at the drawn width and height given, or else at its natural
// base size, so a "-hd" copy shows at the same size as the base picture. The fill colour tints
// the picture (multiplies it). An Image can also show a region (UV rectangle) of any texture:
// sheets and rendered text reuse it that way.
//
// On a runtime without graphics a file picture is a size-only stub: its size is read from the
// file, nothing is drawn.
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/render/quad.h"
#include "engine/render/renderer.h"

namespace engine {

class Image : public DisplayObject {
 public:
  // Use the create functions; public for make_shared and subclasses.
  Image(TexturePtr texture, const UvRect& uv, float width, float height);

  // nullptr (and a log line) when the picture cannot be read, so callers can fall back.
  static std::shared_ptr<Image> create(const std::string& path);
  static std::shared_ptr<Image> create(const std::string& path, float width, float height);
  // A region of an existing texture drawn at width × height; a null texture draws nothing.
  static std::shared_ptr<Image> create(TexturePtr texture, const UvRect& uv, float width, float height);

  const TexturePtr& texture() const { return texture_; }
  const UvRect& uv() const { return uv_; }
  // Shows another texture region; the drawn size stays.
  void setTexture(TexturePtr texture, const UvRect& uv = {});
  // The resource path the picture came from ("" for a texture region).
  const std::string& path() const { return path_; }

 protected:
  void drawSelf(const DrawContext& ctx) const override;

 private:
  TexturePtr texture_;
  UvRect uv_;
  std::string path_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace engine
