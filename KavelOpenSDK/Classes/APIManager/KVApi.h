#pragma once

#include <string>

namespace gx {

class KVApiDelegate;
class KVBaseReq;
class KVBaseResp;
class SendOAuthToKVReq;

/// The SDK's public entry: class operations forwarding to the shared
/// manager.
class KVApi {
 public:
  static bool registerApp(const std::string& appID);
  static bool isKVAppInstalled();
  static bool isKVAppSupportApi();
  static bool isKVAppSupportOAuth();
  static bool isKVAppSupportFav();
  static bool openKVApp();
  static bool handleOpenURL(const std::string& url, KVApiDelegate* delegate);
  /// A login request is refused (nothing written or opened) when the
  /// messenger does not support login.
  static bool sendReq(KVBaseReq* request);
  static bool sendResp(KVBaseResp* response);
  static void showWebViewToOauth(SendOAuthToKVReq* request, const std::string& redirectURL,
                                 KVApiDelegate* delegate);
};

/// The entry the game's share bridge calls.
class KVGameApi {
 public:
  static bool registerGame(const std::string& appID);
  static bool isKVAppInstalled();
  static bool isKVAppSupportApi();
  static bool isKVAppSupportOAuth();
  static bool openKVApp();
  static bool handleOpenURL(const std::string& url, KVApiDelegate* delegate);
  static bool sendReq(KVBaseReq* request);
  static bool sendResp(KVBaseResp* response);
  static void showWebViewToOauth(SendOAuthToKVReq* request, const std::string& redirectURL,
                                 KVApiDelegate* delegate);
};

}  // namespace gx
