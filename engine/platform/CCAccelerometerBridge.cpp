/*
 * Forwards each call to the shared accelerometer dispatcher and keeps no state of its own, so all
 * bridges see the same delegate, and even a query creates the dispatcher if none exists.
 */
#include "engine/platform/CCAccelerometerBridge.h"

#include "engine/platform/AccelerometerDispatcher.h"

namespace gx {

void CCAccelerometerBridge::setDelegate(CCAccelerometerDelegate* delegate) {
  AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(delegate);
}

CCAccelerometerDelegate* CCAccelerometerBridge::getDelegate() const {
  return AccelerometerDispatcher::sharedAccelerometerDispather()->getDelegate();
}

void CCAccelerometerBridge::setAccelerometerInterval(float interval) {
  AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

}  // namespace gx
