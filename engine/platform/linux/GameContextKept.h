#pragma once

namespace gx {

/// The browser engine and its toolkit make GL contexts of their own current
/// on the calling thread (when they start, and as they draw): the game's
/// context, current when a guard is made, is current again when it goes.
/// Made around every toolkit call that may change the current context.
class GameContextKept {
 public:
  GameContextKept();
  ~GameContextKept();
  GameContextKept(const GameContextKept&) = delete;
  GameContextKept& operator=(const GameContextKept&) = delete;

 private:
  void* m_display;
  void* m_context;
  void* m_draw;
  void* m_read;
};

}  // namespace gx
