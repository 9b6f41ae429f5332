#pragma once

#include <string>

#include "engine/core/CCGeometry.h"
#include "engine/core/ccTypes.h"

namespace gx {

class CCSprite;

/// A single-line text field floating over the GL view: the stand-in for the
/// device's native field. It keeps its frame in view points (origin top
/// left), its font, text, placeholder and colours, the keyboard settings an
/// on-screen keyboard would read (stored only: a physical keyboard filters
/// nothing), and its editing state. Text reaches it only through the
/// editing operations, each a replacement at the end that passes the change
/// check; the caret stays at the end.
///
/// A field stands in the shared GL view's list of fields from construction
/// to destruction; the view resigns the editing field when a tap lands
/// while the keyboard is shown. Whoever owns the field draws it in its
/// place in the scene (`draw`), so that it clips, fades and lands in a
/// render texture with what surrounds it.
class TextField {
 public:
  /// Text keeps this many points from every edge of the frame.
  static constexpr float kTextMargin = 5;

  explicit TextField(const CCRect& frame);
  /// Resigns when editing and leaves the view's list.
  ~TextField();
  TextField(const TextField&) = delete;
  TextField& operator=(const TextField&) = delete;

  const CCRect& frame() const { return m_frame; }
  void setFrame(const CCRect& frame) { m_frame = frame; }
  /// The frame's inner rectangle for text: 5 points in from every edge.
  CCRect textRect() const;

  void setFont(const std::string& name, float size);
  const std::string& fontName() const { return m_fontName; }
  float fontSize() const { return m_fontSize; }
  void setTextColor(const ccColor3B& color);
  const ccColor3B& textColor() const { return m_textColor; }
  void setText(const std::string& text);
  const std::string& text() const { return m_text; }
  void setPlaceholder(const std::string& text);
  const std::string& placeholder() const { return m_placeholder; }

  /// Keyboard settings, stored as the device's values (keyboard type,
  /// autocapitalisation 0 none to 3 all characters, return key type).
  void setKeyboardType(int type) { m_keyboardType = type; }
  int keyboardType() const { return m_keyboardType; }
  void setAutocapitalization(int type) { m_autocapitalization = type; }
  int autocapitalization() const { return m_autocapitalization; }
  void setReturnKeyType(int type) { m_returnKeyType = type; }
  int returnKeyType() const { return m_returnKeyType; }
  void setSecureTextEntry(bool secure);
  bool isSecureTextEntry() const { return m_secure; }

  /// A hidden field draws nothing; a disabled one refuses to edit.
  void setHidden(bool hidden) { m_hidden = hidden; }
  bool isHidden() const { return m_hidden; }
  void setEnabled(bool enabled) { m_enabled = enabled; }
  bool isEnabled() const { return m_enabled; }

  /// The longest text in UTF-16 units; negative for no limit.
  void setMaxLength(int length) { m_maxLength = length; }
  int maxLength() const { return m_maxLength; }

  // Editing.

  /// Starts editing: refused (false) when hidden or disabled; another
  /// editing field resigns first; the view shows the keyboard. True when
  /// the field edits.
  bool becomeFirstResponder();
  /// Ends editing (the marked text is dropped); the view hides the
  /// keyboard. True.
  bool resignFirstResponder();
  bool isEditing() const { return m_editing; }

  /// Appends typed or pasted text when the change check allows it; true
  /// when it did. Drops the marked text.
  bool insertText(const std::string& text);
  /// Shows uncommitted composition text after the text; it is no part of
  /// the text and passes no check until committed.
  void setMarkedText(const std::string& text);
  const std::string& markedText() const { return m_markedText; }
  /// Commits the marked text as one insertion through the change check.
  bool unmarkText();
  /// Removes the last character (the marked text's last one while there
  /// is marked text).
  void deleteBackward();
  /// The return key: the field resigns.
  void pressReturn();

  /// Whether replacing `rangeLength` units at `rangeLocation` by the
  /// replacement keeps the text within the maximum length (UTF-16 units).
  bool shouldChangeCharacters(size_t rangeLocation, size_t rangeLength, const std::string& replacement) const;

  /// Draws the text (bullets for secure entry, with the marked text) or
  /// the placeholder, and a caret while editing, under the current
  /// model-view, in the target being drawn: `area` is the rectangle for
  /// text in the model-view's units (y up), `units` the size in those units
  /// of one pixel of the view (x and y), `scale` the view's pixels a point.
  /// The text is rasterised at its font size in the view's pixels, left
  /// aligned, centred in the area's height and cut to the area; text and
  /// caret take `opacity`. Nothing when hidden.
  void draw(const CCRect& area, const CCPoint& units, float scale, unsigned char opacity);
  /// The string draw shows (bullets for secure text).
  std::string shownText() const;

 private:
  void changed() { m_dirty = true; }

  CCRect m_frame;
  std::string m_fontName;
  float m_fontSize = 12;
  ccColor3B m_textColor = {255, 255, 255};
  std::string m_text;
  std::string m_placeholder;
  std::string m_markedText;
  int m_keyboardType = 0;
  int m_autocapitalization = 0;
  int m_returnKeyType = 0;
  bool m_secure = false;
  bool m_hidden = false;
  bool m_enabled = true;
  bool m_editing = false;
  int m_maxLength = -1;

  // The picture of the shown string, made again when it changes.
  CCSprite* m_picture = nullptr;
  bool m_dirty = true;
};

/// The number of UTF-16 units of UTF-8 text (a four-byte sequence counts
/// two; an invalid byte one).
size_t utf16Length(const std::string& utf8);

}  // namespace gx
