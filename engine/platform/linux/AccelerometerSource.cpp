#include "engine/platform/linux/AccelerometerSource.h"

#include <SDL2/SDL.h>

#include <dirent.h>

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

constexpr double kStandardGravity = 9.80665;  // metres per second squared in one g

/// SDL2 reports metres per second squared with the reaction to gravity, a
/// device at rest reading +1 g upward; the engine's readings are gravity
/// itself, so the signs are turned.
class SdlAccelerometer : public AccelerometerSource {
 public:
  explicit SdlAccelerometer(SDL_Sensor* sensor) : m_sensor(sensor) {}
  ~SdlAccelerometer() override {
    SDL_SensorClose(m_sensor);
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
  }
  bool latest(AccelerometerReading& out) override {
    SDL_SensorUpdate();
    float data[3] = {0, 0, 0};
    if (SDL_SensorGetData(m_sensor, data, 3) != 0) return false;
    out = {-data[0] / kStandardGravity, -data[1] / kStandardGravity, -data[2] / kStandardGravity};
    return true;
  }

 private:
  SDL_Sensor* m_sensor;
};

std::unique_ptr<AccelerometerSource> openSdlAccelerometer() {
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return nullptr;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    if (SDL_Sensor* sensor = SDL_SensorOpen(i)) return std::make_unique<SdlAccelerometer>(sensor);
  }
  SDL_QuitSubSystem(SDL_INIT_SENSOR);
  return nullptr;
}

bool readNumber(const std::string& path, double& out) {
  std::ifstream in(path);
  return static_cast<bool>(in >> out);
}

/// A kernel accelerometer read through sysfs: each axis is its raw value
/// times the device's scale, in metres per second squared with the same
/// sign as SDL2's.
class IioAccelerometer : public AccelerometerSource {
 public:
  explicit IioAccelerometer(std::string device) : m_device(std::move(device)) {}
  bool latest(AccelerometerReading& out) override {
    double scale = 0;
    double raw[3] = {0, 0, 0};
    const char* axes[3] = {"x", "y", "z"};
    if (!readNumber(m_device + "/in_accel_scale", scale)) return false;
    for (int i = 0; i < 3; ++i) {
      if (!readNumber(m_device + "/in_accel_" + axes[i] + "_raw", raw[i])) return false;
    }
    out = {-raw[0] * scale / kStandardGravity, -raw[1] * scale / kStandardGravity,
           -raw[2] * scale / kStandardGravity};
    return true;
  }

 private:
  std::string m_device;
};

std::unique_ptr<AccelerometerSource> openIioAccelerometer(const std::string& root) {
  DIR* dir = opendir(root.c_str());
  if (!dir) return nullptr;
  std::vector<std::string> devices;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind("iio:device", 0) == 0) devices.push_back(root + "/" + name);
  }
  closedir(dir);
  std::sort(devices.begin(), devices.end());
  for (const std::string& device : devices) {
    auto source = std::make_unique<IioAccelerometer>(device);
    AccelerometerReading reading;
    if (source->latest(reading)) return source;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<AccelerometerSource> openMachineAccelerometer(const std::string& iioRoot) {
  if (auto sdl = openSdlAccelerometer()) return sdl;
  if (auto iio = openIioAccelerometer(iioRoot)) return iio;
  CCLog("no accelerometer on this machine: layers get no accelerometer samples");
  return nullptr;
}

}  // namespace gx
