// The binding runtime links and behaves as the engine's bindings expect:
// a class registered through tolua++ on a LuaJIT state is callable from Lua,
// and argument checks raise the runtime's own error text.
#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#include <tolua++.h>

#include "support/LuaChunk.h"

namespace {

struct Counter {
  int value = 0;
};

int Counter_new(lua_State* L) {
  tolua_Error err;
  if (!tolua_isusertable(L, 1, "Counter", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
    tolua_error(L, "#ferror in function 'new'.", &err);
    return 0;
  }
  tolua_pushusertype_and_takeownership(L, new Counter(), "Counter");
  return 1;
}

int Counter_collect(lua_State* L) {
  delete static_cast<Counter*>(tolua_tousertype(L, 1, nullptr));
  return 0;
}

int Counter_add(lua_State* L) {
  tolua_Error err;
  if (!tolua_isusertype(L, 1, "Counter", 0, &err) || !tolua_isnumber(L, 2, 0, &err) ||
      !tolua_isnoobj(L, 3, &err)) {
    tolua_error(L, "#ferror in function 'add'.", &err);
    return 0;
  }
  auto* self = static_cast<Counter*>(tolua_tousertype(L, 1, nullptr));
  if (!self) {
    tolua_error(L, "invalid 'self' in function 'add'", nullptr);
    return 0;
  }
  self->value += static_cast<int>(tolua_tonumber(L, 2, 0));
  tolua_pushnumber(L, self->value);
  return 1;
}

void openCounter(lua_State* L) {
  tolua_open(L);
  tolua_usertype(L, "Counter");
  tolua_module(L, nullptr, 0);
  tolua_beginmodule(L, nullptr);
  tolua_cclass(L, "Counter", "Counter", "", Counter_collect);
  tolua_beginmodule(L, "Counter");
  tolua_function(L, "new", Counter_new);
  tolua_function(L, "add", Counter_add);
  tolua_endmodule(L);
  tolua_endmodule(L);
}

class ToluaSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    openCounter(L);
  }
  void TearDown() override { lua_close(L); }

  // Runs a chunk; returns "" on success or the error message without the
  // "chunk:line: " position that Lua's error function puts before it.
  std::string run(const char* code) { return gx::test::runLuaChunk(L, code); }

  lua_State* L = nullptr;
};

TEST_F(ToluaSmokeTest, BoundClassIsCallableFromLua) {
  ASSERT_EQ(run("local c = Counter:new(); c:add(2); result = c:add(40)"), "");
  lua_getglobal(L, "result");
  EXPECT_EQ(lua_tonumber(L, -1), 42);
}

TEST_F(ToluaSmokeTest, ArgumentErrorsUseTheRuntimeText) {
  struct Case {
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      {"Counter:new():add('x')",
       "error in function 'add'.\n     argument #2 is 'string'; 'number' expected.\n"},
      {"Counter.add(1, 1)",
       "error in function 'add'.\n     argument #1 is 'number'; 'Counter' expected.\n"},
      // The runtime lets nil pass as a user type: the receiver check is the binding's own.
      {"Counter.add(nil, 1)", "invalid 'self' in function 'add'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.code), c.message) << c.code;
  }
}

}  // namespace
