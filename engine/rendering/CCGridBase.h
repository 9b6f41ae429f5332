#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"
#include "engine/core/kmMat4.h"
#include "engine/rendering/ccDrawTarget.h"

namespace gx {

class CCGLProgram;
class CCGrabber;
class CCNode;
class CCTexture2D;

/// An effect grid: while active, a node's drawing (the node and its
/// children) is captured into the grid's texture through a `CCGrabber`, and
/// the texture is drawn back through a mesh that effects move every frame.
/// `CCGrid3D` is one continuous sheet, `CCTiledGrid3D` one quad per tile.
///
/// The grid works in the points of the target being drawn, those its
/// projection maps (the window's design points; inside a render texture's
/// pass, the pass's own when its projection carries them): the node is
/// captured at the content scale, a point q at texture pixel q x the content
/// scale, and the mesh is laid out in those points. `afterDraw` draws the
/// mesh under a fixed placement: rotated 45 degrees about z, moved down by t
/// and scaled by s, with Ww, Hw the window size in points (the design):
///   t = Ww x 0.7071067811865476 x 1.1
///   s = (Ww / Hw + 1) x 0.7071067811865476 x 1.1
/// (a mesh vertex is scaled first, then moved, then rotated), so the picture
/// lands on the same design points at every window shape, policy and content
/// scale. Main thread only, with the GL context current.
class CCGridBase : public CCObject {
 public:
  ~CCGridBase() override;

  /// Inactive, reuse count 0, capturing into `texture` (retained); the step
  /// is the texture's content size (points) divided by the grid size. False
  /// with a log line for a null texture, a grid size that is not whole
  /// numbers from 1 up to the mesh's limits, or a texture that cannot be
  /// drawn into.
  bool initWithSize(const CCSize& gridSize, CCTexture2D* texture, bool flipped);
  /// As above with a private texture, cleared to zero, of the window's
  /// pixel size rounded up to powers of two. False with a log line when the
  /// window is a size no texture can hold.
  bool initWithSize(const CCSize& gridSize);

  /// Whether a texture of `pixels` can be made for a grid: each side from 1
  /// to the GL's largest texture side (a script may set any window or frame
  /// size). Logs one line naming `what` when it cannot.
  static bool textureCanHold(const CCSize& pixels, const char* what);

  /// The node draws through the grid while active. Switching it off sets
  /// the director's projection again.
  bool isActive() const { return m_active; }
  void setActive(bool active);
  /// How many more times `reuse` folds the current mesh into the original.
  int getReuseGrid() const { return m_reuseGrid; }
  void setReuseGrid(int reuseGrid) { m_reuseGrid = reuseGrid; }
  const CCSize& getGridSize() const { return m_gridSize; }
  const CCPoint& getStep() const { return m_step; }
  bool isTextureFlipped() const { return m_textureFlipped; }
  CCTexture2D* getTexture() const { return m_texture; }

  /// Takes the target being drawn (framebuffer, viewport, projection) and
  /// starts the capture into the texture, keeping the target's projection.
  void beforeDraw();
  /// Ends the capture and gives the target back its own framebuffer,
  /// viewport and projection, with the model-view the director's projection
  /// starts from; applies the node's dirty camera about its anchor point,
  /// then the fixed placement, and draws the mesh with the captured texture,
  /// blended (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) whatever the node drew with.
  void afterDraw(CCNode* target);

  /// Draws the mesh.
  virtual void blit() {}
  /// Folds the current mesh into the original while the reuse count lasts.
  virtual void reuse() {}
  /// Builds the mesh arrays.
  virtual void calculateVertexPoints() {}

 protected:
  CCGridBase() = default;
  /// Whether the mesh can have this many cells; sizes below 1 and parts of
  /// cells are refused before this is asked.
  virtual bool fitsMesh(const CCSize& gridSize) const = 0;
  /// Texture pixels per point of the target at the capture, on each axis:
  /// the content scale.
  float pixelsPerPoint() const;
  /// Draws the triangles `indices` of a mesh given as three floats a vertex
  /// and two texture coordinates a vertex, with the grid's program.
  void drawMesh(const GLvoid* vertices, const std::vector<GLfloat>& texCoordinates,
                const std::vector<GLushort>& indices);

  bool m_active = false;
  int m_reuseGrid = 0;
  CCSize m_gridSize;
  CCTexture2D* m_texture = nullptr;
  CCPoint m_step;
  CCGrabber* m_grabber = nullptr;
  bool m_textureFlipped = false;
  /// "ShaderPositionTexture", retained.
  CCGLProgram* m_shaderProgram = nullptr;
  int m_directorProjection = 0;
  /// What `beforeDraw` found: the target drawing goes back to.
  ccDrawTarget m_drawTarget;
  /// The model-view the director's projection starts from (the eye's look
  /// under the 3D projection, none otherwise): the target's points.
  kmMat4 m_targetModelView = {};
};

}  // namespace gx
