#pragma once

namespace gx {

/// One accelerometer sample: acceleration in units of g along the axes of
/// the interface, and the sample's time in seconds.
struct CCAcceleration {
  double x = 0;
  double y = 0;
  double z = 0;
  double timestamp = 0;
};

/// What receives accelerometer samples (a layer with accelerometer handling
/// on). The record is reused for the next sample: keep copies of values.
class CCAccelerometerDelegate {
 public:
  virtual ~CCAccelerometerDelegate() {}
  virtual void didAccelerate(CCAcceleration* acceleration) = 0;
};

}  // namespace gx
