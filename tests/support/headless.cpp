#include "support/headless.h"

#include <cstdlib>

#include "engine/render/renderer.h"

namespace testsupport {

::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tol) {
  auto off = [tol](int a, int b) { return std::abs(a - b) > tol; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                         << ") want (" << want.r << "," << want.g << "," << want.b << "," << want.a
                                         << ") ±" << tol;
  return ::testing::AssertionSuccess();
}

std::filesystem::path outputDir() {
  const char* env = std::getenv("TG_TEST_OUTPUT");
  std::filesystem::path dir = env ? env : "test-output";
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path freshDir(const std::string& name) {
  // Per test: CTest runs tests in parallel, and two of them may ask for the same name.
  std::filesystem::path dir = outputDir() / "scratch";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    dir /= std::string(info->test_suite_name()) + "." + info->name();
  dir /= name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void HeadlessTest::start(int width, int height, std::filesystem::path resources) {
  rt.reset();
  engine::RuntimeOptions o;
  o.headless = true;
  o.width = width;
  o.height = height;
  o.resourceDir = std::move(resources);
  rt = std::make_unique<engine::Runtime>(o);
  ASSERT_NE(rt->renderer(), nullptr) << "headless GL context unavailable";
  fresh_ = false;
}

void HeadlessTest::redraw() {
  rt->draw();
  rt->renderer()->readPixels(pixels_, w_, h_);
  fresh_ = true;
  frameOfPixels_ = rt->frameCount();
}

Rgba HeadlessTest::pixel(int x, int y) {
  // Frames drawn since our read (the runtime clears the dirty flag itself) make the copy stale.
  if (!fresh_ || engine::displayDirty() || rt->frameCount() != frameOfPixels_) redraw();
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * w_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void HeadlessTest::shot(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string file = (outputDir() / (std::string(info->test_suite_name()) + "-" + name + ".png")).string();
  rt->saveScreenshot(file);
  fresh_ = false;
}

}  // namespace testsupport
