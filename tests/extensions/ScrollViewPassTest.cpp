// A list screen of clipping scroll views is the same picture on the screen,
// saved into a render texture, thumbnailed into a half-size texture and
// through the transitions that draw it into textures, at every window
// shape and content scale: each view clips in the pixels of the target
// being drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "PixelTextures.h"
#include "WindowShapeFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/extensions/scrollview/CCScrollView.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/nodes/CCTransitionFade.h"
#include "engine/nodes/CCTransitionProgress.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCSprite.h"

namespace gx::test {
namespace {

using extension::CCScrollView;

const Rgba kGreen = {0, 255, 0, 255};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kYellow = {255, 255, 0, 255};

struct Box {
  float x, y, width, height;
  bool holds(float px, float py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool near(float px, float py, float margin) const {
    const bool acrossX = px > x - margin && px < x + width + margin;
    const bool acrossY = py > y - margin && py < y + height + margin;
    return (acrossY && (std::abs(px - x) < margin || std::abs(px - x - width) < margin)) ||
           (acrossX && (std::abs(py - y) < margin || std::abs(py - y - height) < margin));
  }
};

// Two views: one inside the design, one across its right edge.
const Box kFirstView = {24, 16, 64, 40};
const Box kSecondView = {100, 60, 40, 30};

CCLayerColor* layer(float x, float y, float width, float height, Rgba colour) {
  CCLayerColor* node =
      CCLayerColor::create(ccColor4B{colour[0], colour[1], colour[2], colour[3]}, width, height);
  node->setPosition(CCPoint(x, y));
  return node;
}

// A clipping view at `box` whose content covers it and far beyond.
CCScrollView* clippingView(const Box& box, Rgba colour) {
  CCScrollView* view = CCScrollView::create(CCSize(box.width, box.height));
  view->setPosition(CCPoint(box.x, box.y));
  view->setClippingToBounds(true);
  view->getContainer()->addChild(layer(-200, -200, 600, 600, colour));
  return view;
}

// A green screen with a red and a yellow list.
CCScene* listScreen() {
  CCScene* scene = CCScene::create();
  scene->addChild(layer(0, 0, 128, 96, kGreen));
  scene->addChild(clippingView(kFirstView, kRed));
  scene->addChild(clippingView(kSecondView, kYellow));
  return scene;
}

// The scene a transition brings in.
CCScene* blueScreen() {
  CCScene* scene = CCScene::create();
  scene->addChild(layer(0, 0, 128, 96, {0, 0, 255, 255}));
  return scene;
}

Rgba expectedAt(float x, float y) {
  if (kFirstView.holds(x, y)) return kRed;
  if (kSecondView.holds(x, y)) return kYellow;
  return kGreen;
}

class ScrollViewPassTest : public WindowShapeTest {
 protected:
  void show(CCScene* scene) {
    CCDirector* director = CCDirector::sharedDirector();
    if (director->getRunningScene()) {
      director->replaceScene(scene);
    } else {
      director->runWithScene(scene);
    }
    director->drawScene();
  }

  // The list screen's picture, leaving out what lies within `margin`
  // pixels of the views' edges and, in the window, what is not the design.
  static void expectListScreen(const Picture& picture, float margin, const char* where) {
    int checked = 0;
    const int wrong = countWrong(
        picture, expectedAt,
        [](float x, float y, float m) {
          return x < 0 || y < 0 || x >= 128 || y >= 96 || kFirstView.near(x, y, m) ||
                 kSecondView.near(x, y, m);
        },
        margin, &checked);
    EXPECT_EQ(wrong, 0) << where;
    EXPECT_GT(checked, picture.width * picture.height / 3) << where;
  }
};

TEST_F(ScrollViewPassTest, AListScreenIsTheSamePictureOnScreenAndInEveryPass) {
  const std::vector<std::pair<const char*, std::function<CCScene*(CCScene*)>>> transitions = {
      {"a cross-fade", [](CCScene* in) { return CCTransitionCrossFade::create(1, in); }},
      {"a radial progress", [](CCScene* in) { return CCTransitionProgressRadialCW::create(1, in); }},
      {"a horizontal progress",
       [](CCScene* in) { return CCTransitionProgressHorizontal::create(1, in); }},
  };
  for (const WindowShape& shape : windowShapes()) {
    SCOPED_TRACE(testing::PrintToString(shape));
    useShape(shape);
    CCScene* screen = listScreen();
    show(screen);
    // On the screen the window's scissor truncates the view's origin and its
    // size to whole pixels each: its far edge may move by up to 2 pixels.
    expectListScreen(readWindow(), 2, "on the screen");

    // Saved as a screenshot saves it, and thumbnailed: the texture's pixels
    // are whole points at the content scale, so every pixel is checked.
    CCRenderTexture* saved = CCRenderTexture::create(128, 96);
    CCRenderTexture* thumbnail = CCRenderTexture::create(64, 48);
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(thumbnail, nullptr);
    saved->begin();
    screen->visit();
    saved->end();
    expectListScreen(readTexture(saved), 0, "saved");
    thumbnail->beginWithClear(0, 0, 0, 0);
    screen->visit();
    thumbnail->end();
    expectListScreen(readTexture(thumbnail), 0, "thumbnailed");

    // The first frame of each transition shows the screen it leaves.
    for (const auto& [name, make] : transitions) {
      CCScene* leaving = listScreen();
      show(leaving);
      show(make(blueScreen()));
      expectListScreen(readWindow(), 2, name);
    }
  }
}

// A glowing item in a list keeps its glow: the glow's pass draws unclipped,
// and its outline is clipped in the window like the item. A design of
// 512 x 384 points gives an outline a point wide.
TEST_F(ScrollViewPassTest, AGlowingItemInAClippingViewKeepsItsGlow) {
  const WindowShape shapes[] = {{256, 192, kResolutionShowAll, 1},
                                {256, 144, kResolutionShowAll, 1},
                                {192, 256, kResolutionNoBorder, 1},
                                {256, 192, kResolutionShowAll, 2}};
  for (const WindowShape& shape : shapes) {
    SCOPED_TRACE(testing::PrintToString(shape));
    useShape(shape, 512, 384);
    Picture pictures[2];
    for (const bool clipping : {false, true}) {
      CCScene* scene = CCScene::create();
      CCScrollView* view = CCScrollView::create(CCSize(320, 240));
      view->setPosition(CCPoint(96, 72));
      view->setClippingToBounds(clipping);
      view->getContainer()->addChild(layer(0, 0, 320, 240, {0, 0, 96, 255}));
      const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
      CCSprite* item = solidSprite(40, 60, 64, 64, kRed);
      item->setScale(scale);
      item->setShadow(true);
      view->getContainer()->addChild(item);
      scene->addChild(view);
      show(scene);
      pictures[clipping] = readWindow();
    }
    int wrong = 0;
    int glow = 0;
    for (size_t i = 0; i < pictures[0].pixels.size(); ++i) {
      wrong += pictures[0].pixels[i] != pictures[1].pixels[i];
      glow += pictures[1].pixels[i][1] > 200;
    }
    EXPECT_EQ(wrong, 0) << "the item and its glow lie inside the view";
    EXPECT_GT(glow, 0) << "the glow shows";
  }
}

// A list baked into a card by its own visit, from a panel far from the
// card's rect, clips where the visit draws it: at its place in the card.
TEST_F(ScrollViewPassTest, AListBakedByItsOwnVisitClipsWhereItDraws) {
  const Box inCard = {14, 34, 100, 60};
  for (const float scale : {1.0f, 2.0f}) {
    useShape({128, 96, kResolutionShowAll, scale});
    for (const CCPoint& panelAt : {CCPoint(600, 400), CCPoint(-500, 300)}) {
      SCOPED_TRACE(testing::Message() << "a panel at (" << panelAt.x << ", " << panelAt.y
                                      << "), content scale " << scale);
      CCNode* panel = layer(panelAt.x, panelAt.y, 300, 200, {20, 20, 120, 255});
      CCScrollView* view = clippingView({10, 20, inCard.width, inCard.height}, kRed);
      panel->addChild(view);
      CCRenderTexture* card = CCRenderTexture::create(128, 128);
      ASSERT_NE(card, nullptr);
      view->setPosition(CCPoint(inCard.x, inCard.y));
      card->beginWithClear(0, 1, 0, 1);
      view->visit();
      card->end();
      view->setPosition(CCPoint(10, 20));
      // Whole points at the content scale: every pixel is checked.
      int checked = 0;
      const int wrong = countWrong(
          readTexture(card), [&](float x, float y) { return inCard.holds(x, y) ? kRed : kGreen; },
          [](float, float, float) { return false; }, 0, &checked);
      EXPECT_EQ(wrong, 0) << "of " << checked;
    }
  }
}

}  // namespace
}  // namespace gx::test
