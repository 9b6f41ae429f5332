/*
 * Drives a button with simulated touches and checks what it reports, how it lays itself out and
 * what stays alive afterwards. The shared button has two listeners: a recorder that turns control
 * events into words, and a Lua function that appends touch phases to a table. Both are emptied
 * when read, so a check sees only what happened since the last one. Frames are advanced by hand,
 * which lets the zoom be checked at exact times.
 */
#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "Classes/LuaModuleRegistry.h"
#include "ControlFixture.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCObject.h"
#include "engine/core/CCString.h"
#include "engine/extensions/controls/CCControlButton.h"
#include "engine/extensions/controls/CCScale9Sprite.h"
#include "engine/nodes/CCLabelBMFont.h"
#include "engine/nodes/CCLabelTTF.h"
#include "engine/nodes/CCScene.h"
#include "support/LuaChunk.h"

namespace gx::test {
namespace {

using namespace extension;

// A title of a fixed size with a text and a colour.
class BoxLabel : public CCNode, public CCLabelProtocol, public CCRGBAProtocol {
 public:
  static BoxLabel* create(float width, float height) {
    auto* label = new BoxLabel();
    label->setContentSize(CCSize(width, height));
    label->autorelease();
    return label;
  }
  void setString(const char* text) override { m_text = text ? text : ""; }
  const char* getString() override { return m_text.c_str(); }
  void setColor(const ccColor3B& color) override { m_color = color; }
  ccColor3B getColor() override { return m_color; }
  unsigned char getOpacity() override { return m_opacity; }
  void setOpacity(unsigned char opacity) override { m_opacity = opacity; }
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

 private:
  std::string m_text = "box";
  // Three different channels, so a test that reads blue 3 back knows that the colour came from
  // this label.
  ccColor3B m_color = {1, 2, 3};
  unsigned char m_opacity = 255;
};

// A touch point inside the 60 x 40 button centred at (128, 128), and one
// outside it.
constexpr float kIn = 128, kOut = 20;

class ControlButtonTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    write("back.png", pngBytes(8, [](int, int) { return Rgba{90, 90, 90, 255}; }));
    // The handler returns answer to the button: true accepts the touch. takeCalls joins the phases
    // with spaces, so "0 2" stands for a press and a release, and then starts a new list.
    ASSERT_EQ(runLuaChunk(L, "calls = {} answer = true "
                             "function touch(event, x, y) calls[#calls + 1] = event; return answer end "
                             "function takeCalls() local t = table.concat(calls, ' '); calls = {}; return t end"),
              "");
  }

  // Centred at 128 with a size of 60 x 40, the button covers x from 98 to 158 and y from 108 to
  // 148, so a touch at (128, 128) hits it and one at (20, 20) misses.
  CCControlButton* addButton() {
    CCControlButton* button = CCControlButton::create(BoxLabel::create(20, 10), CCScale9Sprite::create("back.png"));
    button->setPreferredSize(CCSize(60, 40));
    button->setPosition(CCPoint(128, 128));
    button->addTargetWithActionForControlEvents(m_events, kRecord, 0x1ff);
    button->registerScriptTouchHandler(scriptFunction("touch"), false, 0, true);
    scene()->addChild(button);
    return button;
  }

  std::string luaCalls() {
    lua_getglobal(L, "takeCalls");
    lua_call(L, 0, 1);
    // The text is copied before the pop, after which Lua may collect its own string.
    std::string calls = lua_tostring(L, -1);
    lua_pop(L, 1);
    return calls;
  }
};

TEST_F(ControlButtonTest, TouchSequencesThroughTheDispatcher) {
  // A touch to send and what must be seen right after it. The states in the tables are 1 for
  // normal, 2 for highlighted and 4 for disabled. Pushed and highlighted are separate: a finger
  // dragged off the button leaves it pushed but no longer highlighted.
  struct Step {
    char phase;  // b(egan), m(oved), e(nded), c(ancelled)
    float at;
    const char* events;
    const char* lua;  // 0 began, 1 moved, 2 ended, 3 cancelled
    int state;
    bool pushed;
    bool highlighted;
  };
  struct Case {
    const char* name;
    std::function<void(CCControlButton*)> setUp;
    std::vector<Step> steps;
  };
  // In the drag case the first move outside reports dragExit and the next dragOutside; the move
  // back gives dragEnter. Lifting at the outside point straight after that reports upOutside
  // without a dragExit, as no move came between. A press that starts outside, or on a disabled or
  // invisible button, reaches neither listener.
  const Case cases[] = {
      {"down and up inside", nullptr,
       {{'b', kIn, "down", "0", 2, true, true}, {'e', kIn, "upInside", "2", 1, false, false}}},
      {"drag out, outside, back in", nullptr,
       {{'b', kIn, "down", "0", 2, true, true},
        {'m', kIn, "dragInside", "1", 2, true, true},
        {'m', kOut, "dragExit", "1", 1, true, false},
        {'m', kOut, "dragOutside", "1", 1, true, false},
        {'m', kIn, "dragEnter", "1", 2, true, true},
        {'e', kOut, "upOutside", "2", 1, false, false}}},
      {"cancel", nullptr,
       {{'b', kIn, "down", "0", 2, true, true}, {'c', kIn, "cancel", "3", 1, false, false}}},
      {"outside", nullptr, {{'b', kOut, "", "", 1, false, false}, {'e', kOut, "", "", 1, false, false}}},
      {"disabled", [](CCControlButton* b) { b->setEnabled(false); },
       {{'b', kIn, "", "", 4, false, false}, {'e', kIn, "", "", 4, false, false}}},
      {"invisible", [](CCControlButton* b) { b->setVisible(false); },
       {{'b', kIn, "", "", 1, false, false}, {'e', kIn, "", "", 1, false, false}}},
      {"select mode", [](CCControlButton* b) { b->setButtonMode(CCControlButtonModeSelect); },
       {{'b', kIn, "down", "0", 2, true, true}, {'e', kIn, "upInside", "2", 1, false, true}}},
      {"selected", [](CCControlButton* b) { b->setSelected(true); },
       {{'b', kIn, "down", "0", 2, true, true},
        {'m', kIn, "", "", 1, true, false},
        {'e', kIn, "upInside", "", 1, false, false}}},
      {"refused by the script handler", [this](CCControlButton*) { runLuaChunk(L, "answer = false"); },
       {{'b', kIn, "", "0", 2, true, false}, {'e', kIn, "", "", 2, true, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene()->removeAllChildrenWithCleanup(true);
    // One case sets answer to false in the same Lua state, so it is put back before each case.
    runLuaChunk(L, "answer = true");
    CCControlButton* button = addButton();
    if (c.setUp) c.setUp(button);
    // Whatever the set-up caused is thrown away, so the first step compares only its own events.
    luaCalls();
    m_events->take();
    int n = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE("step " + std::to_string(n++));
      switch (step.phase) {
        case 'b': began(step.at, step.at); break;
        case 'm': moved(step.at, step.at); break;
        case 'e': ended(step.at, step.at); break;
        default: cancelled(step.at, step.at); break;
      }
      EXPECT_EQ(m_events->take(), step.events);
      EXPECT_EQ(luaCalls(), step.lua);
      EXPECT_EQ(button->getControlState(), step.state);
      EXPECT_EQ(button->isPushed(), step.pushed);
      EXPECT_EQ(button->isHighlighted(), step.highlighted);
    }
  }
}

// The press zoom takes 0.05 seconds: halfway, at 0.025, the scale is 0.95, and at the end 0.9.
TEST_F(ControlButtonTest, PressZoomsFromTheRestingScale) {
  CCControlButton* button = addButton();
  frame(0);
  began(kIn, kIn);
  frame(0.025f);
  EXPECT_FLOAT_EQ(button->getScale(), 0.95f);
  frame(0.025f);
  EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
  ended(kIn, kIn);
  frame(0.05f);
  EXPECT_FLOAT_EQ(button->getScale(), 1.0f);

  scene()->removeAllChildrenWithCleanup(true);
  CCControlButton* big = addButton();
  big->setScale(2.0f);
  began(kIn, kIn);
  frame(0.05f);
  // The zoom takes 0.1 off the resting scale and does not multiply it: 2.0 becomes 1.9, where a
  // factor of 0.9 would give 1.8.
  EXPECT_FLOAT_EQ(big->getScale(), 1.9f);
  ended(kIn, kIn);
  frame(0.05f);
  EXPECT_FLOAT_EQ(big->getScale(), 2.0f);

  // A selected button keeps its resting scale while pressed.
  big->setSelected(true);
  began(kIn, kIn);
  frame(0.05f);
  EXPECT_FLOAT_EQ(big->getScale(), 2.0f);
  ended(kIn, kIn);
}

// A button that its own script touch handler sets aside (taken off without
// cleanup, its actions stopped) as the touch begins or ends is held by
// nothing the press does after the handler: pressed again and again, such
// buttons leave no object behind, and the press still went through.
TEST_F(ControlButtonTest, AButtonItsHandlerSetsAsideIsHeldByNothingThePressDoes) {
  openNativeLuaModules(L);
  // Called for its effect: the script below adds its button to the running scene, which has to
  // exist by then.
  scene();
  // The handler refers to b, its own button, and appends each phase it hears to the global heard.
  // In the chosen phase it takes the button off the scene and stops its actions while the button
  // is still in the middle of handling that touch.
  ASSERT_EQ(runLuaChunk(L, "heard = '' "
                           "function press(phase) "
                           "  local b = CCControlButton:create(CCLabelTTF:create('go', 'Helvetica', 12), "
                           "                                   CCScale9Sprite:create('back.png')) "
                           "  b:setPreferredSize(CCSize(60, 40)) "
                           "  b:setPosition(CCPoint(128, 128)) "
                           "  b:registerScriptTouchHandler(function(event) "
                           "    heard = heard .. event "
                           "    if event == phase then "
                           "      b:removeFromParentAndCleanup(false) "
                           "      b:stopAllActions() "
                           "    end "
                           "    return true "
                           "  end) "
                           "  CCDirector:sharedDirector():getRunningScene():addChild(b) "
                           "end"),
            "");
  // Set aside at the beginning, the button hears nothing of the release, hence "0"; set aside at
  // the end, it has heard both phases, hence "02".
  const struct {
    const char* name;
    int phase;
    const char* heard;  // the handler's events in one press
  } cases[] = {{"as the touch begins", 0, "0"}, {"as the touch ends", 2, "02"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A script error, or "" once the press went through.
    const auto press = [&] {
      const std::string error = runLuaChunk(L, "heard = '' press(" + std::to_string(c.phase) + ")");
      if (!error.empty()) return error;
      began(kIn, kIn);
      // 0.02 is less than the zoom's 0.05 seconds, so the touch ends while a zoom would still be
      // running; the later 0.1 leaves time for the zoom back.
      frame(0.02f);
      ended(kIn, kIn);
      frame(0.1f);
      // Objects still waiting in the pool would be counted as alive.
      drainPool();
      return runLuaChunk(L, std::string("assert(heard == '") + c.heard + "', heard)");
    };
    ASSERT_EQ(press(), "");  // the first makes what the engine keeps for every later one
    const unsigned int before = CCObject::liveObjectCount();
    // One object kept per press would raise the count by 20 here.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(press(), "");
    EXPECT_EQ(CCObject::liveObjectCount(), before);
  }
}

TEST_F(ControlButtonTest, LayoutFollowsTitleMarginsAndPreferredSize) {
  BoxLabel* label = BoxLabel::create(100, 30);
  CCControlButton* button = CCControlButton::create(label, CCScale9Sprite::create("back.png"));
  ASSERT_TRUE(button);
  button->setMargins(24, 12);
  // Each margin counts on both sides: 100 + 2 * 24 = 148 and 30 + 2 * 12 = 54. The title sits in
  // the middle, at (74, 27).
  EXPECT_TRUE(button->getBackgroundSprite()->getContentSize().equals(CCSize(148, 54)));
  EXPECT_TRUE(button->getContentSize().equals(CCSize(148, 54)));
  EXPECT_TRUE(label->getPosition().equals(CCPoint(74, 27)));
  // A height of 0 states no preference and takes the title's own 30. The margins do not come in
  // again: the result is 30, not 54.
  button->setPreferredSize(CCSize(200, 0));
  EXPECT_TRUE(button->getBackgroundSprite()->getContentSize().equals(CCSize(200, 30)));
  EXPECT_TRUE(button->getContentSize().equals(CCSize(200, 30)));
  EXPECT_STREQ(label->getString(), "box");
  EXPECT_EQ(label->getColor().b, 3) << "the Normal colour is the label's own";
}

TEST_F(ControlButtonTest, PerStateContentFallsBackToNormal) {
  CCControlButton* button = addButton();
  button->setTitleForState(CCString::create("go"), CCControlStateNormal);
  EXPECT_STREQ(button->getTitleForState(CCControlStateHighlighted)->getCString(), "go");
  button->setTitleForState(CCString::create("pressed"), CCControlStateHighlighted);
  EXPECT_STREQ(button->getCurrentTitle()->getCString(), "go") << "not the current state: no layout";
  button->setTitleColorForState(ccc3(200, 0, 0), CCControlStateHighlighted);
  // Only Highlighted was given a colour; Disabled falls back to Normal's, which is the label's own
  // {1, 2, 3}, hence blue 3.
  EXPECT_EQ(button->getTitleColorForState(CCControlStateDisabled).b, 3);
  began(kIn, kIn);
  // The press makes Highlighted the current state, so the title and colour set for it now take
  // effect.
  EXPECT_STREQ(button->getCurrentTitle()->getCString(), "pressed");
  EXPECT_STREQ(static_cast<BoxLabel*>(button->getTitleLabel())->getString(), "pressed");
  EXPECT_EQ(button->getCurrentTitleColor().r, 200);
  ended(kIn, kIn);
  EXPECT_STREQ(button->getCurrentTitle()->getCString(), "go");

  // Made with new and without the create step, so no per-state content has been set; the test owns
  // it and must release it.
  CCControlButton* bare = new CCControlButton();
  EXPECT_EQ(bare->getTitleColorForState(CCControlStateNormal).g, 255) << "white without a table";
  EXPECT_STREQ(bare->getTitleForState(CCControlStateNormal)->getCString(), "");
  bare->release();

  // Opacity reaches every state's background, shown or not.
  CCScale9Sprite* pressed = CCScale9Sprite::create("back.png");
  button->setBackgroundSpriteForState(pressed, CCControlStateHighlighted);
  // Normal is the current state, so the new background stays hidden, yet it already has the
  // button's preferred size for when its state comes.
  EXPECT_FALSE(pressed->isVisible());
  EXPECT_TRUE(pressed->getContentSize().equals(CCSize(60, 40)));
  button->setOpacity(77);
  EXPECT_EQ(pressed->getOpacity(), 77);
  EXPECT_EQ(button->getBackgroundSpriteForState(CCControlStateNormal)->getOpacity(), 77);
  EXPECT_EQ(button->getOpacity(), 77);

  // Label kinds: the system-font helpers see only system-font labels.
  button->setTitleTTFForState("Helvetica", CCControlStateSelected);
  EXPECT_STREQ(button->getTitleTTFForState(CCControlStateSelected), "Helvetica");
  button->setTitleTTFSizeForState(20, CCControlStateSelected);
  EXPECT_EQ(button->getTitleTTFSizeForState(CCControlStateSelected), 20);
  // Normal still holds the BoxLabel, which is no system-font label, so the answers are an empty
  // text and 0.
  EXPECT_STREQ(button->getTitleTTFForState(CCControlStateNormal), "");
  EXPECT_EQ(button->getTitleTTFSizeForState(CCControlStateNormal), 0);
  writeFont();
  button->setTitleBMFontForState("font.fnt", CCControlStateDisabled);
  EXPECT_STREQ(button->getTitleBMFontForState(CCControlStateDisabled), "font.fnt");
  EXPECT_STREQ(button->getTitleBMFontForState(CCControlStateNormal), "");
  CCLabelTTF* title = CCLabelTTF::create("hello", "Helvetica", 14);
  button->setTitleText(title);
  EXPECT_STREQ(button->getTitleForState(CCControlStateNormal)->getCString(), "hello");
  EXPECT_EQ(button->getTitleLabelForState(CCControlStateNormal), title);
}

TEST_F(ControlButtonTest, BadInputsLogAndChangeNothing) {
  testing::internal::CaptureStdout();
  // A plain node has no label interface and is refused as a title; a missing background is refused
  // as well. Both calls give null.
  EXPECT_FALSE(CCControlButton::create(CCNode::create(), CCScale9Sprite::create("back.png")));
  EXPECT_FALSE(CCControlButton::create(BoxLabel::create(1, 1), nullptr));
  EXPECT_FALSE(CCControlButton::create(static_cast<CCScale9Sprite*>(nullptr)));
  CCControlButton* button = addButton();
  CCNode* label = button->getTitleLabelForState(CCControlStateNormal);
  button->setTitleText(CCNode::create());
  button->setTitleText(nullptr);
  button->setTitleLabelForState(nullptr, CCControlStateNormal);
  button->setBackgroundSpriteForState(nullptr, CCControlStateNormal);
  button->setBackgroundSpriteFrameForState(nullptr, CCControlStateNormal);
  // The label it already holds, set again for the same state.
  button->setTitleLabelForState(label, CCControlStateNormal);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: CCControlButton"), std::string::npos) << log;
  EXPECT_EQ(button->getTitleLabelForState(CCControlStateNormal), label);
  // Setting the held label again must not take it off the button, which could happen if the old
  // label were removed after the new one is added.
  EXPECT_EQ(label->getParent(), button);
  EXPECT_STREQ(button->getTitleForState(CCControlStateNormal)->getCString(), "box");
  EXPECT_TRUE(button->getBackgroundSpriteForState(CCControlStateNormal));
  began(kIn, kIn);
  ended(kIn, kIn);
  EXPECT_EQ(m_events->take(), "down upInside");
}

}  // namespace
}  // namespace gx::test
