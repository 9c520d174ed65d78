/*
 * Offers the languages as tappable rows in a scroll view and turns a tap into a change of the
 * current language. create() reads the `downloaded` preference, filters the localization's list
 * through listedLanguages() and builds one row per entry with makeRow(), whose listeners hand
 * touches to rowTouch(). A lift on a row calls pick(), which stores the entry in pendingPick(),
 * takes over the "onDownloadFinished" event and requests the pack. onPickReported() then reads
 * that stored entry, updates globals and preferences, and leaves the scene, so the entry and the
 * listener must be in place before the request goes out.
 */
#include "Scenes/scene-languages.h"

#include <algorithm>
#include <cmath>

#include "Classes/Background.h"
#include "Classes/Button.h"
#include "Classes/Util/Director.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_download_manager.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"
#include "common/comp_sound-control.h"

namespace Scenes::scene_languages {

// --- the listing rule ---

const std::vector<std::string>& downloadableLanguages() {
  static const std::vector<std::string> names{
      "Arabic", "Dutch",  "Filipino", "Korean",     "Polish", "Ukrainian", "Vietnamese",
      "Afrikaans", "Bengali", "Chinese", "Danish", "Finnish", "Greek",   "Hindi",
      "Japanese", "Macedonian", "Malay", "Norwegian", "Serbian", "Swedish", "Thai"};
  return names;
}

// The match is exact and case-sensitive, against the English name and not the native one.
bool isDownloadable(const std::string& name) {
  const auto& names = downloadableLanguages();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<common::LanguageEntry> listedLanguages(const std::vector<common::LanguageEntry>& all,
                                                   const engine::Record& downloaded) {
  // Anything but a map counts as nothing downloaded, so the full list is offered. With Dutch,
  // Greek and Thai in the map the size is 3 and the limit applies: Hindi drops out, Dutch stays,
  // and a language outside the downloadable names is listed either way.
  const bool limited = downloaded.is_object() && downloaded.size() >= kDownloadLimit;
  std::vector<common::LanguageEntry> out;
  for (const auto& entry : all)
    if (!limited || !isDownloadable(entry.name) || downloaded.contains(entry.name)) out.push_back(entry);
  return out;
}

std::string rowLabel(const common::LanguageEntry& entry) {
  // The special case below tests the finished label, not the name. An entry English/English
  // becomes "English" and is replaced, while English with another native text would keep the
  // bracketed form.
  const std::string label = entry.name == entry.value ? entry.name : entry.name + " (" + entry.value + ")";
  return label == "English" ? "English (International)" : label;
}

namespace {

engine::Record downloadedPref() {
  // A preference that was never saved, or that holds something other than a map, yields an empty
  // map, so callers can index and count it without checking.
  auto saved = pref("downloaded");
  return saved && saved->is_object() ? *saved : engine::Record::object();
}

// Only "temp" selects the temporary area. Every other text, including the default "res" used by
// onPickReported(), means the resources.
engine::Area areaOf(const std::string& dir) { return dir == "temp" ? engine::Area::Temporary : engine::Area::Resources; }

// A copy of the name: the change itself overwrites previousScene.
void backToPrevious(Classes::Util::Director& director) {
  const std::string target = director.previousScene;
  director.animateBottomTo(target);
}

void logPick(const std::string& name) { common::logSelectContent("scene_enter", "Language " + name + " Selected"); }

// The row last picked, read by the pick listener. It outlives the scene: the listener stays on the
// download service for the rest of the run.
common::LanguageEntry& pendingPick() {
  static common::LanguageEntry entry;
  return entry;
}

// The speech pack's report for the pending pick: makes it the current language.
bool onPickReported(const engine::Record& report) {
  Globals& g = G();
  // Taken as a copy, so the rest of the handler works on one fixed entry even if the shared slot
  // is written again.
  const common::LanguageEntry entry = pendingPick();
  const std::string dir = report.value("dir", "res");
  const std::string path = report.value("path", "");
  g.lang_path = path;
  g.language = entry.name;
  g.language_name = entry.value;
  savePref("language", entry.name);
  savePref("language_name", entry.value);
  savePref("lang_dir", dir);
  savePref("lang_path", path);
  g.lang_dir = areaOf(dir);
  logPick(entry.name);
  // The word table is rebuilt only after the language globals and the speech folder have been set,
  // and before the scene slides away.
  if (g.localization) g.localization->construct();
  if (g.Director) backToPrevious(*g.Director);
  return false;
}

}  // namespace

void pick(const common::LanguageEntry& entry) {
  Globals& g = G();
  if (isDownloadable(entry.name)) {
    engine::Record downloaded = downloadedPref();
    // The name is the key, so picking the same language twice leaves one entry and does not use up
    // another place under the limit.
    downloaded[entry.name] = entry.name;
    savePref("downloaded", downloaded);
  }
  if (g.download_manager) {
    // Start-up's listener and an earlier pick's go; this pick's listener takes the report.
    g.download_manager->removeEventListeners("onDownloadFinished");
    // Entry and listener are set before the request because the report arrives while
    // download_language() is still running. Set afterwards, the handler would miss the report or
    // read the previous pick.
    pendingPick() = entry;
    g.download_manager->addEventListener("onDownloadFinished", onPickReported);
    g.download_manager->download_language(entry.name);
  }
  logPick(entry.name);
}

// --- the scene ---

void LanguagesScene::makeRow(const common::LanguageEntry& entry, float y, float width) {
  Row row;
  row.entry = entry;
  // Compared by English name, the same value that onPickReported() stores in the globals.
  row.selected = entry.name == G().language;
  row.group = scroll_->content()->insert(engine::Group::create());
  row.group->setPosition(0, y);

  row.hitArea = row.group->insert(engine::Rect::create(width, kRowHeight));
  row.hitArea->setAnchor(0, 0);
  // The rectangle is hidden on unselected rows, so it is flagged explicitly to receive touches
  // over the row's full width and not just on the label.
  row.hitArea->setHitTestable(true);
  if (row.selected) row.hitArea->setAlpha(0.1f);  // the faint band
  else row.hitArea->setVisible(false);

  auto line = row.group->insert(engine::Rect::create(width, 1));
  line->setAnchor(0, 0);
  // One unit high at offset 59, so the divider fills the last unit of the 60-unit row and does not
  // overlap the next one.
  line->setPosition(0, kRowHeight - 1);
  line->setAlpha(0.1f);

  row.label = row.group->insert(engine::Text::create(rowLabel(entry), "Helvetica", 30));
  row.label->setAnchor(0, 0.5f);
  row.label->setPosition(30, kRowHeight / 2);

  if (row.selected) {
    const float s = static_cast<float>(G().globalScale);
    if (auto check = engine::Image::create("Assets/Interface/checkmark.png", 22 * s, 17 * s)) {
      check->setAnchor(0.5f, 0.5f);
      check->setPosition(15, 27);
      check_ = row.group->insert(check);
    }
  }

  // The listener keeps the row's index, since rows_ may move its elements as it grows and a
  // pointer would dangle. The scene is held weakly because it owns the row that owns the listener,
  // and a strong pointer would keep it alive.
  const size_t index = rows_.size();
  std::weak_ptr<engine::Scene> weak = weak_from_this();
  row.listener = row.group->addTouchListener([weak, index](const engine::TouchEvent& e) {
    auto self = weak.lock();
    return self && static_cast<LanguagesScene&>(*self).rowTouch(index, e);
  });
  rows_.push_back(std::move(row));
}

bool LanguagesScene::rowTouch(size_t index, const engine::TouchEvent& e) {
  const Row& row = rows_.at(index);
  auto* rt = engine::Runtime::current();
  if (!rt || row.group->isRemoved()) return false;
  if (e.phase == "began") {
    // With the focus set, later phases of this touch come to the row even when the finger leaves
    // it, so the drag test below sees them.
    rt->service<engine::Input>().setFocus(row.group, e.id);
    return true;
  }
  if (e.phase == "moved") {
    // A finger that went down at y 100 stays with the row at 110 and is handed over at 111. Either
    // axis alone is enough.
    if (std::abs(e.x - e.xStart) > kScrollSlop || std::abs(e.y - e.yStart) > kScrollSlop) scroll_->takeFocus(e);
    return true;
  }
  // A lift outside the row picks nothing but is still consumed.
  if (e.phase == "ended" && row.group->contentBounds().contains({e.x, e.y})) {
    // A copy: the pick may lead to this scene's end.
    const common::LanguageEntry entry = row.entry;
    pick(entry);
  }
  return true;
}

void LanguagesScene::create(const engine::Record&) {
  auto& content = engine::Runtime::current()->content();
  const float W = content.visibleWidth(), H = content.visibleHeight();
  const engine::Record downloaded = downloadedPref();

  view()->insert(Classes::Background::construct());
  auto dark = view()->insert(engine::Rect::create(W, H));
  dark->setAnchor(0, 0);
  dark->setFillColor(0, 0, 0);
  dark->setAlpha(0.7f);

  std::vector<common::LanguageEntry> entries;
  // Without a localization the list stays empty: no row is made, and the scroll view is built with
  // height 0.
  if (G().localization) entries = listedLanguages(G().localization->the_lang_list(), downloaded);
  const float rowsHeight = kRowHeight * static_cast<float>(entries.size());
  scroll_ = view()->insert(ScrollView::construct(W, H, rowsHeight));
  std::optional<float> selectedY;
  for (size_t i = 0; i < entries.size(); ++i) {
    const float y = kRowHeight * static_cast<float>(i);
    makeRow(entries[i], y, W);
    if (rows_.back().selected) selectedY = y;
  }
  // The wanted offset is capped at the end of the list, then at 0. With 40 rows (2400 units) and a
  // view 600 high, row index 10 lies at 600 and scrolls to -500; index 38 lies at 2280, wants 2180
  // and gets -1800. A list shorter than the view gives a negative cap, which the outer max turns
  // into 0.
  if (selectedY) scroll_->scrollToPosition(-std::max(0.f, std::min(*selectedY - kSelectedFromTop, rowsHeight - H)));

  const float s = static_cast<float>(G().globalScale);
  if ((close_ = engine::Image::create("Assets/Interface/close.png", 40 * s, 39 * s))) {
    close_->setAnchor(0.5f, 0.5f);
    close_->setPosition(W - 30, 40);
    // Inserted after the scroll view, so it lies above the rows.
    view()->insert(close_);
    // It takes every phase, so that a touch on it never reaches the row beneath.
    close_->addTouchListener([](const engine::TouchEvent& e) {
      if (e.phase != "ended") return true;
      if (auto& director = G().Director) backToPrevious(*director);
      common::playSoundKey("button");
      return true;
    });
  }
}

void LanguagesScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  if (auto& bb = G().backbutton) {
    // The stack is emptied before pushing, so this scene's handler is the only one left on it.
    bb->reset();
    bb->push([] {
      if (auto& director = G().Director) director->animateTopTo(director->home);
    });
  }
}

void LanguagesScene::hide(engine::ScenePhase phase) {
  // Rows go deaf as soon as the scene starts to leave, so no second pick can happen during the
  // slide. Zeroing the id makes a repeated call skip them.
  if (phase != engine::ScenePhase::Will) return;
  for (Row& row : rows_)
    if (row.listener) {
      row.group->removeTouchListener(row.listener);
      row.listener = 0;
    }
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<LanguagesScene>(kName);
}

}  // namespace Scenes::scene_languages
