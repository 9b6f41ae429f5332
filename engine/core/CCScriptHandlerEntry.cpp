/*
 * Numbers each entry as it is built and gives its script handler id back to the engine when it
 * dies.
 */
#include "engine/core/CCScriptHandlerEntry.h"

#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"

namespace gx {

namespace {
int s_entryIdCounter = 0;
}

CCScriptHandlerEntry* CCScriptHandlerEntry::create(int handler) {
  CCScriptHandlerEntry* entry = new CCScriptHandlerEntry(handler);
  entry->autorelease();
  return entry;
}

CCScriptHandlerEntry::CCScriptHandlerEntry(int handler)
    : m_handler(handler), m_entryId(++s_entryIdCounter) {}

CCScriptHandlerEntry::~CCScriptHandlerEntry() {
  // The engine is looked up at destruction, not stored, so an entry may outlive it; the release is
  // then skipped.
  if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
    engine->releaseScriptHandler(m_handler);
  }
}

}  // namespace gx
