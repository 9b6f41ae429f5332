#pragma once

namespace gx {

/// The device's position for the scripts, who poll it: `startFinder` asks
/// the location service for one fix, kept here for the rest of the process.
/// `HasFix` tells a fix at (0, 0) from no fix at all.
class LBSFinder {
 public:
  static LBSFinder* sharedLBSFinder();

  /// Starts the shared location controller (made when there is none).
  void startFinder();
  /// Stops the shared controller and lets it go: the next start makes a new
  /// one, which gives a new fix.
  void stopFinder();
  double GetLatitude() const { return m_latitude; }
  double GetLongitude() const { return m_longitude; }
  void setLatitude(double latitude) { m_latitude = latitude; }
  void setLongitude(double longitude) { m_longitude = longitude; }
  /// Whether a fix arrived.
  bool HasFix() const { return m_hasFix; }
  void setHasFix(bool hasFix) { m_hasFix = hasFix; }
  /// Back to a fresh process's state, without a controller (tests).
  void reset();

 private:
  LBSFinder() = default;
  double m_longitude = 0;
  double m_latitude = 0;
  bool m_hasFix = false;
};

}  // namespace gx
