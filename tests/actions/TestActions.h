#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/CCActionInterval.h"
#include "engine/core/CCZone.h"

namespace gx::test {

/// An action that writes "<name>.start", "<name>.step", "<name>.stop" into a
/// log, is done after `stepsToFinish` steps (0: never) and can act from
/// inside its step.
class RecordingAction : public CCAction {
 public:
  static RecordingAction* create(std::string name, std::vector<std::string>* log,
                                 int stepsToFinish = 0) {
    auto* action = new RecordingAction(std::move(name), log, stepsToFinish);
    action->autorelease();
    return action;
  }
  ~RecordingAction() override {
    if (destroyed) *destroyed = true;
  }

  void startWithTarget(CCNode* target) override {
    m_log->push_back(m_name + ".start");
    CCAction::startWithTarget(target);
  }
  void step(float dt) override {
    m_log->push_back(m_name + ".step");
    ++steps;
    if (onStep) onStep(dt);
  }
  bool isDone() override { return m_stepsToFinish > 0 && steps >= m_stepsToFinish; }
  void stop() override {
    m_log->push_back(m_name + ".stop");
    CCAction::stop();
    if (onStop) onStop();
  }

  int steps = 0;
  bool* destroyed = nullptr;
  std::function<void(float)> onStep;
  std::function<void()> onStop;

 private:
  RecordingAction(std::string name, std::vector<std::string>* log, int stepsToFinish)
      : m_name(std::move(name)), m_log(log), m_stepsToFinish(stepsToFinish) {}

  std::string m_name;
  std::vector<std::string>* m_log;
  int m_stepsToFinish;
};

/// An interval action that records every progress it is given. Its reverse
/// is another progress action of the same duration when `reversible`.
class ProgressAction : public CCActionInterval {
 public:
  static ProgressAction* create(float duration, bool reversible = false) {
    auto* action = new ProgressAction(reversible);
    action->initWithDuration(duration);
    action->autorelease();
    return action;
  }
  void update(float t) override { progress.push_back(t); }
  CCFiniteTimeAction* reverse() override {
    return m_reversible ? create(m_duration, true) : nullptr;
  }
  CCObject* copyWithZone(CCZone* zone) override {
    ProgressAction* copy = zone && zone->m_pCopyObject
                               ? static_cast<ProgressAction*>(zone->m_pCopyObject)
                               : new ProgressAction(m_reversible);
    CCZone base(copy);
    CCActionInterval::copyWithZone(&base);
    return copy;
  }

  std::vector<float> progress;

 private:
  explicit ProgressAction(bool reversible) : m_reversible(reversible) {}

  bool m_reversible;
};

}  // namespace gx::test
