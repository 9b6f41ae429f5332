// The memory a scene frees stays in the process heap while the scene plays
// (its frames take and free the same blocks again) and is given back, a
// slice after each frame, when the scene changes; through a transition,
// when the transition ends and the scene that came is alone.
#include <gtest/gtest.h>

#include "DirectorTest.h"
#include "engine/nodes/CCScene.h"
#include "engine/nodes/CCTransitionFade.h"
#include "engine/platform/linux/FreedMemory.h"
#include "support/KeptFreedMemory.h"

namespace gx::test {
namespace {

// Of the freed run the giving back keeps the page holding the run's header
// and the page it shares with the block after it, and at most two pages of
// each block it took: its header's and the next one's, which the heap
// writes as the blocks join into one free run again. The 48 MB run goes in
// blocks of 2 MB or more (in the sanitizers' build the heap keeps its
// default thresholds, so the first 4 MB block may be mapped on its own and
// put back), at most 24 of them, and at most one of each smaller size down
// to 64 KB: 29 blocks. In a build whose engine takes its memory from this
// heap (not the sanitizers'), the few objects of the new scene may land in
// the run: under 64 KB, 16 pages.
constexpr size_t kPagesKeptAtMost = 2 + 2 * 29 + 16;

// Frames enough for any giving back in these tests: 48 MB at a few
// megabytes a frame.
constexpr int kFramesToGiveBack = 600;

class CCDirectorFreedMemoryTest : public DirectorTest {
 protected:
  void tickUntilGivenBack() {
    for (int frame = 0; frame < kFramesToGiveBack && FreedMemory::givingBack(); ++frame) tick();
    EXPECT_FALSE(FreedMemory::givingBack()) << "still giving back after " << kFramesToGiveBack << " frames";
  }
};

TEST_F(CCDirectorFreedMemoryTest, ASceneChangeGivesBackWhatTheHeapKept) {
  director->runWithScene(CCScene::create());
  tick();
  tickUntilGivenBack();
  const KeptFreedMemory freed;
  ASSERT_TRUE(freed.inARow()) << "the heap did not give 768 blocks of 64 KB in a row";
  tick();
  EXPECT_EQ(freed.residentPages(), freed.pages()) << "a frame of the same scene keeps the freed memory";
  director->replaceScene(CCScene::create());
  tick();
  tickUntilGivenBack();
  EXPECT_LE(freed.residentPages(), kPagesKeptAtMost) << "of " << freed.pages();
}

TEST_F(CCDirectorFreedMemoryTest, ATransitionGivesBackWhenItEndsNotWhenItStarts) {
  director->runWithScene(CCScene::create());
  tick();
  tickUntilGivenBack();
  const KeptFreedMemory freed;
  ASSERT_TRUE(freed.inARow()) << "the heap did not give 768 blocks of 64 KB in a row";
  director->replaceScene(CCTransitionFade::create(0.5f, CCScene::create()));
  // The transition starts and runs: the outgoing scene still plays.
  for (int frame = 0; frame < 10; ++frame) tick();
  EXPECT_FALSE(FreedMemory::givingBack());
  EXPECT_EQ(freed.residentPages(), freed.pages()) << "the transition's start gave back the freed memory";
  // Half a second of frames, then the frame that finishes and the one that
  // puts the incoming scene in the transition's place.
  for (int frame = 0; frame < 32 && !FreedMemory::givingBack(); ++frame) tick();
  EXPECT_TRUE(FreedMemory::givingBack()) << "the transition's end gives nothing back";
  tickUntilGivenBack();
  EXPECT_LE(freed.residentPages(), kPagesKeptAtMost) << "of " << freed.pages();
}

}  // namespace
}  // namespace gx::test
