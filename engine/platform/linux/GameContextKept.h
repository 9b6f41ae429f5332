#pragma once

#include "engine/platform/linux/CurrentGLContext.h"

namespace gx {

/// The browser engine and its toolkit make GL contexts of their own current
/// on the calling thread (when they start, and as they draw), through EGL or
/// GLX: the game's context, current when a guard is made, is current again
/// when it goes, whichever API made either. Made around every toolkit call
/// that may change the current context.
class GameContextKept {
 public:
  GameContextKept() = default;
  ~GameContextKept();
  GameContextKept(const GameContextKept&) = delete;
  GameContextKept& operator=(const GameContextKept&) = delete;

 private:
  const CurrentGLContext m_game = CurrentGLContext::get();
};

}  // namespace gx
