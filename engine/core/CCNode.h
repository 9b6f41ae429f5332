#pragma once

#include "engine/core/CCAffineTransform.h"
#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"
#include "engine/core/CCTimer.h"

namespace gx {

class CCAction;
class CCActionManager;
class CCArray;
class CCCamera;
class CCGLProgram;
class CCGridBase;
class CCNode;
class CCScheduler;
class CCString;
class CCTouch;

/// Tag of a node that was given none.
constexpr int kCCNodeTagInvalid = -1;

/// The node whose cached world transform matches the current model-view
/// matrix during a visit, so that its children extend it in one step. Only
/// ever compared with a node's parent; cleared when that node is destroyed
/// and at the start of each frame (`refreshWorldTransform`).
extern CCNode* ccWorldCacheOwner;
/// While true, visited nodes neither update their cached world transform nor
/// move the owner (a culling base sprite suspends its subtree).
extern bool ccWorldCacheSuspended;

/// The scene-graph node: the base of everything that is drawn. A node has a
/// transform (position, rotation about X and Y, scale, skew, anchor point,
/// vertex z), a content size, a tag, a z order and an order of arrival among
/// its siblings, children that it retains and a parent that it does not, the
/// director's scheduler and action manager, script handler ids, a world
/// transform cached during each visit and the culling flags that sprites and
/// sequences read.
///
/// `visit` draws the subtree: children with negative z, then the node itself
/// (`draw`), then the other children. `onEnter` and `onExit` tell the node
/// and its subtree that they joined or left the running scene; the script
/// engine hears of it when one was installed at the node's creation (enter
/// after the children, exit before them). Event handlers may add and remove
/// children during these walks: every child that is a child when its turn
/// comes gets its event exactly once, and every node that got "enter" gets
/// one "exit", whichever node a handler removes and when.
class CCNode : public CCObject {
 public:
  /// A new node, autoreleased.
  static CCNode* create();

  /// Takes the director's scheduler and action manager and remembers whether
  /// a script engine is installed.
  CCNode();
  /// Releases the script handlers, the scheduler, the action manager, the
  /// camera, the grid, the shader program, the user object and the children
  /// (whose parent link is cleared).
  ~CCNode() override;

  /// The node's per-frame step: the class's own `update` (none on a plain
  /// node), then the update script handler when one is set, so the handler
  /// fires once a frame whatever the class does in `update`.
  void scheduledUpdate(float dt) final;

  // Z order and order among siblings.

  /// Stores the z order and has the parent re-sort this node among its children.
  virtual void setZOrder(int zOrder);
  /// Stores the z order only.
  virtual void assignZOrder(int zOrder);
  virtual int getZOrder() const { return m_zOrder; }
  /// Z written into the model-view matrix; no effect on the 2D transform.
  virtual void setVertexZ(float vertexZ) { m_vertexZ = vertexZ; }
  virtual float getVertexZ() const { return m_vertexZ; }

  // Transform properties. Each setter that changes the transform marks the
  // cached node-to-parent transform and its inverse dirty.

  virtual void setScaleX(float scaleX);
  virtual float getScaleX() const { return m_scaleX; }
  virtual void setScaleY(float scaleY);
  virtual float getScaleY() const { return m_scaleY; }
  /// Both scales.
  virtual void setScale(float scale);
  /// The X scale.
  virtual float getScale() const { return m_scaleX; }
  /// Stores the position, then `onPositionChanged` with it.
  virtual void setPosition(const CCPoint& position);
  virtual const CCPoint& getPosition() const { return m_position; }
  /// Tells every descendant that listens (see `listenToPositionChanges`)
  /// the position given to this node's `setPosition`.
  virtual void onPositionChanged(const CCPoint& position);
  virtual void setSkewX(float skewX);
  virtual float getSkewX() const { return m_skewX; }
  virtual void setSkewY(float skewY);
  virtual float getSkewY() const { return m_skewY; }
  /// The normalised anchor point; nothing when it is the current one.
  virtual void setAnchorPoint(const CCPoint& anchorPoint);
  virtual const CCPoint& getAnchorPoint() const { return m_anchorPoint; }
  /// The anchor point times the content size.
  virtual const CCPoint& getAnchorPointInPoints() const { return m_anchorPointInPoints; }
  /// Nothing when it is the current size.
  virtual void setContentSize(const CCSize& size);
  virtual const CCSize& getContentSize() const { return m_contentSize; }
  /// Stores the own flag, then `onVisibleChanged` with it.
  virtual void setVisible(bool visible);
  /// True only when this node and every ancestor are visible.
  virtual bool isVisible();
  /// The node's own visibility flag, whatever its ancestors' flags are.
  bool isOwnVisible() const { return m_visible; }
  /// Both rotations, in degrees; positive turns clockwise.
  virtual void setRotation(float rotation);
  /// The X rotation.
  virtual float getRotation() const { return m_rotationX; }
  virtual void setRotationX(float rotationX);
  virtual float getRotationX() const { return m_rotationX; }
  virtual void setRotationY(float rotationY);
  virtual float getRotationY() const { return m_rotationY; }
  virtual void setOrderOfArrival(unsigned int order) { m_orderOfArrival = order; }
  virtual unsigned int getOrderOfArrival() const { return m_orderOfArrival; }
  /// GL capability flags for the drawing code.
  virtual void setGLServerState(int state) { m_glServerState = state; }
  virtual int getGLServerState() const { return m_glServerState; }
  /// When set, the position places the node's origin instead of its anchor.
  virtual void ignoreAnchorPointForPosition(bool ignore);
  virtual bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

  void setPosition(float x, float y);
  void setPositionX(float x);
  void setPositionY(float y);
  void getPosition(float* x, float* y) const;
  float getPositionX() const { return m_position.x; }
  float getPositionY() const { return m_position.y; }

  // Children.

  /// Adds `child` with its own z order and tag.
  virtual void addChild(CCNode* child);
  /// Adds `child` with its own tag.
  virtual void addChild(CCNode* child, int zOrder);
  /// Appends `child` (retained) with the z order and tag, giving it the next
  /// order of arrival; a running parent makes it enter at once. Refused with
  /// a log line: a null child, a child that already has a parent, and this
  /// node or one of its ancestors.
  virtual void addChild(CCNode* child, int zOrder, int tag);
  /// The children, or null before the first child.
  virtual CCArray* getChildren() const { return m_children; }
  unsigned int getChildrenCount() const;
  /// The first child in array order with `tag`, or null.
  CCNode* getChildByTag(int tag) const;
  virtual void setParent(CCNode* parent);
  virtual CCNode* getParent() const { return m_parent; }
  /// `removeFromParentAndCleanup(true)`.
  virtual void removeFromParent();
  virtual void removeFromParentAndCleanup(bool cleanup);
  /// `removeChild(child, true)`.
  virtual void removeChild(CCNode* child);
  /// Detaches `child`: exit events when this node or the child is running
  /// or the child's enter is under way (a child that already entered while
  /// this node's own enter or exit is under way counts; its entered
  /// children hear their exit), `cleanup` when asked, then it is released. Nothing
  /// when it is not a child. A child is removed once: a removal that one of
  /// its handlers asks for while its removal is under way joins that one
  /// (its cleanup too) and fires no second exit.
  virtual void removeChild(CCNode* child, bool cleanup);
  virtual void removeChildByTag(int tag);
  virtual void removeChildByTag(int tag, bool cleanup);
  /// `removeAllChildrenWithCleanup(true)`.
  virtual void removeAllChildren();
  /// Detaches every child as `removeChild` does, all events before any
  /// release. Children that event handlers add meanwhile stay.
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  /// Gives `child` the z order and the newest order of arrival; the array is
  /// re-sorted at the next `sortAllChildren`.
  virtual void reorderChild(CCNode* child, int zOrder);
  /// Sorts the children by z order, then order of arrival, when they changed,
  /// and sets their orders of arrival to 0: their places are their order from
  /// then on. A visit leaves the order alone, so a node drawn before its
  /// parent's first sort (baked into a render texture) keeps its place.
  virtual void sortAllChildren();

  // Grid, tag, user data.

  /// The effect grid wrapped around the node's drawing, or null.
  virtual CCGridBase* getGrid() const { return m_grid; }
  /// Retains the new grid, releases the old one.
  virtual void setGrid(CCGridBase* grid);
  virtual int getTag() const { return m_tag; }
  virtual void setTag(int tag) { m_tag = tag; }
  /// An untyped pointer the node does not own.
  virtual void* getUserData() const { return m_userData; }
  virtual void setUserData(void* userData) { m_userData = userData; }
  virtual CCObject* getUserObject() const { return m_userObject; }
  /// Retains the new object, releases the old one.
  virtual void setUserObject(CCObject* userObject);
  /// Tells every descendant the visibility given to this node's `setVisible`.
  virtual void onVisibleChanged(bool visible);
  virtual CCGLProgram* getShaderProgram() const { return m_shaderProgram; }
  /// Retains the new program, releases the old one. A null program is
  /// refused with a log line naming the node's class: the node keeps the
  /// program it has.
  virtual void setShaderProgram(CCGLProgram* program);
  /// The node's camera, made in its default state on first use.
  virtual CCCamera* getCamera();
  /// True when the node has a camera whose eye lies behind the screen.
  virtual bool isCameraEyeBehind() const;
  /// The in-view flag: set by each visit, replaced by sprites' culling tests.
  virtual bool isInView() const { return m_inView; }
  virtual bool isRunning() const { return m_running; }
  /// True from the node's enter until its cleanup: it is in the running
  /// scene, or was taken off without cleanup and may come back. Its actions,
  /// per-frame update and timers keep it alive while it is in play; before
  /// its first enter (a node made ahead) and after a cleanup they do not.
  /// A node they let go of lives on to the end of the frame.
  bool isInPlay() const { return m_inPlay; }

  // Scripts.

  /// Sets the node-event script handler, releasing the previous one.
  virtual void registerScriptHandler(int handler);
  virtual void unregisterScriptHandler();
  int getScriptHandler() const { return m_scriptHandler; }
  int getUpdateScriptHandler() const { return m_updateScriptHandler; }

  // Life cycle.

  /// Children that are not running first, then puts the node in play (its
  /// actions and updates keep it from now on), resumes its timers and
  /// actions, marks it running and fires the enter event. A node that a
  /// handler removes during the children's walk does not enter: the
  /// children that entered get their exit.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  /// Pauses the node's timers and actions, marks it not running, fires the
  /// exit event when the node was running, then the children that entered
  /// (their enter under way included, which it cancels).
  virtual void onExit();
  virtual void onExitTransitionDidStart();
  /// Takes the node out of play, removes its actions and timers for good
  /// and fires the cleanup event, then the children. A node that only its
  /// actions or updates held lives to the end of the frame.
  virtual void cleanup();

  // Drawing.

  /// Draws the node itself; nothing here.
  virtual void draw();
  /// Draws the subtree under this node's transform (through the grid while
  /// it is active) and maintains the world transform cache. Nothing when
  /// `beginVisit` says no (by default: the node's own flag is not visible).
  /// The steps that differ between node classes are the hooks below. A
  /// node without an active grid or a camera does not multiply the
  /// model-view matrix: it defers the top (see `kmGLDeferredTop`), which is
  /// computed from its cached world transform only when something reads it.
  virtual void visit();

  virtual void setActionManager(CCActionManager* actionManager);
  virtual CCActionManager* getActionManager() const { return m_actionManager; }
  virtual void setScheduler(CCScheduler* scheduler);
  virtual CCScheduler* getScheduler() const { return m_scheduler; }
  /// `updateTransform` on every child (batch nodes use it).
  virtual void updateTransform();

  // Transforms and the world-transform cache.

  /// The node-to-parent transform, rebuilt when dirty.
  virtual CCAffineTransform nodeToParentTransform();
  /// The parent-to-node transform, rebuilt when dirty.
  virtual CCAffineTransform parentToNodeTransform();
  /// The node's transform followed by every ancestor's, computed each time.
  virtual CCAffineTransform nodeToWorldTransform();
  virtual CCAffineTransform worldToNodeTransform();
  /// The world transform cached at the last visit or refresh.
  virtual CCAffineTransform getCachedWorldTransform() const { return m_cachedWorldTransform; }
  /// Recomputes the cached world transform from the parent's, after bringing
  /// the parent's up to date when the parent is not the cache owner.
  virtual void updateWorldTransformCache();
  /// Cached world transform := `nodeToWorldTransform`; ends any suspension
  /// and clears the cache owner. The director calls it on the running scene
  /// at the start of each frame's drawing.
  virtual void refreshWorldTransform();
  virtual void setForceInView(bool forceInView) { m_forceInView = forceInView; }
  /// Draws the subtree's select pass; nothing here (sprites draw it).
  /// `value` is handed down to the children.
  virtual void visitSelectPass(int value);
  /// The nearest culling base sprite, written by sprites. A node that
  /// leaves the base's subtree (or outlives the base) forgets it.
  virtual CCNode* getBaseSprite() const { return m_baseSprite; }
  /// Sets the base-sprite link (sprites mark their subtrees with it).
  void assignBaseSprite(CCNode* base) { m_baseSprite = base; }

  /// Multiplies the node-to-parent transform (and the node's camera, about
  /// its anchor point) onto the model-view matrix and, unless suspended,
  /// updates the cached world transform and becomes the cache owner;
  /// `suspend` then suspends caching for the subtree.
  void transform(bool suspend);
  /// The cache half of `transform`: unless suspended, updates the cached
  /// world transform and becomes the cache owner (returning true); `suspend`
  /// then suspends caching for the subtree.
  bool enterWorldCache(bool suspend);
  /// Cache bookkeeping after the subtree is drawn: `resume` ends a suspension;
  /// unless suspended, the parent becomes the cache owner again.
  void transformCacheStep(bool resume);
  /// Applies the transforms of all ancestors, root first, so that the node
  /// can be drawn outside its parent's visit.
  void transformAncestors();

  CCPoint convertToNodeSpace(const CCPoint& worldPoint);
  CCPoint convertToWorldSpace(const CCPoint& nodePoint);
  /// `convertToNodeSpace` relative to the anchor point.
  CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
  /// The touch's location (GL coordinates) in node space.
  CCPoint convertTouchToNodeSpace(CCTouch* touch);
  /// The touch's location in node space relative to the anchor point.
  CCPoint convertTouchToNodeSpaceAR(CCTouch* touch);
  CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);
  /// Whether the node's ancestors show the world point: false when one of
  /// them clips what its children draw (a scroll view) and the point lies
  /// outside that clip. What takes touches takes none where it is not shown.
  bool isShownAt(const CCPoint& worldPoint);

  /// The rect (0, 0, content size) in the parent's space.
  CCRect boundingBox();
  /// "<CCNode | Tag = %d>", autoreleased.
  CCString* description() const;
  /// Marks the node as a stand object: sequences on nodes of its culling
  /// subtree freeze while it is out of view.
  void setStandObject(bool standObject) { m_standObject = standObject; }
  bool isStandObject() const { return m_standObject; }

  // Actions, on the node's action manager.

  /// Starts `action` on this node (paused while the node is not running);
  /// returns the action that runs: a copy when another player plays
  /// `action`, the one this node plays when it plays `action` or one of its
  /// family already (refused, `CCActionManager::addAction`).
  CCAction* runAction(CCAction* action);
  void stopAllActions();
  /// Stops this node's own use of `action`: the action itself where this
  /// node's list holds it, else the copy of it this node plays
  /// (`CCActionManager::removeActionFromTarget`); never another node's.
  void stopAction(CCAction* action);
  void stopActionByTag(int tag);
  CCAction* getActionByTag(int tag);
  unsigned int numberOfRunningActions();

  // Scheduling, on the node's scheduler (paused while the node is not running).

  /// Calls `update` every frame at priority 0.
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  /// Every frame at `priority`: `update`, then the script `handler`.
  void scheduleUpdateWithPriorityLua(int handler, int priority);
  /// Removes the per-frame update and releases its script handler.
  void unscheduleUpdate();
  /// Calls `callback` every frame, or every `interval` seconds, for ever.
  void schedule(SEL_SCHEDULE callback);
  void schedule(SEL_SCHEDULE callback, float interval);
  void unschedule(SEL_SCHEDULE callback);
  void resumeSchedulerAndActions();
  void pauseSchedulerAndActions();

 protected:
  // Hooks of `visit`, in the order it calls them.

  /// First, before anything is pushed: false skips the whole visit. Here:
  /// the node's own visible flag.
  virtual bool beginVisit() { return m_visible; }
  /// True when this node suspends the world-transform cache for its subtree
  /// (see `transform`); asked once per visit, after `beginVisit`.
  virtual bool suspendsWorldCache() const { return false; }
  /// True when an active grid captures the node under all its ancestors'
  /// transforms (`transformAncestors` after the grid's `beforeDraw`).
  virtual bool gridCoversAncestors() const { return false; }
  /// Under the node's transform: draws the node and what it shows of its
  /// subtree. Here: in view, `visitChildrenAndDraw(true)`.
  virtual void visitContents();
  /// True when this node clips what its children draw and the world point
  /// lies outside the clip. Here: false.
  virtual bool clipsAway(const CCPoint& /*worldPoint*/) { return false; }

  /// Sorts the children, visits those with negative z, draws the node when
  /// `drawSelf`, then visits the rest. The count is read afresh: children
  /// removed during a child's visit shorten the walk, children added are
  /// visited in the same pass.
  void visitChildrenAndDraw(bool drawSelf);

  /// The node-to-parent transform from the node's current state, its
  /// position moved by `offset` turned and scaled with the node (an
  /// armature's pose offset; zero for a plain node).
  CCAffineTransform computeNodeToParentTransform(const CCPoint& offset) const;

  /// Calls `fn` on every node of a retained snapshot of the children that
  /// is still a child of this node when its turn comes.
  template <typename Fn>
  void walkChildren(Fn fn);
  bool isAncestorOrSelf(const CCNode* node) const;
  /// After this node lost its parent: every link of its subtree to a base
  /// sprite that is no longer above the linked node is cleared.
  void forgetDetachedBaseSprites();
  void detachChild(CCNode* child, bool cleanup);
  /// True when the node's removal from its parent is under way: a second
  /// removal joins it, adding its cleanup request, instead of running.
  bool joinRemovalUnderWay(bool cleanup);
  /// True when the node got its enter and no exit since, or its enter is
  /// under way (children that already entered wait for their exit).
  bool hasEntered() const { return m_running || m_entering; }
  void markTransformDirty();
  void updateRotationTerms();
  void fireScriptNodeEvent(int event);
  /// For nodes whose `onPositionChanged` does something: from then on, a
  /// `setPosition` on the node or an ancestor reaches it. Other subtrees are
  /// not walked.
  void listenToPositionChanges();

  // Read by every visit: kept together so that a visit touches few cache
  // lines of the node.
  CCAffineTransform m_transform = CCAffineTransformIdentity;
  CCAffineTransform m_cachedWorldTransform = CCAffineTransformIdentity;
  CCCamera* m_camera = nullptr;
  CCGridBase* m_grid = nullptr;
  CCArray* m_children = nullptr;
  CCNode* m_parent = nullptr;
  float m_vertexZ = 0;
  int m_zOrder = 0;
  unsigned int m_orderOfArrival = 0;
  bool m_visible = true;
  bool m_inView = false;
  bool m_transformDirty = true;
  bool m_inverseDirty = true;

  float m_rotationX = 0;
  float m_rotationY = 0;
  /// cos X, sin -X, cos Y, sin -Y of the rotations, kept by their setters
  /// (1, 0, 1, 0 while both are 0), so that a move costs no trigonometry.
  float m_rotationTerms[4] = {1, 0, 1, 0};
  float m_scaleX = 1;
  float m_scaleY = 1;
  CCPoint m_position;
  float m_skewX = 0;
  float m_skewY = 0;
  CCPoint m_anchorPointInPoints;
  CCPoint m_anchorPoint;
  CCSize m_contentSize;
  CCAffineTransform m_inverse = CCAffineTransformIdentity;
  /// The nodes of this subtree (this one included) that listen to position
  /// changes.
  int m_positionListeners = 0;
  int m_tag = kCCNodeTagInvalid;
  void* m_userData = nullptr;
  CCObject* m_userObject = nullptr;
  CCGLProgram* m_shaderProgram = nullptr;
  int m_glServerState = 0;
  CCScheduler* m_scheduler = nullptr;
  CCActionManager* m_actionManager = nullptr;
  bool m_running = false;
  bool m_inPlay = false;
  /// From the start of `onEnter` until the node is running, or until an
  /// `onExit` during the walk cancels its enter.
  bool m_entering = false;
  bool m_removing = false;
  bool m_cleanupOnRemoval = false;
  bool m_forceInView = false;
  bool m_ignoreAnchorPointForPosition = false;
  bool m_reorderChildDirty = false;
  int m_scriptHandler = 0;
  int m_updateScriptHandler = 0;
  int m_scriptLanguage = 0;
  bool m_shadow = false;
  bool m_standObject = false;
  CCNode* m_baseSprite = nullptr;
};

}  // namespace gx
