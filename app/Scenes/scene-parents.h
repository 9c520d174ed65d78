#pragma once
// "Scenes.scene-parents": the parents area, a page for grown-ups. Four pictures chosen by a tab
// bar: information with a mail link ("info"), rating ("heart"), the maker's other apps in the
// store ("plus") and contact by mail or the maker's social page ("more"). The text link
// "Privacy policy" at the top right opens the privacy page above it ("Scenes.scene-privacy").
//
// Layout (W × H the visible area): a blue backdrop, the logo centred at the top, the four pages
// (one shown), the tab bar centred 20 above the bottom, the privacy link level with the logo and
// the back button at the top-left corner. A page is a transparent W × H rectangle and an inner
// group holding the page picture (its top edge centred on the group's origin) and invisible tap
// areas; the inner group is scaled so that its width (picture and areas together) becomes the
// page width, narrower on screens of aspect ratio 1.8 and more, and stands at (W / 2, top y).
//
// Touches:
//   - tabs and the back button are hand-drawn buttons (common/comp_tint_button.h): a tab whose
//     finger lifts less than 15 units sideways from where it went down plays "swipe" and shows
//     its page; the back button plays "button" as soon as the finger goes down and, on such a
//     lift, pops the back-key handler and slides down home;
//   - a tap on an area logs its analytics event, then opens its link through the native opener
//     (common/comp_links.h): the support mail with subject "Hi!", the store page of the app, the
//     store's search for the maker's apps, the social page (its app, else its web page);
//   - the privacy link opens the privacy page at once as a modal overlay, through the scene
//     manager (the navigator's previousScene stays), when a touch that went down on it lifts
//     over it; it does not hold the touch.
//
// Entering frees every other scene, pushes the going-home handler (without emptying the stack)
// and logs "Parents Show". Each visit builds the view anew, so it always opens on page 1.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/text.h"
#include "engine/scene/scene.h"

namespace Scenes::scene_parents {

constexpr const char* kName = "Scenes.scene-parents";
constexpr int kPages = 4;

enum class Action { Mail, Rate, StoreSearch, Social };

struct TapArea {
  float w, h, x, y;  // size, and centre in the inner group
  Action action;
};

struct PageLayout {
  const char* tab;      // "info", "heart", "plus", "more": names the tab's pictures
  const char* picture;  // the page picture
  float pictureW, pictureH;
  std::vector<TapArea> areas;
  float narrowInset, wideInset;  // page width W - inset: aspect ratio 1.8 and more / otherwise
  float top;                     // y of the inner group
};
const std::array<PageLayout, kPages>& pages();

// The page width of tab (1..4) for a screen of width W.
float pageWidth(int tab, double aspectRatio, float W);
// The analytics item of an action ("Parents Mail Open", ...).
const char* eventOf(Action action);
// Logs the action's event, then starts it.
void perform(Action action);
// The navigator's slide down to the home scene.
void goHome();

class ParentsScene : public engine::Scene {
 public:
  int currentPage() const { return current_; }
  // Shows page (1..4) and turns its tab on.
  void showPage(int page);

  const engine::GroupPtr& page(int i) const { return pages_.at(static_cast<size_t>(i - 1)).group; }
  const engine::GroupPtr& pageContent(int i) const { return pages_.at(static_cast<size_t>(i - 1)).inner; }
  const std::vector<engine::DisplayObjectPtr>& tapAreas(int i) const {
    return pages_.at(static_cast<size_t>(i - 1)).areas;
  }
  const engine::GroupPtr& tab(int i) const { return tabs_.at(static_cast<size_t>(i - 1)).group; }
  const engine::DisplayObjectPtr& tabOff(int i) const { return tabs_.at(static_cast<size_t>(i - 1)).off; }
  const engine::DisplayObjectPtr& tabOn(int i) const { return tabs_.at(static_cast<size_t>(i - 1)).on; }
  bool tabIsOn(int i) const;
  const engine::GroupPtr& tabBar() const { return tabBar_; }
  const engine::DisplayObjectPtr& backButton() const { return back_; }
  const engine::TextPtr& privacyLink() const { return privacy_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;

 private:
  struct Page {
    engine::GroupPtr group, inner;
    std::vector<engine::DisplayObjectPtr> areas;
  };
  struct Tab {
    engine::GroupPtr group;
    engine::DisplayObjectPtr off, on;
  };

  Page makePage(const PageLayout& layout, int number, float W, float H);
  void makeTabBar(float W, float H);
  void makePrivacyLink(float W);
  void setPageShown(int page, bool shown);

  std::vector<Page> pages_;
  std::vector<Tab> tabs_;
  engine::GroupPtr tabBar_;
  engine::DisplayObjectPtr back_;
  engine::TextPtr privacy_;
  int current_ = 1;
  struct Mark {
    int id;
    float x, y;
  };
  std::optional<Mark> privacyMark_;
};

void registerScene();

}  // namespace Scenes::scene_parents
