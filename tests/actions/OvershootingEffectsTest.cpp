// The kinds that set what a GL context shows (an animation's frame, a grid
// effect's mesh, a progress timer's percentage, a camera's eye) and a
// tween, under an overshooting ease, alone and inside the composites that
// pass the overshoot on: at every frame what they set is a number (the
// sanitizers' build sees every cast of it) within the reach of the progress
// they were handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "actions/GridActionFixture.h"
#include "actions/OvershootingEases.h"
#include "engine/actions/CCActionCamera.h"
#include "engine/actions/CCActionGrid.h"
#include "engine/actions/CCActionGrid3D.h"
#include "engine/actions/CCActionTiledGrid.h"
#include "engine/actions/CCActionTween.h"
#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCProgressTo.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/core/CCCamera.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCProgressTimer.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx::test {
namespace {

/// A node that keeps the tween values it is given.
class TweenTarget : public CCNode, public CCActionTweenDelegate {
 public:
  static TweenTarget* create() {
    auto* node = new TweenTarget();
    node->autorelease();
    return node;
  }
  void applyTweenValue(float value, const char*) override { values.push_back(value); }

  std::vector<float> values;
};

/// What went wrong, or empty: the first value that is no number or lies
/// outside lo .. hi.
std::string outside(const char* what, float value, float lo, float hi) {
  if (std::isfinite(value) && value >= lo && value <= hi) return {};
  return std::string(what) + " " + std::to_string(value) + " outside " + std::to_string(lo) +
         " .. " + std::to_string(hi);
}

/// Every corner of the grid's current and original meshes.
void meshes(CCGridBase* grid, std::vector<ccVertex3F>* current, std::vector<ccVertex3F>* original) {
  const size_t wide = static_cast<size_t>(grid->getGridSize().width);
  const size_t high = static_cast<size_t>(grid->getGridSize().height);
  if (auto* sheet = dynamic_cast<CCGrid3D*>(grid)) {
    const size_t count = (wide + 1) * (high + 1);
    current->assign(sheet->vertices(), sheet->vertices() + count);
    original->assign(sheet->originalVertices(), sheet->originalVertices() + count);
  } else if (auto* tiled = dynamic_cast<CCTiledGrid3D*>(grid)) {
    for (size_t k = 0; k < wide * high; ++k) {
      const ccQuad3& q = tiled->tiles()[k];
      const ccQuad3& o = tiled->originalTiles()[k];
      current->insert(current->end(), {q.bl, q.br, q.tl, q.tr});
      original->insert(original->end(), {o.bl, o.br, o.tl, o.tr});
    }
  }
}

/// Checks every vertex of the node's grid against the original mesh's box
/// widened by `margin` on every side, with the float rounding of a dozen
/// operations on values below the box's size and the margin.
std::string meshWithin(CCNode* node, float margin) {
  CCGridBase* grid = node->getGrid();
  if (!grid) return {};  // not started yet
  std::vector<ccVertex3F> current, original;
  meshes(grid, &current, &original);
  ccVertex3F low = original.at(0), high = original.at(0);
  for (const ccVertex3F& v : original) {
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  }
  const float slack = 1e-5f * (std::max(high.x - low.x, high.y - low.y) + margin);
  const float from = -margin - slack;
  const float to = margin + slack;
  for (const ccVertex3F& v : current) {
    for (const std::string& failure : {outside("x", v.x, low.x + from, high.x + to),
                                       outside("y", v.y, low.y + from, high.y + to),
                                       outside("z", v.z, low.z + from, high.z + to)}) {
      if (!failure.empty()) return failure;
    }
  }
  return {};
}

/// A kind of action, 1 s long, run on the node `target` makes. `check`
/// says what is wrong with what it has set, its progress having stayed
/// within -reach .. 1 + reach.
struct Kind {
  const char* name;
  std::function<CCNode*()> target;
  std::function<CCActionInterval*()> make;
  std::function<std::string(CCNode*, float reach)> check;
  bool gridded = false;  // it draws its target through a grid
};

/// A grid effect on a plain node: its mesh stays within `margin`(reach)
/// of its original mesh's box.
Kind gridKind(const char* name, std::function<float(float)> margin,
              std::function<CCActionInterval*()> make) {
  return {name, [] { return CCNode::create(); }, std::move(make),
          [margin](CCNode* node, float reach) { return meshWithin(node, margin(reach)); }, true};
}

class OvershootingEffectsTest : public GridActionFixture {
 protected:
  void SetUp() override {
    GridActionFixture::SetUp();
    const std::vector<unsigned char> pixels(16 * 4 * 4, 255);
    texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 4,
                                      CCSize(16, 4)));
  }
  void TearDown() override {
    texture->release();
    GridActionFixture::TearDown();
  }

  /// Two loops of four 4 x 4 frames side by side on the texture: 1 s.
  CCAnimate* animate() const {
    CCAnimation* animation = CCAnimation::create();
    for (int i = 0; i < 4; ++i) {
      animation->addSpriteFrame(
          CCSpriteFrame::createWithTexture(texture, CCRect(4.0f * i, 0, 4, 4)));
    }
    animation->setDelayPerUnit(0.125f);
    animation->setLoops(2);
    return CCAnimate::create(animation);
  }
  /// A sprite showing the texture's top-left 2 x 2 pixels, no frame's rect.
  CCSprite* sprite() const {
    return CCSprite::createWithSpriteFrame(
        CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 2, 2)));
  }

  CCTexture2D* texture = nullptr;
};

// Each grid effect's margin, in points, for a progress within -R .. 1 + R.
// A sheet's mesh spans twice the 256 x 256 window, a tiled grid's the
// window. Waves, ripples, liquids, jumps and shakes move a vertex by at most
// their amplitude or range, whatever the progress; a lens raises one by at
// most 0.7 of its radius; a twirl turns each about the sheet's middle,
// keeping its distance from there; a flip's corners travel with a cosine,
// the sheet's side beyond it at most, and rise a quarter of it. Fading and
// turned-off tiles shrink towards their centres or fold to the origin.
// Shuffled tiles and split rows and columns move along a straight line, the
// window's side a unit of progress at most. A page curls about a cone whose
// apex lies 100 + 500 tt^2 below it (tt up to 0.75 + R): no vertex gets
// further from the page than twice its farthest corner's distance from the
// apex.
const float kSheet = 512;
const float kWindow = 256;
const float kAmplitude = 20;
const float kRange = 5;
const CCSize kCells(8, 8);
const CCPoint kCentre(128, 128);

/// An amplitude modifier raising its curve to a power no whole number:
/// no number for a base below 0.
CCActionInterval* rated(CCAccelDeccelAmplitude* modifier) {
  modifier->setRate(2.5f);
  return modifier;
}

std::vector<Kind> gridKinds() {
  const auto fixed = [](float margin) { return [margin](float) { return margin; }; };
  const auto amplitude = fixed(kAmplitude);
  const auto range = fixed(kRange);
  const auto none = fixed(0);
  const auto straight = [](float reach) { return kWindow * (1 + reach); };
  const auto curl = [](float reach) {
    const float tt = 0.75f + reach;
    return 2 * (100 + 500 * tt * tt + 2 * kSheet);
  };
  return {
      gridKind("Waves3D", amplitude, [] { return CCWaves3D::create(1, kCells, 2, kAmplitude); }),
      gridKind("FlipX3D", fixed(kSheet), [] { return CCFlipX3D::create(1); }),
      gridKind("FlipY3D", fixed(kSheet), [] { return CCFlipY3D::create(1); }),
      gridKind("Lens3D", fixed(0.7f * 80), [] { return CCLens3D::create(1, kCells, kCentre, 80); }),
      gridKind("Ripple3D", amplitude,
               [] { return CCRipple3D::create(1, kCells, kCentre, 100, 2, kAmplitude); }),
      gridKind("Shaky3D", range, [] { return CCShaky3D::create(1, kCells, kRange, true); }),
      gridKind("Liquid", amplitude, [] { return CCLiquid::create(1, kCells, 2, kAmplitude); }),
      gridKind("Waves", amplitude,
               [] { return CCWaves::create(1, kCells, 2, kAmplitude, true, true); }),
      gridKind("Twirl", fixed(kWindow * (std::sqrt(2.0f) - 1)),
               [] { return CCTwirl::create(1, kCells, CCPoint(kWindow, kWindow), 2, 1); }),
      gridKind("PageTurn3D", curl, [] { return CCPageTurn3D::create(1, kCells); }),
      gridKind("AccelDeccelAmplitude", amplitude,
               [] {
                 return rated(CCAccelDeccelAmplitude::create(
                     CCRipple3D::create(1, kCells, kCentre, 100, 2, kAmplitude), 1));
               }),
      gridKind("AccelAmplitude", amplitude,
               [] {
                 return rated(
                     CCAccelAmplitude::create(CCWaves3D::create(1, kCells, 2, kAmplitude), 1));
               }),
      gridKind("DeccelAmplitude", amplitude,
               [] {
                 return rated(
                     CCDeccelAmplitude::create(CCLiquid::create(1, kCells, 2, kAmplitude), 1));
               }),
      gridKind("ShakyTiles3D", range,
               [] { return CCShakyTiles3D::create(1, kCells, kRange, true); }),
      gridKind("ShatteredTiles3D", range,
               [] { return CCShatteredTiles3D::create(1, kCells, kRange, true); }),
      gridKind("ShuffleTiles", straight, [] { return CCShuffleTiles::create(1, kCells, 7); }),
      gridKind("FadeOutTRTiles", none, [] { return CCFadeOutTRTiles::create(1, kCells); }),
      gridKind("FadeOutBLTiles", none, [] { return CCFadeOutBLTiles::create(1, kCells); }),
      gridKind("FadeOutUpTiles", none, [] { return CCFadeOutUpTiles::create(1, kCells); }),
      gridKind("FadeOutDownTiles", none, [] { return CCFadeOutDownTiles::create(1, kCells); }),
      gridKind("TurnOffTiles", none, [] { return CCTurnOffTiles::create(1, kCells, 7); }),
      gridKind("WavesTiles3D", amplitude,
               [] { return CCWavesTiles3D::create(1, kCells, 2, kAmplitude); }),
      gridKind("JumpTiles3D", amplitude,
               [] { return CCJumpTiles3D::create(1, kCells, 2, kAmplitude); }),
      gridKind("SplitRows", straight, [] { return CCSplitRows::create(1, 4); }),
      gridKind("SplitCols", straight, [] { return CCSplitCols::create(1, 4); }),
  };
}

TEST_F(OvershootingEffectsTest, EveryEffectStaysANumberWithinItsReach) {
  std::vector<Kind> kinds = gridKinds();
  kinds.push_back({"Animate", [this] { return sprite(); }, [this] { return animate(); },
                   [](CCNode* node, float) -> std::string {
                     // The sprite shows its own rect or a frame's.
                     const CCRect rect = static_cast<CCSprite*>(node)->getTextureRect();
                     if (rect.equals(CCRect(0, 0, 2, 2))) return {};
                     for (int i = 0; i < 4; ++i) {
                       if (rect.equals(CCRect(4.0f * i, 0, 4, 4))) return {};
                     }
                     return "no frame's rect: x " + std::to_string(rect.origin.x) + ", width " +
                            std::to_string(rect.size.width);
                   }});
  // A timer holds its percentage within 0 .. 100.
  const auto percentage = [](float from, float to) {
    return [from, to](CCNode* node, float reach) {
      const float beyond = std::fabs(to - from) * reach;
      return outside("percentage", static_cast<CCProgressTimer*>(node)->getPercentage(),
                     std::max(0.0f, std::min(from, to) - beyond),
                     std::min(100.0f, std::max(from, to) + beyond));
    };
  };
  const auto timerAt = [](float from) {
    return [from] {
      CCProgressTimer* timer = CCProgressTimer::create(CCSprite::create());
      timer->setPercentage(from);
      return timer;
    };
  };
  kinds.push_back(
      {"ProgressTo", timerAt(0), [] { return CCProgressTo::create(1, 100); }, percentage(0, 100)});
  kinds.push_back({"ProgressFromTo", timerAt(20),
                   [] { return CCProgressFromTo::create(1, 20, 80); }, percentage(20, 80)});
  // From radius 1 to 3 (in eye distances), the eye turning 90 degrees down
  // and 180 around; the centre stays.
  kinds.push_back({"OrbitCamera", [] { return CCNode::create(); },
                   [] { return CCOrbitCamera::create(1, 1, 2, 0, 90, 0, 180); },
                   [](CCNode* node, float reach) {
                     float x, y, z;
                     node->getCamera()->getCenterXYZ(&x, &y, &z);
                     if (x != 0 || y != 0 || z != 0) return std::string("the centre moved");
                     node->getCamera()->getEyeXYZ(&x, &y, &z);
                     const float limit = (1 + 2 * (1 + reach)) * CCCamera::getZEye();
                     return outside("eye distance", std::sqrt(x * x + y * y + z * z), 0,
                                    limit * (1 + 1e-5f));
                   }});
  kinds.push_back({"ActionTween", [] { return TweenTarget::create(); },
                   [] { return CCActionTween::create(1, "zoom", 10, 30); },
                   [](CCNode* node, float reach) {
                     const std::vector<float>& values = static_cast<TweenTarget*>(node)->values;
                     if (values.empty()) return std::string();
                     return outside("value", values.back(), 10 - 20 * reach - 1e-4f,
                                    30 + 20 * reach + 1e-4f);
                   }});

  // The kind alone and at each end of each composite, with how many times
  // the ease's overshoot its progress gets: a sequence's 1 s child of 1.5 s
  // gets 1.5 times it at the sequence's end it touches, each of two passes
  // twice it.
  struct Shape {
    const char* name;
    std::function<CCActionInterval*(CCActionInterval*)> make;
    float times;
  };
  const Shape shapes[] = {
      {"alone", [](CCActionInterval* a) { return a; }, 1},
      {"first in a sequence",
       [](CCActionInterval* a) {
         return CCSequence::createWithTwoActions(a, CCDelayTime::create(0.5f));
       },
       1.5f},
      {"last in a sequence",
       [](CCActionInterval* a) {
         return CCSequence::createWithTwoActions(CCDelayTime::create(0.5f), a);
       },
       1.5f},
      {"in a spawn",
       [](CCActionInterval* a) {
         return CCSpawn::createWithTwoActions(a, CCDelayTime::create(0.5f));
       },
       1},
      {"repeated", [](CCActionInterval* a) { return CCRepeat::create(a, 2); }, 2},
  };

  for (const Kind& kind : kinds) {
    for (const Outer& outer : kOuters) {
      for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::string(outer.name) + " around " + kind.name + " " + shape.name);
        CCNode* node = kind.target();
        CCActionInterval* action = outer.wrap(shape.make(kind.make()));
        action->startWithTarget(node);
        const float reach = outer.reach * shape.times;
        std::string failure;
        int frame = 0;
        for (; !action->isDone() && frame < 200 && failure.empty(); ++frame) {
          action->step(1.0f / 60);
          failure = kind.check(node, reach);
        }
        EXPECT_EQ(failure, "") << "frame " << frame;
        EXPECT_TRUE(action->isDone());
        EXPECT_TRUE(!kind.gridded || node->getGrid()) << "no grid";
        action->stop();
      }
    }
  }
}

}  // namespace
}  // namespace gx::test
