/*
 * Passes device samples to one delegate after turning x and y to the interface orientation.
 * Setting a delegate also registers the dispatcher as the device's listener, and clearing it
 * unregisters it, so samples flow only while someone receives them.
 */
#include "engine/platform/AccelerometerDispatcher.h"

#include "engine/platform/linux/DeviceAccelerometer.h"

namespace gx {

namespace {
AccelerometerDispatcher* s_sharedDispatcher = nullptr;
}  // namespace

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather() {
  if (!s_sharedDispatcher) s_sharedDispatcher = new AccelerometerDispatcher();
  return s_sharedDispatcher;
}

void AccelerometerDispatcher::purgeSharedDispatcher() {
  delete s_sharedDispatcher;
  s_sharedDispatcher = nullptr;
}

AccelerometerDispatcher::~AccelerometerDispatcher() {
  // Another listener may have been set since; that one must stay registered.
  if (DeviceAccelerometer::shared().getListener() == this) {
    DeviceAccelerometer::shared().setListener(nullptr);
  }
}

void AccelerometerDispatcher::addDelegate(CCAccelerometerDelegate* delegate) {
  m_delegate = delegate;
  DeviceAccelerometer::shared().setListener(delegate ? this : nullptr);
}

void AccelerometerDispatcher::setAccelerometerInterval(float interval) {
  DeviceAccelerometer::shared().setUpdateInterval(interval);
}

void AccelerometerDispatcher::didAccelerate(double x, double y, double z, double timestamp) {
  if (!m_delegate) return;
  m_acceleration = CCAcceleration{x, y, z, timestamp};
  // The cases read the parameters, not the record, because x is overwritten before y is worked
  // out. In landscape right, (0.2, 0.9) becomes (-0.9, 0.2); z is the same in every orientation.
  switch (DeviceAccelerometer::shared().getInterfaceOrientation()) {
    case kInterfaceOrientationPortraitUpsideDown:
      m_acceleration.x = -y;
      m_acceleration.y = -x;
      break;
    case kInterfaceOrientationLandscapeRight:
      m_acceleration.x = -y;
      m_acceleration.y = x;
      break;
    case kInterfaceOrientationLandscapeLeft:
      m_acceleration.x = y;
      m_acceleration.y = -x;
      break;
    default:
      break;
  }
  m_delegate->didAccelerate(&m_acceleration);
}

}  // namespace gx
