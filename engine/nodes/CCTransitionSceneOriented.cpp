/*
 * Adds an orientation to the base transition and only stores it; run as it stands, this type plays
 * no effect.
 */
#include "engine/nodes/CCTransitionSceneOriented.h"

namespace gx {

CCTransitionSceneOriented* CCTransitionSceneOriented::create(float duration, CCScene* scene,
                                                             tOrientation orientation) {
  auto* transition = new CCTransitionSceneOriented();
  if (!transition->initWithDuration(duration, scene, orientation)) {
    transition->release();
    return nullptr;
  }
  transition->autorelease();
  return transition;
}

bool CCTransitionSceneOriented::initWithDuration(float duration, CCScene* scene,
                                                 tOrientation orientation) {
  // The base calls orderScenes in here, so an override of it still sees the default orientation,
  // not the one passed.
  if (!CCTransitionScene::initWithDuration(duration, scene)) {
    return false;
  }
  m_orientation = orientation;
  return true;
}

}  // namespace gx
