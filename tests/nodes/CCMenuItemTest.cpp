// Menu items: tap handlers in the Lua engine, the press zoom of label and
// image items frame by frame, the disabled colour, the image swap read back
// from the framebuffer, toggles, and misuse that must stay memory-safe.
#include "engine/nodes/CCMenuItem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <lua.hpp>

#include "MenuFixture.h"
#include "ParticleDrawing.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/nodes/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemFont.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/nodes/CCMenuItemToggle.h"
#include "engine/nodes/CCScene.h"
#include "engine/rendering/CCSprite.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/script/toluafix.h"
#include "support/LuaChunk.h"

namespace gx::test {
namespace {

// The cast stores a TapRecorder method as a general menu handler, so it may be paired just with a
// target that really is a TapRecorder, as m_recorder is here.
const SEL_MenuHandler kTapped = static_cast<SEL_MenuHandler>(&TapRecorder::tapped);

// The window's centre, where a menu puts an item at (0, 0), and a point
// beside every item of these tests.
constexpr float kMid = 128, kAside = 5;

using CCMenuItemTest = MenuTest;

// The Lua engine is installed before any item is made, so items have a
// script type and call their tap handlers.
class CCMenuItemLuaTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    L = engine->getLuaState();
    // recorder(name) makes a handler that appends its name and the tag to taps and returns twice
    // the tag. With the name second and tag 7 it logs second7 and returns 14.
    ASSERT_EQ(runLuaChunk(L, "taps = {} "
                             "function recorder(name) "
                             "  return function(tag) taps[#taps + 1] = name .. tag; return tag * 2 end "
                             "end"),
              "");
  }
  // The order matters. Items release their Lua handlers when they are destroyed, so the scene and
  // the pooled objects go first and the script engine is purged last.
  void TearDown() override {
    MenuTest::TearDown();
    CCPoolManager::purgePoolManager();
    CCScriptEngineManager::purgeSharedManager();
  }
  int handler(const std::string& expression) {
    // Running the text as a return statement leaves the function on top of the stack. On failure
    // the top holds the error message, which is printed instead.
    EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), 0) << lua_tostring(L, -1);
    const int id = refScriptFunction(L, lua_gettop(L), 0);
    // The mapping keeps the function under its id, so the stack copy can go and the stack ends as
    // it began.
    lua_pop(L, 1);
    return id;
  }
  // Looks the id up in the registry table where toluafix keeps its functions. A nil entry means
  // the handler was released. Two values are popped, the table and the entry.
  bool stored(int id) {
    lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_function_mapping");
    lua_rawgeti(L, -1, id);
    const bool found = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return found;
  }
  std::string taps() {
    lua_getglobal(L, "table");
    lua_getfield(L, -1, "concat");
    lua_getglobal(L, "taps");
    lua_pushstring(L, " ");
    // Calls table.concat(taps, " "). The call consumes the function and its two arguments and
    // leaves one result above the table library, so two values are popped afterwards.
    lua_call(L, 2, 1);
    // Copied into a std::string before the pop, because Lua may collect its own string once it is
    // off the stack.
    const std::string text = lua_tostring(L, -1);
    lua_pop(L, 2);
    // The list is emptied after reading, so the next call reports just the taps made since this
    // one.
    EXPECT_EQ(runLuaChunk(L, "taps = {}"), "");
    return text;
  }

  // Borrowed from the engine, not closed here.
  lua_State* L = nullptr;
};

TEST_F(CCMenuItemLuaTest, ATapHandsTheItemsTagToItsHandler) {
  ProbeItem* item = ProbeItem::create("item", 40, 40, m_recorder, kTapped);
  item->setTag(7);
  const int first = handler("recorder('first')");
  const int second = handler("recorder('second')");
  item->registerScriptTapHandler(first);
  item->registerScriptTapHandler(second);
  EXPECT_FALSE(stored(first)) << "the replaced handler is released";
  scene()->addChild(CCMenu::create(item, nullptr));

  began(kMid, kMid);
  ended(kMid, kMid);
  EXPECT_EQ(taps(), "second7");
  EXPECT_EQ(takeLog(), "item+ item- 7!") << "the native callback runs first";
  // A direct call to the engine runs the handler once more without a touch, which is why taps
  // holds a new second7 below.
  EXPECT_EQ(CCLuaEngine::sharedLuaEngine()->fireMenuItemEvent(item), 14)
      << "the handler's integer answer";
  EXPECT_EQ(taps(), "second7");

  item->setEnabled(false);
  // Activation is refused before either callback, native or Lua, is reached.
  item->activate();
  EXPECT_EQ(taps(), "");
  EXPECT_EQ(takeLog(), "");

  // The handler lives as long as its item. Removing the menu and draining the pool destroys both,
  // and that gives the Lua function back.
  scene()->removeAllChildrenWithCleanup(true);
  drainPool();
  EXPECT_FALSE(stored(second)) << "the destroyed item released its handler";
}

TEST_F(CCMenuItemTest, ALabelItemZoomsWhilePressed) {
  CCMenuItemFont* item = CCMenuItemFont::create("Go");
  ASSERT_NE(item, nullptr);
  EXPECT_GT(item->getContentSize().width, 0);
  scene()->addChild(CCMenu::create(item, nullptr));

  began(kMid, kMid);
  // The press zoom runs over frames and has reached its full 1.2 after 0.1 seconds. Sliding off
  // the item starts the zoom back, which takes another 0.1 seconds.
  frame(0.1f);
  EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
  moved(kAside, kAside);
  frame(0.1f);
  EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
  ended(kAside, kAside);

  // The zoom back has finished, so 2 is now the item's own scale. An activation that restored the
  // scale remembered from the earlier press would wrongly give 1.
  item->setScale(2);
  item->activate();
  EXPECT_FLOAT_EQ(item->getScale(), 2.0f) << "no press zoom to undo: the scale stays";
  CCMenuItemFont* fresh = CCMenuItemFont::create("New");
  fresh->setScale(3);
  fresh->activate();
  EXPECT_FLOAT_EQ(fresh->getScale(), 3.0f) << "never pressed";
}

TEST_F(CCMenuItemTest, ADisabledLabelItemShowsTheDisabledColourAcrossRebuilds) {
  CCMenuItemFont* item = CCMenuItemFont::create("Go");
  ASSERT_NE(item, nullptr);
  item->setColor(ccc3(255, 0, 0));
  // The channels are turned into text so that a failed comparison prints readable numbers.
  const auto rgb = [](ccColor3B c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); };

  item->setEnabled(false);
  EXPECT_EQ(rgb(item->getColor()), "126,126,126");
  CCNode* before = item->getLabel();
  const float wideBefore = item->getContentSize().width;
  // Changing the font size builds a new label. The new one must take on the disabled colour, while
  // the red set earlier is kept aside for when the item is enabled again.
  item->setFontSizeObj(20);
  EXPECT_NE(item->getLabel(), before);
  EXPECT_LT(item->getContentSize().width, wideBefore) << "32 points down to 20";
  EXPECT_EQ(rgb(item->getColor()), "126,126,126");
  item->setEnabled(true);
  EXPECT_EQ(rgb(item->getColor()), "255,0,0");
}

TEST_F(CCMenuItemTest, ASpriteItemShrinksWhilePressedAndSnapsBackOnATap) {
  // Makes the recorder add the item's scale to its entry, so 3!@2 reads as tag 3 tapped at scale
  // 2.
  m_recorder->logScale = true;
  CCMenuItemSprite* item =
      CCMenuItemSprite::create(solidSprite("red.png", kRed),
                               nullptr, nullptr, m_recorder, kTapped);
  item->setTag(3);
  item->setScale(2);
  scene()->addChild(CCMenu::create(item, nullptr));

  began(kMid, kMid);
  frame(0.5f);
  // The press shrinks relative to the item's own scale: 0.8 times 2 is 1.6.
  EXPECT_FLOAT_EQ(item->getScale(), 1.6f);
  // No frame passes between the lift and the callback, so the scale has to be restored at once,
  // not by an action.
  ended(kMid, kMid);
  EXPECT_EQ(takeLog(), "3!@2") << "scale 2 again when the callback runs";

  began(kMid, kMid);
  moved(kAside, kAside);
  frame(0.5f);
  EXPECT_FLOAT_EQ(item->getScale(), 2.0f) << "released off the item, it bounces back";
  ended(kAside, kAside);
}

TEST_F(CCMenuItemTest, AnImageItemShowsTheImageOfItsState) {
  // The files are written before the item is created, because the item loads them by name.
  solidTexture(m_folder, "red.png", kRed, 16);
  solidTexture(m_folder, "green.png", kGreen, 16);
  solidTexture(m_folder, "grey.png", Rgba{128, 128, 128, 255}, 16);
  CCMenuItemImage* item = CCMenuItemImage::create("red.png", "green.png", "grey.png");
  scene()->addChild(CCMenu::create(item, nullptr));
  // The frame is 256 pixels wide, so this index is column 128 of row 128, inside the 16 pixel
  // image at the window's centre. Each call draws again and so shows the state of that moment.
  const auto centre = [this] { return drawFrame(scene())[128 * 256 + 128]; };

  EXPECT_TRUE(colorNear(centre(), kRed, 0));
  began(kMid, kMid);
  EXPECT_TRUE(colorNear(centre(), kGreen, 0));
  ended(kMid, kMid);
  EXPECT_TRUE(colorNear(centre(), kRed, 0));
  item->setEnabled(false);
  EXPECT_TRUE(colorNear(centre(), (Rgba{128, 128, 128, 255}), 0));
}

TEST_F(CCMenuItemTest, AToggleStepsThroughItsSubItems) {
  ProbeItem* items[] = {ProbeItem::create("0", 10, 12, nullptr, nullptr),
                        ProbeItem::create("1", 20, 22, nullptr, nullptr),
                        ProbeItem::create("2", 30, 32, nullptr, nullptr)};
  CCMenuItemToggle* toggle = CCMenuItemToggle::create(items[0]);
  toggle->addSubItem(items[1]);
  toggle->addSubItem(items[2]);
  EXPECT_EQ(toggle->getChildByTag(kCCCurrentItemTag), items[0]);
  // Starting at 0, three activations visit 1 and 2 and wrap to 0. For index 1 the toggle takes the
  // width 20 of its sub-item and centres it at height 22 / 2 = 11. The shown sub-item is the
  // toggle's one child.
  for (unsigned int expected : {1u, 2u, 0u}) {
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), expected);
    EXPECT_EQ(toggle->getChildByTag(kCCCurrentItemTag), items[expected]);
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(toggle->getContentSize().width, 10.0f * (expected + 1));
    EXPECT_FLOAT_EQ(items[expected]->getPositionY(), (12.0f + 10 * expected) / 2);
  }
  toggle->setEnabled(false);
  // Sub-item 0 is shown at this point, so this checks that disabling also reaches a sub-item that
  // is not a child just now.
  EXPECT_FALSE(items[1]->isEnabled());
}

struct MisuseCase {
  const char* name;
  std::function<void(CCMenuItemTest*)> play;
  // How many log marks the case may print. Zero means the call must be handled silently; a refusal
  // is expected to print.
  int logLines;
};

int countLogLines(const std::string& text) {
  int lines = 0;
  // The search resumes one character past the last hit, so two lines that start with the mark give
  // 2.
  for (size_t at = text.find("GX: "); at != std::string::npos; at = text.find("GX: ", at + 1)) ++lines;
  return lines;
}

// Returns a toggle showing index 0, whose sub-items have no callback.
CCMenuItemToggle* toggleOfThree() {
  CCMenuItemToggle* toggle = CCMenuItemToggle::create(ProbeItem::create("0", 10, 10, nullptr, nullptr));
  toggle->addSubItem(ProbeItem::create("1", 10, 10, nullptr, nullptr));
  toggle->addSubItem(ProbeItem::create("2", 10, 10, nullptr, nullptr));
  return toggle;
}

TEST_F(CCMenuItemTest, MisuseIsRefusedOrHarmless) {
  using T = CCMenuItemTest;
  const MisuseCase cases[] = {
      {"the current label to its own setter",
       [](T*) {
         CCMenuItemFont* item = CCMenuItemFont::create("Go");
         CCNode* label = item->getLabel();
         // The item must outlive the drain, which then leaves the label with the item as its
         // holder. A setter that dropped the old label before taking the new one would destroy the
         // very label it was given.
         item->retain();
         item->setLabel(label);
         drainPool();
         EXPECT_EQ(item->getLabel(), label);
         EXPECT_EQ(label->getParent(), item);
         // Writes through the label, which would fail on one that had been freed.
         item->setString("Gone");
         item->release();
       },
       0},
      {"a label item whose label was taken away",
       [](T*) {
         CCMenuItemFont* item = CCMenuItemFont::create("Go");
         // From here the setters have nothing to pass their values on to. The opacity reads 255
         // and not the 4 set below, so the value is not remembered either.
         item->setLabel(nullptr);
         item->setColor(ccc3(1, 2, 3));
         item->setOpacity(4);
         item->setString("x");
         item->setEnabled(false);
         EXPECT_EQ(item->getLabel(), nullptr);
         EXPECT_EQ(item->getOpacity(), 255);
       },
       0},
      {"a label that has another parent",
       [](T*) {
         CCMenuItemFont* item = CCMenuItemFont::create("Go");
         CCNode* old = item->getLabel();
         CCNode* holder = CCNode::create();
         CCLabelTTF* other = CCLabelTTF::create("x", "Marker Felt", 12);
         holder->addChild(other);
         // A node can have just one parent, so the label is refused with one log line and the item
         // keeps its old one.
         item->setLabel(other);
         EXPECT_EQ(item->getLabel(), old);
       },
       1},
      {"a label item without a label, or over a character map that does not load",
       [](T*) {
         EXPECT_EQ(CCMenuItemLabel::create(nullptr), nullptr);
         EXPECT_EQ(CCMenuItemAtlasFont::create("1", "absent.png", 8, 8, '0'), nullptr);
       },
       4},  // one of each item, two of the file reading and the texture cache
      {"the current selected and disabled images to their own setters",
       [](T* t) {
         CCSprite* selected = t->solidSprite("g.png", kGreen);
         CCSprite* disabled = t->solidSprite("b.png", kBlue);
         CCMenuItemSprite* item = CCMenuItemSprite::create(
             t->solidSprite("r.png", kRed), selected, disabled);
         item->retain();
         // After the drain the two images live through the item alone, so setting each one again
         // tests that it is not released on the way.
         drainPool();
         item->setSelectedImage(selected);
         item->setDisabledImage(disabled);
         EXPECT_EQ(item->getSelectedImage(), selected);
         EXPECT_EQ(selected->getParent(), item);
         // Touches the images after the setters ran, to show that they are still alive.
         item->setColor(ccc3(1, 2, 3));
         item->setEnabled(false);
         item->release();
       },
       0},
      {"the normal image to the selected setter",
       [](T* t) {
         CCSprite* normal = t->solidSprite("r.png", kRed);
         CCMenuItemSprite* item = CCMenuItemSprite::create(normal, nullptr);
         // The normal image is already a child of this item, so it cannot be added as the selected
         // one too. The slot stays empty and one line is logged.
         item->setSelectedImage(normal);
         EXPECT_EQ(item->getSelectedImage(), nullptr);
         EXPECT_EQ(item->getNormalImage(), normal);
       },
       1},
      {"no normal image any more",
       [](T* t) {
         CCMenuItemSprite* item = CCMenuItemSprite::create(
             t->solidSprite("r.png", kRed), nullptr);
         item->setNormalImage(nullptr);
         // The item takes its size from the normal image, so without one the size falls to zero.
         EXPECT_TRUE(item->getContentSize().equals(CCSize(0, 0)));
       },
       0},
      {"colour and opacity on an item whose images did not load, and through its menu",
       [](T*) {
         // The item is created even though its images are absent. Its colour and opacity keep
         // reading 255, since there is no image to hold the new values.
         CCMenuItemImage* item = CCMenuItemImage::create("absent-item.png", "absent-item.png");
         CCMenuItemToggle* toggle = toggleOfThree();
         CCMenu* menu = CCMenu::create(item, toggle, nullptr);
         item->setColor(ccc3(1, 2, 3));
         item->setOpacity(9);
         EXPECT_EQ(item->getColor().r, 255);
         EXPECT_EQ(item->getOpacity(), 255);
         // The menu passes its values to both items, so the one without images must be passed over
         // and the toggle still be reached.
         menu->setColor(ccc3(4, 5, 6));
         menu->setOpacity(10);
         EXPECT_EQ(toggle->getOpacity(), 10);
       },
       2},  // the file that does not load: two lines, once for both images
      {"a toggle without sub-items activated",
       [](T*) {
         CCMenuItemToggle* toggle = CCMenuItemToggle::create(nullptr);
         toggle->activate();
         // The largest 32-bit value, not 0, is the index while there is nothing to select.
         // Activating must not try to step through zero sub-items.
         EXPECT_EQ(toggle->getSelectedIndex(), 0xFFFFFFFFu);
       },
       0},
      {"an index beyond the sub-items",
       [](T*) {
         CCMenuItemToggle* toggle = toggleOfThree();
         // Three sub-items allow the indexes 0 to 2. Index 5 is refused with one line and the
         // selection stays.
         toggle->setSelectedIndex(5);
         EXPECT_EQ(toggle->getSelectedIndex(), 0u);
       },
       1},
      {"a toggle created empty, filled, then pressed",
       [](T* t) {
         CCMenuItemToggle* toggle = CCMenuItemToggle::create(nullptr);
         toggle->addSubItem(ProbeItem::create("0", 10, 10, nullptr, nullptr));
         toggle->addSubItem(ProbeItem::create("1", 10, 10, nullptr, nullptr));
         // Adding sub-items does not select one; that waits for the first activation.
         EXPECT_EQ(toggle->selectedItem(), nullptr);
         // The toggle shows nothing yet and so has no area a touch could hit. The size is given by
         // hand.
         toggle->setContentSize(CCSize(10, 10));
         t->scene()->addChild(CCMenu::create(toggle, nullptr));
         t->began(kMid, kMid);
         t->ended(kMid, kMid);
         EXPECT_EQ(toggle->getSelectedIndex(), 0u) << "the activation shows the first";
         EXPECT_EQ(takeLog(), "");
       },
       0},
      {"a shorter array of sub-items, then a press",
       [](T* t) {
         CCMenuItemToggle* toggle = toggleOfThree();
         toggle->setSelectedIndex(2);
         // The index still says 2 while just one sub-item is left. The press finds none to select,
         // and the activation on the lift then moves to index 0 and makes that sub-item the child.
         toggle->setSubItems(CCArray::createWithObject(ProbeItem::create("x", 10, 10, nullptr, nullptr)));
         t->scene()->addChild(CCMenu::create(toggle, nullptr));
         t->began(kMid, kMid);
         t->ended(kMid, kMid);
         EXPECT_EQ(toggle->getSelectedIndex(), 0u);
         EXPECT_EQ(takeLog(), "") << "index 2 names no sub-item: the press reaches none";
         EXPECT_EQ(toggle->getChildByTag(kCCCurrentItemTag), toggle->selectedItem());
       },
       0},
  };
  for (const MisuseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Log lines go to standard output, so this has to start before the case plays and stop before
    // the count.
    testing::internal::CaptureStdout();
    c.play(this);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLogLines(output), c.logLines) << output;
    // Captured text would otherwise be lost. HasFailure covers the whole test, so after one failed
    // case the output of later ones is printed too.
    if (HasFailure()) std::printf("%s", output.c_str());
    // Removed so that the next case's touches at the centre do not hit this case's menu, and the
    // log is emptied for the same reason.
    scene()->removeAllChildrenWithCleanup(true);
    takeLog();
  }
}

}  // namespace
}  // namespace gx::test
