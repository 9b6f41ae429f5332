#include "engine/platform/linux/SdlEventSource.h"

#include <SDL2/SDL.h>

#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/GameWindows.h"
#include "engine/platform/linux/SdlTextFieldInput.h"
#include "engine/platform/linux/TextField.h"

namespace gx {

SdlEventSource::SdlEventSource(EAGLView* view, Handlers handlers)
    : m_view(view), m_handlers(std::move(handlers)) {
  m_view->setTextInputSwitch([this](bool on) {
    m_textInput = on;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  });
}

SdlEventSource::~SdlEventSource() { m_view->setTextInputSwitch(nullptr); }

void SdlEventSource::poll() {
  SDL_Event event;
  GameWindows::frameRan();
  while (SDL_PollEvent(&event)) handle(event);
  followFocus();
}

void SdlEventSource::handle(const SDL_Event& event) {
  // While a text field edits, it alone takes text and keys.
  if (TextField* field = m_view->editingTextField()) {
    if (SdlTextFieldInput::deliver(*field, event)) return;
  }
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID || m_mouseTouch) break;
      m_mouseTouch = ++m_lastTouchId;
      m_view->touchesBegan({{m_mouseTouch, float(event.button.x), float(event.button.y)}});
      break;
    case SDL_MOUSEMOTION:
      if (!m_mouseTouch || event.motion.which == SDL_TOUCH_MOUSEID) break;
      m_view->touchesMoved({{m_mouseTouch, float(event.motion.x), float(event.motion.y)}});
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID || !m_mouseTouch) break;
      m_view->touchesEnded({{m_mouseTouch, float(event.button.x), float(event.button.y)}});
      m_mouseTouch = 0;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      handleFinger(event);
      break;
    case SDL_TEXTINPUT:
      m_view->insertText(event.text.text);
      break;
    case SDL_TEXTEDITING:
      m_view->setMarkedText(event.edit.text);
      break;
    case SDL_KEYDOWN:
      if (!m_textInput) break;
      if (event.key.keysym.sym == SDLK_BACKSPACE) m_view->deleteBackward();
      if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) m_view->insertText("\n");
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event);
      break;
    case SDL_DROPFILE:
      if (m_handlers.fileDropped) m_handlers.fileDropped(event.drop.file);
      SDL_free(event.drop.file);
      break;
    case SDL_QUIT:
      if (m_handlers.quit) m_handlers.quit();
      break;
    default:
      break;
  }
}

void SdlEventSource::handleFinger(const SDL_Event& event) {
  // Touches SDL makes up from the mouse come as mouse events already.
  if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
  const std::pair<int64_t, int64_t> key(event.tfinger.touchId, event.tfinger.fingerId);
  const CCSize bounds = m_view->getBounds();
  const PlatformTouch touch{0, event.tfinger.x * bounds.width, event.tfinger.y * bounds.height};
  if (event.type == SDL_FINGERDOWN) {
    const intptr_t id = ++m_lastTouchId;
    m_fingers[key] = id;
    m_view->touchesBegan({{id, touch.x, touch.y}});
    return;
  }
  const auto found = m_fingers.find(key);
  if (found == m_fingers.end()) return;
  const intptr_t id = found->second;
  if (event.type == SDL_FINGERMOTION) {
    m_view->touchesMoved({{id, touch.x, touch.y}});
  } else {
    m_fingers.erase(found);
    m_view->touchesEnded({{id, touch.x, touch.y}});
  }
}

void SdlEventSource::handleWindowEvent(const SDL_Event& event) {
  if (event.window.windowID != 0) m_windowId = event.window.windowID;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focusLost(SDL_GetWindowFromID(event.window.windowID));
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      m_focusInOwnWindow = false;
      GameWindows::focusReturned(SDL_GetWindowFromID(event.window.windowID));
      becomeActive();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (m_minimised) break;
      m_minimised = true;
      if (m_handlers.enterBackground) m_handlers.enterBackground();
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (!m_minimised) break;
      m_minimised = false;
      if (m_handlers.enterForeground) m_handlers.enterForeground();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      m_view->layoutSubviews();
      break;
    default:
      break;
  }
}

void SdlEventSource::resign() {
  m_resigned = true;
  if (m_handlers.resignActive) m_handlers.resignActive();
}

void SdlEventSource::becomeActive() {
  m_resigned = false;
  if (m_handlers.becomeActive) m_handlers.becomeActive();
}

void SdlEventSource::focusLost(SDL_Window* window) {
  // A focus change made up by the shell has no window: it resigns.
  const GameWindows::Focus focus = window != nullptr ? GameWindows::focus(window) : GameWindows::Focus::Away;
  if (focus == GameWindows::Focus::Away) {
    resign();
    return;
  }
  // To one of the game's own windows, or on its way back from one that
  // went: the game's window takes it back when none is left. Once it has, a
  // window manager yet to make it active gives it back itself.
  if (!GameWindows::handedBack()) m_focusInOwnWindow = true;
}

void SdlEventSource::followFocus() {
  const bool moved = GameWindows::takeFocusChange();
  SDL_Window* window = SDL_GetWindowFromID(m_windowId);
  const bool ownWindows = GameWindows::count() > 0;
  if (!ownWindows) {
    // The last of the game's own windows closed or went with the focus:
    // the game's window takes it back (raised for a window manager, given
    // directly without one).
    if (m_focusInOwnWindow && window != nullptr) {
      SDL_RaiseWindow(window);
      SDL_SetWindowInputFocus(window);
    }
    m_focusInOwnWindow = false;
  }
  if (window == nullptr) return;
  // While the game's window has the focus, its own focus-lost event tells
  // where the focus goes; while a hand-over has not settled, the focus may
  // leave without a window of the game's hearing of it, so it is asked at
  // every frame.
  const bool inTheWindow = SDL_GetKeyboardFocus() == window;
  if (!GameWindows::handingOver() && (!ownWindows || !moved || inTheWindow)) return;
  switch (GameWindows::focus(window)) {
    case GameWindows::Focus::Game:
      if (ownWindows && !inTheWindow) m_focusInOwnWindow = true;
      if (m_resigned) becomeActive();
      break;
    case GameWindows::Focus::HandedOn:
      break;  // it comes to another of the game's windows or to the game's
    case GameWindows::Focus::Away:
      m_focusInOwnWindow = false;
      if (!m_resigned) resign();
      break;
  }
}

}  // namespace gx
