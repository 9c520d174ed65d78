// The on/off switch: its look in each state, the knob's slide, which touches flip it and the
// event it sends.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Classes/OnOffSwitch.h"
#include "app/fixtures/widgets/widget_fixture.h"

using Classes::OnOffSwitch;
using widgetfixture::WidgetTest;

namespace {

class Switch : public WidgetTest {
 protected:
  std::shared_ptr<OnOffSwitch> build(bool on) {
    auto s = stage().insert(OnOffSwitch::create(on));
    s->setPosition(100, 100);
    s->addEventListener(OnOffSwitch::kRelease, [this](const engine::Record& e) {
      events.push_back(e.at("isOn").get<bool>());
      return false;
    });
    return s;
  }
  static engine::Point middle(const engine::DisplayObjectPtr& o) {
    const auto b = o->contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  std::vector<bool> events;
};

TEST_F(Switch, StartsInItsStateWithTheKnobAtThatEnd) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    auto s = build(on);
    EXPECT_EQ(s->isOn(), on);
    EXPECT_FLOAT_EQ(s->knob()->x(), OnOffSwitch::knobX(on));
    // The origin is the track's top-left corner.
    const auto b = s->track()->contentBounds();
    EXPECT_FLOAT_EQ(b.xMin, 100);
    EXPECT_FLOAT_EQ(b.yMin, 100);
    EXPECT_FLOAT_EQ(b.width(), OnOffSwitch::kWidth);
    s->removeSelf();
  }
  EXPECT_TRUE(events.empty());
  EXPECT_LT(OnOffSwitch::knobX(false), OnOffSwitch::knobX(true));
}

TEST_F(Switch, ATapFlipsItSlidesTheKnobAndSendsTheNewState) {
  auto s = build(false);
  const auto offColour = s->track()->fillColor();
  const auto p = middle(s);
  input().tap(p.x, p.y);
  rt->step();
  EXPECT_TRUE(s->isOn());
  EXPECT_EQ(events, std::vector<bool>{true});
  EXPECT_NE(s->track()->fillColor(), offColour) << "the track shows the new state at once";
  // The knob slides over kSlideMs.
  rt->advance(OnOffSwitch::kSlideMs / 2);
  EXPECT_GT(s->knob()->x(), OnOffSwitch::knobX(false));
  EXPECT_LT(s->knob()->x(), OnOffSwitch::knobX(true));
  rt->advance(OnOffSwitch::kSlideMs);
  EXPECT_FLOAT_EQ(s->knob()->x(), OnOffSwitch::knobX(true));
  shot("on-off-switch-on");

  // A second tap turns it off; a third, mid-slide, on again: the knob turns back from where it
  // stands and ends at the on end.
  input().tap(p.x, p.y);
  rt->step();
  rt->advance(OnOffSwitch::kSlideMs / 4);
  const float midway = s->knob()->x();
  EXPECT_LT(midway, OnOffSwitch::knobX(true));
  input().tap(p.x, p.y);
  rt->step();
  EXPECT_LE(s->knob()->x(), OnOffSwitch::knobX(true));
  EXPECT_GT(s->knob()->x(), OnOffSwitch::knobX(false));
  rt->advance(OnOffSwitch::kSlideMs + 50);
  EXPECT_TRUE(s->isOn());
  EXPECT_FLOAT_EQ(s->knob()->x(), OnOffSwitch::knobX(true));
  EXPECT_EQ(events, (std::vector<bool>{true, false, true}));
}

TEST_F(Switch, OnlyATouchThatLiftsOverTheTrackCounts) {
  auto s = build(true);
  bool beneath = false;
  auto under = stage().insert(0, engine::Rect::create(480, 320));
  under->setAnchor(0, 0);
  under->addTouchListener([&](const engine::TouchEvent&) { return beneath = true; });
  const auto p = middle(s);

  // Slid off the switch: no change (the switch keeps the touch's focus).
  input().touchBegin(1, p.x, p.y);
  rt->step();
  input().touchMove(1, p.x + 200, p.y);
  rt->step();
  input().touchEnd(1, p.x + 200, p.y);
  rt->step();
  // Cancelled: no change.
  input().touchBegin(2, p.x, p.y);
  rt->step();
  input().touchCancel(2);
  rt->step();
  EXPECT_TRUE(s->isOn());
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(beneath) << "the switch takes every touch that reaches it";

  // setState changes the state at once, with no event.
  s->setState(false);
  EXPECT_FALSE(s->isOn());
  EXPECT_FLOAT_EQ(s->knob()->x(), OnOffSwitch::knobX(false));
  EXPECT_TRUE(events.empty());
}

}  // namespace
