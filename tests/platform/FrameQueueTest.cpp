/*
 * Presents five frames through the queue and checks its count of frames in flight, the kind of
 * fence and the drawn pixels.
 */
#include "engine/platform/linux/FrameQueue.h"

#include <GLES2/gl2.h>

#include "support/GLTestContext.h"

namespace gx::test {
namespace {

class FrameQueueTest : public GLTest {};

TEST_F(FrameQueueTest, NeverMoreThanTwoFramesInFlightAndEachFrameStillDraws) {
  FrameQueue queue;
  // Neighbouring frames differ in colour, so a stale frame would fail the pixel check.
  const float reds[] = {1.f, 0.f, 1.f, 0.f, 1.f};
  for (int frame = 0; frame < 5; ++frame) {
    glClearColor(reds[frame], 0.f, 1.f - reds[frame], 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
    queue.framePresented();
    EXPECT_EQ(queue.fences(), FrameQueue::Fences::EglFence) << "an EGL context's fences are EGL's";
    // The count is 1 after the first frame, then holds at 2 through the fifth.
    EXPECT_EQ(queue.framesInFlight(), frame < 1 ? 1 : 2) << "frame " << frame;
    const auto red = static_cast<unsigned char>(reds[frame] * 255);
    EXPECT_EQ(readPixel(3, 3), (Rgba{red, 0, static_cast<unsigned char>(255 - red), 255})) << "frame " << frame;
  }
  queue.release();
  EXPECT_EQ(queue.framesInFlight(), 0);
  queue.framePresented();
  EXPECT_EQ(queue.framesInFlight(), 1) << "the queue starts again after a release";
}

}  // namespace
}  // namespace gx::test
