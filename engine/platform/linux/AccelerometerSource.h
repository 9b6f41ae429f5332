#pragma once

#include <memory>
#include <string>

namespace gx {

/// One reading of a motion sensor, in units of g in the device's axes, with
/// gravity included: a device lying flat reads about (0, 0, -1).
struct AccelerometerReading {
  double x = 0;
  double y = 0;
  double z = 0;
};

/// Where the accelerometer's readings come from: a sensor of the machine, or
/// a fake in tests. Read on the main thread.
class AccelerometerSource {
 public:
  virtual ~AccelerometerSource() = default;
  /// The latest reading; false when there is none now.
  virtual bool latest(AccelerometerReading& out) = 0;
};

/// The machine's accelerometer: the first one SDL2's sensor interface lists,
/// else the first industrial-I/O accelerometer of the kernel under
/// `iioRoot` (SDL2 reads none on Linux). Null, with one log line, when the
/// machine has none.
std::unique_ptr<AccelerometerSource> openMachineAccelerometer(
    const std::string& iioRoot = "/sys/bus/iio/devices");

}  // namespace gx
