/*
 * Places a sprite relative to a bone and writes its quad into a texture atlas in the armature's
 * space. The record fixes the local placement, updateTransform combines it with the bone's
 * transform, and draw maps the four corners through the result. updateTransform therefore has to
 * run after the record or the bone moves and before draw.
 */
#include "engine/extensions/armature/CCSkin.h"

#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/rendering/CCTextureAtlas.h"

namespace gx::extension {

CCSkin* CCSkin::create() {
  auto* skin = new CCSkin();
  if (!skin->init()) {
    skin->release();
    return nullptr;
  }
  skin->autorelease();
  return skin;
}

CCSkin* CCSkin::createWithSpriteFrameName(const char* frameName) {
  auto* skin = new CCSkin();
  if (!skin->initWithSpriteFrameName(frameName)) {
    skin->release();
    return nullptr;
  }
  skin->autorelease();
  return skin;
}

void CCSkin::setSkinData(const CCBaseData* data) {
  m_skinData.copy(data);
  // The frame already measures its picture in points (pixels over the
  // content scale), so the skin draws it at the size a sprite of that frame
  // does: a 2x atlas at content scale 2 shows at its design size.
  setScaleX(data->scaleX);
  setScaleY(data->scaleY);
  // Skews are in radians and the node's rotation in degrees: 1.5708 becomes about 90.
  setRotation(data->skewX * 57.29578f);
  setPosition(CCPoint(data->x, data->y));
  // Cached here alone, so a later change to the node's own position or scale does not reach the
  // drawn quad until a record is set again.
  m_skinTransform = nodeToParentTransform();
}

void CCSkin::setBone(CCBone* bone) {
  m_bone = bone;
  CCArmature* armature = bone ? bone->getArmature() : nullptr;
  if (!armature) return;
  m_armature = armature;
  setTextureAtlas(m_texture ? armature->getTextureAtlas(m_texture) : nullptr);
}

void CCSkin::updateTransform() {
  m_transform = m_bone ? CCAffineTransformConcat(m_skinTransform, m_bone->getWorldTransform()) : m_skinTransform;
  m_transformDirty = false;
}

void CCSkin::draw() {
  if (!m_visible) return;
  const float ox = m_offsetPosition.x;
  const float oy = m_offsetPosition.y;
  const float w = m_rect.size.width;
  const float h = m_rect.size.height;
  const CCAffineTransform& t = m_transform;
  // Applies the affine transform to one local corner: with a pure shift of (10, 5), the corner (2,
  // 3) lands on (12, 8).
  auto place = [&t, this](ccV3F_C4B_T2F& corner, float x, float y) {
    corner.vertices = {t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, m_vertexZ};
  };
  place(m_quad.bl, ox, oy);
  place(m_quad.br, ox + w, oy);
  place(m_quad.tl, ox, oy + h);
  place(m_quad.tr, ox + w, oy + h);
  if (m_textureAtlas) m_textureAtlas->updateQuad(&m_quad, m_textureAtlas->getTotalQuads());
}

CCAffineTransform CCSkin::nodeToWorldTransform() {
  CCArmature* armature = m_bone && m_bone->getArmature() ? m_bone->getArmature()->getRootArmature() : nullptr;
  return armature ? CCAffineTransformConcat(m_transform, armature->nodeToWorldTransform()) : m_transform;
}

}  // namespace gx::extension
