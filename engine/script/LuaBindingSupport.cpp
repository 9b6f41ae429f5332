#include "engine/script/LuaBindingSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/CCObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/ccUtils.h"
#include "engine/platform/CCCommon.h"
#include "engine/script/ObjectClass.h"
#include "engine/script/ScriptCast.h"
#include "engine/script/toluafix.h"

namespace gx {

namespace {

// Error texts. "#f" and "#v" messages are completed by the runtime from the
// error record: "<text>\n     argument #<n> is '<found>'; '<expected>' expected.\n"
// and "<text>\n     value is '<found>'; '<expected>' expected.\n".
constexpr const char* kArgumentError = "#ferror in function '%s'.";
constexpr const char* kInvalidSelf = "invalid 'self' in function '%s'";
constexpr const char* kInvalidSelfVariable = "invalid 'self' in accessing variable '%s'";
constexpr const char* kAssignmentError = "#vinvalid type in variable assignment.";
constexpr const char* kIndexTypeError = "#vinvalid type in array indexing.";
constexpr const char* kIndexRangeError = "array indexing out of range.";
constexpr const char* kPreconditionError = "precondition failed in function '%s'";

int raiseNamed(lua_State* L, const char* format, const char* name, tolua_Error* err) {
  char message[256];
  std::snprintf(message, sizeof(message), format, name);
  // Names are identifiers, but the runtime formats plain messages again.
  for (char* c = message; *c; ++c) {
    if (*c == '%') *c = '?';
  }
  tolua_error(L, message, err);
  return 0;
}

// Script values of native objects hold one pointer in their block; other
// full userdata (files, sockets) are not native objects of ours.
bool isNativeValue(lua_State* L, int index) {
  if (!lua_getmetatable(L, index)) return false;
  lua_rawget(L, LUA_REGISTRYINDEX);
  const bool typed = lua_isstring(L, -1);
  lua_pop(L, 1);
  return typed;
}

int toluaIsNull(lua_State* L) {
  bool isNull = true;
  switch (lua_type(L, 1)) {
    case LUA_TUSERDATA:
      isNull = isNativeValue(L, 1) && *static_cast<void**>(lua_touserdata(L, 1)) == nullptr;
      break;
    case LUA_TLIGHTUSERDATA:
      isNull = lua_touserdata(L, 1) == nullptr;
      break;
    default:
      break;
  }
  lua_pushboolean(L, isNull);
  return 1;
}

// True when the class of the value at `index` has a collector: its own, or
// the engine's, which every class of the CCObject tree gets when its module
// registers it (ObjectClass.h).
bool hasCollector(lua_State* L, int index) {
  if (!lua_getmetatable(L, index)) return false;
  lua_pushstring(L, ".collector");
  lua_rawget(L, -2);
  const bool collected = lua_isfunction(L, -1);
  lua_pop(L, 2);
  return collected;
}

// The value that holds each collector mark, by the address marked, held
// weakly: the runtime marks ownership by address, and a value waiting for
// its finalizer leaves its mark there while a new value of the same object
// may already be pushed. Keyed by address, not by value: in a table whose
// weak keys have finalizers each key stays a cycle longer than its value
// lives, and at a steady rate of owned values the table, counted as live,
// raises each collection's threshold, so the heap grows without bound.
constexpr const char* kCollectedValues = "gx_collected_values";

void pushCollectedValues(lua_State* L) { pushKeptTable(L, kCollectedValues, "v"); }

// Whether the value at `index` (a native value holding `address`) is the
// one that holds the collector's mark at that address.
bool isCollectedValue(lua_State* L, int index, void* address) {
  if (index < 0) index = lua_gettop(L) + index + 1;
  pushCollectedValues(L);
  lua_pushlightuserdata(L, address);
  lua_rawget(L, -2);
  const bool collected = lua_rawequal(L, -1, index) != 0;
  lua_pop(L, 2);
  return collected;
}

// Each value the collector owns keeps entries in the runtime's tables (its
// mark, its cached value, its object's reference id) until its finalizer
// runs, and the collector counts those tables as live memory. Paced by
// bytes alone, a cycle lets more values wait than the one before, their
// entries raise the next cycle's threshold, and at any steady rate of such
// values the heap grows without bound. One collector step for every few
// values made ties the collector's pace to them instead, so that the
// values waiting stay bounded; a collector the game stopped stays stopped.
constexpr int kCollectedValuesPerStep = 4;
int s_collectedValuesSinceStep = 0;

void paceCollector(lua_State* L) {
  if (++s_collectedValuesSinceStep < kCollectedValuesPerStep) return;
  s_collectedValuesSinceStep = 0;
  if (lua_gc(L, LUA_GCISRUNNING, 0) != 0) lua_gc(L, LUA_GCSTEP, 0);
}

// Marks the value at `index` (a native value holding `address`) for the
// collector, once; false when another mark at that address stays.
bool markCollected(lua_State* L, int index, void* address) {
  if (index < 0) index = lua_gettop(L) + index + 1;
  if (isCollectorOwned(L, address)) {
    if (isCollectedValue(L, index, address)) return false;
    // The mark of an earlier value of this address whose finalizer has not
    // run: run it now, leaving a stopped collector stopped.
    const bool running = lua_gc(L, LUA_GCISRUNNING, 0) != 0;
    lua_gc(L, LUA_GCCOLLECT, 0);
    if (!running) lua_gc(L, LUA_GCSTOP, 0);
    if (isCollectorOwned(L, address)) return false;
  }
  if (!tolua_register_gc(L, index)) return false;
  pushCollectedValues(L);
  lua_pushlightuserdata(L, address);
  lua_pushvalue(L, index);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  paceCollector(L);
  return true;
}

// `tolua.takeownership(value)`: the collector gets the script's reference of
// the value's object and gives it back when the value is collected; the
// value is no longer kept for as long as its object lives (as for
// `new_local`). True when the collector took it; false for anything but a
// live native value, for a value it already owns, and for a value whose
// class has no collector (one log line).
int toluaTakeOwnership(lua_State* L) {
  lua_settop(L, 1);
  bool taken = false;
  if (lua_type(L, 1) == LUA_TUSERDATA && isNativeValue(L, 1)) {
    void* address = *static_cast<void**>(lua_touserdata(L, 1));
    if (address && !hasCollector(L, 1)) {
      CCLog("tolua.takeownership of a '%s' value refused: its class has no collector", tolua_typename(L, 1));
      lua_pop(L, 1);
    } else if (address && markCollected(L, 1, address)) {
      releaseObjectAnchor(L, address);
      taken = true;
    }
  }
  lua_pushboolean(L, taken);
  return 1;
}

// Class metatables that passed the user-type test, with the type tested
// (script states run on the main thread).
struct PassedTypeTest {
  const void* metatable = nullptr;
  const char* type = nullptr;
};
constexpr size_t kPassedTypeTests = 512;
PassedTypeTest s_passedTypeTests[kPassedTypeTests];

PassedTypeTest& passedTypeTest(const void* metatable, const char* type) {
  const auto key = reinterpret_cast<uintptr_t>(metatable) >> 4 ^ reinterpret_cast<uintptr_t>(type) * 31;
  return s_passedTypeTests[key % kPassedTypeTests];
}

void forgetPassedTypeTests() {
  for (PassedTypeTest& test : s_passedTypeTests) test = PassedTypeTest();
}

// Addresses of objects that a script made with `new` and owns one reference
// of; values marked for collection are in the runtime's own table.
constexpr const char* kOwnedObjects = "gx_script_owned_objects";
constexpr const char* kCollected = "tolua_gc";

// Pushes the registry table `key`, made on first use.
void pushMarkTable(lua_State* L, const char* key) {
  lua_pushstring(L, key);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushstring(L, key);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Removes `address` from the mark table `key`; true when it was there.
bool dropMark(lua_State* L, const char* key, void* address) {
  pushMarkTable(L, key);
  lua_pushlightuserdata(L, address);
  lua_rawget(L, -2);
  const bool marked = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (marked) {
    lua_pushlightuserdata(L, address);
    lua_pushnil(L);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
  return marked;
}

bool s_assertPending = false;
std::string s_pendingAssert;

// tolua_pushusertype pushes nothing for a type it does not know; a binding
// must always push exactly one value.
void pushUsertype(lua_State* L, void* value, const char* type) {
  const int top = lua_gettop(L);
  tolua_pushusertype(L, value, type);
  if (lua_gettop(L) == top) {
    CCLog("script type '%s' is not registered", type);
    lua_pushnil(L);
  }
}

}  // namespace

void pushWeakTable(lua_State* L, const char* mode) {
  lua_newtable(L);
  lua_newtable(L);
  lua_pushstring(L, "__mode");
  lua_pushstring(L, mode);
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
}

void pushKeptTable(lua_State* L, const char* name, const char* mode) {
  lua_pushstring(L, name);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  if (mode) {
    pushWeakTable(L, mode);
  } else {
    lua_newtable(L);
  }
  lua_pushstring(L, name);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

void closeTolua(lua_State* L) {
  lua_close(L);
  forgetPassedTypeTests();
}

void openTolua(lua_State* L) {
  forgetPassedTypeTests();
  tolua_open(L);
  lua_getglobal(L, "tolua");
  lua_pushstring(L, "isnull");
  lua_pushcfunction(L, toluaIsNull);
  lua_rawset(L, -3);
  lua_pushstring(L, "takeownership");
  lua_pushcfunction(L, toluaTakeOwnership);
  lua_rawset(L, -3);
  lua_pushstring(L, "cast");
  lua_pushcfunction(L, toluaCast);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void shareValueCache(lua_State* L, const char* type, const char* base) {
  const std::string names[][2] = {{type, base}, {std::string("const ") + type, std::string("const ") + base}};
  for (const auto& [name, baseName] : names) {
    luaL_getmetatable(L, name.c_str());  // mt
    luaL_getmetatable(L, baseName.c_str());  // mt basemt
    if (lua_istable(L, -1)) {
      lua_pushstring(L, "tolua_ubox");
      lua_rawget(L, -2);  // mt basemt cache
    } else {
      lua_pushnil(L);
    }
    if (lua_istable(L, -3) && lua_istable(L, -1)) {
      lua_pushstring(L, "tolua_ubox");
      lua_pushvalue(L, -2);
      lua_rawset(L, -5);
    } else {
      CCLog("script type '%s' cannot share the values of '%s'", name.c_str(), baseName.c_str());
    }
    lua_pop(L, 3);
  }
}

void setPendingScriptAssert(const char* message) {
  if (s_assertPending) return;  // the first failure is the one reported
  s_assertPending = true;
  s_pendingAssert = message;
}

void clearPendingScriptAssert() {
  if (!s_assertPending) return;
  CCLog("script assertion not raised: %s", s_pendingAssert.c_str());
  s_assertPending = false;
  s_pendingAssert.clear();
}

int finishBinding(lua_State* L, int results) {
  if (!s_assertPending) return results;
  s_assertPending = false;
  lua_pushlstring(L, s_pendingAssert.data(), s_pendingAssert.size());
  s_pendingAssert.clear();
  return lua_error(L);
}

int raiseArgumentError(lua_State* L, const char* function, tolua_Error* err) {
  return raiseNamed(L, kArgumentError, function, err);
}

int raiseInvalidSelf(lua_State* L, const char* function) {
  return raiseNamed(L, kInvalidSelf, function, nullptr);
}

int raiseInvalidSelfVariable(lua_State* L, const char* field) {
  return raiseNamed(L, kInvalidSelfVariable, field, nullptr);
}

int raiseAssignmentError(lua_State* L, tolua_Error* err) {
  tolua_error(L, kAssignmentError, err);
  return 0;
}

int raiseIndexTypeError(lua_State* L, tolua_Error* err) {
  tolua_error(L, kIndexTypeError, err);
  return 0;
}

int raiseIndexRangeError(lua_State* L) {
  tolua_error(L, kIndexRangeError, nullptr);
  return 0;
}

int raisePreconditionError(lua_State* L, const char* function) {
  return raiseNamed(L, kPreconditionError, function, nullptr);
}

void requireOnePoint(lua_State* L, unsigned int count, const char* function) {
  if (count <= 1) return;
  luaL_error(L, "error in function '%s'.\n     argument #2 is %u; at most 1 expected.\n", function, count);
}

bool isUsertypeArg(lua_State* L, int index, const char* type, int optional, tolua_Error* err) {
  switch (lua_type(L, index)) {
    case LUA_TUSERDATA:
      break;
    case LUA_TNUMBER:
    case LUA_TSTRING:
    case LUA_TBOOLEAN:
    case LUA_TFUNCTION:
      // Never an object (a number tried against an overload taking a record).
      err->index = index;
      err->array = 0;
      err->type = type;
      return false;
    default:
      return tolua_isusertype(L, index, type, optional, err);
  }
  if (!lua_getmetatable(L, index)) return tolua_isusertype(L, index, type, optional, err);
  const void* metatable = lua_topointer(L, -1);
  lua_pop(L, 1);
  PassedTypeTest& passed = passedTypeTest(metatable, type);
  if (passed.metatable == metatable && passed.type == type) return true;
  if (!tolua_isusertype(L, index, type, optional, err)) return false;
  passed = {metatable, type};
  return true;
}

bool isRecordArg(lua_State* L, int index, const char* type, int optional, tolua_Error* err) {
  return !tolua_isvaluenil(L, index, err) && isUsertypeArg(L, index, type, optional, err);
}

bool isLiveObjectArg(lua_State* L, int index, const char* type, tolua_Error* err) {
  // The runtime's check walks the registry by class names at every call;
  // an engine class it found to be `type` is remembered.
  const void* metatable = nullptr;
  if (lua_type(L, index) == LUA_TUSERDATA && lua_getmetatable(L, index)) {
    metatable = lua_topointer(L, -1);
    lua_pop(L, 1);
  }
  if (!metatable || !isKnownToBe(metatable, type)) {
    if (tolua_isvaluenil(L, index, err) || !tolua_isusertype(L, index, type, 0, err)) return false;
    if (metatable) rememberIsA(metatable, type);
  }
  if (tolua_tousertype(L, index, nullptr)) return true;
  err->index = index;
  err->array = 0;
  err->type = "value";
  return false;
}

bool isFunctionArg(lua_State* L, int index, tolua_Error* err) {
  return !tolua_isvaluenil(L, index, err) && isScriptFunctionArg(L, index, "LUA_FUNCTION", 0, err);
}

bool isNumbersArg(lua_State* L, int index, tolua_Error* err) {
  if (lua_type(L, index) == LUA_TNUMBER || lua_istable(L, index)) {
    return true;
  }
  err->index = index;
  err->array = 0;
  err->type = "number or table";
  return false;
}

bool isNumberNotStringArg(lua_State* L, int index, int optional, tolua_Error* err) {
  if (lua_type(L, index) == LUA_TSTRING) {
    err->index = index;
    err->array = 0;
    err->type = "number";
    return false;
  }
  return tolua_isnumber(L, index, optional, err);
}

int32_t toInt32(lua_Number n) { return ccSaturatedInt(n); }

uint32_t toUInt32(lua_Number n) {
  if (std::isnan(n) || n <= 0) return 0;
  if (n >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(n);
}

uint8_t toByte(lua_Number n) {
  return static_cast<uint8_t>(static_cast<uint32_t>(toInt32(n)) & 0xffu);
}

int32_t argInt(lua_State* L, int index, lua_Number def) {
  return toInt32(tolua_tonumber(L, index, def));
}

uint32_t argUInt(lua_State* L, int index, lua_Number def) {
  return toUInt32(tolua_tonumber(L, index, def));
}

uint8_t argByte(lua_State* L, int index, lua_Number def) {
  return toByte(tolua_tonumber(L, index, def));
}

uint32_t argBits32(lua_State* L, int index, lua_Number def, const char* function) {
  const lua_Number n = tolua_tonumber(L, index, def);
  // NaN and the infinities stay as they are, and fail the range.
  const lua_Number whole = std::trunc(n);
  if (!(whole >= -2147483648.0 && whole <= 4294967295.0)) {
    luaL_error(L, "error in function '%s'.\n     argument #%d is %f; a whole number from -2147483648 to 4294967295 "
               "expected.\n", function, index, n);
  }
  return whole < 0 ? static_cast<uint32_t>(static_cast<int32_t>(whole)) : static_cast<uint32_t>(whole);
}

bool argBool(lua_State* L, int index, bool def) {
  return tolua_toboolean(L, index, def ? 1 : 0) != 0;
}

const char* argString(lua_State* L, int index, const char* def) {
  return tolua_tostring(L, index, def);
}

size_t argStringLength(lua_State* L, int index) {
  return lua_isstring(L, index) ? lua_objlen(L, index) : 0;
}

std::string argStdString(lua_State* L, int index, const char* def) {
  const char* text = tolua_tostring(L, index, def);
  return text ? text : "";
}

void* argUserdata(lua_State* L, int index, void* def) {
  if (lua_gettop(L) < std::abs(index)) return def;
  if (lua_type(L, index) == LUA_TUSERDATA) return tolua_tousertype(L, index, def);
  return lua_touserdata(L, index);
}

int argFunction(lua_State* L, int index) { return refScriptFunction(L, index, 0); }

int argBoxedInt(lua_State* L, int index) {
  const int* box = static_cast<const int*>(tolua_tousertype(L, index, nullptr));
  return box ? *box : 0;
}

void* arraySelf(lua_State* L) {
  if (!lua_istable(L, 1)) return nullptr;
  lua_pushstring(L, ".self");
  lua_rawget(L, 1);
  void* self = lua_touserdata(L, -1);
  lua_pop(L, 1);
  return self;
}

void pushStdString(lua_State* L, const std::string& text) {
  lua_pushlstring(L, text.data(), text.size());
}

void pushOwnedRecord(lua_State* L, void* record, const char* type) {
  pushUsertype(L, record, type);
  tolua_register_gc(L, lua_gettop(L));
}

void pushBoxedInt(lua_State* L, int value, const char* type) {
  // malloc, not new: the runtime's default collector frees the box.
  int* box = static_cast<int*>(std::malloc(sizeof(int)));
  if (!box) {
    lua_pushnil(L);
    return;
  }
  *box = value;
  pushOwnedRecord(L, box, type);
}

void pushRecordRef(lua_State* L, const void* record, const char* type) {
  pushUsertype(L, const_cast<void*>(record), type);
}

void pushRecordView(lua_State* L, const void* member, const char* type, int owner) {
  if (owner < 0) owner = lua_gettop(L) + 1 + owner;
  pushUsertype(L, const_cast<void*>(member), type);
  if (!lua_isuserdata(L, -1)) return;
  // The view's peer table: the runtime's own (where scripts store fields on
  // a value), made here when the view has none yet.
  lua_getfenv(L, -1);
  if (!lua_istable(L, -1) || lua_equal(L, -1, LUA_REGISTRYINDEX)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfenv(L, -3);
  }
  lua_pushstring(L, ".owner");
  lua_pushvalue(L, owner);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void pushPlain(lua_State* L, const void* object, const char* type) {
  pushUsertype(L, const_cast<void*>(object), type);
}

void pushObjectAs(lua_State* L, CCObject* object, void* address, const char* type) {
  if (!object) {
    lua_pushnil(L);
    return;
  }
  pushObjectByRefId(L, static_cast<int>(object->getObjectId()), object->getScriptIdAddress(), address, type);
}

void pushObjectOfOwnClassAs(lua_State* L, CCObject* object, void* address, const char* type) {
  if (object) {
    // Names by C++ class, made once each: a demangling costs more than the push.
    static std::unordered_map<std::type_index, std::string> names;
    auto named = names.find(typeid(*object));
    if (named == names.end()) named = names.emplace(typeid(*object), dynamicClassName(object)).first;
    const char* own = named->second.c_str();
    luaL_getmetatable(L, own);
    const ObjectClass* ownClass = lua_istable(L, -1) ? objectClassOfMetatable(L) : nullptr;
    const bool seen = ownClass && ownClass->cast(object) == address && derivesFrom(L, -1, type);
    lua_pop(L, 1);
    if (seen) {
      pushObjectAs(L, object, address, own);
      return;
    }
  }
  pushObjectAs(L, object, address, type);
}

bool pushGivenValue(lua_State* L, int index, const CCObject* object, const void* address) {
  // An engine object's value holds its object's address in its first word
  // (nothing once the object died); a table that holds a value is not one.
  if (!address || lua_type(L, index) != LUA_TUSERDATA) return false;
  if (*static_cast<void**>(lua_touserdata(L, index)) != address) return false;
  if (!lua_getmetatable(L, index)) return false;
  const ObjectClass* held = objectClassOfMetatableAt(lua_topointer(L, -1));
  lua_pop(L, 1);
  if (!held || *held->type != typeid(*object)) return false;
  lua_pushvalue(L, index);
  return true;
}

void pushOwnedObjectAs(lua_State* L, CCObject* object, void* address, const char* type) {
  pushObjectAs(L, object, address, type);
  if (!object) return;
  pushMarkTable(L, kOwnedObjects);
  lua_pushlightuserdata(L, address);
  lua_pushboolean(L, 1);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void pushCollectedObjectAs(lua_State* L, CCObject* object, void* address, const char* type) {
  pushObjectAs(L, object, address, type);
  if (!object) return;
  markCollected(L, lua_gettop(L), address);
  // The object now dies when its value is collected: keeping the value for
  // as long as the object lives would keep both for ever.
  releaseObjectAnchor(L, address);
}

void releaseOwnedAs(lua_State* L, CCObject* object, void* address) {
  const bool collected = dropMark(L, kCollected, address);
  const bool owned = dropMark(L, kOwnedObjects, address);
  if (!collected && !owned) {
    CCLog("delete of an object the script does not own: nothing released");
    return;
  }
  object->release();
}

void forgetOwnership(lua_State* L, void* address) {
  dropMark(L, kCollected, address);
  dropMark(L, kOwnedObjects, address);
}

bool isCollectorOwned(lua_State* L, void* address) {
  pushMarkTable(L, kCollected);
  lua_pushlightuserdata(L, address);
  lua_rawget(L, -2);
  const bool owned = !lua_isnil(L, -1);
  lua_pop(L, 2);
  return owned;
}

}  // namespace gx
