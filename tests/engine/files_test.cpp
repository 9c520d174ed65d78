// File areas (path confinement, atomic writes, the read-only resource area), XML and property
// lists, JSON text, and the small list/colour helpers.
#include "engine/files/file_areas.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/files/data_utils.h"
#include "engine/files/json_text.h"
#include "engine/files/xml.h"
#include "support/headless.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Writes without going through FileAreas, so a test can plant files in the read-only area or
// outside the areas. Parent folders come first because ofstream does not create them, and the
// temporary stream closes at the end of the statement, so the text is in the file when the call
// returns.
void put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string slurp(const fs::path& file) { return testsupport::readFile(file); }

using testsupport::namesIn;

// A runtime whose three areas are fresh folders under one scratch folder.
class FileAreasTest : public ::testing::Test {
 protected:
  // The scratch folder carries the test's name, so tests do not see each other's files. It is made
  // absolute before it becomes the base of the roots, since later checks compare whole paths.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    base = fs::absolute(testsupport::freshDir(std::string("files-") + info->name()));
    rt = std::make_unique<Runtime>(RuntimeOptions{.graphics = false});
    areas().setRoot(Area::Resources, base / "res");
    areas().setRoot(Area::Documents, base / "doc");
    areas().setRoot(Area::Temporary, base / "tmp");
    for (const char* d : {"res", "doc", "tmp"}) fs::create_directories(base / d);
  }
  FileAreas& areas() { return rt->service<FileAreas>(); }

  fs::path base;
  std::unique_ptr<Runtime> rt;
};

TEST_F(FileAreasTest, PathsAreConfinedToTheirArea) {
  // Any ".." part is refused, even in "a/..", which would land back on the area itself, while
  // "..." is an ordinary name. The last path needs its length of 10 spelled out: read as a plain C
  // string it would stop at the NUL, become just "a" and test nothing of the rest.
  struct Case {
    std::string path;
    std::optional<std::string> inside;  // nullopt: refused
  } cases[] = {
      {"a.txt", "a.txt"},
      {"/a.txt", "a.txt"},
      {"//a//b.txt", "a/b.txt"},
      {"a/./b", "a/b"},
      {"./a/", "a"},
      {"", ""},
      {"...", "..."},
      {"/etc/passwd", "etc/passwd"},  // absolute names stay inside the area
      {"a/../b", std::nullopt},
      {"..", std::nullopt},
      {"../x", std::nullopt},
      {"a/..", std::nullopt},
      {"/../etc/passwd", std::nullopt},
      {"a\\b", std::nullopt},
      {"..\\x", std::nullopt},
      {std::string("a\0/../../x", 10), std::nullopt},
  };
  const fs::path root = areas().root(Area::Documents);
  for (const auto& c : cases) {
    SCOPED_TRACE("path '" + c.path + "'");
    auto got = areas().resolve(Area::Documents, c.path);
    ASSERT_EQ(got.has_value(), c.inside.has_value());
    if (!got) continue;
    // Joining with an empty path would leave a trailing separator, and fs::path compares "doc/"
    // and "doc" as different, so the empty case expects the bare root.
    EXPECT_EQ(*got, c.inside->empty() ? root : root / *c.inside);
    EXPECT_TRUE(pathWithin(*got, root));
  }
  // The host's file is never what an absolute name reaches.
  EXPECT_FALSE(areas().readText(Area::Documents, "/etc/passwd"));
  EXPECT_FALSE(areas().write(Area::Documents, "../escaped.txt", "x"));
  EXPECT_FALSE(fs::exists(base / "escaped.txt"));
}

TEST_F(FileAreasTest, SymlinksLeadingOutsideAreRefused) {
  // Two links lead out of doc, one to a folder and one to a file, and a third stays inside. Their
  // names contain no "..", so a check on the text of the path alone would let all three through.
  put(base / "outside" / "secret.txt", "secret");
  put(base / "doc" / "real" / "mine.txt", "mine");
  fs::create_directory_symlink(base / "outside", base / "doc" / "out-dir");
  fs::create_symlink(base / "outside" / "secret.txt", base / "doc" / "out-file");
  fs::create_directory_symlink(base / "doc" / "real", base / "doc" / "in-dir");

  EXPECT_FALSE(areas().readText(Area::Documents, "out-dir/secret.txt"));
  EXPECT_FALSE(areas().readText(Area::Documents, "out-file"));
  EXPECT_FALSE(areas().exists(Area::Documents, "out-file"));
  EXPECT_FALSE(areas().write(Area::Documents, "out-dir/new.txt", "x"));
  EXPECT_FALSE(areas().write(Area::Documents, "out-file", "overwritten"));
  EXPECT_FALSE(areas().list(Area::Documents, "out-dir"));
  EXPECT_EQ(namesIn(base / "outside"), std::vector<std::string>{"secret.txt"});
  EXPECT_EQ(slurp(base / "outside" / "secret.txt"), "secret");

  // A link that stays inside works; removing a link removes only the link.
  EXPECT_EQ(areas().readText(Area::Documents, "in-dir/mine.txt"), "mine");
  EXPECT_TRUE(areas().remove(Area::Documents, "out-dir"));
  // symlink_status looks at the link itself; plain exists would follow it and so report on the
  // target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(base / "doc" / "out-dir")));
  EXPECT_EQ(slurp(base / "outside" / "secret.txt"), "secret");
}

TEST_F(FileAreasTest, FailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  ASSERT_TRUE(areas().write(Area::Documents, "save/state.json", "old contents"));
  // 1 MiB, sixteen times the 64 KiB limit set below, so the write is cut off part way.
  const std::string big(1 << 20, 'x');

  // The disk "fills up" half way: a file size limit makes the write itself fail (in a child
  // process, so the limit does not touch the test runner).
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Going over the limit raises SIGXFSZ, which by default kills the process. Ignored, it turns
    // into an ordinary write error that the code under test can handle and report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &lim);
    // _exit ends the child without running the exit handlers or flushing the stdio buffers it
    // inherited from the test runner. Code 3 means the write reported failure, 0 that it claimed
    // success.
    _exit(areas().write(Area::Documents, "save/state.json", big) ? 0 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the write should have failed";
  EXPECT_EQ(areas().readText(Area::Documents, "save/state.json"), "old contents");
  // The listing would also show a half-written temporary file left beside the target.
  EXPECT_EQ(namesIn(base / "doc" / "save"), std::vector<std::string>{"state.json"});

  // The rename fails: a folder is in the way.
  fs::create_directories(base / "doc" / "save" / "folder" / "inner");
  EXPECT_FALSE(areas().write(Area::Documents, "save/folder", "text"));
  EXPECT_EQ(namesIn(base / "doc" / "save"), (std::vector<std::string>{"folder", "state.json"}));
  EXPECT_TRUE(fs::is_directory(base / "doc" / "save" / "folder" / "inner"));
}

TEST_F(FileAreasTest, ResourcesAreReadOnly) {
  put(base / "res" / "data" / "table.json", "[1,2]");
  EXPECT_EQ(areas().readText(Area::Resources, "data/table.json"), "[1,2]");
  EXPECT_FALSE(areas().write(Area::Resources, "data/table.json", "changed"));
  EXPECT_FALSE(areas().write(Area::Resources, "new.txt", "x"));
  EXPECT_FALSE(areas().copy(Area::Resources, "data/table.json", Area::Resources, "copy.json"));
  EXPECT_FALSE(areas().remove(Area::Resources, "data"));
  EXPECT_FALSE(areas().makeDirectory(Area::Resources, "made"));
  EXPECT_EQ(slurp(base / "res" / "data" / "table.json"), "[1,2]");
  EXPECT_EQ(namesIn(base / "res"), std::vector<std::string>{"data"});
  // Reading from resources into another area is fine.
  EXPECT_TRUE(areas().copy(Area::Resources, "data/table.json", Area::Temporary, "cache/table.json"));
  EXPECT_EQ(slurp(base / "tmp" / "cache" / "table.json"), "[1,2]");
}

TEST_F(FileAreasTest, WriteReadCopyListAndRemove) {
  // Zeros, 255 and the line-end bytes 10 and 13 would expose code that treats the data as a C
  // string or translates line ends.
  const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 10, 13};
  ASSERT_TRUE(areas().write(Area::Temporary, "packs/en/voice.bin", bytes));
  EXPECT_EQ(areas().readBytes(Area::Temporary, "packs/en/voice.bin"), bytes);
  // The backup folder does not exist yet, so copy has to create it, as write did for packs/en. The
  // untidy target is read back under its tidy name, as both resolve to the same file.
  ASSERT_TRUE(areas().copy(Area::Temporary, "packs/en/voice.bin", Area::Documents, "/backup//voice.bin"));
  EXPECT_EQ(areas().readBytes(Area::Documents, "backup/voice.bin"), bytes);
  ASSERT_TRUE(areas().makeDirectory(Area::Temporary, "packs/fr/sub"));
  ASSERT_TRUE(areas().write(Area::Temporary, "packs/b.txt", "b"));
  // Names come sorted, files and folders mixed, and one level deep: en and fr appear without
  // voice.bin or sub.
  EXPECT_EQ(areas().list(Area::Temporary, "packs"), (std::vector<std::string>{"b.txt", "en", "fr"}));
  EXPECT_FALSE(areas().list(Area::Temporary, "packs/b.txt"));
  EXPECT_FALSE(areas().readBytes(Area::Temporary, "packs"));  // a folder is not a file

  EXPECT_TRUE(areas().remove(Area::Temporary, "packs/en"));  // a whole tree
  EXPECT_FALSE(areas().exists(Area::Temporary, "packs/en/voice.bin"));
  EXPECT_TRUE(areas().remove(Area::Temporary, "packs/en"));  // already gone: still true
  EXPECT_FALSE(areas().remove(Area::Temporary, "/"));        // never the area itself
  EXPECT_TRUE(fs::is_directory(base / "tmp"));
  EXPECT_EQ(areas().list(Area::Temporary, "packs"), (std::vector<std::string>{"b.txt", "fr"}));
}

TEST(FileAreaDefaults, FollowTheUsersDataAndCacheFolders) {
  // Null leaves the variable unset. The last row covers two values that count as unset too: a
  // relative path and an empty string, both giving the folders under HOME.
  struct Case {
    const char* data;
    const char* cache;
    const char* wantDocuments;
    const char* wantTemporary;
  } cases[] = {
      {"/x/data", "/x/cache", "/x/data/toygarage", "/x/cache/toygarage"},
      {nullptr, nullptr, "/home/kid/.local/share/toygarage", "/home/kid/.cache/toygarage"},
      {"relative/data", "", "/home/kid/.local/share/toygarage", "/home/kid/.cache/toygarage"},
  };
  // Copies the value, because the pointer from getenv may go stale after setenv. Nullopt keeps
  // unset apart from set but empty, so restore can put back either.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto home = saved("HOME"), data = saved("XDG_DATA_HOME"), cache = saved("XDG_CACHE_HOME");
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    v ? setenv(name, v->c_str(), 1) : unsetenv(name);
  };
  for (const auto& c : cases) {
    // The environment has to be ready before the runtime is built, and each row sets or clears
    // both variables so nothing carries over from the row before.
    setenv("HOME", "/home/kid", 1);
    c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
    c.cache ? setenv("XDG_CACHE_HOME", c.cache, 1) : unsetenv("XDG_CACHE_HOME");
    Runtime rt(RuntimeOptions{.graphics = false, .resourceDir = "/opt/res"});
    auto& a = rt.service<FileAreas>();
    // The checks are EXPECT, not ASSERT: an early return here would skip the restores and leave
    // later tests with a false HOME.
    EXPECT_EQ(a.root(Area::Resources), fs::path("/opt/res"));
    EXPECT_EQ(a.root(Area::Documents), fs::path(c.wantDocuments));
    EXPECT_EQ(a.root(Area::Temporary), fs::path(c.wantTemporary));
  }
  restore("HOME", home);
  restore("XDG_DATA_HOME", data);
  restore("XDG_CACHE_HOME", cache);
}

TEST(XmlReader, BuildsATreeOfElements) {
  auto doc = parseXml(R"(<?xml version="1.0"?>
<level name="one" size="3"><car id="a">red</car><car id="b"><![CDATA[<blue>]]></car><empty/></level>)");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->name, "level");
  EXPECT_EQ(doc->attributes, (std::map<std::string, std::string>{{"name", "one"}, {"size", "3"}}));
  ASSERT_EQ(doc->children.size(), 3u);
  EXPECT_EQ(doc->children[0].attributes.at("id"), "a");
  EXPECT_EQ(doc->children[0].text, "red");
  // CDATA is taken literally, so the bracketed word arrives as text and not as a child element.
  EXPECT_EQ(doc->children[1].text, "<blue>");
  EXPECT_EQ(doc->children[2].name, "empty");
  EXPECT_TRUE(doc->children[2].children.empty());
}

TEST(PropertyLists, ReadAlternatingKeysAndValues) {
  struct Case {
    const char* what;
    const char* xml;
    std::vector<std::pair<std::string, Record>> entries;  // empty + malformed: expect nullopt
    bool malformed = false;
  } cases[] = {
      {"a standard plist",
       R"(<plist version="1.0"><dict><key>car</key><string>Auto</string><key>bus</key><string>Bus</string></dict></plist>)",
       {{"car", "Auto"}, {"bus", "Bus"}}},
      {"element names are not looked at",
       R"(<words><k>zebra</k><v>Zebra</v><anything>apple</anything><other>Äpfel 苹果</other></words>)",
       {{"zebra", "Zebra"}, {"apple", "Äpfel 苹果"}}},
      {"nested dictionaries and arrays",
       R"(<plist><dict><key>sizes</key><array><string>s</string><string>m</string></array>
          <key>names</key><dict><key>en</key><string>car</string><key>de</key><string>Auto</string></dict></dict></plist>)",
       {{"sizes", Record::array({"s", "m"})}, {"names", Record{{"en", "car"}, {"de", "Auto"}}}}},
      {"an empty dictionary", "<plist><dict/></plist>", {}},
      {"a key without a value is dropped", "<dict><key>a</key><string>1</string><key>b</key></dict>", {{"a", "1"}}},
      {"unclosed element", "<plist><dict><key>a</key><string>1</string></dict>", {}, true},
      {"not XML at all", "car = Auto", {}, true},
      {"mismatched tags", "<dict><key>a</string></dict>", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto plist = parsePropertyList(c.xml);
    ASSERT_EQ(plist.has_value(), !c.malformed);
    if (!plist) continue;
    // The entries hold the pairs in document order, while record looks the same values up by key.
    // The reader pairs children by position: of three children, key a, value 1 and key b, the
    // third has no partner and is dropped.
    EXPECT_EQ(plist->entries, c.entries);
    Record byKey = Record::object();
    for (const auto& [k, v] : c.entries) byKey[k] = v;
    EXPECT_EQ(plist->record, byKey);
  }
}

TEST_F(FileAreasTest, PropertyListsAndJsonLoadFromAnArea) {
  put(base / "res" / "words.plist", "<plist><dict><key>a</key><string>b</string></dict></plist>");
  put(base / "res" / "broken.plist", "<plist><dict>");
  auto plist = readPropertyList(areas(), Area::Resources, "words.plist");
  ASSERT_TRUE(plist);
  EXPECT_EQ(plist->record, (Record{{"a", "b"}}));
  EXPECT_FALSE(readPropertyList(areas(), Area::Resources, "broken.plist"));
  EXPECT_FALSE(readPropertyList(areas(), Area::Resources, "missing.plist"));

  // Mixes text beyond ASCII with an integer, a fraction, a boolean and a null, each of which has
  // to survive the trip through the file.
  const Record level = {{"name", "Ünïcode ✓"}, {"pieces", {1, 2.5, true, nullptr}}};
  ASSERT_TRUE(writeJson(areas(), Area::Documents, "level.json", level));
  EXPECT_EQ(readJson(areas(), Area::Documents, "level.json"), level);
}

TEST(JsonText, BadTextDecodesToNothingAndNeverThrows) {
  // Includes a valid value followed by extra text, so the whole input has to parse, and a quoted
  // byte that is not valid UTF-8.
  for (const char* bad : {"", "{", "[1,", "nul", "{\"a\":}", "{\"a\" 1}", "[1] trailing", "\"\xff\""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(decodeJson(bad));
  }
  const Record good = {{"list", {1, "two", 3.25}}, {"nested", {{"deep", false}}}};
  EXPECT_EQ(decodeJson(encodeJson(good)), good);
  // Bytes that are not UTF-8 are replaced rather than thrown about.
  std::string encoded;
  EXPECT_NO_THROW(encoded = encodeJson(Record(std::string("bad \xff byte"))));
  EXPECT_TRUE(decodeJson(encoded));
}

TEST(DataUtils, HexColours) {
  // Six hex digits with an optional # are accepted, and each pair is divided by 255: 0x82 is 130,
  // giving about 0.51. "82 9b0" has the right length, so it takes a check of each character to
  // refuse it.
  struct Case {
    const char* hex;
    std::optional<Rgb> want;
  } cases[] = {
      {"8229b0", Rgb{0x82 / 255.0, 0x29 / 255.0, 0xb0 / 255.0}},
      {"#FFFFFF", Rgb{1, 1, 1}},
      {"000000", Rgb{0, 0, 0}},
      {"8229b", std::nullopt},
      {"8229b0ff", std::nullopt},
      {"82 9b0", std::nullopt},
      {"zz29b0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(hexColor(c.hex), c.want);
  }
}

TEST(DataUtils, ListsFollowTheRuntimesRandomSource) {
  auto orderFor = [](uint64_t seed) {
    // Without a generator argument, shuffleList draws from the live runtime's random source, so
    // the seeded runtime must exist before the call and stay alive during it.
    Runtime rt(RuntimeOptions{.graphics = false, .seed = seed});
    std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    shuffleList(list);
    return list;
  };
  const auto a = orderFor(7), b = orderFor(7), c = orderFor(8);
  EXPECT_EQ(a, b);  // seeded runs repeat
  EXPECT_NE(a, c);
  auto sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  Random rng(3);
  Record cards = Record::array({"a", "b", "c", "d"});
  Record copy = cards;
  shuffleList(cards, rng);
  EXPECT_EQ(cards.size(), 4u);
  for (const auto& v : copy) EXPECT_NE(std::find(cards.begin(), cards.end(), v), cards.end());

  EXPECT_EQ(cropList(std::vector<int>{1, 2, 3}, 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(cropList(std::vector<int>{1, 2, 3}, 9), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(cropList(Record::array({1, 2, 3}), 1), Record::array({1}));
  EXPECT_EQ(copyList(std::vector<int>{4, 5}), (std::vector<int>{4, 5}));
  EXPECT_EQ(countKeys(Record{{"a", 1}, {"b", 2}}), 2u);
  // An array has elements but no keys, hence 0 and not 3.
  EXPECT_EQ(countKeys(Record::array({1, 2, 3})), 0u);
  EXPECT_EQ(countKeys(std::map<std::string, int>{{"x", 1}}), 1u);

  int heads = 0, tails = 0;
  // The generator has a fixed seed, so the counts repeat from run to run. A fair coin gives about
  // 100 of each with a deviation near 7, so 50 is a very loose bound.
  for (int i = 0; i < 200; ++i) {
    const int t = coinToss(rng);
    ASSERT_TRUE(t == 1 || t == -1);
    (t == 1 ? heads : tails)++;
  }
  EXPECT_GT(heads, 50);
  EXPECT_GT(tails, 50);
}

}  // namespace
