/*
 * Paces a source's readings for one listener. m_hasDue and m_nextDue hold the schedule; a new
 * listener, interval or source clears m_hasDue, so the next poll need not wait. Injected samples
 * bypass the schedule.
 */
#include "engine/platform/linux/DeviceAccelerometer.h"

#include "engine/platform/AccelerometerDispatcher.h"
#include "engine/platform/linux/AccelerometerSource.h"

namespace gx {

DeviceAccelerometer& DeviceAccelerometer::shared() {
  static DeviceAccelerometer accelerometer;
  return accelerometer;
}

DeviceAccelerometer::DeviceAccelerometer() = default;
// Defined here because destroying m_source needs the complete AccelerometerSource, which the
// header only declares.
DeviceAccelerometer::~DeviceAccelerometer() = default;

void DeviceAccelerometer::setListener(AccelerometerDispatcher* listener) {
  if (listener != m_listener) m_hasDue = false;
  m_listener = listener;
}

void DeviceAccelerometer::setUpdateInterval(double interval) {
  m_updateInterval = interval;
  m_hasDue = false;
}

void DeviceAccelerometer::setSource(std::unique_ptr<AccelerometerSource> source) {
  m_source = std::move(source);
  m_hasDue = false;
}

void DeviceAccelerometer::poll(double now) {
  if (!m_listener || !m_source || (m_hasDue && now < m_nextDue)) return;
  AccelerometerReading reading;
  // Without a reading the schedule stays as it was, so the next poll asks again.
  if (!m_source->latest(reading)) return;
  // With an interval of 0.1 and a sample due at 1.0, a poll at 1.03 sets the next to 1.1, but one
  // at 1.15 sets it to 1.25.
  const double interval = m_updateInterval > 0 ? m_updateInterval : 0;
  // On time: the next slot follows this one; late by a whole interval or
  // more: the slots start again from now.
  m_nextDue = m_hasDue && now - m_nextDue < interval ? m_nextDue + interval : now + interval;
  m_hasDue = true;
  // Called last, so that a setter used by the listener is not undone here.
  m_listener->didAccelerate(reading.x, reading.y, reading.z, now);
}

void DeviceAccelerometer::injectSample(double x, double y, double z, double timestamp) {
  if (m_listener) m_listener->didAccelerate(x, y, z, timestamp);
}

}  // namespace gx
