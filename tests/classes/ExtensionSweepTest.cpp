// The seeded sweep of the bound functions (support/BindingSweep.h) over the
// extension and game script modules, with every native module open in the
// Lua engine. The makers and
// swept tables are lua/sweep/tables.lua, on top of the engine sweep's.
// GX_SWEEP_SEED runs one seed of choice and GX_SWEEP_CALLS the calls per
// seed (3,000 by default).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "DeviceServicesTest.h"
#include "Classes/LuaModuleRegistry.h"
#include "Classes/effects/Effects.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCApplication.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/script/CCLuaEngine.h"
#include "support/BindingSweep.h"
#include "support/GLTestContext.h"
#include "support/LuaFixtureFunctions.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

class SweepApplication : public CCApplication {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

std::vector<std::string> split(const std::string& paths) {
  std::vector<std::string> list;
  std::istringstream stream(paths);
  for (std::string path; std::getline(stream, path, '|');) list.push_back(path);
  return list;
}

// Documents, Caches and the device services as in a fresh process (the
// sweep schedules notifications and stores tokens), a GL view and an
// application object for the makers.
class ExtensionSweepTest : public DeviceServicesTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    DeviceServicesTest::SetUp();
    ASSERT_NE(sharedGLContext(), nullptr) << "no offscreen OpenGL ES 2.0 context";
    kmGLFreeAll();
    CCDirector* director = CCDirector::sharedDirector();
    director->setContentScaleFactor(1);
    director->setOpenGLView(&m_view);
  }
  void TearDown() override {
    Effects::purgeSharedEffects();
    CCScriptEngineManager::purgeSharedManager();
    CCShaderCache::purgeSharedShaderCache();
    CCTextureCache::purgeSharedTextureCache();
    CCFileUtils::purgeSharedFileUtils();
    DeviceServicesTest::TearDown();
    kmGLFreeAll();
  }

  SweepApplication m_application;
  TestGLView m_view{256, 256};
};

TEST_P(ExtensionSweepTest, EveryCallReturnsOrRaisesAScriptError) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  lua_State* L = engine->getLuaState();
  openNativeLuaModules(L);
  registerLuaFixtureFunctions(L, folder);
  runBindingSweep(L, std::stoi(GetParam()),
                  {split(GX_EXTENSION_BINDING_MANIFESTS), {GX_ENGINE_BINDING_MANIFEST},
                   std::string(GX_CLASSES_LUA_DIR) + "/sweep/tables.lua", 3000},
                  folder.path());
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExtensionSweepTest, ::testing::ValuesIn(sweepSeedNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return "seed" + info.param; });

}  // namespace
}  // namespace gx::test
