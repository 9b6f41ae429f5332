// What `tolua.cast` answers (an object's one value as a class the object is,
// nil for a class it is not), what a value the collector owns gives back
// whatever class a cast gives it, what the collector gives back for a node
// handed over without the script's own reference (held by its parent and by
// what of the engine runs it), what a view of an object (as a protocol, or
// as a native base beside its value's class) reaches while the object lives
// and after it died, how often a refused cast logs, and what a script
// walking a class table finds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <lua.hpp>

#include "engine/core/CCDirector.h"
#include "engine/core/CCObject.h"
#include "tests/script/ScriptProbe.h"
#include "tests/script/ScriptSceneTest.h"

namespace gx::test {
namespace {

using ScriptCastTest = ScriptSceneTest;

// Two full collections: the first runs the finalizers of what it found
// unreachable, the second frees them.
constexpr const char* kCollectTwice = "collectgarbage('collect') collectgarbage('collect')";

void drawFrames(int frames) {
  for (int i = 0; i < frames; ++i) CCDirector::sharedDirector()->drawScene();
}

TEST_F(ScriptCastTest, AValueTheCollectorOwnsIsReleasedWhateverClassACastGivesIt) {
  // Each case hands the collector a value holding one reference of the
  // script's, then casts it to its object's own class and uses it on `node`,
  // a node of the running scene. The cast class has no collector of its
  // own: the runtime's default one would free() the object.
  const struct {
    const char* name;
    const char* code;
  } cases[] = {
      {"reverse() as CCMoveBy",
       "local v = CCMoveBy:create(5, CCPoint(100, 0)):reverse() v:retain() assert(tolua.takeownership(v)) "
       "node:runAction(tolua.cast(v, 'CCMoveBy'))"},
      {"copyWithZone as CCMoveBy",
       "local v = CCMoveBy:create(5, CCPoint(100, 0)):copyWithZone(nil) assert(tolua.takeownership(v)) "
       "node:runAction(tolua.cast(v, 'CCMoveBy'))"},
      {"objectAtIndex as CCSprite",
       "local a = CCArray:create() a:addObject(CCSprite:create()) local v = a:objectAtIndex(0) v:retain() "
       "assert(tolua.takeownership(v)) node:addChild(tolua.cast(v, 'CCSprite'))"},
  };
  ASSERT_EQ(state.run("scene = CCScene:create() CCDirector:sharedDirector():runWithScene(scene)"), "");
  drawFrames(1);
  for (const auto& c : cases) {
    // The node's child list, and what every sprite shares, made first.
    ASSERT_EQ(state.run("node = CCNode:create() scene:addChild(node) node:addChild(CCSprite:create()) "
                        "node:removeAllChildrenWithCleanup(true)"),
              "")
        << c.name;
    ScriptProbe::drainPool();
    const unsigned int before = CCObject::liveObjectCount();
    ASSERT_EQ(state.run(c.code), "") << c.name;
    drawFrames(2);
    ASSERT_EQ(state.run(kCollectTwice), "") << c.name;
    // The engine's own reference keeps the object running.
    drawFrames(2);
    EXPECT_GT(CCObject::liveObjectCount(), before) << c.name;
    ASSERT_EQ(state.run("node:stopAllActions() node:removeAllChildrenWithCleanup(true)"), "") << c.name;
    ScriptProbe::drainPool();
    EXPECT_EQ(CCObject::liveObjectCount(), before) << c.name << ": the script's reference was not given back";
    ASSERT_EQ(state.run("node:removeFromParentAndCleanup(true) node = nil"), "") << c.name;
  }
}

TEST_F(ScriptCastTest, ACastToAClassTheObjectIsNotAnswersNilAndKeepsTheValuesClass) {
  const struct {
    const char* make;
    const char* cast;
    const char* type;  // the value's class, before and after
    const char* call;  // a call of the cast class
    const char* real;  // the object's class, as the log line names it
  } cases[] = {
      {"CCSprite:create()", "CCLabelTTF", "CCSprite", "setString('x')", "CCSprite"},
      {"CCMenu:create()", "CCSprite", "CCMenu", "setFlipX(true)", "CCMenu"},
      {"CCLayer:create()", "CCMenu", "CCLayer", "setEnabled(false)", "CCLayer"},
      {"CCNode:create()", "CCLayerColor", "CCNode", "setOpacity(3)", "CCNode"},
      {"CCLabelTTF:create('a', 'Arial', 12)", "CCMenuItemLabel", "CCLabelTTF", "setString('x')", "CCLabelTTF"},
  };
  for (const auto& c : cases) {
    const std::string setup = std::string("layer = CCLayer:create() layer:addChild(") + c.make + ", 0, 5) "
                              "v = layer:getChildByTag(5)";
    ASSERT_EQ(state.run(setup), "") << c.cast;
    testing::internal::CaptureStdout();
    const std::string result = state.run(std::string("assert(tolua.cast(v, '") + c.cast + "') == nil, 'cast')");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, "") << c.cast;
    EXPECT_NE(log.find(std::string("GX: tolua.cast to '") + c.cast + "' refused: the object is a '" + c.real + "'"),
              std::string::npos)
        << log;
    // The line names the script line that asked for the cast.
    EXPECT_NE(log.find(std::string("'") + c.real + "' ([string \"assert(tolua.cast(v, '" + c.cast), std::string::npos)
        << log;
    EXPECT_NE(log.find("\"]:1)\n"), std::string::npos) << log;
    EXPECT_EQ(state.run(std::string("local ok = pcall(function() tolua.cast(v, '") + c.cast + "'):" + c.call +
                        " end) assert(not ok, 'called')"),
              "")
        << c.cast;
    EXPECT_EQ(state.run(std::string("assert(tolua.type(v) == '") + c.type + "', tolua.type(v)) " +
                        "assert(tolua.type(layer:getChildByTag(5)) == '" + c.type + "', 'fetched again') " +
                        "assert(rawequal(layer:getChildByTag(5), v), 'one value')"),
              "")
        << c.cast;
  }
}

TEST_F(ScriptCastTest, ACastToAClassTheObjectIsAnswersItsOneValue) {
  // A copy is pushed as CCObject; a cast to its class gives that value its
  // class, a cast to a base leaves it.
  EXPECT_EQ(state.run("local m = CCMoveBy:create(1, CCPoint(3, 4)) "
                      "local c = m:copyWithZone(nil) assert(tolua.type(c) == 'CCObject') "
                      "local moveBy = tolua.cast(c, 'CCMoveBy') "
                      "assert(rawequal(moveBy, c), 'another value') "
                      "assert(tolua.type(c) == 'CCMoveBy', tolua.type(c)) "
                      "assert(rawequal(tolua.cast(c, 'CCAction'), c), 'a base') "
                      "assert(tolua.type(c) == 'CCMoveBy', 'a base cast changed the class') "
                      "assert(rawequal(tolua.cast(c, 'CCMoveBy'), c), 'its own class') "
                      "assert(moveBy:getDuration() == 1) c:release()"),
            "");
  // A child fetched as CCNode and cast to the class it is.
  EXPECT_EQ(state.run("local n = CCNode:create() n:addChild(CCSprite:create(), 0, 1) "
                      "local s = tolua.cast(n:getChildren():objectAtIndex(0), 'CCSprite') "
                      "s:setFlipX(true) assert(s:isFlipX())"),
            "");
}

TEST_F(ScriptCastTest, ARefusedCastLogsOnceForEachScriptLineThatAsks) {
  // A class test run on every child each frame: each line logs its first
  // refusal, with its place, and none after it.
  ASSERT_EQ(state.run("sprite = CCSprite:create() sprite:retain()"), "");
  const struct {
    const char* type;
    const char* line;  // the refusal's line, as logged
  } refusals[] = {
      {"CCLabelTTF", "GX: tolua.cast to 'CCLabelTTF' refused: the object is a 'CCSprite' (frames.lua:2)\n"},
      {"CCMenu", "GX: tolua.cast to 'CCMenu' refused: the object is a 'CCSprite' (frames.lua:3)\n"},
      {"NoSuchClass", "GX: tolua.cast to 'NoSuchClass' refused: no script type has that name (frames.lua:4)\n"},
  };
  constexpr const char* kFrames =
      "for frame = 1, 60 do\n"
      "  assert(tolua.cast(sprite, 'CCLabelTTF') == nil)\n"
      "  assert(tolua.cast(sprite, 'CCMenu') == nil)\n"
      "  assert(tolua.cast(sprite, 'NoSuchClass') == nil)\n"
      "end\n";
  lua_State* L = state.L();
  ASSERT_EQ(luaL_loadbuffer(L, kFrames, std::strlen(kFrames), "=frames.lua"), 0);
  lua_setglobal(L, "frames");
  testing::internal::CaptureStdout();
  ASSERT_EQ(state.run("frames() frames()"), "");
  const std::string log = testing::internal::GetCapturedStdout();
  for (const auto& refusal : refusals) {
    const size_t at = log.find(refusal.line);
    EXPECT_NE(at, std::string::npos) << refusal.type << "\n" << log;
    EXPECT_EQ(log.find(std::string("tolua.cast to '") + refusal.type + "'", at + std::strlen(refusal.line)),
              std::string::npos)
        << refusal.type << " logged again\n" << log;
  }
  // Another line asking logs its own first refusal.
  testing::internal::CaptureStdout();
  ASSERT_EQ(state.run("assert(tolua.cast(sprite, 'CCLabelTTF') == nil) sprite:release()"), "");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: tolua.cast to 'CCLabelTTF' refused"), std::string::npos);
}

TEST_F(ScriptCastTest, ClassTablesHoldOnlyNames) {
  // Every class table, its "const" twin's too, as the runtime's registry
  // names them; and the walk a game makes over a class's setters.
  EXPECT_EQ(state.run("local registry = debug.getregistry() local classes = 0 "
                      "for name, class in pairs(registry) do "
                      "  if type(name) == 'string' and type(class) == 'table' and registry[class] == name then "
                      "    classes = classes + 1 "
                      "    for key in pairs(class) do "
                      "      assert(type(key) == 'string', name .. ' holds a ' .. type(key) .. ' key') "
                      "    end "
                      "  end "
                      "end "
                      "assert(classes > 0, 'no class found') "
                      "local setters = 0 "
                      "for name in pairs(CCNode) do if name:sub(1, 3) == 'set' then setters = setters + 1 end end "
                      "assert(setters > 0, 'no setter of CCNode')"),
            "");
  // What casts and collectors need of a class still answers.
  EXPECT_EQ(state.run("local n = CCNode:create() n:addChild(CCSprite:create(), 0, 1) "
                      "assert(tolua.cast(n:getChildByTag(1), 'CCSprite')) "
                      "assert(tolua.cast(n:getChildByTag(1), 'CCLabelTTF') == nil)"),
            "");
}

TEST_F(ScriptCastTest, ACastToANativeBaseBesideTheValuesClassLeavesTheValueAsItIs) {
  // Each object's native base that its script class does not derive from:
  // the cast answers a value of that class (a view) for the call, and the
  // object's own value keeps its class and its methods.
  const struct {
    const char* make;
    const char* as;
    const char* own;   // a call of the value's own class
    const char* call;  // a call of the class cast to
  } cases[] = {
      {"CCLabelBMFont:create()", "CCSpriteBatchNode", "getString()", "getDescendants()"},
      {"CCMoveTo:create(1, CCPoint(1, 2))", "CCMoveBy", "getDuration()", "getDuration()"},
      {"CCTransitionFade:create(1, CCScene:create())", "CCTransitionScene", "getChildrenCount()",
       "getChildrenCount()"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(state.run(std::string("v = ") + c.make + " v:retain() kept = v class = tolua.type(v) as = '" + c.as +
                        "'"),
              "")
        << c.as;
    EXPECT_EQ(state.run(std::string("view = tolua.cast(v, as) "
                                    "assert(view and tolua.type(view) == as, 'the cast answers ' .. tolua.type(view)) "
                                    "assert(not rawequal(view, v), 'the value itself') "
                                    "assert(tolua.type(v) == class and tolua.type(kept) == class, tolua.type(v)) "
                                    "v:") +
                            c.own + " kept:" + c.own + " view:" + c.call +
                            " assert(rawequal(tolua.cast(v, as), view), 'one view while it is held') "
                            "assert(rawequal(tolua.cast(view, class), v), 'the view casts back') "
                            "assert(rawequal(tolua.cast(view, 'CCObject'), view), 'a base of the view') "
                            "assert(tolua.type(v) == class, 'after all casts: ' .. tolua.type(v))"),
              "")
        << c.as;
    ASSERT_EQ(state.run("v:release() v = nil kept = nil"), "") << c.as;
    ScriptProbe::drainPool();
    EXPECT_EQ(state.run("assert(tolua.isnull(view), 'the view of a dead object') view = nil"), "") << c.as;
  }
}

TEST_F(ScriptCastTest, AViewAsANativeBaseGivesBackAnOwnedValuesReferenceOnceWithIt) {
  // The collector owns a copy, its value marked while it was a CCObject; the
  // value then takes its class, and a view shows it as a native base that
  // passes for a CCObject too. Neither collected alone gives the reference
  // back; collected together they give it back once.
  ScriptProbe::drainPool();
  const unsigned int before = CCObject::liveObjectCount();
  ASSERT_EQ(state.run("c = CCMoveTo:create(1, CCPoint(1, 2)):copyWithZone(nil) assert(tolua.takeownership(c)) "
                      "assert(tolua.type(tolua.cast(c, 'CCMoveTo')) == 'CCMoveTo') "
                      "view = tolua.cast(c, 'CCMoveBy') assert(tolua.type(view) == 'CCMoveBy')"),
            "");
  ScriptProbe::drainPool();  // the copy's original
  ASSERT_EQ(state.run(std::string("view = nil ") + kCollectTwice), "");
  EXPECT_EQ(state.run("assert(not tolua.isnull(c), 'released with its view') assert(c:getDuration() == 1) "
                      "view = tolua.cast(c, 'CCMoveBy') c = nil " +
                      std::string(kCollectTwice) + " assert(not tolua.isnull(view), 'gone while its view is held') "
                                                   "assert(view:getDuration() == 1)"),
            "");
  EXPECT_GT(CCObject::liveObjectCount(), before);
  ASSERT_EQ(state.run(std::string("view = nil ") + kCollectTwice), "");
  EXPECT_EQ(CCObject::liveObjectCount(), before);
}

TEST_F(ScriptCastTest, ValuesThatAreNotEngineObjectsCastOnlyWithinTheirClassChain) {
  const struct {
    const char* code;
    const char* log;  // the line a refusal logs; "" for none
  } cases[] = {
      {"assert(tolua.cast(CCPoint(1, 2), 'CCRect') == nil)", "GX: tolua.cast to 'CCRect' refused: the value is a 'CCPoint'"},
      {"local p = CCPoint(1, 2) assert(rawequal(tolua.cast(p, 'CCPoint'), p))", ""},
      {"assert(tolua.cast(CCPoint(1, 2), 'CCSprite') == nil)",
       "GX: tolua.cast to 'CCSprite' refused: a 'CCPoint' value is no engine object the cast can check"},
      {"assert(tolua.cast(CCSprite:create(), 'CCPoint') == nil)",
       "GX: tolua.cast to 'CCPoint' refused: the 'CCSprite' value holds an engine object, and 'CCPoint' is no "
       "engine class"},
      {"assert(tolua.cast(CCSprite:create(), 'NoSuchClass') == nil)",
       "GX: tolua.cast to 'NoSuchClass' refused: no script type has that name"},
      {"assert(tolua.cast(nil, 'CCSprite') == nil) assert(tolua.cast(3, 'CCSprite') == nil) "
       "assert(tolua.cast(CCSprite:create(), 3) == nil) assert(tolua.cast(io.stdout, 'CCSprite') == nil)",
       ""},
      {"assert(tolua.cast(pointer, 'CCNode') == nil)",
       "GX: tolua.cast of a pointer to 'CCNode' refused: nothing says what it points to"},
  };
  lua_State* L = state.L();
  lua_pushlightuserdata(L, this);
  lua_setglobal(L, "pointer");
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    const std::string result = state.run(c.code);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, "") << c.code;
    if (*c.log) {
      EXPECT_NE(log.find(c.log), std::string::npos) << c.code << "\n" << log;
    } else {
      EXPECT_EQ(log, "") << c.code;
    }
  }
}

TEST_F(ScriptCastTest, ANodeHandedOverWithoutItsRetainLivesOnInItsParent) {
  // 50 sprites of the tree given to the collector without retain(): the
  // values collected before the pool's drain and after it. The parent's
  // reference is all each has; the collector takes none of it.
  ASSERT_EQ(state.run("local first = CCSprite:create()"), "");  // makes what every sprite shares
  for (const bool drainedFirst : {false, true}) {
    ScriptProbe::drainPool();
    const unsigned int before = CCObject::liveObjectCount();
    ASSERT_EQ(state.run("layer = CCLayer:create() layer:retain() "
                        "for i = 1, 50 do local s = CCSprite:create() layer:addChild(s, 0, i) "
                        "assert(tolua.takeownership(s)) end"),
              "");
    if (drainedFirst) ScriptProbe::drainPool();
    testing::internal::CaptureStdout();
    ASSERT_EQ(state.run(kCollectTwice), "");
    const std::string log = testing::internal::GetCapturedStdout();
    ScriptProbe::drainPool();
    ASSERT_EQ(state.run(kCollectTwice), "");
    EXPECT_EQ(state.run("for i = 1, 50 do local s = layer:getChildByTag(i) "
                        "assert(not tolua.isnull(s), 'gone') assert(s:retainCount() == 1, s:retainCount()) end"),
              "")
        << drainedFirst;
    // Once per class and state.
    const std::string line =
        "GX: a 'CCSprite' value was collected that held no reference of the script's (tolua.takeownership "
        "without retain()): nothing released\n";
    const size_t at = log.find(line);
    EXPECT_EQ(at != std::string::npos, !drainedFirst) << log;
    if (at != std::string::npos) EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
    ASSERT_EQ(state.run("layer:release() layer = nil"), "");
    EXPECT_EQ(CCObject::liveObjectCount(), before);
  }
}

TEST_F(ScriptCastTest, ANodeHandedOverWithoutItsRetainLivesOnWhateverOfTheEngineHoldsIt) {
  // A node of the running scene that runs actions, has a per-frame update or
  // takes touches or keys is held by the action manager, the scheduler or a
  // dispatcher too: none of those references is the script's. Handed over
  // with retain(), the collector gives back that one reference and no other.
  const struct {
    const char* name;
    const char* hold;
    const char* letGo;
  } cases[] = {
      {"an action", "n:runAction(CCMoveBy:create(60, CCPoint(100, 0)))", "n:stopAllActions()"},
      {"a repeating action", "n:runAction(CCRepeatForever:create(CCRotateBy:create(1, 90)))", "n:stopAllActions()"},
      {"a per-frame update", "n:scheduleUpdateWithPriorityLua(function() end, 0)", "n:unscheduleUpdate()"},
      {"touches", "n:setTouchEnabled(true)", "n:setTouchEnabled(false)"},
      {"keys", "n:setKeypadEnabled(true)", "n:setKeypadEnabled(false)"},
      {"all of them",
       "n:runAction(CCMoveBy:create(60, CCPoint(100, 0))) n:scheduleUpdateWithPriorityLua(function() end, 0) "
       "n:setTouchEnabled(true) n:setKeypadEnabled(true)",
       "n:stopAllActions() n:unscheduleUpdate() n:setTouchEnabled(false) n:setKeypadEnabled(false)"},
  };
  ASSERT_EQ(state.run("scene = CCScene:create() CCDirector:sharedDirector():runWithScene(scene) "
                      "local first = CCLayer:create() scene:addChild(first) first:setTouchEnabled(true) "
                      "first:setKeypadEnabled(true) first:runAction(CCMoveBy:create(1, CCPoint(1, 0))) "
                      "first:removeFromParentAndCleanup(true)"),
            "");
  drawFrames(2);
  ScriptProbe::drainPool();
  for (const bool retained : {false, true}) {
    for (const auto& c : cases) {
      const std::string name = std::string(c.name) + (retained ? ", retained" : "");
      ScriptProbe::drainPool();
      const unsigned int before = CCObject::liveObjectCount();
      ASSERT_EQ(state.run(std::string("local n = CCLayer:create() scene:addChild(n, 0, 7) ") + c.hold +
                          (retained ? " n:retain()" : "") + " assert(tolua.takeownership(n))"),
                "")
          << name;
      drawFrames(2);
      ScriptProbe::drainPool();
      ASSERT_EQ(state.run("references = scene:getChildByTag(7):retainCount() " + std::string(kCollectTwice)), "")
          << name;
      drawFrames(2);
      ScriptProbe::drainPool();
      EXPECT_EQ(state.run(std::string("local n = tolua.cast(scene:getChildByTag(7), 'CCLayer') assert(n and not tolua.isnull(n), 'gone') "
                                      "assert(n:retainCount() == references - ") +
                          (retained ? "1" : "0") + ", n:retainCount() .. ' of ' .. references) " + c.letGo),
                "")
          << name;
      drawFrames(2);
      ScriptProbe::drainPool();
      EXPECT_EQ(state.run("local n = tolua.cast(scene:getChildByTag(7), 'CCLayer') assert(n and not tolua.isnull(n), 'gone') "
                          "assert(n:retainCount() == 1, 'references: ' .. n:retainCount()) "
                          "n:removeFromParentAndCleanup(true)"),
                "")
          << name;
      ScriptProbe::drainPool();
      EXPECT_EQ(CCObject::liveObjectCount(), before) << name;
    }
  }
}

TEST_F(ScriptCastTest, AProtocolViewReachesItsObjectAndIsEmptiedAtItsDeath) {
  ASSERT_EQ(state.run("texture = CCRenderTexture:create(4, 4):getSprite():getTexture() "
                      "p = CCParticleBatchNode:createWithTexture(texture) p:retain() view = p.__CCTextureProtocol__ "
                      "assert(tolua.type(view) == 'CCTextureProtocol') "
                      "assert(rawequal(p.__CCTextureProtocol__, view), 'one view')"),
            "");
  EXPECT_EQ(state.run("assert(rawequal(tolua.cast(view, 'CCNode'), p), 'as CCNode') "
                      "assert(rawequal(tolua.cast(view, 'CCParticleBatchNode'), p), 'as its class') "
                      "assert(rawequal(tolua.cast(view, 'CCTextureProtocol'), view), 'as its own type') "
                      "assert(tolua.cast(view, 'CCSprite') == nil, 'as a class it is not') "
                      "assert(tolua.cast(view, 'CCNode'):getTag() == p:getTag())"),
            "");
  // Values the collector owns: the view keeps its object.
  ASSERT_EQ(state.run("local q = CCParticleBatchNode:createWithTexture(texture) q:retain() "
                      "assert(tolua.takeownership(q)) kept = q.__CCTextureProtocol__ q = nil " +
                      std::string(kCollectTwice) + " assert(not tolua.isnull(kept), 'gone with a view held') "
                      "tolua.cast(kept, 'CCNode'):setTag(9)"),
            "");
  ASSERT_EQ(state.run("p:release()"), "");
  ScriptProbe::drainPool();
  EXPECT_EQ(state.run("assert(tolua.isnull(view), 'a dead object\\'s view') "
                      "assert(tolua.cast(view, 'CCNode') == nil, 'cast') "
                      "assert(not pcall(function() return tolua.cast(view, 'CCNode'):getTag() end))"),
            "");
  // A new object, wherever it lies, has a view of its own.
  EXPECT_EQ(state.run("local q = CCParticleBatchNode:createWithTexture(texture) "
                      "assert(not tolua.isnull(q.__CCTextureProtocol__)) assert(tolua.isnull(view))"),
            "");
}

}  // namespace
}  // namespace gx::test
