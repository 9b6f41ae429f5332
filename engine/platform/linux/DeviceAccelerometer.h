#pragma once

#include <memory>

namespace gx {

class AccelerometerDispatcher;
class AccelerometerSource;

/// The device's accelerometer and the interface orientation. While a
/// listener is set, `poll` (called by the main loop once per refresh) hands
/// it the source's latest reading at the set interval: at most one sample
/// in each interval, counted from the first sample (a late refresh starts
/// the count afresh). Tests may also hand samples over at once with
/// `injectSample`. The orientation is landscape right (3) until set.
class DeviceAccelerometer {
 public:
  /// The one accelerometer of the process.
  static DeviceAccelerometer& shared();

  /// The dispatcher that receives samples; null stops them.
  void setListener(AccelerometerDispatcher* listener);
  AccelerometerDispatcher* getListener() const { return m_listener; }
  /// The interval between samples, in seconds (0 or less: every refresh);
  /// the next sample is due at once.
  void setUpdateInterval(double interval);
  double getUpdateInterval() const { return m_updateInterval; }

  /// Where readings come from (null: none, the default).
  void setSource(std::unique_ptr<AccelerometerSource> source);
  /// On the main thread, at frame time `now` (seconds): a sample from the
  /// source when one is due and a listener is set.
  void poll(double now);

  /// The status-bar orientation (1 portrait, 2 upside down, 3 landscape
  /// right, 4 landscape left).
  int getInterfaceOrientation() const { return m_orientation; }
  void setInterfaceOrientation(int orientation) { m_orientation = orientation; }

  /// One sample in device axes; ignored while nobody listens.
  void injectSample(double x, double y, double z, double timestamp);

 private:
  DeviceAccelerometer();
  ~DeviceAccelerometer();

  AccelerometerDispatcher* m_listener = nullptr;
  std::unique_ptr<AccelerometerSource> m_source;
  double m_updateInterval = 0;
  bool m_hasDue = false;  // false until the first sample after a listener is set
  double m_nextDue = 0;
  int m_orientation = 3;
};

}  // namespace gx
