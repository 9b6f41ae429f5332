#include "engine/nodes/CCTransitionScene.h"

#include <typeinfo>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/core/CCCamera.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/rendering/CCGridBase.h"
#include "engine/nodes/CCTransitionSceneOriented.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

void setTouchDispatch(bool on) {
  CCDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(on);
}

// The scene as the end of an effect leaves it.
void resetScene(CCScene* scene, bool visible) {
  scene->setVisible(visible);
  scene->setPosition(CCPoint(0, 0));
  scene->setScale(1.0f);
  scene->setRotation(0.0f);
  scene->getCamera()->restore();
}

}  // namespace

CCTransitionScene* CCTransitionScene::create(float duration, CCScene* scene) {
  auto* transition = new CCTransitionScene();
  if (!transition->initWithDuration(duration, scene)) {
    transition->release();
    return nullptr;
  }
  transition->autorelease();
  return transition;
}

CCTransitionScene::~CCTransitionScene() {
  if (m_inScene) {
    m_inScene->release();
  }
  if (m_outScene) {
    m_outScene->release();
  }
}

bool CCTransitionScene::initWithDuration(float duration, CCScene* scene) {
  if (!CCScene::init()) {
    return false;
  }
  // The scene the change starts from: a transition still running ends
  // before the change, leaving the scene it brings in.
  CCScene* running = CCDirector::sharedDirector()->getRunningScene();
  while (auto* transition = dynamic_cast<CCTransitionScene*>(running)) {
    running = transition->getInScene();
  }
  if (!scene) {
    CCLog("CCTransitionScene: no incoming scene");
    return false;
  }
  if (scene == running) {
    CCLog("CCTransitionScene: the incoming scene is the running scene");
    return false;
  }
  m_duration = duration;
  m_inScene = scene;
  m_inScene->retain();
  takeOutScene(running);
  orderScenes();
  return true;
}

void CCTransitionScene::startFrom(CCScene* running) {
  takeOutScene(running);
  if (auto* brought = dynamic_cast<CCTransitionScene*>(m_inScene)) {
    brought->startFrom(running);
  }
}

void CCTransitionScene::takeOutScene(CCScene* running) {
  CCScene* out = running;
  if (!out) {
    out = CCScene::create();
    out->init();
  }
  out->retain();
  if (m_outScene) {
    m_outScene->release();
  }
  m_outScene = out;
}

void CCTransitionScene::orderScenes() { m_isInSceneOnTop = true; }

bool CCTransitionScene::isPlain() const {
  return typeid(*this) == typeid(CCTransitionScene) ||
         typeid(*this) == typeid(CCTransitionSceneOriented);
}

void CCTransitionScene::draw() {
  CCScene::draw();
  if (m_isInSceneOnTop) {
    m_outScene->visit();
    m_inScene->visit();
  } else {
    m_inScene->visit();
    m_outScene->visit();
  }
}

void CCTransitionScene::onEnter() {
  CCScene::onEnter();
  // Off while the effect plays, not from the transition's making: one that
  // never runs must not leave the game deaf to touches.
  setTouchDispatch(false);
  m_handedOver = false;
  m_finished = false;
  // The outgoing scene is this transition's to exit and clean up only when
  // the director handed it over still running: a new empty one never
  // entered, and a transition brought in by another leaves it to that one.
  CCDirector* director = CCDirector::sharedDirector();
  m_outSceneTakenOver = m_outScene->isRunning() && director->getRunningScene() == this;
  // The change that brought the transition in says whether the outgoing
  // scene gets cleanup when it goes.
  m_isSendCleanupToScene = director->isSendCleanupToScene();
  m_inScene->onEnter();
  if (isPlain()) {
    runAction(CCSequence::create(
        CCDelayTime::create(m_duration),
        CCCallFunc::create(this, static_cast<SEL_CallFunc>(&CCTransitionScene::finish)), nullptr));
  }
}

void CCTransitionScene::onExit() {
  CCScene::onExit();
  if (m_outSceneTakenOver) {
    m_outScene->onExit();
  }
  if (m_handedOver) {
    dropEffects(false);
    m_inScene->onEnterTransitionDidFinish();
    return;
  }
  // Gone without a hand-over (the director ended): nothing may go on
  // running for a transition that is gone, and the finish call of its
  // actions would keep it alive.
  stopEffect();
  if (m_inScene->isRunning()) {
    m_inScene->onExit();
  }
  setTouchDispatch(true);
}

void CCTransitionScene::cleanup() {
  CCScene::cleanup();
  if (m_isSendCleanupToScene && m_outSceneTakenOver) {
    m_outScene->cleanup();
  }
  if (!m_handedOver) {
    m_inScene->cleanup();
  }
}

void CCTransitionScene::finish() {
  m_finished = true;
  resetScene(m_inScene, true);
  resetScene(m_outScene, false);
  schedule(static_cast<SEL_SCHEDULE>(&CCTransitionScene::switchScene), 0);
}

void CCTransitionScene::handOver() {
  if (!m_finished) {
    // Cut short by a change: the effect stops where it stands and leaves
    // the scenes as its end would.
    stopEffect();
    resetScene(m_inScene, true);
    resetScene(m_outScene, false);
  }
  m_handedOver = true;
  setTouchDispatch(true);
  m_outScene->setVisible(true);
}

void CCTransitionScene::stopEffect() {
  dropEffects(true);
  stopAllActions();
  unschedule(static_cast<SEL_SCHEDULE>(&CCTransitionScene::switchScene));
}

void CCTransitionScene::runEffect(CCNode* node, CCAction* action) {
  node->retain();
  action->retain();
  m_effects.emplace_back(node, action);
  node->runAction(action);
}

void CCTransitionScene::dropEffects(bool stop) {
  std::vector<std::pair<CCNode*, CCAction*>> effects;
  effects.swap(m_effects);
  for (auto& [node, action] : effects) {
    if (stop) {
      node->stopAction(action);
      CCGridBase* grid = node->getGrid();
      if (grid && grid->isActive()) {
        grid->setActive(false);
      }
    }
    action->release();
    node->release();
  }
}

CCFiniteTimeAction* CCTransitionScene::finishAction() {
  return CCCallFunc::create(this, static_cast<SEL_CallFunc>(&CCTransitionScene::finish));
}

CCFiniteTimeAction* CCTransitionScene::hideOutShowInAction() {
  return CCCallFunc::create(this, static_cast<SEL_CallFunc>(&CCTransitionScene::hideOutShowIn));
}

void CCTransitionScene::finishWithoutEffect(const char* why) {
  CCLog("CCTransitionScene: %s; the scene changes without an effect", why);
  hideOutShowIn();
  finish();
}

void CCTransitionScene::hideOutShowIn() {
  m_inScene->setVisible(true);
  m_outScene->setVisible(false);
}

void CCTransitionScene::switchScene(float /*elapsed*/) {
  CCDirector* director = CCDirector::sharedDirector();
  // A change that came meanwhile ends the transition at the switch; one
  // brought in by another transition waits for that one's hand-over.
  if (director->getRunningScene() != this || director->getTopScene() != this) {
    return;
  }
  unschedule(static_cast<SEL_SCHEDULE>(&CCTransitionScene::switchScene));
  director->replaceScene(m_inScene);
}

}  // namespace gx
