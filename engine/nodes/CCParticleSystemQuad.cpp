/*
 * Turns the particles that the base class simulates into textured quads and draws them. Standing
 * alone, a step writes the live particles one after another to the front of m_quads, postStep
 * uploads that front part, and draw takes six indices for each live quad. In a batch node the same
 * writes go into the atlas from m_atlasIndex on, and postStep and draw do nothing. Arrays and GL
 * objects are built in a fixed order: allocate, fill the indices, create the buffers from both
 * arrays.
 */
#include "engine/nodes/CCParticleSystemQuad.h"

#include <GLES2/gl2ext.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/core/ccFrameStatistics.h"
#include "engine/nodes/CCParticleBatchNode.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccContentScale.h"
#include "engine/rendering/ccGLStateCache.h"
#include "engine/rendering/ccQuadBuffers.h"

namespace gx {

namespace {
constexpr size_t kQuadSize = sizeof(ccV3F_C4B_T2F_Quad);
constexpr size_t kIndicesPerQuad = 6;
constexpr float kDegreesToRadians = 0.017453292f;

// A channel of 0..1 as a byte, truncated; beyond the ends it stops at 0 and
// 255, and NaN (a particle born with next to no life, seen at a frame of no
// time) gives 0.
inline GLubyte colorByte(float channel) {
  const float value = channel * 255;
  // Written as a negation so that NaN, which fails every comparison, ends here too; converting NaN
  // or an out-of-range float to a byte is undefined. A channel of 0.5 gives 127.5 and so 127.
  if (!(value > 0)) return 0;
  return value < 255 ? static_cast<GLubyte>(value) : 255;
}
}  // namespace

CCParticleSystemQuad::~CCParticleSystemQuad() {
  if (!m_batchNode) {
    freeQuadArrays();
    deleteVertexBuffers();
  }
}

CCParticleSystemQuad* CCParticleSystemQuad::create(const char* plistFile) {
  auto* system = new CCParticleSystemQuad();
  if (system->initWithFile(plistFile)) {
    system->autorelease();
    return system;
  }
  system->release();
  return nullptr;
}

CCParticleSystemQuad* CCParticleSystemQuad::create() {
  auto* system = new CCParticleSystemQuad();
  if (system->init()) {
    system->autorelease();
    return system;
  }
  system->release();
  return nullptr;
}

bool CCParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles) {
  // The base goes first because the arrays below are sized by m_totalParticles, not by the
  // argument.
  if (!CCParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
  if (m_batchNode) return true;
  if (!allocateQuadArrays()) return false;
  fillQuadIndices();
  createVertexBuffers();
  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
  return true;
}

bool CCParticleSystemQuad::allocateQuadArrays() {
  freeQuadArrays();
  // An allocation of zero bytes may return null, which the check below would take for lack of
  // memory, so an empty total succeeds with both pointers null.
  if (m_totalParticles == 0) return true;
  m_quads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(m_totalParticles, kQuadSize));
  m_indices =
      static_cast<GLushort*>(std::calloc(m_totalParticles * kIndicesPerQuad, sizeof(GLushort)));
  if (!m_quads || !m_indices) {
    freeQuadArrays();
    CCLog("CCParticleSystemQuad: out of memory for %u quads", m_totalParticles);
    return false;
  }
  return true;
}

void CCParticleSystemQuad::freeQuadArrays() {
  std::free(m_quads);
  std::free(m_indices);
  m_quads = nullptr;
  m_indices = nullptr;
}

void CCParticleSystemQuad::fillQuadIndices() { ccFillQuadIndices(m_indices, m_totalParticles); }

void CCParticleSystemQuad::createVertexBuffers() {
  deleteVertexBuffers();
  ccCreateQuadBuffers(&m_vao, m_buffers, m_quads, m_indices, m_totalParticles, 2);
}

void CCParticleSystemQuad::deleteVertexBuffers() {
  if (!m_vao && !m_buffers[0]) return;
  // Unbound first, so that the state cache keeps no deleted name.
  ccGLStateBindVAO(0);
  gl::deleteBuffers(2, m_buffers);
  gl::deleteVertexArraysOES(1, &m_vao);
  // Zero names make a repeated call return at the top.
  m_buffers[0] = m_buffers[1] = 0;
  m_vao = 0;
}

// Texture.

void CCParticleSystemQuad::setTexture(CCTexture2D* texture) {
  if (!texture) return;
  const CCSize size = texture->getContentSize();
  setTextureWithRect(texture, CCRect(0, 0, size.width, size.height));
}

void CCParticleSystemQuad::setTextureWithRect(CCTexture2D* texture, const CCRect& rect) {
  if (!texture) return;
  if (!m_texture || texture->getName() != m_texture->getName()) {
    // The base version must be named: this class's setTexture calls back into this method and
    // would recurse without end.
    CCParticleSystem::setTexture(texture);
  }
  m_textureRect = rect;
  setTexCoordsForRect(rect);
}

void CCParticleSystemQuad::setDisplayFrame(CCSpriteFrame* spriteFrame) {
  if (!spriteFrame) return;
  CCTexture2D* texture = spriteFrame->getTexture();
  if (!texture) return;
  if (m_texture && texture->getName() == m_texture->getName()) return;
  setTextureWithRect(texture, spriteFrame->getRect());
}

ccV3F_C4B_T2F_Quad* CCParticleSystemQuad::systemQuads() {
  if (m_batchNode) return m_batchNode->getTextureAtlas()->getQuads() + m_atlasIndex;
  return m_quads;
}

void CCParticleSystemQuad::setTexCoordsForRect(const CCRect& rect) {
  const CCRect pixels = ccRectPointsToPixels(rect);
  float wide = rect.size.width;
  float high = rect.size.height;
  if (m_texture) {
    wide = static_cast<float>(m_texture->getPixelsWide());
    high = static_cast<float>(m_texture->getPixelsHigh());
  }
  // Fractions of the texture. In a 64x64 pixel texture, the pixel rectangle at (16, 32) of size
  // 16x16 gives left 0.25, right 0.5, top 0.5 and bottom 0.75.
  const float left = pixels.origin.x / wide;
  const float right = left + pixels.size.width / wide;
  const float top = pixels.origin.y / high;
  const float bottom = top + pixels.size.height / high;

  ccV3F_C4B_T2F_Quad* quads = systemQuads();
  if (!quads) return;
  // Covers the total and not just the live quads: updateQuadWithParticle writes colours and
  // corners but no texture coordinates, so a slot must have them before a particle uses it.
  for (unsigned int i = 0; i < m_totalParticles; ++i) {
    quads[i].tl.texCoords = {left, top};
    quads[i].bl.texCoords = {left, bottom};
    quads[i].tr.texCoords = {right, top};
    quads[i].br.texCoords = {right, bottom};
  }
}

// Quads.

void CCParticleSystemQuad::updateQuadWithParticle(tCCParticle* particle,
                                                  const CCPoint& newPosition) {
  // Standing alone, the slot is m_particleIdx, which packs the live quads at the front without
  // gaps. In a batch node the particle carries its own index, counted from the system's first quad
  // in the atlas.
  ccV3F_C4B_T2F_Quad* quad =
      m_batchNode ? systemQuads() + particle->atlasIndex : m_quads + m_particleIdx;

  const ccColor4F& c = particle->color;
  // With m_opacityModifyRGB the colour is multiplied by alpha before it becomes bytes: red 1 at
  // alpha 0.5 is stored as 127, otherwise as 255.
  const ccColor4B color =
      m_opacityModifyRGB
          ? ccColor4B{colorByte(c.r * c.a), colorByte(c.g * c.a), colorByte(c.b * c.a),
                      colorByte(c.a)}
          : ccColor4B{colorByte(c.r), colorByte(c.g), colorByte(c.b), colorByte(c.a)};
  quad->tl.colors = color;
  quad->bl.colors = color;
  quad->tr.colors = color;
  quad->br.colors = color;

  const float h = particle->size * 0.5f;
  const float x = newPosition.x;
  const float y = newPosition.y;
  if (particle->rotation != 0) {
    // Negated because a positive rotation turns clockwise, while sine and cosine turn the other
    // way with y pointing up. At 90 degrees cr is 0 and sr is -1, so the bottom-left corner lands
    // at (x - h, y + h), where the top-left one was.
    const float r = -particle->rotation * kDegreesToRadians;
    const float cr = std::cos(r);
    const float sr = std::sin(r);
    // Corner offsets (±h, ±h) turned by r.
    const float hc = h * cr;
    const float hs = h * sr;
    quad->bl.vertices.x = x - hc + hs;
    quad->bl.vertices.y = y - hs - hc;
    quad->br.vertices.x = x + hc + hs;
    quad->br.vertices.y = y + hs - hc;
    quad->tr.vertices.x = x + hc - hs;
    quad->tr.vertices.y = y + hs + hc;
    quad->tl.vertices.x = x - hc - hs;
    quad->tl.vertices.y = y - hs + hc;
  } else {
    quad->bl.vertices.x = x - h;
    quad->bl.vertices.y = y - h;
    quad->br.vertices.x = x + h;
    quad->br.vertices.y = y - h;
    quad->tl.vertices.x = x - h;
    quad->tl.vertices.y = y + h;
    quad->tr.vertices.x = x + h;
    quad->tr.vertices.y = y + h;
  }
}

// Takes m_particleIdx as the live count, so it belongs after the last quad of a step is written. A
// system in a batch node has no buffers and returns at once.
void CCParticleSystemQuad::postStep() {
  // Only the live quads: the draw reads no others.
  if (m_particleIdx == 0 || !m_buffers[0]) return;
  gl::bindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
  gl::bufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(kQuadSize * m_particleIdx),
                    m_quads);
  gl::bindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCParticleSystemQuad::draw() {
  if (!m_texture || m_batchNode || !m_shaderProgram) return;
  ccGLStateEnable(m_glServerState);
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  ccGLStateBindTexture2D(m_texture->getName());
  ccGLStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  ccGLStateBindVAO(m_vao);
  // The null pointer is an offset of zero into the index buffer of the vertex array object. Three
  // live particles draw 18 indices. Indices of 16 bits reach 65536 vertices, which is 16384 quads.
  gl::drawElements(GL_TRIANGLES, static_cast<GLsizei>(m_particleIdx * kIndicesPerQuad),
                   GL_UNSIGNED_SHORT, nullptr);
  ++ccDrawCallCount;
}

// Total and batch node.

void CCParticleSystemQuad::setTotalParticles(unsigned int totalParticles) {
  if (totalParticles > kCCParticleTotalLimit) {
    CCLog("CCParticleSystemQuad::setTotalParticles: %u particles are more than the %u a system "
          "holds; the total stays %u",
          totalParticles, kCCParticleTotalLimit, m_totalParticles);
    return;
  }
  if (m_batchNode) {
    CCLog("CCParticleSystemQuad::setTotalParticles: the total of a system in a batch node stays "
          "%u",
          m_totalParticles);
    return;
  }
  if (totalParticles > m_allocatedParticles) {
    auto* particles = static_cast<tCCParticle*>(std::calloc(totalParticles, sizeof(tCCParticle)));
    auto* quads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(totalParticles, kQuadSize));
    auto* indices =
        static_cast<GLushort*>(std::calloc(totalParticles * kIndicesPerQuad, sizeof(GLushort)));
    // All three blocks are in hand before an old one is freed, so a failure leaves the running
    // system untouched.
    if (!particles || !quads || !indices) {
      std::free(particles);
      std::free(quads);
      std::free(indices);
      CCLog("CCParticleSystemQuad::setTotalParticles: out of memory for %u particles; the total "
            "stays %u",
            totalParticles, m_totalParticles);
      return;
    }
    std::free(m_particles);
    freeQuadArrays();
    m_particles = particles;
    m_quads = quads;
    m_indices = indices;
    m_allocatedParticles = totalParticles;
    m_totalParticles = totalParticles;
    // The old particles are not copied, so none may be counted as live in the zeroed array.
    m_particleCount = 0;
    m_particleIdx = 0;
    fillQuadIndices();
    createVertexBuffers();
    if (m_texture) setTexCoordsForRect(m_textureRect);
  } else {
    m_totalParticles = totalParticles;
  }
  resetSystem();
}

void CCParticleSystemQuad::setBatchNode(CCParticleBatchNode* batchNode) {
  if (batchNode == m_batchNode) return;
  // Saved because the base call replaces m_batchNode, while leaving still needs the old node's
  // texture. After that call systemQuads answers for the new state, so setTexture below reaches
  // the system's own quads.
  CCParticleBatchNode* oldBatchNode = m_batchNode;
  CCParticleSystem::setBatchNode(batchNode);

  if (!batchNode) {
    // Standalone again: own quads with the batch node's texture.
    if (!allocateQuadArrays()) return;
    fillQuadIndices();
    setTexture(oldBatchNode->getTexture());
    createVertexBuffers();
  } else if (!oldBatchNode) {
    // Joining: the quads move into the batch node's range.
    if (m_quads && m_totalParticles) {
      // m_atlasIndex must already be the start of the system's range, with room for
      // m_totalParticles quads from there.
      std::memcpy(batchNode->getTextureAtlas()->getQuads() + m_atlasIndex, m_quads,
                  kQuadSize * m_totalParticles);
    }
    freeQuadArrays();
    deleteVertexBuffers();
  }
}

}  // namespace gx
