// A node never takes a null for the program it draws with: a key missing
// from the shader cache (a typo, a purge) gives null, and the node must
// draw on as it did.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "ParticleDrawing.h"
#include "engine/nodes/CCLabelAtlas.h"
#include "engine/nodes/CCLabelTTF.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCProgressTimer.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "support/PngFixtures.h"

namespace gx::test {
namespace {

// An absolute path, so the label case needs this font installed on the machine.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Inside this unnamed namespace it hides the kRed of ParticleDrawing.h, which has the same value.
const Rgba kRed = {255, 0, 0, 255};

class NodeShaderProgramTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    useView(256, 256);
    // A character map of ten 8 x 8 cells, each a shade of blue.
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 80; ++x) {
        // The green channel grows with x up to 79 * 3 = 237, which still fits a byte, so no two
        // columns look alike and a shifted glyph would change pixels.
        const Rgba color = {0, static_cast<uint8_t>(x * 3), 255, 255};
        pixels.insert(pixels.end(), color.begin(), color.end());
      }
    }
    const auto png = encodePng(PNG_FORMAT_RGBA, pixels, 80, 8);
    // Must follow the base SetUp, which makes the folder the search path that "digits.png" is
    // found through.
    write("digits.png", std::string(png.begin(), png.end()));
  }

  CCSprite* redSprite() {
    CCSprite* sprite = CCSprite::createWithTexture(solidTexture(m_folder, "red.png", kRed, 16));
    sprite->setPosition(CCPoint(60, 70));
    return sprite;
  }
};

// For each kind of node it draws a frame, sets a null program, and checks three things: one log
// line naming the class, the old program still in place, and a second frame equal to the first.
TEST_F(NodeShaderProgramTest, AMissingProgramIsRefusedAndTheNodeDrawsAsBefore) {
  struct Case {
    const char* kind;
    // The node drawn, and the node whose program the game sets.
    std::function<std::pair<CCNode*, CCNode*>()> make;
    // The class expected in the log is that of the node whose program is set, so the render
    // texture case names CCSprite.
    const char* className;
  };
  // The table holds functions, not nodes: each node is made only when the loop reaches its case.
  const std::vector<Case> cases = {
      {"sprite", [&] { CCSprite* s = redSprite(); return std::make_pair<CCNode*, CCNode*>(s, s); },
       "CCSprite"},
      {"colour layer",
       [] {
         CCLayerColor* layer = CCLayerColor::create(ccc4(30, 200, 30, 255), 50, 40);
         layer->setPosition(CCPoint(30, 30));
         return std::make_pair<CCNode*, CCNode*>(layer, layer);
       },
       "CCLayerColor"},
      {"system-font label",
       [] {
         CCLabelTTF* label = CCLabelTTF::create("Hig", kDejaVuSans, 32);
         label->setPosition(CCPoint(100, 100));
         return std::make_pair<CCNode*, CCNode*>(label, label);
       },
       "CCLabelTTF"},
      {"batch node",
       [&] {
         CCTexture2D* texture = solidTexture(m_folder, "red.png", kRed, 16);
         CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 4);
         // The child is made from the batch's own texture, because a batch draws all its children
         // with one texture.
         CCSprite* child = CCSprite::createWithTexture(texture);
         child->setPosition(CCPoint(80, 90));
         batch->addChild(child);
         return std::make_pair<CCNode*, CCNode*>(batch, batch);
       },
       "CCSpriteBatchNode"},
      {"progress timer",
       [&] {
         CCProgressTimer* timer = CCProgressTimer::create(redSprite());
         timer->setPosition(CCPoint(50, 50));
         timer->setPercentage(60);
         return std::make_pair<CCNode*, CCNode*>(timer, timer);
       },
       "CCProgressTimer"},
      {"character-map label",
       [] {
         // Characters count from '0' in cells 8 wide, so '2' takes columns 16 to 24 of the
         // picture.
         CCLabelAtlas* label = CCLabelAtlas::create("0123", "digits.png", 8, 8, '0');
         label->setPosition(CCPoint(20, 30));
         return std::make_pair<CCNode*, CCNode*>(label, label);
       },
       "CCLabelAtlas"},
      {"render texture's sprite",
       [] {
         CCRenderTexture* target = CCRenderTexture::create(32, 32);
         // Filled with opaque blue, since an empty target would not stand out from the black
         // frame.
         target->clear(0, 0, 1, 1);
         target->setPosition(CCPoint(120, 120));
         return std::make_pair<CCNode*, CCNode*>(target, target->getSprite());
       },
       "CCSprite"},
  };
  // The key ends in "Colr", so the cache has no program under it. The assertion below stops the
  // test if the lookup ever finds one, as the loop would then set a real program.
  CCGLProgram* missing =
      CCShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColr");
  ASSERT_EQ(missing, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto [drawn, target] = c.make();
    ASSERT_NE(drawn, nullptr);
    CCGLProgram* program = target->getShaderProgram();
    ASSERT_NE(program, nullptr);
    const std::vector<Rgba> before = drawFrame(drawn);
    // A node that drew nothing would pass the later comparison without proving anything, so the
    // first frame must differ from an all-black one.
    ASSERT_NE(before, std::vector<Rgba>(before.size(), kBlack)) << "the node shows";

    // Capturing starts after the first frame and ends before the second, so the log holds only
    // what the setter prints.
    testing::internal::CaptureStdout();
    target->setShaderProgram(missing);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("GX: "), 0u) << log;
    EXPECT_NE(log.find(std::string(c.className) + "::setShaderProgram"), std::string::npos) << log;
    // The first newline must be the last character. With empty output both sides are the largest
    // size_t, so it is the prefix check above that catches a silent refusal.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    EXPECT_EQ(target->getShaderProgram(), program);

    const std::vector<Rgba> after = drawFrame(drawn);
    // Comparing inside EXPECT_TRUE keeps a failure from printing whole frames of pixels.
    EXPECT_TRUE(after == before) << "the same pixels as before the call";
  }
}

}  // namespace
}  // namespace gx::test
