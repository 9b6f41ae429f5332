/*
 * Drives whichever field the shared view reports as editing, looked up again on each call so that
 * no pointer to a field is kept between calls. Without a view or an editing field, typing and
 * committing return false and the other keyboard actions do nothing. Delegate calls gather in one
 * string until it is taken.
 */
#include "engine/platform/linux/ScriptedTextFieldInput.h"

#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/TextField.h"

namespace gx {

namespace {

TextField* editingField() {
  EAGLView* view = EAGLView::sharedEGLView();
  return view ? view->editingTextField() : nullptr;
}

}  // namespace

void ScriptedTextFieldInput::didBeginEditing(TextField&) {}

void ScriptedTextFieldInput::didEndEditing(TextField&) {}

void ScriptedTextFieldInput::delegateCalled(TextField&, const std::string& call) {
  if (!m_calls.empty()) m_calls += ' ';
  m_calls += call;
}

bool ScriptedTextFieldInput::focus(TextField& field) { return field.becomeFirstResponder(); }

bool ScriptedTextFieldInput::type(const std::string& text) {
  TextField* field = editingField();
  return field && field->insertText(text);
}

void ScriptedTextFieldInput::compose(const std::string& text) {
  if (TextField* field = editingField()) field->setMarkedText(text);
}

bool ScriptedTextFieldInput::commit() {
  TextField* field = editingField();
  return field && field->unmarkText();
}

void ScriptedTextFieldInput::backspace() {
  if (TextField* field = editingField()) field->deleteBackward();
}

void ScriptedTextFieldInput::pressReturn() {
  if (TextField* field = editingField()) field->pressReturn();
}

void ScriptedTextFieldInput::tapAt(float x, float y) {
  EAGLView* view = EAGLView::sharedEGLView();
  if (!view) return;
  // The id is raised before use, so the first tap is touch 1, and both phases must carry the same
  // id to form one touch.
  const PlatformTouch touch{++m_lastTouch, x, y};
  view->touchesBegan({touch});
  view->touchesEnded({touch});
}

std::string ScriptedTextFieldInput::take() {
  // The swap leaves the record empty, so the next entry starts without a leading space.
  std::string calls;
  calls.swap(m_calls);
  return calls;
}

}  // namespace gx
