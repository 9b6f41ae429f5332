/*
 * Builds and converts the description of one image within a texture. The factories and the copy
 * all end in initWithTexture, which takes pixel values and derives the point values from them. A
 * frame can be made with a texture, which it retains, or with a file name, in which case
 * getTexture asks the texture cache at each call. The content scale is applied when a value is
 * stored, so a later change of scale does not reach values already held.
 */
#include "engine/rendering/CCSpriteFrame.h"

#include "engine/core/CCZone.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/ccContentScale.h"

namespace gx {

CCSpriteFrame::~CCSpriteFrame() {
  // A frame made from a file name may hold no texture.
  if (m_texture) {
    m_texture->release();
  }
}

CCSpriteFrame* CCSpriteFrame::create(const char* fileName, const CCRect& rect) {
  // Points are converted first because the longer overload expects pixels. At a content scale of
  // 2, a rect at 10, 20 sized 30 by 40 becomes 20, 40 sized 60 by 80.
  const CCRect pixels = ccRectPointsToPixels(rect);
  return create(fileName, pixels, false, CCPoint(), pixels.size);
}

CCSpriteFrame* CCSpriteFrame::create(const char* fileName, const CCRect& rect, bool rotated,
                                     const CCPoint& offset, const CCSize& originalSize) {
  auto* frame = new CCSpriteFrame();
  frame->initWithTextureFileName(fileName, rect, rotated, offset, originalSize);
  // The caller must retain the frame to keep it beyond the autorelease pool.
  frame->autorelease();
  return frame;
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect) {
  const CCRect pixels = ccRectPointsToPixels(rect);
  return createWithTexture(texture, pixels, false, CCPoint(), pixels.size);
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect,
                                                bool rotated, const CCPoint& offset,
                                                const CCSize& originalSize) {
  auto* frame = new CCSpriteFrame();
  frame->initWithTexture(texture, rect, rotated, offset, originalSize);
  frame->autorelease();
  return frame;
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rectInPixels, bool rotated,
                                    const CCPoint& offsetInPixels,
                                    const CCSize& originalSizeInPixels) {
  setTexture(texture);
  // A frame given a texture forgets its file name, so initWithTextureFileName must set the name
  // after this call.
  m_textureFileName.clear();
  m_rectInPixels = rectInPixels;
  m_rect = ccRectPixelsToPoints(rectInPixels);
  m_offsetInPixels = offsetInPixels;
  m_offset = ccPointPixelsToPoints(offsetInPixels);
  m_originalSizeInPixels = originalSizeInPixels;
  m_originalSize = ccSizePixelsToPoints(originalSizeInPixels);
  m_rotated = rotated;
  return true;
}

bool CCSpriteFrame::initWithTextureFileName(const char* fileName, const CCRect& rectInPixels,
                                            bool rotated, const CCPoint& offsetInPixels,
                                            const CCSize& originalSizeInPixels) {
  initWithTexture(nullptr, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
  m_textureFileName = fileName ? fileName : "";
  return true;
}

CCObject* CCSpriteFrame::copyWithZone(CCZone*) {
  auto* copy = new CCSpriteFrame();
  copy->initWithTextureFileName(m_textureFileName.c_str(), m_rectInPixels, m_rotated,
                                m_offsetInPixels, m_originalSizeInPixels);
  // Set after the init, which resets the texture to null. The copy thus carries both the file name
  // and the texture and takes its own reference.
  copy->setTexture(m_texture);
  return copy;
}

void CCSpriteFrame::setRect(const CCRect& rect) {
  // Both forms are written together, so the point and pixel rects stay in step; the other rect and
  // offset setters do the same.
  m_rect = rect;
  m_rectInPixels = ccRectPointsToPixels(rect);
}

void CCSpriteFrame::setRectInPixels(const CCRect& rectInPixels) {
  m_rectInPixels = rectInPixels;
  m_rect = ccRectPixelsToPoints(rectInPixels);
}

void CCSpriteFrame::setOffset(const CCPoint& offset) {
  m_offset = offset;
  m_offsetInPixels = ccPointPointsToPixels(offset);
}

void CCSpriteFrame::setOffsetInPixels(const CCPoint& offsetInPixels) {
  m_offsetInPixels = offsetInPixels;
  m_offset = ccPointPixelsToPoints(offsetInPixels);
}

CCTexture2D* CCSpriteFrame::getTexture() {
  if (m_texture) {
    return m_texture;
  }
  if (!m_textureFileName.empty()) {
    // The result is not kept in m_texture, so the frame takes no reference to it and
    // getLoadedTexture still returns null afterwards.
    return CCTextureCache::sharedTextureCache()->addImage(m_textureFileName.c_str());
  }
  return nullptr;
}

void CCSpriteFrame::setTexture(CCTexture2D* texture) {
  if (texture == m_texture) {
    return;
  }
  // The new texture is retained before the old one is released, so it survives even if the old one
  // held the last other reference to it.
  if (texture) {
    texture->retain();
  }
  if (m_texture) {
    m_texture->release();
  }
  m_texture = texture;
}

}  // namespace gx
