/*
 * Moves both scenes by the same distance with the same easing, so that the incoming scene pushes
 * the outgoing one off the window. One onEnter serves all four directions: it places the incoming
 * scene, then builds a move for each scene from moveAction. Start position and move must cancel
 * out, so that the incoming scene ends at (0, 0).
 */
#include "engine/nodes/CCTransitionSlideIn.h"

#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCSequence.h"
#include "engine/core/CCDirector.h"

namespace gx {

namespace {

// How far the scenes move: the window less the half point of overlap.
CCSize travel() {
  CCSize size = CCDirector::sharedDirector()->getWinSize();
  // A 480 by 320 window gives 479.5 by 319.5.
  return CCSize(size.width - 0.5f, size.height - 0.5f);
}

}  // namespace

CCTransitionSlideInL* CCTransitionSlideInL::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionSlideInL>(duration, scene);
}

void CCTransitionSlideInL::onEnter() {
  CCTransitionScene::onEnter();
  placeScenes();
  // The move is relative, so the incoming scene must be placed first. Each scene needs its own
  // action object, since an action drives one target.
  runEffect(m_inScene, easedAction(moveAction()));
  // Only this sequence calls finish, so the effect ends once.
  runEffect(m_outScene, CCSequence::create(easedAction(moveAction()), finishAction(), nullptr));
}

void CCTransitionSlideInL::orderScenes() { m_isInSceneOnTop = false; }

void CCTransitionSlideInL::placeScenes() { m_inScene->setPosition(CCPoint(-travel().width, 0)); }

CCActionInterval* CCTransitionSlideInL::moveAction() {
  return CCMoveBy::create(m_duration, CCPoint(travel().width, 0));
}

CCActionInterval* CCTransitionSlideInL::easedAction(CCActionInterval* action) {
  return CCEaseOut::create(action, 2.0f);
}

CCTransitionSlideInR* CCTransitionSlideInR::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionSlideInR>(duration, scene);
}

void CCTransitionSlideInR::orderScenes() { m_isInSceneOnTop = true; }

void CCTransitionSlideInR::placeScenes() { m_inScene->setPosition(CCPoint(travel().width, 0)); }

CCActionInterval* CCTransitionSlideInR::moveAction() {
  return CCMoveBy::create(m_duration, CCPoint(-travel().width, 0));
}

CCTransitionSlideInT* CCTransitionSlideInT::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionSlideInT>(duration, scene);
}

void CCTransitionSlideInT::orderScenes() { m_isInSceneOnTop = false; }

// The y axis points up: in a window 320 high the scene starts at 319.5 and moves by -319.5.
void CCTransitionSlideInT::placeScenes() { m_inScene->setPosition(CCPoint(0, travel().height)); }

CCActionInterval* CCTransitionSlideInT::moveAction() {
  return CCMoveBy::create(m_duration, CCPoint(0, -travel().height));
}

CCTransitionSlideInB* CCTransitionSlideInB::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionSlideInB>(duration, scene);
}

void CCTransitionSlideInB::orderScenes() { m_isInSceneOnTop = true; }

void CCTransitionSlideInB::placeScenes() { m_inScene->setPosition(CCPoint(0, -travel().height)); }

CCActionInterval* CCTransitionSlideInB::moveAction() {
  return CCMoveBy::create(m_duration, CCPoint(0, travel().height));
}

}  // namespace gx
