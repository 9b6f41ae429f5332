#include "tests/script/ScriptProbe.h"

#include "engine/core/CCPoolManager.h"

namespace gx {

namespace {
int s_liveCount = 0;
}

ScriptProbe* ScriptProbe::create() {
  auto* probe = new ScriptProbe();
  probe->autorelease();
  return probe;
}

void ScriptProbe::drainPool() { CCPoolManager::sharedPoolManager()->pop(); }

int ScriptProbe::liveCount() { return s_liveCount; }

CCObject* ScriptProbe::plainObject() { return (new CCObject())->autorelease(); }

ScriptProbe::ScriptProbe() { ++s_liveCount; }

ScriptProbe::~ScriptProbe() {
  --s_liveCount;
  if (m_other) m_other->release();
}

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
  if (other) other->retain();
  if (m_other) m_other->release();
  m_other = other;
}

}  // namespace gx
