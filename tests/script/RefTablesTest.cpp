// The script host's reference tables: handler ids for script functions and
// reference ids for native objects.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <lua.hpp>

#include "engine/core/CCObject.h"
#include "engine/platform/CCImage.h"
#include "engine/script/LuaBindingSupport.h"
#include "engine/script/toluafix.h"
#include "tests/script/ScriptProbe.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

// The tests call the table functions directly on the Lua stack. Many clear it with lua_settop(L,
// 0) between steps, so that absolute indexes start at 1 again and a final lua_gettop() shows
// whether a call left anything behind.
class RefTablesTest : public ::testing::Test {
 protected:
  // Running the chunk leaves the function it returns on top of the stack.
  void pushFunction() { luaL_dostring(L, "return function() return 7 end"); }

  // The value stored in a registry table under an integer key, as text.
  std::string entry(const char* table, int key) {
    lua_getfield(L, LUA_REGISTRYINDEX, table);
    lua_rawgeti(L, -1, key);
    // The text is copied into a std::string before the pop, because Lua's pointer is only good
    // while the value is on the stack. A number also counts as a string here, and other types give
    // their type name.
    std::string text = lua_isnil(L, -1) ? "nil" : lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
    lua_pop(L, 2);
    return text;
  }

  ScriptTestState state;
  // `state` must stay declared above this member, which is initialised from it.
  lua_State* L = state.L();
};

TEST_F(RefTablesTest, HandlerIdsAreStoredCalledAndReleased) {
  pushFunction();
  const int first = refScriptFunction(L, 1, 0);
  // Index 1 still holds the function, since storing it does not pop it.
  const int second = refScriptFunction(L, 1, 0);
  EXPECT_GT(first, 0);
  EXPECT_EQ(second, first + 1) << "the same function stored twice gets two ids";
  lua_settop(L, 0);

  getScriptFunctionByRefId(L, first);
  ASSERT_TRUE(lua_isfunction(L, -1));
  lua_call(L, 0, 1);
  EXPECT_EQ(lua_tointeger(L, -1), 7);
  lua_settop(L, 0);

  removeScriptFunctionByRefId(L, first);
  // Releasing an id a second time does no harm.
  removeScriptFunctionByRefId(L, first);
  getScriptFunctionByRefId(L, first);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_settop(L, 0);

  pushFunction();
  // `first` is free by now, yet the counter goes on: ids 1 and 2 would be followed by 3, not 1. An
  // old id therefore cannot come to mean another function.
  EXPECT_EQ(refScriptFunction(L, 1, 0), second + 1) << "ids are never reused";
  lua_pushnumber(L, 3);
  EXPECT_EQ(refScriptFunction(L, 2, 0), 0) << "a number is not stored";
  EXPECT_EQ(lua_gettop(L), 2);
}

// The first push writes the id through the given address and records the type name. The second
// push names another type but finds the same value, so the record stays "CCObject".
TEST_F(RefTablesTest, FirstPushSetsTheScriptIdAndKeepsItsType) {
  auto* probe = new ScriptProbe();
  const int id = static_cast<int>(probe->getObjectId());
  EXPECT_EQ(pushObjectByRefId(L, id, probe->getScriptIdAddress(), probe, "CCObject"), 0);
  EXPECT_EQ(pushObjectByRefId(L, id, probe->getScriptIdAddress(), probe, "ScriptProbe"), 0);
  EXPECT_EQ(probe->getScriptId(), id);
  EXPECT_EQ(entry("toluafix_refid_type_mapping", id), "CCObject");
  EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "both pushes give the same script value";
  lua_settop(L, 0);

  // A refused push still puts nil on the stack, so the caller has one value to pop either way.
  EXPECT_EQ(pushObjectByRefId(L, -1, nullptr, probe, "CCObject"), -1);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_settop(L, 0);

  EXPECT_EQ(removeObjectByRefId(L, id), 0);
  EXPECT_EQ(entry("toluafix_refid_ptr_mapping", id), "nil");
  EXPECT_EQ(entry("toluafix_refid_type_mapping", id), "nil");
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(removeObjectByRefId(L, id), -2) << "already forgotten";
  EXPECT_EQ(removeObjectByRefId(L, 0), -1);
  delete probe;
}

// Removal clears the pointer inside the value, so a script variable that still holds it gets an
// error from a method call instead of reaching the deleted probe.
TEST_F(RefTablesTest, RemovingEmptiesTheScriptValue) {
  auto* probe = new ScriptProbe();
  const int id = static_cast<int>(probe->getObjectId());
  pushObjectByRefId(L, id, probe->getScriptIdAddress(), probe, "ScriptProbe");
  lua_setglobal(L, "held");
  EXPECT_EQ(state.run("assert(not tolua.isnull(held)); held:passInt(1)"), "");
  EXPECT_EQ(removeObjectByRefId(L, id), 0);
  delete probe;
  EXPECT_EQ(state.run("assert(tolua.isnull(held)); held:passInt(1)"), "invalid 'self' in function 'passInt'");
}

TEST_F(RefTablesTest, AnObjectHasOneScriptValueAlsoUnderATypeWithoutClassTable) {
  auto* image = new CCImage();
  pushObject(L, image, "CCImage");
  lua_setglobal(L, "asImage");
  pushObject(L, static_cast<CCObject*>(image), "CCObject");
  lua_setglobal(L, "asObject");
  EXPECT_EQ(state.run("assert(rawequal(asImage, asObject))"), "");
  // This drops the only reference. No removeObjectByRefId() call is made here: the object's death
  // must empty the value by itself.
  image->release();
  // ASSERT stops the test here if the pointer is still set, before the next chunk calls a method
  // through it.
  ASSERT_EQ(state.run("assert(tolua.isnull(asImage) and tolua.isnull(asObject))"), "")
      << "a script value still points at the dead image";
  EXPECT_EQ(state.run("asObject:retain()"), "invalid 'self' in function 'retain'");
}

TEST_F(RefTablesTest, AValueIsKeptWhileItsObjectLives) {
  auto* probe = new ScriptProbe();
  const int id = static_cast<int>(probe->getObjectId());
  pushObjectByRefId(L, id, probe->getScriptIdAddress(), probe, "ScriptProbe");
  lua_settop(L, 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  // A result of 0 means the value was still there to empty; the next test gets -3 for one that was
  // collected.
  EXPECT_EQ(removeObjectByRefId(L, id), 0) << "the value went while its object lives";
  EXPECT_EQ(lua_gettop(L), 0);
  delete probe;
}

TEST_F(RefTablesTest, RemovingAnObjectWhoseValueWasCollected) {
  // A value the collector owns is not kept: collecting it gives back the
  // script's reference, and the object lives on with its other one.
  auto* probe = new ScriptProbe();
  // The count goes from 1 to 2 here and back to 1 when the value is collected. Without this second
  // reference the collection would destroy the probe, and the checks below would read freed
  // memory.
  probe->retain();
  const int id = static_cast<int>(probe->getObjectId());
  pushCollectedObject(L, probe, "ScriptProbe");
  lua_settop(L, 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(probe->retainCount(), 1u);
  // The id is still on record but its value is gone, which gives -3, unlike the -2 for an id
  // already forgotten.
  EXPECT_EQ(removeObjectByRefId(L, id), -3);
  EXPECT_EQ(lua_gettop(L), 0);
  delete probe;
}

TEST_F(RefTablesTest, AnEntryWithoutTypeIsReportedWithTheWholeAddress) {
  auto* probe = new ScriptProbe();
  const int id = static_cast<int>(probe->getObjectId());
  pushObjectByRefId(L, id, probe->getScriptIdAddress(), probe, "ScriptProbe");
  lua_settop(L, 0);
  // Only the type entry is erased by hand; the pointer entry stays, so the removal finds the
  // object but no type to go with it.
  lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_type_mapping");
  lua_pushnil(L);
  lua_rawseti(L, -2, id);
  lua_settop(L, 0);

  testing::internal::CaptureStdout();
  // An id of 0 also gives -1, so the printed text is what identifies this case.
  EXPECT_EQ(removeObjectByRefId(L, id), -1);
  const std::string printed = testing::internal::GetCapturedStdout();
  // The expected line is built with the same %p format, so it follows the platform's way of
  // printing pointers, and an address cut to 32 bits would not match.
  char expected[128];
  std::snprintf(expected, sizeof(expected), "[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n", id,
                static_cast<void*>(probe));
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(lua_gettop(L), 0);
  delete probe;
}

TEST_F(RefTablesTest, ScriptFunctionArgumentTest) {
  pushFunction();
  lua_pushnumber(L, 1);
  tolua_Error err{};
  EXPECT_TRUE(isScriptFunctionArg(L, 1, "LUA_FUNCTION", 0, &err));
  EXPECT_FALSE(isScriptFunctionArg(L, 2, "LUA_FUNCTION", 0, &err));
  // Nothing was pushed at index 3, so this covers a missing argument. It fails last, which is why
  // `err` holds index 3 and not 2.
  EXPECT_FALSE(isScriptFunctionArg(L, 3, "LUA_FUNCTION", 0, &err));
  EXPECT_EQ(err.index, 3);
  EXPECT_STREQ(err.type, "[not function]");
}

}  // namespace
}  // namespace gx::test
