#pragma once

#include <string>

#include "engine/core/ccTypes.h"
#include "engine/rendering/CCProtocols.h"
#include "engine/rendering/CCSprite.h"

namespace gx {

class CCRenderTexture;

/// A sprite whose texture is a text rendered in a system font by the
/// platform's text rasteriser, laid out in a box of given dimensions (or
/// its own size) with horizontal and vertical alignment. An optional
/// outline stroke draws the label's silhouette eight times, shifted by the
/// stroke size in the eight compass directions and tinted in the stroke
/// colour, into a render texture placed behind the label as its child at z
/// -1. The stroke is a snapshot: later colour, opacity or transform changes
/// do not redraw it.
///
/// The texture is rendered again only when the text or a rendering setting
/// really changes; while the text is empty the setters only store. A text
/// larger than a texture can be shows nothing, with one log line until the
/// text fits again (a one-line field typed past it logs once, not per key).
class CCLabelTTF : public CCSprite, public CCLabelProtocol {
 public:
  CCLabelTTF() = default;
  ~CCLabelTTF() override = default;

  /// An empty left-aligned label in "Helvetica" 12.
  static CCLabelTTF* create();
  /// Centred horizontally, at the top, sized by the text.
  static CCLabelTTF* create(const char* text, const char* fontName, float fontSize);
  static CCLabelTTF* create(const char* text, const char* fontName, float fontSize,
                            const CCSize& dimensions, CCTextAlignment hAlignment);
  static CCLabelTTF* create(const char* text, const char* fontName, float fontSize,
                            const CCSize& dimensions, CCTextAlignment hAlignment,
                            CCVerticalTextAlignment vAlignment);

  /// The no-argument label's settings.
  bool init() override;
  /// Left-aligned, at the top, sized by the text.
  bool initWithString(const char* text, const char* fontName, float fontSize);
  bool initWithString(const char* text, const char* fontName, float fontSize,
                      const CCSize& dimensions, CCTextAlignment hAlignment);
  /// A null font name uses "Helvetica".
  bool initWithString(const char* text, const char* fontName, float fontSize,
                      const CCSize& dimensions, CCTextAlignment hAlignment,
                      CCVerticalTextAlignment vAlignment);

  /// Renders the text; a null text is ignored, the same text changes
  /// nothing. Spaces take their room: a label of one space is as wide as a
  /// space.
  void setString(const char* text) override;
  const char* getString() override { return m_string.c_str(); }

  CCTextAlignment getHorizontalAlignment() const { return m_hAlignment; }
  void setHorizontalAlignment(CCTextAlignment alignment);
  CCVerticalTextAlignment getVerticalAlignment() const { return m_vAlignment; }
  void setVerticalAlignment(CCVerticalTextAlignment alignment);
  /// The box in points; (0, 0) lets the text decide.
  CCSize getDimensions() const { return m_dimensions; }
  void setDimensions(const CCSize& dimensions);
  float getFontSize() const { return m_fontSize; }
  void setFontSize(float fontSize);
  const char* getFontName() const { return m_fontName.c_str(); }
  void setFontName(const char* fontName);

  /// Turns the stroke on in the colour and size (points) given; a size
  /// within 0.0001 of 0 turns it off. Renders again when something changed
  /// and `mustUpdateTexture`.
  void enableStroke(const ccColor3B& strokeColor, float strokeSize, bool mustUpdateTexture);
  bool isStrokeEnabled() const { return m_strokeEnabled; }
  const ccColor3B& getStrokeColor() const { return m_strokeColor; }
  float getStrokeSize() const { return m_strokeSize; }
  /// The render texture holding the stroke, or null.
  CCRenderTexture* getStrokeTexture() const { return m_strokeTexture; }

 private:
  /// Renders the text into a new texture and redraws the stroke.
  void updateTexture();
  /// Draws the label's silhouette eight times, `size` points around, into
  /// a new render texture placed behind the label. The passes draw the
  /// label untransformed (scale 1, no rotation or skew). No stroke when the
  /// render texture cannot be made (the text's box is too small).
  void drawStroke(float size, const ccColor3B& color);
  /// Removes the stroke's render texture, when there is one.
  void removeStroke();

  CCRenderTexture* m_strokeTexture = nullptr;
  CCSize m_dimensions;
  CCTextAlignment m_hAlignment = kCCTextAlignmentCenter;
  CCVerticalTextAlignment m_vAlignment = kCCVerticalTextAlignmentTop;
  std::string m_fontName;
  float m_fontSize = 0;
  std::string m_string;
  bool m_strokeEnabled = false;
  ccColor3B m_strokeColor = {76, 40, 0};
  float m_strokeSize = 1.0f;
  bool m_textTooLarge = false;  // the last text rendered larger than a texture can be
};

}  // namespace gx
