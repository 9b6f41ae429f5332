/*
 * Two scene changes that work through an overlay added above the scenes: one fades a plain colour
 * in and out, the other fades a picture of the old scene away over a picture of the new one. Each
 * lets the base class enter first, then runs a sequence that ends with the base's finish action.
 * The overlay is found again by its tag when the transition exits.
 */
#include "engine/nodes/CCTransitionFade.h"

#include <GLES2/gl2.h>

#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCSprite.h"

namespace gx {

namespace {

// The tag of the overlay both fades add over the scenes.
constexpr int kFadeOverlayTag = static_cast<int>(0xFADEFADE);

// A snapshot of `scene` the size of the window, centred on it; null when
// the render texture cannot be made.
CCRenderTexture* snapshot(CCScene* scene) {
  CCSize size = CCDirector::sharedDirector()->getWinSize();
  CCRenderTexture* texture =
      CCRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!texture) {
    return nullptr;
  }
  texture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
  texture->setPosition(CCPoint(size.width * 0.5f, size.height * 0.5f));
  texture->setAnchorPoint(CCPoint(0.5f, 0.5f));
  // What the scene draws between begin and end goes into the texture instead of onto the screen.
  texture->begin();
  scene->visit();
  texture->end();
  return texture;
}

}  // namespace

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene, const ccColor3B& color) {
  return createInitialised<CCTransitionFade>(duration, scene, color);
}

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionFade>(duration, scene);
}

bool CCTransitionFade::initWithDuration(float duration, CCScene* scene) {
  return initWithDuration(duration, scene, ccColor3B{0, 0, 0});
}

bool CCTransitionFade::initWithDuration(float duration, CCScene* scene, const ccColor3B& color) {
  if (!CCTransitionScene::initWithDuration(duration, scene)) {
    return false;
  }
  // Alpha starts at 0, so the overlay is invisible until the fade-in raises it.
  m_color = ccColor4B{color.r, color.g, color.b, 0};
  return true;
}

void CCTransitionFade::onEnter() {
  CCTransitionScene::onEnter();
  CCLayerColor* overlay = CCLayerColor::create(m_color);
  m_inScene->setVisible(false);
  addChild(overlay, 2, kFadeOverlayTag);
  float half = m_duration * 0.5f;
  // With a duration of 2, the colour fades in for 1 second, the scenes swap while it covers them,
  // and it fades out for 1 second.
  runEffect(getChildByTag(kFadeOverlayTag),
            CCSequence::create(CCFadeIn::create(half), hideOutShowInAction(), CCFadeOut::create(half),
                               finishAction(), nullptr));
}

void CCTransitionFade::onExit() {
  CCTransitionScene::onExit();
  removeChildByTag(kFadeOverlayTag, false);
}

CCTransitionCrossFade* CCTransitionCrossFade::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionCrossFade>(duration, scene);
}

void CCTransitionCrossFade::onEnter() {
  CCTransitionScene::onEnter();
  CCSize size = CCDirector::sharedDirector()->getWinSize();
  CCLayerColor* overlay = CCLayerColor::create(ccColor4B{0, 0, 0, 0}, size.width, size.height);
  CCRenderTexture* inTexture = snapshot(m_inScene);
  // The second picture is tried only if the first was made, so a null here stands for either
  // failure.
  CCRenderTexture* outTexture = inTexture ? snapshot(m_outScene) : nullptr;
  if (!outTexture) {
    finishWithoutEffect("no snapshot for the cross-fade");
    return;
  }
  // The incoming picture is added onto the overlay's transparent black at full strength. The
  // outgoing one, added after it and so drawn above, blends by its alpha and uncovers it as the
  // opacity falls from 255 to 0.
  inTexture->getSprite()->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE});
  outTexture->getSprite()->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
  overlay->addChild(inTexture);
  overlay->addChild(outTexture);
  inTexture->getSprite()->setOpacity(255);
  outTexture->getSprite()->setOpacity(255);
  // The real scenes swap only after the fade, while the pictures still cover them.
  runEffect(outTexture->getSprite(), CCSequence::create(CCFadeTo::create(m_duration, 0),
                                                        hideOutShowInAction(), finishAction(), nullptr));
  addChild(overlay, 2, kFadeOverlayTag);
}

void CCTransitionCrossFade::onExit() {
  removeChildByTag(kFadeOverlayTag, false);
  CCTransitionScene::onExit();
}

void CCTransitionCrossFade::draw() {}

}  // namespace gx
