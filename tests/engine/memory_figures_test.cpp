// The memory figures a developer readout shows: bytes of live textures and the process's heap.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/process_memory.h"
#include "engine/display/canvas.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/render/renderer.h"
#include "support/headless.h"

using namespace engine;

namespace {

using MemoryFigures = testsupport::HeadlessTest;

TEST_F(MemoryFigures, LiveTextureBytesFollowPicturesCanvasesAndTextUntilTheyAreGone) {
  // A first frame settles the textures the runtime needs for itself, so that they are part of the
  // baseline.
  rt->step();
  const uint64_t before = Texture::liveBytes();
  {
    // A picture of 16 by 8 pixels at four bytes each, 512 bytes in all. The inner block ends the
    // texture's life before the next check.
    std::vector<uint8_t> rgba(16 * 8 * 4, 255);
    auto texture = rt->renderer()->createTexture(rgba.data(), 16, 8);
    ASSERT_TRUE(texture);
    EXPECT_EQ(Texture::liveBytes(), before + 16 * 8 * 4);
  }
  EXPECT_EQ(Texture::liveBytes(), before) << "a dropped texture no longer counts";

  auto canvas = stage().insert(Canvas::create(40, 20));
  canvas->insert(Rect::create(10, 10));
  auto text = stage().insert(Text::create("Memory", "Roboto-Bold.ttf", 24));
  rt->step();
  const uint64_t shown = Texture::liveBytes();
  // The canvas alone accounts for 40 × 20 × 4 = 3200 bytes. The text's size depends on its glyphs,
  // so this is a lower bound.
  EXPECT_GE(shown, before + 40 * 20 * 4) << "the canvas's target and the text's texture count";
  text->removeSelf();
  canvas->removeSelf();
  // Removal from the stage is not enough while these local pointers keep the objects, and with
  // them their textures, alive.
  text.reset();
  canvas.reset();
  rt->step();
  EXPECT_EQ(Texture::liveBytes(), before);
}

// The block is 8 << 20 = 8388608 bytes, large enough to stand out from small allocations made by
// the test itself. After the release the check asks for less than the peak, not for the exact
// starting figure.
TEST(ProcessMemoryFigures, HeapInUseGrowsWithWhatIsAllocatedAndTheResidentSetIsRead) {
  const auto before = processMemory();
  EXPECT_GT(before.residentSet, 0u);
  EXPECT_GT(before.heapInUse, 0u);
  auto block = std::make_unique<char[]>(8 << 20);
  block[0] = 1;
  const auto after = processMemory();
  EXPECT_GE(after.heapInUse, before.heapInUse + (8u << 20));
  block.reset();
  EXPECT_LT(processMemory().heapInUse, after.heapInUse);
}

}  // namespace
