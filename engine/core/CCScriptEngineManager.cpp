/*
 * Keeps one lazily made manager that owns the installed script engine and deletes it on
 * replacement or purge.
 */
#include "engine/core/CCScriptEngineManager.h"

#include "engine/core/CCScriptEngineProtocol.h"

namespace gx {

namespace {
CCScriptEngineManager* s_sharedManager = nullptr;
}

CCScriptEngineManager* CCScriptEngineManager::sharedManager() {
  if (!s_sharedManager) {
    s_sharedManager = new CCScriptEngineManager();
  }
  return s_sharedManager;
}

void CCScriptEngineManager::purgeSharedManager() {
  delete s_sharedManager;
  s_sharedManager = nullptr;
}

CCScriptEngineManager::~CCScriptEngineManager() { deleteScriptEngine(); }

void CCScriptEngineManager::setScriptEngine(CCScriptEngineProtocol* engine) {
  // Without this check, installing the same engine again would delete it and keep a dangling
  // pointer.
  if (engine == m_scriptEngine) {
    return;
  }
  deleteScriptEngine();
  m_scriptEngine = engine;
}

void CCScriptEngineManager::deleteScriptEngine() {
  CCScriptEngineProtocol* old = m_scriptEngine;
  // Cleared before the delete, so code run by the engine's destructor finds no engine here.
  m_scriptEngine = nullptr;
  delete old;
}

}  // namespace gx
