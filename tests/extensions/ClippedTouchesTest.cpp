// Buttons and menu items inside a scroll view take touches only where the
// view shows them: a tap on the part its clip cuts away reaches whatever lies
// under it, also through a scroll view inside another.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "engine/extensions/controls/CCControlButton.h"
#include "engine/extensions/controls/CCScale9Sprite.h"
#include "engine/extensions/scrollview/CCScrollView.h"
#include "engine/nodes/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCScene.h"

namespace gx::test {
namespace {

using namespace extension;

// The outer view shows window (50, 50) to (150, 150). Button B (60 x 40,
// window x 70-130, y 140-180) sticks out of its top, menu item M (60 x 40,
// y 20-60) out of its bottom. An inner view shows window (100, 100) to
// (200, 200), of which the outer view shows the part below (150, 150): its
// button N (30 x 30) lies at (125, 125), shown, and its button H at
// (175, 175), cut away by the outer view alone.
class ClippedTouchesTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    write("back.png", pngBytes(8, [](int, int) { return Rgba{90, 90, 90, 255}; }));
    addBackLayer();
    outer = CCScrollView::create(CCSize(100, 100));
    outer->setPosition(CCPoint(50, 50));
    outer->setContentSize(CCSize(100, 300));
    outer->addChild(button("B", 60, 40, CCPoint(20, 90)));

    ProbeItem* item = ProbeItem::create("M", 60, 40, m_recorder, static_cast<SEL_MenuHandler>(&TapRecorder::tapped));
    item->setTag(1);
    item->setPosition(CCPoint(50, -10));
    CCMenu* menu = CCMenu::create(item, nullptr);
    outer->addChild(menu);
    menu->setPosition(CCPoint(0, 0));

    inner = CCScrollView::create(CCSize(100, 100));
    inner->setContentSize(CCSize(100, 100));
    inner->addChild(button("N", 30, 30, CCPoint(10, 10)));
    inner->addChild(button("H", 30, 30, CCPoint(60, 60)));
    outer->addChild(inner);
    inner->setPosition(CCPoint(50, 50));
    scene()->addChild(outer);
  }

  void TearDown() override {
    for (auto& entry : m_buttons) entry.second->release();
    ControlTest::TearDown();
  }

  // A button of that size with its bottom left corner (the view places its
  // content by that corner) at `corner` of its parent, taking touches ahead
  // of the back layer.
  CCControlButton* button(const std::string& name, float width, float height, CCPoint corner) {
    CCControlButton* b =
        CCControlButton::create(CCLabelTTF::create("", "Helvetica", 12), CCScale9Sprite::create("back.png"));
    b->setPreferredSize(CCSize(width, height));
    b->setDefaultTouchPriority(-1);
    auto* events = new EventRecorder();
    b->addTargetWithActionForControlEvents(events, kRecord, 0x1ff);
    m_buttons.emplace_back(name, events);
    b->setPosition(corner);
    return b;
  }

  // The menu's log, then each button's events: "M+ M- 1! | B:down B:upInside".
  std::string take() {
    std::string buttons;
    for (auto& [name, recorder] : m_buttons) {
      std::string events = recorder->take();
      while (!events.empty()) {
        const size_t end = events.find(' ');
        buttons += (buttons.empty() ? "" : " ") + name + ":" + events.substr(0, end);
        events = end == std::string::npos ? "" : events.substr(end + 1);
      }
    }
    return takeLog() + " | " + buttons;
  }

 public:  // for the lambdas of the case table
  void tap(float x, float y) {
    began(x, y);
    ended(x, y);
  }

  CCScrollView* outer = nullptr;
  CCScrollView* inner = nullptr;
  std::vector<std::pair<std::string, EventRecorder*>> m_buttons;
};

TEST_F(ClippedTouchesTest, TapsReachOnlyWhatTheViewShows) {
  using T = ClippedTouchesTest;
  const struct {
    const char* name;
    std::function<void(T*)> play;
    const char* expected;
  } cases[] = {
      {"the shown part of a button", [](T* t) { t->tap(100, 145); }, " | B:down B:upInside"},
      {"the cut-away part of a button", [](T* t) { t->tap(100, 170); }, "layer | "},
      {"the shown part of a menu item", [](T* t) { t->tap(100, 55); }, "M+ M- 1! | "},
      {"the cut-away part of a menu item", [](T* t) { t->tap(100, 30); }, "layer | "},
      {"a button shown through both views", [](T* t) { t->tap(125, 125); }, " | N:down N:upInside"},
      {"a button the outer view cuts away from the inner one", [](T* t) { t->tap(175, 175); }, "layer | "},
      {"a press dragged onto the cut-away part lets go",
       [](T* t) { t->began(100, 145); t->moved(100, 170); t->ended(100, 170); },
       " | B:down B:dragExit B:upOutside"},
      {"a menu press dragged onto the cut-away part taps nothing",
       [](T* t) { t->began(100, 55); t->moved(100, 30); t->ended(100, 30); },
       "M+ M- | "},
      {"what scrolling takes out of the view takes no tap",
       [](T* t) {
         t->outer->setContentOffset(CCPoint(0, -40));  // B at y 100-140, M at y -20-20
         t->tap(100, 120);
         t->tap(100, 10);
       },
       "layer | B:down B:upInside"},
      {"a view that does not clip shows all",
       [](T* t) {
         t->outer->setClippingToBounds(false);
         t->tap(100, 170);
         t->tap(100, 30);
         t->tap(175, 175);
       },
       "M+ M- 1! | B:down B:upInside H:down H:upInside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outer->setClippingToBounds(true);
    outer->setContentOffset(CCPointZero);
    c.play(this);
    EXPECT_EQ(take(), c.expected);
  }
}

TEST_F(ClippedTouchesTest, AnInnerViewIsDraggedOnlyWhereTheOuterShowsIt) {
  const struct {
    float x, y;
    float moved;  // how far the inner view's content follows a 10-point drag
  } drags[] = {{145, 120, 10}, {155, 120, 0}};
  for (const auto& d : drags) {
    SCOPED_TRACE(d.x);
    inner->setContentOffset(CCPointZero);
    began(d.x, d.y);
    moved(d.x, d.y + 10);
    ended(d.x, d.y + 10);
    EXPECT_EQ(inner->getContentOffset().y, d.moved);
  }
}

}  // namespace
}  // namespace gx::test
