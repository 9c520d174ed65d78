// The parents area and the privacy page: what each tab shows, the page widths by aspect ratio,
// the tap areas' analytics and links (through a fake opener), the tabs' and the back button's
// 15-unit rule, the privacy overlay (modal, its copy of the privacy text, its closing by the back
// key and by its button at the finger down), and screenshots at two window sizes.
#include "Scenes/scene-parents.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Scenes/scene-privacy.h"
#include "app/grownups_fixture.h"
#include "common/comp_backbutton.h"
#include "common/comp_tint_button.h"
#include "engine/files/leftovers.h"
#include "engine/native/native_layer.h"

using Scenes::scene_parents::ParentsScene;
using Scenes::scene_privacy::PrivacyScene;

namespace {

// The fixture opens the parents area on a small written resource tree. The tests drive it with
// taps and raw touches, then read what came of them from the recorded analytics events, the links
// handed to the fake opener, the sounds played and the back-key stack.
class Parents : public grownups::GrownUpsTest {
 protected:
  // Each call writes the tree and boots again, so one test can go through several window sizes.
  std::shared_ptr<ParentsScene> enter(int width = 1280, int height = 720) {
    writeTree();
    boot(width, height);
    open(Scenes::scene_parents::kName);
    auto scene = current<ParentsScene>();
    // The ASSERT macros need a function that returns void, so this only records the failure;
    // callers check the result for null before they use it.
    EXPECT_NE(scene, nullptr);
    return scene;
  }
  // Gives null when the overlay is not the privacy page, so a test can tell from the result
  // whether the page opened.
  std::shared_ptr<PrivacyScene> privacy() { return std::dynamic_pointer_cast<PrivacyScene>(scenes().overlay()); }
  std::shared_ptr<PrivacyScene> openPrivacy(const std::shared_ptr<ParentsScene>& parents) {
    tapOn(parents->privacyLink());
    rt->step();
    return privacy();
  }
};

TEST_F(Parents, EachTabShowsItsPage) {
  auto p = enter();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(recorder->items, std::vector<std::string>{"Parents Show"});
  EXPECT_EQ(p->currentPage(), 1);
  // The scene starts on page 1, so with this order every tap changes the page. It ends on tab 1,
  // which the tap on the tab that is already on relies on below.
  for (int tab : {3, 2, 4, 1}) {
    SCOPED_TRACE(tab);
    clearSounds();
    tapOn(p->tab(tab));
    EXPECT_EQ(p->currentPage(), tab);
    EXPECT_EQ(played(), std::vector<std::string>{"swipe"});
    // All four pages and tabs are checked after each tap, so an old page left visible or an old
    // tab left on fails too.
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(p->page(i)->isVisible(), i == tab) << "page " << i;
      EXPECT_EQ(p->tabIsOn(i), i == tab) << "tab " << i;
    }
    // The page picture stands centred at its top y, scaled to the page width (1.7: the wide one).
    const auto& layout = Scenes::scene_parents::pages()[static_cast<size_t>(tab - 1)];
    const auto inner = p->pageContent(tab);
    EXPECT_NEAR(inner->x(), W() / 2, 0.01);
    EXPECT_EQ(inner->y(), layout.top);
    EXPECT_NEAR(inner->contentBounds().width(), W() - layout.wideInset, 0.05);
  }
  clearSounds();
  tapOn(p->tab(1));  // the tab that is on: "swipe", and the page stays
  EXPECT_EQ(p->currentPage(), 1);
  EXPECT_EQ(played(), std::vector<std::string>{"swipe"});
}

TEST_F(Parents, PagesAreNarrowerFromAspectRatioOnePointEight) {
  struct Case {
    int width, height;
    double ratio;
    bool narrow;
  };
  // The ratio is cut to one decimal, not rounded: 1280/720 = 1.77 gives 1.7 and stays wide,
  // 1300/720 = 1.805 gives 1.8 and is the first narrow one, 1920/1000 = 1.92 gives 1.9.
  for (const Case c : {Case{1280, 720, 1.7, false}, Case{1300, 720, 1.8, true}, Case{1920, 1000, 1.9, true}}) {
    SCOPED_TRACE(c.width);
    auto p = enter(c.width, c.height);
    ASSERT_NE(p, nullptr);
    ASSERT_DOUBLE_EQ(G().aspectRatio, c.ratio);
    for (int tab = 1; tab <= 4; ++tab) {
      // Tabs count from 1 and the layout table from 0, hence the tab - 1.
      const auto& layout = Scenes::scene_parents::pages()[static_cast<size_t>(tab - 1)];
      EXPECT_NEAR(p->pageContent(tab)->contentBounds().width(), W() - (c.narrow ? layout.narrowInset : layout.wideInset),
                  0.05)
          << "tab " << tab;
    }
  }
}

TEST_F(Parents, TapAreasLogTheirEventThenOpenTheirLink) {
  auto p = enter();
  ASSERT_NE(p, nullptr);
  // The subject is percent-encoded in the link, so "Hi!" becomes "Hi%21"; the next line makes sure
  // of it before the table uses the link.
  const std::string mail = engine::mailtoUrl(grownups::kSupport, "Hi!", "");
  ASSERT_NE(mail.find("subject=Hi%21"), std::string::npos);
  struct Case {
    int tab, area;
    std::string url, event;
  };
  const Case cases[] = {
      {1, 0, mail, "Parents Mail Open"},
      {2, 0, std::string(grownups::kStorePage) + grownups::kApk, "Parents Rate Open"},
      {3, 0, grownups::kStoreSearch, "Parents Store Page Open"},
      {4, 0, mail, "Parents Mail Open"},
      // No app on this machine answers the social app link: its web page opens instead.
      {4, 1, grownups::kSocialWeb, "Parents Facebook Page Open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // The page has to be shown first, as the areas of a hidden page do not answer. Both lists are
    // emptied after that, so they hold only what the tap causes.
    p->showPage(c.tab);
    opened.clear();
    recorder->items.clear();
    tapOn(p->tapAreas(c.tab)[static_cast<size_t>(c.area)]);
    EXPECT_EQ(opened, std::vector<std::string>{c.url});
    EXPECT_EQ(recorder->items, std::vector<std::string>{c.event});
  }

  // With an app for the link, only the app link opens.
  rt->service<engine::UrlOpener>().allowScheme("toyapp");
  opened.clear();
  // Page 4 is still shown from the last case of the table. The same tap that opened the web page
  // there now opens the app link.
  tapOn(p->tapAreas(4)[1]);
  EXPECT_EQ(opened, std::vector<std::string>{grownups::kSocialApp});

  // A link that cannot be opened gives nothing, but the event was logged first.
  spawnWorks = false;
  p->showPage(3);
  recorder->items.clear();
  tapOn(p->tapAreas(3)[0]);
  EXPECT_EQ(recorder->items, std::vector<std::string>{"Parents Store Page Open"});

  // The areas of a hidden page answer nothing.
  p->showPage(1);
  opened.clear();
  recorder->items.clear();
  tapOn(p->tapAreas(2)[0]);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(recorder->items.empty());
}

// Only the sideways distance decides whether the lift counts: 15 units is refused even at the
// starting height, while 14 units acts even though the finger is 40 units lower and off the tab.
TEST_F(Parents, ATabPressLiftedFifteenUnitsSidewaysChangesNothing) {
  auto p = enter();
  ASSERT_NE(p, nullptr);
  const auto c = centre(p->tab(2));
  clearSounds();
  // The checks follow the input calls without a step between, so they see what the touch handling
  // does at once.
  input().touchBegin(1, c.x, c.y);
  EXPECT_TRUE(common::comp_tint_button::tinted(*p->tabOff(2)));
  input().touchMove(1, c.x + 15, c.y + 30);  // outside the tab: no tint
  EXPECT_FALSE(common::comp_tint_button::tinted(*p->tabOff(2)));
  input().touchEnd(1, c.x + 15, c.y);
  EXPECT_FALSE(common::comp_tint_button::tinted(*p->tabOff(2)));
  EXPECT_EQ(p->currentPage(), 1);
  EXPECT_TRUE(played().empty());

  input().touchBegin(1, c.x, c.y);
  input().touchEnd(1, c.x - 14, c.y + 40);  // 14 sideways, lifted off the tab: it acts
  EXPECT_EQ(p->currentPage(), 2);
}

TEST_F(Parents, BackButtonSoundsAtTheFingerDownAndGoesHomeOnANearLift) {
  auto p = enter();
  ASSERT_NE(p, nullptr);
  // Measured with the parents area already open, so the count includes its own handler and stack -
  // 1 is what lay below it.
  const size_t stack = G().backbutton->size();
  const auto c = centre(p->backButton());
  clearSounds();
  input().touchBegin(1, c.x, c.y);
  EXPECT_EQ(played(), std::vector<std::string>{"button"}) << "at once";
  EXPECT_TRUE(common::comp_tint_button::tinted(*p->backButton()));
  input().touchMove(1, c.x + 60, c.y);
  input().touchEnd(1, c.x + 60, c.y);
  // Long enough for a scene change to finish: the lift on the button itself is given the same 600
  // ms below and is home by then. An unchanged scene here therefore means that none was started.
  rt->advance(600);
  EXPECT_EQ(scenes().currentSceneName(), Scenes::scene_parents::kName) << "slid off: nothing but the sound";
  EXPECT_EQ(played().size(), 1u);

  tapOn(p->backButton());
  // Checked before time is advanced: the handler goes with the tap and does not wait for the scene
  // change to end.
  EXPECT_EQ(G().backbutton->size(), stack - 1) << "its back-key handler is popped";
  rt->advance(600);
  EXPECT_EQ(scenes().currentSceneName(), "Scenes.landing");
}

TEST_F(Parents, TheBackKeyGoesHomeSilentlyAndKeepsTheStackBelow) {
  // Set up by hand and not through enter(), because the handler below must be on the stack before
  // the parents area pushes its own.
  writeTree();
  boot();
  bool below = false;
  G().backbutton->push([&below] { below = true; });
  open(Scenes::scene_parents::kName);
  EXPECT_EQ(G().backbutton->size(), 2u) << "pushed without emptying the stack";
  clearSounds();
  backKey();
  EXPECT_EQ(scenes().currentSceneName(), "Scenes.landing");
  EXPECT_FALSE(below);
  EXPECT_EQ(playCount("button"), 0);
}

TEST_F(Parents, ThePrivacyPageOpensAboveAsAModalOverlayAndTheBackKeyClosesItFirst) {
  auto p = enter();
  ASSERT_NE(p, nullptr);
  clearSounds();
  auto page = openPrivacy(p);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(scenes().currentSceneName(), Scenes::scene_parents::kName) << "the parents area stays below";
  EXPECT_EQ(G().Director->previousScene, "Scenes.landing") << "opened by the scene manager itself";
  EXPECT_TRUE(played().empty()) << "no sound";
  EXPECT_EQ(recorder->items, std::vector<std::string>{"Parents Show"}) << "no event of its own";
  EXPECT_EQ(apptest::readFile(temp / "Privacy.htm"), grownups::kPrivacyText) << "copied byte for byte";

  // Kept in a variable so that the view can still be asked whether it is open after its page has
  // closed.
  const auto view = page->webView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isOpen());
  EXPECT_FALSE(view->hasBackground());
  const auto b = view->contentBounds();
  EXPECT_NEAR(b.xMin, 10, 0.01);
  EXPECT_NEAR(b.yMin, 20, 0.01);
  EXPECT_NEAR(b.width(), W() - 70, 0.01);
  EXPECT_NEAR(b.height(), H() - 40, 0.01);
  EXPECT_FALSE(view->blocks().empty());
  // The web view ends at 10 + (W - 70) = W - 60. The button, 50 wide and centred at W - 30,
  // reaches from W - 55 to W - 5, so it stands beside the view with 5 units free on each side.
  const auto close = centre(page->closeButton());
  EXPECT_NEAR(close.x, W() - 30, 0.01);
  EXPECT_NEAR(close.y, 40, 0.01);
  EXPECT_NEAR(page->closeButton()->contentBounds().width(), 50, 0.01);

  // Modal: a tab below does not answer.
  tapOn(p->tab(3));
  EXPECT_EQ(p->currentPage(), 1);

  // The first press reaches the privacy page's handler, which lies on top of the parents' one;
  // only the second press goes home.
  backKey();
  EXPECT_EQ(scenes().overlayName(), "");
  EXPECT_FALSE(view->isOpen());
  EXPECT_EQ(scenes().currentSceneName(), Scenes::scene_parents::kName) << "only the privacy page closed";
  backKey();
  EXPECT_EQ(scenes().currentSceneName(), "Scenes.landing");
}

TEST_F(Parents, TheCloseButtonActsWhenTheFingerGoesDown) {
  auto p = enter();
  ASSERT_NE(p, nullptr);
  const size_t stack = G().backbutton->size();
  auto page = openPrivacy(p);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(G().backbutton->size(), stack + 1) << "its closing handler is pushed when it is built";
  const auto view = page->webView();
  const auto c = centre(page->closeButton());
  clearSounds();
  input().touchBegin(1, c.x, c.y);
  // The view closes and the handler leaves the stack within touchBegin itself. The overlay is
  // looked at only after the next step.
  EXPECT_FALSE(view->isOpen());
  EXPECT_EQ(G().backbutton->size(), stack);
  rt->step();
  EXPECT_EQ(scenes().overlayName(), "");
  // The lift comes when the page is already gone, and it must not set off a sound in the parents
  // area that is now on top.
  input().touchEnd(1, c.x, c.y);
  EXPECT_TRUE(played().empty()) << "no sound";

  // Goes home only if the parents' handler is on top again, so this also shows that the privacy
  // page took away no handler but its own.
  backKey();
  EXPECT_EQ(scenes().currentSceneName(), "Scenes.landing");
}

TEST_F(Parents, AnEqualCopyIsUsedAsItIsAndAnOlderOneIsReplaced) {
  auto p = enter();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(openPrivacy(p), nullptr);
  backKey();
  const auto copy = temp / "Privacy.htm";
  struct stat first {};
  ASSERT_EQ(::stat(copy.c_str(), &first), 0);

  auto again = openPrivacy(p);
  ASSERT_NE(again, nullptr);
  struct stat second {};
  ASSERT_EQ(::stat(copy.c_str(), &second), 0);
  // A new file moved into place would have another inode number, so the same number shows that the
  // first copy still stands.
  EXPECT_EQ(second.st_ino, first.st_ino) << "an unchanged copy is not written again";
  EXPECT_EQ(G().backbutton->size(), 2u) << "built anew: one closing handler on the parents' one";
  backKey();

  // A copy left by an earlier version of the app.
  apptest::writeFile(copy, "<p>An older privacy text.</p>");
  auto updated = openPrivacy(p);
  ASSERT_NE(updated, nullptr);
  EXPECT_EQ(apptest::readFile(copy), grownups::kPrivacyText) << "the shipped text replaces it";
  EXPECT_FALSE(updated->webView()->blocks().empty());
  EXPECT_EQ(testsupport::namesIn(temp), (std::vector<std::string>{engine::Leftovers::kLockFile, "Privacy.htm"}))
      << "no temporary file left beside the running app's lock";
}

TEST_F(Parents, WithoutThePrivacyTextTheWebViewStillOpensEmpty) {
  auto p = enter();
  ASSERT_NE(p, nullptr);
  // Removed after the start but before the page opens. The text is taken when the page is built,
  // so no copy is made, and the view has to cope without one.
  std::filesystem::remove(res / "Privacy.txt");
  auto page = openPrivacy(p);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(std::filesystem::exists(temp / "Privacy.htm"));
  ASSERT_NE(page->webView(), nullptr);
  EXPECT_TRUE(page->webView()->blocks().empty());
}

// Screenshots of each tab and of the privacy page on the built resources, at two window sizes.
class ParentsScreens : public grownups::GrownUpsTest {};

TEST_F(ParentsScreens, EachTabAndThePrivacyPage) {
  useBuiltResources();
  // 1280/720 gives 1.7 and 1024/768 gives 1.3. Both are below 1.8, so both sets of pictures show
  // the wide pages.
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    boot(w, h);
    open(Scenes::scene_parents::kName);
    auto p = current<ParentsScene>();
    ASSERT_NE(p, nullptr);
    for (int tab = 1; tab <= 4; ++tab) {
      p->showPage(tab);
      shot("tab" + std::to_string(tab) + "-" + size);
    }
    // The loop ends on tab 4. Page 1 is brought back because that is the page from which the
    // privacy link is tapped in the tests above.
    p->showPage(1);
    tapOn(p->privacyLink());
    rt->advance(100);
    // Stops the test before the picture is taken if the overlay did not open, so the parents area
    // is not saved under the privacy page's name.
    ASSERT_EQ(scenes().overlayName(), Scenes::scene_privacy::kName);
    shot("privacy-" + size);
  }
}

}  // namespace
