#pragma once

#include "engine/platform/CCAccelerometerDelegate.h"

namespace gx {

/// Status-bar orientations of the interface.
enum InterfaceOrientation {
  kInterfaceOrientationPortrait = 1,
  kInterfaceOrientationPortraitUpsideDown = 2,
  kInterfaceOrientationLandscapeRight = 3,
  kInterfaceOrientationLandscapeLeft = 4,
};

/// Hands the device's accelerometer samples to the one current delegate,
/// turned to the interface orientation. While it has a delegate it listens
/// to the device's accelerometer; without one the samples stop.
/// Main thread only.
class AccelerometerDispatcher {
 public:
  /// The single dispatcher, made on first use.
  static AccelerometerDispatcher* sharedAccelerometerDispather();
  /// Destroys the single dispatcher (its listening stops); the next call of
  /// `sharedAccelerometerDispather` makes a new one.
  static void purgeSharedDispatcher();

  /// Replaces the delegate (not retained); null stops the samples.
  void addDelegate(CCAccelerometerDelegate* delegate);
  CCAccelerometerDelegate* getDelegate() const { return m_delegate; }
  /// The device accelerometer's update interval, in seconds.
  void setAccelerometerInterval(float interval);

  /// A sample from the device: copied into the record, x and y turned to the
  /// status-bar orientation (upside down: (-y, -x); landscape right:
  /// (-y, x); landscape left: (y, -x); otherwise unchanged), then handed to
  /// the delegate. Nothing without a delegate.
  void didAccelerate(double x, double y, double z, double timestamp);
  /// The record of the last sample.
  const CCAcceleration& getAcceleration() const { return m_acceleration; }

 private:
  AccelerometerDispatcher() = default;
  ~AccelerometerDispatcher();

  CCAccelerometerDelegate* m_delegate = nullptr;
  CCAcceleration m_acceleration;
};

}  // namespace gx
