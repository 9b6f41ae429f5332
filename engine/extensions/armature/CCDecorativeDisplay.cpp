/*
 * Pairs a display record with the node made from it, holding a counted reference to each until it
 * is replaced or the entry is destroyed.
 */
#include "engine/extensions/armature/CCDecorativeDisplay.h"

#include "engine/core/CCNode.h"
#include "engine/extensions/armature/CCDatas.h"

namespace gx::extension {

CCDecorativeDisplay* CCDecorativeDisplay::create() {
  auto* display = new CCDecorativeDisplay();
  display->init();
  display->autorelease();
  return display;
}

CCDecorativeDisplay::~CCDecorativeDisplay() {
  if (m_display) m_display->release();
  if (m_displayData) m_displayData->release();
}

void CCDecorativeDisplay::setDisplay(CCNode* display) {
  if (display == m_display) return;
  // Retaining before releasing keeps the new node alive even if the old one held its last other
  // reference.
  if (display) display->retain();
  if (m_display) m_display->release();
  m_display = display;
}

void CCDecorativeDisplay::setDisplayData(CCDisplayData* data) {
  if (data == m_displayData) return;
  if (data) data->retain();
  if (m_displayData) m_displayData->release();
  m_displayData = data;
}

}  // namespace gx::extension
