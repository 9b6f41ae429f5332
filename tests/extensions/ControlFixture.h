#pragma once

#include <string>

#include "MenuFixture.h"
#include "engine/extensions/controls/CCControl.h"

struct lua_State;

namespace gx::test {

/// Records the control events it receives: "down", "dragInside",
/// "dragOutside", "dragEnter", "dragExit", "upInside", "upOutside",
/// "cancel", "changed", separated by spaces.
class EventRecorder : public CCObject {
 public:
  void record(CCObject* sender, int controlEvent);
  /// What was recorded since the last call.
  std::string take();

  CCObject* lastSender = nullptr;

 private:
  std::string m_log;
};

/// The handler `EventRecorder::record` as a control handler.
extern const extension::CCControlHandler kRecord;

/// The menu fixture (256 x 256 window, running scene, touches through the
/// GL view) with the Lua engine installed, so that layers made during the
/// test hand touches to their script touch handlers.
class ControlTest : public MenuTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// A handler id for the global Lua function `name`.
  int scriptFunction(const char* name);

 public:  // for the script test functions
  /// A touch cancelled at GL point (x, y).
  void cancelled(float x, float y, intptr_t id = 1) {
    touch(&CCEGLViewProtocol::onTouchesCancelled, id, x, y);
  }

 protected:

  lua_State* L = nullptr;
  EventRecorder* m_events = nullptr;
};

}  // namespace gx::test
