#include "engine/core/CCNode.h"

#include <algorithm>
#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCCamera.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"
#include "engine/core/CCString.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/ccArray.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCGridBase.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

CCNode* ccWorldCacheOwner = nullptr;
bool ccWorldCacheSuspended = false;

namespace {

bool depthTested() {
  GLint tested = 0;
  gl::getIntegerv(GL_DEPTH_TEST, &tested);
  return tested != 0;
}

// The order-of-arrival counter; the first child ever added gets 1.
unsigned int s_globalOrderOfArrival = 1;

// Snapshots of child lists being walked, nested walks stacked on top of each
// other. Its capacity is kept, so walks do not allocate once it has grown.
// Never destroyed: nodes may still die during the process's exit.
std::vector<CCNode*>& walkStack() {
  static auto* stack = new std::vector<CCNode*>();
  return *stack;
}

CCScriptEngineProtocol* scriptEngine() {
  return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

}  // namespace

CCNode* CCNode::create() {
  CCNode* node = new CCNode();
  node->autorelease();
  return node;
}

CCNode::CCNode() {
  CCDirector* director = CCDirector::sharedDirector();
  m_scheduler = director->getScheduler();
  m_scheduler->retain();
  m_actionManager = director->getActionManager();
  m_actionManager->retain();
  if (CCScriptEngineProtocol* engine = scriptEngine()) {
    m_scriptLanguage = engine->getScriptLanguage();
  }
}

CCNode::~CCNode() {
  if (ccWorldCacheOwner == this) {
    ccWorldCacheOwner = nullptr;
  }
  // A node out of play is not held by its actions and updates: they go with it.
  m_actionManager->removeAllActionsFromTarget(this);
  m_scheduler->unscheduleAllForTarget(this);
  unregisterScriptHandler();
  if (m_updateScriptHandler) {
    if (CCScriptEngineProtocol* engine = scriptEngine()) {
      engine->releaseScriptHandler(m_updateScriptHandler);
    }
  }
  m_actionManager->release();
  m_scheduler->release();
  if (m_camera) {
    m_camera->release();
  }
  if (m_grid) {
    m_grid->release();
  }
  if (m_shaderProgram) {
    m_shaderProgram->release();
  }
  if (m_userObject) {
    m_userObject->release();
  }
  if (m_children) {
    ccArray* children = m_children->data();
    for (unsigned int i = 0; i < children->count; ++i) {
      auto* child = static_cast<CCNode*>(children->slots[i]);
      child->setParent(nullptr);
      child->forgetDetachedBaseSprites();
    }
    m_children->release();
  }
}

template <typename Fn>
void CCNode::walkChildren(Fn fn) {
  if (!m_children || m_children->count() == 0) {
    return;
  }
  std::vector<CCNode*>& stack = walkStack();
  const size_t begin = stack.size();
  ccArray* children = m_children->data();
  for (unsigned int i = 0; i < children->count; ++i) {
    auto* child = static_cast<CCNode*>(children->slots[i]);
    child->retain();
    stack.push_back(child);
  }
  const size_t end = stack.size();
  for (size_t i = begin; i < end; ++i) {
    CCNode* child = stack[i];  // by index: nested walks may grow the stack
    if (child->m_parent == this) {
      fn(child);
    }
  }
  for (size_t i = begin; i < end; ++i) {
    stack[i]->release();
  }
  stack.resize(begin);
}

void CCNode::fireScriptNodeEvent(int event) {
  if (m_scriptLanguage == 0) {
    return;
  }
  if (CCScriptEngineProtocol* engine = scriptEngine()) {
    engine->fireNodeEvent(this, event);
  }
}

void CCNode::scheduledUpdate(float dt) {
  update(dt);
  // The update may have unscheduled the node, releasing the handler; the
  // scheduler holds the node until its step ends.
  if (m_updateScriptHandler) {
    if (CCScriptEngineProtocol* engine = scriptEngine()) {
      engine->fireScheduleEvent(m_updateScriptHandler, dt, nullptr);
    }
  }
}

// Properties.

void CCNode::markTransformDirty() {
  m_transformDirty = true;
  m_inverseDirty = true;
}

void CCNode::setZOrder(int zOrder) {
  assignZOrder(zOrder);
  if (m_parent) {
    m_parent->reorderChild(this, zOrder);
  }
}

void CCNode::assignZOrder(int zOrder) { m_zOrder = zOrder; }

void CCNode::setScaleX(float scaleX) {
  m_scaleX = scaleX;
  markTransformDirty();
}

void CCNode::setScaleY(float scaleY) {
  m_scaleY = scaleY;
  markTransformDirty();
}

void CCNode::setScale(float scale) {
  m_scaleX = m_scaleY = scale;
  markTransformDirty();
}

void CCNode::setPosition(const CCPoint& position) {
  m_position = position;
  markTransformDirty();
  if (m_positionListeners > 0) {
    onPositionChanged(position);
  }
}

void CCNode::setPosition(float x, float y) { setPosition(CCPoint(x, y)); }

void CCNode::setPositionX(float x) { setPosition(CCPoint(x, m_position.y)); }

void CCNode::setPositionY(float y) { setPosition(CCPoint(m_position.x, y)); }

void CCNode::getPosition(float* x, float* y) const {
  *x = m_position.x;
  *y = m_position.y;
}

void CCNode::onPositionChanged(const CCPoint& position) {
  if (m_positionListeners == 0) {
    return;
  }
  walkChildren([&](CCNode* child) {
    if (child->m_positionListeners > 0) {
      child->onPositionChanged(position);
    }
  });
}

void CCNode::listenToPositionChanges() {
  for (CCNode* node = this; node; node = node->m_parent) {
    ++node->m_positionListeners;
  }
}

void CCNode::setParent(CCNode* parent) {
  if (m_positionListeners > 0) {
    for (CCNode* node = m_parent; node; node = node->m_parent) {
      node->m_positionListeners -= m_positionListeners;
    }
    for (CCNode* node = parent; node; node = node->m_parent) {
      node->m_positionListeners += m_positionListeners;
    }
  }
  m_parent = parent;
}

void CCNode::setSkewX(float skewX) {
  m_skewX = skewX;
  markTransformDirty();
}

void CCNode::setSkewY(float skewY) {
  m_skewY = skewY;
  markTransformDirty();
}

void CCNode::setAnchorPoint(const CCPoint& anchorPoint) {
  if (anchorPoint.equals(m_anchorPoint)) {
    return;
  }
  m_anchorPoint = anchorPoint;
  m_anchorPointInPoints =
      CCPoint(m_contentSize.width * anchorPoint.x, m_contentSize.height * anchorPoint.y);
  markTransformDirty();
}

void CCNode::setContentSize(const CCSize& size) {
  if (size.equals(m_contentSize)) {
    return;
  }
  m_contentSize = size;
  m_anchorPointInPoints = CCPoint(size.width * m_anchorPoint.x, size.height * m_anchorPoint.y);
  markTransformDirty();
}

void CCNode::setVisible(bool visible) {
  m_visible = visible;
  onVisibleChanged(visible);
}

bool CCNode::isVisible() {
  // The parent's answer already covers every ancestor above it.
  return m_visible && (!m_parent || m_parent->isVisible());
}

void CCNode::onVisibleChanged(bool visible) {
  walkChildren([&](CCNode* child) { child->onVisibleChanged(visible); });
}

void CCNode::setRotation(float rotation) {
  m_rotationX = m_rotationY = rotation;
  updateRotationTerms();
}

void CCNode::setRotationX(float rotationX) {
  m_rotationX = rotationX;
  updateRotationTerms();
}

void CCNode::setRotationY(float rotationY) {
  m_rotationY = rotationY;
  updateRotationTerms();
}

void CCNode::ignoreAnchorPointForPosition(bool ignore) {
  if (ignore != m_ignoreAnchorPointForPosition) {
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
  }
}

void CCNode::setUserObject(CCObject* userObject) {
  if (userObject) {
    userObject->retain();
  }
  if (m_userObject) {
    m_userObject->release();
  }
  m_userObject = userObject;
}

void CCNode::setGrid(CCGridBase* grid) {
  if (grid) {
    grid->retain();
  }
  if (m_grid) {
    m_grid->release();
  }
  m_grid = grid;
}

void CCNode::setShaderProgram(CCGLProgram* program) {
  // Whatever draws with the node's program relies on it being there.
  if (!program) {
    CCLog("%s::setShaderProgram: no program given (a key not in the shader cache?); the node "
          "keeps the one it has",
          dynamicClassName(this).c_str());
    return;
  }
  program->retain();
  if (m_shaderProgram) {
    m_shaderProgram->release();
  }
  m_shaderProgram = program;
}

CCCamera* CCNode::getCamera() {
  if (!m_camera) {
    m_camera = new CCCamera();
  }
  return m_camera;
}

bool CCNode::isCameraEyeBehind() const {
  if (!m_camera) {
    return false;
  }
  float x, y, z;
  m_camera->getEyeXYZ(&x, &y, &z);
  return static_cast<double>(z) < -1e-7;
}

CCRect CCNode::boundingBox() {
  return CCRectApplyAffineTransform(CCRect(0, 0, m_contentSize.width, m_contentSize.height),
                                    nodeToParentTransform());
}

CCString* CCNode::description() const {
  return CCString::createWithFormat("<CCNode | Tag = %d>", m_tag);
}

// Children.

unsigned int CCNode::getChildrenCount() const { return m_children ? m_children->count() : 0; }

CCNode* CCNode::getChildByTag(int tag) const {
  if (!m_children) {
    return nullptr;
  }
  ccArray* children = m_children->data();
  for (unsigned int i = 0; i < children->count; ++i) {
    auto* child = static_cast<CCNode*>(children->slots[i]);
    if (child->m_tag == tag) {
      return child;
    }
  }
  return nullptr;
}

bool CCNode::isAncestorOrSelf(const CCNode* node) const {
  for (const CCNode* n = this; n; n = n->m_parent) {
    if (n == node) {
      return true;
    }
  }
  return false;
}

void CCNode::forgetDetachedBaseSprites() {
  if (m_baseSprite && !isAncestorOrSelf(m_baseSprite)) {
    m_baseSprite = nullptr;
  }
  if (m_children) {
    ccArray* children = m_children->data();
    for (unsigned int i = 0; i < children->count; ++i) {
      static_cast<CCNode*>(children->slots[i])->forgetDetachedBaseSprites();
    }
  }
}

void CCNode::addChild(CCNode* child) {
  if (!child) {
    CCLog("CCNode::addChild: the child is null");
    return;
  }
  addChild(child, child->m_zOrder, child->m_tag);
}

void CCNode::addChild(CCNode* child, int zOrder) {
  if (!child) {
    CCLog("CCNode::addChild: the child is null");
    return;
  }
  addChild(child, zOrder, child->m_tag);
}

void CCNode::addChild(CCNode* child, int zOrder, int tag) {
  if (!child) {
    CCLog("CCNode::addChild: the child is null");
    return;
  }
  if (child->m_parent) {
    CCLog("CCNode::addChild: node %p (tag %d) already has a parent", static_cast<void*>(child),
          child->m_tag);
    return;
  }
  if (isAncestorOrSelf(child)) {
    CCLog("CCNode::addChild: node %p (tag %d) is this node or one of its ancestors",
          static_cast<void*>(child), child->m_tag);
    return;
  }
  if (!m_children) {
    m_children = CCArray::createWithCapacity(4);
    m_children->retain();
  }
  m_reorderChildDirty = true;
  m_children->addObject(child);
  child->assignZOrder(zOrder);
  child->setTag(tag);
  child->setParent(this);
  child->setOrderOfArrival(s_globalOrderOfArrival++);
  if (m_running) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void CCNode::removeFromParent() { removeFromParentAndCleanup(true); }

void CCNode::removeFromParentAndCleanup(bool cleanup) {
  if (m_parent && !joinRemovalUnderWay(cleanup)) {
    m_parent->removeChild(this, cleanup);
  }
}

bool CCNode::joinRemovalUnderWay(bool cleanup) {
  if (!m_removing) {
    return false;
  }
  m_cleanupOnRemoval = m_cleanupOnRemoval || cleanup;
  return true;
}

void CCNode::removeChild(CCNode* child) { removeChild(child, true); }

namespace {

// The child's slot, searched from both ends at once: what is removed is most
// often what was added last or first (a list emptied from its end, a queue
// from its front), and either is found at once.
unsigned int slotOf(const ccArray* children, const CCNode* child) {
  for (unsigned int front = 0, back = children->count; front < back; ++front) {
    if (children->slots[--back] == child) {
      return back;
    }
    if (children->slots[front] == child) {
      return front;
    }
  }
  return kCCArrayNotFound;
}

}  // namespace

void CCNode::removeChild(CCNode* child, bool cleanup) {
  if (!m_children || !child || child->m_parent != this) {
    return;
  }
  unsigned int slot = slotOf(m_children->data(), child);
  if (slot == kCCArrayNotFound || child->joinRemovalUnderWay(cleanup)) {
    return;
  }
  // Held while its handlers run (one of them may remove it too), and then to
  // the end of the frame: a node taken off may be added elsewhere meanwhile.
  child->retain();
  child->m_removing = true;
  child->m_cleanupOnRemoval = cleanup;
  if (m_running || child->hasEntered()) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (child->m_parent == this) {
    if (child->m_cleanupOnRemoval) {
      child->cleanup();
    }
    if (child->m_parent == this) {
      child->setParent(nullptr);
      child->forgetDetachedBaseSprites();
      // The handlers may have moved the slots.
      ccArray* children = m_children->data();
      if (slot >= children->count || children->slots[slot] != child) {
        slot = slotOf(children, child);
      }
      if (slot != kCCArrayNotFound) {
        ccArrayRemoveObjectAtIndex(children, slot, true);
      }
    }
  }
  child->m_removing = false;
  child->autorelease();
}

void CCNode::removeChildByTag(int tag) { removeChildByTag(tag, true); }

void CCNode::removeChildByTag(int tag, bool cleanup) {
  if (CCNode* child = getChildByTag(tag)) {
    removeChild(child, cleanup);
  }
}

void CCNode::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void CCNode::removeAllChildrenWithCleanup(bool cleanup) {
  if (!m_children || m_children->count() == 0) {
    return;
  }
  // Held until the end: a child's handler may take this node from its own
  // parent, which may hold its last reference.
  retain();
  walkChildren([&](CCNode* child) {
    if (child->m_removing) {
      return;  // its own removal is under way and detaches it
    }
    child->m_removing = true;
    child->m_cleanupOnRemoval = cleanup;
    if (m_running || child->hasEntered()) {
      child->onExitTransitionDidStart();
      child->onExit();
    }
    if (child->m_parent == this && child->m_cleanupOnRemoval) {
      child->cleanup();
    }
    if (child->m_parent == this) {
      child->setParent(nullptr);
      child->forgetDetachedBaseSprites();
    }
    child->m_removing = false;
  });
  // Let go of the detached children, from the last to the first, each alive
  // to the end of the frame; a child that a handler added meanwhile is
  // attached and stays, once: a detached child added back also still stands
  // in its old slot.
  ccArray* children = m_children->data();
  for (unsigned int i = children->count; i > 0; --i) {
    CCObject* child = children->slots[i - 1];
    if (static_cast<CCNode*>(child)->m_parent != this ||
        ccArrayGetIndexOfObject(children, child) != i - 1) {
      ccArrayRemoveObjectAtIndex(children, i - 1, false);
      child->autorelease();
    }
  }
  release();
}

void CCNode::reorderChild(CCNode* child, int zOrder) {
  if (!child) {
    return;
  }
  m_reorderChildDirty = true;
  child->setOrderOfArrival(s_globalOrderOfArrival++);
  child->assignZOrder(zOrder);
}

void CCNode::sortAllChildren() {
  if (!m_reorderChildDirty || !m_children) {
    return;
  }
  // By z, then order of arrival. Children placed by an earlier sort hold 0
  // and keep their places among themselves (the sort is stable); a child
  // added or reordered since holds a newer arrival and goes after them.
  ccArray* children = m_children->data();
  std::stable_sort(children->slots, children->slots + children->count,
                   [](const CCObject* a, const CCObject* b) {
                     const auto* first = static_cast<const CCNode*>(a);
                     const auto* second = static_cast<const CCNode*>(b);
                     return first->m_zOrder < second->m_zOrder ||
                            (first->m_zOrder == second->m_zOrder &&
                             first->m_orderOfArrival < second->m_orderOfArrival);
                   });
  for (unsigned int i = 0; i < children->count; ++i) {
    static_cast<CCNode*>(children->slots[i])->m_orderOfArrival = 0;
  }
  m_reorderChildDirty = false;
}

// Scripts.

void CCNode::registerScriptHandler(int handler) {
  unregisterScriptHandler();
  m_scriptHandler = handler;
}

void CCNode::unregisterScriptHandler() {
  if (m_scriptHandler) {
    if (CCScriptEngineProtocol* engine = scriptEngine()) {
      engine->releaseScriptHandler(m_scriptHandler);
    }
    m_scriptHandler = 0;
  }
}

// Life cycle.

void CCNode::onEnter() {
  m_entering = true;
  const unsigned int arrivalsBefore = s_globalOrderOfArrival;
  walkChildren([this](CCNode* child) {
    if (m_entering && !child->m_running) {
      child->onEnter();
    }
  });
  // A child that a handler added during the walk joined a parent that was
  // not running yet: it enters now.
  if (m_entering && s_globalOrderOfArrival != arrivalsBefore) {
    for (bool entered = true; entered && m_entering;) {
      entered = false;
      walkChildren([&](CCNode* child) {
        if (m_entering && !child->m_running) {
          child->onEnter();
          entered = entered || child->m_running;
        }
      });
    }
  }
  // A handler removed this node during the walk: its exit went to the
  // children that had entered, and the node itself does not enter.
  if (!m_entering) {
    return;
  }
  m_entering = false;
  if (!m_inPlay) {
    m_inPlay = true;
    m_actionManager->holdTarget(this);
    m_scheduler->holdTarget(this);
  }
  resumeSchedulerAndActions();
  m_running = true;
  fireScriptNodeEvent(kCCNodeOnEnter);
}

void CCNode::onEnterTransitionDidFinish() {
  walkChildren([](CCNode* child) { child->onEnterTransitionDidFinish(); });
}

void CCNode::onExitTransitionDidStart() {
  walkChildren([](CCNode* child) { child->onExitTransitionDidStart(); });
}

void CCNode::onExit() {
  m_entering = false;
  pauseSchedulerAndActions();
  const bool wasRunning = m_running;
  m_running = false;
  if (wasRunning) {
    fireScriptNodeEvent(kCCNodeOnExit);
  }
  // A child that already heard its exit (a handler removed this node while
  // the child's own removal was under way) is not told again.
  walkChildren([](CCNode* child) {
    if (child->hasEntered()) {
      child->onExit();
    }
  });
}

void CCNode::cleanup() {
  // Its work lets go of it here; if that was all that held it, the node
  // lives on to the frame's end, through its cleanup event and children.
  m_inPlay = false;
  stopAllActions();
  m_scheduler->unscheduleAllForTarget(this);
  fireScriptNodeEvent(kCCNodeOnCleanup);
  walkChildren([](CCNode* child) { child->cleanup(); });
}

// Drawing.

void CCNode::draw() {}

void CCNode::visit() {
  if (!beginVisit()) {
    return;
  }
  const bool suspend = suspendsWorldCache();
  CCGridBase* grid = m_grid && m_grid->isActive() ? m_grid : nullptr;
  if (!grid && !m_camera) {
    // The model-view top is only described; it is computed when something
    // reads it or builds on it.
    kmGLDeferredTop top;
    kmGLDeferredTop* parentTop = kmGLDeferredTopOf(m_parent);
    const CCAffineTransform local = nodeToParentTransform();
    // The top's transform is the cached world transform itself while the
    // run of deferred tops starts at a root and the cache is kept.
    const bool cached = enterWorldCache(suspend);
    if (parentTop) {
      top.base = parentTop->base;
      top.z = parentTop->z + m_vertexZ;
      if (cached && parentTop->transform == &m_parent->m_cachedWorldTransform) {
        top.transform = &m_cachedWorldTransform;
      } else {
        top.ownTransform = CCAffineTransformConcat(local, *parentTop->transform);
        top.transform = &top.ownTransform;
      }
    } else {
      kmGLStartDeferredRun(&top);
      top.z = m_vertexZ;
      if (cached && !m_parent) {
        top.transform = &m_cachedWorldTransform;
      } else {
        top.ownTransform = local;
        top.transform = &top.ownTransform;
      }
    }
    kmGLBeginDeferredTop(&top, this);
    visitContents();
    transformCacheStep(suspend);
    kmGLEndDeferredTop(&top);
    return;
  }
  kmGLPushMatrix();
  if (grid) {
    grid->beforeDraw();
    if (gridCoversAncestors()) {
      transformAncestors();
    }
  }
  transform(suspend);
  // Turned out of the screen's plane, what lies at one depth (a flat scene,
  // a card and its labels) meets the depth test at values that differ by
  // rounding from one draw to the next, and the test would cut later draws
  // in stripes: the turned picture draws in its order, untested.
  const bool untested = !grid && m_camera->isTurned() && depthTested();
  if (untested) gl::disable(GL_DEPTH_TEST);
  visitContents();
  if (untested) gl::enable(GL_DEPTH_TEST);
  if (grid) {
    grid->afterDraw(this);
  }
  transformCacheStep(suspend);
  kmGLPopMatrix();
}

void CCNode::visitContents() {
  m_inView = true;
  visitChildrenAndDraw(true);
}

void CCNode::visitChildrenAndDraw(bool drawSelf) {
  ccArray* children = m_children ? m_children->data() : nullptr;
  if (!children || children->count == 0) {
    if (drawSelf) {
      draw();
    }
    return;
  }
  sortAllChildren();
  unsigned int i = 0;
  for (; i < children->count; ++i) {
    auto* child = static_cast<CCNode*>(children->slots[i]);
    if (!child || child->m_zOrder >= 0) {
      break;
    }
    child->visit();
  }
  if (drawSelf) {
    draw();
  }
  for (; i < children->count; ++i) {
    if (auto* child = static_cast<CCNode*>(children->slots[i])) {
      child->visit();
    }
  }
}

void CCNode::visitSelectPass(int /*value*/) {}

void CCNode::updateTransform() {
  if (!m_children) {
    return;
  }
  ccArray* children = m_children->data();
  for (unsigned int i = 0; i < children->count; ++i) {
    static_cast<CCNode*>(children->slots[i])->updateTransform();
  }
}

// Actions and scheduling.

void CCNode::setActionManager(CCActionManager* actionManager) {
  if (actionManager == m_actionManager) {
    return;
  }
  stopAllActions();
  actionManager->retain();
  m_actionManager->release();
  m_actionManager = actionManager;
}

void CCNode::setScheduler(CCScheduler* scheduler) {
  if (scheduler == m_scheduler) {
    return;
  }
  m_scheduler->unscheduleAllForTarget(this);
  scheduler->retain();
  m_scheduler->release();
  m_scheduler = scheduler;
}

CCAction* CCNode::runAction(CCAction* action) {
  return m_actionManager->addAction(action, this, !m_running);
}

void CCNode::stopAllActions() { m_actionManager->removeAllActionsFromTarget(this); }

void CCNode::stopAction(CCAction* action) { m_actionManager->removeActionFromTarget(action, this); }

void CCNode::stopActionByTag(int tag) { m_actionManager->removeActionByTag(tag, this); }

CCAction* CCNode::getActionByTag(int tag) { return m_actionManager->getActionByTag(tag, this); }

unsigned int CCNode::numberOfRunningActions() {
  return m_actionManager->numberOfRunningActionsInTarget(this);
}

void CCNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void CCNode::scheduleUpdateWithPriority(int priority) {
  m_scheduler->scheduleUpdateForTarget(this, priority, !m_running);
}

void CCNode::scheduleUpdateWithPriorityLua(int handler, int priority) {
  unscheduleUpdate();
  m_updateScriptHandler = handler;
  m_scheduler->scheduleUpdateForTarget(this, priority, !m_running);
}

void CCNode::unscheduleUpdate() {
  if (m_updateScriptHandler) {
    if (CCScriptEngineProtocol* engine = scriptEngine()) {
      engine->releaseScriptHandler(m_updateScriptHandler);
    }
    m_updateScriptHandler = 0;
  }
  m_scheduler->unscheduleUpdateForTarget(this);
}

void CCNode::schedule(SEL_SCHEDULE callback) { schedule(callback, 0); }

void CCNode::schedule(SEL_SCHEDULE callback, float interval) {
  m_scheduler->scheduleSelector(callback, this, interval, kCCRepeatForever, 0, !m_running);
}

void CCNode::unschedule(SEL_SCHEDULE callback) {
  if (callback) {
    m_scheduler->unscheduleSelector(callback, this);
  }
}

void CCNode::resumeSchedulerAndActions() {
  m_scheduler->resumeTarget(this);
  m_actionManager->resumeTarget(this);
}

void CCNode::pauseSchedulerAndActions() {
  m_scheduler->pauseTarget(this);
  m_actionManager->pauseTarget(this);
}

}  // namespace gx
