/*
 * Changes scenes through grid actions that cut the picture into tiles, columns or rows. The
 * turn-off and fade effects run on the outgoing scene, drawn on top, so the incoming one shows
 * where tiles vanish. The split effects run on the transition itself and swap the scenes halfway.
 * Each sequence calls finish before it stops the grid.
 */
#include "engine/nodes/CCTransitionTiles.h"

#include <algorithm>

#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCActionGrid.h"
#include "engine/actions/CCActionTiledGrid.h"
#include "engine/actions/CCSequence.h"
#include "engine/core/CCDirector.h"

namespace gx {

namespace {

// Twelve rows and as many whole columns as the window's shape gives, at
// least one: a grid without columns cannot be made.
CCSize tileGrid() {
  CCSize size = CCDirector::sharedDirector()->getWinSize();
  // The cast drops the fraction: 480 by 320 gives 18 columns, 320 by 480 gives 8, and 10 by 320
  // gives 0.375, cut to 0 and raised to 1.
  int columns = std::max(1, static_cast<int>(size.width / size.height * 12.0f));
  return CCSize(static_cast<float>(columns), 12.0f);
}

}  // namespace

CCTransitionTurnOffTiles* CCTransitionTurnOffTiles::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionTurnOffTiles>(duration, scene);
}

void CCTransitionTurnOffTiles::onEnter() {
  CCTransitionScene::onEnter();
  // The order matters: finish hides the outgoing scene, so it does not show whole again once its
  // grid stops. The switch is only scheduled by finish.
  runEffect(m_outScene,
            CCSequence::create(easedAction(CCTurnOffTiles::create(m_duration, tileGrid())),
                               finishAction(), CCStopGrid::create(), nullptr));
}

void CCTransitionTurnOffTiles::orderScenes() { m_isInSceneOnTop = false; }

CCActionInterval* CCTransitionTurnOffTiles::easedAction(CCActionInterval* action) { return action; }

CCTransitionSplitCols* CCTransitionSplitCols::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionSplitCols>(duration, scene);
}

void CCTransitionSplitCols::onEnter() {
  CCTransitionScene::onEnter();
  // Only the outgoing scene may show in the first half; the swap, or a hand-over that cuts the
  // effect short, makes this one visible again.
  m_inScene->setVisible(false);
  CCActionInterval* split = splitAction();
  // With a duration of 1 second, the outgoing scene splits for 0.5, the scenes swap while the
  // parts are away, and the reversed action brings the incoming scene together for 0.5.
  CCActionInterval* splitAndBack = static_cast<CCActionInterval*>(
      CCSequence::create(split, hideOutShowInAction(), split->reverse(), nullptr));
  // The easing wraps both halves as one action, and the grid sits on the transition because it
  // must distort whichever scene is visible.
  runEffect(this, CCSequence::create(easedAction(splitAndBack), finishAction(),
                                     CCStopGrid::create(), nullptr));
}

CCActionInterval* CCTransitionSplitCols::splitAction() {
  return CCSplitCols::create(m_duration * 0.5f, 3);
}

CCActionInterval* CCTransitionSplitCols::easedAction(CCActionInterval* action) {
  return CCEaseInOut::create(action, 3.0f);
}

CCTransitionSplitRows* CCTransitionSplitRows::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionSplitRows>(duration, scene);
}

CCActionInterval* CCTransitionSplitRows::splitAction() {
  return CCSplitRows::create(m_duration * 0.5f, 3);
}

CCTransitionFadeTR* CCTransitionFadeTR::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionFadeTR>(duration, scene);
}

void CCTransitionFadeTR::onEnter() {
  CCTransitionScene::onEnter();
  runEffect(m_outScene, CCSequence::create(easedAction(actionWithSize(tileGrid())), finishAction(),
                                           CCStopGrid::create(), nullptr));
}

void CCTransitionFadeTR::orderScenes() { m_isInSceneOnTop = false; }

// The one step in which the fades differ: onEnter takes the tile action from here, and the other
// fades supply their own.
CCActionInterval* CCTransitionFadeTR::actionWithSize(const CCSize& size) {
  return CCFadeOutTRTiles::create(m_duration, size);
}

CCActionInterval* CCTransitionFadeTR::easedAction(CCActionInterval* action) { return action; }

CCTransitionFadeBL* CCTransitionFadeBL::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionFadeBL>(duration, scene);
}

CCActionInterval* CCTransitionFadeBL::actionWithSize(const CCSize& size) {
  return CCFadeOutBLTiles::create(m_duration, size);
}

CCTransitionFadeUp* CCTransitionFadeUp::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionFadeUp>(duration, scene);
}

CCActionInterval* CCTransitionFadeUp::actionWithSize(const CCSize& size) {
  return CCFadeOutUpTiles::create(m_duration, size);
}

CCTransitionFadeDown* CCTransitionFadeDown::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionFadeDown>(duration, scene);
}

CCActionInterval* CCTransitionFadeDown::actionWithSize(const CCSize& size) {
  return CCFadeOutDownTiles::create(m_duration, size);
}

}  // namespace gx
