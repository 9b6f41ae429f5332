/*
 * When the guard goes, makes the recorded game context current again; without one, nothing is
 * changed.
 */
#include "engine/platform/linux/GameContextKept.h"

#include "engine/platform/CCCommon.h"

namespace gx {

GameContextKept::~GameContextKept() {
  if (!m_game.exists()) return;
  if (!m_game.makeCurrent()) {
    CCLog("toolkit: the game's GL context cannot be made current again after the toolkit's call");
  }
}

}  // namespace gx
