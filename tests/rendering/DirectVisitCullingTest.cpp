// A node visited on its own draws under the matrix in force, without its
// parent's transform: baked into a card (a share card, a drag ghost) from
// inside a panel far from the card's rect, it is culled where it draws.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PixelTextures.h"
#include "WindowShapeFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx::test {
namespace {

const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};

// A 64-point red icon whose centre is its position.
struct Icon {
  const char* name;
  std::function<CCNode*()> make;
};

// 64 points at the content scale in force.
CCSprite* redSquare() {
  const int side = static_cast<int>(64 * CCDirector::sharedDirector()->getContentScaleFactor());
  CCSprite* sprite = solidSprite(0, 0, side, side, kRed);
  sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
  return sprite;
}

const Icon kIcons[] = {
    {"a sprite", [] { return static_cast<CCNode*>(redSquare()); }},
    {"a culling base",
     [] {
       CCSprite* base = redSquare();
       base->setBaseSprite(true);
       return static_cast<CCNode*>(base);
     }},
    {"a batch node",
     [] {
       CCSprite* sprite = redSquare();
       CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sprite->getTexture());
       CCSprite* child = CCSprite::createWithTexture(sprite->getTexture());
       batch->addChild(child);
       return static_cast<CCNode*>(batch);
     }},
};

using DirectVisitCullingTest = WindowShapeTest;

// The icon sits at (150, 100) in a panel at (700, 540) or (-300, -200): its
// box in the scene is far outside a 128 x 128 card. Moved to the card's
// centre and visited alone, it covers the card's middle 64 x 64 points.
TEST_F(DirectVisitCullingTest, AnIconBakedByItsOwnVisitLandsInTheCard) {
  for (const float scale : {1.0f, 2.0f}) {
    useShape({128, 96, kResolutionShowAll, scale});
    for (const Icon& kind : kIcons) {
      for (const CCPoint& panelAt : {CCPoint(700, 540), CCPoint(-300, -200)}) {
        SCOPED_TRACE(testing::Message() << kind.name << " in a panel at (" << panelAt.x << ", "
                                        << panelAt.y << "), content scale " << scale);
        CCLayerColor* panel = CCLayerColor::create({20, 20, 120, 255}, 300, 200);
        panel->setPosition(panelAt);
        CCNode* icon = kind.make();
        icon->setPosition(CCPoint(150, 100));
        panel->addChild(icon);
        CCRenderTexture* card = CCRenderTexture::create(128, 128);
        ASSERT_NE(card, nullptr);

        icon->setPosition(CCPoint(64, 64));
        card->beginWithClear(0, 1, 0, 1);
        icon->visit();
        card->end();
        icon->setPosition(CCPoint(150, 100));

        const Picture picture = readTexture(card);
        ASSERT_EQ(picture.width, static_cast<int>(128 * scale));
        int wrong = 0;
        int red = 0;
        for (int y = 0; y < picture.height; ++y) {
          for (int x = 0; x < picture.width; ++x) {
            const float px = (x + 0.5f) / scale;
            const float py = (y + 0.5f) / scale;
            const bool inside = px > 32 && px < 96 && py > 32 && py < 96;
            const Rgba& at = picture.at(x, y);
            red += at == kRed;
            wrong += at != (inside ? kRed : kGreen);
          }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(red, static_cast<int>(64 * 64 * scale * scale));
      }
    }
  }
}

}  // namespace
}  // namespace gx::test
