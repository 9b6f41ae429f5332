/*
 * Draws an animated sea off screen while enabled and shows the finished picture on a sprite, the
 * mirror, placed on a node of the game. startEffect loads the configuration and sprites once, or
 * moves the mirror to another node, and switches on update. Each update then runs a chain of
 * passes that hand the picture back and forth between the director's copy texture and the work
 * texture: tiles, stretch, colour wash, lights, composite and a flipped copy. The first pass
 * leaves its tile search in file-level arrays and m_bestColumn for the light pass, so the order is
 * fixed.
 */
#include "Classes/effects/Effects.h"

#include <cmath>
#include <cstdlib>

#include "Classes/effects/SeaConfig.h"
#include "Classes/effects/SeaMirrorSprite.h"
#include "Classes/effects/StripeField.h"
#include "engine/actions/CCActionGrid3D.h"
#include "engine/actions/CCRepeat.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/script/CCLuaEngine.h"

namespace gx {

namespace {

Effects* s_sharedEffects = nullptr;

/// Tile search of the sea pass, shared by every effect: the lowest row
/// position seen per column index and the row index chosen for it.
int32_t s_lowestRow[10];
// An entry is rewritten only when the search finds a visible tile in that column; otherwise it
// keeps its earlier value, which is still a row index from 0 to 9.
int32_t s_chosenRow[10];

/// Most lights in one column of repetitions, and columns with lights per tile.
constexpr int kMaxLights = 100;

lua_State* scriptState() {
  auto* engine = dynamic_cast<CCLuaEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine());
  return engine ? engine->getLuaState() : nullptr;
}

}  // namespace

Effects* Effects::sharedEffects() {
  if (!s_sharedEffects) s_sharedEffects = new Effects();
  return s_sharedEffects;
}

void Effects::purgeSharedEffects() {
  if (s_sharedEffects) {
    Effects* effects = s_sharedEffects;
    s_sharedEffects = nullptr;
    effects->release();
  }
}

Effects* Effects::create() {
  auto* effects = new Effects();
  effects->autorelease();
  return effects;
}

Effects::Effects() {
  const CCSize window = CCDirector::sharedDirector()->getWinSize();
  m_width = window.width;
  m_height = window.height;
  // createRenderTarget switches the effect on, so m_enabled is cleared after it; a new effect
  // stays idle until startEffect.
  createRenderTarget();
  m_enabled = false;
  CCTextureCache::sharedTextureCache()->addImage("newsea.png");
  CCTextureCache::sharedTextureCache()->addImage("newsealight.png");
}

Effects::~Effects() {
  if (m_mirror) {
    // The mirror may outlive this object, since the node it sits on holds it too, so it must drop
    // its link back first.
    m_mirror->forgetEffect();
    m_mirror->release();
  }
  if (m_seaSprite) m_seaSprite->release();
  if (m_lightSprite) m_lightSprite->release();
  if (m_lightComposite) m_lightComposite->release();
  if (m_workTexture) m_workTexture->release();
  if (m_colorProgram) m_colorProgram->release();
  if (m_textureProgram) m_textureProgram->release();
}

CCSprite* Effects::getMirrorSprite() const { return m_mirror; }

int Effects::startEffect(CCNode* node, uint32_t flags) {
  // Once per node: a game may start its effect at every scene it shows.
  if (!m_loggedStart) {
    m_loggedStart = true;
    CCLog("In startEffect. flag:%d m_uFlag:%d", flags & kTest, m_uFlag & flags);
  }
  if (flags & kSea) {
    // The flag stays set even when beginEffectSea gives up; m_seaSprite is still null then, so the
    // next start tries the whole set-up again.
    m_uFlag |= kSea;
    if (m_seaSprite) {
      showSeaOn(node);
    } else {
      beginEffectSea(node);
    }
  }
  if ((flags & kTest) && !(m_uFlag & kTest)) {
    m_uFlag |= kTest;
    beginEffectTest();
  }
  scheduleUpdate();
  m_enabled = true;
  return 1;
}

// Pauses rather than tears down: update and beginVisit both test m_enabled, while the sprites, the
// flags and the mirror with its last picture stay for the next startEffect.
void Effects::stopEffect(uint32_t flag) {
  CCLog("In stopEffect. flag:%d m_uFlag:%d", flag, m_uFlag);
  m_enabled = false;
}

void Effects::createRenderTarget() {
  m_enabled = true;
  if (m_workTexture) {
    return;
  }
  m_workTexture = CCRenderTexture::create(static_cast<int>(m_width), static_cast<int>(m_height),
                                          kCCTexture2DPixelFormat_RGBA8888);
  if (!m_workTexture) {
    CCLog("Effects: cannot make the work render texture of %g x %g", m_width, m_height);
    return;
  }
  m_workTexture->retain();
  CCTexture2D* texture = m_workTexture->getSprite()->getTexture();
  m_lightComposite = CCSprite::createWithTexture(texture);
  m_lightComposite->retain();
  if (m_mirror) m_mirror->setTexture(texture);
}

void Effects::releaseRenderTarget() {
  m_enabled = false;
  if (m_lightComposite) m_lightComposite->release();
  if (m_workTexture) m_workTexture->release();
  m_lightComposite = nullptr;
  m_workTexture = nullptr;
}

void Effects::onMirrorCleanup(SeaMirrorSprite* mirror) {
  // Only the current mirror counts: one left behind on another node may be cleaned up later and
  // must not stop the sea.
  if (mirror == m_mirror) unscheduleUpdate();
}

void Effects::update(float dt) {
  if (!m_enabled || !(m_uFlag & kSea) || !m_workTexture || !m_seaSprite) {
    return;
  }
  CCRenderTexture* screen = CCDirector::sharedDirector()->prepareCopyPass();
  if (!screen) {
    if (!m_loggedNoScreen) {
      CCLog("Effects: no screen render texture; the sea is not drawn");
      m_loggedNoScreen = true;
    }
    return;
  }
  updateEffectSea(dt, screen);
}

void Effects::draw() {}

bool Effects::beginVisit() { return m_enabled && CCNode::beginVisit(); }

void Effects::beginEffectSea(CCNode* node) {
  if (m_seaSprite || !node) {
    return;
  }
  SeaConfig& config = seaConfig();
  CCLog("Load EffectSea Config");
  loadSeaConfig(scriptState(), config);
  CCTextureCache* cache = CCTextureCache::sharedTextureCache();
  CCTexture2D* sea = cache->addImage("newsea.png");
  CCTexture2D* light = cache->addImage("newsealight.png");
  if (!sea || !light || !m_workTexture) {
    CCLog("Effects: the sea needs \"newsea.png\", \"newsealight.png\" and a work texture");
    return;
  }
  ccTexParams params = {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
  sea->setTexParameters(&params);
  // The texture's size replaces any interval from the configuration, so this must follow
  // loadSeaConfig. A texture 256 pixels wide puts the ten columns at 0, 256 and so on to 2304, and
  // the pattern repeats after 2560.
  config.xInterval = static_cast<float>(sea->getPixelsWide());
  config.yInterval = static_cast<float>(sea->getPixelsHigh());
  CCLog("In beginEffectSea");
  // Looked up once: a lookup by name costs an allocation every frame.
  CCShaderCache* shaders = CCShaderCache::sharedShaderCache();
  m_colorProgram = shaders->programForKey(kCCShader_PositionColor);
  m_textureProgram = shaders->programForKey(kCCShader_PositionTextureColor);
  if (m_colorProgram) m_colorProgram->retain();
  if (m_textureProgram) m_textureProgram->retain();
  m_seaSprite = CCSprite::createWithTexture(sea);
  m_seaSprite->setScale(config.spriteScale);
  m_seaSprite->retain();
  m_lightSprite = CCSprite::createWithTexture(light);
  m_lightSprite->setScale(config.spriteScale);
  m_lightSprite->retain();
  const float cycle = config.lightInterval + config.lightDuration;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      m_tileX[i][j] = static_cast<int32_t>(i * config.xInterval);
      m_tileY[i][j] = static_cast<int32_t>(j * config.yInterval);
      // The remainder over 32767 lies between 0 and 1, so the tiles start at scattered points of
      // the light cycle instead of flashing in step. With a cycle of 4, a remainder of 16384 gives
      // about 2.
      m_lightPhase[i][j] = static_cast<float>(std::rand() % 32768) / 32767.0f * cycle;
    }
  }
  m_ox = m_oy = m_time = 0;
  showSeaOn(node);
  CCDirector* director = CCDirector::sharedDirector();
  const CCSize window = director->getWinSize();
  CCEGLViewProtocol* view = director->getOpenGLView();
  const float viewportY = view ? view->getViewPortRect().origin.y : 0;
  const SeaProjection projection = seaProjection(window.width, window.height, viewportY);
  m_projectionL = projection.l;
  m_projectionM = projection.m;
  buildMesh();
}

void Effects::showSeaOn(CCNode* node) {
  if (!node || !m_workTexture) {
    return;
  }
  if (m_mirror && m_mirror->getParent() != node) {
    // A mirror left on a node the game keeps (a pushed scene) shows the sea
    // there until that node is cleaned up; one without a node is done with.
    m_mirror->forgetEffect();
    if (!m_mirror->getParent()) m_mirror->stopAllActions();
    m_mirror->release();
    m_mirror = nullptr;
  }
  if (!m_mirror) {
    m_mirror = SeaMirrorSprite::create(m_workTexture->getSprite()->getTexture(), this);
    if (!m_mirror) {
      CCLog("Effects: cannot make the sprite that shows the sea");
      return;
    }
    m_mirror->retain();
    m_mirror->setPosition(CCPoint(m_width / 2, m_height / 2));
    node->addChild(m_mirror, -1);
  }
  // A cleanup of the node stopped the waves; starting again brings them back.
  if (m_mirror->numberOfRunningActions() == 0) runSeaWaves(m_mirror, this);
}

void Effects::beginEffectTest() {
  CCLog("In beginEffectTest");
  CCNode* field = createStripeField();
  if (!field) {
    return;
  }
  // The scale is set on this effect, not on the field, so updateEffectSea multiplies it into its
  // own scales as well.
  setScale(0.5f);
  field->setPosition(CCPoint(0, 0));
  runSeaWaves(field, field);
  addChild(field);
  m_testNode = field;
}

void Effects::runSeaWaves(CCNode* node, CCNode* reference) {
  const SeaConfig& config = seaConfig();
  CCWaves* waves = CCWaves::create(config.wavesDuration, CCSize(20, 20), static_cast<unsigned int>(config.wavesNum),
                                   config.wavesAmplitude, true, false, reference);
  if (waves) node->runAction(CCRepeatForever::create(waves));
}

// Makes a 10 by 10 grid over the window: 121 corners and 600 indices. Corner (a, b) is number 11a
// + b, so (2, 3) is 25 and in a 960 by 640 window sits at (192, 192) with texture point (0.2,
// 0.3). The white colours are overwritten by drawWashPass before each use.
void Effects::buildMesh() {
  m_positions.assign(121 * 3, 0);
  m_colors.assign(121, ccColor4B{255, 255, 255, 255});
  m_texCoords.assign(121 * 2, 0);
  m_indices.assign(600, 0);
  for (int a = 0; a <= 10; ++a) {
    for (int b = 0; b <= 10; ++b) {
      const int index = 11 * a + b;
      const float x = a * m_width / 10;
      const float y = b * m_height / 10;
      m_positions[3 * index] = x;
      m_positions[3 * index + 1] = y;
      m_texCoords[2 * index] = x / m_width;
      m_texCoords[2 * index + 1] = y / m_height;
    }
  }
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      // p and q are the lower left and lower right corners of the cell. Cell (2, 3) has p = 25 and
      // q = 36; its triangles 25, 36, 26 and 36, 37, 26 go to indices 192 to 197.
      const uint16_t p = static_cast<uint16_t>(11 * i + j);
      const uint16_t q = static_cast<uint16_t>(11 * (i + 1) + j);
      uint16_t* quad = &m_indices[6 * (i + 10 * j)];
      quad[0] = p;
      quad[1] = q;
      quad[2] = static_cast<uint16_t>(p + 1);
      quad[3] = q;
      quad[4] = static_cast<uint16_t>(q + 1);
      quad[5] = static_cast<uint16_t>(p + 1);
    }
  }
}

// The passes run outside the normal draw, so the program, GL state and matrices are set by hand.
// Call it after begin on the target, because the built-in uniforms take the matrices current at
// that moment. A null program leaves the current one in place.
void Effects::useOwnProgram(CCGLProgram* program) {
  if (!program) {
    return;
  }
  setShaderProgram(program);
  ccGLStateEnable(static_cast<ccGLServerState>(getGLServerState()));
  program->use();
  program->setUniformsForBuiltins();
}

void Effects::updateEffectSea(float dt, CCRenderTexture* screen) {
  const SeaConfig& config = seaConfig();
  float sx = 1;
  float sy = 1;
  for (CCNode* node = this; node; node = node->getParent()) {
    sx *= node->getScaleX();
    sy *= node->getScaleY();
  }
  const CCPoint world = convertToWorldSpace(CCPoint(0, 0));
  m_view = SeaView{m_width, m_height, m_projectionL, world.x, world.y, sx, sy, config.mapWidth, config.mapHeight};

  // Offsets and time stay within their periods: the picture is the same.
  const float cycle = config.lightInterval + config.lightDuration;
  m_time += dt;
  // A cycle of zero is left out, because fmod by zero gives a NaN that m_time would never lose.
  if (cycle > 0) m_time = std::fmod(m_time, cycle);
  // fmod keeps the sign, so a negative speed gives offsets down to just above minus ten intervals.
  // With an interval of 256, an offset of 2570 wraps to 10.
  m_ox = std::fmod(m_ox + config.moveXSpeed * dt, 10 * config.xInterval);
  m_oy = std::fmod(m_oy + config.moveYSpeed * dt, 10 * config.yInterval);

  const double u = m_projectionL * (world.x * kSeaSin - world.y * kSeaCos);
  const double v = m_projectionL * (world.x * kSeaCos + world.y * kSeaSin);
  // A map scaled to nothing (or flipped) has no tiles to walk: the mirror
  // keeps the last picture.
  if (!(sx * config.xInterval > kMinTileStep) || !(sy * config.yInterval > kMinTileStep) ||
      !std::isfinite(world.x) || !std::isfinite(world.y)) {
    // The step tests are written as "not greater" so that a NaN scale lands here too. Going on
    // could start tile loops whose step is zero, negative or lost in an infinite position, and
    // they would not end.
    return;
  }
  const SeaGrid grid = seaGrid(m_view, config.xInterval, config.yInterval, m_ox, m_oy, static_cast<float>(u),
                               static_cast<float>(v), m_projectionM, config.disScale);
  CCSprite* screenSprite = screen->getSprite();

  kmGLPushMatrix();
  kmGLLoadIdentity();
  // Two textures take turns: the sea pass fills screen, the stretch pass copies it to the work
  // texture, the wash pass brings it back tinted, and only then may the light pass clear the work
  // texture. The light pass also needs the columns and rows the sea pass chose.
  drawSeaPass(screen, grid);
  if (m_width > 0) drawStretchPass(screenSprite, grid);
  drawWashPass(screen);
  drawLightPass(grid);

  // Lights onto the sea.
  screen->begin();
  useOwnProgram(m_colorProgram);
  const float stretch = grid.gridWidth > m_width ? 1 : seaStretch(m_view, config.disScale);
  // This blend multiplies the light by the sea and adds the sea times its alpha. Where that alpha
  // is 1, black leaves the sea alone, and a light of 0.5 over a sea value of 0.4 gives 0.6.
  m_lightComposite->setBlendFunc({GL_DST_COLOR, GL_DST_ALPHA});
  m_lightComposite->setScaleX(stretch);
  m_lightComposite->setPosition(CCPoint(m_width * stretch / 2, m_height / 2));
  m_lightComposite->visit();
  m_lightComposite->setScaleX(1);
  screen->end();

  // The flip into the work texture, which the mirror shows.
  m_workTexture->beginWithClear(0, 0, 0, 0);
  useOwnProgram(m_colorProgram);
  screenSprite->setFlipY(!screenSprite->isFlipY());
  screenSprite->setPosition(CCPoint(m_width / 2, m_height / 2));
  screenSprite->visit();
  screenSprite->setFlipY(!screenSprite->isFlipY());
  m_workTexture->end();
  kmGLPopMatrix();
}

void Effects::drawSeaPass(CCRenderTexture* screen, const SeaGrid& grid) {
  const SeaConfig& config = seaConfig();
  const float a = grid.stepX;
  const float b = grid.stepY;
  const float right = m_width + a;
  const float top = m_height + b;
  const float stretchX = grid.stretch * m_view.scaleX;

  // Search: the lowest visible row of each column, and the leftmost column.
  for (int32_t& row : s_lowestRow) row = 1000000000;
  float smallestX = 1e9f;
  m_bestColumn = 0;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      const float y0 = m_view.scaleY * m_tileY[i][j] - grid.originY;
      for (float x = grid.originX + stretchX * m_tileX[i][j]; x < right; x += grid.gridWidth) {
        for (float y = y0; y < top; y += grid.gridHeight) {
          if (!(x > -a && y > -b)) continue;
          if (y < s_lowestRow[i]) {
            s_lowestRow[i] = static_cast<int32_t>(y);
            s_chosenRow[i] = j;
            break;
          }
          if (x < smallestX) {
            smallestX = x;
            m_bestColumn = i;
          }
        }
      }
    }
  }

  screen->beginWithClear(0, 0, 0, 0);
  m_seaSprite->setScaleX(stretchX * config.spriteScale);
  m_seaSprite->setScaleY(m_view.scaleY * config.spriteScale);
  // After each tile the next must lie beyond one step back from it, so earlier repetitions are
  // passed over. With b = 80 and a gridHeight of 800, a tile at y = 40 sets the threshold to -40;
  // a next row starting at -680 is skipped there and drawn at 120.
  float xThreshold = -2 * a;
  for (int column = 0; column < grid.columns; ++column) {
    const int i = (m_bestColumn + column) % 10;
    float yThreshold = -2 * b;
    // Thirteen steps over ten row indices come back to the first three, which the raised threshold
    // moves to a higher repetition, if one is below the top.
    for (int row = 0; row < 13; ++row) {
      const int j = (s_chosenRow[i] + row) % 10;
      const float y0 = m_view.scaleY * m_tileY[i][j] - grid.originY;
      bool drawn = false;
      for (float x = grid.originX + stretchX * m_tileX[i][j]; x < right && !drawn; x += grid.gridWidth) {
        for (float y = y0; y < top; y += grid.gridHeight) {
          if (x > xThreshold && y > yThreshold) {
            m_seaSprite->setPosition(CCPoint(x, y));
            m_seaSprite->visit();
            yThreshold = y - b;
            xThreshold = x - a;
            drawn = true;
            break;
          }
        }
      }
    }
  }
  screen->end();
}

void Effects::drawStretchPass(CCSprite* screenSprite, const SeaGrid& grid) {
  const float disScale = seaConfig().disScale;
  const bool wide = grid.gridWidth > m_width;
  m_workTexture->beginWithClear(0, 0, 0, 0);
  useOwnProgram(m_colorProgram);
  float x0 = 0;
  float factor = wide ? 1 : seaStretch(m_view, disScale);
  while (x0 < m_width) {
    screenSprite->setScaleX(factor);
    for (float y = m_height / 2; y > -m_height / 2; y -= grid.gridHeight) {
      screenSprite->setPosition(CCPoint(x0 + m_width * factor / 2, y));
      screenSprite->visit();
    }
    screenSprite->setScaleX(1);
    x0 += grid.gridWidth * factor;
    // With disScale below 1, a copy gets narrower the farther right it starts: at 0.8, with x0 -
    // worldX at half of scaleX * kSeaStretchWidth, the factor is 0.9. The floor of 0.1 keeps x0
    // moving so that the loop ends. A wide grid passes the right edge after one copy.
    factor = wide ? 1
                  : std::max(0.1f, 1 - (x0 - m_view.worldX) * (1 - disScale) / (m_view.scaleX * kSeaStretchWidth));
  }
  m_workTexture->end();
}

void Effects::drawWashPass(CCRenderTexture* screen) {
  for (int index = 0; index < 121; ++index) {
    m_colors[index] = seaColorAt(m_view, m_positions[3 * index], m_positions[3 * index + 1]);
  }
  screen->beginWithClear(0, 0, 0, 0);
  useOwnProgram(m_textureProgram);
  ccGLStateBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  ccGLStateBindTexture2D(m_workTexture->getSprite()->getTexture()->getName());
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagColor | ccVertexAttribFlagTexCoords);
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, m_positions.data());
  gl::vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_texCoords.data());
  gl::vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_colors.data());
  gl::drawElements(GL_TRIANGLES, 600, GL_UNSIGNED_SHORT, m_indices.data());
  ++ccDrawCallCount;
  screen->end();
}

void Effects::drawLightPass(const SeaGrid& grid) {
  const SeaConfig& config = seaConfig();
  const float a = grid.stepX;
  const float b = grid.stepY;
  const float stretchX = grid.stretch * m_view.scaleX;
  m_workTexture->beginWithClear(0, 0, 0, 0);
  useOwnProgram(m_colorProgram);
  for (int column = 0; column < grid.columns; ++column) {
    const int i = (m_bestColumn + column) % 10;
    for (int row = 0; row < 13; ++row) {
      const int j = (s_chosenRow[i] + row) % 10;
      m_seaSprite->setScaleX(stretchX * config.spriteScale);
      m_seaSprite->setScaleY(m_view.scaleY * config.spriteScale);
      m_lightSprite->setScaleX(stretchX * config.spriteScale);
      m_lightSprite->setScaleY(m_view.scaleY * config.spriteScale);
      const float level = lightLevel(m_time, m_lightPhase[i][j], config.lightInterval, config.lightDuration);
      const float y0 = m_view.scaleY * m_tileY[i][j] - grid.originY;
      // The caps limit how many lights one tile index draws; a column without a light does not use
      // up any of the allowance.
      int litColumns = 0;
      for (float x = grid.originX + stretchX * m_tileX[i][j]; x < m_width + a && litColumns < kMaxLights;
           x += grid.gridWidth) {
        int lights = 0;
        for (float y = y0; y < m_height + b && lights < kMaxLights; y += grid.gridHeight) {
          const float f = lightFactorAt(m_view, x, y);
          // Both limits apply: level 1 with f = 0.15 is skipped although the product passes, while
          // level 0.5 with f = 0.6 is drawn with opacity 76. The product must stay within 0 to 1
          // to fit the byte.
          if (x > -2 * a && y > -2 * b && level * f > 0.02f && f > 0.2f) {
            m_lightSprite->setOpacity(static_cast<uint8_t>(level * f * 255));
            m_lightSprite->setPosition(CCPoint(x, y));
            m_lightSprite->visit();
            ++lights;
          }
        }
        if (lights > 0) ++litColumns;
      }
    }
  }
  m_workTexture->end();
}

}  // namespace gx
