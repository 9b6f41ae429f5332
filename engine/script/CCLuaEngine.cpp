#include "engine/script/CCLuaEngine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <lua.hpp>

#include "engine/actions/CCCallFunc.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCNotificationCenter.h"
#include "engine/core/CCObject.h"
#include "engine/core/CCSet.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchScriptHandlerEntry.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/platform/CCAccelerometerDelegate.h"
#include "engine/platform/CCCommon.h"
#include "engine/script/CollectionBudget.h"
#include "engine/script/LuaBindingSupport.h"
#include "engine/script/LuaErrorReport.h"
#include "engine/script/ScriptFinalizers.h"
#include "engine/script/bindings/EngineScriptModule.h"
#include "engine/script/toluafix.h"

namespace gx {

namespace {

constexpr int kLuaLanguage = 1;
constexpr const char* kTraceback = "__G__TRACKBACK__";

CCLuaEngine* s_sharedEngine = nullptr;

// See sceneReleased.
constexpr int kCyclesAfterRelease = 3;

// Lua's memory comes from the process heap, so that what its collector
// frees goes back to the system with the heap's free memory at a scene
// change (LuaJIT's own allocator would keep it).
void* processHeapAllocate(void* /*context*/, void* block, size_t /*oldSize*/, size_t newSize) {
  if (newSize == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, newSize);
}

// The exit status when the script host cannot go on: an error reached no
// protected call, or no Lua state could be made.
constexpr int kScriptHostFailedStatus = 4;

[[noreturn]] void endProcess() {
  std::fflush(nullptr);
  // Nothing else runs: the state may be half-way through a change.
  std::_Exit(kScriptHostFailedStatus);
}

// An error outside any protected call: logged, then the process ends.
int panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  CCLog("unprotected script error: %s", message ? message : "(not a string)");
  endProcess();
}

// One call of the collector, run protected: a finalizer's error (LuaJIT
// passes it on) must not end the game. Argument: the lua_gc request
// (LUA_GCSTEP or LUA_GCCOLLECT); result: whether it ended a cycle (a full
// collection always does).
int runCollector(lua_State* L) {
  const int what = static_cast<int>(lua_tointeger(L, 1));
  const bool cycleEnded = lua_gc(L, what, 0) != 0 || what == LUA_GCCOLLECT;
  lua_pushboolean(L, cycleEnded);
  return 1;
}

// A handler's answer as an integer.
int resultAsInteger(lua_State* L, int index) {
  if (lua_isnumber(L, index)) return toInt32(lua_tonumber(L, index));
  if (lua_isboolean(L, index)) return lua_toboolean(L, index);
  return 0;
}

// The name a node event reaches scripts under; null for the events scripts
// are not told about (the transition and cleanup events).
const char* nodeEventName(int eventType) {
  switch (eventType) {
    case kCCNodeOnEnter:
      return "enter";
    case kCCNodeOnExit:
      return "exit";
    case kCCScrollDidScroll:
      return "scrolldidscroll";
    case kCCScrollDidScale:
      return "scrolldidscale";
    case kCCScrollDidScale + 1:
      return "scrolldidscrollend";
    case kCCScrollDidScale + 2:
      return "scrolldidtouchend";
    default:
      return nullptr;
  }
}

}  // namespace

CCLuaEngine* CCLuaEngine::sharedLuaEngine() {
  if (!s_sharedEngine) {
    auto* engine = new CCLuaEngine();
    engine->initLuaState();
    s_sharedEngine = engine;
  }
  return s_sharedEngine;
}

CCLuaEngine::~CCLuaEngine() {
  closeState();
  if (s_sharedEngine == this) s_sharedEngine = nullptr;
}

void CCLuaEngine::closeState() {
  if (!m_state) return;
  closeTolua(m_state);
  m_state = nullptr;
}

bool CCLuaEngine::initLuaState() {
  m_state = lua_newstate(processHeapAllocate, nullptr);
  if (!m_state) {
    CCLog("the Lua runtime takes no allocator of ours: Lua memory comes from its own");
    m_state = luaL_newstate();
  }
  if (!m_state) {
    CCLog("cannot start: no Lua state could be made");
    endProcess();
  }
  lua_atpanic(m_state, panic);
  luaL_openlibs(m_state);
  lua_pushlightuserdata(m_state, this);
  lua_pushcclosure(m_state, runFinalizer, 1);
  protectScriptFinalizers(m_state, -1);
  lua_pop(m_state, 1);
  registerEngineScriptModule(m_state);
  openRefTables(m_state);
  lua_pushcfunction(m_state, luaErrorWithTraceback);
  m_engineErrorHandlerRef = luaL_ref(m_state, LUA_REGISTRYINDEX);
  lua_pushstring(m_state, kTraceback);
  m_tracebackNameRef = luaL_ref(m_state, LUA_REGISTRYINDEX);
  lua_pushcfunction(m_state, runCollector);
  m_collectorRef = luaL_ref(m_state, LUA_REGISTRYINDEX);
  return true;
}

int CCLuaEngine::getScriptLanguage() { return kLuaLanguage; }

void CCLuaEngine::sceneReleased() { m_collectedAt.push_back(m_cyclesEnded + kCyclesAfterRelease); }

bool CCLuaEngine::collectGarbage(float seconds, bool atOnce) {
  if (m_collectedAt.empty()) return false;
  // The game stopped its collector: a step that ends a cycle would start it
  // again. Its garbage stays; what the heap holds free still goes back.
  if (!collectorRunning()) {
    m_collectedAt.clear();
    return true;
  }
  if (atOnce) {
    collectAtOnce();
  } else {
    collectFor(seconds);
  }
  bool collected = false;
  while (!m_collectedAt.empty() && m_collectedAt.front() <= m_cyclesEnded) {
    m_collectedAt.pop_front();
    collected = true;
  }
  return collected;
}

void CCLuaEngine::collectFor(float seconds) {
  const CollectionBudget budget(seconds);
  while (m_cyclesEnded < m_collectedAt.front()) {
    if (runCollectorProtected(LUA_GCSTEP)) ++m_cyclesEnded;
    if (!budget.allowsAnother()) break;
  }
}

void CCLuaEngine::collectAtOnce() {
  // A full collection ends the cycle under way (keeping all it has not
  // swept) and runs a whole one: two collect all that the pending releases
  // left. One that a finalizer's error cut short counts for nothing; the
  // next call runs it again.
  for (int collection = 0; collection < 2 && m_cyclesEnded < m_collectedAt.back(); ++collection) {
    if (runCollectorProtected(LUA_GCCOLLECT)) m_cyclesEnded += 2;
  }
}

// An object or a handler that outlives the closed state has nothing left in it.
int CCLuaEngine::releaseScriptObject(CCObject* object) {
  return m_state ? removeObjectByRefId(m_state, object->getScriptId()) : 0;
}

void CCLuaEngine::releaseScriptHandler(int handler) {
  if (m_state) removeScriptFunctionByRefId(m_state, handler);
}

int CCLuaEngine::duplicateScriptHandler(int handler) {
  getScriptFunctionByRefId(m_state, handler);
  const int copy = refScriptFunction(m_state, -1, 0);
  lua_pop(m_state, 1);
  return copy;
}

template <class Load>
int CCLuaEngine::runChunk(Load load, bool collect) {
  lua_State* L = m_state;
  const int top = lua_gettop(L);
  pushEngineErrorHandler();
  ++m_callDepth;
  int failed = load(L);
  if (!failed) failed = lua_pcall(L, 0, LUA_MULTRET, top + 1);
  leaveScriptCall();
  // Every failure is shown, whatever the game's own error handler does.
  if (failed) logError();
  // The chunk's results or the error message: nothing stays behind.
  lua_settop(L, top);
  if (collect && collectorRunning()) runCollectorProtected(LUA_GCCOLLECT);
  return failed ? 1 : 0;
}

int CCLuaEngine::runScriptString(const char* source) {
  return runChunk([source](lua_State* L) { return luaL_loadstring(L, source); }, true);
}

int CCLuaEngine::runScriptBuffer(const char* bytes, size_t length, const char* chunkName) {
  return runChunk([=](lua_State* L) { return luaL_loadbuffer(L, bytes, length, chunkName); }, true);
}

int CCLuaEngine::runScriptFile(const char* path) {
  return runChunk([path](lua_State* L) { return luaL_loadfile(L, path); }, false);
}

int CCLuaEngine::callScriptGlobal(const char* name) {
  lua_State* L = m_state;
  const int top = lua_gettop(L);
  lua_getglobal(L, name);
  if (!lua_isfunction(L, -1)) {
    lua_settop(L, top);
    return 0;
  }
  pushEngineErrorHandler();
  lua_insert(L, top + 1);
  ++m_callDepth;
  const int failed = lua_pcall(L, 0, 1, top + 1);
  leaveScriptCall();
  if (failed) logError();
  const int result = !failed && lua_isnumber(L, -1) ? toInt32(lua_tonumber(L, -1)) : 0;
  lua_settop(L, top);
  return result;
}

int CCLuaEngine::fireNodeEvent(CCNode* node, int eventType) {
  const int handler = node->getScriptHandler();
  if (!handler) return 0;
  const char* name = nodeEventName(eventType);
  if (!name) return 0;
  CCScriptValueDict event;
  event.emplace("name", CCScriptValue(name));
  pushScriptValueDict(event);
  return callScriptHandler(handler, 1);
}

int CCLuaEngine::fireMenuItemEvent(CCMenuItem* item) {
  const int handler = item ? item->getScriptTapHandler() : 0;
  if (!handler) return 0;
  lua_pushinteger(m_state, item->getTag());
  return callScriptHandler(handler, 1);
}

int CCLuaEngine::fireNotificationEvent(CCNotificationCenter* center, const char* name) {
  const int handler = center ? center->getScriptHandler() : 0;
  if (!handler) return 0;
  lua_pushstring(m_state, name ? name : "");
  return callScriptHandler(handler, 1);
}

int CCLuaEngine::fireCallFuncEvent(CCCallFunc* action, CCNode* target) {
  const int handler = action->getScriptHandler();
  if (!handler) return 0;
  if (target) {
    pushObject(m_state, target, "CCNode");
  } else {
    lua_pushnil(m_state);
  }
  return callScriptHandler(handler, 1);
}

int CCLuaEngine::fireScheduleEvent(int handler, float elapsed, CCNode* /*node*/) {
  if (!handler) return 0;
  lua_pushnumber(m_state, elapsed);
  return callScriptHandler(handler, 1);
}

int CCLuaEngine::fireLayerTouchesEvent(CCLayer* layer, int eventType, CCSet* touches) {
  CCTouchScriptHandlerEntry* entry = layer->getScriptTouchHandlerEntry();
  return entry ? callTouchesHandler(entry->getHandler(), eventType, touches) : 0;
}

int CCLuaEngine::fireLayerTouchEvent(CCLayer* layer, int eventType, CCTouch* touch) {
  CCTouchScriptHandlerEntry* entry = layer->getScriptTouchHandlerEntry();
  return entry ? callTouchHandler(entry->getHandler(), eventType, touch) : 0;
}

int CCLuaEngine::fireLayerKeypadEvent(CCLayer* layer, int eventType) {
  CCScriptHandlerEntry* entry = layer->getScriptKeypadHandlerEntry();
  if (!entry || !entry->getHandler()) return 0;
  lua_pushinteger(m_state, eventType);
  return callScriptHandler(entry->getHandler(), 1);
}

int CCLuaEngine::fireAccelerometerEvent(CCLayer* layer, CCAcceleration* acceleration) {
  CCScriptHandlerEntry* entry = layer->getScriptAccelerateHandlerEntry();
  return entry ? callAccelerometerHandler(entry->getHandler(), acceleration) : 0;
}

int CCLuaEngine::callTouchHandler(int handler, int eventType, CCTouch* touch) {
  if (!handler) return 0;
  const CCPoint location = touch->getLocation();
  lua_pushinteger(m_state, eventType);
  lua_pushnumber(m_state, location.x);
  lua_pushnumber(m_state, location.y);
  return callScriptHandler(handler, 3);
}

int CCLuaEngine::callTouchesHandler(int handler, int eventType, CCSet* touches) {
  if (!handler) return 0;
  lua_State* L = m_state;
  lua_pushinteger(L, eventType);
  lua_createtable(L, static_cast<int>(touches->count() * 2), 0);
  int index = 1;
  for (CCObject* member : *touches) {
    const CCPoint location = static_cast<CCTouch*>(member)->getLocation();
    lua_pushnumber(L, location.x);
    lua_rawseti(L, -2, index++);
    lua_pushnumber(L, location.y);
    lua_rawseti(L, -2, index++);
  }
  return callScriptHandler(handler, 2);
}

int CCLuaEngine::callAccelerometerHandler(int handler, const CCAcceleration* acceleration) {
  if (!handler) return 0;
  lua_pushnumber(m_state, acceleration->x);
  lua_pushnumber(m_state, acceleration->y);
  lua_pushnumber(m_state, acceleration->z);
  lua_pushnumber(m_state, acceleration->timestamp);
  return callScriptHandler(handler, 4);
}

bool CCLuaEngine::raiseScriptAssert(bool /*condition*/, const char* message) {
  if (m_callDepth == 0) return false;
  const std::string text = std::string("ASSERT FAILED ON LUA EXECUTE: ") + (message ? message : "unknown");
  setPendingScriptAssert(text.c_str());
  return true;
}

void CCLuaEngine::addScriptSearchPath(const char* path) {
  lua_State* L = m_state;
  const int top = lua_gettop(L);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "path");
  const char* current = lua_tostring(L, -1);
  lua_pushfstring(L, "%s;%s/?.lua", current ? current : "", path);
  lua_setfield(L, -3, "path");
  lua_settop(L, top);
}

int CCLuaEngine::callScriptHandler(int handler, int argumentCount) {
  lua_State* L = m_state;
  const int base = lua_gettop(L) - argumentCount;
  if (!pushScriptHandler(handler)) {
    lua_settop(L, base);
    return 0;
  }
  lua_insert(L, base + 1);  // the function below its arguments

  // The game's error handler when it defines one; else the error is logged.
  const bool gameHandlesErrors = pushErrorHandler();
  lua_insert(L, base + 1);  // below the function

  ++m_callDepth;
  const int failed = lua_pcall(L, argumentCount, 1, base + 1);
  leaveScriptCall();
  if (failed && !gameHandlesErrors) logError();
  const int result = failed ? 0 : resultAsInteger(L, -1);
  // The result or error message, and the error handler: nothing stays behind.
  lua_settop(L, base);
  return result;
}

bool CCLuaEngine::pushErrorHandler() {
  lua_State* L = m_state;
  lua_rawgeti(L, LUA_REGISTRYINDEX, m_tracebackNameRef);
  lua_gettable(L, LUA_GLOBALSINDEX);
  if (lua_isfunction(L, -1)) return true;
  lua_pop(L, 1);
  pushEngineErrorHandler();
  return false;
}

void CCLuaEngine::logError() {
  logScriptError(m_state, -1);
  ++m_loggedErrors;
}

// The collector runs a finalizer on whichever thread allocated: L may be a
// coroutine of the engine's state.
int CCLuaEngine::runFinalizer(lua_State* L) {
  auto* engine = static_cast<CCLuaEngine*>(lua_touserdata(L, lua_upvalueindex(1)));
  lua_settop(L, 2);
  lua_rawgeti(L, LUA_REGISTRYINDEX, engine->m_engineErrorHandlerRef);
  lua_insert(L, 1);  // handler finalizer value
  ++engine->m_callDepth;
  const int failed = lua_pcall(L, 1, 0, 1);
  engine->leaveScriptCall();
  if (failed) {
    logScriptError(L, -1);
    ++engine->m_loggedErrors;
  }
  return 0;
}

void CCLuaEngine::collectAllGarbage() {
  if (!collectorRunning()) return;
  runCollectorProtected(LUA_GCCOLLECT);
  runCollectorProtected(LUA_GCCOLLECT);
}

bool CCLuaEngine::collectorRunning() const { return lua_gc(m_state, LUA_GCISRUNNING, 0) != 0; }

bool CCLuaEngine::runCollectorProtected(int what) {
  lua_State* L = m_state;
  const int top = lua_gettop(L);
  pushEngineErrorHandler();
  lua_rawgeti(L, LUA_REGISTRYINDEX, m_collectorRef);
  lua_pushinteger(L, what);
  ++m_callDepth;
  const int failed = lua_pcall(L, 1, 1, top + 1);
  leaveScriptCall();
  if (failed) logError();
  const bool cycleEnded = !failed && lua_toboolean(L, -1);
  lua_settop(L, top);
  return cycleEnded;
}

void CCLuaEngine::pushEngineErrorHandler() { lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_engineErrorHandlerRef); }

bool CCLuaEngine::pushScriptHandler(int handler) {
  getScriptFunctionByRefId(m_state, handler);
  if (lua_isfunction(m_state, -1)) return true;
  lua_pop(m_state, 1);
  return false;
}

void CCLuaEngine::pushScriptValue(const CCScriptValue& value) {
  lua_State* L = m_state;
  switch (value.getKind()) {
    case CCScriptValue::kInteger:
      lua_pushinteger(L, value.getInteger());
      break;
    case CCScriptValue::kFloat:
      lua_pushnumber(L, value.getFloat());
      break;
    case CCScriptValue::kBoolean:
      lua_pushboolean(L, value.getBoolean());
      break;
    case CCScriptValue::kString:
      lua_pushlstring(L, value.getString().data(), value.getString().size());
      break;
    case CCScriptValue::kDictionary:
      pushScriptValueDict(*value.getDict());
      break;
    case CCScriptValue::kArray:
      pushScriptValueArray(*value.getArray());
      break;
    case CCScriptValue::kObject:
      pushObject(L, value.getObject(), value.getTypeName().c_str());
      break;
  }
}

void CCLuaEngine::pushScriptValueDict(const CCScriptValueDict& dict) {
  lua_State* L = m_state;
  lua_newtable(L);
  for (const auto& [key, value] : dict) {
    lua_pushlstring(L, key.data(), key.size());
    pushScriptValue(value);
    lua_rawset(L, -3);
  }
}

void CCLuaEngine::pushScriptValueArray(const CCScriptValueArray& array) {
  lua_State* L = m_state;
  lua_newtable(L);
  int index = 1;
  for (const CCScriptValue& value : array) {
    pushScriptValue(value);
    lua_rawseti(L, -2, index++);
  }
}

void CCLuaEngine::leaveScriptCall() {
  --m_callDepth;
  if (m_callDepth == 0) clearPendingScriptAssert();
}

}  // namespace gx
