#pragma once

#include <string>

#include "engine/core/CCIMEDelegate.h"
#include "engine/extensions/controls/CCControlButton.h"

namespace gx::extension {

class CCEditBoxImpl;
class CCScale9Sprite;

/// Input modes (the keyboard a device would show).
enum EditBoxInputMode {
  kEditBoxInputModeAny = 0,
  kEditBoxInputModeEmailAddr = 1,
  kEditBoxInputModeNumeric = 2,
  kEditBoxInputModePhoneNumber = 3,
  kEditBoxInputModeUrl = 4,
  kEditBoxInputModeDecimal = 5,
  kEditBoxInputModeSingleLine = 6,
};

/// Input flags: secure entry or a capitalisation.
enum EditBoxInputFlag {
  kEditBoxInputFlagPassword = 0,
  kEditBoxInputFlagSensitive = 1,
  kEditBoxInputFlagInitialCapsWord = 2,
  kEditBoxInputFlagInitialCapsSentence = 3,
  kEditBoxInputFlagInitialCapsAllCharacters = 4,
};

/// Return-key labels.
enum KeyboardReturnType {
  kKeyboardReturnTypeDefault = 0,
  kKeyboardReturnTypeDone = 1,
  kKeyboardReturnTypeSend = 2,
  kKeyboardReturnTypeSearch = 3,
  kKeyboardReturnTypeGo = 4,
};

/// A single text-entry box: a button showing a nine-slice background whose
/// text is edited in a platform text field over the GL view. The box
/// forwards its settings to the field, keeps it over the box on screen
/// (whatever the anchor point, under its ancestors' scales) and at the box's
/// visibility as the box or an ancestor moves, scales or hides, opens the
/// keyboard when tapped (touch up inside), and slides the GL view up when
/// the keyboard would cover the box. The field shows only while the box is
/// on the running stage: hidden from creation, shown on entering when the
/// box and its ancestors are visible, hidden again (keyboard closed) on
/// leaving.
class CCEditBox : public CCControlButton, public CCIMEDelegate {
 public:
  /// A box of the size over the normal background, with optional pressed
  /// and disabled backgrounds; autoreleased. Null (with a log line) without
  /// a normal background.
  static CCEditBox* create(const CCSize& size, CCScale9Sprite* normalBackground,
                           CCScale9Sprite* pressedBackground = nullptr,
                           CCScale9Sprite* disabledBackground = nullptr);
  CCEditBox();
  ~CCEditBox() override;

  /// The button over the background, the platform field for the size
  /// (hidden until the box enters the stage), the preferred size
  /// (w, h - h / 10 + 6), position (0, 0), and the keyboard opening on touch
  /// up inside.
  bool initWithSizeAndBackground(const CCSize& size, CCScale9Sprite* background);

  /// Opens the keyboard (initialised boxes only).
  void touchDownAction(CCObject* sender, int controlEvent);
  void touchDownAction() { touchDownAction(nullptr, 0); }

  /// Null is ignored.
  void setText(const char* text);
  /// The field's text; null without a field.
  const char* getText();
  void setFont(const char* fontName, int fontSize);
  /// Reaches the field once a font size is set.
  void setFontName(const char* fontName);
  /// Reaches the field once a font name is set.
  void setFontSize(int fontSize);
  void setFontColor(const ccColor3B& color);
  void setPlaceholderFontColor(const ccColor3B& color);
  /// Null is ignored.
  void setPlaceHolder(const char* text);
  const char* getPlaceHolder() { return m_placeHolder.c_str(); }
  void setInputMode(int mode);
  void setInputFlag(int flag);
  void setReturnType(int type);
  void setMaxLength(int length);
  int getMaxLength() { return m_maxLength; }

  void setPosition(const CCPoint& position) override;
  void onPositionChanged(const CCPoint& position) override;
  void setAnchorPoint(const CCPoint& anchorPoint) override;
  void setContentSize(const CCSize& size) override;
  void setVisible(bool visible) override;
  void onVisibleChanged(bool visible) override;
  void onEnter() override;
  void onExit() override;
  /// Puts the field over the box again, so that it follows whatever moved
  /// or scaled the box since the last frame, and draws the box.
  void visit() override;

  /// The keyboard's will-show: when its end rectangle meets the box, the
  /// view slides up by the overlap (kept as the adjust height).
  void keyboardWillShow(CCIMEKeyboardInfo& info) override;
  void keyboardDidShow(CCIMEKeyboardInfo& info) override;
  /// Slides the view back by the adjust height.
  void keyboardWillHide(CCIMEKeyboardInfo& info) override;
  void keyboardDidHide(CCIMEKeyboardInfo& info) override;

  CCEditBoxImpl* getImpl() const { return m_impl; }
  int getInputMode() const { return m_inputMode; }
  int getInputFlag() const { return m_inputFlag; }
  float getAdjustHeight() const { return m_adjustHeight; }

 protected:
  /// The button, then the field's text over it, in the box's place in the
  /// scene: what clips, fades or captures the box does the same to its
  /// text.
  void visitContents() override;

 private:
  // The field over the box's rectangle on screen: its top-left corner and
  // the box's scale in the world.
  void placeField();
  // The field shown and enabled while the box is on the running stage and
  // it and all its ancestors are visible; hidden and disabled otherwise.
  void showField();

  CCEditBoxImpl* m_impl = nullptr;
  int m_inputMode = kEditBoxInputModeSingleLine;
  int m_inputFlag = kEditBoxInputFlagInitialCapsAllCharacters;
  std::string m_placeHolder;
  std::string m_fontName;
  int m_fontSize = -1;
  int m_maxLength = 0;
  float m_adjustHeight = 0;
};

}  // namespace gx::extension
