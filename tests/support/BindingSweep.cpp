#include "support/BindingSweep.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <lua.hpp>

#include "engine/actions/CCActionManager.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCScheduler.h"
#include "engine/rendering/GLCalls.h"
#include "support/LuaTestFiles.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace gx::test {
namespace {

int g_seed = 0;
std::string g_call;

int sweepNote(lua_State* L) {
  g_call = luaL_checkstring(L, 1);
  return 0;
}

// What swept calls leave behind that nothing takes back: search paths and
// resolution directories (every lookup of a missing file probes all their
// pairs), and objects that scheduled their own update or run an endless
// action without ever being on a stage (the scheduler and the action manager
// hold them). The sweep starts these afresh now and then, so that a long run
// keeps its pace and its memory; the objects let go die there and then.
int sweepReset(lua_State*) {
  CCFileUtils::purgeSharedFileUtils();
  CCDirector* director = CCDirector::sharedDirector();
  director->getActionManager()->removeAllActions();
  // Everything but the action manager's own update (the lowest priority).
  director->getScheduler()->unscheduleAllWithMinPriority(INT_MIN + 1);
  return 0;
}

void printSweepCall() {
  if (!g_call.empty()) std::fprintf(stderr, "sweep seed %d died in: %s\n", g_seed, g_call.c_str());
}

long callsWanted(long byDefault) {
  const char* calls = std::getenv("GX_SWEEP_CALLS");
  return calls ? std::atol(calls) : byDefault;
}

void setPaths(lua_State* L, const char* name, const std::vector<std::string>& paths) {
  lua_createtable(L, static_cast<int>(paths.size()), 0);
  for (size_t i = 0; i < paths.size(); ++i) {
    lua_pushstring(L, paths[i].c_str());
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  lua_setglobal(L, name);
}

}  // namespace

std::vector<std::string> sweepSeedNames() {
  if (const char* seed = std::getenv("GX_SWEEP_SEED")) return {std::to_string(std::atoi(seed))};
  return {"1", "2", "3"};
}

void runBindingSweep(lua_State* L, int seed, const BindingSweep& sweep, const std::string& workingFolder) {
  const long wanted = callsWanted(sweep.defaultCalls);
  lua_register(L, "sweep_note", sweepNote);
  lua_register(L, "sweep_reset", sweepReset);
  g_seed = seed;
  lua_pushinteger(L, seed);
  lua_setglobal(L, "sweep_seed");
  lua_pushstring(L, GX_BINDING_SWEEP_DIR);
  lua_setglobal(L, "sweep_dir");
  lua_pushinteger(L, wanted);
  lua_setglobal(L, "sweep_calls_wanted");
  lua_pushstring(L, sweep.config.c_str());
  lua_setglobal(L, "sweep_config");
  setPaths(L, "sweep_manifests", sweep.manifests);
  setPaths(L, "sweep_known_manifests", sweep.knownManifests);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(printSweepCall);
#endif
  const std::filesystem::path previousFolder = std::filesystem::current_path();
  std::filesystem::current_path(workingFolder);
  const int failed = luaL_dostring(L,
                                   "local ok, e = xpcall(function() dofile(sweep_dir .. '/sweep.lua') end, "
                                   "debug.traceback) sweep_error = not ok and tostring(e) or nil");
  std::filesystem::current_path(previousFolder);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(nullptr);
#endif
  // GL refuses the values no call of it takes (a blend factor or a filter
  // of 2^31) and reports them; that is GL's defined answer, no part of
  // what the sweep checks. GL keeps one flag per kind of error, so a few
  // reads clear them all.
  for (int kind = 0; kind < 8 && gl::getError() != GL_NO_ERROR; ++kind) {
  }
  ASSERT_EQ(failed, 0) << lua_tostring(L, -1);
  lua_getglobal(L, "sweep_error");
  if (!lua_isnil(L, -1)) ADD_FAILURE() << "seed " << seed << ", " << g_call << ": " << lua_tostring(L, -1);
  lua_pop(L, 1);
  g_call.clear();
  lua_getglobal(L, "sweep_calls");
  EXPECT_GE(lua_tointeger(L, -1), wanted) << "too few calls swept";
  std::printf("sweep seed %d: %ld calls\n", seed, static_cast<long>(lua_tointeger(L, -1)));
  lua_pop(L, 1);
  failForEachText(L, "sweep_failures");
}

}  // namespace gx::test
