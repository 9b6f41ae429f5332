// Layers hand touches, keys and accelerometer samples to Lua handlers
// through the Lua engine; a touch handler's answer is the claim.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include <lua.hpp>

#include "engine/core/CCDirector.h"
#include "engine/core/CCKeypadDispatcher.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/AccelerometerDispatcher.h"
#include "engine/platform/CCAccelerometerBridge.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/script/LuaBindingSupport.h"
#include "engine/script/toluafix.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

// A 512 x 384 frame showing a 1024 x 768 design: a platform touch at frame
// pixel (x, y) is at design point (2x, 2y) from the top left, which is
// (2x, 768 - 2y) in GL coordinates under the 2D projection.
class CCLuaEngineLayerTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    kmGLFreeAll();
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1024, 768, kResolutionExactFit);
    director->setProjection(kCCDirectorProjection2D);
    // record(name, answer) builds a handler that logs its name, the event and the coordinates,
    // then returns what answer(event) decides. A table of points is written in braces, and extra
    // arguments are appended with commas. Tests can thus compare the whole order of calls as one
    // string.
    ASSERT_EQ(state.run("log = {} "
                        "function record(name, answer) "
                        "  return function(event, x, y, ...) "
                        "    local text = name .. ' ' .. tostring(event) "
                        "    if type(x) == 'table' then text = text .. ' {' .. table.concat(x, ',') .. '}' "
                        "    elseif x then text = text .. ' ' .. x .. ',' .. y end "
                        "    for _, v in ipairs({...}) do text = text .. ',' .. v end "
                        "    log[#log + 1] = text "
                        "    return answer(event) "
                        "  end "
                        "end"),
              "");
  }
  void TearDown() override {
    // The dispatcher is shared between tests, so it is dropped here and no layer of this test
    // receives the next one's samples.
    AccelerometerDispatcher::purgeSharedDispatcher();
    CCDirector::sharedDirector()->setOpenGLView(nullptr);  // deletes the view
    kmGLFreeAll();
    GLTest::TearDown();
  }

  // The handler id of the value of a Lua expression.
  int handler(const std::string& expression) {
    EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), 0) << lua_tostring(L, -1);
    const int id = refScriptFunction(L, lua_gettop(L), 0);
    lua_pop(L, 1);
    return id;
  }
  // The log lines since the last call, joined by " | ".
  std::string log() {
    // Calls table.concat(log, ' | ') through the C API. The call replaces the function and its two
    // arguments with one result, so two values remain, the table library and the text, and both
    // are popped once the text is copied. An empty log gives an empty string.
    lua_getglobal(L, "table");
    lua_getfield(L, -1, "concat");
    lua_getglobal(L, "log");
    lua_pushstring(L, " | ");
    lua_call(L, 2, 1);
    const std::string text = lua_tostring(L, -1);
    lua_pop(L, 2);
    EXPECT_EQ(state.run("log = {}"), "");
    return text;
  }
  // A running, touch-enabled layer in the running scene.
  CCLayer* runningLayer(int touchHandler, bool multiTouch, int priority, bool swallows) {
    // The handler and the touch switch are set before the layer joins the scene, so it enters with
    // its input already on. The layer comes from create(), and the scene's reference is what keeps
    // it for the rest of the test.
    CCLayer* layer = CCLayer::create();
    layer->registerScriptTouchHandler(touchHandler, multiTouch, priority, swallows);
    layer->setTouchEnabled(true);
    scene()->addChild(layer);
    return layer;
  }
  CCScene* scene() {
    CCDirector* director = CCDirector::sharedDirector();
    // runWithScene only names the next scene; drawing a frame makes it the running one. Without
    // that frame the return below would have no scene to give. Later calls reuse the same scene,
    // so several layers end up side by side.
    if (!director->getRunningScene()) {
      director->runWithScene(CCScene::create());
      director->drawScene();
    }
    return director->getRunningScene();
  }
  // Sends one touch through the view's platform entry point given by phase. The view takes arrays
  // of ids and coordinates, so the addresses of the single values serve as arrays of length 1.
  void touch(void (CCEGLViewProtocol::*phase)(int, const intptr_t[], const float[], const float[]),
             intptr_t id, float x, float y) {
    (view->*phase)(1, &id, &x, &y);
  }

  // Handed to the director in SetUp, which deletes it when the view is cleared in TearDown; the
  // fixture must not delete it.
  TestGLView* view = new TestGLView(512, 384);
  ScriptTestState state;
  lua_State* L = state.L();
};

TEST_F(CCLuaEngineLayerTest, AHandlerThatAnswersTrueClaimsTheTouchAndGetsItsMoveAndEnd) {
  // The front layer declines touches on the left half, the back layer
  // takes whatever reaches it.
  runningLayer(handler("record('front', function(event) return event == 0 and claimFront end)"),
               false, -10, true);
  // Priority 0 comes after the front layer's -10, so this handler sees a touch only when the front
  // one has declined it.
  runningLayer(handler("record('back', function() return true end)"), false, 0, true);

  // The front handler looks this global up on every call, so changing it between touches changes
  // the answer without registering again. Having declined the began, the front layer gets neither
  // the move nor the end.
  EXPECT_EQ(state.run("claimFront = false"), "");
  touch(&CCEGLViewProtocol::onTouchesBegan, 1, 100, 50);
  touch(&CCEGLViewProtocol::onTouchesMoved, 1, 110, 60);
  touch(&CCEGLViewProtocol::onTouchesEnded, 1, 120, 70);
  EXPECT_EQ(log(), "front 0 200,668 | back 0 200,668 | back 1 220,648 | back 2 240,628")
      << "declined by the front layer, the touch goes on to the back one";

  EXPECT_EQ(state.run("claimFront = true"), "");
  // Frame point (0.5, 383.5) doubles to (1, 767) in the design, and 768 - 767 gives y 1. The
  // cancel at (1, 383) becomes (2, 2) in the same way. The back layer logs nothing, because the
  // front one swallows what it claims.
  touch(&CCEGLViewProtocol::onTouchesBegan, 2, 0.5f, 383.5f);
  touch(&CCEGLViewProtocol::onTouchesCancelled, 2, 1, 383);
  EXPECT_EQ(log(), "front 0 1,1 | front 3 2,2") << "claimed and swallowed by the front layer";
}

TEST_F(CCLuaEngineLayerTest, ALayerThatRegistersAgainInItsBeganGetsTheRestOfItsTouch) {
  // Each snippet changes the card's registration while its began is still being handled. The drag
  // case retains the card around the removal, since leaving the parent drops the parent's
  // reference and could otherwise free the layer inside its own handler.
  const struct {
    const char* name;
    const char* inBegan;
  } cases[] = {
      {"moved to a drag layer",
       "card:retain() card:removeFromParentAndCleanup(false) dragLayer:addChild(card) card:release()"},
      {"its priority changed", "card:setTouchPriority(-5)"},
      {"touches turned off and on", "card:setTouchEnabled(false) card:setTouchEnabled(true)"},
  };
  // The chunk below asks the director for the running scene, so one has to exist before the first
  // case.
  scene();
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // The scene is emptied first, so the previous case's card cannot answer this touch. The
    // snippet runs on the began event only, while the handler answers true for every event.
    ASSERT_EQ(state.run(std::string("local scene = CCDirector:sharedDirector():getRunningScene() "
                                    "scene:removeAllChildrenWithCleanup(true) "
                                    "local hand = CCLayer:create() "
                                    "scene:addChild(hand) "
                                    "dragLayer = CCLayer:create() "
                                    "scene:addChild(dragLayer) "
                                    "card = CCLayer:create() "
                                    "card:registerScriptTouchHandler(record('card', function(event) "
                                    "  if event == CCTOUCHBEGAN then ") +
                        test.inBegan +
                        " end "
                        "  return true "
                        "end), false, 0, true) "
                        "card:setTouchEnabled(true) "
                        "hand:addChild(card)"),
              "");
    touch(&CCEGLViewProtocol::onTouchesBegan, 1, 100, 50);
    touch(&CCEGLViewProtocol::onTouchesMoved, 1, 110, 60);
    touch(&CCEGLViewProtocol::onTouchesEnded, 1, 120, 70);
    // One line for each phase shows both that the claim survived the new registration and that the
    // began was not delivered a second time.
    EXPECT_EQ(log(), "card 0 200,668 | card 1 220,648 | card 2 240,628");
  }
}

TEST_F(CCLuaEngineLayerTest, TheAnswerClaimsWhenItIsANonZeroNumberOrTrue) {
  // Numbers are cut to whole ones before the test against zero: 2.7 becomes 2 and claims, 0.5
  // becomes 0 and does not. The string '3' converts to a number, while 'yes' and a table do not. A
  // handler that raises an error claims nothing.
  const struct {
    const char* answer;
    bool claims;
  } cases[] = {
      {"true", true},   {"1", true},       {"-2", true},    {"2.7", true},    {"'3'", true},
      {"0.5", false},   {"false", false},  {"nil", false},  {"0", false},     {"'yes'", false},
      {"{}", false},    {"error('no')", false},
  };
  auto* finger = new CCTouch();
  for (const auto& test : cases) {
    SCOPED_TRACE(test.answer);
    CCLayer* layer = CCLayer::create();
    layer->registerScriptTouchHandler(handler(std::string("function() return ") + test.answer + " end"),
                                      false, 0, true);
    // The layer is called directly, without a scene or dispatcher, so the result is the handler's
    // answer alone. No event object is needed for that.
    EXPECT_EQ(layer->touchBegan(finger, nullptr), test.claims);
  }
  EXPECT_FALSE(CCLayer::create()->touchBegan(finger, nullptr)) << "no handler claims nothing";
  // The stack must be level after every case, including the one whose handler raised an error.
  EXPECT_EQ(lua_gettop(L), 0);
  finger->release();
}

TEST_F(CCLuaEngineLayerTest, AMultiTouchHandlerGetsEveryPhaseWithTheLocations) {
  // The handler answers 0, which would claim nothing for a single-touch handler, yet the move and
  // the end still arrive: in multi-touch mode the answer does not decide who gets the later
  // phases.
  runningLayer(handler("record('all', function() return 0 end)"), true, -99, true);
  touch(&CCEGLViewProtocol::onTouchesBegan, 7, 10, 20);
  touch(&CCEGLViewProtocol::onTouchesMoved, 7, 30, 40);
  touch(&CCEGLViewProtocol::onTouchesEnded, 7, 30, 40);
  // Frame point (10, 20) is (20, 40) in the design and so (20, 728) in GL coordinates; (30, 40)
  // gives (60, 688).
  EXPECT_EQ(log(), "all 0 {20,728} | all 1 {60,688} | all 2 {60,688}");
}

TEST_F(CCLuaEngineLayerTest, KeysAndSamplesReachTheirHandlers) {
  CCLayer* layer = runningLayer(handler("record('touch', function() return 0 end)"), false, 0, true);
  layer->registerScriptKeypadHandler(handler("record('key', function() return 0 end)"));
  layer->registerScriptAccelerateHandler(handler("record('tilt', function() return 0 end)"));
  layer->setAccelerometerEnabled(true);

  // The key methods are called on the layer itself, so this covers the way from layer to script
  // and not the keypad dispatcher.
  layer->backKeyClicked();
  layer->menuKeyClicked();
  // The back key is also a touch at the view's top-left corner.
  EXPECT_EQ(log(), "key 1 | touch 5 0,768 | key 2");

  // Turned to the interface, landscape right: (x, y) becomes (-y, x).
  AccelerometerDispatcher::sharedAccelerometerDispather()->didAccelerate(0.5, -0.25, -1, 7);
  // An accelerometer handler has no event argument, so the turned x, 0.25, lands in the recorder's
  // event slot and is followed by a space. Depth and time pass through unturned.
  EXPECT_EQ(log(), "tilt 0.25 0.5,-1,7");
  layer->unregisterScriptAccelerateHandler();
  AccelerometerDispatcher::sharedAccelerometerDispather()->didAccelerate(0.5, -0.25, -1, 8);
  EXPECT_EQ(log(), "");
}

// A screen that turns its input on or off from its own "enter" and "exit"
// handlers, or from a child's, however that interleaves with the layer's own
// registration as it enters: while it runs it is registered once, and when
// the scene goes nothing holds it.
TEST_F(CCLuaEngineLayerTest, AScreenIsRegisteredOnceHoweverItsHandlersTurnItsInputAndIsFreedWhenItGoes) {
  // The case that moves the screen guards itself with the moved flag, because joining holder can
  // fire "enter" again and the handler would otherwise move it without end. The holder is added to
  // the scene before the screen, so it is already in place as the new parent.
  const struct {
    const char* name;
    const char* enabledBefore;  // "true" or "false": the input before the screen enters
    const char* ownEnter;       // run in the screen's own "enter"
    const char* childEnter;     // run in its child's "enter", before the screen's
    unsigned int registered;    // while the screen runs
  } cases[] = {
      {"turned on in its own enter, off in its exit", "false", "screen:SET(true)", "", 1},
      {"on before, turned off and on in its own enter", "true", "screen:SET(false) screen:SET(true)", "", 1},
      {"on before, turned on again in its own enter", "true", "screen:SET(true)", "", 1},
      {"turned on in a child's enter", "false", "", "screen:SET(true)", 1},
      {"on before, turned off in a child's enter", "true", "", "screen:SET(false)", 0},
      {"on before, moved to another parent in its own enter", "true",
       "if not moved then moved = true screen:retain() screen:removeFromParentAndCleanup(false) "
       "holder:addChild(screen) screen:release() screen:SET(true) end",
       "", 1},
  };
  // Pairs each setter with a way to count what the matching dispatcher holds for a layer, so every
  // case above runs unchanged against all three inputs.
  const struct {
    const char* setter;
    std::function<unsigned int(CCObject*)> registrations;
  } inputs[] = {
      {"setKeypadEnabled",
       [](CCObject* layer) { return CCDirector::sharedDirector()->getKeypadDispatcher()->referencesTo(layer); }},
      {"setTouchEnabled",
       [](CCObject* layer) { return CCDirector::sharedDirector()->getTouchDispatcher()->referencesTo(layer); }},
      {"setAccelerometerEnabled",
       [](CCObject* layer) {
         CCAccelerometerDelegate* delegate = CCDirector::sharedDirector()->getAccelerometer()->getDelegate();
         // The accelerometer has one delegate, so the count is 1 or 0. The delegate is a different
         // base of the layer, hence the cast across to CCObject before comparing. No delegate
         // casts to null, which is not the layer and counts as 0.
         return dynamic_cast<CCObject*>(delegate) == layer ? 1u : 0u;
       }},
  };
  // Puts the real setter name in place of each SET in the script. The search resumes where the
  // replacement starts, which ends only because the setter names contain no capital SET
  // themselves.
  const auto withSetter = [](std::string code, const std::string& setter) {
    for (size_t at = code.find("SET"); at != std::string::npos; at = code.find("SET", at)) {
      code.replace(at, 3, setter);
    }
    return code;
  };
  // replaceScene in the chunk needs a running scene to replace.
  scene();
  for (const auto& input : inputs) {
    for (const auto& test : cases) {
      SCOPED_TRACE(std::string(input.setter) + ": " + test.name);
      // The input is set to its starting state before any handler is registered and before the
      // screen joins the scene. The globals screen, holder and moved are what the snippets use,
      // and each pass assigns them anew.
      ASSERT_EQ(state.run(withSetter(std::string("moved = false "
                                                 "local scene = CCScene:create() "
                                                 "holder = CCNode:create() "
                                                 "scene:addChild(holder) "
                                                 "screen = CCLayer:create() "
                                                 "screen:SET(") +
                                         test.enabledBefore +
                                         ") "
                                         "screen:registerScriptHandler(function(event) "
                                         "  if event.name == 'enter' then " +
                                         test.ownEnter +
                                         "  elseif event.name == 'exit' then screen:SET(false) end "
                                         "end) "
                                         "local child = CCNode:create() "
                                         "child:registerScriptHandler(function(event) "
                                         "  if event.name == 'enter' then " +
                                         test.childEnter +
                                         "  end "
                                         "end) "
                                         "screen:addChild(child) "
                                         "scene:addChild(screen) "
                                         "CCDirector:sharedDirector():replaceScene(scene)",
                                     input.setter)),
                "");
      CCDirector* director = CCDirector::sharedDirector();
      // The new scene takes over only when a frame is drawn, so the "enter" handlers run in this
      // call.
      director->drawScene();
      lua_getglobal(L, "screen");
      // The script value is turned into the layer's pointer for the checks in C++. It adds no
      // reference, so it must not be used once the scene has been replaced.
      auto* layer = static_cast<CCLayer*>(tolua_tousertype(L, -1, nullptr));
      lua_pop(L, 1);
      ASSERT_TRUE(layer && layer->isRunning());
      EXPECT_EQ(input.registrations(layer), test.registered);

      // The switch to an empty scene happens in the next drawn frame. That runs the screen's
      // "exit" handler, which turns the input off.
      director->replaceScene(CCScene::create());
      director->drawScene();
      // Objects made by create() are also held by the autorelease pool until it is popped. Without
      // this the screen would still be alive at the next check, whether or not a dispatcher held
      // it.
      CCPoolManager::sharedPoolManager()->pop();
      // The script's own value outlives the layer and reads as null once the layer is deleted, so
      // a registration left behind in a dispatcher would show up here.
      EXPECT_EQ(state.run("assert(tolua.isnull(screen), 'the screen is alive') screen = nil holder = nil"), "");
    }
  }
}

}  // namespace
}  // namespace gx::test
