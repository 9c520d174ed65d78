#pragma once
// "Scenes.scene-languages": the list of offered languages, opened from the home screen's footer.
//
// The rows lie on a vertical scroll view over the whole visible area, one 60-unit row per listed
// language, labelled "English name (native name)" (the name alone when the two are equal,
// "English (International)" for plain English); the current language's row is ticked and shown
// as a faint band, and the list opens scrolled so that it stands 100 below the top (unless the
// end of the list comes first).
//
// Twenty-one languages have downloadable recordings. Every one the user picks here is kept in the
// preference `downloaded` (a map of English name to itself); once it holds three names, the
// other downloadable languages are no longer offered.
//
// A touch on a row that moves more than 10 units from where it began (either way) is handed to
// the scroll view, which scrolls with the finger; otherwise the row keeps the touch, and lifting
// the finger on the row picks its language: the speech pack is asked for, and its report (which
// arrives before the request returns) makes the language current, saves it with its speech
// folder, logs "Language <name> Selected", reloads the word table and slides down to the scene
// the list was opened from. The event is then logged a second time. The close picture slides
// down to that scene too; the back key slides up to the home scene.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/comp_localization.h"
#include "common/comp_scroll_view.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/scene.h"

namespace Scenes::scene_languages {

constexpr const char* kName = "Scenes.scene-languages";
constexpr float kRowHeight = 60;
constexpr float kScrollSlop = 10;       // movement beyond which a row hands its touch to the list
constexpr float kSelectedFromTop = 100; // where the ticked row stands when the list opens
constexpr size_t kDownloadLimit = 3;    // downloaded names from which the others are hidden

// The languages whose recordings are downloaded, by English name.
const std::vector<std::string>& downloadableLanguages();
bool isDownloadable(const std::string& englishName);

// The entries the list shows, in list order: with kDownloadLimit or more names in `downloaded`
// (the preference's map), a downloadable language is listed only when it is one of them.
std::vector<common::LanguageEntry> listedLanguages(const std::vector<common::LanguageEntry>& all,
                                                   const engine::Record& downloaded);
// A row's label.
std::string rowLabel(const common::LanguageEntry& entry);

using common::ScrollView;

struct Row {
  common::LanguageEntry entry;
  engine::GroupPtr group;   // its origin is the row's top-left corner in the list
  engine::RectPtr hitArea;  // the row's size; shown as a faint band on the selected row
  engine::TextPtr label;
  bool selected = false;
  engine::ListenerId listener = 0;
};

class LanguagesScene : public engine::Scene {
 public:
  const std::vector<Row>& rows() const { return rows_; }
  const std::shared_ptr<ScrollView>& scrollView() const { return scroll_; }
  // The check mark of the selected row (nullptr when no row is selected or the picture is missing).
  const engine::ImagePtr& checkMark() const { return check_; }
  const engine::ImagePtr& closeButton() const { return close_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;

 private:
  void makeRow(const common::LanguageEntry& entry, float y, float width);
  bool rowTouch(size_t index, const engine::TouchEvent& e);

  std::vector<Row> rows_;
  std::shared_ptr<ScrollView> scroll_;
  engine::ImagePtr check_, close_;
};

// A pick of the entry, as a row does it: remembers a downloadable language in `downloaded`, takes
// over the speech-pack report (start-up's listener and an earlier pick's are removed) and asks for
// the language's pack, whose report makes it current and leaves for the previous scene; then
// logs the pick a second time.
void pick(const common::LanguageEntry& entry);

void registerScene();

}  // namespace Scenes::scene_languages
