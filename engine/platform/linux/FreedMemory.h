#pragma once

namespace gx {

/// What the process heap does with the memory the game frees. While a scene
/// plays, the heap keeps it: the software rasteriser takes blocks of 64 KB
/// and more for every frame's bins and frees them when the frame is drawn,
/// and a heap that gave them back to the kernel would take them again in a
/// later frame, a page fault for every 4 KB (a thousand a frame at 10,000
/// sprites). The heap of the release client and the benchmarks (jemalloc,
/// see `ProcessHeap`) is set never to give freed pages back by itself.
///
/// What a scene frees for good (its textures, its nodes, its strings) goes
/// back to the system when the scene changes, on a thread of its own: the
/// kernel takes about a quarter of a millisecond per megabyte, which no frame
/// waits for, and the heap keeps its locks free meanwhile. The heap keeps
/// small and large blocks apart, so a scene's blocks leave whole pages free
/// even where they lay between small blocks that stay. A change while a
/// giving back runs gives back again after it. In the background, where no
/// frame waits, everything goes back at once on the calling thread, once a
/// giving back under way has ended.
class FreedMemory {
 public:
  /// The scene changed: what the heap holds free goes back to the system,
  /// on the giving-back thread. Called on the main thread, which first hands
  /// the blocks it keeps for its own reuse back to the heap.
  static void sceneChanged();
  /// Whether a giving back is asked for or under way.
  static bool givingBack();
  /// Gives all the heap's free memory back to the system at once, on the
  /// calling thread, for the background: after the giving back under way on
  /// the giving-back thread, if any (the heap skips what another thread is
  /// giving back, which would leave what was just freed in place).
  static void giveBack();
  /// Waits for a giving back under way, drops one not yet begun, and ends
  /// the giving-back thread (a later scene change starts it again); when the
  /// director ends.
  static void stop();
};

}  // namespace gx
