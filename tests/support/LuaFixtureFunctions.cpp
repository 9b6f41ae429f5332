/*
 * Lets Lua scripts create PNG files, engine objects and time steps. Each function reads its
 * arguments from the Lua stack; those that write files end in pushWritten, which finds the folder
 * in the closure's first upvalue and returns the path. Engine objects reach the script through
 * pushObject.
 */
#include "support/LuaFixtureFunctions.h"

#include <string>
#include <vector>

#include <lua.hpp>
#include <png.h>

#include "engine/actions/CCActionTiledGrid.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCTouch.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/script/LuaBindingSupport.h"
#include "support/PngFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// Works only inside a closure made by registerLuaFixtureFunctions, which stores the folder as
// upvalue 1.
TemporaryFolder& folderOf(lua_State* L) {
  return *static_cast<TemporaryFolder*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int pushWritten(lua_State* L, const std::string& name, const std::vector<unsigned char>& bytes) {
  const std::string path = folderOf(L).write(name, std::string(bytes.begin(), bytes.end()));
  // Lua copies the string, so the local path may go out of scope.
  lua_pushstring(L, path.c_str());
  return 1;
}

int solidPng(lua_State* L) {
  std::vector<unsigned char> pixels;
  for (int i = 0; i < 16 * 16; ++i) {
    // Arguments 2 to 5 are the four channels of each pixel. The cast keeps the low 8 bits, so 256
    // becomes 0; a missing argument also reads as 0.
    for (int c = 2; c <= 5; ++c) pixels.push_back(static_cast<unsigned char>(lua_tointeger(L, c)));
  }
  return pushWritten(L, lua_tostring(L, 1), encodePng(PNG_FORMAT_RGBA, pixels, 16, 16));
}

int rgbaPng(lua_State* L) {
  size_t length = 0;
  // Taking the length keeps zero bytes in the string. It must hold width * height * 4 bytes, as
  // the encoder reads that many: 2 x 3 pixels need 24.
  const auto* bytes = reinterpret_cast<const unsigned char*>(lua_tolstring(L, 4, &length));
  const std::vector<unsigned char> pixels(bytes, bytes + length);
  return pushWritten(L, lua_tostring(L, 1),
                     encodePng(PNG_FORMAT_RGBA, pixels, static_cast<int>(lua_tointeger(L, 2)),
                               static_cast<int>(lua_tointeger(L, 3))));
}

int writeFile(lua_State* L) {
  size_t length = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(lua_tolstring(L, 2, &length));
  return pushWritten(L, lua_tostring(L, 1), std::vector<unsigned char>(bytes, bytes + length));
}

int newTouch(lua_State* L) {
  auto* touch = new CCTouch();
  touch->setTouchInfo(static_cast<int>(lua_tointeger(L, 1)), static_cast<float>(lua_tonumber(L, 2)),
                      static_cast<float>(lua_tonumber(L, 3)));
  // Hands the reference from new to the autorelease pool, so nothing here has to release the
  // touch.
  touch->autorelease();
  pushObject(L, touch, "CCTouch");
  return 1;
}

int newAnimation(lua_State* L) {
  auto* texture = new CCTexture2D();
  // 1024 bytes of 255: every pixel is opaque white.
  const std::vector<unsigned char> pixels(16 * 16 * 4, 255);
  texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSize(16, 16));
  texture->autorelease();
  CCAnimation* animation = CCAnimation::create();
  animation->addSpriteFrameWithTexture(texture, CCRect(0, 0, 16, 16));
  animation->setDelayPerUnit(0.1f);
  pushObject(L, animation, "CCAnimation");
  return 1;
}

int shakyTiles(lua_State* L) {
  pushObject(L, CCShakyTiles3D::create(1, CCSize(4, 3), 2, true), "CCShakyTiles3D");
  return 1;
}

int drainPool(lua_State*) {
  CCPoolManager::sharedPoolManager()->pop();
  return 0;
}

int advance(lua_State* L) {
  // Steps the scheduler directly, without a pass through the director's main loop.
  CCDirector::sharedDirector()->getScheduler()->update(static_cast<float>(lua_tonumber(L, 1)));
  return 0;
}

}  // namespace

void registerLuaFixtureFunctions(lua_State* L, TemporaryFolder& folder) {
  const struct {
    const char* name;
    lua_CFunction function;
  } functions[] = {{"solid_png", solidPng},     {"rgba_png", rgbaPng},         {"write_file", writeFile},
                   {"new_touch", newTouch},     {"new_animation", newAnimation}, {"shaky_tiles", shakyTiles},
                   {"drain_pool", drainPool},   {"advance", advance}};
  for (const auto& entry : functions) {
    // Every closure gets the folder, even those that ignore it. Light userdata is a bare pointer
    // that Lua does not collect, so ownership stays with the caller.
    lua_pushlightuserdata(L, &folder);
    lua_pushcclosure(L, entry.function, 1);
    lua_setglobal(L, entry.name);
  }
}

}  // namespace gx::test
