#pragma once

#include <cstdint>
#include <vector>

#include "Classes/effects/SeaMath.h"
#include "engine/core/CCNode.h"

namespace gx {

class CCGLProgram;
class CCRenderTexture;
class CCSprite;
class CCTexture2D;
class SeaMirrorSprite;

/// The animated sea under the world map. Started on a target node, it
/// redraws every frame a window-sized picture of the sea into its work
/// render texture (a drifting tiled sea, an optional horizontal stretch, a
/// colour wash around the map's centre, pulsing lights, a flip) using the
/// director's screen render texture as scratch, and shows it through a
/// mirror sprite behind the target's children that runs endless waves with
/// the effect as reference node. The waves keep the effect alive; cleaning
/// up the target stops them and the effect's update. Started again, on the
/// same target or another, the effect shows the sea there. A diagnostic "test"
/// effect draws a field of random diagonal stripes as the effect's child.
/// Tuning comes from the Lua globals of `SeaConfig`. The update runs only
/// while the effect is part of the running scene.
class Effects : public CCNode {
 public:
  /// Bit of `m_uFlag` and of the start flags: the sea.
  static constexpr uint32_t kSea = 0x1;
  /// Bit of the test effect.
  static constexpr uint32_t kTest = 0x100;
  /// Smallest tile step, in points, for which the sea is drawn.
  static constexpr float kMinTileStep = 1.0f;

  /// The single shared effect, made on first use, never autoreleased.
  static Effects* sharedEffects();
  /// Destroys the shared effect (before the GL context goes); the next
  /// `sharedEffects` makes a new one.
  static void purgeSharedEffects();
  /// A further, independent effect, autoreleased.
  static Effects* create();

  Effects();
  ~Effects() override;

  /// Builds the sea on `node` (bit 0 of `flags`) and the test effect (bit
  /// 8), each once per effect; then schedules the update and enables the
  /// effect. Returns 1. A null node builds no sea. Once built, the sea
  /// shows on the node of the latest start, however the earlier one went:
  /// a cleaned-up node gets its waves back, another node gets a mirror of
  /// its own (an earlier node the game keeps keeps its mirror until it is
  /// cleaned up).
  virtual int startEffect(CCNode* node, uint32_t flags);
  /// Disables the effect: the mirror keeps the last picture. Bits stay set.
  virtual void stopEffect(uint32_t flag);
  /// Enables the effect; makes the work render texture when missing and
  /// gives the mirror its texture.
  virtual void createRenderTarget();
  /// Disables the effect and releases the work render texture.
  virtual void releaseRenderTarget();

  /// When enabled with the sea started and a work texture: one frame of the
  /// sea through the director's screen render texture (skipped, with one
  /// log line, when there is none).
  void update(float dt) override;
  /// Draws nothing.
  void draw() override;

 protected:
  /// When disabled the node is not visited (enabled: the test effect's
  /// stripes).
  bool beginVisit() override;

 public:

  uint32_t getFlag() const { return m_uFlag; }
  bool isEnabled() const { return m_enabled; }
  /// The sprite behind the target's children that shows the sea, or null.
  CCSprite* getMirrorSprite() const;
  CCRenderTexture* getWorkTexture() const { return m_workTexture; }
  /// The drift offsets and running time (kept within their periods).
  float getDriftX() const { return m_ox; }
  float getDriftY() const { return m_oy; }
  float getTime() const { return m_time; }
  /// The frame's view and grid as last computed by `update`.
  const SeaView& getView() const { return m_view; }

  /// Called by the mirror when its target is cleaned up: stops the update.
  void onMirrorCleanup(SeaMirrorSprite* mirror);

 private:
  void beginEffectSea(CCNode* node);
  void beginEffectTest();
  /// Puts the mirror on `node` (a new one when it shows on another node)
  /// and waves it.
  void showSeaOn(CCNode* node);
  void runSeaWaves(CCNode* node, CCNode* reference);
  void updateEffectSea(float dt, CCRenderTexture* screen);
  void useOwnProgram(CCGLProgram* program);
  void drawSeaPass(CCRenderTexture* screen, const SeaGrid& grid);
  void drawStretchPass(CCSprite* screenSprite, const SeaGrid& grid);
  void drawWashPass(CCRenderTexture* screen);
  void drawLightPass(const SeaGrid& grid);
  void buildMesh();

  uint32_t m_uFlag = 0;
  bool m_enabled = false;
  CCNode* m_testNode = nullptr;
  CCSprite* m_seaSprite = nullptr;
  CCSprite* m_lightSprite = nullptr;
  int32_t m_tileX[10][10] = {};
  int32_t m_tileY[10][10] = {};
  float m_lightPhase[10][10] = {};
  /// The leftmost tile column found by the sea pass's search.
  int m_bestColumn = 0;
  float m_ox = 0;
  float m_oy = 0;
  float m_time = 0;
  SeaMirrorSprite* m_mirror = nullptr;
  CCRenderTexture* m_workTexture = nullptr;
  CCSprite* m_lightComposite = nullptr;
  float m_width = 0;
  float m_height = 0;
  float m_projectionL = 0;
  float m_projectionM = 0;
  SeaView m_view;
  std::vector<float> m_positions;
  std::vector<ccColor4B> m_colors;
  std::vector<float> m_texCoords;
  std::vector<uint16_t> m_indices;
  /// "ShaderPositionColor" and "ShaderPositionTextureColor", retained.
  CCGLProgram* m_colorProgram = nullptr;
  CCGLProgram* m_textureProgram = nullptr;
  bool m_loggedNoScreen = false;
  bool m_loggedStart = false;  // the first start is logged, not every one
};

}  // namespace gx
