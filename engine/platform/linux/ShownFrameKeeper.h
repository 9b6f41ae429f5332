#pragma once

#include <vector>

namespace gx {

class EAGLView;

/// What a window whose run writes a screenshot keeps of the frames it shows,
/// decided in one place. After a swap the window's buffer holds no defined
/// picture, so the view copies the frames the screenshot may read, each
/// copy a pass over the whole frame.
///
/// A run of unknown length copies every frame. A run that knows its last
/// refresh copies only the frame that will be the one shown last when the
/// picture may be read: after its last refresh and after each refresh at
/// which an event comes. The director's display link tells it as each pass
/// begins, so it knows which refresh draws: the frame drawn in refresh r is
/// copied when such a refresh falls before the next pass, r + the refreshes
/// per pass at the pace the frame's updates left. A frame drawn while the
/// director is ending is copied too.
///
/// Taking the picture changes nothing the game sees. Where drawing stops
/// after a frame that was not copied (a stop or background from outside, the
/// director's end asked between frames by an event, the accelerometer or a
/// page, a pace changed after the choice), the scene is drawn again as the
/// last update left it, with no update (`CCDirector::drawSceneAgain`), and
/// that copy kept. The director's end is looked at as its pass begins, after
/// everything that calls scripts between frames.
class ShownFrameKeeper {
 public:
  /// Has `view` keep the frames it shows and listens to the director's
  /// display link. `lastRefresh` < 0: the run's length is unknown.
  /// `eventRefreshes`: the refreshes after which an event comes.
  ShownFrameKeeper(EAGLView& view, long lastRefresh, std::vector<long> eventRefreshes);
  /// Stops listening and choosing: frames the view shows later are each
  /// copied.
  ~ShownFrameKeeper();
  ShownFrameKeeper(const ShownFrameKeeper&) = delete;
  ShownFrameKeeper& operator=(const ShownFrameKeeper&) = delete;

  /// An event comes after `refresh` too (a tap's release).
  void eventAfter(long refresh);
  /// Drawing stops here, or the picture is read: the frame shown last is
  /// kept, drawn again first when it was not copied (while the director
  /// still has its view).
  void keepFrameShownLast();

 private:
  // Told by the display link as a pass begins.
  void passBegins();
  // Asked as each frame is shown.
  bool copiesFrameShownNow() const;

  EAGLView& m_view;
  long m_lastRefresh;
  std::vector<long> m_eventRefreshes;
  bool m_drawingAgain = false;
};

}  // namespace gx
