// The native stand-ins: alert, web view, URL and mail opening, device facts, analytics, ads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/display/shapes.h"
#include "engine/files/file_areas.h"
#include "engine/input/input.h"
#include "engine/native/ads.h"
#include "engine/native/alert_dialog.h"
#include "engine/native/analytics.h"
#include "engine/native/device_info.h"
#include "engine/native/html_text.h"
#include "engine/native/native_layer.h"
#include "engine/native/url_opener.h"
#include "engine/native/web_view.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using engine::Area;
using engine::Bounds;
using engine::Input;
using Log = std::vector<std::string>;

// The midpoint of a box in the units of that box. Bounds from the dialogs are in content units,
// which is also what tapAt takes.
engine::Point centre(const Bounds& b) { return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2}; }

// A 640 × 360 window: the 1280 × 720 content area at half scale.
class NativeTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override { startHalfScale(); }
  // Kept apart from SetUp so that a test can start over in mid-run, as the ads test does after
  // changing the environment. References to services taken before such a restart must not be used
  // after it.
  void startHalfScale() {
    start(640, 360);
    rt->content().setContentSize(1280, 720);
  }
  Input& input() { return rt->service<Input>(); }
  // Takes content units, not window pixels: {640, 360} is the middle of the screen here, while
  // pixel() reads the same spot at (320, 180).
  void tapAt(engine::Point p) { input().tap(p.x, p.y); }

  // A full-screen object on the stage that logs every touch and tap reaching it.
  void addCatcher(Log& log) {
    auto c = engine::Rect::create(1280, 720);
    // With the anchor at the top left and the position left at the origin, the rectangle covers
    // the whole content area.
    c->setAnchor(0, 0);
    // The fill is fully transparent, so the catcher does not disturb pixel checks. Being
    // hit-testable is what lets it receive touches all the same.
    c->setFillColor(0, 0, 0, 0);
    c->setHitTestable(true);
    c->addTouchListener([&log](const engine::TouchEvent& e) {
      log.push_back("touch:" + e.phase);
      return true;
    });
    c->addTapListener([&log](const engine::TapEvent&) {
      log.push_back("tap");
      return true;
    });
    stage().insert(c);
  }
};

// --- alert ---

using NativeAlertTest = NativeTest;

// Button indices start at 1 while the bounds start at 0, so button 3 is bounds[2]. Each case taps
// the same point twice: the first tap answers and closes the alert, the second must add nothing to
// the list.
TEST_F(NativeAlertTest, TappedButtonGivesItsIndexOnce) {
  struct Case {
    std::vector<std::string> buttons;
    int tapped;
  };
  const Case cases[] = {
      {{"Yes", "No", "Later"}, 1},
      {{"Yes", "No", "Later"}, 3},
      {{"OK"}, 1},
      // Too long to share a row: one button a line.
      {{"Download the pronunciation now", "Maybe some other time, thanks", "Never"}, 2},
  };
  auto& alerts = rt->service<engine::AlertDialog>();
  for (const auto& c : cases) {
    std::vector<int> got;
    alerts.showAlert("Title", "A message", c.buttons, [&got](int i) { got.push_back(i); });
    // Among these cases the value 2 belongs to the one with long labels, so the picture shows the
    // layout with one button a line.
    if (c.tapped == 2) shot("alert-column");
    const auto bounds = alerts.buttonBounds();
    ASSERT_EQ(bounds.size(), c.buttons.size());
    // Each button must lie wholly to the right of the one before it or wholly below it, which
    // holds for a row as well as for a column.
    for (size_t i = 1; i < bounds.size(); ++i)  // disjoint hit areas, in order
      EXPECT_TRUE(bounds[i].xMin >= bounds[i - 1].xMax || bounds[i].yMin >= bounds[i - 1].yMax);
    const auto p = centre(bounds[c.tapped - 1]);
    tapAt(p);
    EXPECT_EQ(got, std::vector<int>{c.tapped});
    EXPECT_FALSE(alerts.isShowing());
    tapAt(p);  // the button is gone
    EXPECT_EQ(got, std::vector<int>{c.tapped});
  }
}

TEST_F(NativeAlertTest, AlertsWaitTheirTurn) {
  auto& alerts = rt->service<engine::AlertDialog>();
  Log log;
  // Declared ahead of the first alert because that alert's callback fills it in later, through a
  // reference.
  engine::AlertHandle c;
  const auto a = alerts.showAlert("A", "", {"1", "2"}, [&](int i) {
    log.push_back("A" + std::to_string(i));
    // Asked for from the callback: waits behind B, which was already waiting.
    c = alerts.showAlert("C", "", {"1"}, [&](int j) { log.push_back("C" + std::to_string(j)); });
  });
  const auto b = alerts.showAlert("B", "", {"1", "2"}, [&](int i) { log.push_back("B" + std::to_string(i)); });
  EXPECT_EQ(alerts.current(), a);
  EXPECT_EQ(alerts.waiting(), 1u);

  // Answering A runs its callback, which queues C, yet B comes next because it was already
  // waiting. The log then grows as A1, B2, and C0 when C is cancelled.
  tapAt(centre(alerts.buttonBounds().at(0)));
  EXPECT_EQ(log, (Log{"A1"}));
  EXPECT_EQ(alerts.current(), b);
  tapAt(centre(alerts.buttonBounds().at(1)));
  EXPECT_EQ(alerts.current(), c);
  // Cancelling counts as an answer: the callback gets index 0, which no button uses. The second
  // call finds the alert gone, returns false and does not run the callback again.
  EXPECT_TRUE(alerts.cancelAlert(c));
  EXPECT_FALSE(alerts.cancelAlert(c));
  EXPECT_EQ(log, (Log{"A1", "B2", "C0"}));

  // Cancelling a waiting alert leaves the shown one in place.
  const auto d = alerts.showAlert("D", "", {}, [&](int i) { log.push_back("D" + std::to_string(i)); });
  // D is on screen at once because the queue was empty, so E waits. Both are given an empty list
  // of buttons, which is accepted.
  const auto e = alerts.showAlert("E", "", {}, [&](int i) { log.push_back("E" + std::to_string(i)); });
  EXPECT_TRUE(alerts.cancelAlert(e));
  EXPECT_EQ(alerts.current(), d);
  EXPECT_EQ(alerts.waiting(), 0u);
  EXPECT_EQ(log.back(), "E0");
}

// The dialog takes the back key's press and its release, so the app's listener sees neither. The
// answer is 2, the index of the last of two buttons. Once the alert has closed, the same key
// reaches the listener again.
TEST_F(NativeAlertTest, BackKeyClosesWithTheLastButtonAndIsNotPassedOn) {
  Log keys;
  input().addKeyListener([&keys](const engine::KeyEvent& e) {
    keys.push_back(e.keyName + ":" + e.phase);
    return true;
  });
  auto& alerts = rt->service<engine::AlertDialog>();
  std::vector<int> got;
  alerts.showAlert("Quit?", "", {"Yes", "No"}, [&got](int i) { got.push_back(i); });
  input().keyDown("back");
  EXPECT_TRUE(alerts.isShowing());  // closes on the release, as the platform's dialog does
  input().keyUp("back");
  EXPECT_EQ(got, std::vector<int>{2});
  EXPECT_FALSE(alerts.isShowing());
  EXPECT_TRUE(keys.empty());
  input().key("back");
  EXPECT_EQ(keys, (Log{"back:down", "back:up"}));
}

TEST_F(NativeAlertTest, TouchesUnderTheAlertAreSwallowed) {
  auto& alerts = rt->service<engine::AlertDialog>();
  alerts.showAlert("Error", "No connection", {"OK"});
  // Something inserted on the stage after the alert (a scene) still lies under it.
  Log log;
  addCatcher(log);
  rt->step();
  const Bounds panel = alerts.panelBounds();
  // Three kinds of touch are tried: a tap beside the panel, a tap on the panel five units in from
  // its corner, and a drag across the screen. None may reach the catcher.
  tapAt({10, 10});
  tapAt({panel.xMin + 5, panel.yMin + 5});
  input().drag(20, 600, 900, 600, 100);
  EXPECT_TRUE(log.empty());

  // The tap that closes the alert must not fall through to the catcher either, although the alert
  // is gone by the time the tap is over.
  tapAt(centre(alerts.buttonBounds().at(0)));
  EXPECT_TRUE(log.empty());
  tapAt({10, 10});
  // The same point that was swallowed before now gives the full sequence, which proves that the
  // catcher was working all along.
  EXPECT_EQ(log, (Log{"touch:began", "touch:ended", "tap"}));
}

TEST_F(NativeAlertTest, CallbacksNeverRunAfterTheRuntimeIsGone) {
  int calls = 0;
  auto& alerts = rt->service<engine::AlertDialog>();
  alerts.showAlert("A", "", {"OK"}, [&calls](int) { ++calls; });
  alerts.showAlert("B", "", {"OK"}, [&calls](int) { ++calls; });
  // Ends the runtime with one alert on screen and one waiting. Neither callback may run during the
  // teardown, since what it captured could already be gone in an app.
  rt.reset();
  EXPECT_EQ(calls, 0);
}

// --- web view: HTML to text ---

std::string describe(const std::vector<engine::HtmlBlock>& blocks) {
  // Writes blocks as one line for easy comparison, such as "h1:Privacy | p:Intro". The digit is
  // the heading's level or the list's depth, so "li2:• inner" is an item of a list inside a list.
  std::string out;
  for (const auto& b : blocks) {
    if (!out.empty()) out += " | ";
    switch (b.kind) {
      case engine::HtmlBlock::Kind::Paragraph: out += "p"; break;
      case engine::HtmlBlock::Kind::Heading: out += "h" + std::to_string(b.level); break;
      case engine::HtmlBlock::Kind::ListItem: out += "li" + std::to_string(b.level); break;
    }
    out += ":" + b.text;
  }
  return out;
}

TEST(NativeHtmlText, BlocksOfAPage) {
  struct Case {
    const char* name;
    std::string html;
    std::string blocks;
  };
  // Some results are easy to misread. &#150; becomes an en dash, as browsers read that number,
  // while &#0; and a number past the Unicode range become U+FFFD. An unknown entity, or one
  // without its semicolon, stays as written. A list starting at 3 numbers its items "3." and "4."
  // even where </li> is left out. Bytes that are not valid UTF-8 are read as Latin-1.
  const Case cases[] = {
      {"entities",
       "<p>Tom &amp; Jerry &lt;3 &gt; &quot;hi&quot; &#39;x&#39; &apos;y&apos; a&nbsp;b &#233;&#xE9; &copy; &bogus; "
       "&#150; &#0; &#x110000; &amp</p>",
       "p:Tom & Jerry <3 > \"hi\" 'x' 'y' a\u00A0b \u00E9\u00E9 \u00A9 &bogus; \u2013 \uFFFD \uFFFD &amp"},
      {"scripts and styles dropped",
       "<html><head><title>Title</title><style>p { color: red }</style></head><body>"
       "<script>var s = '<p>not shown</p>';</script><p>Shown</p><SCRIPT type=x>alert(1)</SCRIPT >"
       "<noscript>No scripts here</noscript></body></html>",
       "p:Shown | p:No scripts here"},
      {"headings", "<h1>Privacy</h1><p>Intro</p><H3 class=x>Data we keep</H3>after",
       "h1:Privacy | p:Intro | h3:Data we keep | p:after"},
      {"lists",
       "<ul><li>one</li><li>two<ul><li>inner</li></ul></li></ul><ol start=\"3\"><li>c<li>d</ol><li>loose</li>",
       "li1:• one | li1:• two | li2:• inner | li1:3. c | li1:4. d | li1:• loose"},
      {"white space and line breaks", "  Hello \n  <b>big</b>\tworld<br>next<br/><br>line  ",
       "p:Hello big world\nnext\n\nline"},
      {"links and comments are text",
       "<p>See <a href=\"https://x.org/?a=1&amp;b=2\" onclick=\"go()\">our site</a><!-- <p>hidden</p> --> now.</p>",
       "p:See our site now."},
      {"quoted > in a tag", "<p title=\"a>b\" data-x='c>d'>ok</p>", "p:ok"},
      {"plain < in text", "<p>1 < 2 and 3 <= 4</p>", "p:1 < 2 and 3 <= 4"},
      {"blocks split loose text", "before<div>inside</div>after<hr>end", "p:before | p:inside | p:after | p:end"},
      {"table cells", "<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>", "p:a b | p:c"},
      {"Latin-1 file", "<p>caf\xE9 \xA9</p>", "p:caf\u00E9 \u00A9"},
      {"byte-order mark", "\xEF\xBB\xBF<p>x</p>", "p:x"},
      {"tag cut off at the end", "<p>ok</p><a href=\"x", "p:ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(engine::htmlToBlocks(c.html)), c.blocks) << c.name;
}

// --- web view: on screen ---

class NativeWebViewTest : public NativeTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it starts the runtime whose file areas are changed
    // below.
    NativeTest::SetUp();
    // The folder carries the running test's name, so tests of this class do not find each other's
    // pages.
    temp = testsupport::freshDir(std::string("native-web-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    rt->service<engine::FileAreas>().setRoot(Area::Temporary, temp);
  }
  void page(const std::string& name, const std::string& html) {
    // A failed ASSERT in a helper leaves just the helper. The test goes on, but is still marked as
    // failed.
    ASSERT_TRUE(rt->service<engine::FileAreas>().write(Area::Temporary, name, html));
  }
  engine::WebViewPtr show(const std::string& path, bool noBackground) {
    return engine::WebView::show(*rt, 100, 50, 400, 250, path, noBackground);
  }
  // Window pixels inside the view (100, 50, 400 × 250 content units at half scale) that differ
  // from colour.
  int differing(const testsupport::Rgba& colour) {
    // Draws a fresh frame first, so the pixels reflect the latest change. The view's 100 to 500 by
    // 50 to 300 content units are window pixels 50 to 250 by 25 to 150, which the loops cover.
    redraw();
    int n = 0;
    for (int y = 25; y < 150; ++y)
      for (int x = 50; x < 250; ++x)
        if (!testsupport::near(pixel(x, y), colour, 40)) ++n;
    return n;
  }
  fs::path temp;
};

const testsupport::Rgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

TEST_F(NativeWebViewTest, ShowsTextWithOrWithoutBackground) {
  page("page.htm", "<h1>Privacy</h1><p>We keep nothing about you.</p>");
  auto view = show("page.htm", false);
  ASSERT_TRUE(view);
  shot("web-view");
  EXPECT_GT(differing(kWhite), 50);              // dark text on white
  // Pixel (240, 145) is content point (480, 290), just inside the view's corner at (500, 300).
  // Pixel (300, 200) is (600, 400), beyond it.
  EXPECT_TRUE(testsupport::near(pixel(240, 145), kWhite));  // the view's empty bottom-right
  EXPECT_TRUE(testsupport::near(pixel(300, 200), kBlack));  // outside it
  view->close();
  // After closing, no pixel of the view's area differs from the backdrop, so neither its white
  // background nor its text is left on screen.
  EXPECT_EQ(differing(kBlack), 0);

  auto bare = show("page.htm", true);
  ASSERT_TRUE(bare);
  EXPECT_TRUE(testsupport::near(pixel(240, 145), kBlack));  // nothing behind the text
  EXPECT_GT(differing(kBlack), 50);                         // light text on the backdrop
}

TEST_F(NativeWebViewTest, ScriptsAndStylesShowNothing) {
  page("script.htm",
       "<style>body { background: red }</style><script>document.write('<p>Hello</p>')</script>");
  auto view = show("script.htm", false);
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->blocks().empty());
  EXPECT_EQ(differing(kWhite), 0);
}

TEST_F(NativeWebViewTest, OnlyFilesOfTheTemporaryAreaAreShown) {
  // The file lies next to the temporary folder, not in it. It is reached in two ways below: by a
  // path that climbs out with "..", and by a link inside the folder that points to it.
  const fs::path outside = temp.parent_path() / (temp.filename().string() + "-outside.htm");
  { std::ofstream(outside) << "<p>secret</p>"; }
  fs::create_symlink(outside, temp / "link.htm");
  page("page.htm", "<p>fine</p>");

  // Both paths lead to a file that exists, so null here means the path was refused. A missing file
  // inside the area gives a blank view instead.
  EXPECT_EQ(show("../" + outside.filename().string(), false), nullptr);
  EXPECT_EQ(show("link.htm", false), nullptr);
  // A refused page must not leave a half-made view behind in the native layer.
  EXPECT_EQ(rt->service<engine::NativeLayer>().top()->numChildren(), 0u);

  auto missing = show("missing.htm", false);  // a blank page, as a phone shows
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->blocks().empty());
  auto fine = show("/page.htm", false);  // area paths may start with "/"
  ASSERT_TRUE(fine);
  EXPECT_EQ(describe(fine->blocks()), "p:fine");
}

TEST_F(NativeWebViewTest, DragScrollsWithinThePage) {
  std::string html;
  for (int i = 0; i < 40; ++i) html += "<p>Paragraph " + std::to_string(i) + " of a long privacy text.</p>";
  page("long.htm", html);
  Log under;
  addCatcher(under);
  auto view = show("long.htm", false);
  ASSERT_TRUE(view);
  // Ensures the page is long enough for the first drag, which scrolls 230 units, to stay clear of
  // the end stop.
  ASSERT_GT(view->maxScroll(), 1000);

  // From inside the view to above it: the view keeps the touch all the way.
  input().drag(300, 250, 300, 20, 200);
  // The finger moves up from y = 250 to y = 20, so the text scrolls by 230, although the view
  // begins at y = 50 and the last part of the drag is above it.
  EXPECT_NEAR(view->scrollY(), 230, 0.5);
  // Moving down by 600 with 230 scrolled would give -370, so the position is held at 0.
  input().drag(300, 100, 300, 700, 200);
  EXPECT_EQ(view->scrollY(), 0);
  // Fifteen drags of 230 units allow up to 3450 in all, more than this page needs. The position
  // must stop exactly at maxScroll.
  for (int i = 0; i < 15; ++i) input().drag(300, 290, 300, 60, 100);
  EXPECT_EQ(view->scrollY(), view->maxScroll());
  tapAt({300, 200});
  EXPECT_TRUE(under.empty());
}

// --- URL opening and mail ---

TEST(NativeMailto, Encoding) {
  struct Case {
    const char* recipient;
    const char* subject;
    const char* body;
    const char* url;
  };
  // Letters, digits and "-._~" stay as they are, and the recipient keeps its "@". Other characters
  // are written as their UTF-8 bytes in hexadecimal, so "á" gives %C3%A1. Each kind of line end
  // becomes %0D%0A. An empty subject or body is left out with its key, and with both empty there
  // is no "?".
  const Case cases[] = {
      {"help@example.org", "Hi!", "", "mailto:help@example.org?subject=Hi%21"},
      {"help@example.org", "", "", "mailto:help@example.org"},
      {"help@example.org", "", "just a body", "mailto:help@example.org?body=just%20a%20body"},
      {"help@example.org", "a b", "x&y=z?#%", "mailto:help@example.org?subject=a%20b&body=x%26y%3Dz%3F%23%25"},
      {"me+tag@example.org", "Ol\u00e1 \u00e7\u00e3o", "", "mailto:me%2Btag@example.org?subject=Ol%C3%A1%20%C3%A7%C3%A3o"},
      {"a@b.c", "", "l1\nl2\r\nl3\rl4", "mailto:a@b.c?body=l1%0D%0Al2%0D%0Al3%0D%0Al4"},
      {"a@b.c", "keep-._~ these", "", "mailto:a@b.c?subject=keep-._~%20these"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::mailtoUrl(c.recipient, c.subject, c.body), c.url) << c.url;
}

using NativeUrlTest = NativeTest;

TEST_F(NativeUrlTest, OpensOnlyAllowedAddressesWithAnArgumentVector) {
  auto& opener = rt->service<engine::UrlOpener>();
  std::vector<std::vector<std::string>> spawned;
  // Replaces the real start of a program with a recorder, so nothing is opened while the table is
  // checked.
  opener.setSpawner([&spawned](const std::vector<std::string>& argv) {
    spawned.push_back(argv);
    return true;
  });
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.org/apps?id=1&x=2", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"mailto:help@example.org?subject=Hi%21", true},
      {"https://example.org/a b;$(rm -rf ~)'\"", true},  // no shell: harmless text in one argument
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"", false},
      {"-e", false},
      {"--help", false},
      {"https:", false},
      {"https:example.org", false},
      {"https:///path", false},
      {"https://example.org/\nsecond line", false},
      {"market://details?id=com.example.app", false},  // until the app allows its store
      {"example.org", false},
  };
  for (const auto& c : cases) {
    spawned.clear();
    EXPECT_EQ(opener.openUrl(c.url), c.opens) << c.url;
    // Exactly one start is expected, with the command and the unchanged address as two separate
    // arguments. A refused address must not get as far as the spawner.
    if (c.opens) EXPECT_EQ(spawned, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}})) << c.url;
    else EXPECT_TRUE(spawned.empty()) << c.url;
  }

  opener.allowScheme("market");
  spawned.clear();
  // With its scheme allowed, the store address that the table refused now opens. The list is not
  // cleared between the two calls, so both starts are compared together and in order.
  EXPECT_TRUE(opener.showRatingPopup("market://details?id=com.example.app"));
  EXPECT_TRUE(opener.composeMail("help@example.org", "Hi!", ""));
  EXPECT_EQ(spawned, (std::vector<std::vector<std::string>>{
                         {"xdg-open", "market://details?id=com.example.app"},
                         {"xdg-open", "mailto:help@example.org?subject=Hi%21"}}));

  // An allowed address still gives false when the program cannot be started, so callers learn of
  // that failure as well.
  opener.setSpawner([](const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(opener.openUrl("https://example.org"));
}

TEST_F(NativeUrlTest, SpawnsWithoutAShellAndReapsTheChild) {
  auto& opener = rt->service<engine::UrlOpener>();
  // A command that does not exist must be reported by openUrl itself and must not leave a child in
  // the count.
  opener.setCommand("tg-no-such-opener");
  EXPECT_FALSE(opener.openUrl("https://example.org"));
  EXPECT_EQ(engine::UrlOpener::runningChildren(), 0u);

  // `true` stands in for the opener: it starts, ignores the address and exits.
  opener.setCommand("true");
  ASSERT_TRUE(opener.openUrl("https://example.org/$(touch pwned)"));
  // Waits for the child to exit, for at most 500 rounds of 10 ms, or about five seconds. Without
  // the steps the count would not fall, because the reaping is done by a frame hook.
  for (int i = 0; i < 500 && engine::UrlOpener::runningChildren() > 0; ++i) {
    rt->step();  // the frame hook reaps
    usleep(10000);
  }
  EXPECT_EQ(engine::UrlOpener::runningChildren(), 0u);
  // The file would appear in the working directory if a shell had expanded the $(...) part of the
  // address.
  EXPECT_FALSE(fs::exists("pwned"));
}

// --- device facts ---

TEST(NativeDeviceInfo, LanguageFromTheLocale) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    const char* language;
  };
  // LC_ALL is asked first, then LC_MESSAGES, LANG and last LANGUAGE. An empty value is passed
  // over, so LC_ALL="" lets "es_ES" win, but "C" ends the search with "en" even when LANG holds
  // "de_DE". The language is the part before "_", "-", ".", "@" or ":", in lower case. A value
  // that is no language name, such as "../../etc", gives "en".
  const Case cases[] = {
      {{{"LANG", "pt_BR.UTF-8"}}, "pt"},
      {{{"LANG", "C"}}, "en"},
      {{{"LANG", "POSIX"}}, "en"},
      {{{"LANG", "C.UTF-8"}}, "en"},
      {{}, "en"},
      {{{"LANGUAGE", "sr@latin"}}, "sr"},
      {{{"LANGUAGE", "pt_BR:pt:en"}}, "pt"},
      {{{"LANG", "de_DE.UTF-8@euro"}}, "de"},
      {{{"LANG", "EN_us"}}, "en"},
      {{{"LANG", "fil_PH"}}, "fil"},
      {{{"LANG", "zh-TW"}}, "zh"},
      {{{"LANG", "../../etc"}}, "en"},
      {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "de_DE"}, {"LANGUAGE", "it"}}, "fr"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "es_ES"}, {"LANG", "de_DE"}}, "es"},
      {{{"LANG", "de_DE"}, {"LANGUAGE", "it"}}, "de"},
      {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, "en"},
  };
  for (const auto& c : cases) {
    // Reads the case's own table in place of the process environment. A variable that is not set
    // gives nullopt, which is distinct from one set to an empty string.
    const engine::EnvLookup env = [&c](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const std::string where = c.env.empty() ? "(empty)" : c.env.begin()->first + "=" + c.env.begin()->second;
    EXPECT_EQ(engine::DeviceInfo::languageFromEnvironment(env), c.language) << where;
  }
}

TEST_F(NativeTest, DeviceFacts) {
  auto& device = rt->service<engine::DeviceInfo>();
  const fs::path dir = testsupport::freshDir("native-device");
  device.setModelFile(dir / "product_name");
  // The file does not exist yet, and a first line of blanks counts as no name either; both give
  // "Desktop". The three answers differ as the file changes, so the model is not remembered from
  // an earlier call.
  EXPECT_EQ(device.model(), "Desktop");  // unreadable
  { std::ofstream(dir / "product_name") << "  \n"; }
  EXPECT_EQ(device.model(), "Desktop");
  { std::ofstream(dir / "product_name") << "  ThinkStation P3 \nsecond line\n"; }
  EXPECT_EQ(device.model(), "ThinkStation P3");
  EXPECT_EQ(device.environment(), "device");
  EXPECT_TRUE(device.shaderSupport());
  // The pixel size is that of the window, not the 1280 × 720 content area set by the fixture.
  EXPECT_EQ(device.pixelWidth(), 640);
  EXPECT_EQ(device.pixelHeight(), 360);
}

// --- analytics ---

TEST_F(NativeTest, AnalyticsWritesOneJsonLinePerEvent) {
  // The folder is deliberately missing, so the first event has to create it before it can write.
  const fs::path docs = testsupport::freshDir("native-analytics") / "not-yet-made";
  rt->service<engine::FileAreas>().setRoot(Area::Documents, docs);
  // A fixed clock makes the "time" field predictable, so the whole first line can be compared.
  rt->setOsClock([] { return int64_t{1700000000}; });
  auto& analytics = rt->service<engine::Analytics>();
  const engine::Record first = {{"content_type", "scene_enter"}, {"item_id", "Parents Show"}};
  EXPECT_TRUE(analytics.logEvent("select_content", first));
  EXPECT_TRUE(analytics.logEvent("Puzzle Created car", nullptr));
  // Holds two awkward values: a line break, which must be escaped or it would split the record
  // over two lines, and a byte that is not valid UTF-8, which is read back as U+FFFD.
  EXPECT_TRUE(analytics.logEvent("odd", {{"note", "line 1\nline 2"}, {"bytes", "bad \xFF here"}}));

  std::ifstream in(docs / "analytics.jsonl");
  std::vector<engine::Record> lines;
  for (std::string line; std::getline(in, line);) {
    // The last argument turns exceptions off, so a broken line gives a discarded value that the
    // next check can report with its text.
    auto parsed = engine::Record::parse(line, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << line;
    lines.push_back(parsed);
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (engine::Record{{"time", 1700000000}, {"name", "select_content"}, {"params", first}}));
  // Null parameters are written as an empty object, so a reader of the log finds "params" to be an
  // object here too.
  EXPECT_EQ(lines[1]["params"], engine::Record::object());
  EXPECT_EQ(lines[2]["params"]["note"], "line 1\nline 2");
  EXPECT_EQ(lines[2]["params"]["bytes"], "bad \uFFFD here");
}

// --- ads ---

using NativeAdsTest = NativeTest;

TEST_F(NativeAdsTest, NoInterstitialUnlessTestAdsAreOn) {
  // Cleared before the service is first asked for, so a setting in the developer's own shell does
  // not change the result.
  unsetenv("TG_TEST_ADS");
  auto& ads = rt->service<engine::Ads>();
  ads.init();
  for (int s = 1; s <= 3; ++s) ads.load(s);
  EXPECT_FALSE(ads.hasInterstitial());
  EXPECT_FALSE(ads.showInterstitial(1));
  EXPECT_FALSE(ads.isShowing());

  setenv("TG_TEST_ADS", "1", 1);
  // Starts over so that the Ads service asked for next finds the variable set. The earlier
  // reference "ads" belongs to the runtime before it.
  startHalfScale();
  EXPECT_TRUE(rt->service<engine::Ads>().testInterstitials());
  // The variable belongs to the whole process, so it is removed again for the tests that run
  // later.
  unsetenv("TG_TEST_ADS");
}

TEST_F(NativeAdsTest, TestInterstitialSuspendsAndResumes) {
  auto& ads = rt->service<engine::Ads>();
  ads.setTestInterstitials(true);
  ads.init();
  Log events;
  input().addSystemListener([&events](const engine::SystemEvent& e) { events.push_back(e.type); });
  Log under;
  addCatcher(under);

  // Slots 0 and 4 lie outside the range of 1 to 3 and are ignored, which leaves slot 2 as the one
  // loaded. Without an argument, hasInterstitial asks whether any slot is ready.
  ads.load(0);
  ads.load(4);
  ads.load(2);
  EXPECT_TRUE(ads.hasInterstitial(2));
  EXPECT_FALSE(ads.hasInterstitial(1));
  EXPECT_FALSE(ads.hasInterstitial(4));
  EXPECT_TRUE(ads.hasInterstitial());

  int closed = 0;
  ASSERT_TRUE(ads.showInterstitial(2, [&closed] { ++closed; }));
  EXPECT_EQ(events, (Log{"applicationSuspend"}));
  // The time is taken after the ad has suspended the app, so the advance of 1000 ms below must
  // leave it unchanged.
  const double shownAt = rt->now();
  rt->advance(1000);
  EXPECT_EQ(rt->now(), shownAt) << "the app's clock stands still under the interstitial";
  shot("interstitial");
  // Window pixel (20, 340) is content point (40, 680), near the lower left corner, where a panel
  // smaller than the screen would not reach.
  EXPECT_TRUE(testsupport::near(pixel(20, 340), {20, 23, 31, 255}));  // the panel covers the screen
  tapAt({640, 360});  // the ad's own area: swallowed
  EXPECT_TRUE(under.empty());
  EXPECT_EQ(closed, 0);

  // Closing sends the resume event, runs the callback once and uses up the slot, so slot 2 has to
  // be loaded again before it can be shown.
  tapAt(centre(ads.closeButtonBounds()));
  EXPECT_EQ(events, (Log{"applicationSuspend", "applicationResume"}));
  EXPECT_EQ(closed, 1);
  rt->advance(100);
  EXPECT_GT(rt->now(), shownAt) << "and goes on once it closes";
  EXPECT_FALSE(ads.isShowing());
  EXPECT_FALSE(ads.hasInterstitial(2));  // used up
  EXPECT_FALSE(ads.showInterstitial(2));

  // The back key closes it too.
  ads.load(1);
  ASSERT_TRUE(ads.showInterstitial(1));
  input().key("back");
  EXPECT_FALSE(ads.isShowing());
  // Two showings give two pairs of suspend and resume. The closed count stays at 1 because the
  // second showing was given no callback, and the first one's must not run again.
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(events.back(), "applicationResume");
  EXPECT_EQ(closed, 1);
}

}  // namespace
