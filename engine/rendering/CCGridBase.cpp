#include "engine/rendering/CCGridBase.h"

#include <cmath>
#include <memory>
#include <new>

#include "engine/core/CCCamera.h"
#include "engine/core/CCConfiguration.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/core/ccUtils.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCGrabber.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {
namespace {

bool wholeAndPositive(float value) {
  return std::isfinite(value) && value >= 1 && std::floor(value) == value;
}

}  // namespace

CCGridBase::~CCGridBase() {
  if (m_texture) m_texture->release();
  if (m_grabber) m_grabber->release();
  if (m_shaderProgram) m_shaderProgram->release();
}

bool CCGridBase::initWithSize(const CCSize& gridSize, CCTexture2D* texture, bool flipped) {
  if (!texture) {
    CCLog("CCGridBase: no texture to capture into");
    return false;
  }
  if (!wholeAndPositive(gridSize.width) || !wholeAndPositive(gridSize.height) ||
      !fitsMesh(gridSize)) {
    CCLog("CCGridBase: a grid of %g x %g is not possible", gridSize.width, gridSize.height);
    return false;
  }
  m_active = false;
  m_reuseGrid = 0;
  m_gridSize = gridSize;
  texture->retain();
  if (m_texture) m_texture->release();
  m_texture = texture;
  m_textureFlipped = flipped;
  const CCSize contentSize = texture->getContentSize();
  m_step = CCPoint(contentSize.width / gridSize.width, contentSize.height / gridSize.height);
  if (m_grabber) m_grabber->release();
  m_grabber = new CCGrabber();
  if (!m_grabber->grab(texture)) {
    return false;
  }
  CCGLProgram* program =
      CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
  program->retain();
  if (m_shaderProgram) m_shaderProgram->release();
  m_shaderProgram = program;
  calculateVertexPoints();
  return true;
}

bool CCGridBase::textureCanHold(const CCSize& pixels, const char* what) {
  const float most = static_cast<float>(CCConfiguration::sharedConfiguration()->getMaxTextureSize());
  if (pixels.width >= 1 && pixels.height >= 1 && pixels.width <= most && pixels.height <= most) return true;
  CCLog("%s: no grid texture for %g x %g pixels (each side must be 1 to %g)", what, pixels.width, pixels.height,
        most);
  return false;
}

bool CCGridBase::initWithSize(const CCSize& gridSize) {
  const CCSize window = CCDirector::sharedDirector()->getWinSizeInPixels();
  if (!textureCanHold(window, "CCGridBase")) return false;
  const uint32_t wide = ccNextPOT(static_cast<uint32_t>(window.width));
  const uint32_t high = ccNextPOT(static_cast<uint32_t>(window.height));
  std::unique_ptr<unsigned char[]> zeros(
      new (std::nothrow) unsigned char[static_cast<size_t>(wide) * high * 4]());
  if (!zeros) {
    CCLog("CCGridBase: no memory for a %u x %u texture", wide, high);
    return false;
  }
  auto* texture = new CCTexture2D();
  if (!texture->initWithData(zeros.get(), kCCTexture2DPixelFormat_RGBA8888, wide, high, window)) {
    texture->release();
    return false;
  }
  const bool done = initWithSize(gridSize, texture, false);
  texture->release();
  return done;
}

void CCGridBase::setActive(bool active) {
  m_active = active;
  if (!active) {
    CCDirector* director = CCDirector::sharedDirector();
    director->setProjection(director->getProjection());
  }
}

float CCGridBase::pixelsPerPoint() const {
  return CCDirector::sharedDirector()->getContentScaleFactor();
}

void CCGridBase::beforeDraw() {
  CCDirector* director = CCDirector::sharedDirector();
  m_directorProjection = director->getProjection();
  m_drawTarget = ccDrawTarget::current();
  kmMat4Identity(&m_targetModelView);
  if (m_directorProjection == kCCDirectorProjection3D) {
    // The director's own eye, read back from the projection it sets.
    kmGLPushMatrix();
    director->setProjection(m_directorProjection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &m_targetModelView);
    kmGLPopMatrix();
    m_drawTarget.restore();
  }
  // The target's projection takes its points to -1..1; the viewport then
  // puts point q at pixel q x the content scale of the texture.
  kmMat4 toClip;
  kmMat4Multiply(&toClip, &m_drawTarget.projection, &m_targetModelView);
  const float* m = toClip.mat;
  const float w = m[15];
  const double scaleX = m[0] / w, scaleY = m[5] / w;
  const double originX = m[12] / w, originY = m[13] / w;
  const double perPoint = pixelsPerPoint();
  const double wide = 2 * perPoint / scaleX, high = 2 * perPoint / scaleY;
  CCRect viewport(static_cast<float>(m_drawTarget.viewport[0]), static_cast<float>(m_drawTarget.viewport[1]),
                  static_cast<float>(m_drawTarget.viewport[2]), static_cast<float>(m_drawTarget.viewport[3]));
  const bool placed = std::isfinite(wide) && std::isfinite(high) && std::isfinite(originX) &&
                      std::isfinite(originY);
  if (placed) {
    viewport = CCRect(static_cast<float>(std::lround(-(originX + 1) / 2 * wide)),
                      static_cast<float>(std::lround(-(originY + 1) / 2 * high)),
                      static_cast<float>(std::lround(wide)), static_cast<float>(std::lround(high)));
  }
  // The capture culls against the whole design and clips in its own pixels.
  ccBeginCapture(m_drawTarget, viewport, m_texture->getContentSizeInPixels());
  m_grabber->beforeRender(m_texture);
  if (placed) {
    gl::viewport(static_cast<GLint>(viewport.origin.x), static_cast<GLint>(viewport.origin.y),
                 static_cast<GLsizei>(viewport.size.width), static_cast<GLsizei>(viewport.size.height));
  }
}

void CCGridBase::afterDraw(CCNode* target) {
  m_grabber->afterRender(m_texture);
  ccEndCapture();
  // The mesh is laid out in the target's points, drawn at the target's own
  // scale: a render texture's pass goes on as it was.
  m_drawTarget.restore();
  kmGLLoadMatrix(&m_targetModelView);
  CCCamera* camera = target->getCamera();
  if (camera->isDirty()) {
    const CCPoint& anchor = target->getAnchorPointInPoints();
    kmGLTranslatef(anchor.x, anchor.y, 0);
    camera->locate();
    kmGLTranslatef(-anchor.x, -anchor.y, 0);
  }
  const CCSize& window = CCDirector::sharedDirector()->getWinSize();
  constexpr double kHalfRoot2 = 0.7071067811865476;
  constexpr double kWiden = static_cast<double>(1.1f);
  const float shift = static_cast<float>(static_cast<double>(window.width) * kHalfRoot2 * kWiden);
  const float scale = static_cast<float>(static_cast<double>(window.width / window.height + 1.0f) *
                                         kHalfRoot2 * kWiden);
  kmGLRotatef(45, 0, 0, 1);
  kmGLTranslatef(0, -shift, 0);
  kmGLScalef(scale, scale, 1);
  ccGLStateBindTexture2D(m_texture->getName());
  // The capture holds premultiplied colour; whatever the node drew last
  // (an additive particle system) must not decide how it lands.
  ccGLStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  blit();
}

void CCGridBase::drawMesh(const GLvoid* vertices, const std::vector<GLfloat>& texCoordinates,
                          const std::vector<GLushort>& indices) {
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagTexCoords);
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, vertices);
  gl::vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0,
                          texCoordinates.data());
  gl::drawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                   indices.data());
  ++ccDrawCallCount;
}

}  // namespace gx
