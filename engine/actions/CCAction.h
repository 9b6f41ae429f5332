#pragma once

#include "engine/core/CCObject.h"

namespace gx {

class CCActionManager;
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
  /// end). An inner action that another player took over (another node's
  /// action shares it) keeps its node.
  virtual void forgetTarget(CCNode* node);

  /// The node the action works on; null before start, after stop and once
  /// the action left its node.
  CCNode* getTarget() const { return m_target; }
  /// The node of the last start, until the action leaves it; the action
  /// manager files the action under it.
  CCNode* getOriginalTarget() const { return m_originalTarget; }
  int getTag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }
  /// True while the action runs: a node's list in an action manager holds
  /// it, or a composite that started it plays it on a node. Such an action
  /// is not run again by the action manager.
  bool isRunning() const { return m_listedIn || (m_playerId != 0 && m_target); }

 protected:
  /// Starts `inner`, an action this composite plays, on `node`, taking it
  /// over from whatever played it: a node's list that holds it (a call-back
  /// wrapped the running action in this composite and ran that) lets go of
  /// it at once, and another composite that played it leaves it alone from
  /// now on. One player at a time: the action is stepped once a frame.
  void startInner(CCAction* inner, CCNode* node) {
    if (inner->m_listedIn || (inner->m_originalTarget && inner->m_originalTarget != node)) {
      takeFromPlayer(inner, node);
    }
    inner->m_playerId = m_id;
    inner->startWithTarget(node);
  }
  /// Asked before each step or update of `inner` that this composite, on
  /// its node, hands on: true when this composite plays it. An inner action
  /// that works on no node (its node went, or it was stopped) is started
  /// afresh on `node`: an inner action shared by several nodes' actions
  /// carries on from the start of its pass on the node of one that is left.
  /// False when this composite itself has no node, and for an inner action
  /// that another composite or a node's list took over since.
  bool playsInner(CCAction* inner, CCNode* node) {
    if (!inner->m_target) return takeFreeInner(inner, node);
    return m_target && inner->m_playerId == m_id;
  }
  /// After a step or update of `inner` in the run that `run` counted: true
  /// when this composite's step goes on. False once a call-back in that
  /// call started this composite again (the new run's state is left as it
  /// started), stopped it or let it go of its node, or let `inner` go of its
  /// node or handed it to another player.
  bool carriesOn(const CCAction* inner, unsigned int run) const {
    return m_starts == run && m_target && inner->m_target && inner->m_playerId == m_id;
  }
  /// One step or update of `inner`, which this composite plays.
  void stepInner(CCAction* inner, float dt) const {
    checkPlayable(inner, "a composite's step");
    inner->step(dt);
  }
  void updateInner(CCAction* inner, float t) const {
    checkPlayable(inner, "a composite's update");
    inner->update(t);
  }
  /// Stops `inner` when this composite plays it; one that another player
  /// took over runs on there.
  void stopInner(CCAction* inner) const;
  /// Passes `forgetTarget(node)` on to `inner` unless another player (a
  /// node's list or another composite) took it over: that one's node is its
  /// own business.
  void innerForgets(CCAction* inner, CCNode* node) const;

  CCNode* m_originalTarget = nullptr;
  CCNode* m_target = nullptr;
  int m_tag = kCCActionTagInvalid;
  /// How many times the action was started. A composite reads it before an
  /// inner update: a call-back in that update may have stopped and run the
  /// composite again, and then the new run's state is left as it started.
  unsigned int m_starts = 0;

 private:
  friend class CCActionManager;

  /// Debug builds: stops the program with a line naming `action` and
  /// `driver` when `action` is about to be stepped or updated without a
  /// node to work on, a fault of whoever drives it, so that a test that
  /// reaches such a step fails there. Release builds check nothing.
  static void checkPlayable([[maybe_unused]] const CCAction* action, [[maybe_unused]] const char* driver) {
#ifndef NDEBUG
    if (!action->m_target) stopPlayingWithoutTarget(action, driver);
#endif
  }
  [[noreturn]] static void stopPlayingWithoutTarget(const CCAction* action, const char* driver);
  /// `playsInner` for an inner action that works on no node.
  bool takeFreeInner(CCAction* inner, CCNode* node);
  /// `startInner` for an inner action that its node's list holds or that
  /// worked on another node: it lets go of that node first.
  static void takeFromPlayer(CCAction* inner, CCNode* node);

  /// The action manager whose list holds the action (under its original
  /// target), null when none does; kept by that manager.
  CCActionManager* m_listedIn = nullptr;
  /// The object id of the composite that started the action last (0 when
  /// none did since the action manager last listed it): ids are never
  /// reused, so a composite that died is never taken for a living one.
  unsigned int m_playerId = 0;
  /// This action's own object id, read once: composites compare it with
  /// their inner actions' `m_playerId` at every step.
  const unsigned int m_id = getObjectId();
};

}  // namespace gx
