/*
 * Configures the store channel SDK and carries login, logout and account requests to it. The
 * session token lives in ViewController, which is also the SDK's delegate; this class keeps just
 * two flags that guard the setup.
 */
#include "Classes/devices/PPSdkController.h"

#include "Classes/devices/ViewController.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/StoreChannelSdk.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/SecretFile.h"

namespace gx {

PPSdkController* PPSdkController::sharedPPSdkController() {
  static PPSdkController controller;
  return &controller;
}

void PPSdkController::initSdk() {
  // Either flag blocks a second setup. didLogin clears the first but sets the second, and logout
  // clears neither, so the guard holds until reset.
  if (m_initStarted || m_loggedIn) return;
  m_initStarted = true;
  addNotificationObservers();
  StoreChannelSdk* sdk = StoreChannelSdk::shared();
  const DeviceServiceSettings& settings = DeviceServiceSettings::shared();
  sdk->setAppId(settings.channelAppId);
  std::string key;
  // A missing or unreadable key is only logged; the rest of the setup still runs.
  if (settings.channelAppKeyFile.empty()) {
    CCLog("store channel: no app key file is set (channelAppKeyFile); logins will fail");
  } else if (readSecretFile(settings.channelAppKeyFile, key)) {
    sdk->setAppKey(key);
  } else {
    CCLog("store channel: no app key; logins will fail");
  }
  sdk->setConsoleLogging(false);
  sdk->setLongConnection(true);
  sdk->checkGameUpdate();
  sdk->setLoginViewAfterLogout(true);
  sdk->setDelegate(ViewController::instance());
}

// Asks the SDK for its present state; m_loggedIn stays true after a logout and can't answer this.
bool PPSdkController::isLogined() { return StoreChannelSdk::shared()->loginState() == 1; }

std::string PPSdkController::getSessionId() { return ViewController::instance()->getToken(); }

void PPSdkController::showLoginView() { StoreChannelSdk::shared()->showLoginView(); }

void PPSdkController::openAccountView() { StoreChannelSdk::shared()->showUserCenter(); }

void PPSdkController::openLoginView() { StoreChannelSdk::shared()->showLoginView(); }

void PPSdkController::logout() {
  // The token goes first, so it is already gone while the SDK logs out.
  ViewController::instance()->clearToken();
  StoreChannelSdk::shared()->logout();
}

void PPSdkController::logoutEx() { logout(); }

void PPSdkController::didLogin() {
  m_initStarted = false;
  m_loggedIn = true;
}

void PPSdkController::reset() {
  m_loggedIn = false;
  m_initStarted = false;
}

}  // namespace gx
