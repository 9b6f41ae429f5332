/*
 * Moves the store channel's callbacks to the main thread and turns them into token changes, log
 * lines and calls of script globals, so the callbacks write m_token only from queued work.
 */
#include "Classes/devices/ViewController.h"

#include "Classes/devices/PPSdkController.h"
#include "Classes/devices/ScriptCallback.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/MainThreadQueue.h"

namespace gx {

ViewController* ViewController::instance() {
  static ViewController* controller = new ViewController();
  return controller;
}

void ViewController::channelLoginSucceeded(const std::string& token) {
  MainThreadQueue::sharedQueue()->post([this, token] {
    // substr cuts only what is there: 40 characters keep the first 32, a shorter token stays
    // whole. It is stored before the script call, so the script's handler finds the new token.
    m_token = token.substr(0, kTokenLength);
    StoreChannelSdk::shared()->requestUserInfo();
    PPSdkController::sharedPPSdkController()->didLogin();
    callScriptCallback("SdkLoginSuccessfully");
  });
}

void ViewController::channelLoggedOff() {
  MainThreadQueue::sharedQueue()->post([this] {
    m_token.clear();
    callScriptCallback("SdkLoginFail");
  });
}

void ViewController::channelPageClosed(int code) {
  MainThreadQueue::sharedQueue()->post([code] {
    CCLog("当前关闭的VIEW页面回调是%d", code);
    callScriptCallback("LeaveSdkPlatform");
  });
}

void ViewController::channelWebPageClosed(int code) {
  MainThreadQueue::sharedQueue()->post([code] {
    CCLog("当前关闭的WEB页面回调是%d", code);
    callScriptCallback("LeaveSdkPlatform");
  });
}

void ViewController::channelUpdateCheckPassed() {
  MainThreadQueue::sharedQueue()->post([] { StoreChannelSdk::shared()->showLoginView(); });
}

}  // namespace gx
