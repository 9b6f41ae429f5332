/*
 * Implements a reference-counted engine object through which binding tests observe overload
 * choice, ownership and Lua stack balance. The live count and the last stack change sit at file
 * scope, so every probe shares them. The methods that fire events or report assertions go through
 * the engine installed in the script-engine manager, so one must be installed first.
 */
#include "tests/script/ScriptProbe.h"

#include <lua.hpp>

#include "engine/core/CCNode.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/nodes/CCTransitionSceneOriented.h"
#include "engine/script/CCLuaEngine.h"

namespace gx {

namespace {
int s_liveCount = 0;
int s_lastStackChange = 0;

CCLuaEngine* installedEngine() {
  return static_cast<CCLuaEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine());
}
}  // namespace

ScriptProbe* ScriptProbe::create() {
  auto* probe = new ScriptProbe();
  probe->autorelease();
  return probe;
}

void ScriptProbe::drainPool() { CCPoolManager::sharedPoolManager()->pop(); }

int ScriptProbe::liveCount() { return s_liveCount; }

CCObject* ScriptProbe::plainObject() { return (new CCObject())->autorelease(); }

int ScriptProbe::orientationOf(CCScene* scene) {
  auto* oriented = dynamic_cast<CCTransitionSceneOriented*>(scene);
  return oriented ? static_cast<int>(oriented->getOrientation()) : -1;
}

ScriptProbe::ScriptProbe() { ++s_liveCount; }

ScriptProbe::~ScriptProbe() {
  --s_liveCount;
  if (m_other) m_other->release();
}

// The copy keeps the reference from new and is not autoreleased, so the caller must release it.
// Only count is carried over; the pair, handlers and other probe start at their defaults.
CCObject* ScriptProbe::copyWithZone(CCZone* /*zone*/) {
  auto* copy = new ScriptProbe();
  copy->count = count;
  return copy;
}

void ScriptProbe::setPair(float x, float y) {
  m_pair = CCPoint(x, y);
  m_lastOverload = "numbers";
}

void ScriptProbe::setPair(const CCPoint& point) {
  m_pair = point;
  m_lastOverload = "point";
}

void ScriptProbe::getPair(float* x, float* y) const {
  *x = m_pair.x;
  *y = m_pair.y;
}

void ScriptProbe::setOther(ScriptProbe* other) {
  // Retaining first keeps the probe alive when other is already m_other and this holds its last
  // reference.
  if (other) other->retain();
  if (m_other) m_other->release();
  m_other = other;
}

}  // namespace gx

namespace gx {

int ScriptProbe::fireSchedule(int handler, float elapsed) {
  CCLuaEngine* engine = installedEngine();
  const int top = lua_gettop(engine->getLuaState());
  const int result = engine->fireScheduleEvent(handler, elapsed, nullptr);
  // Measured before the handler is released, so only the event counts: height 2 before and 3 after
  // gives 1, and 0 means balanced.
  s_lastStackChange = lua_gettop(engine->getLuaState()) - top;
  engine->releaseScriptHandler(handler);
  return result;
}

int ScriptProbe::lastStackChange() { return s_lastStackChange; }

int ScriptProbe::fireNodeEvent(int handler, int event) {
  CCLuaEngine* engine = installedEngine();
  auto* node = new CCNode();
  node->registerScriptHandler(handler);
  const int top = lua_gettop(engine->getLuaState());
  const int result = engine->fireNodeEvent(node, event);
  s_lastStackChange = lua_gettop(engine->getLuaState()) - top;
  node->release();
  return result;
}

bool ScriptProbe::assertFailed(const char* message) { return installedEngine()->raiseScriptAssert(false, message); }

}  // namespace gx
