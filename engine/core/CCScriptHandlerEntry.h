#pragma once

#include "engine/core/CCObject.h"

namespace gx {

/// Ties a script handler id to the native object that fires it. Destroying
/// the entry releases the handler id in the installed script engine, so the
/// script function is forgotten with the last native reference to it.
class CCScriptHandlerEntry : public CCObject {
 public:
  /// A new autoreleased entry for `handler` with the next entry id.
  static CCScriptHandlerEntry* create(int handler);

  ~CCScriptHandlerEntry() override;

  int getHandler() const { return m_handler; }
  /// Unique among all entries of every entry class; the first entry made is 1.
  int getEntryId() const { return m_entryId; }

 protected:
  explicit CCScriptHandlerEntry(int handler);

  int m_handler;
  int m_entryId;
};

}  // namespace gx
