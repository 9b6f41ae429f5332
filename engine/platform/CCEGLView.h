#pragma once

#include "engine/platform/CCEGLViewProtocol.h"

namespace gx {

/// The engine's GL view over the platform view `EAGLView`: its frame size is
/// the platform view's pixel size, it presents through it, shows and hides
/// the keyboard through it, and stops the display link when the director
/// ends.
class CCEGLView : public CCEGLViewProtocol {
 public:
  /// The single adapter, made on first use with the frame size and design
  /// resolution size both set to the platform view's pixel size (zero
  /// without a platform view).
  static CCEGLView* sharedEGLView();
  /// Deletes the single adapter; the process's teardown calls it after the
  /// director has let go of the view.
  static void purgeSharedEGLView();

  /// Stops the display-link driver and takes the platform view off screen.
  void end() override;
  /// Whether the platform view exists.
  bool isReady() override;
  /// Presents through the platform view.
  void swapBuffers() override;
  /// True makes the platform view the keyboard's first responder (the
  /// keyboard shows); false resigns it.
  void setKeyboardVisible(bool visible) override;
  /// The protocol's rectangles, raised by the platform view's slide away
  /// from the keyboard.
  void setViewPortInPoints(float x, float y, float w, float h) override;
  void setScissorInPoints(float x, float y, float w, float h) override;
  CCRect getScissorBox() override;
  /// Both scales := factor; the platform view is laid out again. True.
  virtual bool setContentScaleFactor(float factor);

 private:
  CCEGLView();
};

}  // namespace gx
