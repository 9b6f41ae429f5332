/*
 * Turns script calls into sends through three share services, and takes screenshots for sharing.
 * The controllers hold no state: the delegates are shared objects made on first use, and for the
 * chat app and the messenger the scene is stored in the delegate before the content is sent. The
 * installed-app checks go to the SDKs directly, so they work without a delegate.
 */
#include "Classes/devices/ShareControllers.h"

#include "Classes/devices/ShareDelegates.h"
#include "KavelOpenSDK/Classes/APIManager/KVApi.h"
#include "KavelOpenSDK/Classes/KVSDKSettings.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/ShareSdk.h"
#include "engine/platform/linux/UrlRouter.h"
#include "engine/rendering/CCRenderTexture.h"

namespace gx {

WeChatShareController* WeChatShareController::sharedController() {
  static WeChatShareController controller;
  return &controller;
}

// Called for its side effect: the first call to shared() makes the delegate, and later calls find
// it there.
void WeChatShareController::init() { WeChatDelegate::shared(); }

void WeChatShareController::sendText(const std::string& text, int scene) {
  // The send takes no scene argument, so the scene must be set before it; otherwise the one from
  // an earlier share would still stand.
  WeChatDelegate::shared()->changeScene(scene);
  WeChatDelegate::shared()->sendTextContent(text);
}

void WeChatShareController::sendImage(const std::string& name, int scene) {
  WeChatDelegate::shared()->changeScene(scene);
  WeChatDelegate::shared()->sendImageContent(name);
}

void WeChatShareController::sendLink(const std::string& title, const std::string& description,
                                     const std::string& thumbnail, const std::string& url, int scene) {
  WeChatDelegate::shared()->changeScene(scene);
  WeChatDelegate::shared()->sendLinkContent(title, description, thumbnail, url);
}

bool WeChatShareController::isAppOK() {
  // API support is asked only when the app is installed.
  return ShareSdk::chat()->isAppInstalled() && ShareSdk::chat()->isApiSupported();
}

WeiboShareController* WeiboShareController::sharedController() {
  static WeiboShareController controller;
  return &controller;
}

void WeiboShareController::init() { WeiboDelegate::shared(); }

void WeiboShareController::sendText(const std::string& text) { WeiboDelegate::shared()->sendText(text); }

void WeiboShareController::sendImage(const std::string& text, const std::string& name) {
  // The text goes along with the picture, and unlike the other two services no scene is set first.
  WeiboDelegate::shared()->sendImage(text, name);
}

void WeiboShareController::sendImageByRes(const std::string& text, const std::string& name) {
  WeiboDelegate::shared()->sendImageByRes(text, name);
}

bool WeiboShareController::isAppOK() { return ShareSdk::microblog()->isAppInstalled(); }

KavelShareController* KavelShareController::sharedController() {
  static KavelShareController controller;
  return &controller;
}

void KavelShareController::init() { KVDelegate::shared(); }

void KavelShareController::sendText(const std::string& text, int scene) {
  KVDelegate::shared()->changeScene(scene);
  KVDelegate::shared()->sendTextContent(text);
}

void KavelShareController::sendImage(const std::string& name, const std::string& thumbnail, int scene) {
  // The scene is kept in this service's own delegate, apart from the chat app's, so sharing to one
  // doesn't change the scene of the other.
  KVDelegate::shared()->changeScene(scene);
  KVDelegate::shared()->sendImageContent(name, thumbnail);
}

void KavelShareController::sendLink(const std::string& title, const std::string& description,
                                    const std::string& thumbnail, const std::string& url, int scene) {
  KVDelegate::shared()->changeScene(scene);
  KVDelegate::shared()->sendLinkContent(title, description, thumbnail, url);
}

bool KavelShareController::isAppOK() { return KVGameApi::isKVAppInstalled() && KVGameApi::isKVAppSupportApi(); }

bool ShareHelper::SaveScreenShot(const std::string& name) {
  CCDirector* director = CCDirector::sharedDirector();
  CCScene* scene = director->getRunningScene();
  // Without a running scene there is nothing to draw, so this returns before a texture is made and
  // no file is written.
  if (scene == nullptr) {
    CCLog("SaveScreenShot: no running scene to save as \"%s\"", name.c_str());
    return false;
  }
  const CCSize size = director->getWinSize();
  // The casts drop any fraction of the window size, so a width of 320.5 gives a texture 320 wide.
  CCRenderTexture* texture = CCRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                     kCCTexture2DPixelFormat_RGBA8888);
  if (texture == nullptr) return false;
  // Half the window size is its centre: a 960 by 640 window gives (480, 320).
  texture->setPosition(CCPoint(size.width * 0.5f, size.height * 0.5f));
  // Drawing between begin and end goes into the texture instead of the screen. The pair must
  // enclose the visit, and the save has to wait until end has restored the normal target.
  texture->begin();
  scene->visit();
  texture->end();
  // The writer's result is passed on, and the script binding returns it as its second value.
  return texture->saveToFile(name.c_str(), kCCImageFormatPNG);
}

// Asks the router held by the messenger SDK's settings whether the URL can be opened; nothing is
// launched.
bool ShareHelper::HasInstallApp(const std::string& url) { return KVSDKSettings::urlRouter()->canOpenURL(url); }

}  // namespace gx
