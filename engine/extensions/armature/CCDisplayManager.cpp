/*
 * Builds one entry per display record of a bone and switches which entry's node is current. The
 * list is filled from the bone's record, an index picks an entry, and its node replaces the
 * previous one; visibility, bounds and hit tests then act on that node. init has to run before an
 * index is changed, because the list is created there.
 */
#include "engine/extensions/armature/CCDisplayManager.h"

#include "engine/core/CCArray.h"
#include "engine/extensions/armature/ArmatureDisplayFactory.h"
#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/extensions/armature/CCDecorativeDisplay.h"
#include "engine/extensions/armature/CCSkin.h"
#include "engine/platform/CCCommon.h"

namespace gx::extension {

CCDisplayManager::~CCDisplayManager() {
  if (m_displayRenderNode) {
    m_displayRenderNode->removeFromParentAndCleanup(true);
    m_displayRenderNode->release();
  }
  if (m_decoDisplayList) m_decoDisplayList->release();
}

bool CCDisplayManager::init(CCBone* bone) {
  m_bone = bone;
  initDisplayList(bone->getBoneData());
  return true;
}

void CCDisplayManager::initDisplayList(CCBoneData* boneData) {
  if (m_decoDisplayList) m_decoDisplayList->release();
  m_decoDisplayList = new CCArray();
  if (!boneData) return;
  ccArray* records = boneData->displayDataList->data();
  for (unsigned int i = 0; i < records->count; ++i) {
    auto* record = static_cast<CCDisplayData*>(records->slots[i]);
    // A null record ends the build, so entry positions match record positions and key frame
    // display indexes can be used on the list directly.
    if (!record) break;
    CCDecorativeDisplay* entry = CCDecorativeDisplay::create();
    // The record goes in first: the factory is handed only the bone and the entry.
    entry->setDisplayData(record);
    ArmatureDisplayFactory::createDisplay(m_bone, entry);
    m_decoDisplayList->addObject(entry);
  }
}

void CCDisplayManager::changeDisplayByIndex(int index, bool force) {
  // Stored ahead of the early returns, so asking for the display already shown still changes the
  // flag.
  m_displayForced = force;
  const int count = static_cast<int>(m_decoDisplayList->count());
  if (index >= count) {
    // A bone without displays (a root or helper bone) shows nothing, as it should.
    if (count > 0) {
      CCLog("CCDisplayManager: display %d of bone \"%s\" is past its %d displays; nothing shown", index,
            m_bone->getName().c_str(), count);
    }
    // Folding into -1 lets the check below treat repeated bad indexes as no change: with 2
    // displays, index 5 and then 7 both mean -1.
    index = -1;
  }
  if (index == m_displayIndex) return;
  m_displayIndex = index;
  if (index < 0) {
    if (m_displayRenderNode) {
      m_displayRenderNode->removeFromParentAndCleanup(true);
      setCurrentDecorativeDisplay(nullptr);
    }
    return;
  }
  setCurrentDecorativeDisplay(static_cast<CCDecorativeDisplay*>(m_decoDisplayList->objectAtIndex(index)));
}

void CCDisplayManager::setCurrentDecorativeDisplay(CCDecorativeDisplay* display) {
  m_currentDecoDisplay = display;
  CCNode* node = display ? display->getDisplay() : nullptr;
  if (m_displayRenderNode) {
    // The bone's child link is dropped before the armature is released, so a change from an
    // armature to a sprite leaves no child behind.
    if (dynamic_cast<CCArmature*>(m_displayRenderNode)) m_bone->setChildArmature(nullptr);
    m_displayRenderNode->removeFromParentAndCleanup(true);
    m_displayRenderNode->release();
  }
  m_displayRenderNode = node;
  if (node) {
    if (auto* armature = dynamic_cast<CCArmature*>(node)) m_bone->setChildArmature(armature);
    node->retain();
    // The new node takes the manager's flag, so a bone hidden earlier stays hidden when a key
    // frame changes its display.
    node->setVisible(m_visible);
  }
}

int CCDisplayManager::getCurrentDisplayType() {
  return m_currentDecoDisplay && m_currentDecoDisplay->getDisplayData()
             ? m_currentDecoDisplay->getDisplayData()->displayType
             : -1;
}

void CCDisplayManager::setVisible(bool visible) {
  m_visible = visible;
  if (m_displayRenderNode) m_displayRenderNode->setVisible(visible);
}

CCRect CCDisplayManager::getBoundingBox() {
  return m_displayRenderNode ? m_displayRenderNode->boundingBox() : CCRect();
}

bool CCDisplayManager::containsPoint(const CCPoint& point) {
  if (!m_visible || m_displayIndex < 0 || getCurrentDisplayType() != 0) return false;
  auto* skin = dynamic_cast<CCSkin*>(m_displayRenderNode);
  if (!skin) return false;
  CCPoint local;
  return ArmatureDisplayFactory::armatureSpriteContainsPoint(skin, point, &local);
}

bool CCDisplayManager::containsPoint(float x, float y) { return containsPoint(CCPoint(x, y)); }

}  // namespace gx::extension
