/*
 * Builds and sends messages to three share services, one singleton for each, from text and from
 * files the scripts name. A send call refuses names that leave their folder, reads the bytes
 * through the ShareFiles functions, fills a message and hands it to the service's SDK; a refused
 * name ends the call with a log line. The first call of shared() registers the game, so
 * registration comes before any send. The chat and messenger delegates stamp their messages with
 * the scene last chosen, which stays set from one message to the next.
 */
#include "Classes/devices/ShareDelegates.h"

#include <vector>

#include "Classes/devices/ShareFiles.h"
#include "KavelOpenSDK/Classes/APIManager/KVApi.h"
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"
#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/ShareSdk.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/PngCodec.h"

namespace gx {

namespace {

// The image bytes decoded and encoded again as PNG; false when they do not decode.
bool reencodedAsPng(const std::string& bytes, std::string& png) {
  CCImage* image = new CCImage();
  std::vector<unsigned char> encoded;
  // The order matters: encodePng reads the pixels and the size that only a decoded image has, and
  // the && skips it when decoding fails.
  const bool done = image->initWithFileData(bytes.data(), static_cast<long>(bytes.size())) &&
                    encodePng(image->getData(), static_cast<uint32_t>(image->getWidth()),
                              static_cast<uint32_t>(image->getHeight()), 4, encoded);
  image->release();
  if (done) png.assign(encoded.begin(), encoded.end());
  return done;
}

// Hands the creation reference of a new object to the autorelease pool, so the request lives
// through the send and its caller has nothing to release.
template <class T>
T* autoreleased(T* object) {
  object->autorelease();
  return object;
}

}  // namespace

WeChatDelegate::WeChatDelegate() {
  const DeviceServiceSettings& settings = DeviceServiceSettings::shared();
  ShareSdk::chat()->registerApp(settings.chatAppId, settings.chatAppDescription);
}

WeChatDelegate* WeChatDelegate::shared() {
  // Built once by the language's static initialisation and never deleted, so the pointer can be
  // kept and the chosen scene lasts for the whole run.
  static WeChatDelegate* delegate = new WeChatDelegate();
  return delegate;
}

void WeChatDelegate::sendTextContent(const std::string& text) {
  ShareMessage message;
  message.kind = "text";
  message.text = text;
  message.scene = m_scene;
  ShareSdk::chat()->sendRequest(message);
}

void WeChatDelegate::sendImageContent(const std::string& name) {
  if (!isNameInsideFolder(name)) {
    CCLog("share: refused the file name \"%s\": it leaves its folder", name.c_str());
    return;
  }
  CCLog("filepath :%s", (CCFileUtils::sharedFileUtils()->getWriteablePath() + name).c_str());
  std::string bytes;
  ShareMessage message;
  // Decoding starts only after a successful read. Either failure stops here, before anything
  // reaches the SDK, so a file that does not decode as a picture is not sent.
  if (!readWritableFile(name, bytes) || !reencodedAsPng(bytes, message.image)) {
    CCLog("share: no picture in the writable file \"%s\"; nothing sent", name.c_str());
    return;
  }
  message.kind = "image";
  // The result is not checked: the picture goes out even when the bundle has no image of that
  // name.
  readBundleImage(name, message.thumbnail);
  message.scene = m_scene;
  ShareSdk::chat()->sendRequest(message);
}

void WeChatDelegate::sendLinkContent(const std::string& title, const std::string& description,
                                     const std::string& thumbnail, const std::string& url) {
  if (!isNameInsideFolder(thumbnail)) {
    CCLog("share: refused the file name \"%s\": it leaves its folder", thumbnail.c_str());
    return;
  }
  ShareMessage message;
  message.kind = "link";
  message.title = title;
  message.description = description;
  // A thumbnail that cannot be read does not hold the link back; the result is not checked.
  readResourceFile(thumbnail, message.thumbnail);
  message.url = url;
  message.scene = m_scene;
  ShareSdk::chat()->sendRequest(message);
}

WeiboDelegate::WeiboDelegate() {
  m_wbtoken.clear();
  ShareSdk::microblog()->setDebugMode(true);
  ShareSdk::microblog()->registerApp(DeviceServiceSettings::shared().microblogAppKey, "");
}

WeiboDelegate* WeiboDelegate::shared() {
  static WeiboDelegate* delegate = new WeiboDelegate();
  return delegate;
}

// The kind follows from the bytes, not from the method called: sendImage with a file that cannot
// be read arrives here with no bytes and goes out as a plain text message.
void WeiboDelegate::send(const std::string& text, const std::string& image) {
  ShareMessage message;
  message.kind = image.empty() ? "text" : "image";
  message.text = text;
  message.image = image;
  ShareSdk::microblog()->sendRequest(message);
}

void WeiboDelegate::sendText(const std::string& text) { send(text, std::string()); }

void WeiboDelegate::sendImage(const std::string& text, const std::string& name) {
  if (!isNameInsideFolder(name)) {
    CCLog("share: refused the file name \"%s\": it leaves its folder", name.c_str());
    return;
  }
  std::string image;
  readWritableFile(name, image);
  send(text, image);
}

void WeiboDelegate::sendImageByRes(const std::string& text, const std::string& name) {
  if (!isNameInsideFolder(name)) {
    CCLog("share: refused the file name \"%s\": it leaves its folder", name.c_str());
    return;
  }
  std::string image;
  // The bytes go out as stored, without the PNG step of the chat pictures.
  readResourceFile(name, image);
  send(text, image);
}

KVDelegate::KVDelegate() { KVGameApi::registerGame(DeviceServiceSettings::shared().messengerGameId); }

KVDelegate* KVDelegate::shared() {
  static KVDelegate* delegate = new KVDelegate();
  return delegate;
}

void KVDelegate::sendTextContent(const std::string& text) {
  auto* request = autoreleased(new SendMessageToKVReq());
  request->bText = true;
  request->text = text;
  request->scene = curScene;
  KVGameApi::sendReq(request);
}

void KVDelegate::sendImageContent(const std::string& name, const std::string& thumbnail) {
  std::string bytes;
  // The thumbnail name is checked here, ahead of the read, so a refused one costs no file access;
  // readWritableFile checks the picture's own name itself.
  if (!isNameInsideFolder(thumbnail) || !readWritableFile(name, bytes)) {
    CCLog("share: no messenger picture from \"%s\"; nothing sent", name.c_str());
    return;
  }
  KVImageObject* image = KVImageObject::object();
  image->imageData = bytes;
  KVMediaMessage* media = KVMediaMessage::message();
  std::string thumb;
  if (readResourceFile(thumbnail, thumb)) media->thumbData = thumb;
  media->mediaObject.set(image);
  auto* request = autoreleased(new SendMessageToKVReq());
  request->bText = false;
  request->scene = curScene;
  request->message.set(media);
  KVGameApi::sendReq(request);
}

void KVDelegate::sendLinkContent(const std::string& title, const std::string& description,
                                 const std::string& thumbnail, const std::string& url) {
  if (!isNameInsideFolder(thumbnail)) {
    CCLog("share: refused the file name \"%s\": it leaves its folder", thumbnail.c_str());
    return;
  }
  KVWebpageObject* page = KVWebpageObject::object();
  page->webpageUrl = url;
  KVMediaMessage* media = KVMediaMessage::message();
  media->title = title;
  media->description = description;
  std::string thumb;
  if (readResourceFile(thumbnail, thumb)) media->thumbData = thumb;
  media->mediaObject.set(page);
  auto* request = autoreleased(new SendMessageToKVReq());
  request->bText = false;
  request->scene = curScene;
  request->message.set(media);
  KVGameApi::sendReq(request);
}

}  // namespace gx
