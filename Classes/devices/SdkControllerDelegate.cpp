/*
 * Forwards script calls to the channel controller chosen in the constructor, through the
 * SdkController interface. Nothing is cached here, so each answer reflects the controller at the
 * time of the call.
 */
#include "Classes/devices/SdkControllerDelegate.h"

#include "Classes/devices/PPSdkController.h"

namespace gx {

// The pointer is borrowed. The controller is a function-local static finished before this object
// is, so it is also destroyed after it.
SdkControllerDelegate::SdkControllerDelegate() : m_controller(PPSdkController::sharedPPSdkController()) {}

SdkControllerDelegate* SdkControllerDelegate::sharedSdkControllerDelegate() {
  static SdkControllerDelegate front;
  return &front;
}

void SdkControllerDelegate::initSdk() { m_controller->initSdk(); }
bool SdkControllerDelegate::isLogined() const { return m_controller->isLogined(); }
void SdkControllerDelegate::openLoginView() const { m_controller->openLoginView(); }
void SdkControllerDelegate::openLoginViewByType(int type, int subType) const {
  // This channel doesn't override the call, so the interface's empty default runs and no view
  // opens.
  m_controller->openLoginViewByType(type, subType);
}
void SdkControllerDelegate::openPauseView() const { m_controller->openPauseView(); }
void SdkControllerDelegate::openAccountView() const { m_controller->openAccountView(); }
void SdkControllerDelegate::logout() { m_controller->logout(); }
void SdkControllerDelegate::logoutEx() { m_controller->logoutEx(); }
std::string SdkControllerDelegate::getLoginUin() const { return m_controller->getLoginUin(); }
std::string SdkControllerDelegate::getSessionId() const { return m_controller->getSessionId(); }
// The interface's default answers here, so the result is an empty string.
std::string SdkControllerDelegate::getDeviceId() const { return m_controller->getDeviceId(); }
void SdkControllerDelegate::queryFriendList() { m_controller->queryFriendList(); }
void SdkControllerDelegate::setSessionId(const std::string& sessionId) { m_controller->setSessionId(sessionId); }

}  // namespace gx
