/*
 * Builds the display nodes behind the pieces of a rich text: a system-font label for a character,
 * an endlessly animated sprite for an emoticon. Each atom holds its own reference to its node,
 * taken in setNode and given up in the destructor. Packed colours are split by unpack before they
 * reach the node.
 */
#include "engine/extensions/richtext/CCRichTextAtom.h"

#include <cstdio>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCRepeat.h"
#include "engine/core/CCArray.h"
#include "engine/nodes/CCLabelTTF.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"

namespace gx::extension::RichTextDetail {

namespace {

constexpr int kMaxEmoticonFrames = 100;
constexpr float kEmoticonFrameDelay = 0.26f;

// 0xFF8000 gives red 255, green 128, blue 0.
ccColor3B unpack(int color) {
  return ccc3(static_cast<uint8_t>((color >> 16) & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
              static_cast<uint8_t>(color & 0xFF));
}

}  // namespace

CCBaseAtom::~CCBaseAtom() {
  if (m_node) m_node->release();
}

void CCBaseAtom::setColor(int) {}

void CCBaseAtom::setNode(CCNode* node) {
  // Retaining first keeps a node alive when it is the one already held.
  if (node) node->retain();
  if (m_node) m_node->release();
  m_node = node;
  m_size = node ? node->getContentSize() : CCSize();
}

CCTextAtom::CCTextAtom(const std::string& utf8, const std::string& fontName, int fontSize)
    : m_fontSize(fontSize), m_fontName(fontName) {
  CCLabelTTF* label = CCLabelTTF::create("", m_fontName.c_str(), static_cast<float>(fontSize));
  // m_node stays null, which is how CCRichText::addTextAtom notices the failure.
  if (!label) return;
  // The text must be in place before setNode, which records the label's size.
  label->setString(utf8.c_str());
  label->setAnchorPoint(CCPoint(0, 0));
  setNode(label);
}

void CCTextAtom::setColor(int color) {
  if (m_node) static_cast<CCLabelTTF*>(m_node)->setColor(unpack(color));
}

CCSpriteAtom* CCSpriteAtom::create(const std::string& name) {
  CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
  CCArray* frames = CCArray::create();
  for (int i = 0; i < kMaxEmoticonFrames; ++i) {
    char frameName[64];
    std::snprintf(frameName, sizeof frameName, "%s%.4d.png", name.c_str(), i);
    CCSpriteFrame* frame = cache->spriteFrameByName(frameName);
    // Frames must be numbered from 0 without gaps: with 0000, 0001 and 0003 present, the animation
    // has two frames.
    if (!frame) break;
    frames->addObject(frame);
  }
  if (frames->count() == 0) return nullptr;
  CCSprite* sprite = CCSprite::createWithSpriteFrame(static_cast<CCSpriteFrame*>(frames->objectAtIndex(0)));
  if (!sprite) return nullptr;
  CCAnimation* animation = CCAnimation::createWithSpriteFrames(frames, kEmoticonFrameDelay);
  sprite->setAnchorPoint(CCPoint(0, 0));
  sprite->runAction(CCRepeatForever::create(CCAnimate::create(animation)));
  // The atom is made last, so the early returns have nothing to delete.
  CCSpriteAtom* atom = new CCSpriteAtom();
  atom->setNode(sprite);
  return atom;
}

void CCSpriteAtom::setColor(int color) {
  if (m_node) static_cast<CCSprite*>(m_node)->setColor(unpack(color));
}

}  // namespace gx::extension::RichTextDetail
