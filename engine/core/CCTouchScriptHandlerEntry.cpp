/*
 * Builds the record pairing a script handler with its touch options, which are set at construction
 * and have no setters.
 */
#include "engine/core/CCTouchScriptHandlerEntry.h"

namespace gx {

CCTouchScriptHandlerEntry* CCTouchScriptHandlerEntry::create(int handler, bool isMultiTouches,
                                                             int priority, bool swallowsTouches) {
  CCTouchScriptHandlerEntry* entry =
      new CCTouchScriptHandlerEntry(handler, isMultiTouches, priority, swallowsTouches);
  // The pool takes over the reference from new, so a caller that keeps the entry must retain it.
  entry->autorelease();
  return entry;
}

CCTouchScriptHandlerEntry::CCTouchScriptHandlerEntry(int handler, bool isMultiTouches, int priority,
                                                     bool swallowsTouches)
    : CCScriptHandlerEntry(handler),
      m_isMultiTouches(isMultiTouches),
      m_priority(priority),
      m_swallowsTouches(swallowsTouches) {}

}  // namespace gx
