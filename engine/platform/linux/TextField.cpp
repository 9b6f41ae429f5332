/*
 * Holds a single-line text field's content, decides which edits it accepts, and draws it with its
 * caret. Input arrives as insertions, deletions and composition (marked) text; marked text stays
 * apart from the real text until it is inserted. Edits that would change the real text pass the
 * length check and are reported to the shared TextFieldInput before they are applied. The view
 * knows which field is editing, so focus moves through it. Drawing keeps a rasterised picture of
 * the text and rebuilds it only when the field is marked dirty.
 */
#include "engine/platform/linux/TextField.h"

#include <algorithm>

#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/TextFieldInput.h"
#include "engine/rendering/CCDrawingPrimitives.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

namespace {

constexpr const char* kBullet = "\xE2\x80\xA2";
// The placeholder's grey.
const ccColor3B kPlaceholderColor = {179, 179, 179};

// In UTF-8, bytes after a character's first have the form 10xxxxxx, so counting the other bytes
// counts characters.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Where the last UTF-8 character of the text starts.
size_t lastCharacterStart(const std::string& text) {
  // Steps back over continuation bytes to a lead byte: for "aé", three bytes long, the result is
  // 1. Empty text gives 0.
  size_t start = text.size();
  while (start > 0) {
    --start;
    if (!isContinuation(static_cast<unsigned char>(text[start]))) break;
  }
  return start;
}

size_t characterCount(const std::string& text) {
  size_t count = 0;
  for (unsigned char byte : text) count += isContinuation(byte) ? 0 : 1;
  return count;
}

}  // namespace

// Lead bytes F0 to F4 start four-byte characters, which take a surrogate pair in UTF-16. "aé"
// followed by an emoji is seven bytes but 1 + 1 + 2 = 4 units.
size_t utf16Length(const std::string& utf8) {
  size_t units = 0;
  for (unsigned char byte : utf8) {
    if (isContinuation(byte)) continue;
    units += byte >= 0xF0 && byte <= 0xF4 ? 2 : 1;
  }
  return units;
}

TextField::TextField(const CCRect& frame) : m_frame(frame) {
  if (EAGLView* view = EAGLView::sharedEGLView()) view->addTextField(this);
}

TextField::~TextField() {
  // Editing ends first, while the view still has the field registered, so the end is reported like
  // any other.
  resignFirstResponder();
  if (EAGLView* view = EAGLView::sharedEGLView()) view->removeTextField(this);
  if (m_picture) m_picture->release();
}

CCRect TextField::textRect() const {
  return CCRect(m_frame.origin.x + kTextMargin, m_frame.origin.y + kTextMargin,
                m_frame.size.width - 2 * kTextMargin, m_frame.size.height - 2 * kTextMargin);
}

void TextField::setFont(const std::string& name, float size) {
  m_fontName = name;
  m_fontSize = size;
  changed();
}

void TextField::setTextColor(const ccColor3B& color) {
  m_textColor = color;
  changed();
}

// Replaces the text without the length check or a report: the maximum length applies to edits, not
// to text set from code.
void TextField::setText(const std::string& text) {
  m_text = text;
  changed();
}

void TextField::setPlaceholder(const std::string& text) {
  m_placeholder = text;
  changed();
}

void TextField::setSecureTextEntry(bool secure) {
  m_secure = secure;
  changed();
}

// Takes over editing from whichever field the view says has it. The other field's end is reported
// before this one's begin, and the view hears only of the new field. A field that is already
// editing reports nothing again; a hidden or disabled one is refused before the other is
// disturbed.
bool TextField::becomeFirstResponder() {
  if (m_editing) return true;
  if (m_hidden || !m_enabled) return false;
  EAGLView* view = EAGLView::sharedEGLView();
  TextField* other = view ? view->editingTextField() : nullptr;
  if (other) {
    // The keyboard stays up while it passes from one field to the next.
    other->m_editing = false;
    other->m_markedText.clear();
    other->changed();
    TextFieldInput::shared()->delegateCalled(*other, "end");
    TextFieldInput::shared()->didEndEditing(*other);
  }
  m_editing = true;
  changed();
  TextFieldInput::shared()->delegateCalled(*this, "begin");
  TextFieldInput::shared()->didBeginEditing(*this);
  if (view) view->textFieldDidBeginEditing(this);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!m_editing) return true;
  // Cleared before the calls below, so a resign made from within them returns at once instead of
  // reporting a second end.
  m_editing = false;
  m_markedText.clear();
  changed();
  TextFieldInput::shared()->delegateCalled(*this, "end");
  TextFieldInput::shared()->didEndEditing(*this);
  if (EAGLView* view = EAGLView::sharedEGLView()) view->textFieldDidEndEditing(this);
  return true;
}

// Lengths are in UTF-16 units, and a negative maximum means no limit. With a maximum of 5 and 4
// units present, inserting 1 gives 5 and passes, while inserting 2 gives 6 and is refused. Where
// the range starts does not matter, only how much it removes.
bool TextField::shouldChangeCharacters(size_t, size_t rangeLength, const std::string& replacement) const {
  if (m_maxLength < 0) return true;
  const long long length = static_cast<long long>(utf16Length(m_text)) +
                           static_cast<long long>(utf16Length(replacement)) - static_cast<long long>(rangeLength);
  return m_maxLength >= length;
}

bool TextField::insertText(const std::string& text) {
  // Composition ends here even if the insertion is then refused.
  m_markedText.clear();
  changed();
  const bool allowed = shouldChangeCharacters(utf16Length(m_text), 0, text);
  TextFieldInput::shared()->delegateCalled(*this, std::string(allowed ? "change:ok " : "change:refused ") + text);
  // Taken whole or not at all: text that is too long is not shortened to fit.
  if (allowed) m_text += text;
  return allowed;
}

void TextField::setMarkedText(const std::string& text) {
  m_markedText = text;
  changed();
}

bool TextField::unmarkText() {
  if (m_markedText.empty()) return false;
  // The copy is needed because insertText clears m_markedText before it reads its argument, which
  // is a reference.
  const std::string text = m_markedText;
  return insertText(text);
}

void TextField::deleteBackward() {
  changed();
  if (!m_markedText.empty()) {
    // While composing, only the marked text shrinks, with no check or report, since the real text
    // is unchanged.
    m_markedText.erase(lastCharacterStart(m_markedText));
    return;
  }
  if (m_text.empty()) return;
  const size_t start = lastCharacterStart(m_text);
  const std::string last = m_text.substr(start);
  const size_t units = utf16Length(last);
  // The removed range is the last character in UTF-16 units: for "a" plus an emoji, 3 units long,
  // it starts at 1 and covers 2.
  const bool allowed = shouldChangeCharacters(utf16Length(m_text) - units, units, "");
  TextFieldInput::shared()->delegateCalled(*this, allowed ? "change:ok" : "change:refused");
  if (allowed) m_text.erase(start);
}

void TextField::pressReturn() {
  // Reported before the resign, so "return" comes ahead of "end".
  TextFieldInput::shared()->delegateCalled(*this, "return");
  resignFirstResponder();
}

std::string TextField::shownText() const {
  std::string shown;
  if (m_secure) {
    // One bullet per character, not per byte: "aé" shows two.
    for (size_t i = characterCount(m_text); i > 0; --i) shown += kBullet;
  } else {
    shown = m_text;
  }
  return shown + m_markedText;
}

void TextField::draw(const CCRect& area, const CCPoint& units, float scale, unsigned char opacity) {
  if (m_hidden || area.size.width <= 0 || area.size.height <= 0) return;
  std::string shown = shownText();
  const bool placeholder = shown.empty();
  if (placeholder) shown = m_placeholder;
  const float fontPixels = m_fontSize * scale;
  if (m_dirty) {
    if (m_picture) m_picture->release();
    m_picture = nullptr;
    CCTexture2D* texture = new CCTexture2D();
    if (!shown.empty() &&
        texture->initWithString(shown.c_str(), m_fontName.empty() ? nullptr : m_fontName.c_str(), fontPixels,
                                CCSize(), kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop)) {
      m_picture = CCSprite::createWithTexture(texture);
      // The sprite comes autoreleased; this reference keeps it across frames until the next
      // rebuild or the destructor releases it.
      m_picture->retain();
      m_picture->setAnchorPoint(CCPoint(0, 0));
      m_picture->setColor(placeholder ? kPlaceholderColor : m_textColor);
    }
    texture->release();
    m_dirty = false;
  }

  float caretX = area.origin.x;
  if (m_picture) {
    // The texture's points are its pixels over the director's content
    // scale; what counts here is its pixels, rasterised for the view.
    CCTexture2D* texture = m_picture->getTexture();
    const CCSize pixels = texture->getContentSizeInPixels();
    const CCSize points = texture->getContentSize();
    // With 200 pixels over 100 points this is 2. If units.x is 0.5, the width becomes 100 and the
    // sprite's scale 0.5 * 2 = 1, so its 100 points cover the same 100.
    const float pixelsAPoint = points.width > 0 ? pixels.width / points.width : 1;
    const float width = pixels.width * units.x;
    const float height = pixels.height * units.y;
    const float shownWidth = std::min(width, area.size.width);
    const float shownHeight = std::min(height, area.size.height);
    // Cut to the area: the right end, and the top and bottom evenly.
    const float cutTop = (height - shownHeight) / 2;
    // The rectangle is in texture points, so drawn sizes are divided by the units to get pixels,
    // then by pixels a point. In the example above, an area 60 wide shows 60 / 0.5 / 2 = 60
    // points.
    m_picture->setTextureRect(CCRect(0, cutTop / units.y / pixelsAPoint, shownWidth / units.x / pixelsAPoint,
                                     shownHeight / units.y / pixelsAPoint));
    m_picture->setScaleX(units.x * pixelsAPoint);
    m_picture->setScaleY(units.y * pixelsAPoint);
    m_picture->setPosition(CCPoint(area.origin.x, area.origin.y + (area.size.height - shownHeight) / 2));
    m_picture->setOpacity(opacity);
    m_picture->visitSelf();
    // Uses the uncut width, so text that overflows the area pushes the caret past the right edge,
    // where the check below leaves it undrawn. With a placeholder the caret stays at the left.
    if (!placeholder) caretX += width;
  }
  const float caretWidth = scale * units.x;
  if (m_editing && caretX + caretWidth <= area.getMaxX()) {
    const float caretHeight = std::min(fontPixels * units.y, area.size.height);
    const float caretBottom = area.origin.y + (area.size.height - caretHeight) / 2;
    ccColor4F color = ccc4FFromccc3B(m_textColor);
    color.a = opacity / 255.0f;
    // The colour's red, green and blue are not multiplied by its alpha, so the blending has to do
    // it.
    ccGLStateBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ccDrawSolidRect(CCPoint(caretX, caretBottom), CCPoint(caretX + caretWidth, caretBottom + caretHeight), color);
  }
}

}  // namespace gx
