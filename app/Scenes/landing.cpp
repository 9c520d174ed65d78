/*
 * Assembles the home screen from a fixed table of cards and sends the user on to the scene of the
 * card or footer entry chosen. The table's order decides everything about a card's place: its
 * page, its column and its frame. A tap stores the scene's name in HomeMemory, a runtime service
 * that outlives the scene, and the next create() turns that name back into a page through
 * pageOf(). Navigation goes through the global Director, which is looked up at the time of the
 * tap. show() then settles the shared back-key and advertising state once the scene is fully on
 * screen.
 */
#include "Scenes/landing.h"

#include <algorithm>

#include "Classes/Background.h"
#include "Classes/Button.h"
#include "Classes/Footer.h"
#include "Classes/Slider.h"
#include "Classes/Text.h"
#include "Classes/Util/Director.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"
#include "common/comp_sound-control.h"

namespace Scenes::landing {

// Built on the first call and kept for the process, so references to the entries stay valid.
// Moving an entry also changes the page that pageOf() returns for it and the frame that makeCard()
// gives it.
const std::array<HomeCard, 12>& homeCards() {
  static const std::array<HomeCard, 12> cards{{
      {"Scenes.Puzzle.main-menu", "/Interface/home-1.png"},
      {"Scenes.Jigsaw.main-menu", "/Interface/home-2.png"},
      {"Scenes.Shadow.main-menu", "/Interface/home-3.png"},
      {"Scenes.Memory.memory", "/Interface/home-4.png"},
      {"Scenes.Games.scene-game-sorting", "/Games/sorting.png"},
      {"Scenes.Games.scene-game-sound", "/Games/sound.png"},
      {"Scenes.Games.scene-game-true-false", "/Games/tf.png"},
      {"Scenes.Games.scene-game-shadows", "/Games/word.png"},
      {"Scenes.Games.scene-racing", "/Games/Card1.png"},
      {"Scenes.Games.scene-speed-racing", "/Games/Card2.png"},
      {"Scenes.Games.scene-hill-racing", "/Games/Card3.png"},
      {"Scenes.Games.scene-monster-racing", "/Games/Card4.png"},
  }};
  return cards;
}

int pageOf(const std::optional<std::string>& scene) {
  if (!scene) return 1;
  const auto& cards = homeCards();
  for (size_t i = 0; i < cards.size(); ++i)
    if (*scene == cards[i].scene) return static_cast<int>(i) / kCardsPerPage + 1;
  return 1;
}

HomeMemory& memory() { return engine::Runtime::current()->service<HomeMemory>(); }

// Tries the language first and English second, and skips an entry that is absent or not a string.
// The fixed name at the end means the title has text even when both lookups fail.
std::string titleFor(const std::string& language) {
  const auto& titles = G().titles;
  for (const std::string& key : {language, std::string("English")}) {
    const auto it = titles.find(key);
    if (it != titles.end() && it->is_string()) return it->get<std::string>();
  }
  return "Toy Garage";
}

namespace {

// Frame and picture sizes of a card before it is scaled by globalScale.
constexpr float kPictureW = 109.2f, kPictureH = 183.75f;

}  // namespace

engine::GroupPtr LandingScene::makeCard(size_t index) {
  const HomeCard& card = homeCards()[index];
  // Frames repeat on each page: index 6 is 6 % 4 + 1 = 3, so it gets "home-3", as index 2 does.
  const int column = static_cast<int>(index) % kCardsPerPage + 1;
  auto group = engine::Group::create();

  // Behind: the card's picture, centred on the card's origin (a missing picture leaves the frame).
  if (auto picture = engine::Image::create("Assets/" + G().current_teheme + card.picture, kPictureW, kPictureH)) {
    picture->setAnchor(0.5f, 0.5f);
    group->insert(picture);
  }
  // In front: the frame, a sheet button centred on the origin so that it surrounds the picture.
  const std::string frame = "home-" + std::to_string(column);
  auto button = Classes::Button::constructFromSheet({.off = frame, .on = frame, .parent = group});
  // The button is placed by its top-left corner, so moving it back by half its size centres it on
  // the picture.
  button->setPosition(-button->width() / 2, -button->height() / 2);

  const float scale = static_cast<float>(G().globalScale);
  group->setScale(scale, scale);

  const std::string scene = card.scene;
  // The listener sits on the whole group, picture and frame together, and captures a copy of the
  // scene's name, not the LandingScene. The name is remembered before the Director is asked to
  // move, so it is kept even when there is no Director.
  Classes::addTileTap(group, kTapLimit, [scene] {
    common::playSoundKey("button");
    common::logSelectContent("main_menu_selection", scene);
    memory()._G_LAST_SCENE = scene;
    if (auto& director = G().Director) director->animateBottomTo(scene);
  });
  return group;
}

void LandingScene::makeTitle() {
  auto& content = engine::Runtime::current()->content();
  const std::string& language = G().language;
  const bool english = language == "English" || language == "English(UK)";
  Classes::TextStyle style{.font = english ? "DoctorSoosBold.ttf" : "Roboto-Bold.ttf",
                           .ax = 0.5f,
                           .ay = 1.0f,
                           .color = "fe0030"};
  title_ = Classes::Text::renderWithStyle(titleFor(language), english ? 60.f : 50.f, style);
  // A title wider than 80% of the visible width is shrunk evenly, and a narrower one is left at
  // full size. At a visible width of 1000, a title 1000 wide gets the scale 800 / 1000 = 0.8.
  const float limit = content.visibleWidth() * 0.8f;
  if (title_->width() > limit) {
    const float s = limit / title_->width();
    title_->setScale(s, s);
  }
  // Anchored at its bottom centre: the top edge stands 30 below the top of the screen.
  title_->setPosition(content.width() / 2, title_->height() * title_->yScale() + 30);
  view()->insert(title_);
}

// Parts are inserted from back to front, so the carousel lies over the backdrop, and the title and
// footer over both.
void LandingScene::create(const engine::Record&) {
  Globals& g = G();
  auto& content = engine::Runtime::current()->content();
  const float W = content.visibleWidth(), H = content.visibleHeight();

  common::logSelectContent("scene_enter", "Landing");

  // The backdrop; a plain sky stands behind it in case its picture is missing.
  auto sky = view()->insert(engine::Rect::create(W, H));
  sky->setAnchor(0, 0);
  sky->setFillColor(0.55f, 0.82f, 1);
  view()->insert(Classes::Background::construct());

  // Three pages of four cards in a row, laid out from the page's top-left corner.
  const float scale = static_cast<float>(g.globalScale);
  // The space between cards grows with globalScale just as the cards do, which keeps a row's
  // proportions.
  const float gap = (g.aspect == "wi" ? 20.f : 5.f) * scale;
  std::vector<engine::DisplayObjectPtr> pages;
  for (size_t i = 0; i < homeCards().size(); ++i) {
    if (i % kCardsPerPage == 0) pages.push_back(engine::Group::create());
    auto card = makeCard(i);
    // The group's size is taken unscaled here, so it is multiplied by the scale makeCard() has
    // set.
    const float w = card->width() * scale, h = card->height() * scale;
    const float column = static_cast<float>(i % kCardsPerPage);
    // Cards are positioned by their centre. With w = 120 and a gap of 5, column 0 is centred at 60
    // and column 2 at 60 + 2 * 125 = 310; h / 2 puts the top edge at the page's top.
    card->setPosition(w / 2 + column * (w + gap), h / 2);
    // Pages are held as display objects because the carousel takes that type. The static cast is
    // valid as long as each entry is made by Group::create above.
    std::static_pointer_cast<engine::Group>(pages.back())->insert(card);
    cards_.push_back(card);
  }

  slider_ = Classes::Slider::construct(Classes::SliderOptions{.images = pages,
                                                              .pagination_padding = 10,
                                                              .pagination_top_padding = 20,
                                                              .sensitivity = 40,
                                                              .slideTime = 500,
                                                              .slideTopPadding = 10});
  // Without a carousel the title and footer are still built, and slider() returns null.
  if (slider_) {
    view()->insert(slider_);
    // HomeMemory holds the carousel weakly, so this does not keep it alive after the scene is
    // gone.
    memory().Slider = slider_;
    slider_->jumpToSlide(pageOf(memory()._G_LAST_SCENE), 0);
  }

  makeTitle();

  footer_ = Classes::Footer::construct(view());
  // Centred by its own width, with its bottom edge 5 above the bottom of the screen.
  footer_->setPosition((W - footer_->width()) / 2, H - 5 - footer_->height());
  footer_->addEventListener("onInfoSelected", [](const engine::Record&) {
    if (auto& director = G().Director) director->animateBottomTo("Scenes.scene-parents");
    return true;
  });
  footer_->addEventListener("onLanguageSelected", [](const engine::Record&) {
    if (auto& director = G().Director) director->animateTopTo("Scenes.scene-languages");
    return true;
  });
  footer_->addEventListener("onMoreAppsSelected", [](const engine::Record&) {
    if (auto& director = G().Director) director->animateBottomTo("Scenes.scene-more-apps");
    return true;
  });
}

void LandingScene::show(engine::ScenePhase phase, const engine::Record&) {
  // Waits for the phase after the transition, since the scene being left is still visible before
  // that and must not be freed yet.
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  // No handler of its own: the back key quits the app here.
  if (auto& bb = G().backbutton) bb->reset();
  if (auto& ads = G().ads) {
    ads->hideAd();
    // Loads the panel without showing it; the game menus show it when they are entered.
    ads->loadPanel();
  }
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<LandingScene>(kName);
}

}  // namespace Scenes::landing
