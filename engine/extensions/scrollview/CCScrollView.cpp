/*
 * Shows a movable, scalable container node through a window of fixed size. The scroll offset is
 * the container's position and the zoom is its scale; the offset limits are worked out from its
 * size and scale on demand. liveContainer guards operations on the container, which can leave the
 * view while the view still retains it. Animated scrolls run as a tagged action on the container
 * and animated zooms as one on the view, while scheduled methods look for those tags each frame
 * and fire the script events. visitContents draws the view and its children between beforeDraw and
 * afterDraw, which set and undo the clipping.
 */
#include "engine/extensions/scrollview/CCScrollView.h"

#include <algorithm>
#include <cstring>

#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPointExtension.h"
#include "engine/core/CCScriptEngineProtocol.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/platform/CCCommon.h"

namespace gx::extension {

namespace {

constexpr float kAnimationDuration = 0.55f;
constexpr float kInsetRatio = 0.2f;
constexpr int kScrollEndEvent = kCCScrollDidScale + 1;
// performedAnimatedZoom fires this one when an animated zoom is over.
constexpr int kTouchEndEvent = kCCScrollDidScale + 2;
constexpr const char* kZoomKey = "zoomScale";
// Tags of the animated scroll's action on the container and of the animated
// zoom's action on the view. Their ends are watched for each frame rather
// than called back by the actions themselves: a call-back would hold the
// view that the action's node belongs to, and a view dropped mid-scroll
// would never go.
constexpr int kAnimatedScrollTag = static_cast<int>(0xCCC50001u);
constexpr int kAnimatedZoomTag = static_cast<int>(0xCCC50002u);

}  // namespace

CCScrollView::~CCScrollView() {
  if (m_touches) {
    m_touches->release();
  }
  if (m_container) {
    m_container->release();
  }
}

CCScrollView* CCScrollView::create() {
  auto* view = new CCScrollView();
  if (view->init()) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

CCScrollView* CCScrollView::create(CCSize viewSize, CCNode* container) {
  auto* view = new CCScrollView();
  if (view->initWithViewSize(viewSize, container)) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

bool CCScrollView::init() { return initWithViewSize(CCSize(200, 200), nullptr); }

bool CCScrollView::initWithViewSize(CCSize size, CCNode* container) {
  if (!CCLayer::init()) {
    return false;
  }
  if (!container) {
    container = CCLayer::create();
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(CCPoint(0, 0));
  }
  // Retained before the old container is released, so passing the same one again cannot destroy
  // it.
  container->retain();
  if (m_container) {
    m_container->release();
  }
  m_container = container;
  m_viewSize = size;
  // The base version is called by name because this class's setContentSize resizes the container
  // instead of the view.
  CCNode::setContentSize(size);
  setTouchEnabled(true);
  if (!m_touches) {
    m_touches = new CCArray();
  }
  m_bounceable = true;
  m_clippingToBounds = true;
  m_direction = kCCScrollViewDirectionBoth;
  m_container->setPosition(CCPoint(0, 0));
  m_touchLength = 0;
  m_maxContainerOffset = CCPoint(0, 0);
  // m_container must be set by now: addChild compares against it to attach the container to the
  // view itself, while other nodes go into the container.
  addChild(m_container);
  // An equal minimum and maximum pins the zoom at 1 until setScaleRange widens it.
  m_minScale = m_maxScale = 1.0f;
  m_autoScaleRunning = false;
  // Has to follow addChild, because it does nothing until the container's parent is this view.
  updateInset();
  return true;
}

// Returns the container only while it is a direct child of this view. The view's own reference
// keeps the pointer valid after a removal, so its parent can still be asked. Callers that pass an
// operation name get a log line on failure; the others fail silently.
CCNode* CCScrollView::liveContainer(const char* operation) {
  if (m_container && m_container->getParent() == this) {
    return m_container;
  }
  if (operation) {
    CCLogFormat("CCScrollView::%s: the container is no longer in the view", operation);
  }
  return nullptr;
}

void CCScrollView::registerWithTouchDispatcher() {
  CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
}

void CCScrollView::clearDrag() {
  m_dragging = false;
  m_touchMoved = false;
  // The array may not exist yet, since it is made during initialisation.
  if (m_touches) {
    m_touches->removeAllObjects();
  }
}

void CCScrollView::setTouchEnabled(bool enabled) {
  CCLayer::setTouchEnabled(enabled);
  if (!enabled) {
    clearDrag();
    m_touchSampleCount = 0;
  }
}

void CCScrollView::onVisibleChanged(bool visible) {
  if (visible) {
    // Touches remembered from before the view was hidden must not continue as a drag once it shows
    // again.
    clearDrag();
  }
  CCLayer::onVisibleChanged(visible);
}

void CCScrollView::setContentOffset(CCPoint offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, kAnimationDuration);
    return;
  }
  CCNode* container = liveContainer("setContentOffset");
  if (!container) {
    return;
  }
  if (!m_bounceable) {
    const CCPoint low = minContainerOffset();
    const CCPoint high = maxContainerOffset();
    // With a view 200 wide and content 500 wide at scale 1, x is held between -300 and 0, so -350
    // becomes -300. For content 100 wide the low bound is 100 and the high one 0; the low bound
    // wins and x is 100.
    offset.x = std::max(low.x, std::min(offset.x, high.x));
    offset.y = std::max(low.y, std::min(offset.y, high.y));
  }
  container->setPosition(offset);
  fireScriptNodeEvent(kCCScrollDidScroll);
}

CCPoint CCScrollView::getContentOffset() {
  CCNode* container = liveContainer("getContentOffset");
  return container ? container->getPosition() : CCPointZero;
}

void CCScrollView::setContentOffsetInDuration(CCPoint offset, float duration) {
  CCNode* container = liveContainer("setContentOffsetInDuration");
  if (!container) {
    return;
  }
  // A fling still slowing down would move the container as well and compete with the new
  // animation.
  unschedule(static_cast<SEL_SCHEDULE>(&CCScrollView::deaccelerateScrolling));
  unschedule(static_cast<SEL_SCHEDULE>(&CCScrollView::performedAnimatedScroll));
  // The new scroll replaces one under way: two moves of one node add up.
  container->stopActionByTag(kAnimatedScrollTag);
  CCAction* scroll = CCEaseOut::create(CCMoveTo::create(duration, offset), 4.0f);
  scroll->setTag(kAnimatedScrollTag);
  container->runAction(scroll);
  // This polls for the action's tag, reporting progress each frame and the end once the tag is
  // gone.
  schedule(static_cast<SEL_SCHEDULE>(&CCScrollView::performedAnimatedScroll));
}

void CCScrollView::stoppedAnimatedScroll(CCNode* /*node*/) {
  m_touchSampleCount = 0;
  unschedule(static_cast<SEL_SCHEDULE>(&CCScrollView::deaccelerateScrolling));
  // Ends the polling, so one animated scroll reports its end once.
  unschedule(static_cast<SEL_SCHEDULE>(&CCScrollView::performedAnimatedScroll));
  fireScriptNodeEvent(kScrollEndEvent);
}

void CCScrollView::performedAnimatedScroll(float /*dt*/) {
  if (m_dragging) {
    stopScrolling();
    return;
  }
  // The animation ran to its end, or the container that scrolled was
  // replaced or taken away and its animation went with it.
  CCNode* container = liveContainer();
  if (!container || !container->getActionByTag(kAnimatedScrollTag)) {
    stoppedAnimatedScroll(container);
    return;
  }
  fireScriptNodeEvent(kCCScrollDidScroll);
}

// The offset at which the content's far edges meet the view's: a view 200 wide over content 300
// wide at scale 2 gives 200 - 600 = -400.
CCPoint CCScrollView::minContainerOffset() {
  CCNode* container = liveContainer();
  if (!container) {
    return CCPointZero;
  }
  const CCSize& size = container->getContentSize();
  return CCPoint(m_viewSize.width - size.width * container->getScaleX(),
                 m_viewSize.height - size.height * container->getScaleY());
}

CCPoint CCScrollView::maxContainerOffset() {
  CCNode* container = liveContainer();
  if (!container) {
    return CCPointZero;
  }
  return CCPoint(m_maxContainerOffset.x * container->getScaleX(),
                 m_maxContainerOffset.y * container->getScaleY());
}

// Widens the offset range by a fifth of the view on each side. A view 200 wide over content 500
// wide at scale 1 has offsets from -300 to 0, and so insets from -340 to 40. The results are
// stored, so a change of content size has to call this again.
void CCScrollView::updateInset() {
  if (!liveContainer()) {
    return;
  }
  const CCPoint margin(m_viewSize.width * kInsetRatio, m_viewSize.height * kInsetRatio);
  m_maxInset = ccpAdd(maxContainerOffset(), margin);
  m_minInset = ccpSub(minContainerOffset(), margin);
}

float CCScrollView::getZoomScale() {
  CCNode* container = liveContainer("getZoomScale");
  return container ? container->getScale() : 1.0f;
}

void CCScrollView::setZoomScale(float scale) {
  CCNode* container = liveContainer("setZoomScale");
  // An unchanged scale returns early and fires no events.
  if (!container || container->getScale() == scale) {
    return;
  }
  // The pinch's midpoint is kept in the view's space like the view's centre.
  const CCPoint centre = convertToWorldSpace(
      m_touchLength == 0 ? CCPoint(m_viewSize.width * 0.5f, m_viewSize.height * 0.5f) : m_touchPoint);
  // Remembers which content point lies under the centre, so that it can be moved back there after
  // scaling. With the view at the world origin, 200 wide, and the container at x = 0, going from
  // scale 1 to 2 takes content point 100 to 200; the shift is -100 and the container ends at x =
  // -100.
  const CCPoint before = container->convertToNodeSpace(centre);
  container->setScale(std::max(m_minScale, std::min(m_maxScale, scale)));
  const CCPoint after = container->convertToWorldSpace(before);
  const CCPoint shift = ccpSub(centre, after);
  // Fired before the shift is applied: a handler sees the new scale with the old position, and the
  // scroll event follows from setContentOffset.
  fireScriptNodeEvent(kCCScrollDidScale);
  setContentOffset(ccpAdd(container->getPosition(), shift));
}

void CCScrollView::setZoomScale(float scale, bool animated) {
  if (animated) {
    setZoomScaleInDuration(scale, kAnimationDuration);
  } else {
    setZoomScale(scale);
  }
}

void CCScrollView::setZoomScaleInDuration(float scale, float duration) {
  // Sets the scale at once; no end-of-zoom event follows on this path.
  if (duration <= 0) {
    setZoomScale(scale);
    return;
  }
  CCNode* container = liveContainer("setZoomScaleInDuration");
  if (!container || container->getScale() == scale) {
    return;
  }
  // The new zoom replaces one under way, which would set its own scales on.
  stopActionByTag(kAnimatedZoomTag);
  // The tween starts from the scale of this moment and names kZoomKey, the key applyTweenValue
  // checks for.
  CCAction* zoom = CCActionTween::create(duration, kZoomKey, container->getScale(), scale);
  zoom->setTag(kAnimatedZoomTag);
  runAction(zoom);
  schedule(static_cast<SEL_SCHEDULE>(&CCScrollView::performedAnimatedZoom));
}

void CCScrollView::performedAnimatedZoom(float /*dt*/) {
  // While the action is still attached the zoom is running; its absence means it finished or was
  // stopped.
  if (getActionByTag(kAnimatedZoomTag)) {
    return;
  }
  unschedule(static_cast<SEL_SCHEDULE>(&CCScrollView::performedAnimatedZoom));
  fireScriptNodeEvent(kTouchEndEvent);
}

void CCScrollView::applyTweenValue(float value, const char* key) {
  if (key && std::strcmp(key, kZoomKey) == 0) {
    // Each step goes through the plain setter, so the scale range and the fixed centre hold during
    // the animation too.
    setZoomScale(value);
  }
}

// The current scale is left alone; the new range applies from the next setZoomScale on.
void CCScrollView::setScaleRange(float minScale, float maxScale) {
  m_minScale = minScale;
  m_maxScale = maxScale;
}

void CCScrollView::setViewSize(CCSize size) {
  m_viewSize = size;
  CCNode::setContentSize(size);
}

// Content size means the container's size here, and the insets depend on it. Without a live
// container the call changes nothing; setViewSize is the way to resize the view itself.
void CCScrollView::setContentSize(const CCSize& size) {
  if (CCNode* container = liveContainer()) {
    container->setContentSize(size);
    updateInset();
  }
}

const CCSize& CCScrollView::getContentSize() const {
  // Repeats liveContainer's test because that method is not const. With the container gone, the
  // view's own size is the answer.
  if (m_container && m_container->getParent() == this) {
    return m_container->getContentSize();
  }
  return m_contentSize;
}

void CCScrollView::setAutoMoveParamEx(float base, float duration) {
  m_flingBase = base;
  m_flingDuration = duration;
}

void CCScrollView::setContainer(CCNode* container) {
  if (!container) {
    CCLogFormat("CCScrollView::setContainer: no container given; the current one stays");
    return;
  }
  // Taken before the children are removed and the old container released, so the current container
  // may be passed in again.
  container->retain();
  // Cleanup also ends a scroll action running on the old container; performedAnimatedScroll then
  // finds no tag and reports the end.
  removeAllChildrenWithCleanup(true);
  if (m_container) {
    m_container->release();
  }
  m_container = container;
  m_container->ignoreAnchorPointForPosition(false);
  m_container->setAnchorPoint(CCPoint(0, 0));
  addChild(m_container);
  setViewSize(m_viewSize);
}

void CCScrollView::addChild(CCNode* child) {
  if (child) {
    addChild(child, child->getZOrder(), child->getTag());
  }
}

void CCScrollView::addChild(CCNode* child, int zOrder) {
  if (child) {
    addChild(child, zOrder, child->getTag());
  }
}

void CCScrollView::addChild(CCNode* child, int zOrder, int tag) {
  if (!child) {
    CCLogFormat("CCScrollView::addChild: the child is null");
    return;
  }
  // Applies to the container and to content alike: a child's own anchor point is overwritten, so
  // positions refer to its bottom left corner.
  child->ignoreAnchorPointForPosition(false);
  child->setAnchorPoint(CCPoint(0, 0));
  if (child == m_container) {
    CCLayer::addChild(child, zOrder, tag);
  } else if (CCNode* container = liveContainer("addChild")) {
    // When the container has left the view, the child is added nowhere and only a log line
    // results.
    container->addChild(child, zOrder, tag);
  }
}

void CCScrollView::pause(CCObject* /*sender*/) {
  CCNode* container = liveContainer("pause");
  if (!container) {
    return;
  }
  // Reaches the container and its direct children; deeper descendants are not paused from here.
  container->pauseSchedulerAndActions();
  if (CCArray* children = container->getChildren()) {
    for (unsigned int i = 0; i < children->count(); ++i) {
      static_cast<CCNode*>(children->objectAtIndex(i))->pauseSchedulerAndActions();
    }
  }
}

void CCScrollView::resume(CCObject* /*sender*/) {
  CCNode* container = liveContainer("resume");
  if (!container) {
    return;
  }
  if (CCArray* children = container->getChildren()) {
    for (unsigned int i = 0; i < children->count(); ++i) {
      static_cast<CCNode*>(children->objectAtIndex(i))->resumeSchedulerAndActions();
    }
  }
  container->resumeSchedulerAndActions();
}

bool CCScrollView::isNodeVisible(CCNode* node) {
  CCNode* container = liveContainer("isNodeVisible");
  if (!container || !node) {
    return false;
  }
  const CCPoint offset = container->getPosition();
  const float scale = container->getScale();
  // The window in the container's own coordinates: offset (-100, 0), scale 2 and a 200 x 200 view
  // give the rect (50, 0, 100, 100). The node should be a direct child of the container, as its
  // bounding box is in its parent's space.
  const CCRect visible(-offset.x / scale, -offset.y / scale, m_viewSize.width / scale,
                       m_viewSize.height / scale);
  return visible.intersectsRect(node->boundingBox());
}

CCRect CCScrollView::getViewRect() {
  const CCPoint origin = convertToWorldSpace(CCPointZero);
  float scaleX = 1;
  float scaleY = 1;
  // Multiplies the scales from the view up to the root, so a view at 0.5 inside a parent at 2
  // keeps its nominal size. Rotation is not taken into account in the size.
  for (CCNode* node = this; node; node = node->getParent()) {
    scaleX *= node->getScaleX();
    scaleY *= node->getScaleY();
  }
  return CCRect(origin.x, origin.y, m_viewSize.width * scaleX, m_viewSize.height * scaleY);
}

bool CCScrollView::clipsAway(const CCPoint& worldPoint) {
  return m_clippingToBounds && !getViewRect().containsPoint(worldPoint);
}

void CCScrollView::beforeDraw() {
  if (!m_clippingToBounds) {
    return;
  }
  // Kept so that afterDraw can put back the clipping of whatever encloses this view.
  m_previousScissor = ccScissorState::current();
  // The view's rect where this visit draws it, in the target being drawn.
  CCRect box;
  if (ccBoxInTarget(CCRect(0, 0, m_viewSize.width, m_viewSize.height), &box)) {
    ccClipToPoints(box, m_previousScissor.on);
  }
}

void CCScrollView::afterDraw() {
  // Tests the same flag as beforeDraw, so clipping must not be switched between the two calls.
  if (!m_clippingToBounds) {
    return;
  }
  m_previousScissor.restore();
}

void CCScrollView::visitContents() {
  m_inView = true;
  beforeDraw();
  if (m_children && m_children->count() > 0) {
    const unsigned int count = m_children->count();
    unsigned int i = 0;
    // The count is checked again on each step because a child's visit may remove children.
    // Stopping at the first z order of 0 or more relies on the children being sorted by it.
    for (; i < count && i < m_children->count(); ++i) {
      auto* child = static_cast<CCNode*>(m_children->objectAtIndex(i));
      if (child->getZOrder() >= 0) {
        break;
      }
      child->visit();
    }
    // The view's own drawing comes between the children with negative z order and the rest.
    draw();
    for (; i < m_children->count(); ++i) {
      static_cast<CCNode*>(m_children->objectAtIndex(i))->visit();
    }
  } else {
    draw();
  }
  afterDraw();
}

}  // namespace gx::extension
