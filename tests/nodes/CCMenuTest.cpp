// A menu turns single touches from the GL view into item presses, follows
// the finger from item to item and activates the item under it on release;
// it lays its items out and passes colour on.
#include "engine/nodes/CCMenu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "MenuFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCMenuItemFont.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/nodes/CCMenuItemToggle.h"
#include "engine/nodes/CCScene.h"

namespace gx::test {
namespace {

// Two 40 x 40 items side by side: A (tag 1) centred on GL point (98, 128),
// B (tag 2) on (158, 128). The menu's origin is the window's centre.
constexpr float kAx = 98, kBx = 158, kY = 128, kNowhereX = 10, kNowhereY = 10;

// The members are public because the play functions in the case tables reach them through a
// pointer to this class, which protected access would not allow from the generated test classes.
class CCMenuTest : public MenuTest {
 public:
  // A menu of A and B inside a holder node in the running scene, with a
  // back layer under it; the pool is drained so the menu alone holds them.
  void buildMenu() {
    a = ProbeItem::create("A", 40, 40, m_recorder, static_cast<SEL_MenuHandler>(&TapRecorder::tapped));
    b = ProbeItem::create("B", 40, 40, m_recorder, static_cast<SEL_MenuHandler>(&TapRecorder::tapped));
    a->setTag(1);
    b->setTag(2);
    // Offsets are from the menu's origin at 128, so -30 puts A at 98 and 30 puts B at 158.
    a->setPosition(CCPoint(-30, 0));
    b->setPosition(CCPoint(30, 0));
    menu = CCMenu::create(a, b, nullptr);
    holder = CCNode::create();
    holder->addChild(menu);
    addBackLayer();
    scene()->addChild(holder);
    drainPool();
  }

  // Plain pointers, refilled by buildMenu. Once an item has been removed from the menu its pointer
  // must not be used again, and the cases below go on through the menu alone.
  ProbeItem* a = nullptr;
  ProbeItem* b = nullptr;
  CCMenu* menu = nullptr;
  CCNode* holder = nullptr;
};

std::string position(CCNode* node) {
  char text[64];
  // The %g format drops trailing zeros, so 55 prints as 55 and not 55.000000.
  std::snprintf(text, sizeof text, "%g,%g", node->getPositionX(), node->getPositionY());
  return text;
}

struct TouchCase {
  const char* name;
  std::function<void(CCMenuTest*)> play;
  // The log in order: A+ is A being selected, A- is its release, 1! is the callback with tag 1,
  // and layer means the touch fell through to the back layer.
  const char* expected;
};

TEST_F(CCMenuTest, TouchesPressFollowAndActivateItems) {
  using T = CCMenuTest;
  // The items are 40 wide, so A reaches 20 to either side of its centre. The edge case touches
  // (78, 148), exactly on its corner, and still hits.
  const TouchCase cases[] = {
      {"a tap activates the item once",
       [](T* t) { t->began(kAx, kY); t->ended(kAx, kY); },
       "A+ A- 1!"},
      {"the press follows the finger; only the item under it on release activates",
       [](T* t) { t->began(kAx, kY); t->moved(kBx, kY); t->ended(kBx, kY); },
       "A+ A- B+ B- 2!"},
      {"sliding off every item activates nothing; the touch stays the menu's",
       [](T* t) { t->began(kAx, kY); t->moved(kNowhereX, kNowhereY); t->ended(kNowhereX, kNowhereY); },
       "A+ A-"},
      {"edges count",
       [](T* t) { t->began(kAx - 20, kY + 20); t->ended(kAx - 20, kY + 20); },
       "A+ A- 1!"},
      {"a touch beside every item goes to the layer",
       [](T* t) { t->began(kNowhereX, kNowhereY); t->ended(kNowhereX, kNowhereY); },
       "layer"},
      {"a disabled item claims nothing",
       [](T* t) { t->a->setEnabled(false); t->began(kAx, kY); t->ended(kAx, kY); },
       "layer"},
      {"an invisible item claims nothing",
       [](T* t) { t->a->setVisible(false); t->began(kAx, kY); t->ended(kAx, kY); },
       "layer"},
      {"a disabled menu claims nothing",
       [](T* t) { t->menu->setEnabled(false); t->began(kAx, kY); t->ended(kAx, kY); },
       "layer"},
      {"a menu inside an invisible parent claims nothing",
       [](T* t) { t->holder->setVisible(false); t->began(kAx, kY); t->ended(kAx, kY); },
       "layer"},
      {"a menu tracking a touch claims no second one",
       [](T* t) {
         t->began(kAx, kY, 1);
         // The second finger lands on B, but the menu already follows touch 1, so touch 2 falls
         // through to the layer. Its lift must not end the press on A.
         t->began(kBx, kY, 2);
         t->ended(kBx, kY, 2);
         t->ended(kAx, kY, 1);
       },
       "A+ layer A- 1!"},
      {"removing the pressed item clears the press; its lift activates nothing",
       [](T* t) { t->began(kAx, kY); t->menu->removeChild(t->a); t->ended(kAx, kY); },
       "A+"},
      {"after its item goes the press still follows its finger",
       [](T* t) { t->began(kAx, kY); t->menu->removeChild(t->a); t->moved(kBx, kY); t->ended(kBx, kY); },
       "A+ B+ B- 2!"},
      {"after its item goes the touch stays the menu's until it ends",
       [](T* t) {
         t->began(kAx, kY, 1);
         // Removing A clears the pressed item but not the tracking of touch 1. Touch 2 on B
         // therefore goes to the layer. When touch 1 ends the menu is free again, and touch 3 is
         // taken although it lands on the same spot.
         t->menu->removeChild(t->a);
         t->began(kBx, kY, 2);
         t->ended(kAx, kY, 1);
         t->ended(kBx, kY, 2);
         t->began(kBx, kY, 3);
         t->ended(kBx, kY, 3);
       },
       "A+ layer B+ B- 2!"},
      {"emptying the menu clears the press; its lift activates nothing",
       [](T* t) {
         t->began(kAx, kY);
         // Takes the pressed item away along with all the others, so the menu must forget it
         // before the lift arrives.
         t->menu->removeAllChildrenWithCleanup(true);
         t->ended(kAx, kY);
       },
       "A+"},
      {"a cancelled touch activates nothing",
       [](T* t) {
         t->began(kAx, kY);
         // Cancelled right on the item, so the missing callback is due to the cancel and not to
         // the position.
         t->touch(&CCEGLViewProtocol::onTouchesCancelled, 1, kAx, kY);
       },
       "A+ A-"},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, since the cases disable, hide or remove parts of it.
    buildMenu();
    c.play(this);
    EXPECT_EQ(takeLog(), c.expected);
    scene()->removeAllChildrenWithCleanup(true);
  }
}

TEST_F(CCMenuTest, AfterAFrameOverlappingItemsResolveByZThenArrival) {
  // Three items on one spot: the first added has z 5, the two others z 0.
  // Before a visit the array keeps arrival order; a visit sorts it by z.
  auto callback = static_cast<SEL_MenuHandler>(&TapRecorder::tapped);
  ProbeItem* first = ProbeItem::create("first", 40, 40, m_recorder, callback);
  ProbeItem* second = ProbeItem::create("second", 40, 40, m_recorder, callback);
  ProbeItem* third = ProbeItem::create("third", 40, 40, m_recorder, callback);
  CCMenu* menu = CCMenu::create();
  // None of the three items gets a tag, which is why the log shows the callback with -1.
  menu->addChild(first, 5);
  menu->addChild(second, 0);
  menu->addChild(third, 0);
  scene()->addChild(menu);

  began(128, 128);
  ended(128, 128);
  EXPECT_EQ(takeLog(), "first+ first- -1!") << "before the first frame: the earliest added";

  // The visit turns the order first, second, third into second, third, first. The menu takes the
  // first item in the array that contains the point, so the answer changes without any item being
  // moved.
  scene()->visit();
  began(128, 128);
  ended(128, 128);
  EXPECT_EQ(takeLog(), "second+ second- -1!") << "after it: lowest z, then earliest added";
}

TEST_F(CCMenuTest, LeavingTheSceneMidPressReleasesTheItem) {
  // A sprite item pressed to 0.8 while its menu leaves the scene: the
  // release zoom waits with the item and brings it back on re-entry.
  CCMenuItemSprite* item =
      CCMenuItemSprite::create(CCLayerColor::create(ccc4(255, 0, 0, 255), 40, 40), nullptr, nullptr,
                               m_recorder, static_cast<SEL_MenuHandler>(&TapRecorder::tapped));
  CCMenu* menu = CCMenu::create(item, nullptr);
  item->setPosition(CCPoint(0, 0));
  scene()->addChild(menu);
  began(128, 128);
  // Half a second is long enough for the press zoom to finish at 0.8.
  frame(0.5f);
  EXPECT_FLOAT_EQ(item->getScale(), 0.8f);

  // Keeps the menu alive between leaving the scene and being added again.
  menu->retain();
  // Passing false leaves the item's actions in place. With a cleanup the release zoom would be
  // stopped and the item would stay at 0.8.
  menu->removeFromParentAndCleanup(false);
  // Leaving the scene ends the press at once, without waiting for the finger.
  EXPECT_FALSE(item->isSelected());
  scene()->addChild(menu);
  menu->release();
  // The zoom resumes now that the item runs again, and brings it back to full size.
  frame(0.5f);
  EXPECT_FLOAT_EQ(item->getScale(), 1.0f);

  ended(128, 128);
  EXPECT_EQ(takeLog(), "") << "the press ended with the exit: the lift activates nothing";
}

TEST_F(CCMenuTest, ATappedToggleOfLabelItemsGoesWithItsScene) {
  // A settings screen: a toggle of two label items, tapped (the shown item
  // zooms and is swapped out mid-zoom), then the screen is replaced.
  CCDirector* director = CCDirector::sharedDirector();
  CCMenuItemToggle* shown = nullptr;
  // One full visit to the screen: build it, make it the running scene, tap the toggle and drain.
  // Running it again replaces the scene of the visit before.
  auto visit = [&] {
    CCScene* screen = CCScene::create();
    CCMenuItemToggle* toggle = CCMenuItemToggle::create(CCMenuItemFont::create("Music: on"));
    toggle->addSubItem(CCMenuItemFont::create("Music: off"));
    toggle->setPosition(CCPoint(0, 0));
    screen->addChild(CCMenu::create(toggle, nullptr));
    if (director->getRunningScene()) {
      director->replaceScene(screen);
    } else {
      director->runWithScene(screen);
    }
    // Drawn before the touch, so a replacement has taken effect and the tap reaches the new menu.
    director->drawScene();
    began(128, 128);
    // Shorter than the 0.1 seconds the zoom needs, so the lift comes while it is still running.
    frame(0.05f);
    ended(128, 128);
    frame(0.05f);
    drainPool();
    // Kept alive by the running scene, and so valid until the next visit replaces it.
    shown = toggle;
  };
  visit();
  visit();
  EXPECT_EQ(shown->getSelectedIndex(), 1u) << "the tap toggled it";
  // Counted after two visits, so what is created once, on the first run or the first replacement,
  // is already included. Ten more visits must then add nothing; a toggle or label kept alive by
  // its unfinished zoom would raise the count.
  const unsigned int before = CCObject::liveObjectCount();
  for (int i = 0; i < 10; ++i) visit();
  EXPECT_EQ(CCObject::liveObjectCount(), before);
}

TEST_F(CCMenuTest, ItemsLineUpInAColumnOrARow) {
  CCNode* top = CCNode::create();
  CCNode* middle = CCNode::create();
  CCNode* bottom = CCNode::create();
  top->setContentSize(CCSize(10, 40));
  middle->setContentSize(CCSize(10, 60));
  bottom->setContentSize(CCSize(10, 40));
  CCMenu* column = CCMenu::create();
  column->addChild(top);
  column->addChild(middle);
  column->addChild(bottom);
  // Uses the default gap of 5 between items.
  column->alignItemsVertically();
  // Height 40 + 5 + 60 + 5 + 40 = 150: tops at 75, 30 and -35.
  EXPECT_EQ(position(top), "0,55");
  // An item is placed by its centre: the top of the middle one is at 75 - 40 - 5 = 30, and half
  // its height of 60 below that is 0.
  EXPECT_EQ(position(middle), "0,0");
  EXPECT_EQ(position(bottom), "0,-55");

  CCNode* narrow = CCNode::create();
  CCNode* wide = CCNode::create();
  narrow->setContentSize(CCSize(30, 10));
  wide->setContentSize(CCSize(50, 10));
  // The scale counts in the layout: this item takes up 50 * 2 = 100.
  wide->setScale(2);
  CCMenu* row = CCMenu::create();
  row->addChild(narrow);
  row->addChild(wide);
  row->alignItemsHorizontallyWithPadding(10);
  // Width 30 + 10 + 100 = 140: lefts at -70 and -30.
  EXPECT_EQ(position(narrow), "-55,0");
  // From its left edge at -30, half the scaled width of 100 leads to 20.
  EXPECT_EQ(position(wide), "20,0");

  CCMenu* empty = CCMenu::create();
  // With no children there is no total to divide among them, and both layouts must simply return.
  empty->alignItemsVertically();
  empty->alignItemsHorizontally();
  EXPECT_EQ(empty->getChildrenCount(), 0u);
}

TEST_F(CCMenuTest, ANewMenuCoversTheWindowAndPassesColourOn) {
  CCMenuItemSprite* item =
      CCMenuItemSprite::create(CCLayerColor::create(ccc4(255, 255, 255, 255), 4, 4), nullptr);
  CCNode* plain = CCNode::create();
  CCMenu* menu = CCMenu::create(item, nullptr);
  // A plain node has no colour or opacity, so the menu has to skip it when it passes these on.
  menu->addChild(plain);
  EXPECT_TRUE(menu->getContentSize().equals(CCSize(256, 256)));
  // Half of the 256 by 256 window, which makes the centre the origin for the items.
  EXPECT_EQ(position(menu), "128,128");
  EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(menu->getOpacity(), 0);
  const ccColor3B white = menu->getColor();
  // A channel cannot exceed 255, so this sum is reached just when all three are full.
  EXPECT_EQ(white.r + white.g + white.b, 3 * 255);

  menu->setColor(ccc3(10, 20, 30));
  menu->setOpacity(40);
  EXPECT_EQ(item->getColor().g, 20);
  EXPECT_EQ(item->getOpacity(), 40);
  // The menu keeps the colour for itself as well as handing it to the item.
  EXPECT_EQ(menu->getColor().b, 30);
}

}  // namespace
}  // namespace gx::test
