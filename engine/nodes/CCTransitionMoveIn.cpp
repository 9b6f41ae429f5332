/*
 * Slides the incoming scene over the outgoing one from one edge of the window. The left-hand class
 * holds the whole course of the effect: place the scene outside the window, move it to the origin
 * with easing, then finish. The other directions replace only the starting place.
 */
#include "engine/nodes/CCTransitionMoveIn.h"

#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCSequence.h"
#include "engine/core/CCDirector.h"

namespace gx {

CCTransitionMoveInL* CCTransitionMoveInL::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionMoveInL>(duration, scene);
}

void CCTransitionMoveInL::onEnter() {
  CCTransitionScene::onEnter();
  // Virtual, so each direction sets its own start; it must run before the move, which begins from
  // wherever the scene stands.
  placeScenes();
  runEffect(m_inScene, CCSequence::create(easedAction(moveAction()), finishAction(), nullptr));
}

void CCTransitionMoveInL::placeScenes() {
  m_inScene->setPosition(CCPoint(-CCDirector::sharedDirector()->getWinSize().width, 0));
}

CCActionInterval* CCTransitionMoveInL::moveAction() {
  // The target is the same for every direction, which is why only placeScenes is overridden.
  return CCMoveTo::create(m_duration, CCPoint(0, 0));
}

CCActionInterval* CCTransitionMoveInL::easedAction(CCActionInterval* action) {
  // Easing out makes the scene arrive slowly after a fast start.
  return CCEaseOut::create(action, 2.0f);
}

CCTransitionMoveInR* CCTransitionMoveInR::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionMoveInR>(duration, scene);
}

void CCTransitionMoveInR::placeScenes() {
  m_inScene->setPosition(CCPoint(CCDirector::sharedDirector()->getWinSize().width, 0));
}

CCTransitionMoveInT* CCTransitionMoveInT::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionMoveInT>(duration, scene);
}

void CCTransitionMoveInT::placeScenes() {
  // y grows upwards, so one window height above the origin is just past the top edge.
  m_inScene->setPosition(CCPoint(0, CCDirector::sharedDirector()->getWinSize().height));
}

CCTransitionMoveInB* CCTransitionMoveInB::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionMoveInB>(duration, scene);
}

void CCTransitionMoveInB::placeScenes() {
  m_inScene->setPosition(CCPoint(0, -CCDirector::sharedDirector()->getWinSize().height));
}

}  // namespace gx
