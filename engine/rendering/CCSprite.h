#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/core/CCNode.h"
#include "engine/core/ccTypes.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

class CCGLProgram;
class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTexture2D;
class CCTextureAtlas;

/// The atlas index of a sprite that has none.
constexpr unsigned int CCSpriteIndexNotInitialized = 0xFFFFFFFF;

/// A node showing one rectangle of a texture: one textured, coloured quad.
///
/// Self-rendering (the default), the sprite draws its quad in `draw`, in
/// local coordinates. Batched (while it or a sprite ancestor is a child of a
/// `CCSpriteBatchNode`), it never draws: its quad, in the batch node's space,
/// lives in the batch node's atlas, and transform changes only mark it dirty
/// until the batch node's draw calls `updateTransform`.
///
/// Rects and offsets are in points; the rect may be stored in the texture
/// turned 90 degrees clockwise (rotated), and a trimmed frame's offset
/// places the rect inside the untrimmed content size. Colours written to the
/// quad are premultiplied by the opacity while opacity modifies RGB, which
/// follows the texture's premultiplied alpha.
class CCSprite : public CCNode, public CCTextureProtocol, public CCRGBAProtocol {
 public:
  /// Base colour and opacity band parameters at their defaults; everything
  /// else is set by the init functions.
  CCSprite();
  /// Releases the texture.
  ~CCSprite() override;

  /// No texture and a zero rect; shows nothing.
  static CCSprite* create();
  /// The whole image of a file; null when the texture cache cannot load it.
  static CCSprite* create(const char* fileName);
  /// A rect (points) of an image file; null when it cannot be loaded.
  static CCSprite* create(const char* fileName, const CCRect& rect);
  /// The whole texture; null shows the image "ppp.png".
  static CCSprite* createWithTexture(CCTexture2D* texture);
  static CCSprite* createWithTexture(CCTexture2D* texture, const CCRect& rect);
  /// Null for a null frame.
  static CCSprite* createWithSpriteFrame(CCSpriteFrame* frame);
  /// The frame of the sprite-frame cache; null for an unknown name.
  static CCSprite* createWithSpriteFrameName(const char* name);

  virtual bool init();
  /// The whole texture; a null texture is replaced by "ppp.png". False with
  /// a log line when that image cannot be loaded either.
  virtual bool initWithTexture(CCTexture2D* texture);
  virtual bool initWithTextureRect(CCTexture2D* texture, const CCRect& rect);
  /// The full initialisation: white, opaque, anchor at the centre,
  /// self-rendering, showing `rect` (points) of the texture.
  virtual bool initWithTextureRectRotated(CCTexture2D* texture, const CCRect& rect, bool rotated);
  /// False with a log line for a null frame.
  virtual bool initWithSpriteFrame(CCSpriteFrame* frame);
  /// False with a log line for a name the sprite-frame cache does not know.
  virtual bool initWithSpriteFrameName(const char* name);
  /// False when the texture cache cannot load the file.
  virtual bool initWithFile(const char* fileName);
  virtual bool initWithFile(const char* fileName, const CCRect& rect);

  // Colour and opacity.

  unsigned char getOpacity() override { return m_opacity; }
  /// Stores the opacity and rewrites the quad's colours.
  void setOpacity(unsigned char opacity) override;
  /// The colour as set (before premultiplication).
  ccColor3B getColor() override;
  /// Stores the colour and rewrites the quad's colours.
  void setColor(const ccColor3B& color) override;
  /// Stores the flag and rewrites the quad's colours from the colour as set.
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

  // Texture and blending.

  /// Ignored while batched (the atlas's texture is used). Applies the blend
  /// rule of `updateBlendFunc`.
  void setTexture(CCTexture2D* texture) override;
  CCTexture2D* getTexture() override { return m_texture; }
  void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
  ccBlendFunc getBlendFunc() override { return m_blendFunc; }

  // Batching.

  virtual CCSpriteBatchNode* getBatchNode() { return m_batchNode; }
  /// Batched with the node's atlas, or (null) self-rendering with the local
  /// quad rebuilt.
  virtual void setBatchNode(CCSpriteBatchNode* batchNode);
  CCTextureAtlas* getTextureAtlas() { return m_textureAtlas; }
  /// Keeps (retains) the atlas the sprite's quad is written to.
  void setTextureAtlas(CCTextureAtlas* atlas);
  /// The sprite's quad's index in its batch node's atlas.
  unsigned int getAtlasIndex();
  void setAtlasIndex(unsigned int index);

  // Rect and frames.

  /// `setTextureRect(rect, false, rect size)`.
  virtual void setTextureRect(const CCRect& rect);
  /// Shows `rect` (points; turned in the texture when rotated) inside a
  /// content size of `untrimmedSize`.
  virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
  /// Stores the texture rect only.
  virtual void setVertexRect(const CCRect& rect);
  /// Shows the frame: its texture, rect, rotation, offset and original size.
  /// Null does nothing.
  virtual void setDisplayFrame(CCSpriteFrame* frame);
  /// True when the sprite shows this frame's rect of its texture with its
  /// offset; false without a texture.
  virtual bool isFrameDisplayed(CCSpriteFrame* frame);
  /// A new autoreleased frame of what the sprite shows.
  virtual CCSpriteFrame* displayFrame();
  /// Shows the frame at `frameIndex` of a cached animation; an unknown name
  /// or an index past its frames is logged and ignored.
  virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

  virtual bool isDirty() { return m_dirty; }
  virtual void setDirty(bool dirty) { m_dirty = dirty; }
  /// Marks the sprite and its sprite descendants dirty (or clean).
  virtual void setDirtyRecursively(bool dirty);
  /// Marks this sprite's children and its sprite ancestors up to the batch
  /// node for re-sorting.
  virtual void setReorderChildDirtyRecursively();
  /// Premultiplied texture: (ONE, ONE_MINUS_SRC_ALPHA) and opacity modifies
  /// RGB; otherwise (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) and it does not.
  virtual void updateBlendFunc();

  void setFlipX(bool flipX);
  bool isFlipX() { return m_flipX; }
  void setFlipY(bool flipY);
  bool isFlipY() { return m_flipY; }
  const CCPoint& getOffsetPosition() { return m_offsetPosition; }
  const CCRect& getTextureRect() { return m_rect; }
  bool isTextureRectRotated() { return m_rectRotated; }
  const ccV3F_C4B_T2F_Quad& getQuad() { return m_quad; }

  // Node overrides: while batched, transform changes mark the subtree dirty.

  void setVertexZ(float vertexZ) override;
  void setScaleX(float scaleX) override;
  void setScaleY(float scaleY) override;
  void setScale(float scale) override;
  void setPosition(const CCPoint& position) override;
  void setSkewX(float skewX) override;
  void setSkewY(float skewY) override;
  void setAnchorPoint(const CCPoint& anchorPoint) override;
  void setVisible(bool visible) override;
  void setRotation(float rotation) override;
  void setRotationX(float rotationX) override;
  void setRotationY(float rotationY) override;

  using CCNode::addChild;
  /// While batched, only sprites of the batch node's texture are accepted
  /// (others are refused with a log line), and join the atlas.
  void addChild(CCNode* child, int zOrder, int tag) override;
  void removeChild(CCNode* child, bool cleanup) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void reorderChild(CCNode* child, int zOrder) override;
  void sortAllChildren() override;

  /// Batched: recomputes a dirty quad in the batch node's space and writes
  /// it to the atlas; then the children's.
  void updateTransform() override;
  /// Draws the quad with the sprite's program, blend pair and texture.
  void draw() override;

  /// Writes the displayed colour and the opacity into the quad's four
  /// corners; batched, into the atlas as well (or only marks the sprite
  /// dirty while it has no atlas index).
  void updateColor();

  // Colour modes: the sprite draws through one of six HSV band programs
  // (1 to 6) or the plain one (0). Only self-rendered sprites use them.

  /// Selects the program of `mode`; its band uniforms are looked up at the
  /// next draw (and again whenever the program is linked anew). False for a
  /// mode above 6 (nothing changes).
  bool setColorMode(unsigned int mode);
  /// Stores the six parameters of band 1, 2 or 3 (others are ignored); they
  /// are sent at the next `draw`.
  void setColorModeParam(int band, float thresA, float thresB, float thresOffset, float perH,
                         float perS, float perV);

  // Shadow: a glow pulsing between 20 and 240 in steps of 10, drawn under
  // the sprite: the outline of its subtree, drawn through a pass of the
  // subtree's box and the outline's margin at the content scale. The pulse
  // moves with the frame steps of the director's scheduler, one step in
  // each frame step the sprite is visited in, so a frame drawn again (or
  // a second visit in one frame) shows the same glow.

  /// Switches the glow on or off; the pulse restarts at 255 going down, and
  /// takes its first step at the next visit.
  virtual void setShadow(bool on);
  /// The pulse's step, unless it stepped in this frame step already, and
  /// the glow's drawing; called by `visit`.
  virtual void updateShadow();

  // Culling.

  /// Draws the sprite alone, without a test.
  virtual void visitSelf();
  /// Draws this sprite and its sprite descendants (negative z first), with
  /// no culling, grid or opacity test.
  void visitSelectPass(int value) override;
  /// On: the sprite becomes a culling base, whose whole subtree is tested as
  /// one box; the subtree's nodes link to it. Off: the sprite stops being
  /// one, and the links to it give way to the nearest base above it (or
  /// none).
  void setBaseSprite(bool on);
  /// Makes the next test of a base compute its subtree box again; the
  /// numbers are not used.
  void setFitRect(float x, float y, float width, float height);

 protected:
  // The culling visit: the subtree is drawn when in view, tested where the
  // visit's model-view puts it against what the target being drawn shows,
  // or taking over the result of the culling base it is inside. Each test counts in `ccVisibilityTestCount`.

  /// Updates the shadow and enters the culling base this sprite may be.
  bool beginVisit() override;
  /// True while this sprite is the culling base being visited.
  bool suspendsWorldCache() const override;
  /// The test, then the children and, when in view and not transparent, the
  /// sprite; then leaves the culling base this sprite was.
  void visitContents() override;

  /// Writes the four texture coordinates of `rect` (points).
  void setTextureCoords(const CCRect& rect);
  /// Marks this sprite and its subtree dirty once per batch update.
  void markBatchedDirty();
  /// Corner positions of the untransformed quad.
  void setLocalQuadVertices();
  /// Sends the band parameters of the colour mode, looking the locations up
  /// again when the program changed or was linked again since.
  void sendColorModeUniforms();
  /// The culling test: in-view from the force flag, an ancestor whose camera
  /// eye is behind, or the box where the draw puts it against what the
  /// target shows (`ccShowsInTarget`).
  void testInView();
  /// The box of the subtree symmetric about the anchor x, computed once.
  CCRect cachedSubtreeBoundingBox();
  /// The bounds of the node's sprite quads and child origins through `t`.
  static CCRect subtreeBoundingBox(CCNode* node, const CCAffineTransform& t);
  /// Moves the pulse one step, turning at its ends.
  void stepShadowPulse();
  /// Draws the glow of the subtree at the pulse's opacity into the target
  /// being drawn, through a pass of the subtree's box and the glow's margin.
  void drawGlow();
  /// Links the node and its descendants to `base`.
  static void setBaseSpriteRecursive(CCNode* node, CCNode* base);
  /// Relinks the nodes linked to `from` to `to`.
  static void replaceBaseSprite(CCNode* node, CCNode* from, CCNode* to);

  CCTextureAtlas* m_textureAtlas = nullptr;
  unsigned int m_atlasIndex = CCSpriteIndexNotInitialized;
  CCSpriteBatchNode* m_batchNode = nullptr;
  bool m_dirty = false;
  bool m_recursiveDirty = false;
  bool m_hasChildren = false;
  bool m_shouldBeHidden = false;
  CCAffineTransform m_transformToBatch = CCAffineTransformIdentity;
  ccBlendFunc m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  CCTexture2D* m_texture = nullptr;
  CCRect m_rect;
  bool m_rectRotated = false;
  CCPoint m_offsetPosition;
  CCPoint m_unflippedOffsetPositionFromCenter;
  ccV3F_C4B_T2F_Quad m_quad = {};
  ccColor3B m_colorUnmodified = {255, 255, 255};
  bool m_opacityModifyRGB = true;
  bool m_flipX = false;
  bool m_flipY = false;

  // Culling and colour-mode state, read by the culling visit and the
  // colour-mode draw.

  /// The sprite is a culling base: its subtree is tested as one box.
  bool m_cullingBase = false;
  unsigned char m_opacity = 255;
  /// Opacity of the pulsing shadow and its step (added modulo 256).
  uint8_t m_shadowPulseValue = 255;
  uint8_t m_shadowPulseStep = 246;
  /// Whether the pulse stepped since the glow was switched on, and the
  /// scheduler's frame step it last stepped in.
  bool m_shadowPulsed = false;
  unsigned int m_shadowPulseFrameStep = 0;
  ccColor3B m_displayedColor = {255, 255, 255};
  /// The culling box of the subtree, in the sprite's own space, and whether
  /// it is valid.
  CCRect m_cachedSubtreeBox;
  bool m_subtreeBoxCached = false;
  /// Three colour-mode bands: six uniform locations (thresA, thresB,
  /// thresOffset, perH, perS, perV), then their six parameters.
  struct ColorModeBand {
    int locations[6] = {-1, -1, -1, -1, -1, -1};
    float parameters[6] = {0, 0, 0, 0, 0, 0};
  };
  ColorModeBand m_colorModeBands[3];
  /// 0: the plain program; 1 to 6: the hue-band programs.
  int m_colorMode = 0;
  /// The program the band locations were looked up in (compared only) and
  /// its link generation then.
  const CCGLProgram* m_colorModeProgram = nullptr;
  unsigned int m_colorModeLinkGeneration = 0;
};

}  // namespace gx
