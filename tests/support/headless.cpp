/*
 * Runs the engine headless for tests and lets them read pixels back, save screenshots and handle
 * small files. redraw() copies one frame's pixels, and pixel() answers from that copy until a
 * later draw, a dirty display, a screenshot or a restart makes it stale. start() has to succeed
 * before any drawing method, since they use rt unchecked.
 */
#include "support/headless.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/render/renderer.h"

namespace testsupport {

::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tol) {
  // A difference equal to tol still passes: with tol 3, 250 against 253 matches and 250 against
  // 254 does not.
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
  // Outside a running test there is no test info, and the folder then sits directly under scratch.
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    dir /= std::string(info->test_suite_name()) + "." + info->name();
  dir /= name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

void writeSolidPng(const std::filesystem::path& file, int width, int height, Rgba c) {
  std::filesystem::create_directories(file.parent_path());
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    // The casts keep only the low eight bits, so channels have to be within 0 to 255.
    px[i] = static_cast<uint8_t>(c.r);
    px[i + 1] = static_cast<uint8_t>(c.g);
    px[i + 2] = static_cast<uint8_t>(c.b);
    px[i + 3] = static_cast<uint8_t>(c.a);
  }
  ASSERT_TRUE(engine::writePng(file.string(), px.data(), width, height)) << file;
}

void HeadlessTest::start(int width, int height, std::filesystem::path resources) {
  // The old runtime is destroyed before the next is built, so the two never exist together.
  rt.reset();
  engine::RuntimeOptions o;
  o.headless = true;
  o.width = width;
  o.height = height;
  o.resourceDir = std::move(resources);
  rt = std::make_unique<engine::Runtime>(o);
  ASSERT_NE(rt->renderer(), nullptr) << "headless GL context unavailable";
  // The new runtime's frame count could equal the remembered one, so the count alone would not
  // expose a copy from the old runtime.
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
  // Checked after the redraw because readPixels() fills in w_ and h_. Outside the window the
  // result is all zeros.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
  // Rows are stored one after another at four bytes a pixel: at width 320, pixel (5, 2) starts at
  // (2 * 320 + 5) * 4 = 2580.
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
