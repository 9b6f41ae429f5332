/*
 * Exercises the base control class through a bare subclass: event dispatch, state and colour, hit
 * testing and touch registration. Most tests build an autoreleased control, change it, then read
 * back either its own getters or what it sent to a recorder. Reading the recorder also empties it,
 * so each expected string covers just the sends since the last read. Hit testing and touch
 * registration also need the fixture's scene, because both depend on the control having a place in
 * the node tree.
 */
#include <string>

#include "ControlFixture.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/core/CCTouchHandler.h"
#include "engine/rendering/CCSprite.h"
#include "engine/nodes/CCScene.h"
#include "support/LuaChunk.h"

namespace gx::test {
namespace {

using namespace extension;

class PlainControl : public CCControl {
 public:
  // The reference from `new` goes to the autorelease pool, so tests neither release the control
  // nor may keep it past a pool drain without a parent or a retain.
  static PlainControl* create() {
    auto* control = new PlainControl();
    control->init();
    control->autorelease();
    return control;
  }
};

class ControlBaseTest : public ControlTest {};

TEST_F(ControlBaseTest, SendsEachBitToItsInvocationsInOrder) {
  PlainControl* control = PlainControl::create();
  struct {
    int mask;
    const char* sent;
  } cases[] = {
      {0, ""},
      {CCControlEventTouchDown, "down"},
      {CCControlEventTouchDown | CCControlEventTouchUpInside, "down upInside"},
      {CCControlEventValueChanged | (1 << 9) | (1 << 12), "changed"},
      {CCControlEventTouchCancel, ""},  // nobody registered: an empty list
  };
  // One call with two event bits puts an entry in each event's list, which is why the touch-down
  // list counts 1 at the end and a mask of both bits records two words.
  control->addTargetWithActionForControlEvents(m_events, kRecord,
                                               CCControlEventTouchDown | CCControlEventTouchUpInside);
  control->addTargetWithActionForControlEvents(m_events, kRecord, CCControlEventValueChanged);
  for (const auto& c : cases) {
    control->sendActionsForControlEvents(c.mask);
    EXPECT_EQ(m_events->take(), c.sent) << "mask " << c.mask;
  }
  EXPECT_EQ(m_events->lastSender, control);
  EXPECT_EQ(control->dispatchListForControlEvent(CCControlEventTouchCancel)->count(), 0u);
  EXPECT_EQ(control->dispatchListForControlEvent(CCControlEventTouchDown)->count(), 1u);
}

TEST_F(ControlBaseTest, RemovesByTargetActionOrAll) {
  PlainControl* control = PlainControl::create();
  EventRecorder* other = new EventRecorder();
  const int both = CCControlEventTouchDown | CCControlEventTouchUpInside;
  control->addTargetWithActionForControlEvents(m_events, kRecord, both);
  // Registering the same pair again is not merged: the touch-down list now holds four entries,
  // namely two equal ones, the other recorder's and the null action. One send therefore records
  // "down" twice here and once there.
  control->addTargetWithActionForControlEvents(m_events, kRecord, both);
  control->addTargetWithActionForControlEvents(other, kRecord, both);
  control->addTargetWithActionForControlEvents(m_events, nullptr, both);
  control->sendActionsForControlEvents(CCControlEventTouchDown);
  EXPECT_EQ(m_events->take(), "down down") << "a null action calls nothing";
  EXPECT_EQ(other->take(), "down");

  // Only a target: both adjacent entries of the pair and the null action go.
  control->removeTargetWithActionForControlEvents(m_events, nullptr, CCControlEventTouchDown);
  control->sendActionsForControlEvents(both);
  EXPECT_EQ(m_events->take(), "upInside upInside");
  EXPECT_EQ(other->take(), "down upInside");
  // Only an action: every target's entries with that action.
  control->removeTargetWithActionForControlEvents(nullptr, kRecord, CCControlEventTouchUpInside);
  EXPECT_EQ(control->dispatchListForControlEvent(CCControlEventTouchUpInside)->count(), 1u);
  // Neither: the lists of the named events empty.
  control->removeTargetWithActionForControlEvents(nullptr, nullptr, both);
  control->sendActionsForControlEvents(both);
  EXPECT_EQ(other->take(), "");
  EXPECT_EQ(control->dispatchListForControlEvent(CCControlEventTouchUpInside)->count(), 0u);
  // Released only after both lists that named this recorder have been emptied.
  other->release();
}

TEST_F(ControlBaseTest, StatesFlagsAndColours) {
  PlainControl* control = PlainControl::create();
  EXPECT_EQ(control->getControlState(), CCControlStateNormal);
  EXPECT_TRUE(control->isEnabled());
  EXPECT_EQ(control->getDefaultTouchPriority(), 1);
  // Highlighting first shows that enabling does not work the state out from the flag: it goes from
  // disabled to normal although the highlight is still set.
  control->setHighlighted(true);
  control->setEnabled(false);
  EXPECT_EQ(control->getControlState(), CCControlStateDisabled);
  control->setEnabled(true);
  EXPECT_EQ(control->getControlState(), CCControlStateNormal);
  EXPECT_TRUE(control->isHighlighted()) << "the flag is not the state";

  CCSprite* colored = CCSprite::create();
  CCNode* plain = CCNode::create();
  control->addChild(colored);
  // A plain node has no colour of its own, so the three setters below must pass over it and still
  // reach the sprite.
  control->addChild(plain);
  control->setColor(ccc3(10, 20, 30));
  control->setOpacity(99);
  control->setOpacityModifyRGB(true);
  EXPECT_EQ(colored->getColor().g, 20);
  EXPECT_EQ(colored->getOpacity(), 99);
  EXPECT_TRUE(colored->isOpacityModifyRGB());
  EXPECT_EQ(control->getColor().b, 30);
  EXPECT_EQ(control->getOpacity(), 99);
}

TEST_F(ControlBaseTest, TouchInsideAndVisibleParents) {
  PlainControl* control = PlainControl::create();
  control->ignoreAnchorPointForPosition(false);
  control->setAnchorPoint(CCPoint(0, 0));
  // With the anchor at (0, 0) and not ignored, the position is the lower-left corner, so the
  // control covers x 100 to 140 and y 100 to 120.
  control->setContentSize(CCSize(40, 20));
  control->setPosition(CCPoint(100, 100));
  CCTouch* touch = new CCTouch();
  touch->setTouchInfo(0, 100, 256 - 100);  // GL (100, 100): the corner
  EXPECT_FALSE(control->isTouchInside(touch)) << "no parent";
  EXPECT_TRUE(control->hasVisibleParents()) << "a root control";
  CCNode* holder = CCNode::create();
  scene()->addChild(holder);
  holder->addChild(control);
  EXPECT_TRUE(control->isTouchInside(touch)) << "the edge is inside";
  touch->setTouchInfo(0, 140, 256 - 120);
  EXPECT_TRUE(control->isTouchInside(touch));
  // Half a point past the right edge misses. In the control's own space the touch is (140.5 - 100,
  // 120 - 100) = (40.5, 20).
  touch->setTouchInfo(0, 140.5f, 256 - 120);
  EXPECT_FALSE(control->isTouchInside(touch));
  EXPECT_TRUE(control->getTouchLocation(touch).equals(CCPoint(40.5f, 20)));
  EXPECT_TRUE(control->hasVisibleParents());
  // The scene is the control's grandparent, so the check must climb the whole chain; the direct
  // parent is still visible.
  scene()->setVisible(false);
  EXPECT_FALSE(control->hasVisibleParents());
  touch->release();
}

TEST_F(ControlBaseTest, RegistersWithTheScriptHandlersPriority) {
  ASSERT_EQ(runLuaChunk(L, "function touch() return true end"), "");
  CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
  // Finds the dispatcher's entry whose delegate is this control, or null if it has none.
  auto handlerOf = [&](CCControl* control) -> CCTargetedTouchHandler* {
    CCArray* handlers = dispatcher->getTargetedHandlers();
    for (unsigned int i = 0; i < handlers->count(); ++i) {
      auto* handler = static_cast<CCTargetedTouchHandler*>(handlers->objectAtIndex(i));
      if (handler->getDelegate() == control) return handler;
    }
    return nullptr;
  };
  PlainControl* plain = PlainControl::create();
  plain->setTouchEnabled(true);
  scene()->addChild(plain);
  ASSERT_TRUE(handlerOf(plain));
  EXPECT_EQ(handlerOf(plain)->getPriority(), 1);
  EXPECT_TRUE(handlerOf(plain)->isSwallowsTouches());

  PlainControl* scripted = PlainControl::create();
  // Done before touch is enabled and the control joins the scene, so that the handler is created
  // with the script's priority of -7 and without swallowing, in place of the defaults seen above.
  scripted->registerScriptTouchHandler(scriptFunction("touch"), false, -7, false);
  scripted->setTouchEnabled(true);
  scene()->addChild(scripted);
  ASSERT_TRUE(handlerOf(scripted));
  EXPECT_EQ(handlerOf(scripted)->getPriority(), -7);
  EXPECT_FALSE(handlerOf(scripted)->isSwallowsTouches());
}

}  // namespace
}  // namespace gx::test
