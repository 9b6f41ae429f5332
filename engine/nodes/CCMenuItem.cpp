/*
 * Delivers an item's activation to its native callback and then to the script engine, and manages
 * the script tap handler. The item owns one handler at a time, giving it back to the engine when
 * it is replaced, unregistered or the item is destroyed.
 */
#include "engine/nodes/CCMenuItem.h"

#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"

namespace gx {

CCMenuItem::~CCMenuItem() { unregisterScriptTapHandler(); }

void CCMenuItem::initItem(CCObject* listener, SEL_MenuHandler selector) {
  setAnchorPoint(CCPoint(0.5f, 0.5f));
  m_listener = listener;
  m_selector = selector;
  m_selected = false;
  m_enabled = true;
}

void CCMenuItem::activate() {
  if (!m_enabled) return;
  // Both parts are needed; a listener without a selector, or the reverse, is skipped.
  if (m_listener && m_selector) (m_listener->*m_selector)(this);
  if (m_scriptLanguage != 0) {
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine) engine->fireMenuItemEvent(this);
  }
}

void CCMenuItem::registerScriptTapHandler(int handler) {
  unregisterScriptTapHandler();
  m_scriptTapHandler = handler;
}

void CCMenuItem::unregisterScriptTapHandler() {
  // Zero means no handler, which makes repeated calls harmless.
  if (!m_scriptTapHandler) return;
  CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
  if (engine) engine->releaseScriptHandler(m_scriptTapHandler);
  m_scriptTapHandler = 0;
}

CCRect CCMenuItem::rect() {
  const CCSize& size = getContentSize();
  const CCPoint& anchor = getAnchorPoint();
  return CCRect(m_position.x - size.width * anchor.x, m_position.y - size.height * anchor.y,
                size.width, size.height);
}

}  // namespace gx
