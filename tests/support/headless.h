#pragma once
// Test fixture: a fresh headless runtime per test, with pixel reads of what it drew and
// screenshots written under the build folder (TG_TEST_OUTPUT) for a reader to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"

namespace testsupport {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

// True when each channel of got is within tol of want.
::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tol = 3);

// The folder screenshots go to (created on first use).
std::filesystem::path outputDir();

// A whole file's bytes ("" when it cannot be read).
std::string readFile(const std::filesystem::path& file);
// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& dir);

// Writes a PNG of one solid colour (parent folders made), failing the test when it cannot.
void writeSolidPng(const std::filesystem::path& file, int width, int height, Rgba colour);

// A fresh folder for a test's own files (one per test and name).
std::filesystem::path freshDir(const std::string& name);

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { rt.reset(); }

  // (Re)starts the runtime with a window of the given pixel size.
  void start(int width = 320, int height = 240, std::filesystem::path resources = ".");

  engine::Stage& stage() { return rt->stage(); }

  // Draws the stage now and reads the pixel at window pixel (x, y).
  Rgba pixel(int x, int y);
  // Draws and keeps the frame for several pixel() reads: call after changing the tree.
  void redraw();
  // Draws and writes OUT/<name>.png.
  void shot(const std::string& name);

  std::unique_ptr<engine::Runtime> rt;

 private:
  std::vector<uint8_t> pixels_;
  int w_ = 0, h_ = 0;
  bool fresh_ = false;
  uint64_t frameOfPixels_ = 0;
};

}  // namespace testsupport
