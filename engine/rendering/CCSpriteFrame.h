#pragma once

#include <string>

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"

namespace gx {

class CCTexture2D;

/// One image inside a texture: the rectangle it occupies, whether it is
/// stored turned 90 degrees clockwise, and how it was trimmed (the offset of
/// the trimmed rectangle's centre from the untrimmed image's centre and the
/// untrimmed size). Every value is kept in pixels and in points (pixels
/// divided by the director's content scale factor). A frame holds either a
/// texture (retained) or the name of an image file that the texture cache
/// loads when the texture is asked for.
class CCSpriteFrame : public CCObject {
 public:
  /// Releases the texture.
  ~CCSpriteFrame() override;

  /// A frame of the file's texture; `rect` in points, not rotated, no
  /// offset, original size the rect's size. Autoreleased.
  static CCSpriteFrame* create(const char* fileName, const CCRect& rect);
  /// The same, every value in pixels. Autoreleased.
  static CCSpriteFrame* create(const char* fileName, const CCRect& rect, bool rotated,
                               const CCPoint& offset, const CCSize& originalSize);
  /// A frame of the texture (may be null); `rect` in points. Autoreleased.
  static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect);
  /// The same, every value in pixels. Autoreleased.
  static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                          const CCPoint& offset, const CCSize& originalSize);

  /// Stores the pixel values and derives the point values; true.
  bool initWithTexture(CCTexture2D* texture, const CCRect& rectInPixels, bool rotated,
                       const CCPoint& offsetInPixels, const CCSize& originalSizeInPixels);
  /// As initWithTexture, naming the image file instead of a texture; true.
  bool initWithTextureFileName(const char* fileName, const CCRect& rectInPixels, bool rotated,
                               const CCPoint& offsetInPixels, const CCSize& originalSizeInPixels);

  /// A new frame with the same values and texture, owned by the caller.
  CCObject* copyWithZone(CCZone* zone) override;

  const CCRect& getRect() const { return m_rect; }
  /// Points; the rect in pixels follows.
  void setRect(const CCRect& rect);
  const CCRect& getRectInPixels() const { return m_rectInPixels; }
  /// Pixels; the rect in points follows.
  void setRectInPixels(const CCRect& rectInPixels);
  const CCPoint& getOffset() const { return m_offset; }
  /// Points; the offset in pixels follows.
  void setOffset(const CCPoint& offset);
  const CCPoint& getOffsetInPixels() const { return m_offsetInPixels; }
  /// Pixels; the offset in points follows.
  void setOffsetInPixels(const CCPoint& offsetInPixels);
  const CCSize& getOriginalSize() const { return m_originalSize; }
  /// Points only.
  void setOriginalSize(const CCSize& size) { m_originalSize = size; }
  const CCSize& getOriginalSizeInPixels() const { return m_originalSizeInPixels; }
  /// Pixels only.
  void setOriginalSizeInPixels(const CCSize& size) { m_originalSizeInPixels = size; }
  bool isRotated() const { return m_rotated; }
  void setRotated(bool rotated) { m_rotated = rotated; }
  /// The texture; without one, the texture cache's texture of the file name
  /// (loaded when needed, not stored here); null when there is neither.
  CCTexture2D* getTexture();
  /// The texture only when the frame holds one: never loads.
  CCTexture2D* getLoadedTexture() const { return m_texture; }
  /// The image file named instead of a texture; empty otherwise.
  const std::string& getTextureFileName() const { return m_textureFileName; }
  /// Retains the new texture and releases the old one.
  void setTexture(CCTexture2D* texture);

 private:
  CCPoint m_offset;
  CCSize m_originalSize;
  CCRect m_rectInPixels;
  bool m_rotated = false;
  CCRect m_rect;
  CCPoint m_offsetInPixels;
  CCSize m_originalSizeInPixels;
  CCTexture2D* m_texture = nullptr;
  std::string m_textureFileName;
};

}  // namespace gx
