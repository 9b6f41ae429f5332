#pragma once

#include "engine/core/CCCopying.h"

namespace gx {

class CCAutoreleasePool;
class CCPoolManager;

/// The root of every engine object: a process-wide object id, the id under
/// which the script host knows the object, a reference count and the number of
/// times the object is pending in autorelease pools.
///
/// Ownership is explicit. A new object holds one reference; `retain` adds one,
/// `release` gives one up and deletes the object when none is left, and
/// `autorelease` hands one reference to the current autorelease pool, which
/// gives it back when it is drained (once per frame). Main thread only.
class CCObject : public CCCopying {
 public:
  /// Object id from the process-wide counter (the first object made gets 1,
  /// ids are never reused), script id 0, one reference, not autoreleased.
  CCObject();
  /// An object still pending in autorelease pools (after one `release` too
  /// many) is first taken out of every pool that holds it, so no drain
  /// releases it again. An object known to scripts (script id not 0) is then
  /// released in the installed script engine, so scripts forget it.
  ~CCObject() override;

  CCObject(const CCObject&) = delete;
  CCObject& operator=(const CCObject&) = delete;

  /// Identity: true only for this very object.
  virtual bool isEqual(const CCObject* object) const;
  /// Per-frame update target of the scheduler; does nothing here.
  virtual void update(float dt);
  /// What the scheduler runs each frame for a per-frame update target:
  /// `update` here.
  virtual void scheduledUpdate(float dt);
  /// Reaches a coloured node's opacity through a plain object; does nothing
  /// here.
  virtual void setOpacity(unsigned char opacity);

  /// Adds one reference.
  void retain();
  /// Gives up one reference; deletes the object when that was the last one.
  void release();
  /// Hands one reference to the current autorelease pool (creating the pool
  /// manager and its first pool when none exists); returns this object.
  CCObject* autorelease();
  /// `copyWithZone(null)`: a new copy holding one reference, or null when the
  /// class cannot be copied.
  CCObject* copy();
  /// True when exactly one reference is held.
  bool isSingleReference() const;
  unsigned int retainCount() const;

  /// The number of times the object stands in autorelease pools.
  unsigned int getAutoreleaseCount() const;
  unsigned int getObjectId() const;
  /// 0 until the script host first hands the object to scripts; it then
  /// writes the object id through `getScriptIdAddress`.
  int getScriptId() const;
  int* getScriptIdAddress();

  /// The number of engine objects alive now: constructed and not yet
  /// destroyed. Tests compare it with a baseline to prove that the engine
  /// let go of everything it made.
  static unsigned int liveObjectCount();

 private:
  friend class CCAutoreleasePool;
  friend class CCPoolManager;

  unsigned int m_objectId;
  int m_scriptId = 0;
  unsigned int m_referenceCount = 1;
  unsigned int m_autoreleaseCount = 0;
};

}  // namespace gx
