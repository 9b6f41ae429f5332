/*
 * Connects a node to touch, accelerometer and keypad input and forwards what arrives to the script
 * engine. Each kind of input has a flag: its setter registers or unregisters at once when the
 * layer has entered, and otherwise leaves that to onEnter, while onExit undoes whatever the flags
 * say is held. The script handler entries are references owned by the layer; the touch entry also
 * decides how the layer registers for touches. Events then pass through the small fire functions,
 * which tolerate a missing engine.
 */
#include "engine/nodes/CCLayer.h"

#include <cstdlib>

#include "engine/core/CCDirector.h"
#include "engine/core/CCKeypadDispatcher.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/core/CCTouchScriptHandlerEntry.h"
#include "engine/platform/CCAccelerometerBridge.h"
#include "engine/platform/ccCalendarClock.h"

namespace gx {

namespace {

// Looked up on each use and possibly null, so callers test the result.
CCScriptEngineProtocol* scriptEngine() {
  return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

// Back keys closer together than this many seconds are ignored.
constexpr int64_t kBackKeyInterval = 3;

// Releases `entry` when set and clears it.
template <typename Entry>
void releaseEntry(Entry*& entry) {
  if (entry) {
    entry->release();
    entry = nullptr;
  }
}

}  // namespace

CCLayer* CCLayer::create() {
  CCLayer* layer = new CCLayer();
  if (!layer->init()) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

CCLayer::CCLayer() {
  // Set directly: a new node's transform is dirty anyway.
  m_ignoreAnchorPointForPosition = true;
  setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer() {
  releaseEntry(m_scriptTouchHandlerEntry);
  releaseEntry(m_scriptKeypadHandlerEntry);
  releaseEntry(m_scriptAccelerateHandlerEntry);
}

bool CCLayer::init() {
  setContentSize(CCDirector::sharedDirector()->getWinSize());
  m_touchEnabled = false;
  return true;
}

// Script handlers.

void CCLayer::registerScriptTouchHandler(int handler, bool isMultiTouches, int priority,
                                         bool swallowsTouches) {
  // Drops the reference to the previous entry first; overwriting the pointer would leak it.
  unregisterScriptTouchHandler();
  m_scriptTouchHandlerEntry =
      CCTouchScriptHandlerEntry::create(handler, isMultiTouches, priority, swallowsTouches);
  // This reference keeps the entry alive beyond the autorelease pool, and releaseEntry gives it
  // back.
  m_scriptTouchHandlerEntry->retain();
}

void CCLayer::unregisterScriptTouchHandler() { releaseEntry(m_scriptTouchHandlerEntry); }

void CCLayer::registerScriptKeypadHandler(int handler) {
  unregisterScriptKeypadHandler();
  m_scriptKeypadHandlerEntry = CCScriptHandlerEntry::create(handler);
  m_scriptKeypadHandlerEntry->retain();
}

void CCLayer::unregisterScriptKeypadHandler() { releaseEntry(m_scriptKeypadHandlerEntry); }

void CCLayer::registerScriptAccelerateHandler(int handler) {
  unregisterScriptAccelerateHandler();
  m_scriptAccelerateHandlerEntry = CCScriptHandlerEntry::create(handler);
  m_scriptAccelerateHandlerEntry->retain();
}

void CCLayer::unregisterScriptAccelerateHandler() { releaseEntry(m_scriptAccelerateHandlerEntry); }

// Registrations.

void CCLayer::registerWithTouchDispatcher() {
  CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
  // With a script entry, m_touchMode and m_touchPriority play no part, so changing them makes such
  // a layer register again with the same arguments.
  if (m_scriptTouchHandlerEntry) {
    if (m_scriptTouchHandlerEntry->isMultiTouches()) {
      dispatcher->addStandardDelegate(this, 0);
    } else {
      dispatcher->addTargetedDelegate(this, m_scriptTouchHandlerEntry->getPriority(),
                                      m_scriptTouchHandlerEntry->getSwallowsTouches());
    }
  } else if (m_touchMode != kCCTouchesAllAtOnce) {
    // Any mode other than 0 ends up here, not just kCCTouchesOneByOne.
    dispatcher->addTargetedDelegate(this, m_touchPriority, true);
  } else {
    dispatcher->addStandardDelegate(this, 0);
  }
}

void CCLayer::setTouchEnabled(bool enabled) {
  if (enabled == m_touchEnabled) {
    return;
  }
  m_touchEnabled = enabled;
  // Before entering, the flag alone is enough: onEnter reads it and registers. Registering here
  // too would do it twice.
  if (!hasEntered()) {
    return;
  }
  if (enabled) {
    registerWithTouchDispatcher();
  } else {
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
  }
}

void CCLayer::setTouchMode(int mode) {
  if (mode == m_touchMode) {
    return;
  }
  m_touchMode = mode;
  // The dispatcher received its arguments at registration, so the layer must leave and join again,
  // with the new mode already stored. Before entering, the two calls just flip the flag off and
  // on; with touch off, the mode waits for the next registration.
  if (m_touchEnabled) {
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

void CCLayer::setTouchPriority(int priority) {
  if (priority == m_touchPriority) {
    return;
  }
  m_touchPriority = priority;
  // Same cycle as in setTouchMode. The new priority shows only in one-by-one mode without a script
  // entry; the other registrations do not use it.
  if (m_touchEnabled) {
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

void CCLayer::setAccelerometerEnabled(bool enabled) {
  if (enabled == m_accelerometerEnabled) {
    return;
  }
  m_accelerometerEnabled = enabled;
  if (!hasEntered()) {
    return;
  }
  if (enabled) {
    // There is one delegate at a time, so this takes the readings away from whichever layer had
    // them.
    CCDirector::sharedDirector()->getAccelerometer()->setDelegate(this);
  } else {
    leaveAccelerometer();
  }
}

void CCLayer::leaveAccelerometer() {
  // Only the current delegate stops the readings: another layer that took
  // the accelerometer later keeps them.
  CCAccelerometerBridge* accelerometer = CCDirector::sharedDirector()->getAccelerometer();
  if (accelerometer->getDelegate() == this) {
    accelerometer->setDelegate(nullptr);
  }
}

void CCLayer::setAccelerometerInterval(double interval) {
  // An interval given while the accelerometer is off or the layer is not running is dropped, not
  // stored; it has to be set again afterwards.
  if (m_accelerometerEnabled && m_running) {
    CCDirector::sharedDirector()->getAccelerometer()->setAccelerometerInterval(
        static_cast<float>(interval));
  }
}

void CCLayer::setKeypadEnabled(bool enabled) {
  if (enabled == m_keypadEnabled) {
    return;
  }
  m_keypadEnabled = enabled;
  if (!hasEntered()) {
    return;
  }
  CCKeypadDispatcher* dispatcher = CCDirector::sharedDirector()->getKeypadDispatcher();
  if (enabled) {
    dispatcher->addDelegate(this);
  } else {
    dispatcher->removeDelegate(this);
  }
}

// Life cycle.

void CCLayer::onEnter() {
  CCDirector* director = CCDirector::sharedDirector();
  // Children enter inside CCNode::onEnter, so registering first puts the layer into the dispatcher
  // ahead of children that register on entering.
  if (m_touchEnabled) {
    registerWithTouchDispatcher();
  }
  CCNode::onEnter();
  // A handler removed the layer while its children entered: its exit has
  // let go of what it took, and it takes nothing more.
  if (!isRunning()) {
    return;
  }
  if (m_accelerometerEnabled) {
    director->getAccelerometer()->setDelegate(this);
  }
  // If a handler turned the keypad on while the children entered, setKeypadEnabled has already
  // added the layer and this adds it again; the dispatcher has to keep that as one registration.
  if (m_keypadEnabled) {
    director->getKeypadDispatcher()->addDelegate(this);
  }
}

void CCLayer::onEnterTransitionDidFinish() {
  if (m_accelerometerEnabled) {
    CCDirector::sharedDirector()->getAccelerometer()->setDelegate(this);
  }
  CCNode::onEnterTransitionDidFinish();
}

void CCLayer::onExit() {
  CCDirector* director = CCDirector::sharedDirector();
  // The flags are the only record of what is registered. A subclass that clears m_touchEnabled
  // directly, instead of through setTouchEnabled, would leave the layer in the dispatcher after
  // its exit.
  if (m_touchEnabled) {
    director->getTouchDispatcher()->removeDelegate(this);
  }
  if (m_accelerometerEnabled) {
    leaveAccelerometer();
  }
  if (m_keypadEnabled) {
    director->getKeypadDispatcher()->removeDelegate(this);
  }
  CCNode::onExit();
}

// Input to scripts.

int CCLayer::fireTouchEvent(int eventType, CCTouch* touch) {
  CCScriptEngineProtocol* engine = scriptEngine();
  // The 0 for a missing engine reads as "not claimed" in touchBegan.
  return engine ? engine->fireLayerTouchEvent(this, eventType, touch) : 0;
}

void CCLayer::fireTouchesEvent(int eventType, CCSet* touches) {
  if (m_scriptLanguage == 0) {
    return;
  }
  if (CCScriptEngineProtocol* engine = scriptEngine()) {
    engine->fireLayerTouchesEvent(this, eventType, touches);
  }
}

void CCLayer::fireKeypadEvent(int eventType) {
  // Stops only the keypad event; backKeyClicked still sends its touch event to the engine
  // afterwards.
  if (!m_scriptKeypadHandlerEntry) {
    return;
  }
  if (CCScriptEngineProtocol* engine = scriptEngine()) {
    engine->fireLayerKeypadEvent(this, eventType);
  }
}

bool CCLayer::touchBegan(CCTouch* touch, CCEvent* /*event*/) {
  if (!isVisible()) {
    return false;
  }
  // Without scripting the layer claims the touch itself, and the later phases do nothing because
  // they test the same field.
  if (m_scriptLanguage == 0) {
    return true;
  }
  return fireTouchEvent(CCTOUCHBEGAN, touch) != 0;
}

void CCLayer::touchMoved(CCTouch* touch, CCEvent* /*event*/) {
  if (m_scriptLanguage != 0) {
    fireTouchEvent(CCTOUCHMOVED, touch);
  }
}

void CCLayer::touchEnded(CCTouch* touch, CCEvent* /*event*/) {
  if (m_scriptLanguage != 0) {
    fireTouchEvent(CCTOUCHENDED, touch);
  }
}

void CCLayer::touchCancelled(CCTouch* touch, CCEvent* /*event*/) {
  if (m_scriptLanguage != 0) {
    fireTouchEvent(CCTOUCHCANCELLED, touch);
  }
}

void CCLayer::touchesBegan(CCSet* touches, CCEvent* /*event*/) {
  fireTouchesEvent(CCTOUCHBEGAN, touches);
}

void CCLayer::touchesMoved(CCSet* touches, CCEvent* /*event*/) {
  fireTouchesEvent(CCTOUCHMOVED, touches);
}

void CCLayer::touchesEnded(CCSet* touches, CCEvent* /*event*/) {
  fireTouchesEvent(CCTOUCHENDED, touches);
}

void CCLayer::touchesCancelled(CCSet* touches, CCEvent* /*event*/) {
  fireTouchesEvent(CCTOUCHCANCELLED, touches);
}

void CCLayer::didAccelerate(CCAcceleration* acceleration) {
  if (m_scriptLanguage == 0) {
    return;
  }
  if (CCScriptEngineProtocol* engine = scriptEngine()) {
    engine->fireAccelerometerEvent(this, acceleration);
  }
}

void CCLayer::backKeyClicked() {
  const int64_t now = ccCalendarSeconds();
  // Zero means no back key was accepted yet. After one at second 100, a key at 102 is ignored and
  // one at 103 accepted, since ignored keys do not move the stored time. The absolute value
  // matters when the calendar clock is set back: from 1000 to 400 the distance is 600 and the key
  // counts, while a signed difference would block keys until the clock caught up.
  if (m_lastBackKeyTime != 0 && std::llabs(now - m_lastBackKeyTime) < kBackKeyInterval) {
    return;
  }
  // Stored before the handlers run, so a back key raised from inside one of them falls within the
  // interval.
  m_lastBackKeyTime = now;
  // The keypad handler may remove this layer from the scene.
  retain();
  fireKeypadEvent(kTypeBackClicked);
  // Asked after the keypad handler has run, and it spares making a touch that nobody would
  // receive.
  if (scriptEngine()) {
    // The scripts also hear the back key as a touch at the view's top-left
    // corner.
    auto* touch = new CCTouch();
    fireTouchEvent(kCCLayerBackKeyTouchEvent, touch);
    touch->release();
  }
  // Must stay the last statement: if the handler removed the layer, this may destroy it.
  release();
}

// No interval applies here, and no member is touched after the handler returns, so the layer needs
// no retain around the call.
void CCLayer::menuKeyClicked() { fireKeypadEvent(kTypeMenuClicked); }

}  // namespace gx
