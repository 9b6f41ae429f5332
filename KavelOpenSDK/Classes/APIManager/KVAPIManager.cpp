/*
 * Passes messages between apps through a shared pasteboard and URL schemes. The board holds one
 * dictionary with two entries, the current message and the records of registered apps, and each
 * change reads the whole dictionary, edits one entry and writes it back. Sending stores the
 * message first and then opens the other app; receiving checks the URL's scheme, takes the message
 * off the board and gives it to the delegate. registerApp has to come first, because incoming URLs
 * are refused without an app id.
 */
#include "KavelOpenSDK/Classes/APIManager/KVAPIManager.h"

#include "KavelOpenSDK/Classes/APIManager/KVBoardItem.h"
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"
#include "KavelOpenSDK/Classes/KVBundleInfo.h"
#include "KavelOpenSDK/Classes/KVSDKSettings.h"
#include "KavelOpenSDK/Classes/Logger/SDKExceptionLogger.h"
#include "KavelOpenSDK/Classes/OAuth/KVSDKWebViewOAuth.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/Pasteboard.h"
#include "engine/platform/linux/UrlRouter.h"

namespace gx {

namespace {

const char kItemType[] = "pasteBoardDataType";
const char kMessageKey[] = "dictInfoData";
const char kAppsKey[] = "dictInfoApp";
const char kMessengerShareAddress[] = "kavelopenapi";
constexpr int kIconLimit = 160;

// The text after the scheme is the same for every target; only the scheme decides which app opens.
std::string urlFor(const std::string& scheme) { return scheme + "://product=kavel"; }

KVShareAppInfo* newAppInfo(const std::string& appID, const KVDict& entry) {
  auto* info = new KVShareAppInfo();
  // The pool owns the object, so a caller that keeps it past the pool's drain must retain it.
  info->autorelease();
  info->appID = appID;
  info->appName = kvOptionalString(entry, "appName");
  info->appIcon = kvOptionalData(entry, "appIcon");
  return info;
}

}  // namespace

KVAPIManager* KVAPIManager::sharedManager() {
  // Created on the first call and never deleted, so it stays usable while other statics are
  // destroyed at exit.
  static KVAPIManager* manager = new KVAPIManager();
  return manager;
}

bool KVAPIManager::registerApp(const std::string& appID) {
  m_isKavelApp = appID == KVSDKSettings::shared().messengerAppId;
  // The messenger takes the scheme of urlForKavelShare as its id, so that handleOpenURL accepts
  // the URLs with which other apps open it.
  m_appID = m_isKavelApp ? std::string(kMessengerShareAddress) : appID;
  return true;
}

void KVAPIManager::setCacheDelegate(KVAppCacheDelegate* delegate) {
  m_cacheDelegate = delegate;
  // A null delegate is fine here: saveAppInfos returns at once.
  saveAppInfos();
}

std::string KVAPIManager::urlForOpenKavel() const { return urlFor("kavel"); }
std::string KVAPIManager::urlForKavelShare() const { return urlFor("kavelopenapi"); }
std::string KVAPIManager::urlForKavelOAuth() const { return urlFor("kaveloauth"); }
std::string KVAPIManager::urlForKavelFav() const { return urlFor("kavelfav"); }
std::string KVAPIManager::urlForThirdpart(const std::string& appID) const { return urlFor(appID); }

bool KVAPIManager::isKVAppInstalled() const {
  return KVSDKSettings::urlRouter()->canOpenURL(urlForOpenKavel());
}
bool KVAPIManager::isKVAppSupportApi() const {
  return KVSDKSettings::urlRouter()->canOpenURL(urlForKavelShare());
}
bool KVAPIManager::isKVAppSupportOAuth() const {
  return KVSDKSettings::urlRouter()->canOpenURL(urlForKavelOAuth());
}
bool KVAPIManager::isKVAppSupportFav() const {
  return KVSDKSettings::urlRouter()->canOpenURL(urlForKavelFav());
}
bool KVAPIManager::openKVApp() { return KVSDKSettings::urlRouter()->openURL(urlForOpenKavel()); }

std::string KVAPIManager::sharedBoardName() const { return KVSDKSettings::shared().boardName; }

Pasteboard* KVAPIManager::sharedBoard() {
  // The board name is read once, on first use; a later change of the setting has no effect until
  // reset drops the board.
  if (!m_board) m_board = std::make_shared<FilePasteboard>(sharedBoardName());
  return m_board.get();
}

std::optional<KVDict> KVAPIManager::readRoot() {
  auto bytes = sharedBoard()->dataForType(kItemType);
  // Nothing stored under the item type is reported as no root, which writers replace with an empty
  // dictionary and readers treat as nothing to do.
  if (!bytes) return std::nullopt;
  return kvDecodeBoardItem(*bytes);
}

bool KVAPIManager::writeRoot(const KVDict& root) {
  return sharedBoard()->setData(kvEncodeBoardItem(root), kItemType);
}

KVDict KVAPIManager::getAppRegisterInfoDic() const {
  KVDict record;
  auto name = kvBundleInfoString("CFBundleDisplayName");
  // Later values are added only if the earlier ones exist, so a record with an id also has a name.
  if (!name) return record;
  record["appName"] = KVValue::string(*name);
  if (!m_appID) return record;
  record["appID"] = KVValue::string(*m_appID);
  // The tallest listed icon below 160 x 160 (the first of equal heights),
  // else "Icon@2x", else "Icon".
  std::optional<KVBundleIcon> best;
  for (const auto& file : kvBundleIconFiles()) {
    auto icon = kvBundleIcon(file, kIconLimit);
    // Starting from height 0 and comparing strictly, heights 57, 120, 120 select the second icon.
    if (icon && icon->height > (best ? best->height : 0)) best = icon;
  }
  if (!best) best = kvBundleIcon("Icon@2x", kIconLimit);
  if (!best) best = kvBundleIcon("Icon", kIconLimit);
  if (best) record["appIcon"] = KVValue::data(best->jpeg);
  return record;
}

void KVAPIManager::saveAppInfoToPasteBoard() {
  if (!m_appID) return;
  Pasteboard* board = sharedAppIdsBoard();
  board->setPersistent(true);
  KVDict root = readRoot().value_or(KVDict());
  KVDict apps;
  // Starting from the existing records keeps those of other apps; only this app's own entry is
  // replaced.
  if (const KVDict* existing = kvDictionary(root, kAppsKey)) apps = *existing;
  apps[*m_appID] = KVValue::dictionary(getAppRegisterInfoDic());
  root[kAppsKey] = KVValue::dictionary(std::move(apps));
  writeRoot(root);
}

bool KVAPIManager::setMessageToPasteBoard(KVObject* message) {
  if (!message || !message->isValid()) return false;
  sharedBoard()->setPersistent(true);
  // Keeps the app records already on the board. The message has a single slot, so a new one
  // overwrites any not yet read.
  KVDict root = readRoot().value_or(KVDict());
  root[kMessageKey] = KVValue::dictionary(message->encodeToNSDict());
  if (writeRoot(root)) return true;
  // The peer would find no message: the send fails and is reported.
  log("cannot write the message to the pasteboard", nullptr);
  return false;
}

bool KVAPIManager::sendMessage(KVObject* message, const std::optional<std::string>& fromAppID,
                               const std::optional<std::string>& toAppID, const std::string& url,
                               bool withAppRecord) {
  if (!fromAppID || fromAppID->empty() || !toAppID || toAppID->empty()) {
    CCLog("message of type %d not sent: it needs both app ids (register the app first)",
          static_cast<int>(kvInteger(message->encodeToNSDict(), "type")));
    return false;
  }
  // The message must be on the board before the URL is opened, since the opened app looks for it
  // there.
  if (!setMessageToPasteBoard(message)) return false;
  if (withAppRecord) saveAppInfoToPasteBoard();
  if (url.empty()) return false;
  return KVSDKSettings::urlRouter()->openURL(url);
}

bool KVAPIManager::sendReq(KVBaseReq* request, bool /*sendToKV*/) {
  if (!request) return false;
  std::string url;
  if (dynamic_cast<SendMessageToKVReq*>(request) || dynamic_cast<SendOAuthToKVReq*>(request)) {
    url = urlForKavelShare();
  } else if (dynamic_cast<ShowMessageFromKVReq*>(request) && request->toAppID) {
    url = urlForThirdpart(*request->toAppID);
  }
  const bool sent = sendMessage(request, request->fromAppID, request->toAppID, url, true);
  auto* login = dynamic_cast<SendOAuthToKVReq*>(request);
  // Remembered only once the send has succeeded. The set keeps duplicates, so two logins with
  // equal state allow two responses.
  if (sent && login) m_pendingLoginStates.insert(login->state.value_or(std::string()));
  return sent;
}

bool KVAPIManager::sendResp(KVBaseResp* response, bool /*sendToKV*/) {
  if (!response) return false;
  std::string url;
  if ((dynamic_cast<SendMessageToKVResp*>(response) || dynamic_cast<SendOAuthToKVResp*>(response)) &&
      response->toAppID) {
    // A response goes back to the app that asked, whose URL scheme is its app id.
    url = urlForThirdpart(*response->toAppID);
  } else if (dynamic_cast<ShowMessageFromKVResp*>(response)) {
    url = urlForOpenKavel();
  }
  return sendMessage(response, response->fromAppID, response->toAppID, url, false);
}

bool KVAPIManager::handleOpenURL(const std::string& url, KVApiDelegate* delegate) {
  if (!m_appID || m_appID->empty()) {
    CCLog(" appID setting error, need register app first!");
    return false;
  }
  // The scheme needs only to begin with the app id.
  const std::string scheme = UrlRouter::schemeOf(url);
  // The colon turns the bare id into something schemeOf can parse, so both sides are compared in
  // the same form. With id "ab1", the schemes "ab1" and "ab1x" pass while "ab" does not.
  const std::string own = UrlRouter::schemeOf(*m_appID + ":");
  if (scheme.empty() || own.empty() || scheme.compare(0, own.size(), own) != 0) return false;
  return handleWithDelegate(delegate);
}

bool KVAPIManager::handleWithDelegate(KVApiDelegate* delegate) {
  // This already clears the message from the board, so a login response dropped below cannot be
  // picked up again.
  KVObject* message = getMessageFromPasteBoard();
  if (!message) return false;
  if (auto* login = dynamic_cast<SendOAuthToKVResp*>(message)) {
    auto pending = m_pendingLoginStates.find(login->state.value_or(std::string()));
    // A missing state is looked up as an empty string, which could match a login sent without one;
    // the separate test rejects it anyway.
    if (!login->state || pending == m_pendingLoginStates.end()) {
      CCLog("login response dropped: this app sent no login request with its state");
      return false;
    }
    // Erasing by iterator removes one entry, so each response uses up one request; erasing by
    // value would drop all equal states.
    m_pendingLoginStates.erase(pending);
  }
  // Without a delegate the message still counts as handled, though nobody receives it.
  if (!delegate) return true;
  if (auto* request = dynamic_cast<KVBaseReq*>(message)) {
    delegate->onReceiveRequest(request);
  } else if (auto* response = dynamic_cast<KVBaseResp*>(message)) {
    delegate->onReceiveResponse(response);
  }
  return true;
}

void KVAPIManager::showWebViewToOauth(SendOAuthToKVReq* request, const std::string& redirectURL,
                                      KVApiDelegate* delegate) {
  if (!request) return;
  KVSDKWebViewOAuth::showWebviewWithClientId(m_appID.value_or(std::string()), redirectURL,
                                             request->state, request->scope, delegate);
}

KVObject* KVAPIManager::getMessageFromPasteBoard() {
  auto root = readRoot();
  if (!root) return nullptr;
  const KVDict* dict = kvDictionary(*root, kMessageKey);
  if (!dict) return nullptr;
  KVObject* message = newMessageFromDict(*dict);
  if (!message) CCLog("board message of unknown type dropped");
  // Also runs for an unknown type, so that a message which cannot be decoded does not stay on the
  // board. `dict` points into the local root, which this does not touch.
  clearPasteMsgData();
  return message;
}

void KVAPIManager::clearPasteMsgData() {
  auto root = readRoot();
  if (!root || !root->count(kMessageKey)) return;
  // Removes only the message; the app records are written back unchanged.
  root->erase(kMessageKey);
  writeRoot(*root);
}

KVShareAppInfo* KVAPIManager::infoFromAppID(const std::string& appID) {
  auto root = readRoot();
  const KVDict* apps = root ? kvDictionary(*root, kAppsKey) : nullptr;
  const KVDict* entry = apps ? kvDictionary(*apps, appID) : nullptr;
  if (!entry) return nullptr;
  KVShareAppInfo* info = newAppInfo(appID, *entry);
  // The cache's answer is ignored: unlike saveAppInfos, a lookup leaves the record on the board.
  if (m_cacheDelegate) m_cacheDelegate->saveAppInfo(info);
  return info;
}

void KVAPIManager::saveAppInfos() {
  if (!m_cacheDelegate) return;
  auto root = readRoot();
  const KVDict* apps = root ? kvDictionary(*root, kAppsKey) : nullptr;
  if (!apps) return;
  std::vector<KVShareAppInfo*> infos;
  for (const auto& [appID, entry] : *apps) {
    // Skips malformed entries and apps the cache already knows.
    if (entry.kind() != KVValue::Kind::Dictionary || m_cacheDelegate->appInfoCached(appID)) continue;
    infos.push_back(newAppInfo(appID, entry.dictionaryValue()));
  }
  if (m_cacheDelegate->saveAppInfos(infos)) {
    // Drops the whole table, including the entries skipped above. `apps` points into it and must
    // not be used afterwards.
    root->erase(kAppsKey);
    writeRoot(*root);
  }
}

void KVAPIManager::log(const std::string& message, CCObject* relatedObject) {
  log(message, relatedObject, false);
}

void KVAPIManager::log(const std::string& message, CCObject* relatedObject, bool fromWap) {
  // A related object that is null or not a KVObject is passed on as null.
  SDKExceptionLogger::sharedManager()->send(message, dynamic_cast<KVObject*>(relatedObject),
                                            m_appID.value_or(std::string()), fromWap);
}

// The singleton itself survives; only its state is cleared, and the next use of the board creates
// a new one.
void KVAPIManager::reset() {
  m_isKavelApp = false;
  m_appID.reset();
  m_cacheDelegate = nullptr;
  m_board.reset();
  m_pendingLoginStates.clear();
}

}  // namespace gx
