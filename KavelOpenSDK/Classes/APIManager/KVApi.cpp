/*
 * Gives apps a short interface to the shared KVAPIManager, which holds the state behind these
 * calls. KVApi forwards to the manager, and KVGameApi forwards to KVApi, so both work on the same
 * registration, board and pending logins. A check added in KVApi therefore applies to games as
 * well.
 */
#include "KavelOpenSDK/Classes/APIManager/KVApi.h"

#include "KavelOpenSDK/Classes/APIManager/KVAPIManager.h"
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"

namespace gx {

namespace {
KVAPIManager* manager() { return KVAPIManager::sharedManager(); }
}  // namespace

bool KVApi::registerApp(const std::string& appID) { return manager()->registerApp(appID); }
bool KVApi::isKVAppInstalled() { return manager()->isKVAppInstalled(); }
bool KVApi::isKVAppSupportApi() { return manager()->isKVAppSupportApi(); }
bool KVApi::isKVAppSupportOAuth() { return manager()->isKVAppSupportOAuth(); }
bool KVApi::isKVAppSupportFav() { return manager()->isKVAppSupportFav(); }
bool KVApi::openKVApp() { return manager()->openKVApp(); }
bool KVApi::handleOpenURL(const std::string& url, KVApiDelegate* delegate) {
  return manager()->handleOpenURL(url, delegate);
}
bool KVApi::sendReq(KVBaseReq* request) {
  // A login request is refused before anything is written to the board when no app can open the
  // OAuth scheme. A null request fails the cast, skips this check and is rejected by the manager.
  if (dynamic_cast<SendOAuthToKVReq*>(request) && !isKVAppSupportOAuth()) return false;
  return manager()->sendReq(request, true);
}
bool KVApi::sendResp(KVBaseResp* response) { return manager()->sendResp(response, true); }
void KVApi::showWebViewToOauth(SendOAuthToKVReq* request, const std::string& redirectURL,
                               KVApiDelegate* delegate) {
  manager()->showWebViewToOauth(request, redirectURL, delegate);
}

// Registering a game replaces the app id set through KVApi, since there is only one.
bool KVGameApi::registerGame(const std::string& appID) { return KVApi::registerApp(appID); }
bool KVGameApi::isKVAppInstalled() { return KVApi::isKVAppInstalled(); }
bool KVGameApi::isKVAppSupportApi() { return KVApi::isKVAppSupportApi(); }
bool KVGameApi::isKVAppSupportOAuth() { return KVApi::isKVAppSupportOAuth(); }
bool KVGameApi::openKVApp() { return KVApi::openKVApp(); }
bool KVGameApi::handleOpenURL(const std::string& url, KVApiDelegate* delegate) {
  return KVApi::handleOpenURL(url, delegate);
}
// Goes through KVApi rather than the manager, which keeps the OAuth check for login requests.
bool KVGameApi::sendReq(KVBaseReq* request) { return KVApi::sendReq(request); }
bool KVGameApi::sendResp(KVBaseResp* response) { return KVApi::sendResp(response); }
void KVGameApi::showWebViewToOauth(SendOAuthToKVReq* request, const std::string& redirectURL,
                                   KVApiDelegate* delegate) {
  KVApi::showWebViewToOauth(request, redirectURL, delegate);
}

}  // namespace gx
