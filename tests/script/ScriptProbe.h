#pragma once

#include <string>
#include <vector>

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"
#include "engine/core/kmMat4.h"

namespace gx {

class CCScene;

/// A small engine object that the binding tests reach through generated
/// bindings (tests/script/tables/probe.bind): each member shows one rule of
/// how script values reach natives and how results come back.
class ScriptProbe : public CCObject {
 public:
  /// A new autoreleased probe.
  static ScriptProbe* create();
  /// Drains the current autorelease pool, as the end of a frame does.
  static void drainPool();
  /// The number of probes alive.
  static int liveCount();
  /// A new autoreleased bare object (one that cannot be copied).
  static CCObject* plainObject();
  /// The orientation of an oriented transition; -1 for any other scene.
  static int orientationOf(CCScene* scene);

  ScriptProbe();
  ~ScriptProbe() override;

  CCObject* copyWithZone(CCZone* zone) override;

  // Each returns its argument as converted for the parameter's type.
  int passInt(int value) { return value; }
  unsigned int passUnsigned(unsigned int value) { return value; }
  unsigned char passByte(unsigned char value) { return value; }
  short passShort(short value) { return value; }
  float passFloat(float value) { return value; }
  bool passBool(bool value) { return value; }
  const char* passText(const char* text) { return text; }
  std::string passString(const std::string& text) { return text; }

  /// Records which overload ran: "numbers" or "point".
  void setPair(float x, float y);
  void setPair(const CCPoint& point);
  const std::string& lastOverload() const { return m_lastOverload; }
  /// x and y through pointers: the bindings pass them back as extra results.
  void getPair(float* x, float* y) const;
  /// The sum with defaults for absent arguments.
  int sum(int a, int b, int c) { return a + b + c; }

  /// Keeps the handler id that a script function became.
  void setHandler(int handler) { m_handlers.push_back(handler); }
  int lastHandler() const { return m_handlers.empty() ? 0 : m_handlers.back(); }

  /// The pair as a record by value, and as a reference to the probe's own member.
  CCPoint pair() const { return m_pair; }
  const CCPoint& pairRef() const { return m_pair; }
  /// A matrix owned by the probe (scripts cannot make matrices).
  kmMat4* matrix() { return &m_matrix; }
  /// This probe seen as a plain object, and another probe (null when none).
  CCObject* asObject() { return this; }
  ScriptProbe* other() const { return m_other; }
  void setOther(ScriptProbe* other);

  /// Fires a schedule event through the installed engine while this binding
  /// runs, then releases the handler id; returns the handler's result.
  /// The change of the engine state's stack height that the event caused is
  /// kept for `lastStackChange`.
  int fireSchedule(int handler, float elapsed);
  static int lastStackChange();
  /// Fires node event `event` for a new node whose script handler is
  /// `handler`, through the installed engine while this binding runs; returns
  /// the engine's answer. The stack change is kept for `lastStackChange`.
  static int fireNodeEvent(int handler, int event);
  /// Reports a failed assertion to the installed engine; whether it took it.
  static bool assertFailed(const char* message);
  /// The same with a text object, which the binding holds while it raises.
  static bool assertFailedWith(const std::string& message) { return assertFailed(message.c_str()); }

  int count = 0;

 private:
  std::string m_lastOverload;
  std::vector<int> m_handlers;
  CCPoint m_pair;
  kmMat4 m_matrix = {};
  ScriptProbe* m_other = nullptr;
};

}  // namespace gx
