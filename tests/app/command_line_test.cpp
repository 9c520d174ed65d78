// The app's command line: every flag, and arguments that must be refused.
#include <gtest/gtest.h>

#include "command_line.h"

// Feeds argument lists straight to parseCommandLine and checks the returned value, so no app is
// started. Problems come back as text in the result's error field, and an empty error means the
// arguments were accepted. The cases go from one full valid line, through single values at and
// beyond their limits, to help and unknown arguments.
TEST(CommandLine, ReadsEveryFlag) {
  const auto c = parseCommandLine({"--headless", "--size", "1024x768", "--data-dir", "D", "--cache-dir", "C",
                                   "--seed", "7", "--script", "walk.txt", "--out", "OUT", "--clock", "1700000000",
                                   "--resources", "R", "--screenshot", "s.png", "--stats", "run.json"});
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
  EXPECT_EQ(c.stats, "run.json");
}

// The pairs pin each limit from both sides: 16 and 16384 pass as a size, 15 and 16385 do not. A
// number must fill its whole text, so "7x" and " 7" are refused, not read as 7.
TEST(CommandLine, TakesOnlyValuesTheAppCanRunWith) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {{"--size", "16x16"}, true},
      {{"--size", "16384X16384"}, true},
      {{"--size", "15x720"}, false},
      {{"--size", "1280x16385"}, false},
      {{"--size", "1024"}, false},
      {{"--size", "0x0"}, false},
      {{"--size", "10x20x30"}, false},
      {{"--size", "1024x768junk"}, false},
      {{"--size", "+1024x768"}, false},
      {{"--size", "99999999999x720"}, false},
      {{"--seed", "0"}, true},
      {{"--seed", "18446744073709551615"}, true},
      {{"--seed", "18446744073709551616"}, false},
      {{"--seed", "-1"}, false},
      {{"--seed", "seven"}, false},
      {{"--seed", "7x"}, false},
      {{"--seed", " 7"}, false},
      {{"--clock", "1"}, true},
      {{"--clock", "253402300799"}, true},
      {{"--clock", "253402300800"}, false},
      {{"--clock", "9223372036854775807"}, false},  // overflowed the clock's sum
      {{"--clock", "0"}, false},
      {{"--clock", "-5"}, false},
      {{"--clock", "1.5"}, false},
      {{"--clock"}, false},
      {{"--script"}, false},
      {{"--stats"}, false},
      {{"--stats", ""}, false},
  };
  for (const auto& c : cases) {
    const auto parsed = parseCommandLine(c.args);
    // A case such as {"--clock"} has no value, so the size check keeps the failure message from
    // reading past the end of args.
    EXPECT_EQ(parsed.error.empty(), c.ok) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << ": " << parsed.error;
    EXPECT_FALSE(parsed.showUsage) << "only an unknown argument shows the usage";
  }
  // The table proves only that the top values are accepted; this checks that they also arrive
  // unchanged, which needs 64-bit fields.
  const auto top = parseCommandLine({"--clock", "253402300799", "--seed", "18446744073709551615"});
  EXPECT_EQ(top.clock, 253402300799);
  EXPECT_EQ(top.seed, UINT64_MAX);
  // An absent seed must stay distinct from "--seed 0", which is a valid seed.
  EXPECT_EQ(parseCommandLine({}).seed, std::nullopt) << "no --seed: seeded from the time";
}

TEST(CommandLine, HelpAndUnknownArgumentsShowTheUsage) {
  const auto help = parseCommandLine({"--help"});
  EXPECT_TRUE(help.help);
  EXPECT_TRUE(help.error.empty());
  // The valid flag comes first, so the error has to name the argument that failed.
  const auto unknown = parseCommandLine({"--headless", "--fly"});
  EXPECT_EQ(unknown.error, "unknown argument: --fly");
  EXPECT_TRUE(unknown.showUsage);
  // This list is kept by hand: a new flag needs adding here for its usage text to be checked.
  for (const char* flag : {"--headless", "--size", "--resources", "--data-dir", "--cache-dir", "--seed", "--clock",
                           "--script", "--out", "--screenshot", "--stats", "--help"})
    EXPECT_NE(std::string(usageText()).find(flag), std::string::npos) << flag;
}
