#pragma once

#include <GLES2/gl2.h>

#include "engine/core/CCNode.h"
#include "engine/core/ccTypes.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

class CCArray;
class CCSprite;
class CCTexture2D;
class CCTextureAtlas;

/// Capacity of a batch node created with capacity 0.
constexpr unsigned int kDefaultSpriteBatchCapacity = 29;

/// Draws every sprite below it, all of one texture, with one draw call.
///
/// Each descendant sprite keeps one quad in the node's texture atlas, at an
/// atlas index that follows the subtree's drawing order (a sprite's children
/// with negative z before it, the others after it). The descendants array
/// holds every descendant in atlas-index order: element i has atlas index i.
/// Adding, inserting, removing and reordering keep that true; the node's
/// `visit` sorts and re-indexes, and its `draw` recomputes the dirty quads
/// and draws the whole atlas. Only sprites of the node's texture can join.
class CCSpriteBatchNode : public CCNode, public CCTextureProtocol {
 public:
  CCSpriteBatchNode() = default;
  /// Takes every descendant out of batch mode, then releases the atlas and
  /// the descendants.
  ~CCSpriteBatchNode() override;

  /// A batch node for the texture with room for `capacity` sprites (0 means
  /// 29). Null with a log line for a null texture or a failed atlas.
  /// Autoreleased.
  static CCSpriteBatchNode* createWithTexture(CCTexture2D* texture,
                                              unsigned int capacity = kDefaultSpriteBatchCapacity);
  /// The same with the texture cache's texture of the file; null with a log
  /// line when it cannot be loaded.
  static CCSpriteBatchNode* create(const char* fileName,
                                   unsigned int capacity = kDefaultSpriteBatchCapacity);
  /// False with a log line for a null texture or an atlas that cannot hold
  /// the capacity.
  bool initWithTexture(CCTexture2D* texture, unsigned int capacity);

  CCTexture2D* getTexture() override;
  /// The atlas's texture; unless a blend function was set explicitly, the
  /// blend pair follows its premultiplied alpha. Null is refused (logged).
  void setTexture(CCTexture2D* texture) override;
  /// Stores the pair; from then on texture changes keep it.
  void setBlendFunc(ccBlendFunc blendFunc) override;
  ccBlendFunc getBlendFunc() override { return m_blendFunc; }

  CCTextureAtlas* getTextureAtlas() { return m_textureAtlas; }
  /// Retains the new atlas, releases the old one; the descendants use the
  /// new one.
  void setTextureAtlas(CCTextureAtlas* atlas);
  CCArray* getDescendants() { return m_descendants; }
  /// What every batched sprite's stored atlas index is counted from: a
  /// removal near the front moves it rather than renumber every sprite after
  /// the one removed (CCSprite::getAtlasIndex subtracts it).
  unsigned int getAtlasIndexBase() const { return m_atlasIndexBase; }

  /// True when `child` and its whole subtree are sprites whose texture (if
  /// any) is this node's and the atlas can make room for their quads; false
  /// with a log line otherwise.
  bool canBatch(CCNode* child);

  using CCNode::addChild;
  /// The node's addChild, then appendChild. Refused (logged) when
  /// `canBatch` refuses the child.
  void addChild(CCNode* child, int zOrder, int tag) override;
  /// Puts the sprite and its subtree at the end of the atlas.
  void appendChild(CCSprite* sprite);
  /// Puts the sprite at `index` and its subtree where atlasIndexForChild
  /// places each child.
  void insertChild(CCSprite* sprite, unsigned int index);
  /// Null or a node that is not a child does nothing.
  void removeChild(CCNode* child, bool cleanup) override;
  void removeChildAtIndex(unsigned int index, bool cleanup);
  /// Removes the quads and descendants entries of the sprite and its
  /// subtree; the sprites render themselves again.
  void removeSpriteFromAtlas(CCSprite* sprite);
  void removeAllChildrenWithCleanup(bool cleanup) override;
  /// Nothing when `zOrder` is the child's z order.
  void reorderChild(CCNode* child, int zOrder) override;
  /// Sets the reorder flag.
  void reorderBatch(bool reorder) { m_reorderChildDirty = reorder; }
  /// Sorts the subtree and re-indexes the atlas in drawing order when the
  /// reorder flag is set.
  void sortAllChildren() override;

  /// Numbers the subtree of `node` in drawing order from `index`; returns
  /// the next free index. The batch node itself takes no index.
  unsigned int rebuildIndexInOrder(CCNode* node, unsigned int index);
  /// The atlas index of the sprite reached by taking the last child again
  /// and again.
  unsigned int highestAtlasIndexInChild(CCSprite* sprite);
  /// The same with the first child.
  unsigned int lowestAtlasIndexInChild(CCSprite* sprite);
  /// Where a sprite that is already a child of its parent goes in the atlas.
  unsigned int atlasIndexForChild(CCSprite* sprite, int zOrder);
  /// Grows the atlas to (capacity + 1) x 4 / 3, or to the largest atlas
  /// when that is less; false with a log line when it cannot.
  bool increaseAtlasCapacity();
  /// Places the sprite's quad at `index` without making it a child.
  void insertQuadFromSprite(CCSprite* sprite, unsigned int index);
  /// Registers the sprite as a child and a descendant (at atlas index
  /// `zOrder`) without touching the atlas; returns this node.
  CCSpriteBatchNode* addSpriteWithoutQuad(CCSprite* sprite, unsigned int zOrder, int tag);

  /// Recomputes the dirty quads and draws the atlas in one call; nothing
  /// when it holds no quads.
  void draw() override;

 protected:
  // The visit sorts, then draws when the quads' bounds, where the visit's
  // model-view puts them, meet what the target shows (or the node is forced
  // in view); children are drawn only
  // through the atlas. An active grid captures it under its ancestors.

  bool gridCoversAncestors() const override { return true; }
  void visitContents() override;

 private:
  /// Takes the atlas index for the sprite in drawing order, swapping quads
  /// and descendants into place.
  void assignAtlasIndexInDrawOrder(CCSprite* sprite, unsigned int& index);
  /// True when the node and its subtree are sprites of this node's texture
  /// (or of none); false with a log line naming the first that is not.
  bool isBatchable(CCNode* node);
  /// Grows the atlas until `quads` more fit; false with a log line when it
  /// cannot.
  bool reserveQuads(unsigned int quads);
  /// True when the union of the quads, where the visit's model-view puts
  /// it, meets what the target being drawn shows (`ccShowsInTarget`).
  bool quadsInView();
  /// Draws the atlas as it stands, in one call.
  void drawAtlas();

  CCTextureAtlas* m_textureAtlas = nullptr;
  ccBlendFunc m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  bool m_blendFuncSetExplicitly = false;
  CCArray* m_descendants = nullptr;
  unsigned int m_atlasIndexBase = 0;
  /// The quads' bounds in the node's space, valid while the atlas has not
  /// changed since they were computed (a draw leaves it clean).
  CCRect m_quadBounds;
  bool m_quadBoundsValid = false;
  bool m_loggedFull = false;  // the refusal of a sprite by the full node was logged
};

}  // namespace gx
