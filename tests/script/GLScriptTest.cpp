// Runs the script test files under tests/script/lua/gl, which need a GL
// view: the director draws through a view of the tests' offscreen context,
// 256 x 256 points, and an application object exists. Besides the harness, each file may call:
//   new_scene()         a new autoreleased CCScene
//   show_scene(scene)   the scene run (or put in place of the running one)
//                       and one frame drawn: its nodes are running
//   running_node()      a new autoreleased CCNode in a new scene, shown
//   draw_frame()        one director frame (scene changes take effect)
//   clear_screen()      the framebuffer cleared to opaque black
//   read_pixel(x, y)    r, g, b, a of one pixel (origin bottom-left)
//   purge_shaders()     the shader cache purged (built again on next use)
//   advance(dt)         the director's scheduler stepped by dt seconds
//   solid_png(name, r, g, b, a)  a 16 x 16 PNG of one colour in a temporary
//                       folder; returns its full path
//   rgba_png(name, width, height, bytes)  a PNG of those RGBA rows (top row
//                       first) in the same folder; returns its full path
//   write_file(name, bytes)  a file of those bytes in the same folder; returns
//                       its full path
//   touch(phase, x, y)  a touch ("began", "moved", "ended" or "cancelled")
//                       through the view's entry points, at GL point (x, y)
//   new_touch(id, x, y) a new autoreleased touch at view point (x, y)
//   insert_text(text)   keyboard text through the input-method dispatcher
//   drain_pool()        the autorelease pool drained, as after a frame
//   shaky_tiles()       a new autoreleased CCShakyTiles3D (scripts make
//                       further ones from it: its create is a method)
//   new_animation()     a new autoreleased CCAnimation of one frame of a
//                       16 x 16 texture, 0.1 s
//   new_progress_timer(sprite)  a new autoreleased CCProgressTimer showing
//                       the sprite; progress_percentage(timer) its percentage
// The same file runs the seeded sweep of the engine module's bound functions
// (lua/sweep/sweep.lua with lua/sweep/tables.lua, support/BindingSweep.h)
// for a few seeds; GX_SWEEP_SEED runs one seed of choice and GX_SWEEP_CALLS
// the calls per seed (7,000 by default).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <lua.hpp>

#include "engine/core/CCDirector.h"
#include "engine/core/CCIMEDispatcher.h"
#include "engine/rendering/CCProgressTimer.h"
#include "engine/rendering/CCSprite.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCApplication.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/script/LuaBindingSupport.h"
#include "support/BindingSweep.h"
#include "support/GLTestContext.h"
#include "support/LuaFixtureFunctions.h"
#include "support/LuaPixels.h"
#include "support/LuaTestFiles.h"
#include "support/TemporaryFolder.h"
#include "support/TestGLView.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

const std::filesystem::path kScriptDir = GX_LUA_TEST_DIR;

int newScene(lua_State* L) {
  CCScene* scene = CCScene::create();
  pushObject(L, scene, "CCScene");
  return 1;
}

void show(CCScene* scene) {
  CCDirector* director = CCDirector::sharedDirector();
  if (director->getRunningScene()) {
    director->replaceScene(scene);
  } else {
    director->runWithScene(scene);
  }
  director->drawScene();
}

int showScene(lua_State* L) {
  show(static_cast<CCScene*>(tolua_tousertype(L, 1, nullptr)));
  return 0;
}

int runningNode(lua_State* L) {
  CCScene* scene = CCScene::create();
  CCNode* node = CCNode::create();
  scene->addChild(node);
  show(scene);
  pushObject(L, node, "CCNode");
  return 1;
}

int drawFrame(lua_State*) {
  CCDirector::sharedDirector()->drawScene();
  return 0;
}

CCEGLViewProtocol* g_view = nullptr;

int touch(lua_State* L) {
  const std::string phase = lua_tostring(L, 1);
  const intptr_t ids[] = {1};
  const float xs[] = {static_cast<float>(lua_tonumber(L, 2))};
  const float ys[] = {256 - static_cast<float>(lua_tonumber(L, 3))};
  if (phase == "began") g_view->onTouchesBegan(1, ids, xs, ys);
  if (phase == "moved") g_view->onTouchesMoved(1, ids, xs, ys);
  if (phase == "ended") g_view->onTouchesEnded(1, ids, xs, ys);
  if (phase == "cancelled") g_view->onTouchesCancelled(1, ids, xs, ys);
  return 0;
}

int insertText(lua_State* L) {
  size_t length = 0;
  const char* text = lua_tolstring(L, 1, &length);
  CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, static_cast<int>(length));
  return 0;
}

int purgeShaders(lua_State*) {
  CCShaderCache::purgeSharedShaderCache();
  return 0;
}

int newProgressTimer(lua_State* L) {
  auto* sprite = static_cast<CCSprite*>(tolua_tousertype(L, 1, nullptr));
  pushObject(L, CCProgressTimer::create(sprite), "CCProgressTimer");
  return 1;
}

int progressPercentage(lua_State* L) {
  auto* timer = static_cast<CCProgressTimer*>(tolua_tousertype(L, 1, nullptr));
  lua_pushnumber(L, timer ? timer->getPercentage() : -1);
  return 1;
}

void registerHelpers(lua_State* L, TemporaryFolder& folder) {
  lua_register(L, "new_scene", newScene);
  lua_register(L, "draw_frame", drawFrame);
  lua_register(L, "show_scene", showScene);
  lua_register(L, "running_node", runningNode);
  registerLuaPixels(L);
  registerLuaFixtureFunctions(L, folder);
  lua_register(L, "purge_shaders", purgeShaders);
  lua_register(L, "touch", touch);
  lua_register(L, "insert_text", insertText);
  lua_register(L, "new_progress_timer", newProgressTimer);
  lua_register(L, "progress_percentage", progressPercentage);
  lua_pushstring(L, (kScriptDir / "shared").c_str());
  lua_setglobal(L, "shared_lua_dir");
}

class ProbeApplication : public CCApplication {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

class GLScriptTest : public GLTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    kmGLFreeAll();
  }
  void TearDown() override {
    kmGLFreeAll();
    GLTest::TearDown();
  }
};

TEST_P(GLScriptTest, CasesPass) {
  ProbeApplication application;
  TestGLView view(256, 256);
  {
    ScriptTestState state;
    CCDirector::sharedDirector()->setOpenGLView(&view);
    lua_State* L = state.L();
    TemporaryFolder pngFolder;
    g_view = &view;
    registerHelpers(L, pngFolder);
    runLuaTestFile(kScriptDir / "gl" / (GetParam() + ".lua"));
    g_view = nullptr;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GLScriptTest, ::testing::ValuesIn(luaFileNames(kScriptDir / "gl")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

class BindingSweepTest : public GLScriptTest {};

// Calls per seed: 7,000 (21,000 over the three seeds) unless GX_SWEEP_CALLS
// asks for more, as a long run by hand does.
TEST_P(BindingSweepTest, EveryCallReturnsOrRaisesAScriptError) {
  ProbeApplication application;
  TestGLView view(256, 256);
  ScriptTestState state;
  CCDirector::sharedDirector()->setOpenGLView(&view);
  lua_State* L = state.L();
  TemporaryFolder pngFolder;
  registerHelpers(L, pngFolder);
  // Swept calls that write files (a render texture's saveToFile, both
  // forms) write into the temporary folder, the writable folder.
  DeviceFolders::setDocumentsDirectory(pngFolder.path());
  runBindingSweep(L, std::stoi(GetParam()),
                  {{GX_ENGINE_BINDING_MANIFEST}, {}, (kScriptDir / "sweep" / "tables.lua").string(), 7000},
                  pngFolder.path());
  DeviceFolders::setDocumentsDirectory("");
}

INSTANTIATE_TEST_SUITE_P(Seeds, BindingSweepTest, ::testing::ValuesIn(sweepSeedNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return "seed" + info.param; });

}  // namespace
}  // namespace gx::test
