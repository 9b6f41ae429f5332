#pragma once

#include "engine/core/CCScriptHandlerEntry.h"

namespace gx {

/// A layer's touch script handler with the way it wants touches delivered.
class CCTouchScriptHandlerEntry : public CCScriptHandlerEntry {
 public:
  /// A new autoreleased entry with the next entry id.
  static CCTouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int priority,
                                           bool swallowsTouches);

  bool isMultiTouches() const { return m_isMultiTouches; }
  int getPriority() const { return m_priority; }
  bool getSwallowsTouches() const { return m_swallowsTouches; }

 private:
  CCTouchScriptHandlerEntry(int handler, bool isMultiTouches, int priority, bool swallowsTouches);

  bool m_isMultiTouches;
  int m_priority;
  bool m_swallowsTouches;
};

}  // namespace gx
