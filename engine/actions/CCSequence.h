#pragma once

#include <vector>

#include "engine/actions/CCActionInterval.h"

namespace gx {

class CCArray;

/// Runs finite-time actions one after another. The children stand in one
/// flat list with a table of split points (the end of each child as a
/// fraction of the whole duration, recomputed at every start).
///
/// Every child the sequence passes is started, updated with exactly 1 and
/// stopped in order, even when one long frame skips over several. While the
/// target's culling base sprite is a stand object outside the view, updates
/// before the end touch no child (the elapsed time keeps running, and the
/// next update in view catches up); the final update always runs. A
/// child's call-back that stops the sequence and runs it again ends the
/// update there: the new run starts from its first child, at its own first
/// step. So does one that stops the sequence itself: no later child is
/// started or updated. One that removes or stops the sequence's node lets
/// the update run on: the node stays its target to the end of the step.
///
/// A progress below 0 or above 1 (an overshooting ease around the sequence)
/// carries the first or the last child on past its own start or end; below
/// 0, the first child that takes time counts as the first once the sequence
/// has passed those before it, which take none (a call-back, a show, a
/// delay of 0, a group of them). Within 0..1, a child played back before
/// its start stands at its start.
///
/// A sequence owns its children: copies hold copies of them and the reverse
/// holds their reverses, so a sequence, its copies and its reverse may run
/// at the same time on different nodes. A child that another player plays
/// when the sequence reaches it is played as a copy the sequence keeps.
class CCSequence : public CCActionInterval {
 public:
  /// A sequence of the two actions, autoreleased; null (logged) when either
  /// is null.
  static CCSequence* createWithTwoActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second);
  /// A sequence of `first` and the further actions up to the terminating
  /// null, autoreleased; null when `first` is null.
  static CCSequence* create(CCFiniteTimeAction* first, ...) __attribute__((sentinel));
  /// A sequence of the array's actions in order, autoreleased; null (logged)
  /// for a null or empty array or an element that is not a finite-time action.
  static CCSequence* create(CCArray* actions);

  ~CCSequence() override;

  /// A sequence of copies of the children, with the tag.
  CCObject* copyWithZone(CCZone* zone) override;
  /// Starts as an interval action and computes the split table; the first
  /// child is started by the first update.
  void startWithTarget(CCNode* target) override;
  /// Stops the child updated last, then this action.
  void stop() override;
  void forgetTarget(CCNode* node) override;
  void update(float t) override;
  /// A new autoreleased sequence of the children's reverses, last child
  /// first; null (logged) when a child has no reverse.
  CCFiniteTimeAction* reverse() override;
  /// True when one of the children takes time.
  bool takesTime() override;

 private:
  CCSequence() = default;
  /// Takes over one reference to each action; the duration is their sum.
  void initWithOwnedActions(std::vector<CCFiniteTimeAction*> actions);
  static CCSequence* createWithActions(const std::vector<CCFiniteTimeAction*>& actions);

  std::vector<CCFiniteTimeAction*> m_actions;
  std::vector<float> m_split;
  int m_last = -1;
  // The first child that takes time (the last when none does): those
  // before it take none (nor does anything in them), so a progress below 0
  // reaches it through them.
  int m_firstTimed = 0;
};

}  // namespace gx
