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
  /// end); an action removed inside its own step keeps its node to that
  /// step's end. An inner action that another player plays keeps its node.
  virtual void forgetTarget(CCNode* node);

  /// The node the action works on; null before start, after stop and once
  /// the action left its node.
  CCNode* getTarget() const { return m_target; }
  /// The node of the last start, until the action leaves it; the action
  /// manager files the action under it.
  CCNode* getOriginalTarget() const { return m_originalTarget; }
  int getTag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }
  /// True while a player plays the action: a node's list holds it, or a
  /// composite started it and has neither stopped it nor let it go since.
  /// Any second player plays a copy of it.
  bool isPlayed() const { return m_listedIn || m_player; }
  /// True when `other` is this action or of its family. A copy a player
  /// makes joins the family of the action it copies: the action, its copies
  /// and the copies of those copies (a copy of a copy belongs to the first
  /// action's family, like any copy of it) share the object id of the first,
  /// which no other object ever has, so the tie neither dangles nor passes to
  /// a later action at the same address. A copy made by `copy()` starts a
  /// family of its own. To a node a family is one action: its list holds at
  /// most one of a family, and a stop by any of them stops that one.
  bool isKinOf(const CCAction* other) const {
    return this == other || (m_family != 0 && m_family == other->m_family);
  }

 protected:
  /// Starts `inner`, an action this composite holds, on `node`. When
  /// another player plays it, this composite swaps it for a copy of its
  /// own first and keeps that from then on: no two players share one
  /// instance, and the first use goes on untouched.
  template <typename Action>
  void startInner(Action*& inner, CCNode* node) {
    if (inner->isPlayed() && inner->m_player != this) {
      inner = static_cast<Action*>(copyInPlaceOf(inner));
    }
    inner->m_player = this;
    inner->startWithTarget(node);
  }
  /// After a step or update of an inner action in the run that `run`
  /// counted: true while this composite's step goes on. False once a
  /// call-back in that call started this composite again (the new run's
  /// state is left as it started) or stopped it.
  bool carriesOn(unsigned int run) const { return m_starts == run && m_target; }
  /// One step or update of `inner`, which this composite plays; an inner
  /// action stopped meanwhile (it works on no node) is left alone. An
  /// instant action acts once per start, however often it is updated.
  void stepInner(CCAction* inner, float dt) const {
    if (!inner->m_target) return;
    inner->step(dt);
  }
  void updateInner(CCAction* inner, float t) const {
    if (!inner->m_target || inner->m_spent) return;
    // Marked before it acts: a call-back inside may start it again.
    inner->m_spent = inner->m_instant;
    inner->update(t);
  }
  /// Stops `inner`, which this composite then plays no more. An inner
  /// action this composite no longer plays (it passed it or let it go, and
  /// another player started it since) is left alone: its stop would stop
  /// that player's use.
  void stopInner(CCAction* inner) const;
  /// Passes `forgetTarget(node)` on to `inner` unless another player plays
  /// it (that one's node is its own business); this composite plays it no
  /// more, unless it started it on another node since (it was run there
  /// inside its own step on `node`).
  void innerForgets(CCAction* inner, CCNode* node) const;
  /// Gives up this composite's reference to `inner` (a destructor's or a
  /// re-initialisation's), and its play of it.
  void releaseInner(CCAction* inner) const;

  CCNode* m_originalTarget = nullptr;
  CCNode* m_target = nullptr;
  int m_tag = kCCActionTagInvalid;
  /// How many times the action was started. A composite reads it before an
  /// inner update: a call-back in that update may have stopped and run the
  /// composite again, and then the new run's state is left as it started.
  unsigned int m_starts = 0;
  /// True for an instant action: it acts once per start.
  bool m_instant = false;

 private:
  friend class CCActionManager;

  /// Debug builds: stops the program with a line naming `action` and
  /// `driver` when `action` is about to be stepped without a node to work
  /// on, a fault of whoever drives it, so that a test that reaches such a
  /// step fails there. Release builds check nothing.
  static void checkPlayable([[maybe_unused]] const CCAction* action, [[maybe_unused]] const char* driver) {
#ifndef NDEBUG
    if (!action->m_target) stopPlayingWithoutTarget(action, driver);
#endif
  }
  [[noreturn]] static void stopPlayingWithoutTarget(const CCAction* action, const char* driver);
  /// A copy of `action` for a second player, owned by the caller, of the
  /// action's family (`isKinOf`).
  static CCAction* copyForPlayer(CCAction* action);
  /// A copy of `inner` (owned by the caller) for a composite to keep in its
  /// place; the composite's reference to `inner` is given up.
  static CCAction* copyInPlaceOf(CCAction* inner);

  /// The action manager whose list holds the action (under its original
  /// target), null when none does; kept by that manager.
  CCActionManager* m_listedIn = nullptr;
  /// The composite that plays the action, null when none does.
  const CCAction* m_player = nullptr;
  /// Set when an instant action acted since its last start.
  bool m_spent = false;
  /// The id of the action's family, 0 until a player copies it or it is
  /// such a copy.
  unsigned int m_family = 0;
};

}  // namespace gx
