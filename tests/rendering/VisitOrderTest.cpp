// A node visited outside its parent's visit (baked into a render texture
// right after it was added) keeps its place among its siblings of the same
// z: the screen shows it over the backdrop added before it.
#include <gtest/gtest.h>

#include <functional>

#include "PixelTextures.h"
#include "QuadDrawing.h"
#include "SpriteFixture.h"
#include "TextureDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx::test {
namespace {

const Rgba kBlue = {0, 0, 255, 255};
const Rgba kRed = {255, 0, 0, 255};

// Each kind of icon: a red 16 x 16 square whose lower-left corner is at (24, 24).
struct IconKind {
  const char* name;
  std::function<CCNode*()> make;
};

const IconKind kIconKinds[] = {
    {"a colour layer (a node's own visit)",
     [] {
       CCLayerColor* layer = CCLayerColor::create({255, 0, 0, 255}, 16, 16);
       layer->setPosition(CCPoint(24, 24));
       return static_cast<CCNode*>(layer);
     }},
    {"a sprite", [] { return static_cast<CCNode*>(solidSprite(24, 24, 16, 16, kRed)); }},
    {"a batch node of one sprite",
     [] {
       CCTexture2D* texture = textureOf(16, 16, std::vector<Rgba>(16 * 16, kRed));
       CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture);
       CCSprite* sprite = CCSprite::createWithTexture(texture);
       sprite->setAnchorPoint(CCPoint(0, 0));
       sprite->setPosition(CCPoint(24, 24));
       batch->addChild(sprite);
       return static_cast<CCNode*>(batch);
     }},
};

class VisitOrderTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
  }
};

TEST_F(VisitOrderTest, AnIconBakedBeforeItsParentsFirstDrawStaysOverTheBackdropAddedBeforeIt) {
  for (const IconKind& kind : kIconKinds) {
    CCNode* panel = CCNode::create();
    panel->addChild(solidSprite(0, 0, 64, 64, kBlue));
    CCNode* icon = kind.make();
    panel->addChild(icon);

    CCRenderTexture* card = CCRenderTexture::create(64, 64);
    ASSERT_NE(card, nullptr);
    card->beginWithClear(0, 0, 0, 0);
    icon->visit();
    card->end();

    for (int frame = 0; frame < 2; ++frame) {
      beginPixelFrame({0, 0, 0, 255});
      CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
      panel->visit();
      EXPECT_TRUE(colorNear(readPixel(32, 32), kRed)) << kind.name << ", frame " << frame;
      EXPECT_TRUE(colorNear(readPixel(8, 8), kBlue)) << kind.name << ", frame " << frame;
    }
    // The card holds the icon too.
    beginPixelFrame({0, 0, 0, 255});
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
    card->setPosition(CCPoint(100 + 32, 100 + 32));
    card->visit();
    EXPECT_TRUE(colorNear(readPixel(100 + 32, 100 + 32), kRed)) << kind.name << ", the card";
  }
}

}  // namespace
}  // namespace gx::test
