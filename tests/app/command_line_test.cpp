// The app's command line: every flag, and arguments that must be refused.
#include <gtest/gtest.h>

#include "command_line.h"

TEST(CommandLine, ReadsEveryFlag) {
  const auto c = parseCommandLine({"--headless", "--size", "1024x768", "--data-dir", "D", "--cache-dir", "C",
                                   "--seed", "7", "--script", "walk.txt", "--out", "OUT", "--clock", "1700000000",
                                   "--resources", "R", "--screenshot", "s.png"});
  EXPECT_TRUE(c.error.empty()) << c.error;
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.width, 1024);
  EXPECT_EQ(c.height, 768);
  EXPECT_EQ(c.dataDir, "D");
  EXPECT_EQ(c.cacheDir, "C");
  EXPECT_EQ(c.seed, 7u);
  EXPECT_EQ(c.script, "walk.txt");
  EXPECT_EQ(c.out, "OUT");
  EXPECT_EQ(c.clock, 1700000000);
  EXPECT_EQ(c.resources, "R");
  EXPECT_EQ(c.screenshot, "s.png");
}

TEST(CommandLine, RefusesWhatItCannotRead) {
  const std::vector<std::vector<std::string>> bad = {
      {"--size", "1024"}, {"--size", "0x0"}, {"--size", "10x20x30"}, {"--seed", "seven"},
      {"--clock"},        {"--script"},      {"--fly"},              {"--seed", "7x"},
  };
  for (const auto& args : bad) EXPECT_FALSE(parseCommandLine(args).error.empty()) << args[0];
}
