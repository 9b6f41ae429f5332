#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

union SDL_Event;
struct SDL_Window;

namespace gx {

class EAGLView;

/// Turns SDL2's events into the platform view's input and the application's
/// life cycle, once per display refresh:
/// - the left mouse button is one touch (down, drag, up); SDL finger events
///   are touches too. Each touch gets a pointer-width id from a counter,
///   never reused while the process runs;
/// - while a text field edits, text and key events go to it alone
///   (`SdlTextFieldInput::deliver`); otherwise typed text becomes inserted
///   text, composition text becomes marked text, Backspace deletes backward
///   and Return inserts "\n" while text input is on (the view switches it
///   on and off with the keyboard);
/// - window focus lost and gained resign and become active; minimised and
///   restored enter the background and the foreground; a new size lays the
///   view out; closing the window quits. The game's own windows are part of
///   the game (`GameWindows`): focus moving from the window to one of them
///   keeps the application active, focus leaving them for another
///   application resigns it (the focus put in no window or on the root
///   window included), coming to them from there makes it active (also
///   when it left the window before any of them opened), and when the last
///   of them closes or goes with the focus the window takes it back. A
///   focus in no window because one of them that held it closed or went
///   (another program may destroy one) is the focus being handed on, not
///   a resign, until it has settled in the game's windows (a window
///   manager may first put it in no window after the window took it back,
///   and then gives it back itself). The X server is asked where the focus
///   is when it moves to or from one of the game's windows, and at every
///   frame until a hand-over has settled: the focus may then leave for
///   another application without any window of the game's hearing of it
///   (`GameWindows::focus`). It is never asked in a steady frame;
/// - a file dropped on the window goes to the file handler (the photo
///   picker's file source), when one is set.
/// The shell initialises SDL's event subsystem (and the video one for a
/// window); tests hand events to `handle` directly. Injected events
/// (SDL_PushEvent) take the same way as real ones.
class SdlEventSource {
 public:
  /// Receivers of the window's events; null ones are skipped.
  struct Handlers {
    std::function<void()> resignActive;
    std::function<void()> becomeActive;
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    std::function<void()> quit;
    /// A file dropped on the window, by its path.
    std::function<void(const char* path)> fileDropped;
  };

  /// Hooks the view's text-input switch: text input follows the keyboard.
  SdlEventSource(EAGLView* view, Handlers handlers);
  ~SdlEventSource();
  SdlEventSource(const SdlEventSource&) = delete;
  SdlEventSource& operator=(const SdlEventSource&) = delete;

  /// Handles every event waiting, then follows the focus among the game's
  /// own windows when it moved.
  void poll();
  void handle(const SDL_Event& event);

 private:
  void handleWindowEvent(const SDL_Event& event);
  void handleFinger(const SDL_Event& event);
  void focusLost(SDL_Window* window);
  void followFocus();
  void resign();
  void becomeActive();

  EAGLView* m_view;
  Handlers m_handlers;
  intptr_t m_lastTouchId = 0;
  intptr_t m_mouseTouch = 0;  // 0: the button is up
  std::map<std::pair<int64_t, int64_t>, intptr_t> m_fingers;
  bool m_minimised = false;
  bool m_resigned = false;
  // The game's window, by its id, from its window events (the focus leaving
  // it is one); 0: none yet.
  uint32_t m_windowId = 0;
  // The focus is in one of the game's own windows: the game's window takes
  // it back when the last of them closes.
  bool m_focusInOwnWindow = false;
  bool m_textInput = false;
};

}  // namespace gx
