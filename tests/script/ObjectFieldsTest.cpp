// Fields a script stores on an engine object live as long as the object:
// its script value is kept while the object lives, however long no script
// variable refers to it, and goes with the object's death.
#include <gtest/gtest.h>

#include "engine/core/CCDirector.h"
#include "tests/script/ScriptProbe.h"
#include "tests/script/ScriptSceneTest.h"

namespace gx::test {
namespace {

using ObjectFieldsTest = ScriptSceneTest;

// Two full collections: the first runs the finalizers of what it found
// unreachable (every engine type has one), the second frees them.
constexpr const char* kCollectTwice = "collectgarbage('collect') collectgarbage('collect')";

TEST_F(ObjectFieldsTest, ARunningScenesFieldsLiveWithItAndGoWithIt) {
  // `watched` sees the field tables without keeping them.
  ASSERT_EQ(state.run("local scene = CCScene:create() "
                      "local layer = CCLayer:create() "
                      "scene:addChild(layer, 0, 42) "
                      "scene.level = 3 "
                      "scene.data = {} "
                      "layer.tagline = 'hello' "
                      "layer.data = {} "
                      "watched = setmetatable({scene.data, layer.data}, {__mode = 'v'}) "
                      "CCDirector:sharedDirector():runWithScene(scene)"),
            "");
  CCDirector::sharedDirector()->drawScene();
  ASSERT_EQ(state.run(kCollectTwice), "");
  EXPECT_EQ(state.run("local scene = CCDirector:sharedDirector():getRunningScene() "
                      "assert(scene.level == 3, 'scene field: ' .. tostring(scene.level)) "
                      "local layer = scene:getChildByTag(42) "
                      "assert(layer.tagline == 'hello', 'layer field: ' .. tostring(layer.tagline))"),
            "");
  ASSERT_EQ(state.run(kCollectTwice), "");
  EXPECT_EQ(state.run("assert(watched[1] and watched[2])"), "") << "fields gone while their objects live";

  // The scene and its layer die: their values, and the fields, may go.
  ASSERT_EQ(state.run("CCDirector:sharedDirector():replaceScene(CCScene:create())"), "");
  CCDirector::sharedDirector()->drawScene();
  ScriptProbe::drainPool();
  ASSERT_EQ(state.run(kCollectTwice), "");
  EXPECT_EQ(state.run("assert(watched[1] == nil, 'scene') assert(watched[2] == nil, 'layer')"), "")
      << "fields outlive their objects";
}

TEST_F(ObjectFieldsTest, ValuesTheCollectorOwnsStillGoWhenNoScriptRefersToThem) {
  // A field that refers back to the value is the cycle that keeping the
  // value would make permanent.
  const struct {
    const char* name;
    const char* make;
  } cases[] = {
      {"new_local", "local p = ScriptProbe:new_local() p.self = p p.data = {} return p"},
      {"takeownership", "local p = ScriptProbe:new() p.self = p p.data = {} tolua.takeownership(p) return p"},
  };
  for (const auto& c : cases) {
    ScriptProbe::drainPool();
    const int live = ScriptProbe::liveCount();
    ASSERT_EQ(state.run(std::string("local function make() ") + c.make + " end "
                        "watched = setmetatable({make().data}, {__mode = 'v'})"),
              "")
        << c.name;
    EXPECT_EQ(ScriptProbe::liveCount(), live + 1) << c.name;
    ASSERT_EQ(state.run(kCollectTwice), "");
    EXPECT_EQ(ScriptProbe::liveCount(), live) << c.name << ": the collector did not release the object";
    EXPECT_EQ(state.run("assert(watched[1] == nil)"), "") << c.name << ": its fields stayed";
  }
}

}  // namespace
}  // namespace gx::test
