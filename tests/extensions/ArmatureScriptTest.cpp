// The armature and its animation from Lua, in a real engine state with the
// native modules opened.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "ArmatureRig.h"
#include "Classes/LuaModuleRegistry.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/script/LuaBindingSupport.h"
#include "support/LuaChunk.h"

namespace gx::test {
namespace {

using namespace extension;

// Adds a second movement to the walker before the rig is registered, then opens the native modules
// in the Lua state where the scripts run.
class ArmatureScriptTest : public ArmatureRigTest {
 protected:
  void SetUp() override {
    ArmatureRigTest::SetUp();
    CCMovementData* hop = movementData("hop", 10, 2, false);
    // The two keys of 5 frames fill the movement's 10. The arm is the only bone with a timeline
    // here and moves from x 0 to x 50 under the root.
    addTimeline(hop, "arm", {{0, 0, 0, 5, 0, 0, 1}, {50, 0, 0, 5, 0, 0, 1}});
    m_walkerAnimation->addMovement(hop);
    registerRig();
    CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    L = engine->getLuaState();
    openNativeLuaModules(L);
  }

  lua_State* L = nullptr;
};

TEST_F(ArmatureScriptTest, ScriptsBuildPlayAndRearrange) {
  EXPECT_EQ(runLuaChunk(L, R"(
    local a = CCArmature:create("walker")
    assert(tolua.type(a) == "CCArmature")
    assert(tolua.type(CCArmature:create()) == "CCArmature")
    a:setPosition(CCPoint(10, 0))
    local anim = a:getAnimation()
    assert(tolua.type(anim) == "CCArmatureAnimation")
    assert(a:getAnimation() == anim, "one object, one value")
    assert(anim:getMovementCount() == 2)
    assert(anim:getMovementDuration("hop") == 10)
    assert(anim:getMovementDuration("nothing") == 0)
    assert(anim:getAnimationData() ~= nil)

    local arm = a:getBone("arm")
    assert(tolua.type(arm) == "CCBone")
    assert(a:getBone("nobody") == nil)
    assert(a:getBoneAtPoint(130, 100) == arm, "a bone is one value however reached")
    assert(a:getChildren():objectAtIndex(1) == arm, "also as a node child")
    assert(a:getBoneDic():count() == 6)

    -- A name alone means every value from the movement; 1.7 frames pass as 1.
    anim:play("hop", 1.7)
    a:update(1 / 60)
    anim:setAnimationScale(2)
    assert(anim:getAnimationScale() == 2)
    anim:pause()
    anim:resume()
    anim:stop()
    anim:playByIndex(0)
    anim:update(0)

    a:setFootBone(arm)
    assert(a:getFootBone() == arm)
    a:setFootBone()
    assert(a:getFootBone() == nil)
    a:setFootBone(arm)
    a:setFootBone(nil)
    assert(a:getFootBone() == nil)

    local box = a:boundingBox()
    assert(box.size.width > 0)
    assert(a:nodeToParentTransform().a == 1)
    local blend = a:getBlendFunc()
    assert(blend.src == 1 and blend.dst == 771)
    a:setGray(true)
    assert(a:isGray())
    a:setLight(0.5)
    a:setColorAdd(0.1, 0.2, 0.25)
    assert(a:getLight() == 0.5 and a:getBAdd() == 0.25)
    a:updateOffsetPoint()

    local copy = a:copyBoneToArmature("arm")
    assert(tolua.type(copy) == "CCArmature" and copy:getBone("arm") ~= nil)
    assert(a:copyBoneToSprite("root") == nil)
    local dropped = a:dropBoneToArmature("hand")
    assert(dropped:getBone("hand") ~= nil and a:getBone("hand") == nil)
    a:changeBoneParent(a:getBone("leg"), "arm")
    a:removeBone(a:getBone("leg"), true)
    assert(a:getBone("leg") == nil)

    local nested = CCArmature:create("gizmo", a:getBone("pack"))
    assert(nested:getBone("base") ~= nil)
    assert(CCArmature:create("gizmo", nil) ~= nil)
    assert(a:init("gizmo") and a:getBone("base") ~= nil)
    assert(not a:init("nothing"))
  )"),
            "");
}

TEST_F(ArmatureScriptTest, MisuseRaisesOrLogs) {
  ASSERT_EQ(runLuaChunk(L, "a = CCArmature:create('walker') anim = a:getAnimation()"), "");
  // A row gives the script, the function named in the error and the argument's position. The
  // object before the colon counts as 1, so the first written argument is 2 and the missing flag
  // of removeBone is 3. The optional last two fields are what was found and what was expected.
  const std::vector<RefusedArgument> cases = {
      {"a:getBone(nil)", "getBone", 2},
      {"anim:play(nil)", "play", 2},
      {"a:removeBone(nil, true)", "removeBone", 2},
      {"a:removeBone(a:getBone('arm'))", "removeBone", 3, "[no object]", "boolean"},
      {"a:dropBoneToArmature(nil)", "dropBoneToArmature", 2},
      {"a:copyBoneToSprite(nil)", "copyBoneToSprite", 2},
      {"a:changeBoneParent(nil, 'arm')", "changeBoneParent", 2},
      {"anim:getMovementDuration(nil)", "getMovementDuration", 2},
      {"CCArmatureAnimation:create(nil)", "create", 2},
      // The overloads fall back to the first, which takes nothing.
      {"CCArmature:create(nil)", "create", 2, "nil", "[no object]"},
      {"a:init(nil)", "init", 2, "nil", "[no object]"},
  };
  expectRefused(L, cases);

  // Capture starts after the refused calls, so only the three calls below add to the text, which
  // is compared whole and in order. They log instead of raising an error. Index 5 lies outside 0
  // and 1, the places of "idle" and "hop"; "hand" hangs from "arm" and so from "root"; the last
  // bone belongs to the walker, not to the gizmo.
  testing::internal::CaptureStdout();
  EXPECT_EQ(runLuaChunk(L, "anim:playByIndex(5)"), "");
  EXPECT_EQ(runLuaChunk(L, "a:changeBoneParent(a:getBone('root'), 'hand')"), "");
  EXPECT_EQ(runLuaChunk(L, "CCArmature:create('gizmo'):removeBone(a:getBone('arm'), true)"), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: CCArmatureAnimation: movement index 5 is outside the 2 movements; nothing played\n"
            "GX: CCArmature: bone \"root\" cannot move under its own descendant \"hand\"\n"
            "GX: CCArmature: removeBone: bone \"arm\" is not a bone of \"gizmo\"\n");

  // Values of a destroyed armature and its animation are dead: once out of
  // the tree, nothing holds it.
  ASSERT_EQ(runLuaChunk(L, "local parent = CCNode:create() parent:addChild(a) parent:removeChild(a, true)"), "");
  drainPool();
  EXPECT_EQ(runLuaChunk(L, "assert(tolua.isnull(a) and tolua.isnull(anim))"), "");
  EXPECT_EQ(runLuaChunk(L, "a:getBone('arm')"), "invalid 'self' in function 'getBone'");
  EXPECT_EQ(runLuaChunk(L, "anim:play('hop')"), "invalid 'self' in function 'play'");
  EXPECT_EQ(runLuaChunk(L, "return a.__CCRGBAProtocol__"),
            "invalid 'self' in accessing variable '__CCRGBAProtocol__'");
}

// Bones that leave the skeleton must also drop out of the places that refer to them. Removing the
// arm without its children keeps the hand, which is then hung from the leg, so removing the root
// with its children takes both away and clears the foot bone. The retain carries the armature over
// the pool drain between the two chunks and is matched by the release at the end.
TEST_F(ArmatureScriptTest, BonesTakenOffAndSpeedsThatAreNoNumber) {
  ASSERT_EQ(runLuaChunk(L, R"(
    a = CCArmature:create("walker")
    a:retain()  -- made ahead: the game holds it
    hand = a:getBone("hand")
    a:removeBone(a:getBone("arm"), false)
    a:setFootBone(a:getBone("leg"))
  )"),
            "");
  drainPool();  // the arm is gone
  testing::internal::CaptureStdout();
  // 0 / 0 gives a NaN and -1 / 0 minus infinity; both are refused and the scale stays 2. A NaN
  // never equals itself, so comparing the box width with itself shows that none got into the bone
  // positions.
  EXPECT_EQ(runLuaChunk(L, R"(
    assert(a:getBone("hand") == hand and a:getBone("arm") == nil)
    a:changeBoneParent(hand, "leg")
    a:removeBone(a:getBone("root"), true)
    assert(a:getBone("hand") == nil and a:getBone("leg") == nil and a:getFootBone() == nil)
    assert(a:init("walker"))
    a:setFootBone(a:getBone("leg"))
    assert(a:init("walker") and a:getFootBone() == nil)

    local anim = a:getAnimation()
    anim:play("hop")
    anim:setAnimationScale(2)
    local distance, time = 0, 0
    anim:setAnimationScale(distance / time)
    anim:setAnimationScale(-1 / 0)
    assert(anim:getAnimationScale() == 2)
    a:update(1 / 60)
    local box = a:boundingBox()
    assert(box.size.width == box.size.width and box.size.width > 0)
    a:release()
  )"),
            "");
  const std::string log = testing::internal::GetCapturedStdout();
  const std::string refused = " of \"walker\" is not a finite number; the speed stays 2\n";
  // The sign printed for a NaN differs between platforms, so both spellings pass.
  EXPECT_TRUE(log == "GX: CCArmatureAnimation: speed nan" + refused + "GX: CCArmatureAnimation: speed -inf" + refused ||
              log == "GX: CCArmatureAnimation: speed -nan" + refused + "GX: CCArmatureAnimation: speed -inf" + refused)
      << log;
}

TEST_F(ArmatureScriptTest, ProtocolViewsShowTheArmaturesColourAndBlendSides) {
  CCArmature* armature = CCArmature::create("walker");
  ASSERT_NE(armature, nullptr);
  pushObject(L, armature, "CCArmature");
  lua_setglobal(L, "a");
  ASSERT_EQ(runLuaChunk(L, R"(
    assert(tolua.type(a.__CCRGBAProtocol__) == "CCRGBAProtocol")
    assert(tolua.type(a.__CCBlendProtocol__) == "CCBlendProtocol")
    rgba, blend = a.__CCRGBAProtocol__, a.__CCBlendProtocol__
  )"),
            "");
  lua_getglobal(L, "rgba");
  // With several base classes, a base part can lie at another address than the whole object. The
  // view must hold the address of the protocol part itself, which is why the pointer is cast to
  // the protocol before it becomes a void pointer.
  EXPECT_EQ(tolua_tousertype(L, -1, nullptr), static_cast<void*>(static_cast<CCRGBAProtocol*>(armature)));
  lua_getglobal(L, "blend");
  EXPECT_EQ(tolua_tousertype(L, -1, nullptr), static_cast<void*>(static_cast<CCBlendProtocol*>(armature)));
  lua_pop(L, 2);

  // A cast of a view reaches the armature; its death empties both views.
  EXPECT_EQ(runLuaChunk(L, R"(
    assert(rawequal(tolua.cast(rgba, "CCArmature"), a), "the colour view as the armature")
    assert(rawequal(tolua.cast(blend, "CCNode"), a), "the blend view as a node")
    assert(tolua.cast(rgba, "CCSprite") == nil, "a class the armature is not")
    local parent = CCNode:create() parent:addChild(a) parent:removeChild(a, true)
  )"),
            "");
  drainPool();
  // The views do not keep the armature alive, so after the drain a cast must give nil and not a
  // pointer into freed memory.
  EXPECT_EQ(runLuaChunk(L, R"(
    assert(tolua.isnull(rgba) and tolua.isnull(blend), "views of a dead armature")
    assert(tolua.cast(rgba, "CCNode") == nil and tolua.cast(blend, "CCArmature") == nil, "casts of dead views")
  )"),
            "");
}

}  // namespace
}  // namespace gx::test
