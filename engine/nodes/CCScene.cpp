#include "engine/nodes/CCScene.h"

#include "engine/core/CCDirector.h"

namespace gx {

CCScene* CCScene::create() {
  CCScene* scene = new CCScene();
  if (!scene->init()) {
    scene->release();
    return nullptr;
  }
  scene->autorelease();
  return scene;
}

CCScene::CCScene() {
  // Set directly: a new node's transform is dirty anyway.
  m_ignoreAnchorPointForPosition = true;
  setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCScene::~CCScene() = default;

bool CCScene::init() {
  setContentSize(CCDirector::sharedDirector()->getWinSize());
  return true;
}

}  // namespace gx
