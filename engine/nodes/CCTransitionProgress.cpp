/*
 * Changes scenes by drawing one of them into a texture and letting a progress timer uncover or
 * cover the screen with that picture. The entry method fixes the course: choose scene and
 * percentages, take the picture, build the timer, run it from one percentage to the other, then
 * finish. Subclasses supply the timer's shape and, where needed, another scene, range or drawing
 * order. A failure to make the texture or the timer ends the transition without the effect.
 */
#include "engine/nodes/CCTransitionProgress.h"

#include "engine/actions/CCProgressTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/core/CCDirector.h"
#include "engine/rendering/CCProgressTimer.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCSprite.h"

namespace gx {

namespace {

// The tag of the timer over the scenes.
constexpr int kProgressNodeTag = 0xC001;

}  // namespace

CCTransitionProgress* CCTransitionProgress::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionProgress>(duration, scene);
}

void CCTransitionProgress::orderScenes() { m_isInSceneOnTop = false; }

// By default the outgoing scene's picture shrinks from full to nothing and uncovers the incoming
// scene.
void CCTransitionProgress::prepareProgress() {
  m_sceneToBeModified = m_outScene;
  m_from = 100;
  m_to = 0;
}

// The base class has no shape of its own; with null, onEnter finishes without an effect, so a
// subclass has to override this.
CCProgressTimer* CCTransitionProgress::makeProgressNode(CCRenderTexture* /*texture*/) {
  return nullptr;
}

void CCTransitionProgress::onEnter() {
  CCTransitionScene::onEnter();
  // Has to come before the picture is taken, since it chooses the scene to draw.
  prepareProgress();
  CCSize size = CCDirector::sharedDirector()->getWinSize();
  // Only the sprite is used, by the timer, which keeps it (and so the
  // texture) alive; the render texture itself goes with the autorelease pool.
  CCRenderTexture* texture =
      CCRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!texture) {
    finishWithoutEffect("no snapshot for the progress effect");
    return;
  }
  texture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
  texture->setPosition(CCPoint(size.width * 0.5f, size.height * 0.5f));
  texture->setAnchorPoint(CCPoint(0.5f, 0.5f));
  // Cleared to opaque black, so parts the scene leaves undrawn cover the other scene instead of
  // letting it show through.
  texture->beginWithClear(0, 0, 0, 1);
  m_sceneToBeModified->visit();
  texture->end();
  // Once pictured, the outgoing scene can be hidden, and the incoming one appears wherever the
  // picture recedes. When the incoming scene is the one pictured, the outgoing scene must stay
  // visible beneath it.
  if (m_sceneToBeModified == m_outScene) {
    hideOutShowIn();
  }
  CCProgressTimer* node = makeProgressNode(texture);
  if (!node) {
    finishWithoutEffect("no progress timer");
    return;
  }
  // With the default range and a duration of 2, the timer stands at 50 percent after 1 second.
  runEffect(node, CCSequence::create(CCProgressFromTo::create(m_duration, m_from, m_to),
                                     finishAction(), nullptr));
  addChild(node, 2, kProgressNodeTag);
}

void CCTransitionProgress::onExit() {
  // Also runs when no timer was added, after either early finish in onEnter.
  removeChildByTag(kProgressNodeTag, false);
  CCTransitionScene::onExit();
}

// Common start of the subclasses' timers; null when the timer cannot be made, which they pass on
// to onEnter.
CCProgressTimer* CCTransitionProgress::timerOver(CCRenderTexture* texture, int type) {
  CCProgressTimer* timer = CCProgressTimer::create(texture->getSprite());
  if (timer) {
    // OpenGL stores a rendered picture with its bottom row first, so it is flipped to stand
    // upright.
    timer->getSprite()->setFlipY(true);
    timer->setType(static_cast<CCProgressTimerType>(type));
  }
  return timer;
}

// Centres the timer on the window. The percentage should equal the start of the range from
// prepareProgress, so that the picture is right before the action's first step. The timer must not
// be null.
CCProgressTimer* CCTransitionProgress::placed(CCProgressTimer* timer, float percentage) {
  timer->setPercentage(percentage);
  CCSize size = CCDirector::sharedDirector()->getWinSize();
  timer->setPosition(CCPoint(size.width * 0.5f, size.height * 0.5f));
  timer->setAnchorPoint(CCPoint(0.5f, 0.5f));
  return timer;
}

CCTransitionProgressRadialCCW* CCTransitionProgressRadialCCW::create(float duration,
                                                                     CCScene* scene) {
  return createInitialised<CCTransitionProgressRadialCCW>(duration, scene);
}

CCProgressTimer* CCTransitionProgressRadialCCW::makeProgressNode(CCRenderTexture* texture) {
  CCProgressTimer* timer = timerOver(texture, kCCProgressTimerTypeRadial);
  if (!timer) {
    return nullptr;
  }
  // This flag alone separates the counter-clockwise sweep from the clockwise one.
  timer->setReverseDirection(false);
  return placed(timer, 100);
}

CCTransitionProgressRadialCW* CCTransitionProgressRadialCW::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionProgressRadialCW>(duration, scene);
}

CCProgressTimer* CCTransitionProgressRadialCW::makeProgressNode(CCRenderTexture* texture) {
  CCProgressTimer* timer = timerOver(texture, kCCProgressTimerTypeRadial);
  if (!timer) {
    return nullptr;
  }
  timer->setReverseDirection(true);
  return placed(timer, 100);
}

CCTransitionProgressHorizontal* CCTransitionProgressHorizontal::create(float duration,
                                                                       CCScene* scene) {
  return createInitialised<CCTransitionProgressHorizontal>(duration, scene);
}

CCProgressTimer* CCTransitionProgressHorizontal::makeProgressNode(CCRenderTexture* texture) {
  CCProgressTimer* timer = timerOver(texture, kCCProgressTimerTypeBar);
  if (!timer) {
    return nullptr;
  }
  // The bar is fixed at the right edge and only its width changes: at 25 percent the rightmost
  // quarter of the picture is left.
  timer->setMidpoint(CCPoint(1, 0));
  timer->setBarChangeRate(CCPoint(1, 0));
  return placed(timer, 100);
}

CCTransitionProgressVertical* CCTransitionProgressVertical::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionProgressVertical>(duration, scene);
}

CCProgressTimer* CCTransitionProgressVertical::makeProgressNode(CCRenderTexture* texture) {
  CCProgressTimer* timer = timerOver(texture, kCCProgressTimerTypeBar);
  if (!timer) {
    return nullptr;
  }
  // The bar is fixed at the bottom edge and only its height changes, so the picture sinks from the
  // top down.
  timer->setMidpoint(CCPoint(0, 0));
  timer->setBarChangeRate(CCPoint(0, 1));
  return placed(timer, 100);
}

CCTransitionProgressInOut* CCTransitionProgressInOut::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionProgressInOut>(duration, scene);
}

// The incoming scene stays underneath; it is its picture, in the timer above both scenes, that
// grows over the outgoing one.
void CCTransitionProgressInOut::orderScenes() { m_isInSceneOnTop = false; }

// The reverse of the default: the incoming scene's picture grows from nothing to full.
void CCTransitionProgressInOut::prepareProgress() {
  m_sceneToBeModified = m_inScene;
  m_from = 0;
  m_to = 100;
}

CCProgressTimer* CCTransitionProgressInOut::makeProgressNode(CCRenderTexture* texture) {
  CCProgressTimer* timer = timerOver(texture, kCCProgressTimerTypeBar);
  if (!timer) {
    return nullptr;
  }
  // Fixed at the centre and changing in both directions: at 50 percent the picture shows half its
  // width and half its height, a quarter of its area.
  timer->setMidpoint(CCPoint(0.5f, 0.5f));
  timer->setBarChangeRate(CCPoint(1, 1));
  // Starts empty, matching the range that begins at 0.
  return placed(timer, 0);
}

CCTransitionProgressOutIn* CCTransitionProgressOutIn::create(float duration, CCScene* scene) {
  return createInitialised<CCTransitionProgressOutIn>(duration, scene);
}

CCProgressTimer* CCTransitionProgressOutIn::makeProgressNode(CCRenderTexture* texture) {
  CCProgressTimer* timer = timerOver(texture, kCCProgressTimerTypeBar);
  if (!timer) {
    return nullptr;
  }
  // The same centred rectangle as the in-out effect, but it starts full and closes towards the
  // middle.
  timer->setMidpoint(CCPoint(0.5f, 0.5f));
  timer->setBarChangeRate(CCPoint(1, 1));
  return placed(timer, 100);
}

}  // namespace gx
