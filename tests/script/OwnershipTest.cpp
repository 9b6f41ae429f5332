// What `tolua.takeownership` does with the value of an engine object, what a
// cycle through a value the collector owns keeps, and what the value of a
// dead object keeps.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>
#include <tolua++.h>

#include "engine/core/CCObject.h"
#include "tests/script/ScriptProbe.h"
#include "tests/script/ScriptSceneTest.h"

namespace gx::test {
namespace {

using OwnershipTest = ScriptSceneTest;

// Two full collections: the first runs the finalizers of what it found
// unreachable, the second frees them.
constexpr const char* kCollectTwice = "collectgarbage('collect') collectgarbage('collect')";

TEST_F(OwnershipTest, TheCollectorReleasesEngineObjectsOfClassesWithoutACollectorOfTheirOwn) {
  // Each value gets the script's reference (retain) and a field on itself;
  // its object, with whatever it holds, dies when the value is collected.
  const struct {
    const char* name;
    const char* make;
  } cases[] = {
      {"CCString", "CCString:create('x')"},
      {"const CCString",
       "(function() local d = CCDictionary:create() d:setObject(CCString:create('x'), 'k') "
       "return d:valueForKey('k') end)()"},
      {"CCNode with a child", "(function() local n = CCNode:create() n:addChild(CCNode:create()) return n end)()"},
      {"CCSprite with a child", "(function() local s = CCSprite:create() s:addChild(CCNode:create()) return s end)()"},
  };
  for (const auto& c : cases) {
    // The first sprite makes what every sprite shares.
    ASSERT_EQ(state.run(std::string("local first = ") + c.make), "") << c.name;
    ScriptProbe::drainPool();
    const unsigned int before = CCObject::liveObjectCount();
    // The collector stopped meanwhile: its own pace would take some of the
    // dropped values before they are counted.
    ASSERT_EQ(state.run(std::string("collectgarbage('stop') for i = 1, 1000 do local v = ") + c.make +
                        " v:retain() assert(tolua.takeownership(v), 'not taken') v.me = v end"),
              "")
        << c.name;
    ScriptProbe::drainPool();
    EXPECT_GE(CCObject::liveObjectCount(), before + 1000) << c.name << ": the script's references";
    ASSERT_EQ(state.run(std::string("collectgarbage('restart') ") + kCollectTwice), "") << c.name;
    EXPECT_EQ(CCObject::liveObjectCount(), before) << c.name << ": objects kept after their values went";
  }
}

TEST_F(OwnershipTest, AnObjectSomethingElseHoldsLivesOnWhenItsValueIsCollected) {
  ASSERT_EQ(state.run("parent = CCNode:create() parent:retain() "
                      "local child = CCNode:create() parent:addChild(child, 0, 7) "
                      "child:retain() tolua.takeownership(child)"),
            "");
  ScriptProbe::drainPool();
  ASSERT_EQ(state.run(kCollectTwice), "");
  EXPECT_EQ(state.run("local child = parent:getChildByTag(7) "
                      "assert(not tolua.isnull(child), 'gone') "
                      "assert(child:retainCount() == 1, 'references: ' .. child:retainCount()) "
                      "parent:release()"),
            "");
}

TEST_F(OwnershipTest, AValueWhoseClassHasNoCollectorIsRefused) {
  // The runtime's default collector would free the singleton.
  testing::internal::CaptureStdout();
  const std::string result = state.run(
      "local files = CCFileUtils:sharedFileUtils() "
      "assert(tolua.takeownership(files) == false, 'taken') files = nil " +
      std::string(kCollectTwice) + " assert(type(CCFileUtils:sharedFileUtils():getWriteablePath()) == 'string')");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, "");
  EXPECT_NE(log.find("GX: tolua.takeownership of a 'CCFileUtils' value refused: its class has no collector"),
            std::string::npos)
      << log;
}

TEST_F(OwnershipTest, AStoppedCollectorStaysStopped) {
  // Values new and already owned: no collection is needed for either.
  ASSERT_EQ(state.run("collectgarbage('stop') "
                      "for i = 1, 100 do local v = CCNode:create() v:retain() assert(tolua.takeownership(v)) "
                      "assert(not tolua.takeownership(v), 'owned twice') end "
                      "local p = ScriptProbe:new_local() assert(not tolua.takeownership(p), 'new_local owned twice') "
                      "assert(not collectgarbage('isrunning'), 'restarted')"),
            "");

  // An earlier value of the same object that still waits for its finalizer
  // holds the address's mark: the collection that runs the finalizer first
  // leaves the collector stopped, and each value gives back one reference.
  ASSERT_EQ(state.run("parent = CCNode:create() parent:retain() "
                      "local child = CCNode:create() parent:addChild(child, 0, 7) child:retain() child:retain()"),
            "");
  lua_State* L = state.L();
  ASSERT_EQ(state.run("waiting = parent:getChildByTag(7)"), "");
  lua_getglobal(L, "waiting");
  void* address = *static_cast<void**>(lua_touserdata(L, -1));
  auto* earlier = static_cast<void**>(lua_newuserdata(L, sizeof(void*)));
  *earlier = address;
  lua_getmetatable(L, -2);
  lua_setmetatable(L, -2);
  ASSERT_TRUE(tolua_register_gc(L, lua_gettop(L)));
  lua_pop(L, 2);
  ASSERT_EQ(state.run("waiting = nil"), "");
  ScriptProbe::drainPool();
  EXPECT_EQ(state.run("local child = parent:getChildByTag(7) "
                      "assert(child:retainCount() == 3, 'references: ' .. child:retainCount()) "
                      "assert(tolua.takeownership(child), 'not taken') "
                      "assert(not collectgarbage('isrunning'), 'restarted') "
                      "assert(child:retainCount() == 2, 'the earlier value did not give its reference back')"),
            "");
  ASSERT_EQ(state.run("collectgarbage('restart') " + std::string(kCollectTwice)), "");
  EXPECT_EQ(state.run("assert(parent:getChildByTag(7):retainCount() == 1) parent:release()"), "");
}

TEST_F(OwnershipTest, ADeadObjectsValueKeepsNoFields) {
  ASSERT_EQ(state.run("stale = CCLayer:create() stale.big = {} stale.n = 3 "
                      "watched = setmetatable({stale.big}, {__mode = 'v'})"),
            "");
  ScriptProbe::drainPool();  // the layer dies
  ASSERT_EQ(state.run(kCollectTwice), "");
  EXPECT_EQ(state.run("assert(tolua.isnull(stale), 'alive') "
                      "assert(watched[1] == nil, 'field kept') assert(stale.n == nil, 'field readable')"),
            "");
}

TEST_F(OwnershipTest, ACycleThroughAValueTheCollectorOwnsIsKeptUntilTheScriptBreaksIt) {
  // The owner holds the other probe natively; the other's field leads back
  // to the owner's value, which the collector owns. `watched` sees the held
  // probe's value without keeping it (its object's life keeps it).
  const struct {
    const char* name;
    const char* make;
    int kept;
  } cases[] = {
      {"a back-link", "owner:setOther(held) held.back = owner", 2},
      {"a back-link set to nil", "owner:setOther(held) held.back = owner held.back = nil", 0},
      {"create, not new_local", "owner = ScriptProbe:create() owner:setOther(held) held.back = owner", 0},
  };
  for (const auto& c : cases) {
    ScriptProbe::drainPool();
    ASSERT_EQ(state.run(kCollectTwice), "");
    const int live = ScriptProbe::liveCount();
    ASSERT_EQ(state.run(std::string("do local owner = ScriptProbe:new_local() local held = ScriptProbe:create() ") +
                        "watched = setmetatable({held}, {__mode = 'v'}) " + c.make + " end"),
              "")
        << c.name;
    ScriptProbe::drainPool();
    ASSERT_EQ(state.run(kCollectTwice), "");
    EXPECT_EQ(ScriptProbe::liveCount(), live + c.kept) << c.name;
    if (c.kept == 0) continue;
    // Broken later, from the held probe's value.
    ASSERT_EQ(state.run("watched[1].back = nil"), "") << c.name;
    ASSERT_EQ(state.run(kCollectTwice), "");
    EXPECT_EQ(ScriptProbe::liveCount(), live) << c.name << ": broken";
  }
}

}  // namespace
}  // namespace gx::test
