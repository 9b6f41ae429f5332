#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/linux/TextFieldInput.h"

namespace gx {

/// The text input of headless runs and tests: a driver that does what a
/// user at a keyboard would, on the field being edited, and a record of the
/// fields' delegate calls ("begin end return change:ok ab ...", one entry
/// per call, separated by spaces).
class ScriptedTextFieldInput : public TextFieldInput {
 public:
  const char* name() const override { return "scripted text input"; }
  void didBeginEditing(TextField& field) override;
  void didEndEditing(TextField& field) override;
  void delegateCalled(TextField& field, const std::string& call) override;

  /// Focuses the field as a tap on it would. True when it edits.
  bool focus(TextField& field);
  /// Typed text: one insertion into the editing field. False without one
  /// or when the change check refuses.
  bool type(const std::string& text);
  /// Composition text shown as marked text.
  void compose(const std::string& text);
  /// Commits the composition.
  bool commit();
  void backspace();
  void pressReturn();
  /// A tap at view point (x, y) through the platform view's touches.
  void tapAt(float x, float y);

  /// The calls recorded since the last `take`.
  std::string take();

 private:
  std::string m_calls;
  intptr_t m_lastTouch = 0;
};

}  // namespace gx
