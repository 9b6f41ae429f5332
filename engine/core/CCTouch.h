#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"

namespace gx {

/// Touch phases, also the event numbers of script touch handlers.
enum {
  CCTOUCHBEGAN = 0,
  CCTOUCHMOVED = 1,
  CCTOUCHENDED = 2,
  CCTOUCHCANCELLED = 3,
};

/// One finger on the screen, kept alive by the GL view from touch-down to
/// touch-up; the same object travels through every phase of the finger.
/// Its points are view coordinates of the design resolution (origin top
/// left, y down); both are (0, 0) and the id 0 after construction.
class CCTouch : public CCObject {
 public:
  CCTouch() = default;

  /// The current and the previous point as stored (view coordinates).
  CCPoint getLocationInView() const { return m_point; }
  CCPoint getPreviousLocationInView() const { return m_prevPoint; }
  /// The same points in GL coordinates, through the director's `convertToGL`.
  CCPoint getLocation() const;
  CCPoint getPreviousLocation() const;
  /// `getLocation` minus `getPreviousLocation`.
  CCPoint getDelta() const;

  /// id := id; previous point := point; point := (x, y).
  void setTouchInfo(int id, float x, float y);
  /// The touch slot the GL view gave the touch (0-4).
  int getID() const { return m_id; }

 private:
  int m_id = 0;
  CCPoint m_point;
  CCPoint m_prevPoint;
};

/// The event argument of touch calls. It carries nothing: the engine always
/// passes null.
class CCEvent {};

}  // namespace gx
