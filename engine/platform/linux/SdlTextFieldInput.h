#pragma once

#include "engine/platform/linux/TextFieldInput.h"

union SDL_Event;

namespace gx {

/// The text input of a window: SDL2's. A field that begins editing starts
/// SDL's text input with the input rectangle at its frame (pixels); the
/// event source hands the editing field every text and key event, which
/// `deliver` turns into the field's editing operations.
class SdlTextFieldInput : public TextFieldInput {
 public:
  const char* name() const override { return "SDL text input"; }
  void didBeginEditing(TextField& field) override;
  void didEndEditing(TextField& field) override;
  void delegateCalled(TextField&, const std::string&) override {}

  /// Text input is one insertion at the end, composition text is marked
  /// text, Backspace deletes the last character, Return (or keypad Enter)
  /// is the return key, Ctrl+V pastes the clipboard's text as one
  /// insertion. True when the event was a text or key event.
  static bool deliver(TextField& field, const SDL_Event& event);
};

}  // namespace gx
