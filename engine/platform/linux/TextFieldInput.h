#pragma once

#include <memory>
#include <string>

namespace gx {

class TextField;

/// Where the keys of an editing text field come from: SDL2's text input on
/// a window, or a script driver headless and in tests. One is installed at
/// start-up; the fields tell it when editing begins and ends and which of
/// their delegate rules ran.
class TextFieldInput {
 public:
  virtual ~TextFieldInput() = default;
  /// The installed input; a scripted one until another is installed.
  static TextFieldInput* shared();
  /// Installs the input (null: a new scripted one) and logs the choice.
  static void install(std::unique_ptr<TextFieldInput> input);

  /// "SDL text input" or "scripted text input".
  virtual const char* name() const = 0;
  /// The field began editing: keys go to it from now on.
  virtual void didBeginEditing(TextField& field) = 0;
  /// The field stopped editing.
  virtual void didEndEditing(TextField& field) = 0;
  /// A delegate rule of the field ran: "begin", "end", "return", or
  /// "change:ok" / "change:refused" with the replacement after a space.
  virtual void delegateCalled(TextField& field, const std::string& call) = 0;
};

}  // namespace gx
