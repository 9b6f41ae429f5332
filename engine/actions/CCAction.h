#pragma once

#include "engine/core/CCObject.h"

namespace gx {

class CCNode;

/// Tag of an action that was given none.
constexpr int kCCActionTagInvalid = -1;

/// The root of every action: something that changes a node over time. An
/// action is started on a target node, stepped once per frame, asked whether
/// it is done and stopped; the action manager drives this. Actions hold no
/// reference to their targets: an action lets go of its node when it leaves
/// it, so a kept action never answers a node that died.
class CCAction : public CCObject {
 public:
  CCAction() = default;

  /// A copy of the action's parameters (never its run state): the object the
  /// zone names is filled, or a new one is made. The copy is owned by the
  /// caller (one reference, not autoreleased) and not started.
  CCObject* copyWithZone(CCZone* zone) override;
  /// Applies the action at progress `t` (0 to 1); nothing here.
  void update(float t) override;

  /// True when the action has finished; always true here.
  virtual bool isDone();
  /// Begins the action on `target`, which becomes both the original target
  /// and the target. Nothing is retained.
  virtual void startWithTarget(CCNode* target);
  /// Ends the action: the target is cleared, the original target stays.
  virtual void stop();
  /// Advances the action by one frame of `dt` seconds; nothing here.
  virtual void step(float dt);
  /// Lets go of `node`: clears the target and the original target where
  /// they are that node, and so do the inner actions of a composite. The
  /// action manager calls it when the action leaves the node's list,
  /// whichever way (removed, gone with its node's cleanup, or run to its
  /// end). An inner action that another node's action runs too keeps that
  /// node.
  virtual void forgetTarget(CCNode* node);

  /// The node the action works on; null before start, after stop and once
  /// the action left its node.
  CCNode* getTarget() const { return m_target; }
  /// The node of the last start, until the action leaves it; the action
  /// manager files the action under it.
  CCNode* getOriginalTarget() const { return m_originalTarget; }
  int getTag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }
  /// True when the last start came from a composite that plays this action
  /// (`startInner`), false after any other start: the action manager, which
  /// starts the actions of its lists itself, takes such an action out of its
  /// node's list (without letting go of its node) instead of stepping it.
  bool isRunInside() const { return m_runInside; }

 protected:
  /// Called by a composite before it steps or updates `inner`, which it
  /// started on `node`: while the composite runs, an inner action left
  /// without a target is started on `node` again. An inner action shared
  /// with another node's action loses its target when that node leaves;
  /// it keeps running here.
  /// Inline: it runs at every step of every composite, and the inner action
  /// almost always has its target.
  void keepInnerOn(CCAction* inner, CCNode* node) const {
    if (!inner->m_target && m_target && node) startInner(inner, node);
  }
  /// Starts `inner`, an action this composite plays, on `node`. When that
  /// action also stands in a node's list as an action of its own (a
  /// call-back wrapped the running action in this composite and ran it), it
  /// leaves that list at the action manager's next look: the composite plays
  /// it from now on, once a frame.
  void startInner(CCAction* inner, CCNode* node) const {
    inner->startWithTarget(node);
    inner->m_runInside = true;
  }

  CCNode* m_originalTarget = nullptr;
  CCNode* m_target = nullptr;
  int m_tag = kCCActionTagInvalid;
  /// How many times the action was started. A composite reads it before an
  /// inner update: a call-back in that update may have stopped and run the
  /// composite again, and then the new run's state is left as it started.
  unsigned int m_starts = 0;
  /// See `isRunInside`.
  bool m_runInside = false;
};

}  // namespace gx
