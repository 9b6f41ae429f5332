#pragma once

#include <string>
#include <vector>

#include "engine/extensions/controls/CCControl.h"

namespace gx::extension {

namespace RichTextDetail {
class CCBaseAtom;
}

/// Chat-style text: UTF-8 with inline codes, one system-font label per
/// character and one animated sprite per emoticon, laid out left to right
/// and wrapped at the content width, growing downward from the node's
/// origin. Codes after "#": "##" a "#"; one to three digits the emoticon
/// "ui_emote_NNN"; R, G, B, Y, W, K a named colour; "c" and up to six hex
/// digits a colour 0xRRGGBB; "r" a line break. The colour and the font are
/// state of the label and carry over from one text to the next. The control
/// part is never initialised: nothing sends a rich text control events.
class CCRichText : public CCControl {
 public:
  /// An empty rich text, anchor point (0, 0); text atoms use the system-font
  /// label's default font ("Helvetica" 12) until one is set.
  static CCRichText* create();
  /// The same with the content size and the font of text atoms.
  static CCRichText* create(const CCSize& size, const char* fontName, int fontSize);
  ~CCRichText() override;

  /// Sets the content size (its width is the wrapping width); true.
  bool initWithSize(const CCSize& size);
  /// The font of text atoms made afterwards; a null name is ignored.
  void setFontName(const char* fontName);
  void setFontSize(int fontSize);
  /// Appends the text's atoms and lays everything out again; null does
  /// nothing.
  void setText(const char* text);
  /// Replaces the shown text; null does nothing.
  void setString(const char* text);
  /// Removes every atom; the content size stays.
  void clear();

  /// The current packed colour 0xRRGGBB.
  int getCurrentColor() const { return m_currentColor; }
  const std::vector<RichTextDetail::CCBaseAtom*>& getAtoms() const { return m_atoms; }

 private:
  CCRichText();

  // Handles the code after a "#" (`text` points past it); the number of
  // bytes consumed, or -1 at the end of the text.
  int parse(const char* text);
  void addTextAtom(const std::string& utf8);
  void addSpriteAtom(const std::string& name);
  void addEolAtom();
  void appendAtom(RichTextDetail::CCBaseAtom* atom);
  void layout();
  void removeAtoms();

  std::vector<RichTextDetail::CCBaseAtom*> m_atoms;
  int m_currentColor = 0xFFFFFF;
  std::string m_fontName = "Helvetica";
  int m_fontSize = 12;
};

}  // namespace gx::extension
