/*
 * Flips one scene away and the next one in by orbiting the camera of each scene. Every onEnter
 * picks the angles from its orientation, has one shared helper build a sequence for each scene,
 * and runs the two side by side. The variants differ only in the X angles, in the orientation
 * value they compare with and in whether they zoom. Both sequences last the full duration, and
 * only the incoming one carries the finish action.
 */
#include "engine/nodes/CCTransitionFlip.h"

#include "engine/actions/CCActionCamera.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCShow.h"
#include "engine/actions/CCSpawn.h"

namespace gx {

namespace {

// The turn of a flip: the incoming scene's start angle about Z, the angle
// both scenes turn by, and the X angle of each scene's turn.
struct Turn {
  float inAngleZ;
  float deltaZ;
  float inAngleX;
  float outAngleX;
};

// Either way the incoming scene ends face on: 270 + 90 is a full turn of 360, and 90 - 90 is 0.
// The outgoing scene starts at 0 and stops at 90 or -90, edge on, which hides the swap at half
// time.
Turn turn(bool firstWay, float inAngleX, float outAngleX) {
  if (firstWay) {
    return {270, 90, inAngleX, outAngleX};
  }
  return {90, -90, inAngleX, outAngleX};
}

// The incoming and the outgoing scene's sequences. The outgoing scene turns
// away in the first half and hides; the incoming scene shows and turns in
// during the second, then the effect ends. Zooming, the scenes also shrink
// to half size and grow back.
struct Sequences {
  CCFiniteTimeAction* in;
  CCFiniteTimeAction* out;
};

// Also hides the incoming scene, and zooming shrinks it to half size.
Sequences flip(CCScene* in, float duration, const Turn& t, bool zoom, CCFiniteTimeAction* finish) {
  in->setVisible(false);
  if (zoom) {
    // The scale at which the outgoing scene stops shrinking, so the sizes match when the scenes
    // swap.
    in->setScale(0.5f);
  }
  float half = duration * 0.5f;
  // Both orbits keep radius 1 and a fixed X angle, as their changes are 0; only the Z angle moves.
  CCFiniteTimeAction* turnIn = CCOrbitCamera::create(half, 1, 0, t.inAngleZ, t.deltaZ, t.inAngleX, 0);
  CCFiniteTimeAction* turnOut = CCOrbitCamera::create(half, 1, 0, 0, t.deltaZ, t.outAngleX, 0);
  if (zoom) {
    // With a duration of 2, the incoming scene waits 1 second, then turns and grows for 1 second,
    // and finishes. The show takes no time, so inside the spawn it takes effect as the turn
    // begins.
    return {CCSequence::create(CCDelayTime::create(half),
                               CCSpawn::create(turnIn, CCScaleTo::create(half, 1.0f), CCShow::create(),
                                               nullptr),
                               finish, nullptr),
            CCSequence::create(CCSpawn::create(turnOut, CCScaleTo::create(half, 0.5f), nullptr),
                               CCHide::create(), CCDelayTime::create(half), nullptr)};
  }
  // The outgoing scene's closing delay fills the second half, making its sequence as long as the
  // incoming one.
  return {CCSequence::create(CCDelayTime::create(half), CCShow::create(), turnIn, finish, nullptr),
          CCSequence::create(turnOut, CCHide::create(), CCDelayTime::create(half), nullptr)};
}

}  // namespace

CCTransitionFlipX* CCTransitionFlipX::create(float duration, CCScene* scene, tOrientation orientation) {
  return createInitialised<CCTransitionFlipX>(duration, scene, orientation);
}

void CCTransitionFlipX::onEnter() {
  CCTransitionSceneOriented::onEnter();
  // X angles of 0 leave the orbit level, so the scenes turn about the vertical axis.
  Turn t = turn(m_orientation == kCCTransitionOrientationRightOver, 0, 0);
  Sequences s = flip(m_inScene, m_duration, t, false, finishAction());
  runEffect(m_inScene, s.in);
  runEffect(m_outScene, s.out);
}

CCTransitionFlipY* CCTransitionFlipY::create(float duration, CCScene* scene, tOrientation orientation) {
  return createInitialised<CCTransitionFlipY>(duration, scene, orientation);
}

void CCTransitionFlipY::onEnter() {
  CCTransitionSceneOriented::onEnter();
  // An X angle of 90 for both scenes tips the orbit over, so they turn about the horizontal axis.
  Turn t = turn(m_orientation == kCCTransitionOrientationUpOver, 90, 90);
  Sequences s = flip(m_inScene, m_duration, t, false, finishAction());
  runEffect(m_inScene, s.in);
  runEffect(m_outScene, s.out);
}

CCTransitionFlipAngular* CCTransitionFlipAngular::create(float duration, CCScene* scene, tOrientation orientation) {
  return createInitialised<CCTransitionFlipAngular>(duration, scene, orientation);
}

void CCTransitionFlipAngular::onEnter() {
  CCTransitionSceneOriented::onEnter();
  // Opposite tilts of 45 degrees for the two scenes give the slanted turn.
  Turn t = turn(m_orientation == kCCTransitionOrientationRightOver, -45, 45);
  Sequences s = flip(m_inScene, m_duration, t, false, finishAction());
  runEffect(m_inScene, s.in);
  runEffect(m_outScene, s.out);
}

CCTransitionZoomFlipX* CCTransitionZoomFlipX::create(float duration, CCScene* scene, tOrientation orientation) {
  return createInitialised<CCTransitionZoomFlipX>(duration, scene, orientation);
}

void CCTransitionZoomFlipX::onEnter() {
  CCTransitionSceneOriented::onEnter();
  // The angles of the plain X flip; passing true adds the shrinking and growing.
  Turn t = turn(m_orientation == kCCTransitionOrientationRightOver, 0, 0);
  Sequences s = flip(m_inScene, m_duration, t, true, finishAction());
  runEffect(m_inScene, s.in);
  runEffect(m_outScene, s.out);
}

CCTransitionZoomFlipY* CCTransitionZoomFlipY::create(float duration, CCScene* scene, tOrientation orientation) {
  return createInitialised<CCTransitionZoomFlipY>(duration, scene, orientation);
}

void CCTransitionZoomFlipY::onEnter() {
  CCTransitionSceneOriented::onEnter();
  // The angles of the plain Y flip, with the zoom.
  Turn t = turn(m_orientation == kCCTransitionOrientationUpOver, 90, 90);
  Sequences s = flip(m_inScene, m_duration, t, true, finishAction());
  runEffect(m_inScene, s.in);
  runEffect(m_outScene, s.out);
}

CCTransitionZoomFlipAngular* CCTransitionZoomFlipAngular::create(float duration, CCScene* scene, tOrientation orientation) {
  return createInitialised<CCTransitionZoomFlipAngular>(duration, scene, orientation);
}

void CCTransitionZoomFlipAngular::onEnter() {
  CCTransitionSceneOriented::onEnter();
  // The angles of the plain angular flip, with the zoom.
  Turn t = turn(m_orientation == kCCTransitionOrientationRightOver, -45, 45);
  Sequences s = flip(m_inScene, m_duration, t, true, finishAction());
  runEffect(m_inScene, s.in);
  runEffect(m_outScene, s.out);
}

}  // namespace gx
