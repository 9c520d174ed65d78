#pragma once
// Classes.Games.Racing.UI.CarSelect: a carousel of four car pictures on a panel, for choosing a
// car before a race (nothing opens it: every race starts with the saved car).
//
// The panel's top-left corner is at the group's (0, 0). The car on show is drawn at half its
// listed size with its bottom centre at the panel's centre. Under it, a row centred across the
// panel with its top 80 below the panel's middle: the previous button, the four page dots (5
// apart, starting 10 right of it and 5 lower; the one of the car on show lit) and the next
// button 10 right of the dots.
//
// A touch ending on the previous or next button, or on a dot, plays "button" and shows that car;
// previous and next wrap around. A touch that began on the panel and ends on it having moved more
// than 20 across plays "swipe" and shows the previous car (moved right) or the next (moved left).
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"

namespace Classes::Games::Racing::UI {

constexpr const char* kFolder = "Assets/Tovrel/Games/Racing/UI/";

class CarSelect : public engine::Group {
 public:
  struct Car {
    const char* name;
    float width, height;  // listed size; drawn at half of it
  };
  static constexpr std::array<Car, 4> kCars{{{"Car2", 238, 164}, {"Car6", 257, 166}, {"Car8", 214, 191},
                                             {"Car10", 197, 217}}};
  static constexpr float kPanelWidth = 211.5f, kPanelHeight = 261.5f;
  static constexpr float kButtonWidth = 21.5f, kButtonHeight = 26.5f, kDotSize = 14;
  static constexpr float kSwipe = 20;  // a swipe moves more than this across

  // Shows the named car, or the first one when the name is not in the list.
  static std::shared_ptr<CarSelect> construct(const std::string& carName);
  std::string getSelectedCar() const;
  int selectedPosition() const { return selected_; }  // 1 to 4

  void showPrevious();
  void showNext();
  void showCar(int position);

  struct Dot {
    engine::GroupPtr group;
    engine::ImagePtr full, empty;
  };
  engine::ImagePtr panel, car, prevButton, nextButton;
  engine::GroupPtr controls;
  std::vector<Dot> dots;

 private:
  void buildControls();
  void listenForSwipes();
  int selected_ = 1;
  // Where the touch that began on the panel began, by touch id (a swipe is judged from it).
  std::map<int, engine::Point> swipeStarts_;
};

using CarSelectPtr = std::shared_ptr<CarSelect>;

}  // namespace Classes::Games::Racing::UI
