#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/actions/CCActionManager.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/rendering/CCProtocols.h"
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

 protected:
  explicit ProgressAction(bool reversible) : m_reversible(reversible) {}

 private:
  bool m_reversible;
};

/// An instant action that calls a function each time it fires, as a
/// script's call-back action does.
class CallBackAction : public CCActionInstant {
 public:
  static CallBackAction* create(std::function<void()> callBack) {
    auto* action = new CallBackAction(std::move(callBack));
    action->autorelease();
    return action;
  }
  void update(float) override { m_callBack(); }
  CCObject* copyWithZone(CCZone*) override { return new CallBackAction(m_callBack); }

 private:
  explicit CallBackAction(std::function<void()> callBack) : m_callBack(std::move(callBack)) {}

  std::function<void()> m_callBack;
};

/// A node with a colour and an opacity, as fades and tints need.
class RGBANode : public CCNode, public CCRGBAProtocol {
 public:
  static RGBANode* create() {
    auto* node = new RGBANode();
    node->autorelease();
    return node;
  }
  void setColor(const ccColor3B& color) override { m_color = color; }
  ccColor3B getColor() override { return m_color; }
  unsigned char getOpacity() override { return m_opacity; }
  void setOpacity(unsigned char opacity) override { m_opacity = opacity; }
  void setOpacityModifyRGB(bool value) override { m_opacityModifyRGB = value; }
  bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

 private:
  ccColor3B m_color{255, 255, 255};
  unsigned char m_opacity = 255;
  bool m_opacityModifyRGB = false;
};

/// A node standing in a culling subtree: its base sprite and that sprite's
/// in-view flag are set by the test, as sprite culling would set them.
class CulledNode : public CCNode {
 public:
  static CulledNode* create() {
    auto* node = new CulledNode();
    node->autorelease();
    return node;
  }
  void setBaseSprite(CCNode* base) { m_baseSprite = base; }
  void setInView(bool inView) { m_inView = inView; }
};

/// A running node whose actions the director's action manager steps.
inline CCNode* runningNode(CCNode* node = CCNode::create()) {
  node->onEnter();
  return node;
}

/// One update pass of the director's action manager.
inline void frame(float dt) { CCDirector::sharedDirector()->getActionManager()->update(dt); }

}  // namespace gx::test
