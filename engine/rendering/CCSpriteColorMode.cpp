// The sprite's colour modes and its pulsing shadow.

#include <GLES2/gl2.h>

#include "engine/core/CCDirector.h"
#include "engine/core/CCScheduler.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"

namespace gx {
namespace {

// Modes run from 0, the plain texture-and-colour program, to this value. The program table has one
// more entry than this because mode 0 counts too.
constexpr unsigned int kMaxColorMode = 6;

// Indexed by mode. The order must agree with bandsOf: modes 1 and 2 use one band, 3 and 4 two, 5
// and 6 three.
const char* const kColorModePrograms[kMaxColorMode + 1] = {
    kCCShader_PositionTextureColor,
    kCCShader_PositionTextureColorMapping,
    kCCShader_PositionTextureColorSelection,
    kCCShader_PositionTextureColorMappingX2,
    kCCShader_PositionTextureColorSelectionX2,
    kCCShader_PositionTextureColorMappingX3,
    kCCShader_PositionTextureColorSelectionX3,
};

// Row is the band, column the parameter. The columns must keep the order of the values array in
// setColorModeParam, since sendColorModeUniforms pairs both by index.
const char* const kBandUniforms[3][6] = {
    {"u_thresA", "u_thresB", "u_thresOffset", "u_perH", "u_perS", "u_perV"},
    {"u_thresA_x2", "u_thresB_x2", "u_thresOffset_x2", "u_perH_x2", "u_perS_x2", "u_perV_x2"},
    {"u_thresA_x3", "u_thresB_x3", "u_thresOffset_x3", "u_perH_x3", "u_perS_x3", "u_perV_x3"},
};

/// Bands used by a colour mode above 0.
int bandsOf(int mode) { return mode > 4 ? 3 : mode > 2 ? 2 : 1; }

/// The shadow pulse turns at these opacities.
constexpr uint8_t kShadowLow = 20;
constexpr uint8_t kShadowHigh = 240;
constexpr uint8_t kShadowUp = 10;
// Added in uint8_t arithmetic this subtracts 10: 240 + 246 = 486, which wraps to 230.
constexpr uint8_t kShadowDown = 246;  // -10 modulo 256

}  // namespace

bool CCSprite::setColorMode(unsigned int mode) {
  if (mode > kMaxColorMode) {
    return false;
  }
  if (static_cast<int>(mode) == m_colorMode) {
    return true;
  }
  m_colorMode = static_cast<int>(mode);
  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kColorModePrograms[mode]));
  // The band locations are looked up in the new program at the next draw.
  m_colorModeProgram = nullptr;
  return true;
}

// Bands count from 1. The values are only stored here and reach the shader in
// sendColorModeUniforms, so they can be set before the mode that uses them; any other band number
// is ignored.
void CCSprite::setColorModeParam(int band, float thresA, float thresB, float thresOffset,
                                 float perH, float perS, float perV) {
  if (band < 1 || band > 3) {
    return;
  }
  float* parameters = m_colorModeBands[band - 1].parameters;
  const float values[6] = {thresA, thresB, thresOffset, perH, perS, perV};
  for (int i = 0; i < 6; ++i) {
    parameters[i] = values[i];
  }
}

void CCSprite::sendColorModeUniforms() {
  if (m_colorMode == 0 || !m_shaderProgram) {
    return;
  }
  const int bands = bandsOf(m_colorMode);
  // Uniform locations belong to one link of one program, so a different program or a relink makes
  // the stored ones stale. Only the bands of the current mode are looked up; setColorMode clears
  // m_colorModeProgram so that a mode with more bands gets its locations too.
  if (m_colorModeProgram != m_shaderProgram ||
      m_colorModeLinkGeneration != m_shaderProgram->getLinkGeneration()) {
    for (int band = 0; band < bands; ++band) {
      for (int i = 0; i < 6; ++i) {
        m_colorModeBands[band].locations[i] =
            m_shaderProgram->CCGetUniformLocation(kBandUniforms[band][i]);
      }
    }
    m_colorModeProgram = m_shaderProgram;
    m_colorModeLinkGeneration = m_shaderProgram->getLinkGeneration();
  }
  for (int band = 0; band < bands; ++band) {
    const ColorModeBand& b = m_colorModeBands[band];
    for (int i = 0; i < 6; ++i) {
      m_shaderProgram->setUniformLocationWith1f(b.locations[i], b.parameters[i]);
    }
  }
}

void CCSprite::setShadow(bool on) {
  m_shadow = on;
  // From 255 the first step gives 245, which stepShadowPulse clamps to 240. Clearing
  // m_shadowPulsed lets that step happen at the next visit, whatever frame step was recorded
  // before.
  m_shadowPulseValue = 255;
  m_shadowPulseStep = kShadowDown;
  m_shadowPulsed = false;
}

void CCSprite::updateShadow() {
  // A visit in the frame step the pulse last moved in draws it as it stands.
  const unsigned int frameStep = CCDirector::sharedDirector()->getScheduler()->getFrameSteps();
  // A sprite visited several times in one frame step moves its pulse once, so its speed does not
  // depend on the number of visits.
  if (!m_shadowPulsed || frameStep != m_shadowPulseFrameStep) {
    m_shadowPulsed = true;
    m_shadowPulseFrameStep = frameStep;
    stepShadowPulse();
  }
  drawGlow();
}

void CCSprite::stepShadowPulse() {
  // The value falls 240, 230 and so on to 20, where the step turns to +10, then climbs back to 240
  // and turns again. Turning at 20 keeps the downward step from wrapping below 0.
  m_shadowPulseValue = static_cast<uint8_t>(m_shadowPulseValue + m_shadowPulseStep);
  if (m_shadowPulseValue <= kShadowLow) {
    m_shadowPulseValue = kShadowLow;
    m_shadowPulseStep = kShadowUp;
  } else if (m_shadowPulseValue >= kShadowHigh) {
    m_shadowPulseValue = kShadowHigh;
    m_shadowPulseStep = kShadowDown;
  }
}

}  // namespace gx
