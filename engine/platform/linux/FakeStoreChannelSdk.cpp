/*
 * Stands in for a store channel's SDK: requests are noted as text in a list, and the login and
 * page events a channel would raise come from driver methods. The list and the app key share one
 * mutex, while the login state and the delegate are atomics, so callbacks run without the lock and
 * may call back into the SDK. Login, logout and log-off store the new state before they call the
 * delegate, which can therefore read it from loginState. Only the update check answers later,
 * through the main thread queue.
 */
#include "engine/platform/linux/FakeStoreChannelSdk.h"

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/MainThreadQueue.h"

namespace gx {

StoreChannelSdk* StoreChannelSdk::shared() { return FakeStoreChannelSdk::instance(); }

FakeStoreChannelSdk* FakeStoreChannelSdk::instance() {
  // Never deleted, so the `this` captured by the task of checkGameUpdate stays valid however late
  // it runs.
  static FakeStoreChannelSdk* sdk = new FakeStoreChannelSdk();
  return sdk;
}

void FakeStoreChannelSdk::record(const std::string& call) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.push_back(call);
}

std::vector<std::string> FakeStoreChannelSdk::calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

void FakeStoreChannelSdk::setAppId(int appId) {
  record("setAppId " + std::to_string(appId));
}

void FakeStoreChannelSdk::setAppKey(const std::string& appKey) {
  {
    // The inner scope releases the mutex before record locks it again; std::mutex is not
    // recursive, so nesting the two would deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_appKey = appKey;
  }
  record("setAppKey");
}

bool FakeStoreChannelSdk::appKeyEquals(const std::string& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // An unset key equals nothing, not even an empty `key`.
  return !m_appKey.empty() && m_appKey == key;
}

void FakeStoreChannelSdk::setConsoleLogging(bool on) { record(std::string("setConsoleLogging ") + (on ? "1" : "0")); }

void FakeStoreChannelSdk::setLongConnection(bool on) { record(std::string("setLongConnection ") + (on ? "1" : "0")); }

void FakeStoreChannelSdk::checkGameUpdate() {
  record("checkGameUpdate");
  // The setting and the delegate are read when the task runs, not when it is posted, so a change
  // made in between counts.
  MainThreadQueue::sharedQueue()->post([this] {
    if (DeviceServiceSettings::shared().channelUpdateCheckFails) {
      CCLog("store channel: the game-update check failed");
      return;
    }
    CCLog("store channel: the game-update check passed");
    if (StoreChannelDelegate* delegate = m_delegate.load()) delegate->channelUpdateCheckPassed();
  });
}

void FakeStoreChannelSdk::setLoginViewAfterLogout(bool on) {
  record(std::string("setLoginViewAfterLogout ") + (on ? "1" : "0"));
}

void FakeStoreChannelSdk::setDelegate(StoreChannelDelegate* delegate) {
  m_delegate.store(delegate);
  record(delegate ? "setDelegate" : "setDelegate none");
}

void FakeStoreChannelSdk::showLoginView() {
  record("showLoginView");
  CCLog("store channel: the login view is shown");
}

void FakeStoreChannelSdk::showUserCenter() {
  record("showUserCenter");
  CCLog("store channel: the user centre is shown");
}

void FakeStoreChannelSdk::logout() {
  record("logout");
  m_loginState.store(0);
  CCLog("store channel: logged out");
  // Runs on the caller's thread before logout returns.
  if (StoreChannelDelegate* delegate = m_delegate.load()) delegate->channelLoggedOff();
}

void FakeStoreChannelSdk::requestUserInfo() { record("requestUserInfo"); }

void FakeStoreChannelSdk::completeLogin(const std::string& token) {
  m_loginState.store(1);
  if (StoreChannelDelegate* delegate = m_delegate.load()) delegate->channelLoginSucceeded(token);
}

void FakeStoreChannelSdk::logOff() {
  m_loginState.store(0);
  if (StoreChannelDelegate* delegate = m_delegate.load()) delegate->channelLoggedOff();
}

void FakeStoreChannelSdk::closePage(int code) {
  if (StoreChannelDelegate* delegate = m_delegate.load()) delegate->channelPageClosed(code);
}

void FakeStoreChannelSdk::closeWebPage(int code) {
  if (StoreChannelDelegate* delegate = m_delegate.load()) delegate->channelWebPageClosed(code);
}

void FakeStoreChannelSdk::reset() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
    m_appKey.clear();
  }
  // An update check posted earlier still runs after a reset, but finds no delegate unless a new
  // one was set.
  m_loginState.store(0);
  m_delegate.store(nullptr);
}

}  // namespace gx
