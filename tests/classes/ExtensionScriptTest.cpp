// Runs the script test files under lua/extensions through the Lua engine
// with every native module open and a GL view of the tests' offscreen
// context (256 x 256 points). Besides the harness, each file may call:
//   write_file(name, bytes)   a file in the search path's temporary folder
//   collect()                 a full garbage collection
//   clear_screen()            the framebuffer cleared to opaque black
//   read_pixel(x, y)          r, g, b, a of one pixel (origin bottom-left)
//   gl_error()                the oldest GL error since the last ask (0: none)
//   draw_quad(program)        the program used to draw the whole framebuffer
//                             from clip-space positions (attribute 0)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <lua.hpp>

#include "../actions/GridActionFixture.h"
#include "Classes/LuaModuleRegistry.h"
#include "Classes/effects/Effects.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/script/LuaBindingSupport.h"
#include "support/GLTestContext.h"
#include "support/LuaPixels.h"
#include "support/LuaTestFiles.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

const std::filesystem::path kScriptDir = std::filesystem::path(GX_CLASSES_LUA_DIR) / "extensions";

TemporaryFolder* g_folder = nullptr;

int writeFile(lua_State* L) {
  size_t length = 0;
  const char* bytes = luaL_checklstring(L, 2, &length);
  g_folder->write(luaL_checkstring(L, 1), std::string(bytes, length));
  return 0;
}

int collect(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

int drawQuad(lua_State* L) {
  auto* program = static_cast<CCGLProgram*>(tolua_tousertype(L, 1, nullptr));
  if (!program) return luaL_error(L, "draw_quad: no program");
  program->use();
  static const GLfloat corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition);
  ccGLStateBlendFunc(GL_ONE, GL_ZERO);
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, corners);
  gl::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
  return 0;
}

class ExtensionScriptTest : public GridActionFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    GridActionFixture::SetUp();
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path()});
    g_folder = &m_folder;
  }
  void TearDown() override {
    Effects::purgeSharedEffects();
    CCScriptEngineManager::purgeSharedManager();
    CCPoolManager::purgePoolManager();
    CCTextureCache::purgeSharedTextureCache();
    CCFileUtils::purgeSharedFileUtils();
    g_folder = nullptr;
    GridActionFixture::TearDown();
  }

  TemporaryFolder m_folder;
};

TEST_P(ExtensionScriptTest, CasesPass) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  lua_State* L = engine->getLuaState();
  openNativeLuaModules(L);
  lua_register(L, "write_file", writeFile);
  lua_register(L, "collect", collect);
  registerLuaPixels(L);
  lua_register(L, "draw_quad", drawQuad);
  runLuaTestFile(kScriptDir / (GetParam() + ".lua"));
  CCShaderCache::purgeSharedShaderCache();
}

INSTANTIATE_TEST_SUITE_P(Files, ExtensionScriptTest, ::testing::ValuesIn(luaFileNames(kScriptDir)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace gx::test
