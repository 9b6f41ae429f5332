/*
 * Changes scenes with a page-turn grid effect, run on the outgoing scene, or in reverse on the
 * incoming one. The direction is stored first because the drawing order and the choice of scene
 * and action depend on it.
 */
#include "engine/nodes/CCTransitionPageTurn.h"

#include "engine/actions/CCActionGrid.h"
#include "engine/actions/CCActionGrid3D.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCShow.h"
#include "engine/core/CCDirector.h"

namespace gx {

CCTransitionPageTurn* CCTransitionPageTurn::create(float duration, CCScene* scene, bool backwards) {
  return createInitialised<CCTransitionPageTurn>(duration, scene, backwards);
}

bool CCTransitionPageTurn::initWithDuration(float duration, CCScene* scene, bool backwards) {
  m_back = backwards;
  return CCTransitionScene::initWithDuration(duration, scene);
}

void CCTransitionPageTurn::orderScenes() { m_isInSceneOnTop = m_back; }

void CCTransitionPageTurn::onEnter() {
  CCTransitionScene::onEnter();
  CCSize size = CCDirector::sharedDirector()->getWinSize();
  // A square window takes the 12 x 16 grid, as the test is strict.
  CCSize grid = size.width > size.height ? CCSize(16, 12) : CCSize(12, 16);
  CCActionInterval* turn = actionWithSize(grid);
  if (m_back) {
    // Hidden until the sequence shows it, right before the page starts to come down.
    m_inScene->setVisible(false);
    // The grid is taken off the scene last, once the turn is over.
    runEffect(m_inScene, CCSequence::create(CCShow::create(), turn, finishAction(),
                                            CCStopGrid::create(), nullptr));
  } else {
    runEffect(m_outScene,
              CCSequence::create(turn, finishAction(), CCStopGrid::create(), nullptr));
  }
}

CCActionInterval* CCTransitionPageTurn::actionWithSize(const CCSize& size) {
  CCActionInterval* turn = CCPageTurn3D::create(m_duration, size);
  if (m_back) {
    // Reversed, the page starts turned away and ends lying flat.
    return CCReverseTime::create(turn);
  }
  return turn;
}

}  // namespace gx
