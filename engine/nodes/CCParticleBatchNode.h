#pragma once

#include <GLES2/gl2.h>

#include "engine/core/CCNode.h"
#include "engine/core/ccTypes.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

class CCParticleSystem;
class CCTexture2D;
class CCTextureAtlas;

/// Draws the quads of many particle systems of one texture with one draw
/// call. Its children are `CCParticleSystemQuad`s of the atlas's texture;
/// they stay ordinary children for scheduling, and each writes its particle
/// quads into its own range of the node's texture atlas. The children stand
/// in z order; the ranges follow that order without gaps (the first starts
/// at 0, each next one where the previous ends) and the atlas holds exactly
/// their sum. The node's visit draws the whole atlas and never visits the
/// children; their own scale and rotation do not apply.
class CCParticleBatchNode : public CCNode, public CCTextureProtocol {
 public:
  CCParticleBatchNode() = default;
  /// Sends every child back to standalone, then releases the atlas.
  ~CCParticleBatchNode() override;

  /// A batch node over the texture with room for `capacity` quads,
  /// autoreleased. A null texture gives a node that draws nothing and
  /// accepts no child.
  static CCParticleBatchNode* createWithTexture(CCTexture2D* texture, unsigned int capacity = 500);
  /// The same with the texture cache's texture of `imageFile`.
  static CCParticleBatchNode* create(const char* imageFile, unsigned int capacity = 500);
  /// An atlas of the texture and capacity (an empty one, logged, when the
  /// capacity is refused), blend function (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
  /// and the program "ShaderPositionTextureColor". Always true.
  bool initWithTexture(CCTexture2D* texture, unsigned int capacity);

  using CCNode::addChild;
  /// Adds a particle system of the atlas's texture after the children
  /// whose z order is not greater, gives it its range and moves its quads
  /// in. The first child's blend function becomes the node's. Refused with
  /// a log line: anything but a `CCParticleSystemQuad` of the atlas's
  /// texture (by GL name), a child that has a parent, and a system the
  /// atlas cannot make room for.
  void addChild(CCNode* child, int zOrder, int tag) override;
  /// Opens the range of `system` at `index` in the atlas. False with a log
  /// line when the atlas cannot grow.
  bool insertChild(CCParticleSystem* system, unsigned int index);
  /// Moves the child and its range to its place for `zOrder`; the child
  /// rewrites its quads. Nothing when the z order is the child's; nothing
  /// (logged) for a node that is not a child.
  void reorderChild(CCNode* child, int zOrder) override;
  /// Detaches the child, closes its range and makes it standalone again.
  /// Nothing for null; nothing (logged) for a node that is not a child.
  void removeChild(CCNode* child, bool cleanup) override;
  /// `removeChild` of the child at `index`; nothing (logged) past the end.
  void removeChildAtIndex(unsigned int index, bool cleanup);
  /// Every child standalone and detached; the atlas holds no quad.
  void removeAllChildrenWithCleanup(bool cleanup) override;

  /// Zeroes the corners of the atlas quad `quadIndex`, so that it draws
  /// nothing.
  void disableParticle(unsigned int quadIndex);

  /// Every quad of the atlas in one call; nothing without quads or texture.
  void draw() override;

 protected:
  // The visit draws the atlas under the node's transform (an active grid
  // captures it under its ancestors); the children are never visited.

  bool gridCoversAncestors() const override { return true; }
  void visitContents() override;

 public:

  CCTexture2D* getTexture() override;
  /// The atlas's texture; a texture with straight alpha turns the blend
  /// function (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) into (GL_SRC_ALPHA,
  /// GL_ONE_MINUS_SRC_ALPHA).
  void setTexture(CCTexture2D* texture) override;
  void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
  ccBlendFunc getBlendFunc() override { return m_blendFunc; }
  virtual CCTextureAtlas* getTextureAtlas() const { return m_textureAtlas; }
  /// Retains the new atlas, releases the old one; null is refused (logged).
  virtual void setTextureAtlas(CCTextureAtlas* atlas);

 private:
  /// Where a child of `zOrder` goes among the children.
  unsigned int indexForZOrder(int zOrder) const;
  /// Inserts the child into the children at its z order's place; returns
  /// the place.
  unsigned int addChildInOrder(CCParticleSystem* child, int zOrder, int tag);
  /// Gives each child the range that follows the previous child's.
  void renumberAtlasIndexes();
  /// Room in the atlas for `quads` more quads; false (logged) when it
  /// cannot grow.
  bool reserveQuads(unsigned int quads);
  /// True at the first child this node refuses, false after it: a game that
  /// keeps adding what the node refuses gets one line, not one a call.
  bool firstRefusal();

  CCTextureAtlas* m_textureAtlas = nullptr;
  ccBlendFunc m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  bool m_loggedRefusal = false;
};

}  // namespace gx
