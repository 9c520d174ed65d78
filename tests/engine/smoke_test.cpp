/*
 * Starts a headless runtime, expecting a renderer and six frames for 100 ms.
 */
#include <gtest/gtest.h>
#include "engine/core/runtime.h"
TEST(Smoke, RuntimeStarts) {
  engine::Runtime rt({.headless = true});
  ASSERT_NE(rt.renderer(), nullptr);
  rt.advance(100);
  EXPECT_EQ(rt.frameCount(), 6u);
}
