/*
 * Checks the quad atlas on two levels: the array of quads in memory, and the GL buffers it is
 * drawn from. The array tests give quads a number as a tag, run one operation and compare the tags
 * of the whole capacity and the count in use. The drawing tests place red and green squares on a
 * blue frame and read back their centres, often with counts of GL calls. A changed quad makes the
 * atlas dirty, and the next draw uploads it. Texture cache, notification centre and autorelease
 * pool are shared, so the fixture purges them after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "AtlasQuads.h"
#include "QuadDrawing.h"
#include "TextureDrawing.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCNotificationCenter.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "support/PngFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// The background. The test texture holds only red and green, so a blue centre means that no quad
// was drawn there.
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};

class CCTextureAtlasTest : public GLTest {
 protected:
  // The order matters. Purging the pool first destroys the autoreleased atlases while the
  // notification centre they observe still exists and before the base fixture tears down. The
  // texture cache and the centre can go after them.
  void TearDown() override {
    CCPoolManager::purgePoolManager();
    CCTextureCache::purgeSharedTextureCache();
    CCNotificationCenter::purgeNotificationCenter();
    GLTest::TearDown();
  }

  // A 2 x 1 texture: red on the left (u < 0.5), green on the right.
  static CCTexture2D* redGreenTexture() {
    const unsigned char texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    auto* texture = new CCTexture2D();
    EXPECT_TRUE(texture->initWithData(texels, kCCTexture2DPixelFormat_RGBA8888, 2, 1, CCSize(2, 1)));
    // Nearest filtering keeps the two texels from blending, so each half of the texture gives one
    // pure colour. The texture is not autoreleased; the test that asks for it releases it.
    texture->setAliasTexParameters();
    return texture;
  }

  // Draws through the atlas the way drawing nodes do: program, built-in
  // uniforms, then the atlas's draw, in a frame of one unit per pixel.
  static void draw(CCTextureAtlas* atlas, unsigned int n, unsigned int start) {
    // The atlas does not choose a program itself, so one must be in use before it draws. The
    // uniforms are set after use() because GL writes them to the current program.
    CCGLProgram* program =
        CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    program->use();
    program->setUniformsForBuiltins();
    atlas->drawNumberOfQuads(n, start);
  }

  // An atlas of red, green and red 64 x 64 squares side by side from x = 0.
  static CCTextureAtlas* threeSquares(CCTexture2D* texture) {
    // Room for four quads while three are used, so index 3 is inside the capacity but not in use.
    // The middle square takes u from 0.5 to 1, the green half; its neighbours take 0 to 0.5, the
    // red half.
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 4);
    for (unsigned int i = 0; i < 3; ++i) {
      const float x = 64.f * i;
      const ccV3F_C4B_T2F_Quad quad =
          i == 1 ? rectQuad(x, 0, x + 64, 64, 0.5f, 1) : rectQuad(x, 0, x + 64, 64, 0, 0.5f);
      // Updating a slot past the end also takes it into use, so no separate call raises the count
      // to 3.
      atlas->updateQuad(&quad, i);
    }
    return atlas;
  }

  // The colours at the centres of the three squares.
  static std::vector<Rgba> squares() { return {readPixel(32, 32), readPixel(96, 32), readPixel(160, 32)}; }
};

// The tags of every quad of the capacity (0 for an empty quad), then the
// quads in use.
struct AtlasState {
  // Covers slots that are no longer in use too, so it shows what an operation leaves behind them.
  std::vector<float> tags;
  unsigned int total;
  bool operator==(const AtlasState& other) const { return tags == other.tags && total == other.total; }
};

// GoogleTest finds this by its name and argument type and uses it to print both states when a
// comparison fails.
void PrintTo(const AtlasState& state, std::ostream* out) {
  *out << "[";
  for (float tag : state.tags) *out << tag << " ";
  *out << "] in use " << state.total;
}

AtlasState stateOf(CCTextureAtlas* atlas) {
  AtlasState state{{}, atlas->getTotalQuads()};
  // getQuads marks the atlas dirty, so calling stateOf in a test that counts uploads would change
  // the result. taggedQuad puts its number in the x of the top left corner, which is read here.
  const ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
  for (unsigned int i = 0; i < atlas->getCapacity(); ++i) state.tags.push_back(quads[i].tl.vertices.x);
  return state;
}

TEST_F(CCTextureAtlasTest, QuadOperationsMoveQuadsAndRefuseRangesOutsideTheAtlas) {
  const ccV3F_C4B_T2F_Quad nine = taggedQuad(9);
  const ccV3F_C4B_T2F_Quad pair[2] = {taggedQuad(8), taggedQuad(9)};
  // The state every case starts from: tags 1 to 7 at indices 0 to 6, then three empty slots. A
  // refused operation must leave exactly this.
  const AtlasState unchanged = {{1, 2, 3, 4, 5, 6, 7, 0, 0, 0}, 7};
  struct Case {
    const char* name;
    // Some operations capture the quads above by reference, which holds because they run inside
    // this test.
    std::function<void(CCTextureAtlas*)> operation;
    AtlasState expected;
  };
  // insertQuadFromIndex(5, 2) lifts tag 6 from index 5 to index 2 and shifts 3, 4 and 5 up by one.
  // moveQuadsFromIndex with three arguments does the same for a run and keeps the quads in
  // between. With two arguments it copies the tail from the first index to the second: 6 and 7
  // also appear at 8 and 9, and the count stays 7. Removing closes the gap but does not clear the
  // slots behind: after removing three at index 2, the count is 4 and the old 5, 6 and 7 remain.
  // Shrinking to 5 cuts the count to 5.
  const std::vector<Case> cases = {
      {"insertQuadFromIndex(5, 2)", [](CCTextureAtlas* a) { a->insertQuadFromIndex(5, 2); },
       {{1, 2, 6, 3, 4, 5, 7, 0, 0, 0}, 7}},
      {"insertQuadFromIndex(2, 5)", [](CCTextureAtlas* a) { a->insertQuadFromIndex(2, 5); },
       {{1, 2, 4, 5, 6, 3, 7, 0, 0, 0}, 7}},
      {"moveQuadsFromIndex(5, 2, 2)", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(5, 2, 2); },
       {{1, 2, 6, 7, 3, 4, 5, 0, 0, 0}, 7}},
      {"moveQuadsFromIndex(2, 2, 5)", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(2, 2, 5); },
       {{1, 2, 5, 6, 7, 3, 4, 0, 0, 0}, 7}},
      {"insertQuad at the end", [&](CCTextureAtlas* a) { a->insertQuad(&nine, 7); },
       {{1, 2, 3, 4, 5, 6, 7, 9, 0, 0}, 8}},
      {"insertQuad inside", [&](CCTextureAtlas* a) { a->insertQuad(&nine, 1); },
       {{1, 9, 2, 3, 4, 5, 6, 7, 0, 0}, 8}},
      {"insertQuads", [&](CCTextureAtlas* a) { a->insertQuads(pair, 3, 2); },
       {{1, 2, 3, 8, 9, 4, 5, 6, 7, 0}, 9}},
      {"removeQuadAtIndex(0)", [](CCTextureAtlas* a) { a->removeQuadAtIndex(0); },
       {{2, 3, 4, 5, 6, 7, 7, 0, 0, 0}, 6}},
      {"removeQuadsAtIndex(2, 3)", [](CCTextureAtlas* a) { a->removeQuadsAtIndex(2, 3); },
       {{1, 2, 6, 7, 5, 6, 7, 0, 0, 0}, 4}},
      {"moveQuadsFromIndex(5, 8)", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(5, 8); },
       {{1, 2, 3, 4, 5, 6, 7, 0, 6, 7}, 7}},
      {"fillWithEmptyQuadsFromIndex(1, 2)", [](CCTextureAtlas* a) { a->fillWithEmptyQuadsFromIndex(1, 2); },
       {{1, 0, 0, 4, 5, 6, 7, 0, 0, 0}, 7}},
      {"increaseTotalQuadsWith(3)", [](CCTextureAtlas* a) { a->increaseTotalQuadsWith(3); },
       {{1, 2, 3, 4, 5, 6, 7, 0, 0, 0}, 10}},
      {"updateQuad at the last index", [&](CCTextureAtlas* a) { a->updateQuad(&nine, 9); },
       {{1, 2, 3, 4, 5, 6, 7, 0, 0, 9}, 10}},
      {"removeAllQuads", [](CCTextureAtlas* a) { a->removeAllQuads(); }, {unchanged.tags, 0}},
      {"resizeCapacity(5)", [](CCTextureAtlas* a) { EXPECT_TRUE(a->resizeCapacity(5)); },
       {{1, 2, 3, 4, 5}, 5}},
      {"resizeCapacity(12)", [](CCTextureAtlas* a) { EXPECT_TRUE(a->resizeCapacity(12)); },
       {{1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0}, 7}},
      // Out of range: logged and ignored.
      {"updateQuad at the capacity", [&](CCTextureAtlas* a) { a->updateQuad(&nine, 10); }, unchanged},
      {"updateQuad of no quad", [](CCTextureAtlas* a) { a->updateQuad(nullptr, 0); }, unchanged},
      {"insertQuad past the quads in use", [&](CCTextureAtlas* a) { a->insertQuad(&nine, 8); }, unchanged},
      {"insertQuads beyond the free quads", [&](CCTextureAtlas* a) { a->insertQuads(pair, 0, 4); }, unchanged},
      {"insertQuadFromIndex from past the end", [](CCTextureAtlas* a) { a->insertQuadFromIndex(7, 0); }, unchanged},
      {"insertQuadFromIndex to past the end", [](CCTextureAtlas* a) { a->insertQuadFromIndex(0, 7); }, unchanged},
      {"removeQuadAtIndex past the end", [](CCTextureAtlas* a) { a->removeQuadAtIndex(7); }, unchanged},
      {"removeQuadsAtIndex over the end", [](CCTextureAtlas* a) { a->removeQuadsAtIndex(5, 3); }, unchanged},
      {"removeQuadsAtIndex of a huge amount", [](CCTextureAtlas* a) { a->removeQuadsAtIndex(1, UINT_MAX); }, unchanged},
      {"moveQuadsFromIndex of a run over the end", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(5, 3, 0); }, unchanged},
      {"moveQuadsFromIndex to over the end", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(0, 2, 6); }, unchanged},
      {"moveQuadsFromIndex from past the end", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(8, 0); }, unchanged},
      {"moveQuadsFromIndex beyond the capacity", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(2, 6); }, unchanged},
      {"fillWithEmptyQuadsFromIndex beyond the capacity", [](CCTextureAtlas* a) { a->fillWithEmptyQuadsFromIndex(8, 3); }, unchanged},
      {"increaseTotalQuadsWith beyond the capacity", [](CCTextureAtlas* a) { a->increaseTotalQuadsWith(4); }, unchanged},
      {"resizeCapacity above the index limit", [](CCTextureAtlas* a) { EXPECT_FALSE(a->resizeCapacity(16385)); }, unchanged},
  };
  // The refused cases sit at the edges of the ranges. Moving the tail from 2 to 6 would need slots
  // up to 6 + 5 = 11 of 10, and taking four more quads into use would need 7 + 4 = 11. Removing
  // UINT_MAX quads at index 1 makes a plain sum of index and amount wrap round to 0, so a range
  // check must not rely on that sum.
  for (const Case& c : cases) {
    // Each case gets its own atlas, so the cases do not depend on their order. No texture is
    // needed, since nothing is drawn.
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(nullptr, 10);
    ASSERT_NE(atlas, nullptr);
    for (unsigned int i = 0; i < 7; ++i) {
      const ccV3F_C4B_T2F_Quad quad = taggedQuad(static_cast<float>(i + 1));
      atlas->updateQuad(&quad, i);
    }
    c.operation(atlas);
    EXPECT_EQ(stateOf(atlas), c.expected) << c.name;
  }
}

TEST_F(CCTextureAtlasTest, UpdatingAQuadBeyondTheEndLeavesTheQuadsBeforeItEmpty) {
  CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(nullptr, 10);
  const ccV3F_C4B_T2F_Quad quad = taggedQuad(5);
  // The atlas is empty, so this jumps over slots 0 to 6. They come into use as well, making the
  // count 8, and must hold zeroed quads because a draw would include them.
  atlas->updateQuad(&quad, 7);
  EXPECT_EQ(stateOf(atlas), (AtlasState{{0, 0, 0, 0, 0, 0, 0, 5, 0, 0}, 8}));
}

TEST_F(CCTextureAtlasTest, CapacitiesAreLimitedToWhatSixteenBitIndicesReach) {
  // A quad has four vertices, so 16384 quads use 65536 of them, as many as a 16-bit index can
  // address. One quad more gives no atlas, while a capacity of 0 is allowed.
  EXPECT_EQ(CCTextureAtlas::createWithTexture(nullptr, CCTextureAtlas::kMaxCapacity + 1), nullptr);
  EXPECT_EQ(CCTextureAtlas::createWithTexture(nullptr, 0)->getCapacity(), 0u);

  // The last quad of the largest atlas draws where it should.
  CCTexture2D* texture = redGreenTexture();
  CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, CCTextureAtlas::kMaxCapacity);
  ASSERT_NE(atlas, nullptr);
  const ccV3F_C4B_T2F_Quad quad = rectQuad(64, 0, 128, 64, 0.5f, 1);
  // The last quad uses the highest vertex indices. If those wrapped round, the draw would pick up
  // empty quads from the start and the middle square would stay blue.
  atlas->updateQuad(&quad, CCTextureAtlas::kMaxCapacity - 1);
  beginPixelFrame(kBlue);
  draw(atlas, 1, CCTextureAtlas::kMaxCapacity - 1);
  EXPECT_EQ(squares(), (std::vector<Rgba>{kBlue, kGreen, kBlue}));
  texture->release();
}

TEST_F(CCTextureAtlasTest, DrawsTheRunOfQuadsAskedForInOneDrawCall) {
  CCTexture2D* texture = redGreenTexture();
  CCTextureAtlas* atlas = threeSquares(texture);
  beginPixelFrame(kBlue);
  // The counter runs on across draws and tests, so the checks compare it with its value here.
  const unsigned int drawCalls = ccDrawCallCount;
  resetGLCallCounts();
  // Two quads from index 1: the green and the second red square. The first stays blue.
  draw(atlas, 2, 1);
  EXPECT_EQ(squares(), (std::vector<Rgba>{kBlue, kGreen, kRed}));
  EXPECT_EQ(glCallCount(GLCall::DrawElements), 1u);
  EXPECT_EQ(ccDrawCallCount, drawCalls + 1);

  resetGLCallCounts();
  // Called on the atlas directly, because the draw helper would add GL calls of its own for the
  // program and its uniforms.
  atlas->drawNumberOfQuads(0);
  EXPECT_EQ(glTotalCallCount(), 0u) << "drawing no quad makes no GL call";
  // Index 3 exists but is not in use, and four quads from 0 reach one past the three in use. The
  // second request is refused whole, not cut down to three.
  atlas->drawNumberOfQuads(1, 3);
  atlas->drawNumberOfQuads(4, 0);
  EXPECT_EQ(glTotalCallCount(), 0u) << "quads not in use are not drawn";
  EXPECT_EQ(ccDrawCallCount, drawCalls + 1);
  texture->release();
}

TEST_F(CCTextureAtlasTest, ALaterLargerDrawFindsEveryQuadUploaded) {
  CCTexture2D* texture = redGreenTexture();
  CCTextureAtlas* atlas = threeSquares(texture);
  beginPixelFrame(kBlue);
  // Draws one quad of three and leaves the atlas clean, so the next draw has no change to upload.
  // That upload must therefore have covered the quads in use and not just the one drawn.
  draw(atlas, 1, 0);
  ASSERT_FALSE(atlas->isDirty());
  beginPixelFrame(kBlue);
  draw(atlas, 3, 0);
  EXPECT_EQ(squares(), (std::vector<Rgba>{kRed, kGreen, kRed}));

  // Quads taken into use without a change still reach the buffer.
  atlas->removeAllQuads();
  draw(atlas, 0, 0);
  atlas->increaseTotalQuadsWith(3);
  ASSERT_FALSE(atlas->isDirty());
  beginPixelFrame(kBlue);
  draw(atlas, 3, 0);
  EXPECT_EQ(squares(), (std::vector<Rgba>{kRed, kGreen, kRed}));
  texture->release();
}

TEST_F(CCTextureAtlasTest, QuadsAreUploadedOnlyAfterTheyChange) {
  CCTexture2D* texture = redGreenTexture();
  CCTextureAtlas* atlas = threeSquares(texture);
  // Counts both ways of filling a buffer, by mapping it and by BufferSubData, so the test does not
  // depend on which one is used.
  const auto uploads = [] { return glCallCount(GLCall::MapBufferOES) + glCallCount(GLCall::BufferSubData); };
  beginPixelFrame(kBlue);
  resetGLCallCounts();
  draw(atlas, 3, 0);
  // Nothing changed since the draw before, so this one must reuse the buffer.
  draw(atlas, 3, 0);
  EXPECT_EQ(uploads(), 1u);
  atlas->getQuads()[0] = rectQuad(0, 0, 64, 64, 0.5f, 1);
  beginPixelFrame(kBlue);
  draw(atlas, 3, 0);
  EXPECT_EQ(uploads(), 2u) << "getQuads marks the atlas dirty";
  EXPECT_EQ(squares(), (std::vector<Rgba>{kGreen, kGreen, kRed}));
  texture->release();
}

TEST_F(CCTextureAtlasTest, QuadsChangedEveryFrameGoUpWithoutAFreshBufferStoreOnceTheRingIsFull) {
  // Each frame's quads go into the next of the vertex buffers in turn; every
  // frame shows its own quads, and after each buffer got its store once, no
  // upload allocates one.
  CCTexture2D* texture = redGreenTexture();
  CCTextureAtlas* atlas = threeSquares(texture);
  // Resets after the atlas is built, so that the stores made while building it are not counted
  // below.
  resetGLCallCounts();
  beginPixelFrame(kBlue);
  draw(atlas, 3, 0);
  // The rows differ from one another, and the first differs from the squares drawn above, so a
  // frame drawn from a buffer filled earlier would show the wrong colours. There are enough frames
  // for the buffers to be used again after their first turn.
  const std::vector<Rgba> expected[] = {{kGreen, kGreen, kRed}, {kGreen, kRed, kRed}, {kRed, kRed, kRed},
                                        {kGreen, kGreen, kGreen}, {kRed, kGreen, kRed}, {kGreen, kRed, kGreen}};
  for (size_t frame = 0; frame < std::size(expected); ++frame) {
    for (int i = 0; i < 3; ++i) {
      const float u = expected[frame][static_cast<size_t>(i)] == kRed ? 0 : 0.5f;
      const float x = 64.0f * static_cast<float>(i);
      // getQuads is called anew for each write because the call itself marks the atlas dirty.
      // Writing through a pointer kept from before a draw would change the quads without an
      // upload.
      atlas->getQuads()[i] = rectQuad(x, 0, x + 64, 64, u, u + 0.5f);
    }
    beginPixelFrame(kBlue);
    draw(atlas, 3, 0);
    EXPECT_EQ(squares(), expected[frame]) << "frame " << frame;
  }
  EXPECT_EQ(glCallCount(GLCall::BufferData), 2u) << "only the two idle buffers' first uploads make stores";
  texture->release();
}

TEST_F(CCTextureAtlasTest, AnAtlasWithoutTextureDrawsWithNoTextureBound) {
  CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(nullptr, 1);
  const ccV3F_C4B_T2F_Quad quad = rectQuad(0, 0, 64, 64, 0, 1);
  atlas->updateQuad(&quad, 0);
  // The blue frame tells a quad drawn black from no quad at all. A texture left bound by an
  // earlier draw would show its own colours.
  beginPixelFrame(kBlue);
  draw(atlas, 1, 0);
  // Texture 0 is incomplete: sampling it gives opaque black.
  EXPECT_EQ(readPixel(32, 32), (Rgba{0, 0, 0, 255}));
}

TEST_F(CCTextureAtlasTest, SetQuadsCopiesTheCallersQuads) {
  CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(nullptr, 3);
  // Puts the three slots in use first, to match the three quads handed over below.
  atlas->increaseTotalQuadsWith(3);
  {
    std::vector<ccV3F_C4B_T2F_Quad> mine = {taggedQuad(1), taggedQuad(2), taggedQuad(3)};
    atlas->setQuads(mine.data());
    // Changing the caller's quad after the call must not reach the atlas, which still holds tag 1.
    mine[0] = taggedQuad(7);
  }  // the caller's memory is gone; the atlas never frees or keeps it
  EXPECT_EQ(stateOf(atlas), (AtlasState{{1, 2, 3}, 3}));
  // Resizing works on the atlas's own memory after the caller's is gone. The new fourth slot is
  // empty and not in use.
  EXPECT_TRUE(atlas->resizeCapacity(4));
  EXPECT_EQ(stateOf(atlas), (AtlasState{{1, 2, 3, 0}, 3}));
}

TEST_F(CCTextureAtlasTest, TheForegroundEventRebuildsTheGLObjectsWithoutLeakingTheOldOnes) {
  CCTexture2D* texture = redGreenTexture();
  // Resets before the atlas is built, so that its first set of GL objects is counted along with
  // the rebuilt ones.
  resetGLCallCounts();
  // Owned by the test instead of the pool, so that release() below destroys it at a known point.
  auto* atlas = new CCTextureAtlas();
  ASSERT_TRUE(atlas->initWithTexture(texture, 4));
  for (int i = 0; i < 3; ++i) {
    CCNotificationCenter::sharedNotificationCenter()->postNotification("event_come_to_foreground");
  }
  // Each build generates the vertex buffers in one call and the index
  // buffer in another; each teardown deletes them the same way.
  EXPECT_EQ(glCallCount(GLCall::GenBuffers), 8u);
  EXPECT_EQ(glCallCount(GLCall::DeleteBuffers), 6u);
  EXPECT_EQ(glCallCount(GLCall::GenVertexArraysOES), 4u);
  EXPECT_EQ(glCallCount(GLCall::DeleteVertexArraysOES), 3u);

  // The rebuilt objects draw the quads, which the next draw uploads again.
  for (unsigned int i = 0; i < 3; ++i) {
    const float x = 64.f * i;
    const ccV3F_C4B_T2F_Quad quad =
        i == 1 ? rectQuad(x, 0, x + 64, 64, 0.5f, 1) : rectQuad(x, 0, x + 64, 64, 0, 0.5f);
    atlas->updateQuad(&quad, i);
  }
  beginPixelFrame(kBlue);
  draw(atlas, 3, 0);
  CCNotificationCenter::sharedNotificationCenter()->postNotification("event_come_to_foreground");
  // The new buffers do not hold the quads yet. Without this flag the next draw would skip the
  // upload and draw from them as they are.
  EXPECT_TRUE(atlas->isDirty());
  beginPixelFrame(kBlue);
  draw(atlas, 3, 0);
  EXPECT_EQ(squares(), (std::vector<Rgba>{kRed, kGreen, kRed}));

  atlas->release();
  // With the fifth build from the last event, releasing the atlas must bring the deletions level
  // with the creations.
  EXPECT_EQ(glCallCount(GLCall::GenBuffers), glCallCount(GLCall::DeleteBuffers));
  EXPECT_EQ(glCallCount(GLCall::GenVertexArraysOES), glCallCount(GLCall::DeleteVertexArraysOES));
  // Posts the event once more after the atlas is gone. An observer left registered would be called
  // on a deleted object.
  resetGLCallCounts();
  CCNotificationCenter::sharedNotificationCenter()->postNotification("event_come_to_foreground");
  EXPECT_EQ(glTotalCallCount(), 0u) << "a destroyed atlas no longer observes the event";
  texture->release();
}

TEST_F(CCTextureAtlasTest, CreatesFromAFileThroughTheTextureCache) {
  TemporaryFolder folder;
  const std::vector<unsigned char> pixels = {255, 0, 0, 255, 0, 255, 0, 255};
  const std::vector<unsigned char> png = encodePng(PNG_FORMAT_RGBA, pixels, 2, 1);
  // Built from iterators, so the zero bytes inside the PNG data are kept and do not end the
  // string.
  const std::string path = folder.write("tiles.png", std::string(png.begin(), png.end()));
  CCTextureAtlas* atlas = CCTextureAtlas::create(path.c_str(), 2);
  ASSERT_NE(atlas, nullptr);
  // The cache answers a second request for the path with the same texture, so equal pointers show
  // that the atlas got its texture from there.
  EXPECT_EQ(atlas->getTexture(), CCTextureCache::sharedTextureCache()->addImage(path.c_str()));
  EXPECT_EQ(atlas->getCapacity(), 2u);
  // When the file cannot be loaded there is no atlas, unlike createWithTexture, which accepts a
  // null texture.
  EXPECT_EQ(CCTextureAtlas::create((folder / "missing.png").c_str(), 2), nullptr);
}

}  // namespace
}  // namespace gx::test
