#include "engine/platform/linux/DeviceAccelerometer.h"

#include "engine/platform/AccelerometerDispatcher.h"

namespace gx {

DeviceAccelerometer& DeviceAccelerometer::shared() {
  static DeviceAccelerometer accelerometer;
  return accelerometer;
}

void DeviceAccelerometer::injectSample(double x, double y, double z, double timestamp) {
  if (m_listener) m_listener->didAccelerate(x, y, z, timestamp);
}

}  // namespace gx
