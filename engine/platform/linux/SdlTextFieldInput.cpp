/*
 * Turns SDL's text and key events into editing calls on one text field, and switches SDL's text
 * input on and off around the editing. Beginning and ending do nothing until SDL's video subsystem
 * is up. In between, deliver keeps no state: the event alone decides which call the field gets.
 */
#include "engine/platform/linux/SdlTextFieldInput.h"

#include <SDL2/SDL.h>

#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/TextField.h"

namespace gx {

void SdlTextFieldInput::didBeginEditing(TextField& field) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  EAGLView* view = EAGLView::sharedEGLView();
  const float scale = view ? view->getContentScaleFactor() : 1.0f;
  const CCRect& frame = field.frame();
  // The frame is scaled to pixels and the cast drops fractions: x 10.5 at scale 1.5 is 15.75 and
  // becomes 15.
  SDL_Rect rect = {static_cast<int>(frame.origin.x * scale), static_cast<int>(frame.origin.y * scale),
                   static_cast<int>(frame.size.width * scale), static_cast<int>(frame.size.height * scale)};
  SDL_StartTextInput();
  SDL_SetTextInputRect(&rect);
}

void SdlTextFieldInput::didEndEditing(TextField&) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  EAGLView* view = EAGLView::sharedEGLView();
  // SDL has one text input switch, not one per field, so it stays on while the view is still first
  // responder.
  if (!view || !view->isFirstResponder()) SDL_StopTextInput();
}

bool SdlTextFieldInput::deliver(TextField& field, const SDL_Event& event) {
  switch (event.type) {
    case SDL_TEXTINPUT:
      field.insertText(event.text.text);
      return true;
    case SDL_TEXTEDITING:
      field.setMarkedText(event.edit.text);
      return true;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      if (key == SDLK_BACKSPACE) {
        field.deleteBackward();
      } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        field.pressReturn();
      } else if (key == SDLK_v && (event.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
        // SDL hands over a copy that the caller must free with SDL_free, even when it is empty.
        char* text = SDL_GetClipboardText();
        if (text && *text) field.insertText(text);
        SDL_free(text);
      }
      // Key presses that edit nothing, such as an arrow key, are reported as handled too.
      return true;
    }
    case SDL_KEYUP:
      return true;
    default:
      return false;
  }
}

}  // namespace gx
