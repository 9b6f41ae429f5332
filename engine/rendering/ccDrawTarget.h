#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "engine/core/CCGeometry.h"
#include "engine/core/kmMat4.h"

namespace gx {

class CCRenderTexture;

/// The scissor test's switch and box, to be put back as they were.
struct ccScissorState {
  GLint on = GL_FALSE;
  GLint box[4] = {};

  static ccScissorState current();
  void restore() const;
};

/// Where drawing goes: the framebuffer bound, the viewport, the projection
/// matrix and the scissor. A pass that draws elsewhere for a while (a
/// render texture's, a glow's) takes it when it starts and gives it back to
/// whatever it interrupted.
///
/// A point becomes a pixel through the target being drawn. The window
/// shows the design (the director's window size in points, from (0, 0))
/// through the view's policy: its scale and its viewport. A pass shows a
/// rect in points at the content scale, from the rect's origin at its
/// framebuffer's lower-left corner (a render texture: from (0, 0), as many
/// points as its pixels divided by the content scale). Culling, clipping
/// and everything placed in pixels take that one mapping.
struct ccDrawTarget {
  GLint framebuffer = 0;
  GLint viewport[4] = {};
  kmMat4 projection = {};
  ccScissorState scissor;

  /// The target drawing goes to now.
  static ccDrawTarget current();
  /// Binds the framebuffer, sets the viewport, the scissor and the
  /// projection again; the model-view stack stays the current one.
  void restore() const;
  /// Sets the viewport alone.
  void restoreViewport() const;
};

/// A pass begun and not yet ended (a render texture's) or a grid's capture
/// under way: whose it is (null for a capture), what its start found, the
/// rect in points its projection spreads across its viewport, the viewport
/// in its framebuffer's pixels, and the rect in points that lands in the
/// framebuffer's picture (what is culled against and clipped within).
struct ccOpenPass {
  CCRenderTexture* owner;
  ccDrawTarget found;
  CCRect points;
  CCRect viewport;
  CCRect shows;
};

/// How an end of a pass went.
enum class ccPassEnd {
  kNotOpen,     ///< the owner has no pass open: nothing changed
  kEnded,       ///< the innermost pass ended: what it interrupted draws on
  kOutOfOrder,  ///< a pass with passes begun inside it still open ended:
                ///< the innermost goes on, and gives back, when it ends,
                ///< what the ended one interrupted
};

/// Starts a pass of `owner` into `framebuffer`, whose lower-left
/// `widthPixels` x `heightPixels` show `points`: the viewport covers them,
/// the projection is the window's moved and scaled onto `points` (whatever
/// pass is open now), the model-view stack stays as it is and the scissor
/// test is off (an enclosing clip is in another target's pixels).
void ccBeginPass(CCRenderTexture* owner, GLuint framebuffer, const CCRect& points,
                 GLsizei widthPixels, GLsizei heightPixels);
/// Ends the innermost open pass of `owner` (see `ccPassEnd`). When the last
/// open pass goes, in any order, the window's framebuffer, viewport,
/// projection and scissor come back as the first pass found them.
ccPassEnd ccEndPass(CCRenderTexture* owner);
/// Starts a grid's capture into the framebuffer bound next, whose
/// `viewport` (pixels) the target's projection is spread across, of which
/// the lower-left `pixels` are the picture; `found` is the target it
/// interrupts, which the grid gives back itself. The scissor test is off
/// (an enclosing clip is in another target's pixels).
void ccBeginCapture(const ccDrawTarget& found, const CCRect& viewport, const CCSize& pixels);
/// Ends the innermost capture; what it interrupted is the grid's to give
/// back.
void ccEndCapture();
/// The open passes and captures, innermost last.
const std::vector<ccOpenPass>& ccOpenPasses();
/// Ends every open pass: the target the outermost found comes back. False
/// when none was open.
bool ccEndAllPasses();

/// The rect in points that the target being drawn spreads across its
/// viewport: the innermost pass's; a capture keeps the one of the target it
/// interrupts; for the window, the design (0, 0, window size).
CCRect ccTargetPoints();
/// The rect in points whose picture the target being drawn keeps: a pass's
/// rect, a capture's whole design at the content scale, what the window
/// shows of the design.
CCRect ccTargetShows();
/// Whether a pass or a capture is the target being drawn.
bool ccInPass();

/// Where `local`, a rect in the space of the model-view top, shows in the
/// target being drawn: the box in the target's points of its corners
/// through the model-view and the projection in force (the transform the
/// draw applies, whatever turned or moved it). False when a corner lies at
/// or behind the eye, where it may show anywhere.
bool ccBoxInTarget(const CCRect& local, CCRect* box);
/// Whether `local` (as above) may show in the target being drawn: its box
/// meets `ccTargetShows` (touching edges meet), or a corner lies at or
/// behind the eye.
bool ccShowsInTarget(const CCRect& local);

/// Clips drawing to `points` (a rect in the target's points, as
/// `ccBoxInTarget` gives) in the target being drawn, within the clip in
/// force when `within`: the scissor test is switched on and its box set in
/// the target's pixels. In the window without a GL view nothing changes.
void ccClipToPoints(const CCRect& points, bool within);

}  // namespace gx
