/*
 * Moves each child at its own rate as the node or an ancestor moves. addChild pairs the child with
 * a record of ratio and offset; beginVisit compares the accumulated position with the last one and
 * places the children from their records. Records hold the child by plain pointer, so both removal
 * methods drop records together with children.
 */
#include "engine/nodes/CCParallaxNode.h"

#include "engine/core/ccArray.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCPointObject* CCPointObject::create(const CCPoint& ratio, const CCPoint& offset) {
  auto* record = new CCPointObject();
  record->m_ratio = ratio;
  record->m_offset = offset;
  record->autorelease();
  return record;
}

CCParallaxNode::CCParallaxNode() : m_parallaxArray(ccArrayNew(5)) {}

CCParallaxNode::~CCParallaxNode() { ccArrayFree(m_parallaxArray); }

CCParallaxNode* CCParallaxNode::create() {
  auto* node = new CCParallaxNode();
  node->autorelease();
  return node;
}

void CCParallaxNode::setParallaxRecords(ccArray* records) {
  // Without this test the array being kept would be freed.
  if (records == m_parallaxArray) return;
  ccArrayFree(m_parallaxArray);
  m_parallaxArray = records;
}

void CCParallaxNode::addChild(CCNode* child, unsigned int zOrder, const CCPoint& ratio,
                              const CCPoint& offset) {
  if (!child || child->getParent()) {
    CCLog("CCParallaxNode: a null child or one that has a parent is not added");
    return;
  }
  if (!m_parallaxArray) m_parallaxArray = ccArrayNew(5);
  CCPointObject* record = CCPointObject::create(ratio, offset);
  record->setParallaxChild(child);
  ccArrayAppendObjectWithResize(m_parallaxArray, record);
  const CCPoint& position = getPosition();
  // Provisional: m_needsUpdate makes the next visit place the child again.
  child->setPosition(CCPoint(position.x * ratio.x + offset.x, position.y * ratio.y + offset.y));
  CCNode::addChild(child, static_cast<int>(zOrder), child->getTag());
  m_needsUpdate = true;
}

void CCParallaxNode::addChild(CCNode*, unsigned int, int) {
  CCLog("CCParallaxNode: addChild needs a ratio and an offset; nothing is added");
}

void CCParallaxNode::removeChild(CCNode* child, bool cleanup) {
  // The record goes before the child, or a later visit could follow a pointer to a destroyed node.
  // One match is enough, as addChild refuses a child that has a parent.
  if (m_parallaxArray) {
    for (unsigned int i = 0; i < m_parallaxArray->count; ++i) {
      auto* record = static_cast<CCPointObject*>(m_parallaxArray->slots[i]);
      if (record->getParallaxChild() == child) {
        ccArrayRemoveObjectAtIndex(m_parallaxArray, i, true);
        break;
      }
    }
  }
  CCNode::removeChild(child, cleanup);
}

void CCParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
  if (m_parallaxArray) ccArrayRemoveAllObjects(m_parallaxArray);
  CCNode::removeAllChildrenWithCleanup(cleanup);
}

CCPoint CCParallaxNode::absolutePosition() {
  CCPoint position = getPosition();
  // Adds up plain positions only; scale and rotation of the ancestors play no part.
  for (CCNode* node = getParent(); node; node = node->getParent()) {
    position = CCPoint(position.x + node->getPosition().x, position.y + node->getPosition().y);
  }
  return position;
}

bool CCParallaxNode::beginVisit() {
  const CCPoint position = absolutePosition();
  if (m_needsUpdate || !position.equals(m_lastPosition)) {
    for (unsigned int i = 0; m_parallaxArray && i < m_parallaxArray->count; ++i) {
      auto* record = static_cast<CCPointObject*>(m_parallaxArray->slots[i]);
      const CCPoint& ratio = record->getParallaxRatio();
      const CCPoint& offset = record->getParallaxOffset();
      // Child positions are relative to the node, so the accumulated position is subtracted. At x
      // 100 with ratio 0.5 and offset 10 the child gets -40, which shows at 60 = 100 * 0.5 + 10.
      record->getParallaxChild()->setPosition(CCPoint(offset.x + position.x * ratio.x - position.x,
                                                      offset.y + position.y * ratio.y - position.y));
    }
    m_lastPosition = position;
    m_needsUpdate = false;
  }
  return CCNode::beginVisit();
}

}  // namespace gx
