// What the script host remembers of a state's classes by their metatables'
// addresses goes with the state: a later state may make a table at one of
// those addresses for another class.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/script/ObjectClass.h"
#include "support/EngineTest.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

using ObjectClassTest = EngineTest;

TEST_F(ObjectClassTest, AClosedStatesClassesAreForgotten) {
  static const char kAction[] = "CCAction";
  const void* moveBy = nullptr;
  {
    ScriptTestState state;
    lua_State* L = state.L();
    luaL_getmetatable(L, "CCMoveBy");
    moveBy = lua_topointer(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(objectClassOfMetatableAt(moveBy), nullptr);
    EXPECT_FALSE(isKnownToBe(moveBy, kAction));
    rememberIsA(moveBy, kAction);
    EXPECT_TRUE(isKnownToBe(moveBy, kAction));
  }
  EXPECT_EQ(objectClassOfMetatableAt(moveBy), nullptr);
  EXPECT_FALSE(isKnownToBe(moveBy, kAction));
}

}  // namespace
}  // namespace gx::test
