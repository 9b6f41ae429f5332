/*
 * Holds the last position for scripts to poll and passes start and stop on to the shared location
 * controller.
 */
#include "Classes/devices/LBSFinder.h"

#include "Classes/devices/LocationController.h"

namespace gx {

LBSFinder* LBSFinder::sharedLBSFinder() {
  static LBSFinder finder;
  return &finder;
}

void LBSFinder::startFinder() { LocationController::sharedInstance()->start(); }

void LBSFinder::stopFinder() {
  // Stopping leaves the stored position and its flag alone; only reset clears them.
  LocationController::sharedInstance()->stop();
  LocationController::releaseSharedInstance();
}

void LBSFinder::reset() {
  LocationController::releaseSharedInstance();
  m_longitude = 0;
  m_latitude = 0;
  m_hasFix = false;
}

}  // namespace gx
