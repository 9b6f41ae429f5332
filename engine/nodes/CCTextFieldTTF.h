#pragma once

#include <string>

#include "engine/core/CCIMEDelegate.h"
#include "engine/nodes/CCLabelTTF.h"

namespace gx {

class CCTextFieldTTF;

/// Optional vetoes of a text field; each answer true refuses the field's
/// default action.
class CCTextFieldInputDelegate {
 public:
  virtual ~CCTextFieldInputDelegate() {}

  /// True keeps the field from being attached.
  virtual bool onAttachWithIME(CCTextFieldTTF* sender) = 0;
  /// True keeps the field attached.
  virtual bool onDetachWithIME(CCTextFieldTTF* sender) = 0;
  /// True drops the insertion of `length` bytes.
  virtual bool onInsertText(CCTextFieldTTF* sender, const char* text, int length) = 0;
  /// True keeps the `length` bytes about to be deleted.
  virtual bool onDeleteBackward(CCTextFieldTTF* sender, const char* deleted, int length) = 0;
  /// True skips the field's own drawing.
  virtual bool onDrawField(CCTextFieldTTF* sender) = 0;
};

/// A system-font label that takes keyboard text. It stands in the
/// text-input dispatcher's list for its whole life; once attached
/// (`attachWithIME`, which shows the keyboard) it receives typed UTF-8 text
/// and backspaces. A line break in typed text ends the input (the field
/// detaches and the keyboard hides). While its text is empty it shows a
/// placeholder in the placeholder colour (grey at first).
///
/// A field that leaves the stage (removed, its scene replaced or covered)
/// or dies while attached detaches and hides the keyboard, whatever its
/// delegate answers: the keyboard never stays with a field the player
/// cannot see.
class CCTextFieldTTF : public CCLabelTTF, public CCIMEDelegate {
 public:
  CCTextFieldTTF() = default;
  /// Lets the keyboard go when the field still has it.
  ~CCTextFieldTTF() override;

  /// A field laid out in `dimensions` with the horizontal alignment, at the
  /// top; null when the label cannot be made.
  static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder,
                                                  const CCSize& dimensions,
                                                  CCTextAlignment alignment,
                                                  const char* fontName, float fontSize);
  /// A field sized by its text, left-aligned, at the top.
  static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                  float fontSize);

  /// Attaches the field to the keyboard and shows the keyboard; false when
  /// the dispatcher refuses (the keyboard is then left as it is).
  bool attachWithIME() override;
  /// Detaches the field and hides the keyboard; false when refused.
  bool detachWithIME() override;

  CCTextFieldInputDelegate* getDelegate() const { return m_delegate; }
  /// Not retained.
  void setDelegate(CCTextFieldInputDelegate* delegate) { m_delegate = delegate; }
  /// Characters (not bytes) of the input text.
  int getCharCount() const { return m_charCount; }
  const ccColor3B& getColorSpaceHolder() const { return m_colorSpaceHolder; }
  void setColorSpaceHolder(const ccColor3B& color) { m_colorSpaceHolder = color; }
  /// Null counts as empty; shown at once while the input text is empty.
  void setPlaceHolder(const char* text);
  const char* getPlaceHolder() const { return m_placeHolder.c_str(); }

  /// Replaces the input text (null counts as empty) and shows it, or the
  /// placeholder when it is empty.
  void setString(const char* text) override;
  /// The input text, never the placeholder.
  const char* getString() override { return m_inputText.c_str(); }

  /// The delegate may refuse; the input text, then the placeholder in its
  /// colour.
  void draw() override;

  /// Exits, then lets the keyboard go when the field has it (the game's
  /// "exit" handler still sees the field attached).
  void onExit() override;

 protected:
  bool canAttachWithIME() override;
  bool canDetachWithIME() override;
  /// Appends typed text up to its first line break; a line break then
  /// detaches the field unless the delegate refuses.
  void insertText(const char* text, int length) override;
  /// Deletes the last character (a lead byte and its continuation bytes).
  void deleteBackward() override;
  const char* getContentText() override { return m_inputText.c_str(); }

 private:
  // Detaches the field when it is attached, without asking its delegate,
  // and hides the keyboard.
  void letGoOfKeyboard();

  CCTextFieldInputDelegate* m_delegate = nullptr;
  int m_charCount = 0;
  std::string m_inputText;
  std::string m_placeHolder;
  ccColor3B m_colorSpaceHolder = {127, 127, 127};
  bool m_lettingGo = false;  // the delegate is not asked while true
};

}  // namespace gx
