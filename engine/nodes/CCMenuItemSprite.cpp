/*
 * Shows one of three child nodes according to the item's state and bounces the whole item on a
 * press. The image setters go through replaceImage, after which refreshImageVisibility picks the
 * image for the enabled or disabled state; selected and unselected switch images for a press. The
 * zoom is separate: the two hooks and activate work from m_originalScale, which takeOriginalScale
 * must fill first. The image item only makes sprites from files or frames and hands them to the
 * same setters.
 */
#include "engine/nodes/CCMenuItemSprite.h"

#include <initializer_list>

#include "engine/actions/CCEaseElastic.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCSprite.h"

namespace gx {

namespace {

constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;
constexpr int kDisabledTag = 3;
constexpr float kZoomSeconds = 0.5f;
constexpr float kPressFactor = 0.8f;

CCRGBAProtocol* colorOf(CCNode* node) { return dynamic_cast<CCRGBAProtocol*>(node); }

void show(CCNode* node, bool visible) {
  if (node) node->setVisible(visible);
}

CCSprite* spriteOrNull(const char* file) { return file ? CCSprite::create(file) : nullptr; }

}  // namespace

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalImage, CCNode* selectedImage,
                                           CCNode* disabledImage, CCObject* listener,
                                           SEL_MenuHandler selector) {
  auto* item = new CCMenuItemSprite();
  item->initWithImages(normalImage, selectedImage, disabledImage, listener, selector);
  item->autorelease();
  return item;
}

bool CCMenuItemSprite::initWithImages(CCNode* normalImage, CCNode* selectedImage,
                                      CCNode* disabledImage, CCObject* listener,
                                      SEL_MenuHandler selector) {
  initItem(listener, selector);
  setNormalImage(normalImage);
  setSelectedImage(selectedImage);
  setDisabledImage(disabledImage);
  m_originalScale = -1;
  return true;
}

// Returns false both for a refused node and for one already in the slot, so callers skip resizing
// and refreshing in either case. A null image empties the slot.
bool CCMenuItemSprite::replaceImage(CCNode*& slot, CCNode* image, int tag) {
  if (image == slot) return false;
  if (image) {
    if (image->getParent()) {
      CCLog("CCMenuItemSprite: the image already has a parent");
      return false;
    }
    addChild(image, 0, tag);
    image->setAnchorPoint(CCPoint(0, 0));
  }
  if (slot) removeChild(slot, true);
  slot = image;
  return true;
}

void CCMenuItemSprite::setNormalImage(CCNode* image) {
  if (!replaceImage(m_normalImage, image, kNormalTag)) return;
  setContentSize(image ? image->getContentSize() : CCSize(0, 0));
  refreshImageVisibility();
}

void CCMenuItemSprite::setSelectedImage(CCNode* image) {
  if (replaceImage(m_selectedImage, image, kSelectedTag)) refreshImageVisibility();
}

void CCMenuItemSprite::setDisabledImage(CCNode* image) {
  if (replaceImage(m_disabledImage, image, kDisabledTag)) refreshImageVisibility();
}

void CCMenuItemSprite::setColor(const ccColor3B& color) {
  // Hidden images are coloured too, so the tint survives a later switch of state; colorOf turns a
  // null slot into a null result.
  for (CCNode* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
    if (CCRGBAProtocol* rgba = colorOf(image)) rgba->setColor(color);
  }
}

void CCMenuItemSprite::setOpacity(unsigned char opacity) {
  for (CCNode* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
    if (CCRGBAProtocol* rgba = colorOf(image)) rgba->setOpacity(opacity);
  }
}

ccColor3B CCMenuItemSprite::getColor() {
  CCRGBAProtocol* rgba = colorOf(m_normalImage);
  return rgba ? rgba->getColor() : ccc3(255, 255, 255);
}

unsigned char CCMenuItemSprite::getOpacity() {
  CCRGBAProtocol* rgba = colorOf(m_normalImage);
  return rgba ? rgba->getOpacity() : 255;
}

void CCMenuItemSprite::refreshImageVisibility() {
  // Without a disabled image this stays false and the normal image keeps showing. The selected
  // image is hidden either way, leaving it to selected() to show a press.
  const bool showDisabled = !m_enabled && m_disabledImage;
  show(m_normalImage, !showDisabled);
  show(m_selectedImage, false);
  show(m_disabledImage, showDisabled);
}

void CCMenuItemSprite::selected() {
  CCMenuItem::selected();
  if (!m_normalImage) return;
  show(m_disabledImage, false);
  // The normal image stays up when there is no selected image to take its place.
  show(m_normalImage, !m_selectedImage);
  show(m_selectedImage, true);
}

void CCMenuItemSprite::unselected() {
  CCMenuItem::unselected();
  if (!m_normalImage) return;
  show(m_normalImage, true);
  show(m_selectedImage, false);
  show(m_disabledImage, false);
}

void CCMenuItemSprite::setEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  // Must come first, as the refresh reads m_enabled.
  CCMenuItem::setEnabled(enabled);
  refreshImageVisibility();
}

void CCMenuItemSprite::takeOriginalScale() {
  // Taken once and kept until the next init, so a press during a bounce cannot record a shrunken
  // scale.
  if (m_originalScale == -1) m_originalScale = getScale();
}

void CCMenuItemSprite::zoomTo(float factor) {
  // Ends the previous bounce so that two actions do not drive the scale together. An item at scale
  // 1.5 heads for 1.2 on a press and for 1.5 on release.
  stopActionByTag(kCCZoomActionTag);
  CCAction* zoom =
      CCEaseElasticOut::create(CCScaleTo::create(kZoomSeconds, m_originalScale * factor));
  zoom->setTag(kCCZoomActionTag);
  runAction(zoom);
}

void CCMenuItemSprite::reservedHook1() {
  // Needed before zoomTo: a press from the unset -1 would aim at -0.8 and flip the item.
  takeOriginalScale();
  zoomTo(kPressFactor);
}

void CCMenuItemSprite::reservedHook2() {
  takeOriginalScale();
  zoomTo(1);
}

void CCMenuItemSprite::activate() {
  if (!m_enabled) return;
  // Stopped before the scale is set, or a running bounce would overwrite it on its next step.
  stopAllActions();
  takeOriginalScale();
  setScale(m_originalScale);
  CCMenuItem::activate();
}

CCMenuItemImage* CCMenuItemImage::create() {
  // Picks the overload below through its default arguments; the null names leave the slots empty,
  // to be filled by the setters.
  return create(nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalFile, const char* selectedFile,
                                         const char* disabledFile, CCObject* listener,
                                         SEL_MenuHandler selector) {
  auto* item = new CCMenuItemImage();
  item->initWithImageFiles(normalFile, selectedFile, disabledFile, listener, selector);
  item->autorelease();
  return item;
}

bool CCMenuItemImage::initWithImageFiles(const char* normalFile, const char* selectedFile,
                                         const char* disabledFile, CCObject* listener,
                                         SEL_MenuHandler selector) {
  return initWithImages(spriteOrNull(normalFile), spriteOrNull(selectedFile),
                        spriteOrNull(disabledFile), listener, selector);
}

void CCMenuItemImage::setNormalSpriteFrame(CCSpriteFrame* frame) {
  // A new sprite is made per call, so it has no parent and replaces the old one even when the
  // frame is the same.
  setNormalImage(CCSprite::createWithSpriteFrame(frame));
}

void CCMenuItemImage::setSelectedSpriteFrame(CCSpriteFrame* frame) {
  setSelectedImage(CCSprite::createWithSpriteFrame(frame));
}

void CCMenuItemImage::setDisabledSpriteFrame(CCSpriteFrame* frame) {
  setDisabledImage(CCSprite::createWithSpriteFrame(frame));
}

}  // namespace gx
