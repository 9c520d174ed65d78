// The headless runtime opens a real GL context and draws.
#include "support/headless.h"

class HeadlessRuntime : public testsupport::HeadlessTest {};
TEST_F(HeadlessRuntime, DrawsTheClearColour) {
  rt->clearColor = {0, 0, 1, 1};
  EXPECT_TRUE(testsupport::near(pixel(10, 10), {0, 0, 255, 255}));
}
