#include "engine/platform/CCAccelerometerBridge.h"

#include "engine/platform/AccelerometerDispatcher.h"

namespace gx {

void CCAccelerometerBridge::setDelegate(CCAccelerometerDelegate* delegate) {
  AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(delegate);
}

void CCAccelerometerBridge::setAccelerometerInterval(float interval) {
  AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

}  // namespace gx
