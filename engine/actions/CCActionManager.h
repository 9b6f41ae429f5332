#pragma once

#include <unordered_map>

#include "engine/core/CCObject.h"
#include "engine/core/DeferredReleases.h"

namespace gx {

class CCAction;
class CCNode;
class CCSet;
struct ccArray;

/// Keeps, for every node with running actions, the list of those actions,
/// and steps them all once per frame (the director schedules `update` before
/// every other per-frame update). Targets are stepped in the order in which
/// they first got an action, and each target's actions in the order they
/// were added. A target is retained while it has actions, except by its own
/// manager (`CCNode::getActionManager`) while the node is out of play
/// (`CCNode::isInPlay`: made ahead and never entered, or cleaned up): such
/// a node drops its actions when it dies, so one the game no longer holds
/// goes with them. A node taken off without cleanup stays in play, kept by
/// its actions until it is cleaned up or added back. A node its actions let
/// go of lives on to the end of the frame, whatever the call that stopped
/// them. A target is held while its actions step.
///
/// Actions may add and remove actions of any target while they are stepped:
/// an action removed during its own step stays alive until the step returns,
/// and removals shift the walk so that no action is skipped or stepped
/// twice. An action that leaves a target's list, whichever way, lets go of
/// that target (`CCAction::forgetTarget`): at once, or, when it is removed
/// during its own step (a call-back in it removed or stopped its node), when
/// that step returns, so the rest of the step runs on its node; it is not
/// stepped again. Main thread only.
class CCActionManager : public CCObject {
 public:
  CCActionManager() = default;
  /// Releases every action; no action is stopped.
  ~CCActionManager() override;

  /// Adds `action` to the target's list and starts it on `target` at once.
  /// A target without actions takes `paused` for its list; otherwise the
  /// list keeps its own paused state. The target's hold is settled as each
  /// action joins, whichever list it joins: an action given to a node out of
  /// play never holds it. Answers the action that runs: an action another
  /// player plays (`CCAction::isPlayed`) runs here as a copy, which is
  /// answered. A target plays a family (`CCAction::isKinOf`) at most once:
  /// where its list holds the action or one of its family already, the
  /// action is refused with a log line naming its class and tag and the
  /// node's, and the one the list holds is answered.
  CCAction* addAction(CCAction* action, CCNode* target, bool paused);
  /// Removes every action of every target, none stopped.
  void removeAllActions();
  /// Removes every action of `target`, none stopped.
  void removeAllActionsFromTarget(CCObject* target);
  /// Removes `action` from the list of its original target; it is not stopped.
  void removeAction(CCAction* action);
  /// Removes the target's own use of `action`, not stopped: the action
  /// itself where the target's list holds it, else the one of its family
  /// (`CCAction::isKinOf`) that list holds. Another target's use stays, and
  /// where the list holds neither nothing is removed.
  void removeActionFromTarget(CCAction* action, CCNode* target);
  /// Removes the first action of `target` with `tag` whose original target
  /// is `target`.
  void removeActionByTag(unsigned int tag, CCObject* target);
  /// The first action of `target` with `tag`, or null.
  CCAction* getActionByTag(unsigned int tag, CCObject* target) const;
  /// The number of actions of `target`, paused ones included.
  unsigned int numberOfRunningActionsInTarget(CCObject* target) const;
  /// The node came into play: its actions retain it from now on.
  void holdTarget(CCNode* target);
  /// The references of `target` this manager holds: one while its actions
  /// retain it.
  unsigned int referencesTo(CCObject* target) const;

  /// Pauses or resumes the actions of a target that has actions; a target
  /// without actions is not remembered.
  void pauseTarget(CCObject* target);
  void resumeTarget(CCObject* target);
  /// Pauses every target that is not paused; returns those targets as an
  /// autoreleased set, for `resumeTargets`.
  CCSet* pauseAllRunningActions();
  void resumeTargets(CCSet* targets);

  /// Steps every action of every target that is not paused by `dt` seconds;
  /// a finished action is stopped and removed.
  void update(float dt) override;

 private:
  struct TargetEntry {
    ccArray* actions = nullptr;
    CCObject* target = nullptr;
    unsigned int actionIndex = 0;
    CCAction* currentAction = nullptr;
    bool currentActionSalvaged = false;
    bool paused = false;
    bool held = false;
    TargetEntry* prev = nullptr;
    TargetEntry* next = nullptr;
  };

  TargetEntry* findEntry(CCObject* target) const;
  /// The place in the entry's list of `action` or of one of its family, or
  /// kCCArrayNotFound. An action of no family is found through where it is
  /// filed; only a family is looked for through the list.
  unsigned int useIndex(const TargetEntry* entry, const CCAction* action) const;
  /// Takes or gives back the entry's hold on `target` as its play asks; a
  /// node given back lives on to the end of the frame.
  void settleHold(TargetEntry* entry, CCNode* target);
  /// `action` leaves the entry's list and lets go of its target; the action
  /// being stepped keeps it, and is kept alive, until its step returns.
  void leaveTarget(CCAction* action, TargetEntry* entry);
  /// After the step of `action`, which was removed from the list of `node`
  /// during it: it lets go of `node` unless the step ran it there again,
  /// and the reference that kept it is given back.
  void releaseSalvaged(CCAction* action, CCNode* node);
  void removeActionAtIndex(unsigned int index, TargetEntry* entry);
  void dropTargetEntry(TargetEntry* entry);

  std::unordered_map<CCObject*, TargetEntry*> m_targets;
  TargetEntry* m_firstEntry = nullptr;
  TargetEntry* m_lastEntry = nullptr;
  TargetEntry* m_currentTarget = nullptr;
  bool m_currentTargetSalvaged = false;
  // Actions that left a list, and the targets held while they step, are
  // released once the lists are whole again.
  DeferredReleases m_releases;
};

}  // namespace gx
