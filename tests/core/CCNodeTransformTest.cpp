/*
 * Checks how a node turns position, anchor, scale, rotation, skew and camera into transforms,
 * first as plain 2D matrices and then as model-view matrices on the kmGL stack. Much of it
 * compares two routes to the same result: what a visit caches or draws with against what the
 * direct conversion calls return. The visit route shares two globals, ccWorldCacheOwner and
 * ccWorldCacheSuspended, which survive from one call to the next. refreshWorldTransform resets
 * both, so a frame here is a refresh followed by a visit of the root. Tests that load their own
 * matrix push the stack first and pop it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <random>
#include <vector>

#include "engine/core/CCCamera.h"
#include "engine/core/CCNode.h"
#include "engine/core/kmGLMatrixStack.h"
#include "MatrixTestSupport.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

class CCNodeTransformTest : public test::EngineTest {};

// Compares the six members with a tolerance that is absolute up to magnitude 1 and relative above
// it. An expected tx of -65 with tolerance 1e-6 may be off by 6.5e-5, while an expected 0 may be
// off by 1e-6.
void expectTransformNear(const CCAffineTransform& actual, const CCAffineTransform& expected,
                         float tolerance) {
  const float a[] = {actual.a, actual.b, actual.c, actual.d, actual.tx, actual.ty};
  const float e[] = {expected.a, expected.b, expected.c, expected.d, expected.tx, expected.ty};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(a[i], e[i], tolerance * std::max(1.0f, std::fabs(e[i]))) << "member " << i;
  }
}

// One row of the table below. Angles are in degrees, and `expected` lists a, b, c, d, tx, ty in
// that order.
struct TransformCase {
  const char* name;
  CCPoint position;
  CCPoint anchor;
  CCSize size;
  float scaleX, scaleY;
  float rotationX, rotationY;
  float skewX, skewY;
  bool ignoreAnchor;
  CCAffineTransform expected;
};

// A point maps as x' = a x + c y + tx and y' = b x + d y + ty. The translation is the position
// minus the anchor point after scale, rotation and skew. For the skewed case the anchor is (50,
// 25) in points, the 45 degree skew moves it to (75, 25), and (10, 20) minus that gives (-65, -5).
// Scaling (5, 5) by 2 and 3 likewise gives (-10, -15).
TEST_F(CCNodeTransformTest, NodeToParentTransformTable) {
  const float c30 = std::cos(30 * 0.017453292f);
  const TransformCase cases[] = {
      {"anchor moves the origin",
       {10, 20},
       {0.5f, 0.5f},
       {100, 50},
       1,
       1,
       0,
       0,
       0,
       0,
       false,
       {1, 0, 0, 1, -40, -5}},
      {"ignored anchor keeps the position",
       {10, 20},
       {0.5f, 0.5f},
       {100, 50},
       1,
       1,
       0,
       0,
       0,
       0,
       true,
       {1, 0, 0, 1, 10, 20}},
      {"rotation 90 turns clockwise",
       {0, 0},
       {0, 0},
       {0, 0},
       1,
       1,
       90,
       90,
       0,
       0,
       false,
       {0, -1, 1, 0, 0, 0}},
      {"rotation X alone turns only the Y axis",
       {0, 0},
       {0, 0},
       {0, 0},
       1,
       1,
       30,
       0,
       0,
       0,
       false,
       {1, 0, 0.5f, c30, 0, 0}},
      {"skew X 45 without anchor",
       {7, 9},
       {0, 0},
       {10, 10},
       1,
       1,
       0,
       0,
       45,
       0,
       false,
       {1, 0, 1, 1, 7, 9}},
      {"skew with an anchor translates after skewing",
       {10, 20},
       {0.5f, 0.5f},
       {100, 50},
       1,
       1,
       0,
       0,
       45,
       0,
       false,
       {1, 0, 1, 1, -65, -5}},
      {"scale with an anchor",
       {0, 0},
       {0.5f, 0.5f},
       {10, 10},
       2,
       3,
       0,
       0,
       0,
       0,
       false,
       {2, 0, 0, 3, -10, -15}},
  };
  // The loop also checks the inverse, so a new row needs a transform that can be inverted; a zero
  // scale would not do.
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.name);
    CCNode* node = CCNode::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotationX(c.rotationX);
    node->setRotationY(c.rotationY);
    node->setSkewX(c.skewX);
    node->setSkewY(c.skewY);
    node->ignoreAnchorPointForPosition(c.ignoreAnchor);
    expectTransformNear(node->nodeToParentTransform(), c.expected, 1e-6f);
    // The inverse undoes it.
    expectTransformNear(
        CCAffineTransformConcat(node->nodeToParentTransform(), node->parentToNodeTransform()),
        CCAffineTransformIdentity, 1e-5f);
  }
}

TEST_F(CCNodeTransformTest, SettersMarkTheCachedTransformDirty) {
  CCNode* node = CCNode::create();
  // Both directions are computed once up front so that their caches are filled. Without these two
  // calls the checks below would pass even if the setters failed to mark the caches dirty.
  node->nodeToParentTransform();
  node->parentToNodeTransform();
  node->setPosition(3, 4);
  EXPECT_FLOAT_EQ(node->nodeToParentTransform().tx, 3);
  EXPECT_FLOAT_EQ(node->parentToNodeTransform().tx, -3);
  node->setScale(2);
  // The inverse of a scale by 2 has a = 1 / 2. The forward transform was not asked for after
  // setScale, so the inverse has to notice the change by itself.
  EXPECT_FLOAT_EQ(node->parentToNodeTransform().a, 0.5f);
  node->setRotation(180);
  // The scale of 2 is still in force, so a = 2 cos 180 = -2; the tolerance allows for the rounding
  // of the angle in radians.
  EXPECT_NEAR(node->nodeToParentTransform().a, -2, 1e-5);
}

TEST_F(CCNodeTransformTest, WorldSpaceConversionsRoundTrip) {
  CCNode* root = CCNode::create();
  CCNode* mid = CCNode::create();
  CCNode* leaf = CCNode::create();
  root->addChild(mid);
  mid->addChild(leaf);
  root->setPosition(100, 50);
  root->setScale(2);
  mid->setRotation(30);
  mid->setPosition(-10, 5);
  mid->setSkewY(10);
  leaf->setContentSize(CCSize(40, 20));
  leaf->setAnchorPoint(CCPoint(0.5f, 0.5f));
  leaf->setPosition(7, 8);
  // A negative scale mirrors the leaf but leaves the transform invertible, which the round trips
  // need.
  leaf->setScaleY(-1.5f);
  for (const CCPoint& p : {CCPoint(0, 0), CCPoint(12.5f, -3), CCPoint(-100, 250)}) {
    const CCPoint back = leaf->convertToNodeSpace(leaf->convertToWorldSpace(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
    // The AR variants measure from the anchor point, here (20, 10) inside the leaf, instead of
    // from its lower left corner.
    const CCPoint backAR = leaf->convertToNodeSpaceAR(leaf->convertToWorldSpaceAR(p));
    EXPECT_NEAR(backAR.x, p.x, 1e-3);
    EXPECT_NEAR(backAR.y, p.y, 1e-3);
  }
  // The leaf's anchor (its centre) lands where its position maps to in mid's parent space.
  const CCPoint centre = leaf->convertToWorldSpaceAR(CCPointZero);
  const CCPoint expected = mid->convertToWorldSpace(CCPoint(7, 8));
  EXPECT_NEAR(centre.x, expected.x, 1e-3);
  EXPECT_NEAR(centre.y, expected.y, 1e-3);
}

// The anchor (50, 25) doubles to (100, 50), so the box starts at (10 - 100, 20 - 50) = (-90, -30)
// and measures 200 by 100.
TEST_F(CCNodeTransformTest, BoundingBoxIsTheContentRectInParentSpace) {
  CCNode* node = CCNode::create();
  node->setContentSize(CCSize(100, 50));
  node->setAnchorPoint(CCPoint(0.5f, 0.5f));
  node->setPosition(10, 20);
  node->setScale(2);
  const CCRect box = node->boundingBox();
  EXPECT_FLOAT_EQ(box.origin.x, -90);
  EXPECT_FLOAT_EQ(box.origin.y, -30);
  EXPECT_FLOAT_EQ(box.size.width, 200);
  EXPECT_FLOAT_EQ(box.size.height, 100);
}

TEST_F(CCNodeTransformTest, CachedWorldTransformsOfARandomTreeMatchAfterAVisit) {
  // The fixed seed makes a failing tree come back on the next run of the same build. Adding or
  // removing a draw from the generator changes everything drawn after it.
  std::mt19937 random(20261212);
  std::uniform_real_distribution<float> position(-50, 50);
  // The bounds are reciprocals (0.8 = 1 / 1.25), so scales multiplied down a long chain do not
  // drift strongly in one direction.
  std::uniform_real_distribution<float> scale(0.8f, 1.25f);
  std::uniform_real_distribution<float> angle(-180, 180);
  std::uniform_real_distribution<float> skew(-20, 20);
  std::uniform_real_distribution<float> unit(0, 1);
  std::uniform_int_distribution<int> z(-2, 2);

  std::vector<CCNode*> nodes{CCNode::create()};
  for (int i = 1; i < 2000; ++i) {
    CCNode* node = CCNode::create();
    node->setPosition(position(random), position(random));
    node->setContentSize(CCSize(unit(random) * 64, unit(random) * 64));
    node->setAnchorPoint(CCPoint(unit(random), unit(random)));
    node->setScaleX(scale(random));
    node->setScaleY(scale(random));
    if (unit(random) < 0.5f) node->setRotation(angle(random));
    // This follows setRotation so that some nodes end up with different X and Y rotations; in the
    // other order setRotation would overwrite the X angle.
    if (unit(random) < 0.2f) node->setRotationX(angle(random));
    if (unit(random) < 0.2f) node->setSkewX(skew(random));
    if (unit(random) < 0.2f) node->setSkewY(skew(random));
    node->ignoreAnchorPointForPosition(unit(random) < 0.1f);
    // Mostly uniform parents (a bushy tree), sometimes a recent node (chains).
    const size_t count = nodes.size();
    // Parents are picked among nodes already in the list, so no cycle can form. With 10 nodes the
    // second branch picks index 9 minus 0 to 3, that is 6 to 9; the min keeps the index from going
    // below 0 while there are fewer than 4 nodes.
    const size_t parent =
        unit(random) < 0.7f ? random() % count : count - 1 - random() % std::min<size_t>(count, 4);
    // A negative z draws the child before its parent, so the cache must be right for children on
    // both sides of the parent's own draw.
    nodes[parent]->addChild(node, z(random));
    nodes.push_back(node);
  }
  CCNode* root = nodes.front();
  root->setPosition(512, 384);
  for (int frame = 0; frame < 2; ++frame) {
    // The refresh has to come before the visit, since it clears the owner and the suspended flag
    // that earlier calls may have left behind.
    root->refreshWorldTransform();
    root->visit();
    for (CCNode* node : nodes) {
      int depth = 0;
      // The count includes the node itself, so the root has depth 1.
      for (CCNode* p = node; p; p = p->getParent()) ++depth;
      SCOPED_TRACE(testing::Message() << "frame " << frame << " depth " << depth);
      expectTransformNear(node->getCachedWorldTransform(), node->nodeToWorldTransform(), 1e-4f);
      // Stops at the first bad node. A wrong transform is inherited by the whole subtree, so going
      // on could report the same fault for many of the 2000 nodes.
      if (::testing::Test::HasFailure()) return;
    }
    // Move a few nodes between frames: the next visit picks the changes up.
    for (int i = 0; i < 50; ++i) {
      // The draw covers index 0 too, so the root may move and with it every world transform.
      nodes[random() % nodes.size()]->setPosition(position(random), position(random));
    }
  }
}

TEST_F(CCNodeTransformTest, TransformAncestorsAppliesTheRootFirst) {
  CCNode* root = CCNode::create();
  CCNode* parent = CCNode::create();
  CCNode* node = CCNode::create();
  root->addChild(parent);
  parent->addChild(node);
  root->setPosition(10, 0);
  root->setScale(2);
  parent->setPosition(3, 5);
  root->refreshWorldTransform();
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLPushMatrix();
  // Starting from the identity leaves just the ancestors' product on the stack, so its elements
  // can be compared with plain numbers.
  kmGLLoadIdentity();
  node->transformAncestors();
  kmMat4 modelView;
  kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
  kmGLPopMatrix();
  // The root's transform, then the parent's: (x, y) -> (10 + 2 (x + 3), 2 (y + 5)).
  EXPECT_FLOAT_EQ(modelView.mat[0], 2);
  EXPECT_FLOAT_EQ(modelView.mat[12], 16);
  EXPECT_FLOAT_EQ(modelView.mat[13], 10);
  // transformAncestors fills the parent's cached world transform on the way, not just the matrix
  // stack.
  expectTransformNear(parent->getCachedWorldTransform(), parent->nodeToWorldTransform(), 1e-6f);
  EXPECT_EQ(ccWorldCacheOwner, root);  // the parent's parent, as after a visit of the parent
}

TEST_F(CCNodeTransformTest, VisitMarksTheNodesItDrawsInView) {
  CCNode* root = CCNode::create();
  CCNode* shown = CCNode::create();
  CCNode* hidden = CCNode::create();
  CCNode* underHidden = CCNode::create();
  root->addChild(shown);
  root->addChild(hidden);
  hidden->addChild(underHidden);
  hidden->setVisible(false);
  EXPECT_FALSE(root->isInView());
  root->visit();
  EXPECT_TRUE(root->isInView());
  EXPECT_TRUE(shown->isInView());
  // An invisible node is skipped together with its subtree, so `underHidden` stays unmarked
  // although its own visible flag was not touched.
  EXPECT_FALSE(hidden->isInView());
  EXPECT_FALSE(underHidden->isInView());
}

TEST_F(CCNodeTransformTest, SuspendedCachingKeepsTheOldCachedTransform) {
  CCNode* parent = CCNode::create();
  CCNode* child = CCNode::create();
  parent->addChild(child);
  child->setPosition(5, 5);
  parent->refreshWorldTransform();
  parent->visit();
  EXPECT_FLOAT_EQ(child->getCachedWorldTransform().tx, 5);

  child->setPosition(9, 9);
  // While this flag is set a visit still runs but does not write cached world transforms, so the
  // old 5 remains although the position is already 9.
  ccWorldCacheSuspended = true;
  parent->visit();
  EXPECT_FLOAT_EQ(child->getCachedWorldTransform().tx, 5);
  // The refresh is what lifts the suspension; the visit after it can then store 9.
  parent->refreshWorldTransform();
  EXPECT_FALSE(ccWorldCacheSuspended);
  parent->visit();
  EXPECT_FLOAT_EQ(child->getCachedWorldTransform().tx, 9);
}

TEST_F(CCNodeTransformTest, SuspendingNodeUpdatesItselfButNotItsSubtree) {
  CCNode* root = CCNode::create();
  CCNode* base = CCNode::create();
  CCNode* inner = CCNode::create();
  root->addChild(base);
  base->addChild(inner);
  base->setPosition(1, 0);
  inner->setPosition(2, 0);
  root->refreshWorldTransform();
  // Passing true updates the node's own cached transform and then suspends caching for what is
  // visited below it. The suspension lasts until the matching transformCacheStep(true).
  base->transform(true);
  EXPECT_FLOAT_EQ(base->getCachedWorldTransform().tx, 1);
  inner->visit();
  // Had the visit written the cache, tx would be 1 + 2 = 3.
  EXPECT_FLOAT_EQ(inner->getCachedWorldTransform().tx, 0);  // untouched
  // Ends the suspension and hands the cache back to the parent of `base`, the state that siblings
  // visited next rely on.
  base->transformCacheStep(true);
  EXPECT_FALSE(ccWorldCacheSuspended);
  EXPECT_EQ(ccWorldCacheOwner, root);
}

TEST_F(CCNodeTransformTest, CameraIsAppliedAboutTheAnchorPoint) {
  struct Case {
    CCPoint anchor;
    float eyeX;
    float expectedTx;
  };
  // Position 5, content 20 wide; the camera looks from x = eyeX straight down,
  // which shifts the drawing by -eyeX in the node's own space.
  for (const Case& c : {Case{{0, 0}, 0, 5}, Case{{0, 0}, 10, -5}, Case{{0.5f, 0}, 10, -15}}) {
    CCNode* node = CCNode::create();
    node->setContentSize(CCSize(20, 20));
    node->setAnchorPoint(c.anchor);
    node->setPosition(5, 0);
    // getCamera creates a camera when there is none, so the first case skips the call and covers a
    // node without one.
    if (c.eyeX != 0) {
      node->getCamera()->setEyeXYZ(c.eyeX, 0, 1);
      // The centre has the same x as the eye, so the view direction stays along z and the camera
      // adds a shift but no rotation.
      node->getCamera()->setCenterXYZ(c.eyeX, 0, 0);
    }
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    node->transform(false);
    kmMat4 modelView;
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    kmGLPopMatrix();
    EXPECT_NEAR(modelView.mat[12], c.expectedTx, 1e-4) << c.eyeX << " " << c.anchor.x;
  }
}

TEST_F(CCNodeTransformTest, CameraEyeBehindTheScreen) {
  CCNode* node = CCNode::create();
  EXPECT_FALSE(node->isCameraEyeBehind());  // no camera
  // This call also creates the camera, so the next check covers a default camera rather than a
  // missing one.
  EXPECT_FALSE(node->getCamera()->isDirty());
  EXPECT_FALSE(node->isCameraEyeBehind());  // the default eye
  node->getCamera()->setEyeXYZ(0, 0, -1);
  EXPECT_TRUE(node->isCameraEyeBehind());
}

// A node type whose storage is one fixed slot, so that a node made after
// another was destroyed has the same address.
class SlotNode : public CCNode {
 public:
  // Hands out the same slot on each call without tracking its use, so no more than one SlotNode
  // may be alive at a time.
  static void* operator new(size_t size) {
    EXPECT_LE(size, sizeof(s_slot));
    return s_slot;
  }
  // The slot is static storage, so there is nothing to free; the destructor has already run by
  // this point.
  static void operator delete(void*) {}

 private:
  alignas(std::max_align_t) static inline unsigned char s_slot[sizeof(CCNode) + 256];
};

TEST_F(CCNodeTransformTest, ANewNodeAtADestroyedOwnersAddressDoesNotExtendAStaleTransform) {
  auto* first = new SlotNode();
  CCNode* child = CCNode::create();
  // Keeps the child alive when `first` is destroyed and drops its reference; it is balanced by the
  // release at the end.
  child->retain();
  first->addChild(child);
  child->visit();  // leaves the parent as the cache owner
  EXPECT_EQ(ccWorldCacheOwner, first);
  first->release();
  EXPECT_EQ(ccWorldCacheOwner, nullptr);

  auto* second = new SlotNode();
  // An assertion rather than an expectation, because with different addresses the rest would prove
  // nothing.
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  second->setPosition(100, 0);
  second->addChild(child);
  child->setPosition(1, 0);
  child->visit();
  // 100 + 1. If `second` were taken for the old owner because of its address, the child would
  // extend the transform of `first`, which sat at 0, and tx would be 1.
  EXPECT_FLOAT_EQ(child->getCachedWorldTransform().tx, 101);
  second->removeChild(child);
  child->release();
  second->release();
}

TEST_F(CCNodeTransformTest, RefreshClearsTheCacheOwner) {
  CCNode* parent = CCNode::create();
  CCNode* child = CCNode::create();
  parent->addChild(child);
  // Visiting the child directly is enough to make its parent the owner, even though the parent
  // itself is not visited.
  child->visit();
  EXPECT_EQ(ccWorldCacheOwner, parent);
  child->refreshWorldTransform();
  EXPECT_EQ(ccWorldCacheOwner, nullptr);
}

/// Records the model-view matrix its `draw` sees; it may visit a node that is
/// not its child under a translation of its own.
class MatrixProbe : public CCNode {
 public:
  static MatrixProbe* create() {
    auto* probe = new MatrixProbe();
    probe->autorelease();
    return probe;
  }
  // The matrix is recorded before `foreign` is visited, and the push and pop keep the extra
  // translation away from whatever is drawn next.
  void draw() override {
    kmGLGetMatrix(KM_GL_MODELVIEW, &seen);
    ++draws;
    if (foreign) {
      kmGLPushMatrix();
      kmGLTranslatef(7, -3, 0);
      foreign->visit();
      kmGLPopMatrix();
    }
  }
  kmMat4 seen{};
  int draws = 0;
  // Not owned and usually null; whoever sets it must keep the node alive for as long as the probe
  // is drawn.
  CCNode* foreign = nullptr;
};

/// The model-view matrix of `node` computed one multiplication at a time
/// from `start`: the ancestors' transforms, root first, then the node's.
kmMat4 multipliedModelView(CCNode* node, const kmMat4& start, bool withAncestors) {
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLPushMatrix();
  kmGLLoadMatrix(&start);
  if (withAncestors) node->transformAncestors();
  node->transform(false);
  const kmMat4 top = test::matrixOnTop(KM_GL_MODELVIEW);
  kmGLPopMatrix();
  return top;
}

/// Each element within the rounding of a few chained 4 x 4 products: 16
/// float epsilons of the largest element.
void expectModelViewNear(const kmMat4& actual, const kmMat4& expected) {
  // At `base` below, the root at x = 512 lands at 2 * 512 - 1 = 1023, which allows an error of
  // about 0.002.
  float largest = 0;
  for (float v : expected.mat) largest = std::max(largest, std::fabs(v));
  test::expectMatrixNear(actual, expected, 16 * FLT_EPSILON * largest);
}

TEST_F(CCNodeTransformTest, DrawSeesTheModelViewOfItsVisitAfterMovesAndReparenting) {
  // A chain with vertex z, a camera (whose subtree builds on the multiplied
  // matrix), skew, a child drawn before its parent, and a node visited from
  // inside another's draw.
  MatrixProbe* root = MatrixProbe::create();
  MatrixProbe* a = MatrixProbe::create();
  MatrixProbe* b = MatrixProbe::create();
  MatrixProbe* c = MatrixProbe::create();
  MatrixProbe* d = MatrixProbe::create();
  MatrixProbe* g = MatrixProbe::create();
  MatrixProbe* drawer = MatrixProbe::create();
  MatrixProbe* foreign = MatrixProbe::create();
  root->addChild(a);
  a->addChild(b);
  b->addChild(c);
  c->addChild(g);
  a->addChild(d, -1);
  root->addChild(drawer);
  drawer->foreign = foreign;
  root->setPosition(512, 384);
  a->setContentSize(CCSize(20, 20));
  a->setAnchorPoint(CCPoint(0.5f, 0.5f));
  a->setRotation(30);
  a->setVertexZ(3);
  b->setScale(1.5f);
  b->getCamera()->setEyeXYZ(10, 0, 1);
  b->getCamera()->setCenterXYZ(10, 0, 0);
  c->setSkewX(10);
  c->setPosition(4, 9);
  c->setVertexZ(-2);
  g->setPosition(-3, 8);
  g->setScaleY(0.5f);
  d->setPosition(-6, 2);
  drawer->setPosition(40, -8);
  foreign->setPosition(1, 2);
  foreign->setRotation(-45);

  const kmMat4 base = test::makeMatrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1});
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadMatrix(&base);
    root->refreshWorldTransform();
    // `foreign` has no parent and is reached through the draw of `drawer`, so this one call draws
    // all eight probes.
    root->visit();
    // The visit leaves the stack as it found it.
    test::expectMatrixNear(test::matrixOnTop(KM_GL_MODELVIEW), base, 0);
    kmGLPopMatrix();
    for (MatrixProbe* probe : {root, a, b, c, d, g, drawer}) {
      EXPECT_EQ(probe->draws, frame + 1);
      // The expected matrix is rebuilt from the current node state, so the comparison must be done
      // before the nodes are moved for the next frame.
      expectModelViewNear(probe->seen, multipliedModelView(probe, base, true));
    }
    kmMat4 underDrawer = drawer->seen;
    kmMat4 shift;
    kmMat4Identity(&shift);
    shift.mat[12] = 7;
    shift.mat[13] = -3;
    // The shift goes on the right, as kmGLTranslatef applies it, so it is measured in the drawer's
    // own space.
    kmMat4Multiply(&underDrawer, &underDrawer, &shift);
    expectModelViewNear(foreign->seen, multipliedModelView(foreign, underDrawer, false));

    // The next frame: the root and a middle node move, and c changes parent.
    root->setPosition(100, 50);
    a->setRotation(-60);
    // removeFromParent drops the parent's reference, so c is held here until `d` has taken it. The
    // move takes c out from under the camera and scale of `b`, and puts it under a node drawn
    // before its parent.
    c->retain();
    c->removeFromParent();
    d->addChild(c);
    c->release();
  }
}

}  // namespace
}  // namespace gx
