/*
 * Owns the single key source of the text fields in a function-local static, built on first use.
 */
#include "engine/platform/linux/TextFieldInput.h"

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/ScriptedTextFieldInput.h"

namespace gx {

namespace {
std::unique_ptr<TextFieldInput>& installed() {
  static std::unique_ptr<TextFieldInput> input;
  return input;
}
}  // namespace

TextFieldInput* TextFieldInput::shared() {
  if (!installed()) installed() = std::make_unique<ScriptedTextFieldInput>();
  return installed().get();
}

// Replacing destroys the previous input, so a pointer kept from an earlier shared() dangles
// afterwards.
void TextFieldInput::install(std::unique_ptr<TextFieldInput> input) {
  installed() = input ? std::move(input) : std::make_unique<ScriptedTextFieldInput>();
  CCLog("text fields take keys from the %s", installed()->name());
}

}  // namespace gx
