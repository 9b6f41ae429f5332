/*
 * Supplies the armature tests with one skeleton as XML and as JSON, and with engine state that
 * lasts for a single test. SetUp directs file lookup to the test's folder, load() has the shared
 * manager read a file from there and returns what was printed, and TearDown purges the shared
 * objects. The two texts state the same skeleton in different units, so a change to one needs the
 * matching change in the other and in the tests' expected values.
 */
#include "ArmatureFixture.h"

#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"

namespace gx::test {

// Positions are absolute with y pointing the other way, angles are in degrees, and colours are
// percentages plus an offset: aM="50" with a="10" means 127 + 10 = 137. Some values are left out
// on purpose of the checks on defaults, such as gM, which then counts as 100.
const char* const kHeroXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="hero" version="2.0">
  <armatures>
    <armature name="hero">
      <b name="body" z="0"><d name="body.png"/></b>
      <b name="arm" parent="body" z="1"><d name="arm.png"/><d name="weapon" isArmature="1"/></b>
      <b name="hand" parent="arm" z="2"><d name="hand.png" isArmature="0"/></b>
    </armature>
  </armatures>
  <animations>
    <animation name="hero">
      <mov name="walk" dr="8" to="3" drTW="10" lp="1" twE="NaN">
        <b name="arm" sc="1" dl="0">
          <f gx_x="15" gx_y="30" kX="30" kY="30" cX="1.5" cY="1" dr="2" dI="1" z="1" twE="0" evt="swing"/>
          <f gx_x="20" gx_y="30" dr="2" dI="0" z="1" twE="0"/>
          <f gx_x="40" gx_y="25" dr="4" dI="1" z="1" twE="NaN"/>
        </b>
        <b name="body" sc="1.5" dl="0.25">
          <f gx_x="10" gx_y="20" dr="4" dI="0" z="0" twE="0" evt="step" sd="stepSound" sdE="stepEffect"/>
          <f gx_x="30" gx_y="20" dr="4" dI="0" z="0" twE="NaN"><colorTransform a="10" aM="50" r="0" rM="100"/></f>
        </b>
      </mov>
      <mov name="idle" dr="2" to="0" drTW="2" lp="0" twE="2">
        <b name="hand" sc="1" dl="0">
          <f gx_x="1" gx_y="2" dr="2" dI="0" z="2" twE="0" mov="wave"/>
        </b>
      </mov>
    </animation>
  </animations>
  <TextureAtlas name="hero" width="128" height="128">
    <SubTexture name="body.png" width="100" height="50" gx_pX="25" gx_pY="10">
      <con><con_vt x="1" y="2"/><con_vt x="3" y="4"/><con_vt x="5" y="6"/></con>
    </SubTexture>
  </TextureAtlas>
</skeleton>
)";

// Holds the values as the records keep them: the arm's frames are relative to the body's, 30
// degrees is 0.52359879, and the pivot is a fraction. Only the contour points need work, as they
// are listed in reverse.
const char* const kHeroJson = R"({
  "armature_data": [{"name": "hero", "bone_data": [
    {"name": "body", "x": 5, "y": -6, "z": 0, "kX": 0.25, "kY": -0.5, "cX": 1.25, "cY": 0.75,
     "color": [{"a": 128, "r": 1, "g": 2, "b": 3}],
     "display_data": [{"displayType": 0, "name": "body.png"}]},
    {"name": "arm", "parent": "body", "z": 1,
     "display_data": [{"displayType": 0, "name": "arm.png"}, {"displayType": 1, "name": "weapon"}]},
    {"name": "hand", "parent": "arm", "z": 2, "display_data": [{"displayType": 0, "name": "hand.png"}]}]}],
  "animation_data": [{"name": "hero", "mov_data": [
    {"name": "walk", "dr": 8, "to": 3, "drTW": 10, "lp": true, "twE": 10000, "mov_bone_data": [
      {"name": "arm", "sc": 1, "dl": 0, "frame_data": [
        {"x": 5, "y": -10, "kX": 0.52359879, "kY": -0.52359879, "cX": 1.5, "cY": 1, "dr": 2, "dI": 1, "z": 1,
         "twE": 0, "evt": "swing"},
        {"x": 10, "y": -10, "dr": 2, "dI": 0, "z": 1, "twE": 0},
        {"x": 10, "y": -5, "dr": 4, "dI": 1, "z": 1, "twE": 10000}]},
      {"name": "body", "sc": 1.5, "dl": -0.75, "frame_data": [
        {"x": 10, "y": -20, "dr": 4, "dI": 0, "z": 0, "twE": 0, "evt": "step"},
        {"x": 30, "y": -20, "dr": 4, "dI": 0, "z": 0, "twE": 10000,
         "color": [{"a": 137, "r": 254, "g": 254, "b": 100}]}]}]},
    {"name": "idle", "dr": 2, "to": 0, "drTW": 2, "lp": false, "twE": 2, "mov_bone_data": [
      {"name": "hand", "sc": 1, "dl": 0, "frame_data": [{"x": 1, "y": -2, "dr": 2, "dI": 0, "z": 2, "twE": 0}]}]}]}],
  "texture_data": [{"name": "body.png", "width": 100, "height": 50, "pX": 0.25, "pY": 0.8,
    "contour_data": [{"vertex": [{"x": 5, "y": -6}, {"x": 3, "y": -4}, {"x": 1, "y": -2}]}]}]
}
)";

void ArmatureFixture::SetUp() {
  EngineTest::SetUp();
  // Lets tests pass plain names such as "hero.xml", which are then looked up in this folder. It
  // follows the base SetUp, so the base is in place before the file utilities are used.
  CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path()});
}

void ArmatureFixture::TearDown() {
  // Dropping the manager also drops its record of loaded names; otherwise a later test in the same
  // process could not load hero.xml again. The base is torn down last, mirroring SetUp.
  extension::CCArmatureDataManager::purgeArmatureSystem();
  CCPoolManager::purgePoolManager();
  CCFileUtils::purgeSharedFileUtils();
  EngineTest::TearDown();
}

std::string ArmatureFixture::load(const std::string& name) {
  // Capture must be started and ended in pairs, as googletest allows one capture of stdout at a
  // time. The returned text includes the line ends, and output to stderr is not part of it.
  testing::internal::CaptureStdout();
  extension::CCArmatureDataManager::sharedArmatureDataManager()->addConfigDataFromFile(name.c_str());
  return testing::internal::GetCapturedStdout();
}

}  // namespace gx::test
