#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/CCNode.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {
class CCSprite;
class CCSpriteBatchNode;
class CCSpriteFrame;
}  // namespace gx

namespace gx::extension {

/// One image region drawn as a resizable frame: a cap-inset rectangle cuts
/// the region into a 3 x 3 grid; the corners keep their size, the edges
/// stretch along one axis and the centre along both. The nine pieces are
/// sprites of one batch node (capacity 9), the node's child.
///
/// Cap insets are given relative to the region's top-left corner in the
/// picture as it is shown (y down); the zero rectangle stands for the
/// default grid of thirds. A region stored rotated in its texture is cut
/// with the same rectangles, mapped into the stored orientation, so it draws
/// the same pixels as the same picture stored upright.
class CCScale9Sprite : public CCNode, public CCRGBAProtocol {
 public:
  CCScale9Sprite() = default;
  /// Releases the nine pieces and the batch node.
  ~CCScale9Sprite() override;

  /// A sprite without image, batch node or pieces (no init), autoreleased.
  static CCScale9Sprite* create();
  /// Each: `initWithFile` of the same shape, autoreleased.
  static CCScale9Sprite* create(const char* file, const CCRect& rect, const CCRect& capInsets);
  static CCScale9Sprite* create(const char* file, const CCRect& rect);
  static CCScale9Sprite* create(const CCRect& capInsets, const char* file);
  static CCScale9Sprite* create(const char* file);
  /// Null (with a log line) for a null frame.
  static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* frame, const CCRect& capInsets);
  static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* frame);
  /// Null for a name the sprite-frame cache does not hold; the one-argument
  /// form then logs "Could not allocate CCScale9Sprite()".
  static CCScale9Sprite* createWithSpriteFrameName(const char* name, const CCRect& capInsets);
  static CCScale9Sprite* createWithSpriteFrameName(const char* name);

  /// A new autoreleased sprite of this sprite's region with other cap
  /// insets, on a batch node of its own over the same texture; this sprite
  /// keeps its pieces. Null with a log line when this sprite has no image.
  CCScale9Sprite* resizableSpriteWithCapInsets(const CCRect& capInsets);

  virtual const CCSize& getOriginalSize() { return m_originalSize; }
  virtual const CCSize& getPreferredSize() { return m_preferredSize; }
  /// Sets the content size, then remembers the size.
  virtual void setPreferredSize(const CCSize& size);
  virtual const CCRect& getCapInsets() { return m_capInsets; }
  /// Cuts the pieces again with these insets; the content size stays.
  /// Without an image the value is only stored (and logged).
  virtual void setCapInsets(const CCRect& capInsets);
  virtual float getInsetLeft() { return m_insetLeft; }
  /// The four inset setters store the inset and derive the cap insets from
  /// all four (all 0: the default grid).
  virtual void setInsetLeft(float inset);
  virtual float getInsetTop() { return m_insetTop; }
  virtual void setInsetTop(float inset);
  virtual float getInsetRight() { return m_insetRight; }
  virtual void setInsetRight(float inset);
  virtual float getInsetBottom() { return m_insetBottom; }
  virtual void setInsetBottom(float inset);

  unsigned char getOpacity() override { return m_opacity; }
  ccColor3B getColor() override { return m_color; }
  /// The colour setters store the value and pass it to every piece.
  void setColor(const ccColor3B& color) override;
  void setOpacity(unsigned char opacity) override;
  void setOpacityModifyRGB(bool value) override;
  bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

  /// `initWithBatchNode` (null, zero, zero): a sprite without image.
  virtual bool init();
  /// With a batch node: cut it (`updateWithBatchNode`), anchor (0.5, 0.5).
  /// Always true.
  virtual bool initWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect, bool rotated,
                                 const CCRect& capInsets);
  virtual bool initWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect, const CCRect& capInsets);
  /// A batch node from the image file (a zero rect: the whole image). An
  /// image that cannot be loaded leaves a sprite without image, with a log
  /// line naming the file. Always true.
  virtual bool initWithFile(const char* file, const CCRect& rect, const CCRect& capInsets);
  virtual bool initWithFile(const char* file, const CCRect& rect);
  virtual bool initWithFile(const CCRect& capInsets, const char* file);
  virtual bool initWithFile(const char* file);
  /// False with a log line for a null frame.
  virtual bool initWithSpriteFrame(CCSpriteFrame* frame, const CCRect& capInsets);
  virtual bool initWithSpriteFrame(CCSpriteFrame* frame);
  /// False for a name the sprite-frame cache does not hold.
  virtual bool initWithSpriteFrameName(const char* name, const CCRect& capInsets);
  virtual bool initWithSpriteFrameName(const char* name);

  /// Rebuilds the nine pieces from the region `rect` of the batch node's
  /// texture (zero: the whole texture): removes every child of this node
  /// and of the batch node, cuts, takes the region's size as content size
  /// and, from the second image on, applies opacity and colour again.
  /// False with a log line for a null batch node or one without texture.
  virtual bool updateWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect, bool rotated,
                                   const CCRect& capInsets);
  /// The frame's region with the default grid; the insets go back to 0 and
  /// the content size becomes the frame's size. Nothing (with a log line)
  /// for a null frame.
  virtual void setSpriteFrame(CCSpriteFrame* frame);

  /// The node's own; the pieces are placed again at the next visit.
  void setContentSize(const CCSize& size) override;
  /// Keeps the program and gives it to the batch node. Without an image
  /// the program is only kept (and logged).
  void setShaderProgram(CCGLProgram* program) override;

 protected:
  /// Places the pieces when the size changed, visible or not.
  bool beginVisit() override;

 public:

  CCSpriteBatchNode* getBatchNode() const { return m_batchNode; }

 private:
  // Lays the pieces out for the content size.
  void updatePositions();
  // The cap insets from the four insets, then `setCapInsets`.
  void updateCapInset();
  void releasePieces();
  // A piece cut from the region-relative rectangle `cell`.
  CCSprite* cutPiece(const CCRect& cell);

  CCSize m_originalSize;
  CCSize m_preferredSize;
  CCRect m_capInsets;
  float m_insetLeft = 0;
  float m_insetTop = 0;
  float m_insetRight = 0;
  float m_insetBottom = 0;
  unsigned char m_opacity = 255;
  ccColor3B m_color = {255, 255, 255};
  bool m_spritesGenerated = false;
  CCRect m_spriteRect;
  bool m_spriteFrameRotated = false;
  CCRect m_capInsetsInternal;
  bool m_positionsDirty = false;
  CCSpriteBatchNode* m_batchNode = nullptr;
  CCSprite* m_topLeft = nullptr;
  CCSprite* m_top = nullptr;
  CCSprite* m_topRight = nullptr;
  CCSprite* m_left = nullptr;
  CCSprite* m_centre = nullptr;
  CCSprite* m_right = nullptr;
  CCSprite* m_bottomLeft = nullptr;
  CCSprite* m_bottom = nullptr;
  CCSprite* m_bottomRight = nullptr;
  bool m_opacityModifyRGB = false;
};

}  // namespace gx::extension
