#pragma once

#include <GLES2/gl2.h>

#include "engine/core/CCNode.h"
#include "engine/core/ccTypes.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

class CCTexture2D;
class CCTextureAtlas;

/// A node that draws equally sized cells ("items") cut from one texture laid
/// out as a grid: the first `getQuadsToDraw` quads of its texture atlas in
/// one draw call, tinted by one colour and opacity given to the shader.
///
/// It fills no quad itself: subclasses call `initWithTileFile` and override
/// `updateAtlasValues` to write their quads. The blend function and whether
/// opacity scales the colour follow the texture's premultiplied alpha each
/// time the texture changes, unless a blend function was set explicitly.
class CCAtlasNode : public CCNode, public CCRGBAProtocol, public CCTextureProtocol {
 public:
  CCAtlasNode();
  /// Releases the texture atlas.
  ~CCAtlasNode() override;

  /// An autoreleased node from `initWithTileFile`, or null when it fails.
  static CCAtlasNode* create(const char* tile, unsigned int itemWidth, unsigned int itemHeight,
                             unsigned int itemsToRender);

  /// White, opaque, with an atlas of `itemsToRender` quads over the texture
  /// cache's texture of `tile` and the program "ShaderPositionTexture_uColor".
  /// False, with a log line, when an item side is 0, the texture cannot be
  /// loaded (the texture cache logs it), or the texture holds no whole
  /// item across or down.
  bool initWithTileFile(const char* tile, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int itemsToRender);

  /// The node's program, blend function and colour uniform, then the
  /// atlas's first quads (at most as many as are in use).
  void draw() override;

  virtual CCTextureAtlas* getTextureAtlas() { return m_textureAtlas; }
  /// Retains the new atlas before releasing the old one.
  virtual void setTextureAtlas(CCTextureAtlas* atlas);

  bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }
  /// Keeps the colour `getColor` answers; the drawn colour follows the flag.
  void setOpacityModifyRGB(bool value) override;
  ccBlendFunc getBlendFunc() override { return m_blendFunc; }
  /// An explicit blend function, kept when the texture changes.
  void setBlendFunc(ccBlendFunc blendFunc) override;
  unsigned char getOpacity() override { return m_opacity; }
  /// Stores the opacity; when it scales the colour, the drawn colour too.
  void setOpacity(unsigned char opacity) override;
  /// The colour last set (the drawn colour when opacity does not scale it).
  ccColor3B getColor() override;
  void setColor(const ccColor3B& color) override;
  virtual unsigned int getQuadsToDraw() { return m_quadsToDraw; }
  /// Clamped, with a log line, to the quads in use in the atlas.
  virtual void setQuadsToDraw(unsigned int quadsToDraw);
  /// Writes the subclass's quads; nothing here.
  virtual void updateAtlasValues();
  /// The atlas's texture (null without an atlas).
  CCTexture2D* getTexture() override;
  /// Gives the atlas the texture, then fits the blend function and the
  /// opacity rule to its alpha.
  void setTexture(CCTexture2D* texture) override;

 protected:
  int m_itemsPerRow = 0;
  int m_itemsPerColumn = 0;
  unsigned int m_itemWidth = 0;
  unsigned int m_itemHeight = 0;

 private:
  /// Premultiplied textures blend with (ONE, ONE_MINUS_SRC_ALPHA) and have
  /// opacity scale the colour; others blend with (SRC_ALPHA,
  /// ONE_MINUS_SRC_ALPHA) and do not.
  void updateBlendFuncAndOpacityModifyRGB();

  ccColor3B m_colorUnmodified = {255, 255, 255};
  CCTextureAtlas* m_textureAtlas = nullptr;
  bool m_opacityModifyRGB = false;
  ccBlendFunc m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  bool m_customBlendFunc = false;
  unsigned char m_opacity = 0;
  ccColor3B m_color = {255, 255, 255};
  unsigned int m_quadsToDraw = 0;
  GLint m_uniformColor = 0;
};

}  // namespace gx
