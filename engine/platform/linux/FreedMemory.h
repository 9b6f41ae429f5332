#pragma once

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
class FreedMemory {
 public:
  /// Sets the heap to keep freed memory; called first thing in `main` by
  /// every program that plays a game.
  static void keepWhilePlaying();
  /// Gives the heap's freed memory back to the kernel.
  static void giveBack();
};

}  // namespace gx
