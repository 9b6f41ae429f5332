#pragma once

#include "engine/core/ccTypes.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

class CCSpriteFrame;

/// A menu item showing one of three image nodes: the normal one, the
/// selected one while pressed and the disabled one while disabled (each
/// optional; the normal one stands in for a missing one). While pressed in
/// a menu it shrinks to 0.8 of its scale with an elastic bounce over 0.5 s
/// and bounces back on release.
///
/// `activate` stops every action of the item, script-started ones included,
/// before it puts the scale back. Colour and opacity skip missing images.
class CCMenuItemSprite : public CCMenuItem, public CCRGBAProtocol {
 public:
  /// An autoreleased item over the images (each may be null).
  static CCMenuItemSprite* create(CCNode* normalImage, CCNode* selectedImage,
                                  CCNode* disabledImage = nullptr, CCObject* listener = nullptr,
                                  SEL_MenuHandler selector = nullptr);
  /// Common item setup and the three images; the item takes the normal
  /// image's size. Returns true.
  bool initWithImages(CCNode* normalImage, CCNode* selectedImage, CCNode* disabledImage,
                      CCObject* listener, SEL_MenuHandler selector);

  // Each setter makes the node a child (tag 1, 2 or 3, anchor at its lower
  // left), removes the old image of that slot with cleanup and refreshes
  // which image shows. The slot's current node changes nothing; a node that
  // already has a parent is refused with a log line. Only the normal image
  // gives the item its size ((0, 0) without one).
  virtual CCNode* getNormalImage() { return m_normalImage; }
  virtual void setNormalImage(CCNode* image);
  virtual CCNode* getSelectedImage() { return m_selectedImage; }
  virtual void setSelectedImage(CCNode* image);
  virtual CCNode* getDisabledImage() { return m_disabledImage; }
  virtual void setDisabledImage(CCNode* image);

  /// To every image present.
  void setColor(const ccColor3B& color) override;
  void setOpacity(unsigned char opacity) override;
  /// The normal image's; white and 255 without one.
  ccColor3B getColor() override;
  unsigned char getOpacity() override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

  /// Enabled, or disabled without a disabled image: the normal image only;
  /// disabled with one: the disabled image only.
  virtual void refreshImageVisibility();

  /// When enabled: stops every action of the item, puts back the scale
  /// found before the first press, then the base activation.
  void activate() override;
  void selected() override;
  void unselected() override;
  /// Press zoom: to 0.8 of the scale found before the first press.
  void reservedHook1() override;
  /// Release zoom: back to that scale.
  void reservedHook2() override;
  void setEnabled(bool enabled) override;

 protected:
  CCNode* m_normalImage = nullptr;
  CCNode* m_selectedImage = nullptr;
  CCNode* m_disabledImage = nullptr;
  /// -1 until a press, release or activation takes the item's scale.
  float m_originalScale = -1;

 private:
  // Puts `image` in the slot under `tag`; false when it is refused.
  bool replaceImage(CCNode*& slot, CCNode* image, int tag);
  void zoomTo(float factor);
  void takeOriginalScale();
};

/// An image item built from image files or sprite frames; a file that does
/// not load gives no image.
class CCMenuItemImage : public CCMenuItemSprite {
 public:
  /// An item without images.
  static CCMenuItemImage* create();
  static CCMenuItemImage* create(const char* normalFile, const char* selectedFile,
                                 const char* disabledFile = nullptr, CCObject* listener = nullptr,
                                 SEL_MenuHandler selector = nullptr);
  /// A null name gives no image. Returns true.
  bool initWithImageFiles(const char* normalFile, const char* selectedFile,
                          const char* disabledFile, CCObject* listener, SEL_MenuHandler selector);

  void setNormalSpriteFrame(CCSpriteFrame* frame);
  void setSelectedSpriteFrame(CCSpriteFrame* frame);
  void setDisabledSpriteFrame(CCSpriteFrame* frame);
};

}  // namespace gx
