#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KavelOpenSDK/Classes/APIObject/KVApiBase.h"
#include "KavelOpenSDK/Classes/APIObject/KVDictionary.h"

namespace gx {

class Pasteboard;
class SendOAuthToKVReq;

/// Receives the messages that another app hands to this one.
class KVApiDelegate {
 public:
  virtual ~KVApiDelegate() = default;
  virtual void onReceiveRequest(KVBaseReq* request) = 0;
  virtual void onReceiveResponse(KVBaseResp* response) = 0;
};

/// The record of a registered app read back from the board; `appIcon` holds
/// the icon's JPEG bytes.
class KVShareAppInfo : public CCObject {
 public:
  std::optional<std::string> appID;
  std::optional<std::string> appName;
  std::optional<std::string> appIcon;
};

/// A host's cache of app records.
class KVAppCacheDelegate {
 public:
  virtual ~KVAppCacheDelegate() = default;
  virtual bool appInfoCached(const std::string& appID) = 0;
  /// True when the records are saved; the board then forgets them.
  virtual bool saveAppInfos(const std::vector<KVShareAppInfo*>& /*infos*/) { return false; }
  virtual bool saveAppInfo(KVShareAppInfo* /*info*/) { return false; }
};

/// Exchanges messages with the messenger app: a message is written into the
/// SDK's own board (the one `sharedBoardName` names, never the user's copied
/// text) and the other app is opened by its URL scheme; the opened app reads
/// the message, clears it and hands it to its delegate. A login response is
/// delivered only when this process sent a login request with the same
/// state.
class KVAPIManager {
 public:
  static KVAPIManager* sharedManager();

  /// Always true. The messenger's own id makes `isKavelApp` true and the app
  /// id "kavelopenapi".
  bool registerApp(const std::string& appID);
  bool isKavelApp() const { return m_isKavelApp; }
  const std::optional<std::string>& appID() const { return m_appID; }
  void setAppID(const std::optional<std::string>& appID) { m_appID = appID; }
  KVAppCacheDelegate* cacheDelegate() const { return m_cacheDelegate; }
  /// Not retained; hands the board's app records to it (`saveAppInfos`).
  void setCacheDelegate(KVAppCacheDelegate* delegate);

  std::string urlForOpenKavel() const;
  std::string urlForKavelShare() const;
  std::string urlForKavelOAuth() const;
  std::string urlForKavelFav() const;
  std::string urlForThirdpart(const std::string& appID) const;
  bool isKVAppInstalled() const;
  bool isKVAppSupportApi() const;
  bool isKVAppSupportOAuth() const;
  bool isKVAppSupportFav() const;
  bool openKVApp();

  /// Writes the request (and this app's record) to the board and opens the
  /// messenger (or, for a show request, the app named by `toAppID`). False
  /// for an invalid request, empty app ids, a board that cannot be written
  /// (reported to the exception logger; nothing is opened) or a URL that
  /// cannot be opened.
  bool sendReq(KVBaseReq* request, bool sendToKV);
  /// Writes the response and opens the app that asked.
  bool sendResp(KVBaseResp* response, bool sendToKV);
  /// For a URL whose scheme begins with this app's id (any case): delivers
  /// the board's message to the delegate. The scheme only says when to look;
  /// what is delivered is the board's message, checked the same way
  /// whatever the URL.
  bool handleOpenURL(const std::string& url, KVApiDelegate* delegate);
  bool handleWithDelegate(KVApiDelegate* delegate);
  /// Starts the login web view with this app's id as the client id.
  void showWebViewToOauth(SendOAuthToKVReq* request, const std::string& redirectURL,
                          KVApiDelegate* delegate);

  /// The record of this app from the bundle's Info.plist: {"appName",
  /// "appID", "appIcon" (JPEG bytes of its icon)}, cut at the first value
  /// missing (no display name: empty).
  KVDict getAppRegisterInfoDic() const;
  void saveAppInfoToPasteBoard();
  /// False for an invalid message, or (reported to the exception logger)
  /// when the board cannot be written.
  bool setMessageToPasteBoard(KVObject* message);
  /// The board's message, decoded (autoreleased), or null; the message is
  /// cleared from the board either way.
  KVObject* getMessageFromPasteBoard();
  void clearPasteMsgData();
  KVShareAppInfo* infoFromAppID(const std::string& appID);
  void saveAppInfos();

  std::string sharedBoardName() const;
  /// The board in use: the file board `sharedBoardName` names, unless one was
  /// set (tests).
  Pasteboard* sharedBoard();
  Pasteboard* sharedAppIdsBoard() { return sharedBoard(); }
  void setBoard(std::shared_ptr<Pasteboard> board) { m_board = std::move(board); }

  /// An SDK error: a report to the exception logger.
  void log(const std::string& message, CCObject* relatedObject);
  void log(const std::string& message, CCObject* relatedObject, bool fromWap);

  /// Back to the state before registration: no app id, no board, no pending
  /// login requests (tests).
  void reset();

 private:
  KVAPIManager() = default;
  std::optional<KVDict> readRoot();
  bool writeRoot(const KVDict& root);
  bool sendMessage(KVObject* message, const std::optional<std::string>& fromAppID,
                   const std::optional<std::string>& toAppID, const std::string& url,
                   bool withAppRecord);

  bool m_isKavelApp = false;
  std::optional<std::string> m_appID;
  KVAppCacheDelegate* m_cacheDelegate = nullptr;
  std::shared_ptr<Pasteboard> m_board;
  std::multiset<std::string> m_pendingLoginStates;
};

}  // namespace gx
