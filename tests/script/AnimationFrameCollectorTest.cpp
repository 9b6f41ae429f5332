/*
 * Checks that a script value which owns an animation frame gives up one reference when Lua
 * collects it, and leaves the frame alive for its other holder.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include "ScriptTestState.h"
#include "engine/rendering/CCAnimationFrame.h"
#include "engine/script/LuaBindingSupport.h"

namespace gx::test {
namespace {

TEST(AnimationFrameCollector, AnOwnedFrameGivesUpTheScriptsReference) {
  ScriptTestState state;
  auto* frame = new CCAnimationFrame();
  frame->retain();  // the script's reference
  pushObject(state.L(), frame, "CCAnimationFrame");
  lua_setglobal(state.L(), "frame");
  ASSERT_EQ(state.run("tolua.takeownership(frame) frame = nil collectgarbage() collectgarbage()"),
            "");
  // The count went from 1 to 2 with the retain, and collection takes back one.
  EXPECT_EQ(frame->retainCount(), 1u) << "released, not deleted, by its collector";
  frame->release();
}

}  // namespace
}  // namespace gx::test
