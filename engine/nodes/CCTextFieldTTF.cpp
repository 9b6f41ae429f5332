/*
 * Keeps a field's typed text apart from the text its label shows, so a placeholder can be
 * displayed without ever counting as input. Typed bytes and backspaces first pass the optional
 * delegate, then reach setString, which updates the input, the shown text and the character count
 * together. Attaching and detaching go through the base class, and the keyboard is shown or hidden
 * only when that succeeds.
 */
#include "engine/nodes/CCTextFieldTTF.h"

#include "engine/core/CCDirector.h"
#include "engine/core/CCIMEDispatcher.h"
#include "engine/platform/CCEGLViewProtocol.h"

namespace gx {

namespace {

// In UTF-8 each byte after a character's first has the top bits 10: 0xA9 & 0xC0 is 0x80, while the
// lead byte 0xC3 gives 0xC0.
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Counts the bytes that start a character, so the three bytes 61 C3 A9 ("aé") count as 2.
int countCharacters(const std::string& text) {
  int count = 0;
  for (char byte : text) {
    if (!isContinuationByte(byte)) ++count;
  }
  return count;
}

void setKeyboardVisible(bool visible) {
  // A field that dies after the director's end has no view to tell.
  if (!CCDirector::hasSharedDirector()) return;
  if (CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView()) {
    view->setKeyboardVisible(visible);
  }
}

}  // namespace

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder,
                                                         const CCSize& dimensions,
                                                         CCTextAlignment alignment,
                                                         const char* fontName, float fontSize) {
  auto* field = new CCTextFieldTTF();
  if (!field->initWithString("", fontName, fontSize, dimensions, alignment)) {
    // The field is not yet in the autorelease pool, so the reference from new must be dropped
    // here.
    field->release();
    return nullptr;
  }
  field->autorelease();
  if (placeholder) field->setPlaceHolder(placeholder);
  return field;
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder,
                                                         const char* fontName, float fontSize) {
  auto* field = new CCTextFieldTTF();
  if (!field->initWithString("", fontName, fontSize)) {
    field->release();
    return nullptr;
  }
  field->autorelease();
  if (placeholder) field->setPlaceHolder(placeholder);
  return field;
}

CCTextFieldTTF::~CCTextFieldTTF() { letGoOfKeyboard(); }

bool CCTextFieldTTF::attachWithIME() {
  const bool attached = CCIMEDelegate::attachWithIME();
  if (attached) setKeyboardVisible(true);
  return attached;
}

bool CCTextFieldTTF::detachWithIME() {
  const bool detached = CCIMEDelegate::detachWithIME();
  if (detached) setKeyboardVisible(false);
  return detached;
}

bool CCTextFieldTTF::canAttachWithIME() {
  return m_delegate ? !m_delegate->onAttachWithIME(this) : true;
}

bool CCTextFieldTTF::canDetachWithIME() {
  // The flag is tested first, so a forced detach never touches the delegate, which the field does
  // not retain.
  return m_lettingGo || !m_delegate || !m_delegate->onDetachWithIME(this);
}

void CCTextFieldTTF::onExit() {
  CCLabelTTF::onExit();
  letGoOfKeyboard();
}

void CCTextFieldTTF::letGoOfKeyboard() {
  CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
  // Only the attached field goes on, so one that leaves the stage does not disturb a keyboard held
  // by another.
  if (!dispatcher || dispatcher->getAttachedDelegate() != this) return;
  m_lettingGo = true;
  detachWithIME();
  m_lettingGo = false;
}

void CCTextFieldTTF::insertText(const char* text, int length) {
  if (!text || length <= 0) return;
  std::string inserted(text, static_cast<size_t>(length));
  const size_t lineBreak = inserted.find('\n');
  // For "ab\ncd" the break is at 2: "ab" is kept and "cd" dropped. A lone "\n" leaves nothing to
  // insert and goes straight to the line-break step.
  if (lineBreak != std::string::npos) inserted.resize(lineBreak);
  if (!inserted.empty()) {
    if (m_delegate &&
        m_delegate->onInsertText(this, inserted.c_str(), static_cast<int>(inserted.size()))) {
      return;
    }
    setString((m_inputText + inserted).c_str());
  }
  if (lineBreak == std::string::npos) return;
  if (m_delegate && m_delegate->onInsertText(this, "\n", 1)) return;
  detachWithIME();
}

void CCTextFieldTTF::deleteBackward() {
  if (m_inputText.empty()) return;
  // The last character: its lead byte and continuation bytes, never reaching
  // before the first byte.
  size_t start = m_inputText.size() - 1;
  while (start > 0 && isContinuationByte(m_inputText[start])) --start;
  // With 61 C3 A9, start moves from 2 back to 1, so length is 2 and "a" remains.
  const size_t length = m_inputText.size() - start;
  if (m_delegate &&
      m_delegate->onDeleteBackward(this, m_inputText.c_str() + start, static_cast<int>(length))) {
    return;
  }
  setString(m_inputText.substr(0, start).c_str());
}

void CCTextFieldTTF::setString(const char* text) {
  m_inputText = text ? text : "";
  CCLabelTTF::setString(m_inputText.empty() ? m_placeHolder.c_str() : m_inputText.c_str());
  m_charCount = countCharacters(m_inputText);
}

void CCTextFieldTTF::setPlaceHolder(const char* text) {
  m_placeHolder = text ? text : "";
  // Calls the base version, since the field's own setString would turn the placeholder into input.
  if (m_inputText.empty()) CCLabelTTF::setString(m_placeHolder.c_str());
}

void CCTextFieldTTF::draw() {
  if (m_delegate && m_delegate->onDrawField(this)) return;
  if (!m_inputText.empty()) {
    CCLabelTTF::draw();
    return;
  }
  // Copied by value, so the label's own colour can be put back after the placeholder is drawn.
  const ccColor3B color = getColor();
  setColor(m_colorSpaceHolder);
  CCLabelTTF::draw();
  setColor(color);
}

}  // namespace gx
