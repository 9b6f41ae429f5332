#include "engine/platform/DeviceInformation.h"

#include <cstdlib>
#include <string>

#include "engine/core/CCDirector.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/platform/CChatFilter.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/DeviceInfo.h"
#include "engine/platform/linux/KeychainStore.h"
#include "engine/platform/linux/UrlRouter.h"
#include "engine/platform/linux/WebAddress.h"

namespace gx {

namespace {

const char* const kDeviceIdentifierItem = "BveNqjjsDojz";
const char* const kDeviceIdentifierAccount = "NYCJ_DLXH";

std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Keeps a result text for the caller until the next call of the same function.
const char* held(std::string& slot, std::string text) {
  slot = std::move(text);
  return slot.c_str();
}

// The text, or null when it is not plain ASCII.
const char* heldAscii(std::string& slot, std::string text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return nullptr;
  }
  return held(slot, std::move(text));
}

}  // namespace

void ExitGame() {}

const char* getOsInfo() {
  static std::string result;
  return heldAscii(result, DeviceInfo::systemName());
}

const char* getSoftwareVersionInfo() {
  static std::string result;
  return heldAscii(result, DeviceInfo::systemVersion());
}

const char* getIMEIInfo() {
  static std::string result;
  const DeviceInfo::Carrier carrier = DeviceInfo::carrier();
  if (carrier.mobileCountryCode.empty() || carrier.mobileNetworkCode.empty()) return held(result, "");
  return held(result, carrier.mobileCountryCode + carrier.mobileNetworkCode);
}

const char* getMobileTypeInfo() {
  static std::string result;
  const DeviceInfo::Carrier carrier = DeviceInfo::carrier();
  return held(result, carrier.mobileNetworkCode.empty() ? std::string() : carrier.name);
}

const char* getNetworTypeInfo() { return DeviceInfo::networkType(DeviceInfo::networkInterfaces()); }

const char* getBuildInfo() {
  static std::string result;
  return heldAscii(result, DeviceInfo::machine());
}

const char* getMacAddressString() {
  static std::string result;
  KeychainStore keychain;
  std::string address = DeviceInfo::deviceAddress(keychain);
  return address.empty() ? nullptr : held(result, std::move(address));
}

const char* getMacInfo() { return getMacAddressString(); }

const char* filterWord(const char* text) {
  static std::string result;
  return held(result, CChatFilter::getInstance()->filter(textOf(text)));
}

CCSize innerWebPageSize(const CCSize& frameSizeInPixels, float contentScaleFactor) {
  int width = static_cast<int>(frameSizeInPixels.width);
  int height = static_cast<int>(frameSizeInPixels.height);
  if (contentScaleFactor == 2.0f) {
    width /= 2;
    height /= 2;
  }
  return CCSize(static_cast<float>(width), static_cast<float>(height));
}

static InnerWebPageOpener& innerWebPageOpener() {
  static InnerWebPageOpener opener;
  return opener;
}

void setInnerWebPageOpener(InnerWebPageOpener opener) { innerWebPageOpener() = std::move(opener); }

void openInnerUrl(const char* url, const char* title) {
  if (url == nullptr || url[0] == '\0') {
    CCLog("openInnerUrl: no url given");
    return;
  }
  const std::string scheme = UrlRouter::schemeOf(url);
  if (scheme != "http" && scheme != "https") {
    CCLog("openInnerUrl: refused %s: only http and https pages open", loggedAddress(url).c_str());
    return;
  }
  CCDirector* director = CCDirector::sharedDirector();
  // A scene must run, and one stay on the stack: the page belongs to the top one.
  if (director->getRunningScene() == nullptr || director->getTopScene() == nullptr ||
      director->getOpenGLView() == nullptr) {
    CCLog("openInnerUrl: no running scene to show %s over", loggedAddress(url).c_str());
    return;
  }
  if (!innerWebPageOpener()) {
    CCLog("openInnerUrl: no web layer to show %s", loggedAddress(url).c_str());
    return;
  }
  const EAGLView* view = EAGLView::sharedEGLView();
  const float scale = view != nullptr ? view->getContentScaleFactor() : director->getContentScaleFactor();
  const CCSize size = innerWebPageSize(director->getOpenGLView()->getFrameSize(), scale);
  innerWebPageOpener()(url, textOf(title).c_str(), size);
}

void CommonSetUEID(const char* key, const char* value) {
  if (key == nullptr) {
    CCLog("CommonSetUEID: no key given");
    return;
  }
  KeychainStore().setData(key, textOf(value));
}

const char* CommonGetUEID(const char* key) {
  static std::string result;
  if (key == nullptr) return nullptr;
  return heldAscii(result, KeychainStore().data(key));
}

const char* getUDID(const char* id) {
  static std::string result;
  KeychainStore keychain;
  if (keychain.data(kDeviceIdentifierItem).empty() && id != nullptr) {
    keychain.setAccount(kDeviceIdentifierItem, kDeviceIdentifierAccount);
    keychain.setData(kDeviceIdentifierItem, id);
  }
  return heldAscii(result, keychain.data(kDeviceIdentifierItem));
}

const char* getDeviceID() {
  static std::string result;
  if (std::atof(DeviceInfo::systemVersion().c_str()) >= 7.0) {
    KeychainStore keychain;
    return held(result, DeviceInfo::advertisingIdentifier(keychain));
  }
  return getMacAddressString();
}

}  // namespace gx
