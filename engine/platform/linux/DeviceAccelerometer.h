#pragma once

namespace gx {

class AccelerometerDispatcher;

/// The device's accelerometer and the interface orientation, as this
/// platform has them: no motion sensor is read here. Samples come from
/// `injectSample` (tests, or an input source of the GL view) and reach the
/// listener at once, on the calling (main) thread. The orientation is
/// landscape right (3) until set.
class DeviceAccelerometer {
 public:
  /// The one accelerometer of the process.
  static DeviceAccelerometer& shared();

  /// The dispatcher that receives samples; null stops them.
  void setListener(AccelerometerDispatcher* listener) { m_listener = listener; }
  AccelerometerDispatcher* getListener() const { return m_listener; }
  /// The interval asked for, in seconds (stored; samples come when injected).
  void setUpdateInterval(double interval) { m_updateInterval = interval; }
  double getUpdateInterval() const { return m_updateInterval; }

  /// The status-bar orientation (1 portrait, 2 upside down, 3 landscape
  /// right, 4 landscape left).
  int getInterfaceOrientation() const { return m_orientation; }
  void setInterfaceOrientation(int orientation) { m_orientation = orientation; }

  /// One sample in device axes; ignored while nobody listens.
  void injectSample(double x, double y, double z, double timestamp);

 private:
  DeviceAccelerometer() = default;

  AccelerometerDispatcher* m_listener = nullptr;
  double m_updateInterval = 0;
  int m_orientation = 3;
};

}  // namespace gx
