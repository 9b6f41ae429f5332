#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/ccTypes.h"

namespace gx::extension {

class CCEditBox;

/// The platform side of an edit box: the text field floating over the GL
/// view that does the editing. The edit box forwards its settings here and
/// keeps the field at its place on screen.
class CCEditBoxImpl {
 public:
  /// The implementation of this platform for the box (not retained).
  static CCEditBoxImpl* create(CCEditBox* editBox);
  virtual ~CCEditBoxImpl() = default;
  CCEditBoxImpl(const CCEditBoxImpl&) = delete;
  CCEditBoxImpl& operator=(const CCEditBoxImpl&) = delete;

  /// Makes the field for a box of that size in design units.
  virtual bool initWithSize(const CCSize& size) = 0;
  virtual void setFont(const char* fontName, int fontSize) = 0;
  virtual void setFontColor(const ccColor3B& color) = 0;
  virtual void setPlaceholderFontColor(const ccColor3B& color) = 0;
  virtual void setInputMode(int mode) = 0;
  virtual void setInputFlag(int flag) = 0;
  virtual void setMaxLength(int length) = 0;
  virtual int getMaxLength() = 0;
  virtual void setReturnType(int type) = 0;
  virtual bool isEditing() = 0;
  virtual void setText(const char* text) = 0;
  virtual const char* getText() = 0;
  virtual void setPlaceHolder(const char* text) = 0;
  /// Asks the GL view to slide by `distance` design units (negative: back).
  virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
  virtual void openKeyboard() = 0;
  virtual void closeKeyboard() = 0;
  /// The field's top-left corner, given in design units (y up).
  virtual void setPosition(const CCPoint& position) = 0;
  /// The box's size in its own design units.
  virtual void setContentSize(const CCSize& size) = 0;
  /// How much the box is scaled on screen along its width and its height
  /// (its ancestors' scales and its own together).
  virtual void setScale(float scaleX, float scaleY) = 0;
  /// Draws the field's text in the box's own space (the box's transform in
  /// force), at the box's opacity, after what the box draws.
  virtual void visit() = 0;
  virtual void setVisible(bool visible) = 0;

  CCEditBox* getCCEditBox() const { return m_editBox; }

 protected:
  explicit CCEditBoxImpl(CCEditBox* editBox) : m_editBox(editBox) {}

 private:
  CCEditBox* m_editBox;
};

}  // namespace gx::extension
