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
// The same file runs the seeded sweep of the bound functions
// (lua/sweep/sweep.lua) for a few seeds; GX_SWEEP_SEED runs one seed of
// choice and GX_SWEEP_CALLS the calls per seed (7,000 by default). The
// sweep notes each call before making it: if the process dies
// there, the seed and the call are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/actions/CCActionTiledGrid.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCIMEDispatcher.h"
#include "engine/core/CCPoolManager.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCProgressTimer.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCTouch.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCApplication.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/script/LuaBindingSupport.h"
#include "support/GLTestContext.h"
#include "support/LuaPixels.h"
#include "support/LuaTestFiles.h"
#include "support/PngFixtures.h"
#include "support/TemporaryFolder.h"
#include "support/TestGLView.h"
#include "tests/script/ScriptTestState.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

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

int advance(lua_State* L) {
  CCDirector::sharedDirector()->getScheduler()->update(static_cast<float>(lua_tonumber(L, 1)));
  return 0;
}

TemporaryFolder* g_pngFolder = nullptr;

int solidPng(lua_State* L) {
  std::vector<unsigned char> pixels;
  for (int i = 0; i < 16 * 16; ++i) {
    for (int c = 2; c <= 5; ++c) pixels.push_back(static_cast<unsigned char>(lua_tointeger(L, c)));
  }
  const std::vector<unsigned char> png = encodePng(PNG_FORMAT_RGBA, pixels, 16, 16);
  const std::string path = g_pngFolder->write(lua_tostring(L, 1), std::string(png.begin(), png.end()));
  lua_pushstring(L, path.c_str());
  return 1;
}

int rgbaPng(lua_State* L) {
  size_t length = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(lua_tolstring(L, 4, &length));
  const std::vector<unsigned char> pixels(bytes, bytes + length);
  const std::vector<unsigned char> png = encodePng(PNG_FORMAT_RGBA, pixels, static_cast<int>(lua_tointeger(L, 2)),
                                                   static_cast<int>(lua_tointeger(L, 3)));
  const std::string path = g_pngFolder->write(lua_tostring(L, 1), std::string(png.begin(), png.end()));
  lua_pushstring(L, path.c_str());
  return 1;
}

int writeFile(lua_State* L) {
  size_t length = 0;
  const char* bytes = lua_tolstring(L, 2, &length);
  const std::string path = g_pngFolder->write(lua_tostring(L, 1), std::string(bytes, length));
  lua_pushstring(L, path.c_str());
  return 1;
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

int newTouch(lua_State* L) {
  auto* touch = new CCTouch();
  touch->setTouchInfo(static_cast<int>(lua_tointeger(L, 1)), static_cast<float>(lua_tonumber(L, 2)),
                      static_cast<float>(lua_tonumber(L, 3)));
  touch->autorelease();
  pushObject(L, touch, "CCTouch");
  return 1;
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

int drainPool(lua_State*) {
  CCPoolManager::sharedPoolManager()->pop();
  return 0;
}

int shakyTiles(lua_State* L) {
  pushObject(L, CCShakyTiles3D::create(1, CCSize(4, 3), 2, true), "CCShakyTiles3D");
  return 1;
}

int newAnimation(lua_State* L) {
  auto* texture = new CCTexture2D();
  const std::vector<unsigned char> pixels(16 * 16 * 4, 255);
  texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSize(16, 16));
  texture->autorelease();
  CCAnimation* animation = CCAnimation::create();
  animation->addSpriteFrameWithTexture(texture, CCRect(0, 0, 16, 16));
  animation->setDelayPerUnit(0.1f);
  pushObject(L, animation, "CCAnimation");
  return 1;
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

int g_sweepSeed = 0;
std::string g_sweepCall;

int sweepNote(lua_State* L) {
  g_sweepCall = luaL_checkstring(L, 1);
  return 0;
}

// Swept calls add search paths and resolution directories that are never
// taken back; every lookup of a missing file probes all their pairs. The
// sweep starts the file utilities afresh now and then so that its speed
// stays even over a long run.
int sweepResetFiles(lua_State*) {
  CCFileUtils::purgeSharedFileUtils();
  return 0;
}

void printSweepCall() {
  if (!g_sweepCall.empty()) std::fprintf(stderr, "sweep seed %d died in: %s\n", g_sweepSeed, g_sweepCall.c_str());
}

void registerHelpers(lua_State* L) {
  lua_register(L, "new_scene", newScene);
  lua_register(L, "draw_frame", drawFrame);
  lua_register(L, "show_scene", showScene);
  lua_register(L, "running_node", runningNode);
  registerLuaPixels(L);
  lua_register(L, "purge_shaders", purgeShaders);
  lua_register(L, "advance", advance);
  lua_register(L, "solid_png", solidPng);
  lua_register(L, "rgba_png", rgbaPng);
  lua_register(L, "write_file", writeFile);
  lua_register(L, "touch", touch);
  lua_register(L, "new_touch", newTouch);
  lua_register(L, "insert_text", insertText);
  lua_register(L, "drain_pool", drainPool);
  lua_register(L, "shaky_tiles", shakyTiles);
  lua_register(L, "new_animation", newAnimation);
  lua_register(L, "new_progress_timer", newProgressTimer);
  lua_register(L, "progress_percentage", progressPercentage);
  lua_pushstring(L, GX_ENGINE_BINDING_MANIFEST);
  lua_setglobal(L, "binding_manifest");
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
    g_pngFolder = &pngFolder;
    g_view = &view;
    registerHelpers(L);
    runLuaTestFile(kScriptDir / "gl" / (GetParam() + ".lua"));
    g_pngFolder = nullptr;
    g_view = nullptr;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GLScriptTest, ::testing::ValuesIn(luaFileNames(kScriptDir / "gl")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

std::vector<int> sweepSeeds() {
  if (const char* seed = std::getenv("GX_SWEEP_SEED")) return {std::atoi(seed)};
  return {1, 2, 3};
}

// Calls per seed: 7,000 (21,000 over the three seeds) unless GX_SWEEP_CALLS
// asks for more, as a long run by hand does.
long sweepCallsWanted() {
  const char* calls = std::getenv("GX_SWEEP_CALLS");
  return calls ? std::atol(calls) : 7000;
}

class BindingSweepTest : public GLScriptTest {};

TEST_P(BindingSweepTest, EveryCallReturnsOrRaisesAScriptError) {
  ProbeApplication application;
  TestGLView view(256, 256);
  ScriptTestState state;
  CCDirector::sharedDirector()->setOpenGLView(&view);
  lua_State* L = state.L();
  TemporaryFolder pngFolder;
  g_pngFolder = &pngFolder;
  registerHelpers(L);
  lua_register(L, "sweep_note", sweepNote);
  lua_register(L, "sweep_reset_files", sweepResetFiles);
  g_sweepSeed = std::stoi(GetParam());
  lua_pushinteger(L, g_sweepSeed);
  lua_setglobal(L, "sweep_seed");
  lua_pushstring(L, (kScriptDir / "sweep").c_str());
  lua_setglobal(L, "sweep_dir");
  lua_pushinteger(L, sweepCallsWanted());
  lua_setglobal(L, "sweep_calls_wanted");
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(printSweepCall);
#endif
  // Swept calls that write files by relative path (a render texture's
  // saveToFile) write into the temporary folder.
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  std::filesystem::current_path(pngFolder.path());
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  ASSERT_EQ(engine->runScriptString("local ok, e = xpcall(function() dofile(sweep_dir .. '/sweep.lua') end, "
                                    "debug.traceback) sweep_error = not ok and tostring(e) or nil"),
            0);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(nullptr);
#endif
  std::filesystem::current_path(workingFolder);
  lua_getglobal(L, "sweep_error");
  if (!lua_isnil(L, -1)) ADD_FAILURE() << "seed " << g_sweepSeed << ", " << g_sweepCall << ": " << lua_tostring(L, -1);
  lua_pop(L, 1);
  g_sweepCall.clear();
  lua_getglobal(L, "sweep_calls");
  EXPECT_GE(lua_tointeger(L, -1), sweepCallsWanted()) << "too few calls swept";
  std::printf("sweep seed %d: %ld calls\n", g_sweepSeed, static_cast<long>(lua_tointeger(L, -1)));
  lua_pop(L, 1);
  lua_getglobal(L, "sweep_failures");
  const int failures = static_cast<int>(lua_objlen(L, -1));
  for (int i = 1; i <= failures; ++i) {
    lua_rawgeti(L, -1, i);
    ADD_FAILURE() << lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  g_pngFolder = nullptr;
}

std::vector<std::string> sweepSeedNames() {
  std::vector<std::string> names;
  for (int seed : sweepSeeds()) names.push_back(std::to_string(seed));
  return names;
}

INSTANTIATE_TEST_SUITE_P(Seeds, BindingSweepTest, ::testing::ValuesIn(sweepSeedNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return "seed" + info.param; });

}  // namespace
}  // namespace gx::test
