#include "engine/script/ObjectCollector.h"

#include <string>

#include <tolua++.h>

#include "engine/actions/CCActionManager.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCKeypadDispatcher.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/core/CCObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/CCCommon.h"
#include "engine/script/LuaBindingSupport.h"
#include "engine/script/ObjectClass.h"

namespace gx {

namespace {

// Classes whose misuse a state has logged.
constexpr const char* kMisusedClasses = "gx_collected_without_retain";

// True the first time `name` is seen in this state.
bool firstMisuse(lua_State* L, const std::string& name) {
  pushKeptTable(L, kMisusedClasses);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  const bool first = lua_isnil(L, -1);
  lua_pop(L, 1);
  if (first) {
    lua_pushlstring(L, name.data(), name.size());
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
  return first;
}

// The references of `object` that the engine knows to be others' own: the
// autorelease pools', and a node's parent's and those the engine keeps while
// the node, in play, runs actions or has a per-frame update or timers, or,
// running, takes touches or keys. A node that is not running takes neither
// touches nor keys, and may be alive with no director to ask.
unsigned int othersReferences(CCObject* object) {
  unsigned int references = object->getAutoreleaseCount();
  auto* node = dynamic_cast<CCNode*>(object);
  if (!node) return references;
  if (node->getParent()) ++references;
  if (CCActionManager* actions = node->getActionManager()) references += actions->referencesTo(node);
  if (CCScheduler* scheduler = node->getScheduler()) references += scheduler->referencesTo(node);
  if (node->isRunning()) {
    CCDirector* director = CCDirector::sharedDirector();
    references += director->getTouchDispatcher()->referencesTo(node);
    references += director->getKeypadDispatcher()->referencesTo(node);
  }
  return references;
}

}  // namespace

int collectEngineValue(lua_State* L) {
  if (lua_type(L, 1) != LUA_TUSERDATA) return 0;
  void* address = *static_cast<void**>(lua_touserdata(L, 1));
  if (!address || !lua_getmetatable(L, 1)) return 0;
  const ObjectClass* objectClass = objectClassOfMetatable(L);
  lua_pop(L, 1);
  // Values of the CCObject tree hold the object itself (as CCObject's own
  // bindings take them) where a class was registered without its C++ side.
  releaseScriptReference(L, objectClass ? objectClass->object(address) : static_cast<CCObject*>(address));
  return 0;
}

void releaseScriptReference(lua_State* L, CCObject* object) {
  if (!object) return;
  if (object->retainCount() > othersReferences(object)) {
    object->release();
    return;
  }
  const std::string name = dynamicClassName(object);
  if (firstMisuse(L, name)) {
    CCLog("a '%s' value was collected that held no reference of the script's (tolua.takeownership without "
          "retain()): nothing released",
          name.c_str());
  }
}

}  // namespace gx
