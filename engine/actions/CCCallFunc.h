#pragma once

#include "engine/actions/CCActionInstant.h"
#include "engine/core/TypeInfo.h"

namespace gx {

typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(CCNode*);

/// Calls back when it fires: a member operation of a native object (the
/// selector target, retained) and/or a script function (by handler id,
/// through the installed script engine's `fireCallFuncEvent`).
///
/// The action owns its handler id and gives it back to the script engine
/// when it dies; a copy (or reverse) stores the script function again under
/// an id of its own, so copies call the same function.
class CCCallFunc : public CCActionInstant {
 public:
  /// A call-back of `selector` on `selectorTarget`, autoreleased.
  static CCCallFunc* create(CCObject* selectorTarget, SEL_CallFunc selector);
  /// A call-back of the script function `handler`, autoreleased.
  static CCCallFunc* create(int handler);

  /// Releases the handler id in the script engine and the selector target.
  ~CCCallFunc() override;

  /// Retains the new selector target and releases the previous one.
  /// Returns true.
  virtual bool initWithTarget(CCObject* selectorTarget);
  /// The selector first, then the script function (with a null node).
  virtual void execute();

  int getScriptHandler() const { return m_scriptHandler; }
  CCObject* getTargetCallback() const { return m_selectorTarget; }

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 protected:
  CCCallFunc() = default;
  /// The script function of this action under a new handler id in `copy`.
  void copyScriptHandlerTo(CCCallFunc* copy) const;

  CCObject* m_selectorTarget = nullptr;
  int m_scriptHandler = 0;

 private:
  SEL_CallFunc m_callFunc = nullptr;
};

/// A call-back that hands the action's target node to its selector and to
/// its script function (nil for no node).
class CCCallFuncN : public CCCallFunc, public TypeInfo {
 public:
  static CCCallFuncN* create(CCObject* selectorTarget, SEL_CallFuncN selector);
  static CCCallFuncN* create(int handler);

  /// Stores the selector target and the node selector. Returns true.
  virtual bool initWithTarget(CCObject* selectorTarget, SEL_CallFuncN selector);
  using CCCallFunc::initWithTarget;
  void execute() override;
  /// The hash of the call-back's type name "N2gx10CCCallFuncE", computed once.
  unsigned int getClassTypeHash() override;

  CCObject* copyWithZone(CCZone* zone) override;

 private:
  CCCallFuncN() = default;

  SEL_CallFuncN m_callFuncN = nullptr;
};

}  // namespace gx
