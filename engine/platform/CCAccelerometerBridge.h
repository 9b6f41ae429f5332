#pragma once

namespace gx {

class CCAccelerometerDelegate;

/// The director's accelerometer: layers switch their samples on and off
/// and set the interval through it; it forwards to the platform's
/// accelerometer dispatcher.
class CCAccelerometerBridge {
 public:
  /// Makes the delegate the one that receives samples; null stops them.
  void setDelegate(CCAccelerometerDelegate* delegate);
  /// The delegate that receives samples, or null.
  CCAccelerometerDelegate* getDelegate() const;
  /// The sampling interval in seconds.
  void setAccelerometerInterval(float interval);
};

}  // namespace gx
