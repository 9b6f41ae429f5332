// A per-frame script function given to scheduleUpdateWithPriorityLua, on a
// node of every class that has an `update` of its own (and of a few that do
// not), in the Lua engine with every native module open: it is called once a
// frame with the frame time, whatever the class does in its `update`.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <functional>
#include <string>

#include "../actions/GridActionFixture.h"
#include "Classes/LuaModuleRegistry.h"
#include "Classes/bigmap/BigMapLayer.h"
#include "Classes/effects/Effects.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCParticleExamples.h"
#include "engine/nodes/CCParticleSystemQuad.h"
#include "engine/nodes/CCScene.h"
#include "engine/rendering/CCMotionStreak.h"
#include "engine/rendering/CCProgressTimer.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/script/LuaBindingSupport.h"
#include "support/LuaChunk.h"

namespace gx::test {
namespace {

using extension::CCArmature;
using extension::CCBone;

struct Kind {
  const char* type;  // the script type the node is handed over as
  std::function<CCNode*()> make;
};

const Kind kKinds[] = {
    {"CCNode", [] { return CCNode::create(); }},
    {"CCSprite", [] { return CCSprite::create(); }},
    {"CCLayer", [] { return CCLayer::create(); }},
    {"CCProgressTimer", [] { return CCProgressTimer::create(CCSprite::create()); }},
    // The classes with an update of their own.
    {"CCMotionStreak",
     [] { return CCMotionStreak::create(0.5f, 4, 8, ccc3(255, 255, 255), static_cast<CCTexture2D*>(nullptr)); }},
    {"CCParticleSystemQuad", [] { return CCParticleSystemQuad::create(); }},
    {"CCParticleFire", [] { return CCParticleFire::create(); }},
    // Its emission ends after 0.1 s; the system stays.
    {"CCParticleExplosion", [] { return CCParticleExplosion::create(); }},
    {"CCArmature", [] { return CCArmature::create(); }},
    {"CCBone", [] { return CCBone::create("bone"); }},
    {"Effects", [] { return Effects::create(); }},
    {"BigMapLayer",
     [] {
       MapDefineArgs args;
       args.texSize = 512;
       args.spriteSize = 256;
       args.totalLevel = 2;
       return BigMapLayer::createWithArgs(nullptr, &args);
     }},
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.type; }

class NodeUpdateScriptTest : public GridActionFixture, public ::testing::WithParamInterface<Kind> {
 protected:
  void TearDown() override {
    Effects::purgeSharedEffects();
    CCScriptEngineManager::purgeSharedManager();
    CCPoolManager::purgePoolManager();
    CCTextureCache::purgeSharedTextureCache();
    GridActionFixture::TearDown();
  }
};

TEST_P(NodeUpdateScriptTest, TheFunctionRunsOnceAFrame) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  lua_State* L = engine->getLuaState();
  openNativeLuaModules(L);

  CCScene* scene = CCScene::create();
  CCNode* node = GetParam().make();
  ASSERT_NE(node, nullptr);
  scene->addChild(node);
  pushObject(L, node, GetParam().type);
  lua_setglobal(L, "node");
  ASSERT_EQ(runLuaChunk(L, R"(
    calls, times = 0, {}
    node:scheduleUpdateWithPriorityLua(function(dt)
      calls = calls + 1
      times[calls] = dt
    end, 0)
  )"),
            "");

  constexpr int kFrames = 25;
  constexpr float kFrame = 1.0f / 60;
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
  for (int frame = 0; frame < kFrames; ++frame) {
    CCDirector::sharedDirector()->getScheduler()->update(kFrame);
  }
  // The frame time reaches the function as the float the scheduler holds.
  lua_pushnumber(L, kFrame);
  lua_setglobal(L, "frame");
  EXPECT_EQ(runLuaChunk(L, R"(
    assert(calls == )" + std::to_string(kFrames) + R"(, calls .. " calls")
    for i = 1, calls do assert(times[i] == frame, "frame " .. i .. ": " .. times[i]) end
    node:unscheduleUpdate()
  )"),
            "");
  CCDirector::sharedDirector()->getScheduler()->update(kFrame);
  EXPECT_EQ(runLuaChunk(L, "assert(calls == " + std::to_string(kFrames) + ", 'a call after unscheduling')"),
            "");
  scene->onExit();
  scene->cleanup();
  lua_pushnil(L);
  lua_setglobal(L, "node");
}

INSTANTIATE_TEST_SUITE_P(Kinds, NodeUpdateScriptTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace gx::test
