#pragma once

// The one layer that every script binding goes through: argument tests that
// the runtime lacks, conversions of script values to native ones, pushes of
// native results, and every error text a binding raises. The generated
// bindings (engine/script/bindings) and the few hand-written ones call only
// these and the tolua++ runtime.

#include <cstdint>
#include <string>

#include <tolua++.h>

#include "engine/script/ObjectCollector.h"

namespace gx {

class CCObject;

/// Opens the tolua++ runtime in a state (once per state) and adds
/// `tolua.isnull`: true for nil, a non-userdata, or a userdata whose native
/// object is gone; the engine's `tolua.cast` (see ScriptCast.h); and the
/// engine's `tolua.takeownership(value)`: the
/// collector gets the script's reference of the value's object (engine
/// objects of classes without a collector of their own get one that calls
/// `release()`) and the value is no longer kept for as long as its object
/// lives (see toluafix.h). It returns false, taking nothing, for a value
/// already owned and for a value whose class has no collector (logged). It
/// collects only when an earlier value of the same address still waits for
/// its finalizer, and leaves a stopped collector stopped.
void openTolua(lua_State* L);
/// Closes a state opened with `openTolua`.
void closeTolua(lua_State* L);

/// Pushes a new empty table whose references are weak as `mode` says ("k",
/// "v" or "kv").
void pushWeakTable(lua_State* L, const char* mode);

/// Pushes the table kept in the registry under `name`, made at its first
/// use (weak as `mode` says, when given).
void pushKeptTable(lua_State* L, const char* name, const char* mode = nullptr);

/// Gives `type`, a type without class table whose objects derive from the
/// class `base`, the cache of script values of `base`'s class tree (also for
/// the "const" twins): one object then has one script value whichever of the
/// two names it is pushed under, and that value is the one emptied when the
/// object dies.
void shareValueCache(lua_State* L, const char* type, const char* base);

// --- Errors. Each raises a script error and does not return; the int result
// only lets a binding write `return raise...(...)`.

/// A failed argument test: "error in function '<function>'." and the record.
int raiseArgumentError(lua_State* L, const char* function, tolua_Error* err);
/// A null receiver: "invalid 'self' in function '<function>'".
int raiseInvalidSelf(lua_State* L, const char* function);
/// A null receiver of a field accessor: "invalid 'self' in accessing variable '<field>'".
int raiseInvalidSelfVariable(lua_State* L, const char* field);
/// A field assigned a value of the wrong type: "invalid type in variable assignment." and the record.
int raiseAssignmentError(lua_State* L, tolua_Error* err);
/// An array indexed with a non-number: "invalid type in array indexing." and the record.
int raiseIndexTypeError(lua_State* L, tolua_Error* err);
/// An array index outside the array: "array indexing out of range.".
int raiseIndexRangeError(lua_State* L);
/// A call whose arguments passed their tests but which the native cannot
/// take (an index outside an array or a grid, an action not started, an
/// array holding what the native cannot run; the tables' guard flag):
/// "precondition failed in function '<function>'".
int raisePreconditionError(lua_State* L, const char* function);
/// A count of points read from one script point record: above 1 raises
/// "error in function '<function>'.\n     argument #2 is <count>; at most 1 expected.\n".
void requireOnePoint(lua_State* L, unsigned int count, const char* function);

// --- Script assertions raised by native code. Native code reaches a script's
// state only through the binding that called it, so a failed assertion is
// recorded and the binding raises it on its own state once the native returns.

/// Records a failed assertion for the running binding to raise.
void setPendingScriptAssert(const char* message);
/// Forgets an assertion that no binding raised (logging it).
void clearPendingScriptAssert();
/// Ends every binding: raises a recorded assertion, otherwise returns `results`.
int finishBinding(lua_State* L, int results);

// --- Tests the runtime does not have as one call.

/// The runtime's user-type test with the same answers, faster on the hot
/// path: a full userdata whose class metatable already passed the test for
/// `type` passes again at once, without the runtime's lookups of its class
/// name and inheritance table. What it learns is forgotten whenever a state
/// opens or closes (class metatables live as long as their state).
bool isUsertypeArg(lua_State* L, int index, const char* type, int optional, tolua_Error* err);
/// A record passed by value or reference: present, not nil, and of the type.
bool isRecordArg(lua_State* L, int index, const char* type, int optional, tolua_Error* err);
/// An object the native needs (the tables' notnil flag): of the type, not
/// nil, and not the value of an object that has died ("value" expected for
/// both).
bool isLiveObjectArg(lua_State* L, int index, const char* type, tolua_Error* err);
/// A script function: present, not nil, and a function ("[not function]" expected otherwise).
bool isFunctionArg(lua_State* L, int index, tolua_Error* err);
/// A number or a table (of numbers, which the native reads); nil refused.
bool isNumbersArg(lua_State* L, int index, tolua_Error* err);
/// A number that is not a script string: a string that looks like a number
/// fails, so it reaches the text overload registered before this one.
bool isNumberNotStringArg(lua_State* L, int index, int optional, tolua_Error* err);

// The tests and fetches every call makes, inline: the runtime's answers,
// without a call into the runtime where the answer is plain.

/// `tolua_isnoobj`: true when the stack ends before `index`.
inline bool isNoObjArg(lua_State* L, int index, tolua_Error* err) {
  if (lua_gettop(L) < index) return true;
  err->index = index;
  err->array = 0;
  err->type = "[no object]";
  return false;
}
/// `tolua_isnumber`.
inline bool isNumberArg(lua_State* L, int index, int optional, tolua_Error* err) {
  return lua_type(L, index) == LUA_TNUMBER || tolua_isnumber(L, index, optional, err);
}
/// `tolua_tousertype` of the receiver: its native pointer; null for nil.
inline void* argSelf(lua_State* L) {
  return lua_type(L, 1) == LUA_TUSERDATA ? *static_cast<void**>(lua_touserdata(L, 1)) : tolua_tousertype(L, 1, nullptr);
}

// Null objects: where the native needs an object or a text to work on (it
// stores, retains, draws or dereferences it), the binding refuses nil with
// the argument error, before anything runs (the tables' notnil flag); where
// nil has a meaning of its own (no object, clearing a link), it reaches the
// native as null. Natives called from C++ guard null themselves with a log
// line and do nothing.

// --- Number conversions. Script numbers are doubles; they reach native
// parameters truncated toward zero and saturated (NaN gives 0), except
// values read as bits (argBits32), which are truncated toward zero and then
// taken as their 32 bits, or raise.

/// Truncated toward zero, saturated to the 32-bit signed range.
int32_t toInt32(lua_Number n);
/// Truncated toward zero; negative numbers give 0, larger ones saturate.
uint32_t toUInt32(lua_Number n);
/// The low 8 bits of the 32-bit signed truncation (300 gives 44, -1 gives 255).
uint8_t toByte(lua_Number n);

// Fetches of the argument at index, or the default when it is absent.
int32_t argInt(lua_State* L, int index, lua_Number def);
uint32_t argUInt(lua_State* L, int index, lua_Number def);
uint8_t argByte(lua_State* L, int index, lua_Number def);
/// A number's 32 bits, for values read as bits (tile GIDs with their flip
/// flags; the tables' bits flag): the number truncated toward zero (2.5 and
/// 2.999 give 2, -0.5 gives 0), which must lie from -2^31 to 2^32 - 1; a
/// negative one as its two's complement, as LuaJIT's bit library gives it
/// (-1 gives 0xFFFFFFFF). NaN, the infinities and a number whose truncation
/// lies outside that range raise "error in function '<function>'.\n
/// argument #<index> is <number>; a whole number from -2147483648 to
/// 4294967295 expected.\n" (the argument line indented by 5 spaces).
uint32_t argBits32(lua_State* L, int index, lua_Number def, const char* function);
inline double argDouble(lua_State* L, int index, lua_Number def) {
  return lua_gettop(L) < index ? def : lua_tonumber(L, index);
}
inline float argFloat(lua_State* L, int index, lua_Number def) {
  return static_cast<float>(argDouble(L, index, def));
}
bool argBool(lua_State* L, int index, bool def);
/// The text (a number in its string form); null for nil.
const char* argString(lua_State* L, int index, const char* def);
/// The byte length of the text argument (a number in its string form); 0 for nil.
size_t argStringLength(lua_State* L, int index);
/// The text; the empty text for nil.
std::string argStdString(lua_State* L, int index, const char* def);
/// The pointer of a light userdata or the native pointer of a full one; null for nil.
void* argUserdata(lua_State* L, int index, void* def);
/// A script function stored under a new handler id, which the native keeps.
int argFunction(lua_State* L, int index);
/// The int inside a boxed-integer argument (one the type test passed).
int argBoxedInt(lua_State* L, int index);
/// The native receiver of an array accessor (the ".self" of its index table).
void* arraySelf(lua_State* L);

// --- Pushes.

void pushStdString(lua_State* L, const std::string& text);
/// A record the script owns: pushed and registered for collection.
void pushOwnedRecord(lua_State* L, void* record, const char* type);
/// A new box of type `type` holding `value`, owned by the script (its type
/// has no collector of its own: the runtime's default one frees it).
void pushBoxedInt(lua_State* L, int value, const char* type);
/// A record or record member that something else owns: pushed, never collected.
void pushRecordRef(lua_State* L, const void* record, const char* type);
/// A heap copy of a record result, owned by the script.
template <class T>
void pushRecordCopy(lua_State* L, const T& value, const char* type) {
  pushOwnedRecord(L, new T(value), type);
}
/// A record member of the script value at `owner`: pushed as a view into
/// the owner, which the view keeps alive (in its peer table) for as long as
/// the script holds the view.
void pushRecordView(lua_State* L, const void* member, const char* type, int owner);
/// An object of a class that is not reference counted: pushed, never collected.
void pushPlain(lua_State* L, const void* object, const char* type);
/// An engine object: pushed by its reference id, so that its script value is
/// cleared when the object dies; nil for null. `address` is the pointer the
/// script value holds (the object seen as the declared type).
void pushObjectAs(lua_State* L, CCObject* object, void* address, const char* type);
template <class T>
void pushObject(lua_State* L, T* object, const char* type) {
  const CCObject* base = object;  // a const result ("const CCString") is pushed by id too
  pushObjectAs(L, const_cast<CCObject*>(base), const_cast<void*>(static_cast<const void*>(object)), type);
}

/// An engine object pushed as its own class: the bound class of its C++
/// class's name, where that class derives from `type` and sees the object
/// at `address`; otherwise as `type` (pushObjectAs). For results that may
/// be an object the script never saw, such as a copy `runAction` made.
void pushObjectOfOwnClassAs(lua_State* L, CCObject* object, void* address, const char* type);
template <class T>
void pushObjectOfOwnClass(lua_State* L, T* object, const char* type) {
  pushObjectOfOwnClassAs(L, object, object, type);
}
/// Pushes again the value at stack index `index` when it is the value of
/// `object` (seen at `address`) as the object's own class (an argument the
/// result of a call may be); false, pushing nothing, otherwise: another
/// value, or the object's value held as a base class (`move:reverse()`
/// answers a `CCActionInterval`).
bool pushGivenValue(lua_State* L, int index, const CCObject* object, const void* address);
/// The same for a result that may be the argument at stack index `given`:
/// when it is, and the script holds it as its own class, that value is
/// pushed again, as a push by reference id would answer it, without looking
/// its class up; otherwise the object is pushed as its own class (the value
/// the script holds then takes that class).
template <class T>
void pushObjectOfOwnClassOrGiven(lua_State* L, T* object, int given, const char* type) {
  if (!pushGivenValue(L, given, object, object)) pushObjectOfOwnClass(L, object, type);
}

/// A new object (one reference, the caller's) handed to the autorelease pool,
/// for results the script does not own: it dies with the frame unless kept.
template <class T>
T* handToPool(T* object) {
  if (object) object->autorelease();
  return object;
}

/// A new engine object (one reference, the script's, not autoreleased),
/// pushed by its reference id and remembered as the script's to give back
/// with `delete`; nothing collects it.
void pushOwnedObjectAs(lua_State* L, CCObject* object, void* address, const char* type);
template <class T>
void pushOwnedObject(lua_State* L, T* object, const char* type) {
  pushOwnedObjectAs(L, object, object, type);
}
/// The same, marked for the collector, which gives the reference back; the
/// value is not kept for as long as the object lives (see toluafix.h).
void pushCollectedObjectAs(lua_State* L, CCObject* object, void* address, const char* type);
template <class T>
void pushCollectedObject(lua_State* L, T* object, const char* type) {
  pushCollectedObjectAs(L, object, object, type);
}
/// `delete`: gives back the reference that the script owns through the value
/// of `address` (from `new`, `new_local` or a mark for collection) and drops
/// the ownership, so that neither a second `delete` nor the collector releases
/// the object again. Without ownership nothing is released (one log line).
void releaseOwnedAs(lua_State* L, CCObject* object, void* address);
template <class T>
void releaseOwned(lua_State* L, T* object) {
  releaseOwnedAs(L, object, object);
}
/// Drops every ownership mark of the value at `address`: called when its
/// object dies, so that no later object at that address inherits it.
void forgetOwnership(lua_State* L, void* address);
/// True when the collector owns the value at `address` (marked for
/// collection): its object dies when the value is collected.
bool isCollectorOwned(lua_State* L, void* address);

// --- Guard conditions of the tables (guard=EXPR).

/// True when every element of `array` is a `T` (an array of another kind
/// would be used as T later).
template <class T, class Array>
bool arrayHolds(Array* array) {
  for (unsigned int i = 0; array && i < array->count(); ++i) {
    if (!dynamic_cast<T*>(array->objectAtIndex(i))) return false;
  }
  return true;
}
/// True when the cell lies in a grid of `width` x `height` cells: 0 <= x <
/// width and 0 <= y < height, each on its own (NaN lies nowhere).
template <class Point>
bool cellInside(const Point& cell, double width, double height) {
  return cell.x >= 0 && cell.x < width && cell.y >= 0 && cell.y < height;
}

/// Collector of a reference-counted class: gives up the script's reference
/// (see ObjectCollector.h).
template <class T>
void releaseCollected(lua_State* L, T* object) {
  releaseScriptReference(L, object);
}

}  // namespace gx
