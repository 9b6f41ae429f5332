#include "engine/script/toluafix.h"

#include <cstdio>
#include <cstdlib>

#include "engine/script/LuaBindingSupport.h"
#include "engine/script/ObjectViews.h"

namespace gx {

namespace {

constexpr const char* kPtrMapping = "toluafix_refid_ptr_mapping";
constexpr const char* kTypeMapping = "toluafix_refid_type_mapping";
constexpr const char* kFunctionMapping = "toluafix_refid_function_mapping";
constexpr const char* kValueAnchors = "toluafix_refid_value_anchors";

int s_handlerCounter = 0;

void pushRegistryTable(lua_State* L, const char* key) {
  lua_pushstring(L, key);
  lua_rawget(L, LUA_REGISTRYINDEX);
}

// Restores the stack height on every path out of a function.
class StackGuard {
 public:
  explicit StackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
  ~StackGuard() { lua_settop(L_, top_); }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* L_;
  int top_;
};

// True when the ptr table holds an object under `refId`.
bool isRecorded(lua_State* L, int refId) {
  pushRegistryTable(L, kPtrMapping);
  lua_rawgeti(L, -1, refId);
  const bool recorded = lua_islightuserdata(L, -1);
  lua_pop(L, 2);
  return recorded;
}

// Keeps the script value on top of the stack, the value of the object
// recorded under `refId` at `address`, while that object lives, unless the
// collector owns it. At the object's first push the value is new and the
// id was just recorded at `address`; later pushes find a value already kept
// at the cost of one lookup, and leave values of the object under another
// address (which its death does not empty) to the collector.
void anchorValue(lua_State* L, int refId, void* address, bool firstPush) {
  if (!lua_isuserdata(L, -1)) return;
  StackGuard guard(L);
  const int value = lua_gettop(L);
  pushRegistryTable(L, kValueAnchors);  // anchors
  if (!lua_istable(L, -1)) return;
  if (!firstPush) {
    lua_pushlightuserdata(L, address);
    lua_rawget(L, -2);  // anchors kept
    if (lua_rawequal(L, -1, value)) return;
    lua_pop(L, 1);
    pushRegistryTable(L, kPtrMapping);
    lua_rawgeti(L, -1, refId);  // anchors ptrs recorded
    if (lua_touserdata(L, -1) != address) return;
    lua_pop(L, 2);
  }
  if (isCollectorOwned(L, address)) return;
  lua_pushlightuserdata(L, address);
  lua_pushvalue(L, value);
  lua_rawset(L, -3);
}

}  // namespace

void openRefTables(lua_State* L) {
  for (const char* key : {kPtrMapping, kTypeMapping, kFunctionMapping, kValueAnchors}) {
    lua_pushstring(L, key);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
}

int pushObjectByRefId(lua_State* L, int refId, int* scriptId, void* object, const char* type) {
  if (!object || !scriptId) {
    lua_pushnil(L);
    return -1;
  }
  // An id set by an earlier state (the engine was replaced) is not in this
  // state's tables: record it here too, or the value would outlive the object.
  const bool firstPush = *scriptId == 0 || !isRecorded(L, *scriptId);
  if (firstPush) {
    StackGuard guard(L);
    *scriptId = refId;
    pushRegistryTable(L, kPtrMapping);
    lua_pushinteger(L, refId);
    lua_pushlightuserdata(L, object);
    lua_rawset(L, -3);
    pushRegistryTable(L, kTypeMapping);
    lua_pushinteger(L, refId);
    lua_pushstring(L, type);
    lua_rawset(L, -3);
  }
  pushPlain(L, object, type);
  anchorValue(L, *scriptId, object, firstPush);
  return 0;
}

void releaseObjectAnchor(lua_State* L, void* address) {
  StackGuard guard(L);
  pushRegistryTable(L, kValueAnchors);
  if (!lua_istable(L, -1)) return;
  lua_pushlightuserdata(L, address);
  lua_pushnil(L);
  lua_rawset(L, -3);
}

int removeObjectByRefId(lua_State* L, int refId) {
  if (refId == 0) return -1;
  StackGuard guard(L);

  pushRegistryTable(L, kPtrMapping);  // ptrs
  lua_pushinteger(L, refId);
  lua_rawget(L, -2);  // ptrs ptr
  if (!lua_islightuserdata(L, -1)) return -2;
  void* ptr = lua_touserdata(L, -1);
  lua_pop(L, 1);
  if (!ptr) return -2;
  lua_pushinteger(L, refId);
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  // The runtime keys its collection marks by address: a mark left behind
  // would make the collector of this value release the next object there.
  forgetOwnership(L, ptr);
  releaseObjectAnchor(L, ptr);
  emptyObjectViews(L, refId);

  pushRegistryTable(L, kTypeMapping);  // types
  lua_pushinteger(L, refId);
  lua_rawget(L, -2);  // types type
  if (lua_isnil(L, -1)) {
    std::printf("[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n", refId, ptr);
    return -1;
  }
  const char* type = lua_tostring(L, -1);
  lua_pushinteger(L, refId);
  lua_pushnil(L);
  lua_rawset(L, -4);  // types type

  // The type's cache of script values, or the runtime's common one.
  luaL_getmetatable(L, type);  // types type mt
  if (lua_istable(L, -1)) {
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, -2);
  } else {
    lua_pushnil(L);
  }  // types type mt ubox
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    pushRegistryTable(L, "tolua_ubox");
  }
  if (!lua_istable(L, -1)) return -3;
  lua_pushlightuserdata(L, ptr);
  lua_rawget(L, -2);  // ... ubox ud
  if (lua_isnil(L, -1)) return -3;
  void** block = static_cast<void**>(lua_touserdata(L, -1));
  if (!block || !*block) {
    std::printf("[LUA ERROR] remove CCObject with NULL userdata, refid: %d, ptr: %p, type: %s\n", refId, ptr,
                type);
    return -1;
  }
  *block = nullptr;
  // The fields a script stored on the object go with it: a variable that
  // still names the dead object's value keeps only the empty value.
  lua_pushvalue(L, TOLUA_NOPEER);
  lua_setfenv(L, -2);
  lua_pop(L, 1);
  lua_pushlightuserdata(L, ptr);
  lua_pushnil(L);
  lua_rawset(L, -3);
  return 0;
}

int refScriptFunction(lua_State* L, int index, int /*def*/) {
  if (!lua_isfunction(L, index)) return 0;
  StackGuard guard(L);
  const int function = index < 0 ? lua_gettop(L) + index + 1 : index;
  ++s_handlerCounter;
  pushRegistryTable(L, kFunctionMapping);
  lua_pushinteger(L, s_handlerCounter);
  lua_pushvalue(L, function);
  lua_rawset(L, -3);
  return s_handlerCounter;
}

void getScriptFunctionByRefId(lua_State* L, int handlerId) {
  pushRegistryTable(L, kFunctionMapping);
  lua_pushinteger(L, handlerId);
  lua_rawget(L, -2);
  lua_remove(L, -2);
}

void removeScriptFunctionByRefId(lua_State* L, int handlerId) {
  StackGuard guard(L);
  pushRegistryTable(L, kFunctionMapping);
  lua_pushinteger(L, handlerId);
  lua_pushnil(L);
  lua_rawset(L, -3);
}

int isScriptFunctionArg(lua_State* L, int index, const char* /*type*/, int /*def*/, tolua_Error* err) {
  if (lua_gettop(L) >= std::abs(index) && lua_isfunction(L, index)) return 1;
  err->index = index;
  err->array = 0;
  err->type = "[not function]";
  return 0;
}

}  // namespace gx
