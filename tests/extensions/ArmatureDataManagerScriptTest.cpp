// The data manager from Lua, in a real engine state with the native modules
// opened.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "ArmatureFixture.h"
#include "Classes/LuaModuleRegistry.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/script/CCLuaEngine.h"
#include "support/GLTestContext.h"
#include "support/LuaChunk.h"
#include "support/PngFixtures.h"

namespace gx::test {
namespace {

// Drives the armature data manager through its Lua binding, mostly by running chunks and comparing
// the error text they return, where an empty string means the chunk ran to its end. Setup installs
// the shared Lua engine, opens the native modules on its state and writes an image, an armature
// XML and a frame list for the chunks to load by name. Chunks within a test share one state, so a
// global set in one is read by the next. That lets the tests purge the manager or drain the pool
// between chunks and see what the old Lua values then report.
class ArmatureDataManagerScriptTest : public ArmatureFixture {
 protected:
  void SetUp() override {
    // A fatal failure during setup makes GoogleTest skip the test body, so no chunk tries to load
    // a texture without a context.
    ASSERT_NE(sharedGLContext(), nullptr) << "no offscreen OpenGL ES 2.0 context";
    ArmatureFixture::SetUp();
    CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    L = engine->getLuaState();
    // The modules must be open on this state before a chunk can name CCArmatureDataManager.
    openNativeLuaModules(L);
    // 4 x 4 pixels of four bytes each, 64 bytes in all.
    const std::vector<unsigned char> pixels(4 * 4 * 4, 200);
    const auto png = encodePng(PNG_FORMAT_RGBA, pixels, 4, 4);
    write("hero.png", std::string(png.begin(), png.end()));
    write("hero.xml", kHeroXml);
    // This list has no metadata dictionary and so states no format. The tests only ask that
    // body.png is found afterwards, not which rectangle it got.
    write("hero.plist",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
          "<key>body.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key>"
          "<string>{0,0}</string><key>sourceSize</key><string>{2,2}</string></dict></dict></dict></plist>\n");
  }
  void TearDown() override {
    ArmatureFixture::TearDown();
    // Both caches are shared by the whole process, so body.png and the hero.png texture would
    // otherwise still be there for the next test.
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
  }

  // Borrowed from the shared engine; the fixture does not close it.
  lua_State* L = nullptr;
};

// The chunk leaves kept and keptArmature as globals on purpose: its locals are gone when it
// returns, and the later chunks need the values to outlive the purge.
TEST_F(ArmatureDataManagerScriptTest, ScriptsLoadFindAndPurge) {
  EXPECT_EQ(runLuaChunk(L, R"(
    local manager = CCArmatureDataManager:sharedArmatureDataManager()
    assert(tolua.type(manager) == "CCArmatureDataManager")
    manager:addArmatureFileInfo("hero.png", "hero.plist", "hero.xml")
    local armature = manager:getArmatureData("hero")
    assert(armature ~= nil and tolua.type(armature) == "CCArmatureData")
    assert(manager:getArmatureData("hero") == armature, "one object, one value")
    assert(manager:getArmatureData("nobody") == nil)
    assert(manager:getAnimationData("hero") ~= nil)
    assert(manager:getTextureData("body.png") ~= nil)
    assert(manager:getTextureData("nothing.png") == nil)
    assert(tolua.type(manager:getAnimationDatas()) == "CCDictionary")
    manager:addArmatureData("copy", armature)
    assert(manager:getArmatureData("copy") == armature)
    manager:addArmatureFileInfo("hero", "unused", "hero.png", "hero.plist", "hero.xml")
    manager:addConfigDataFromFile("hero.xml")
    manager:addSpriteFrameFromFile("hero.plist", "hero.png")
    assert(manager:init() == true)
    assert(manager:getArmatureData("copy") == nil)
    manager:removeAll()
    manager:addArmatureFileInfo("hero.png", "hero.plist", "hero.xml")
    kept = manager
    keptArmature = manager:getArmatureData("hero")
    CCArmatureDataManager:purgeArmatureSystem()
  )"),
            "");
  EXPECT_NE(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("body.png"), nullptr);
  // The Lua value is still reachable after the purge, but the native manager behind it is gone.
  // The binding must answer with an error before it uses the pointer.
  EXPECT_EQ(runLuaChunk(L, "kept:getArmatureData('hero')"), "invalid 'self' in function 'getArmatureData'");
  EXPECT_EQ(runLuaChunk(L, "kept:removeAll()"), "invalid 'self' in function 'removeAll'");
  EXPECT_EQ(runLuaChunk(L, "assert(not tolua.isnull(keptArmature))"), "") << "still pending in the pool";
  // The purge drops the manager's hold on the record, yet the autorelease pool still has one. Only
  // draining the pool destroys the record, which is why isnull changes between the two checks.
  drainPool();
  EXPECT_EQ(runLuaChunk(L, "assert(tolua.isnull(keptArmature))"), "") << "the record died with the frame";
  EXPECT_EQ(runLuaChunk(L, R"(
    local fresh = CCArmatureDataManager:sharedArmatureDataManager()
    assert(fresh:getArmatureData("hero") == nil, "a new, empty manager")
  )"),
            "");
}

// The number in each case is the Lua stack position of the refused argument, with the manager
// itself at 1. In addArmatureData('a', nil) the text is 2 and the nil is 3.
TEST_F(ArmatureDataManagerScriptTest, NilArgumentsAreRefused) {
  const std::vector<RefusedArgument> cases = {
      {"m:getArmatureData(nil)", "getArmatureData", 2},
      {"m:getAnimationData(nil)", "getAnimationData", 2},
      {"m:getTextureData(nil)", "getTextureData", 2},
      {"m:addArmatureData('a', nil)", "addArmatureData", 3},
      {"m:addArmatureData(nil, m:getArmatureData('hero'))", "addArmatureData", 2},
      {"m:addAnimationData('a', nil)", "addAnimationData", 3},
      {"m:addTextureData('a', nil)", "addTextureData", 3},
      {"m:addConfigDataFromFile(nil)", "addConfigDataFromFile", 2},
      {"m:addSpriteFrameFromFile('hero.plist', nil)", "addSpriteFrameFromFile", 3},
      {"m:addArmatureFileInfo('a', 'b', nil, 'hero.plist', 'hero.xml')", "addArmatureFileInfo", 4},
      // The three-text form falls back to the five-text form, which misses its last.
      {"m:addArmatureFileInfo(nil, 'hero.plist', 'hero.xml')", "addArmatureFileInfo", 5, "[no object]", "string"},
  };
  // The cases all call through the global m. The XML is loaded first so that
  // getArmatureData('hero') yields a real record, leaving the nil name as the only bad argument in
  // the case that uses it.
  ASSERT_EQ(runLuaChunk(L, "m = CCArmatureDataManager:sharedArmatureDataManager()\n"
                           "m:addConfigDataFromFile('hero.xml')"),
            "");
  expectRefused(L, cases);
}

}  // namespace
}  // namespace gx::test
