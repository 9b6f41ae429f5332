#pragma once

#include <memory>
#include <string>

#include "engine/extensions/editbox/CCEditBoxImpl.h"

namespace gx {
class TextField;
}

namespace gx::extension {

/// The edit box's field on Linux: a `TextField` over the GL view, which the
/// installed text input (SDL on a window, the script driver headless)
/// feeds. Sizes and positions go from design units to view points (pixels
/// over the view's content scale). Once the box gives its content size the
/// field covers the box on screen exactly, so its text and caret stay
/// inside the box; its frame and font follow the box's scale. The box
/// draws the text in its own place in the scene (`visit`): the same size in
/// design points at every window shape and content scale, clipped and
/// faded with the box, inside a render texture too.
class CCEditBoxImplLinux : public CCEditBoxImpl {
 public:
  explicit CCEditBoxImplLinux(CCEditBox* editBox);
  /// The field resigns and leaves the view.
  ~CCEditBoxImplLinux() override;

  /// The field: frame (0, 0, w, 1.3 h) for the box's size (w, h) in view
  /// points, white text in the system font of 2 h / 3 points (whole
  /// numbers).
  bool initWithSize(const CCSize& size) override;
  void setFont(const char* fontName, int fontSize) override;
  void setFontColor(const ccColor3B& color) override;
  /// The placeholder keeps its grey.
  void setPlaceholderFontColor(const ccColor3B& color) override;
  /// The device's keyboard type for the mode (stored on the field).
  void setInputMode(int mode) override;
  /// Secure entry for the password flag (0) and off for every other; the
  /// capitalisation of flags 2 to 4, none for the rest.
  void setInputFlag(int flag) override;
  void setMaxLength(int length) override;
  int getMaxLength() override { return m_maxLength; }
  void setReturnType(int type) override;
  bool isEditing() override;
  void setText(const char* text) override;
  const char* getText() override;
  void setPlaceHolder(const char* text) override;
  /// Passed to the view while the field edits, or for a negative distance.
  void doAnimationWhenKeyboardMove(float duration, float distance) override;
  void openKeyboard() override;
  /// Resigns and hides the field; showing the box shows it again.
  void closeKeyboard() override;
  void setPosition(const CCPoint& position) override;
  /// The field's frame takes the size (in points, times the box's scale).
  void setContentSize(const CCSize& size) override;
  /// The frame's size and the font's follow the scale.
  void setScale(float scaleX, float scaleY) override;
  /// The text inside the box, 5 view points in from its edges.
  void visit() override;
  /// Hidden and disabled when not visible; shown and enabled when visible.
  void setVisible(bool visible) override;

  TextField* field() const { return m_field.get(); }
  const CCSize& contentSize() const { return m_contentSize; }

 private:
  // The frame's size: the content size in view points times the box's
  // scale.
  void fitFrame();
  // The field's font: its size in design units in view points, times the
  // box's height scale (set only when it changed).
  void applyFont();

  std::unique_ptr<TextField> m_field;
  CCSize m_contentSize;
  float m_scaleX = 1;
  float m_scaleY = 1;
  std::string m_fontName;
  float m_fontDesign = 0;  // the font's size in design units
  int m_maxLength = -1;
};

}  // namespace gx::extension
