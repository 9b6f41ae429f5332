#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/CCNode.h"

namespace gx {

struct ccArray;

/// The ratio and offset of one parallax child.
class CCPointObject : public CCObject {
 public:
  /// An autoreleased record with no child.
  static CCPointObject* create(const CCPoint& ratio, const CCPoint& offset);

  virtual const CCPoint& getParallaxRatio() { return m_ratio; }
  virtual void setParallaxRatio(const CCPoint& ratio) { m_ratio = ratio; }
  virtual const CCPoint& getParallaxOffset() { return m_offset; }
  virtual void setParallaxOffset(const CCPoint& offset) { m_offset = offset; }
  /// The child (not retained: the node's children keep it).
  virtual CCNode* getParallaxChild() { return m_child; }
  virtual void setParallaxChild(CCNode* child) { m_child = child; }

 private:
  CCPoint m_ratio;
  CCPoint m_offset;
  CCNode* m_child = nullptr;
};

/// A node whose parallax children keep, in the world, the node's
/// accumulated position times their ratio plus their offset: ratio 1 moves
/// with the node, 0 stays put. Children are placed when they are added and
/// again on every visit after the accumulated position changed or a child
/// was added.
class CCParallaxNode : public CCNode {
 public:
  CCParallaxNode();
  /// Releases every record.
  ~CCParallaxNode() override;

  /// An autoreleased node.
  static CCParallaxNode* create();

  /// The record array (`ccArray` of `CCPointObject`).
  virtual ccArray* getParallaxRecords() { return m_parallaxArray; }
  /// Takes ownership of the array, freeing (and releasing the records of)
  /// the one it replaces.
  virtual void setParallaxRecords(ccArray* records);

  using CCNode::addChild;
  /// Adds a parallax child with its ratio and offset.
  virtual void addChild(CCNode* child, unsigned int zOrder, const CCPoint& ratio, const CCPoint& offset);
  /// A parallax child needs a ratio and an offset: adds nothing (logged).
  virtual void addChild(CCNode* child, unsigned int zOrder, int tag);

  void removeChild(CCNode* child, bool cleanup) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

 protected:
  /// Places the parallax children when needed, visible or not.
  bool beginVisit() override;

 private:
  CCPoint absolutePosition();

  ccArray* m_parallaxArray = nullptr;
  CCPoint m_lastPosition;
  /// Set at construction and by each parallax addChild: the next visit
  /// places every child whatever the accumulated position.
  bool m_needsUpdate = true;
};

}  // namespace gx
