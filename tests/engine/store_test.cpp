// The preference store: value round trips, restarts, crashes in the middle of a save, and damaged
// database files.
#include "engine/store/preference_store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "support/headless.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::string slurp(const fs::path& file) { return testsupport::readFile(file); }

TEST(PreferenceStore, EveryValueKindRoundTripsAndSurvivesARestart) {
  const auto dir = testsupport::freshDir("prefs-roundtrip");
  const std::vector<std::pair<std::string, Record>> values = {
      {"string", "Toy Garage"},
      {"empty string", ""},
      {"int", 42},
      {"negative", -7},
      {"big int", int64_t{9007199254740993}},
      {"float", 0.1},
      {"float that looks whole", 3.0},
      {"true", true},
      {"false", false},
      {"null", nullptr},
      {"list", Record::array({1, "two", 3.5, false, Record::array({"nested"})})},
      {"empty list", Record::array()},
      {"record", Record{{"current_teheme", "Cars"}, {"dificulty", 2}, {"sound", {{"music", true}, {"volume", 0.75}}}}},
      {"unicode ключ 鍵 🚗", "Ünïcödé 汽车 سيارة 🚒"},
      {"quote's \"and\" ; DROP TABLE preferences; --", "'); DELETE FROM preferences; --"},
  };
  {
    PreferenceStore store(dir);
    EXPECT_TRUE(store.durable());
    EXPECT_FALSE(store.get("never saved"));
    for (const auto& [k, v] : values) ASSERT_TRUE(store.set(k, v)) << k;
    for (const auto& [k, v] : values) EXPECT_EQ(store.get(k), v) << k;
  }
  PreferenceStore reopened(dir);
  EXPECT_TRUE(reopened.setAside().empty());
  for (const auto& [k, v] : values) {
    SCOPED_TRACE(k);
    auto got = reopened.get(k);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, v);
    EXPECT_EQ(got->is_number_float(), v.is_number_float());  // 3.0 stays a float, integers stay integers
  }
  EXPECT_TRUE(reopened.get("null")->is_null());  // saved null is not "never saved"
  EXPECT_FALSE(reopened.get("never saved"));

  // Overwrites, and several pairs at once.
  ASSERT_TRUE(reopened.set("int", "now a string"));
  ASSERT_TRUE(reopened.set({{"a", 1}, {"b", Record{{"c", 2}}}, {"string", "changed"}}));
  PreferenceStore third(dir);
  EXPECT_EQ(third.get("int"), Record("now a string"));
  EXPECT_EQ(third.get("a"), Record(1));
  EXPECT_EQ(third.get("b"), (Record{{"c", 2}}));
  EXPECT_EQ(third.get("string"), Record("changed"));
}

TEST(PreferenceStore, TheRuntimesStoreLivesInTheDocumentsArea) {
  const auto dir = fs::absolute(testsupport::freshDir("prefs-service"));
  {
    Runtime rt(RuntimeOptions{.graphics = false});
    rt.service<FileAreas>().setRoot(Area::Documents, dir / "documents");
    auto& store = rt.service<PreferenceStore>();
    EXPECT_EQ(store.path(), dir / "documents" / "preferences.db");
    ASSERT_TRUE(store.set("G().current_teheme", "Trucks"));
  }
  EXPECT_EQ(PreferenceStore(dir / "documents").get("G().current_teheme"), Record("Trucks"));
}

Record valueFor(int64_t i) {
  return Record{{"seq", i}, {"text", "value " + std::to_string(i) + " ✓"}, {"list", {i, i * 2, std::to_string(i)}}};
}

// A child process saves in a loop and reports each save after set() returned; the test kills it
// at random points, most of them in the middle of a save, and checks what survived.
TEST(PreferenceStore, CommittedValuesSurviveAKillMidSave) {
  const auto dir = testsupport::freshDir("prefs-crash");
  Random rng(11);
  std::vector<int64_t> committed;
  int64_t next = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      PreferenceStore store(dir);
      for (int64_t i = next;; ++i) {
        // Odd steps save a batch (the value and the "last" marker in one transaction), even
        // steps a single value and then the marker.
        const std::string key = "seq-" + std::to_string(i);
        const bool ok = i % 2 ? store.set({{key, valueFor(i)}, {"last", i}})
                              : store.set(key, valueFor(i)) && store.set("last", i);
        if (!ok) _exit(2);
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
      }
    }
    close(fds[1]);
    const int want = rng.range(3, 80);
    int got = 0;
    bool childFailed = false;
    while (got < want) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) break;  // bound: a wedged child fails the test below
      int64_t i = 0;
      if (read(fds[0], &i, sizeof i) != sizeof i) {
        childFailed = true;
        break;
      }
      committed.push_back(i);
      ++got;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Reports already in the pipe were committed before the kill.
    for (int64_t i = 0; read(fds[0], &i, sizeof i) == sizeof i;) committed.push_back(i);
    close(fds[0]);
    ASSERT_FALSE(childFailed) << "the child stopped saving (exit status " << status << ")";
    ASSERT_EQ(got, want);

    PreferenceStore store(dir);
    EXPECT_TRUE(store.durable());
    EXPECT_TRUE(store.setAside().empty()) << "the database did not open cleanly";
    for (int64_t i : committed) {
      auto v = store.get("seq-" + std::to_string(i));
      ASSERT_TRUE(v) << "committed value " << i << " lost";
      EXPECT_EQ(*v, valueFor(i));
    }
    auto last = store.get("last");
    ASSERT_TRUE(last && last->is_number_integer());
    const int64_t lastSaved = last->get<int64_t>();
    EXPECT_GE(lastSaved, committed.back());
    // No half batch: the value under the marker is there; a later odd (batched) value is not.
    EXPECT_TRUE(store.get("seq-" + std::to_string(lastSaved)));
    const int64_t nextBatch = lastSaved + (lastSaved % 2 ? 2 : 1);
    EXPECT_FALSE(store.get("seq-" + std::to_string(nextBatch)));
    next = lastSaved + 1;
  }
}

TEST(PreferenceStore, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
  // A real store with enough rows to span many pages, used to make damaged copies.
  const auto goodDir = testsupport::freshDir("prefs-damage-source");
  {
    PreferenceStore store(goodDir);
    std::map<std::string, Record> many;
    for (int i = 0; i < 400; ++i) many["key-" + std::to_string(i)] = std::string(300, static_cast<char>('a' + i % 26));
    ASSERT_TRUE(store.set(many));
  }
  const std::string good = slurp(goodDir / "preferences.db");
  ASSERT_GT(good.size(), 16u * 4096);

  std::string pageSmashed = good;
  for (size_t i = 0; i < 4096; ++i) pageSmashed[8 * 4096 + i] = static_cast<char>(0x5a ^ (i * 31));
  std::string headerSmashed = good;
  for (size_t i = 0; i < 100; ++i) headerSmashed[i] = static_cast<char>(i * 7);

  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not a database", std::string("these are not the preferences you are looking for\n") + std::string(5000, 'x')},
      {"a smashed header", headerSmashed},
      {"a smashed b-tree page", pageSmashed},
      {"cut in half", good.substr(0, good.size() / 2)},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = testsupport::freshDir("prefs-damage-" + std::to_string(n++));
    std::ofstream(dir / "preferences.db", std::ios::binary) << c.bytes;
    {
      PreferenceStore store(dir, [] { return int64_t{1700000000}; });
      ASSERT_FALSE(store.setAside().empty());
      EXPECT_EQ(store.setAside(), dir / "preferences.db.damaged-20231114-221320");
      EXPECT_EQ(slurp(store.setAside()), c.bytes);  // kept as it was, for a developer to look at
      EXPECT_TRUE(store.durable());
      EXPECT_FALSE(store.get("key-1"));
      ASSERT_TRUE(store.set("fresh", "start"));
    }
    PreferenceStore reopened(dir, [] { return int64_t{1700000000}; });
    EXPECT_TRUE(reopened.setAside().empty());
    EXPECT_EQ(reopened.get("fresh"), Record("start"));
  }
  // A second damaged file in the same second keeps the first one.
  const auto dir = testsupport::freshDir("prefs-damage-twice");
  for (int i = 0; i < 2; ++i) {
    std::ofstream(dir / "preferences.db", std::ios::binary) << "garbage " << i << std::string(4000, 'g');
    PreferenceStore store(dir, [] { return int64_t{1700000000}; });
    EXPECT_EQ(store.setAside().filename().string(),
              i == 0 ? "preferences.db.damaged-20231114-221320" : "preferences.db.damaged-20231114-221320-1");
  }
}

}  // namespace
