// The memory a scene frees stays in the process heap while the scene plays
// (its frames take and free the same blocks again) and is given back when
// the scene changes.
#include <gtest/gtest.h>

#include "DirectorTest.h"
#include "engine/nodes/CCScene.h"
#include "support/KeptFreedMemory.h"

namespace gx::test {
namespace {

// Of the freed run the heap's trim keeps the page holding the run's header
// and the page it shares with the block after it. In a build whose engine
// takes its memory from this heap (not the sanitizers'), the few objects of
// the new scene may land in the run: under 64 KB, 16 pages.
constexpr size_t kPagesKeptAtMost = 2 + 16;

class CCDirectorFreedMemoryTest : public DirectorTest {};

TEST_F(CCDirectorFreedMemoryTest, ASceneChangeGivesBackWhatTheHeapKept) {
  director->runWithScene(CCScene::create());
  tick();
  const KeptFreedMemory freed;
  ASSERT_TRUE(freed.inARow()) << "the heap did not give 768 blocks of 64 KB in a row";
  tick();
  EXPECT_EQ(freed.residentPages(), freed.pages()) << "a frame of the same scene keeps the freed memory";
  director->replaceScene(CCScene::create());
  tick();
  EXPECT_LE(freed.residentPages(), kPagesKeptAtMost) << "of " << freed.pages();
}

}  // namespace
}  // namespace gx::test
