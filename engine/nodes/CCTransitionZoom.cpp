/*
 * Sets up three scene changes by giving both scenes their starting values, then running one action
 * on each. The base onEnter comes first, and the incoming scene is placed before its action runs,
 * because relative actions start from the values they find. The finish action closes a sequence
 * that fills the whole duration.
 */
#include "engine/nodes/CCTransitionZoom.h"

#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCJumpBy.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/core/CCDirector.h"

namespace gx {

CCTransitionRotoZoom* CCTransitionRotoZoom::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionRotoZoom>(duration, scene);
}

void CCTransitionRotoZoom::onEnter() {
  CCTransitionScene::onEnter();
  m_inScene->setScale(0.001f);
  m_outScene->setScale(1.0f);
  m_inScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
  m_outScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
  float half = m_duration * 0.5f;
  // Reversed, the wait comes first and the spin and growth second. With a duration of 2, the
  // outgoing scene shrinks from 0 to 1 and the incoming one grows from 1 to 2. The reverse scales
  // by 1000, so the incoming scene must start at 0.001 to end at 1.
  CCFiniteTimeAction* away = CCSequence::create(
      CCSpawn::create(CCScaleBy::create(half, 0.001f), CCRotateBy::create(half, 720), nullptr),
      CCDelayTime::create(half), nullptr);
  // The reverse is made of new actions: the two sequences share none.
  runEffect(m_inScene, CCSequence::create(away->reverse(), finishAction(), nullptr));
  runEffect(m_outScene, away);
}

CCTransitionJumpZoom* CCTransitionJumpZoom::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionJumpZoom>(duration, scene);
}

void CCTransitionJumpZoom::onEnter() {
  CCTransitionScene::onEnter();
  CCSize size = CCDirector::sharedDirector()->getWinSize();
  m_inScene->setScale(0.5f);
  m_inScene->setPosition(CCPoint(size.width, 0));
  m_inScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
  m_outScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
  float half = m_duration * 0.5f;
  float quarter = m_duration * 0.25f;
  // Moves one window width to the left in two hops, which takes the incoming scene from x = width
  // to 0.
  auto jump = [&] { return CCJumpBy::create(quarter, CCPoint(-size.width, 0), size.width * 0.25f, 2); };
  // With a duration of 4, this waits until 2, jumps until 3 and grows until 4. The outgoing scene
  // shrinks until 1 and jumps until 2, so the jumps do not overlap.
  runEffect(m_inScene, CCSequence::create(CCDelayTime::create(half), jump(),
                                          CCScaleTo::create(quarter, 1.0f), finishAction(), nullptr));
  runEffect(m_outScene, CCSequence::create(CCScaleTo::create(quarter, 0.5f), jump(), nullptr));
}

CCTransitionShrinkGrow* CCTransitionShrinkGrow::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionShrinkGrow>(duration, scene);
}

void CCTransitionShrinkGrow::onEnter() {
  CCTransitionScene::onEnter();
  m_inScene->setScale(0.001f);
  m_outScene->setScale(1.0f);
  m_inScene->setAnchorPoint(CCPoint(2.0f / 3.0f, 0.5f));
  m_outScene->setAnchorPoint(CCPoint(1.0f / 3.0f, 0.5f));
  runEffect(m_inScene, easedAction(CCScaleTo::create(m_duration, 1.0f)));
  runEffect(m_outScene, CCSequence::create(easedAction(CCScaleTo::create(m_duration, 0.01f)),
                                           finishAction(), nullptr));
}

CCActionInterval* CCTransitionShrinkGrow::easedAction(CCActionInterval* action) {
  return CCEaseOut::create(action, 2.0f);
}

}  // namespace gx
