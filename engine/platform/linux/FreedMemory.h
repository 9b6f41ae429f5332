#pragma once

#include <cstddef>

namespace gx {

/// What the process heap does with the memory the game frees. While a scene
/// plays, the heap keeps it: the software rasteriser takes blocks of 64 KB
/// and more for every frame's bins and frees them when the frame is drawn,
/// and a heap that gave them back to the kernel at once would take them
/// again in the next frame, a page fault for every 4 KB (a thousand a frame
/// at 10,000 sprites). What a scene frees for good (its textures, its nodes)
/// is given back when the scene changes and when the game goes to the
/// background, so the game does not hold its largest scene's memory for
/// ever.
///
/// Giving memory back costs the kernel about a quarter of a millisecond per
/// megabyte, and the heap's own trim does it all at once while it holds the
/// heap's lock, so neither the main thread nor a thread beside it can run
/// it at a scene change without stalling a frame. At a scene change the
/// memory goes back in slices instead, one after each frame: a slice takes
/// free blocks out of the heap like any allocation, gives their pages to the
/// kernel, and keeps the blocks until no free block is left to take, when
/// all of them go back to the heap, free and without pages. Everything here
/// runs on the main thread.
class FreedMemory {
 public:
  /// Below this the heap keeps its free memory at a scene change.
  static constexpr size_t kGiveBackThreshold = 8u << 20;
  /// The time one frame's slice runs for (it ends after the step under way:
  /// giving a quarter of a megabyte, or taking a block).
  static constexpr double kSliceSeconds = 0.002;

  /// Sets the heap to keep freed memory; called first thing in `main` by
  /// every program that plays a game.
  static void keepWhilePlaying();
  /// The scene changed: from the next slice on, the free memory is given
  /// back, when there is at least `kGiveBackThreshold` of it.
  static void sceneChanged();
  /// One frame's share of the giving back; called after each frame is
  /// presented, and nothing to do in most frames.
  static void giveBackSlice();
  /// Whether a giving back has started and not ended.
  static bool givingBack();
  /// Gives all the heap's freed memory back to the kernel at once, for the
  /// background, where no frame waits for it.
  static void giveBack();
  /// Ends a giving back under way, handing back to the heap the blocks it
  /// holds (their pages are given back already); when the director ends.
  static void stop();
};

}  // namespace gx
