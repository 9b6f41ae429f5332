#include "engine/rendering/CCMotionStreak.h"

#include <cmath>

#include "engine/core/CCPointExtension.h"
#include "engine/core/CCVertex.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

CCMotionStreak::CCMotionStreak() = default;

CCMotionStreak::~CCMotionStreak() {
  if (m_texture) {
    m_texture->release();
  }
}

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke,
                                       const ccColor3B& color, const char* path) {
  CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path);
  if (!texture) {
    CCLog("CCMotionStreak::create: cannot load the image \"%s\"", path ? path : "(null)");
    return nullptr;
  }
  return create(fade, minSeg, stroke, color, texture);
}

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke,
                                       const ccColor3B& color, CCTexture2D* texture) {
  auto* streak = new CCMotionStreak();
  if (!streak->initWithFade(fade, minSeg, stroke, color, texture)) {
    streak->release();
    return nullptr;
  }
  streak->autorelease();
  return streak;
}

bool CCMotionStreak::initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  CCTexture2D* texture) {
  // Capacity and fade rate are checked in double so that no huge, negative
  // or not-a-number fade time reaches a conversion to an integer.
  const double capacity = std::trunc(static_cast<double>(fade) * 60.0) + 2.0;
  if (!(fade > 0) || !std::isfinite(1.0f / fade) || !(capacity <= kMaxPoints)) {
    CCLog("CCMotionStreak::create: the fade time %g s is not a positive time of at most %u points",
          static_cast<double>(fade), kMaxPoints);
    return false;
  }

  CCNode::setPosition(CCPointZero);
  setAnchorPoint(CCPointZero);
  ignoreAnchorPointForPosition(true);

  m_startingPositionInitialized = false;
  m_positionR = CCPointZero;
  m_fastMode = true;
  const float segment = minSeg == -1.0f ? stroke / 5.0f : minSeg;
  m_minSeg = segment * segment;
  m_stroke = stroke;
  m_fadeDelta = 1.0f / fade;

  m_maxPoints = static_cast<unsigned int>(capacity);
  m_numberOfPoints = 0;
  m_previousNumberOfPoints = 0;
  m_pointState.assign(m_maxPoints, 0.0f);
  m_pointVertices.assign(m_maxPoints, CCPointZero);
  m_vertices.assign(2 * m_maxPoints, ccVertex2F{0, 0});
  m_colors.assign(2 * m_maxPoints, ccColor4B{0, 0, 0, 0});
  m_texCoords.assign(2 * m_maxPoints, ccTex2F{0, 0});

  m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  setShaderProgram(
      CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
  setTexture(texture);
  setColor(color);
  scheduleUpdate();
  return true;
}

void CCMotionStreak::setPosition(const CCPoint& position) {
  m_startingPositionInitialized = true;
  m_positionR = position;
}

void CCMotionStreak::setTexture(CCTexture2D* texture) {
  if (texture == m_texture) {
    return;
  }
  if (texture) {
    texture->retain();
  }
  if (m_texture) {
    m_texture->release();
  }
  m_texture = texture;
}

void CCMotionStreak::tintWithColor(const ccColor3B& color) {
  setColor(color);
  for (unsigned int i = 0; i < 2 * m_numberOfPoints; ++i) {
    m_colors[i].r = color.r;
    m_colors[i].g = color.g;
    m_colors[i].b = color.b;
  }
}

void CCMotionStreak::reset() { m_numberOfPoints = 0; }

void CCMotionStreak::update(float delta) {
  // Time played backwards (a negative time scale) holds the ribbon as it
  // stands: aged back, its points would pass full opacity, and what it
  // recorded going forward cannot be taken back.
  if (!m_startingPositionInitialized || !(delta >= 0)) {
    return;
  }

  // Age every point; live points move down over the dead ones.
  const float lost = delta * m_fadeDelta;
  unsigned int dead = 0;
  for (unsigned int k = 0; k < m_numberOfPoints; ++k) {
    m_pointState[k] -= lost;
    if (m_pointState[k] <= 0) {
      ++dead;
      continue;
    }
    const unsigned int to = k - dead;
    if (dead > 0) {
      m_pointState[to] = m_pointState[k];
      m_pointVertices[to] = m_pointVertices[k];
      m_vertices[2 * to] = m_vertices[2 * k];
      m_vertices[2 * to + 1] = m_vertices[2 * k + 1];
      for (unsigned int side = 0; side < 2; ++side) {
        m_colors[2 * to + side].r = m_colors[2 * k + side].r;
        m_colors[2 * to + side].g = m_colors[2 * k + side].g;
        m_colors[2 * to + side].b = m_colors[2 * k + side].b;
      }
    }
    const auto alpha = static_cast<unsigned char>(m_pointState[to] * 255.0f);
    m_colors[2 * to].a = alpha;
    m_colors[2 * to + 1].a = alpha;
  }
  m_numberOfPoints -= dead;

  // Record the followed position when it lies far enough from the last
  // two points.
  bool append = m_numberOfPoints < m_maxPoints;
  if (append && m_numberOfPoints > 0) {
    const CCPoint& last = m_pointVertices[m_numberOfPoints - 1];
    if (ccpDistanceSQ(last, m_positionR) < m_minSeg) {
      append = false;
    } else if (m_numberOfPoints > 1 &&
               ccpDistanceSQ(m_pointVertices[m_numberOfPoints - 2], m_positionR) <
                   m_minSeg * 2) {
      append = false;
    }
  }
  if (append) {
    const unsigned int n = m_numberOfPoints;
    m_pointVertices[n] = m_positionR;
    m_pointState[n] = 1.0f;
    m_colors[2 * n] = m_colors[2 * n + 1] = ccc4(m_color.r, m_color.g, m_color.b, 255);
    if (n > 0 && m_fastMode) {
      if (n > 1) {
        ccVertexLineToPolygon(m_pointVertices.data(), m_stroke, m_vertices.data(), n, 1);
      } else {
        ccVertexLineToPolygon(m_pointVertices.data(), m_stroke, m_vertices.data(), 0, 2);
      }
    }
    ++m_numberOfPoints;
  }
  if (!m_fastMode) {
    ccVertexLineToPolygon(m_pointVertices.data(), m_stroke, m_vertices.data(), 0,
                          m_numberOfPoints);
  }

  // Texture coordinates run along the ribbon; recomputed when the count
  // changes.
  if (m_numberOfPoints > 0 && m_numberOfPoints != m_previousNumberOfPoints) {
    const float step = 1.0f / static_cast<float>(m_numberOfPoints);
    for (unsigned int i = 0; i < m_numberOfPoints; ++i) {
      m_texCoords[2 * i] = tex2(0, step * static_cast<float>(i));
      m_texCoords[2 * i + 1] = tex2(1, step * static_cast<float>(i));
    }
    m_previousNumberOfPoints = m_numberOfPoints;
  }
}

void CCMotionStreak::draw() {
  if (m_numberOfPoints < 2 || !m_texture) {
    return;
  }
  ccGLStateEnable(m_glServerState);
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagColor |
                               ccVertexAttribFlagTexCoords);
  ccGLStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  ccGLStateBindTexture2D(m_texture->getName());
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_vertices.data());
  gl::vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0,
                          m_texCoords.data());
  gl::vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0,
                          m_colors.data());
  gl::drawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(2 * m_numberOfPoints));
  ++ccDrawCallCount;
}

}  // namespace gx
