// The memory a scene frees stays in the process heap while the scene plays
// (its frames take and free the same blocks again) and goes back to the
// system, on the giving-back thread, when the scene changes; through a
// transition, when the transition ends and the scene that came is alone;
// with a script engine, once it has collected the scene's garbage.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DirectorTest.h"
#include "engine/nodes/CCScene.h"
#include "engine/nodes/CCTransitionFade.h"
#include "engine/platform/linux/FreedMemory.h"
#include "support/KeptFreedMemory.h"
#include "support/RecordingScriptEngine.h"

namespace gx::test {
namespace {

// What a giving back may leave of the 48 MB: the blocks freed last may
// still sit in the freeing thread's own cache (the sanitizers' allocator
// keeps up to 1 MB of a thread's freed blocks there, 256 pages), and the
// giving-back thread's cache may hold two blocks of the size it handed
// back (at most 16 pages each: 15 when a block is not page aligned).
constexpr size_t kPagesKeptAtMost = 256 + 2 * 16;

// Bounds the wait for a giving back, so a fault fails instead of hanging.
constexpr std::chrono::seconds kPatience{10};

class CCDirectorFreedMemoryTest : public DirectorTest {
 protected:
  void waitUntilGivenBack() {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (FreedMemory::givingBack() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(FreedMemory::givingBack()) << "still giving back after " << kPatience.count() << " s";
  }
};

TEST_F(CCDirectorFreedMemoryTest, ASceneChangeGivesBackWhatTheHeapKept) {
  director->runWithScene(CCScene::create());
  tick();
  waitUntilGivenBack();
  const KeptFreedMemory freed;
  tick();
  ASSERT_EQ(freed.residentPages(), freed.pages()) << "a frame of the same scene keeps the freed memory";
  director->replaceScene(CCScene::create());
  tick();
  waitUntilGivenBack();
  EXPECT_LE(freed.residentPages(), kPagesKeptAtMost) << "of " << freed.pages();
}

TEST_F(CCDirectorFreedMemoryTest, ATransitionGivesBackWhenItEndsNotWhenItStarts) {
  director->runWithScene(CCScene::create());
  tick();
  waitUntilGivenBack();
  const KeptFreedMemory freed;
  director->replaceScene(CCTransitionFade::create(0.5f, CCScene::create()));
  // The transition starts and runs: the outgoing scene still plays.
  for (int frame = 0; frame < 10; ++frame) tick();
  waitUntilGivenBack();
  EXPECT_EQ(freed.residentPages(), freed.pages()) << "the transition's start gave back the freed memory";
  // Half a second of frames, then the frame that finishes and the one that
  // puts the incoming scene in the transition's place.
  for (int frame = 0; frame < 32; ++frame) tick();
  waitUntilGivenBack();
  EXPECT_LE(freed.residentPages(), kPagesKeptAtMost) << "of " << freed.pages();
}

TEST_F(CCDirectorFreedMemoryTest, WithAScriptEngineTheGivingBackWaitsForItsCollection) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  engine->collectionsNeeded = 3;
  director->runWithScene(CCScene::create());
  for (int frame = 0; frame < 4; ++frame) tick();
  ASSERT_EQ(engine->collections, 3);
  waitUntilGivenBack();
  const KeptFreedMemory freed;
  director->replaceScene(CCScene::create());
  tick();
  EXPECT_EQ(engine->releasedScenes, 2);
  EXPECT_EQ(engine->collections, 0) << "the change's own frame collects";
  for (int frame = 1; frame <= 2; ++frame) {
    tick();
    waitUntilGivenBack();
    ASSERT_EQ(freed.residentPages(), freed.pages()) << "given back before the collection ended, frame " << frame;
  }
  tick();
  waitUntilGivenBack();
  EXPECT_LE(freed.residentPages(), kPagesKeptAtMost) << "of " << freed.pages();
}

TEST_F(CCDirectorFreedMemoryTest, OnASteppedClockTheCollectionIsWholeNotTimed) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  director->runWithScene(CCScene::create());
  tick();
  EXPECT_TRUE(engine->collectionAtOnce) << "a stepped clock's frame collects for a time";
  // The wall clock: a time budget.
  ccSetTimeSource(nullptr);
  director->mainLoop();
  EXPECT_FALSE(engine->collectionAtOnce);
  EXPECT_GT(engine->collectionSeconds, 0.0f);
}

}  // namespace
}  // namespace gx::test
