#include "engine/rendering/CCProgressTimer.h"

#include <cfloat>

#include "engine/core/CCPointExtension.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {
namespace {

constexpr float kTwoPi = 6.2831855f;
/// The corners of the unit square, two bits each: clockwise from the top
/// right read from the low bits, counter-clockwise from the top left read
/// from the high bits.
constexpr unsigned int kCornerBits = 0x4b;

/// `value` within [low, high]; not-a-number gives `low`.
float clampOrLow(float value, float low, float high) {
  return value > low ? (value < high ? value : high) : low;
}

}  // namespace

CCProgressTimer* CCProgressTimer::create(CCSprite* sprite) {
  if (!sprite) {
    CCLog("CCProgressTimer::create: the sprite is null");
    return nullptr;
  }
  auto* timer = new CCProgressTimer();
  timer->initWithSprite(sprite);
  timer->autorelease();
  return timer;
}

bool CCProgressTimer::initWithSprite(CCSprite* sprite) {
  m_percentage = 0;
  m_vertexDataCount = 0;
  setAnchorPoint(CCPoint(0.5f, 0.5f));
  m_type = kCCProgressTimerTypeRadial;
  m_reverseDirection = false;
  m_midpoint = CCPoint(0.5f, 0.5f);
  m_barChangeRate = CCPoint(1, 1);
  setSprite(sprite);
  setShaderProgram(
      CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
  return true;
}

CCProgressTimer::~CCProgressTimer() {
  if (m_sprite) {
    m_sprite->release();
  }
}

void CCProgressTimer::setPercentage(float percentage) {
  if (percentage != m_percentage) {
    m_percentage = clampOrLow(percentage, 0, 100);
    updateProgress();
  }
}

void CCProgressTimer::setSprite(CCSprite* sprite) {
  if (sprite == m_sprite) {
    return;
  }
  if (sprite) {
    sprite->retain();
  }
  if (m_sprite) {
    m_sprite->release();
  }
  m_sprite = sprite;
  if (sprite) {
    setContentSize(sprite->getContentSize());
  }
  m_vertexDataCount = 0;
}

void CCProgressTimer::setType(CCProgressTimerType type) {
  if (type != m_type) {
    m_vertexDataCount = 0;
    m_type = type;
  }
}

void CCProgressTimer::setReverseDirection(bool reverse) { setReverseProgress(reverse); }

void CCProgressTimer::setReverseProgress(bool reverse) {
  if (reverse == m_reverseDirection) {
    return;
  }
  m_reverseDirection = reverse;
  // A timer on show keeps showing, its shape now turned the other way.
  if (m_vertexDataCount > 0) {
    m_rewriteAll = true;
    updateProgress();
  }
}

void CCProgressTimer::setMidpoint(const CCPoint& midpoint) {
  m_midpoint = CCPoint(clampOrLow(midpoint.x, 0, 1), clampOrLow(midpoint.y, 0, 1));
  m_rewriteAll = true;
}

// Colour and opacity.

void CCProgressTimer::setColor(const ccColor3B& color) {
  if (m_sprite) {
    m_sprite->setColor(color);
    updateColor();
  }
}

ccColor3B CCProgressTimer::getColor() {
  return m_sprite ? m_sprite->getColor() : ccColor3B{255, 255, 255};
}

unsigned char CCProgressTimer::getOpacity() { return m_sprite ? m_sprite->getOpacity() : 255; }

void CCProgressTimer::setOpacity(unsigned char opacity) {
  if (m_sprite) {
    m_sprite->setOpacity(opacity);
    updateColor();
  }
}

void CCProgressTimer::updateColor() {
  if (!m_sprite) {
    return;
  }
  const ccColor4B color = m_sprite->getQuad().tl.colors;
  for (int i = 0; i < m_vertexDataCount; ++i) {
    m_vertexData[i].colors = color;
  }
}

// Building the vertex list.

CCPoint CCProgressTimer::boundaryCorner(int index) const {
  if (index > 3) {
    return CCPointZero;
  }
  const int high = m_reverseDirection ? 7 - 2 * index : 2 * index + 1;
  const int low = m_reverseDirection ? 6 - 2 * index : 2 * index;
  return CCPoint(static_cast<float>((kCornerBits >> high) & 1),
                 static_cast<float>((kCornerBits >> low) & 1));
}

void CCProgressTimer::setVertex(int index, const CCPoint& alpha) {
  const ccV3F_C4B_T2F_Quad& quad = m_sprite->getQuad();
  const CCPoint texAlpha =
      m_sprite->isTextureRectRotated() ? CCPoint(alpha.y, alpha.x) : alpha;
  ccV2F_C4B_T2F& vertex = m_vertexData[index];
  vertex.texCoords.u = quad.bl.texCoords.u * (1 - texAlpha.x) + quad.tr.texCoords.u * texAlpha.x;
  vertex.texCoords.v = quad.bl.texCoords.v * (1 - texAlpha.y) + quad.tr.texCoords.v * texAlpha.y;
  vertex.vertices.x = quad.bl.vertices.x * (1 - alpha.x) + quad.tr.vertices.x * alpha.x;
  vertex.vertices.y = quad.bl.vertices.y * (1 - alpha.y) + quad.tr.vertices.y * alpha.y;
}

void CCProgressTimer::updateProgress() {
  if (m_type == kCCProgressTimerTypeRadial) {
    updateRadial();
  } else {
    updateBar();
  }
}

void CCProgressTimer::updateRadial() {
  if (!m_sprite) {
    return;
  }
  const float alpha = m_percentage / 100.0f;
  const float angle = kTwoPi * (m_reverseDirection ? alpha : 1 - alpha);
  const CCPoint topMid(m_midpoint.x, 1);
  // The sweep's direction: 12 o'clock turned by the angle. The ray is cast
  // along it (never along a zero vector, even with the midpoint on the top
  // edge).
  const CCPoint direction = ccpRotateByAngle(CCPoint(0, 1), CCPointZero, angle);

  int index = 0;
  CCPoint hit = topMid;
  if (alpha == 1) {
    index = 4;
  } else if (alpha > 0) {
    // The ray leaves the square through one of five edges: the right part
    // of the top edge (up to the top centre), the three other sides in the
    // sweep's order, then the top edge's other part. Only edges the ray
    // crosses outwards count, so a midpoint on an edge does not stop the
    // ray where it starts.
    const CCPoint centre(0.5f, 0.5f);
    const CCPoint rayEnd = ccpAdd(m_midpoint, direction);
    float nearest = FLT_MAX;
    for (int i = 0; i <= 4; ++i) {
      const CCPoint start = i == 4 ? topMid : boundaryCorner(i % 4);
      const CCPoint end = i == 0 ? topMid : boundaryCorner((i + 3) % 4);
      CCPoint outward = ccpPerp(ccpSub(end, start));
      if (ccpDot(outward, ccpSub(start, centre)) < 0) {
        outward = ccpNeg(outward);
      }
      if (!(ccpDot(outward, direction) > 0)) {
        continue;
      }
      float s = 0;
      float t = 0;
      if (!ccpLineIntersect(start, end, m_midpoint, rayEnd, &s, &t)) {
        continue;
      }
      if ((i == 0 || i == 4) && (s < 0 || s > 1)) {
        continue;
      }
      // From a midpoint on the top edge the ray starts at the top centre,
      // where both parts meet: it leaves through the part it heads along.
      const CCPoint farEnd = i == 0 ? start : end;
      if ((i == 0 || i == 4) && m_midpoint.y == 1 &&
          !(ccpDot(direction, ccpSub(farEnd, topMid)) > 0)) {
        continue;
      }
      if (t >= 0 && t < nearest) {
        nearest = t;
        index = i;
      }
    }
    if (nearest < FLT_MAX) {
      hit = ccpAdd(m_midpoint, ccpMult(direction, nearest));
    }
  }

  const int count = index + 3;
  if (count == m_vertexDataCount && !m_rewriteAll) {
    updateColor();
  } else {
    m_vertexDataCount = count;
    updateColor();
    setVertex(0, m_midpoint);
    setVertex(1, topMid);
    for (int i = 0; i < index; ++i) {
      setVertex(i + 2, boundaryCorner(i));
    }
    m_rewriteAll = false;
  }
  setVertex(count - 1, hit);
}

void CCProgressTimer::updateBar() {
  if (!m_sprite) {
    return;
  }
  const float alpha = m_percentage / 100.0f;
  const CCPoint offset =
      ccpMult(CCPoint((1 - m_barChangeRate.x) + alpha * m_barChangeRate.x,
                      (1 - m_barChangeRate.y) + alpha * m_barChangeRate.y),
              0.5f);
  CCPoint min = ccpSub(m_midpoint, offset);
  CCPoint max = ccpAdd(m_midpoint, offset);
  if (min.x < 0) {
    max.x -= min.x;
    min.x = 0;
  }
  if (max.x > 1) {
    min.x -= max.x - 1;
    max.x = 1;
  }
  if (min.y < 0) {
    max.y -= min.y;
    min.y = 0;
  }
  if (max.y > 1) {
    min.y -= max.y - 1;
    max.y = 1;
  }

  if (!m_reverseDirection) {
    m_vertexDataCount = 4;
    setVertex(0, CCPoint(min.x, max.y));
    setVertex(1, CCPoint(min.x, min.y));
    setVertex(2, CCPoint(max.x, max.y));
    setVertex(3, CCPoint(max.x, min.y));
  } else {
    if (m_vertexDataCount != 8 || m_rewriteAll) {
      m_vertexDataCount = 8;
      setVertex(0, CCPoint(0, 1));
      setVertex(1, CCPoint(0, 0));
      setVertex(6, CCPoint(1, 1));
      setVertex(7, CCPoint(1, 0));
    }
    setVertex(2, CCPoint(min.x, max.y));
    setVertex(3, CCPoint(min.x, min.y));
    setVertex(4, CCPoint(max.x, max.y));
    setVertex(5, CCPoint(max.x, min.y));
  }
  m_rewriteAll = false;
  updateColor();
}

void CCProgressTimer::draw() {
  if (m_vertexDataCount == 0 || !m_sprite) {
    return;
  }
  ccGLStateEnable(m_glServerState);
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  const ccBlendFunc blend = m_sprite->getBlendFunc();
  ccGLStateBlendFunc(blend.src, blend.dst);
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagColor |
                               ccVertexAttribFlagTexCoords);
  CCTexture2D* texture = m_sprite->getTexture();
  ccGLStateBindTexture2D(texture ? texture->getName() : 0);
  constexpr GLsizei stride = sizeof(ccV2F_C4B_T2F);
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          &m_vertexData[0].vertices);
  gl::vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          &m_vertexData[0].colors);
  gl::vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          &m_vertexData[0].texCoords);
  if (m_type == kCCProgressTimerTypeRadial) {
    gl::drawArrays(GL_TRIANGLE_FAN, 0, m_vertexDataCount);
    ++ccDrawCallCount;
  } else if (!m_reverseDirection) {
    gl::drawArrays(GL_TRIANGLE_STRIP, 0, m_vertexDataCount);
    ++ccDrawCallCount;
  } else {
    gl::drawArrays(GL_TRIANGLE_STRIP, 0, m_vertexDataCount / 2);
    gl::drawArrays(GL_TRIANGLE_STRIP, 4, m_vertexDataCount / 2);
    ccDrawCallCount += 2;
  }
}

}  // namespace gx
