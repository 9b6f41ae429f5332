#pragma once

#include <GLES2/gl2.h>

#include "engine/core/CCGeometry.h"
#include "engine/nodes/CCParticleSystem.h"

namespace gx {

class CCSpriteFrame;

/// The drawable particle system: every live particle is one square,
/// textured, tinted quad, turned by the particle's rotation.
///
/// Standing alone it owns the quads, a fixed index array, a vertex array
/// object and two GL buffers; each update writes the live particles' quads,
/// uploads them, and `draw` draws them in one call. In a batch node it owns
/// none of these and writes its quads into its range of the batch node's
/// atlas instead. A system without a texture draws nothing.
class CCParticleSystemQuad : public CCParticleSystem {
 public:
  /// Uninitialised: an init call must follow.
  CCParticleSystemQuad() = default;
  /// Outside a batch node: frees the quads and indices and deletes the GL
  /// objects.
  ~CCParticleSystemQuad() override;

  /// A system read from a definition file, autoreleased; null when refused.
  static CCParticleSystemQuad* create(const char* plistFile);
  /// A system for 150 particles, autoreleased; null when init fails.
  static CCParticleSystemQuad* create();

  /// The base init, then the quads, indices and GL objects of the total and
  /// the program "ShaderPositionTextureColor". False with a log line when
  /// any of them cannot be had.
  bool initWithTotalParticles(unsigned int numberOfParticles) override;

  /// `setTextureWithRect` over the whole texture; null is ignored.
  void setTexture(CCTexture2D* texture) override;
  /// Takes the texture (unless it has the current one's GL name) and shows
  /// the rectangle (points) on every quad; null is ignored.
  void setTextureWithRect(CCTexture2D* texture, const CCRect& rect);
  /// The frame's texture and rectangle; nothing for a null frame or a frame
  /// of the current texture.
  void setDisplayFrame(CCSpriteFrame* spriteFrame);

  /// Colour and corners of the particle's quad at `newPosition`.
  void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) override;
  /// Uploads the live particles' quads.
  void postStep() override;
  /// The live quads in one draw call; nothing without a texture or in a
  /// batch node.
  void draw() override;

  /// Grows the arrays and GL buffers when more particles are asked than
  /// allocated (the texture rectangle is shown again on the fresh quads);
  /// then every live particle dies at the next update. Refused with a log
  /// line above the limit or while in a batch node; a failed growth keeps
  /// the old total (logged).
  void setTotalParticles(unsigned int totalParticles) override;
  /// Joining a batch node copies the quads into its atlas and frees the own
  /// arrays and GL objects; leaving makes them anew with the batch node's
  /// texture.
  void setBatchNode(CCParticleBatchNode* batchNode) override;

 private:
  /// Fresh zeroed quads and indices for the total; false when memory runs out.
  bool allocateQuadArrays();
  void freeQuadArrays();
  void fillQuadIndices();
  /// The vertex array object, vertex buffer (the whole quad array) and
  /// index buffer, made anew.
  void createVertexBuffers();
  void deleteVertexBuffers();
  /// Writes the texture coordinates of `rect` (points) into every quad of
  /// the system.
  void setTexCoordsForRect(const CCRect& rect);
  /// The quads the system writes: its own, or its range of the atlas.
  ccV3F_C4B_T2F_Quad* systemQuads();

  ccV3F_C4B_T2F_Quad* m_quads = nullptr;
  GLushort* m_indices = nullptr;
  GLuint m_vao = 0;
  GLuint m_buffers[2] = {0, 0};
  /// The rectangle the quads show, in points; grown quads get it again.
  CCRect m_textureRect;
};

}  // namespace gx
