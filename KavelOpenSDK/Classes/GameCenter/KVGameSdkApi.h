#pragma once

#include <json/value.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KavelOpenSDK/Classes/GameCenter/KVGameRecords.h"

namespace gx {

/// What a game-centre call hands to its completion block.
struct KVGameResult {
  /// False when the call hands nil (a list or profile call whose answer had
  /// no text).
  bool present = true;
  /// The dictionary: the service's answer, or {"code", "errmsg"} from the
  /// answer check, or {"errLocalMsg", "errCode"} for a transport failure.
  /// List and profile calls rewrite a success as {"code": 1} and put the
  /// records below ("ret").
  Json::Value dictionary{Json::objectValue};
  bool hasRet = false;
  std::vector<KVAccountInfo> accounts;
  std::vector<KVAccountRankInfo> ranks;
  std::optional<KVAccountInfo> account;
};

/// The client of the messenger's game-centre web service. Every call starts
/// one request and answers through its completion block (may be null) on
/// the main thread; none answers inside the call. Tokens, board codes and
/// values are percent-encoded; failure lines log addresses without their
/// query. With no game API address set, a call logs and does nothing.
class KVGameSdkApi {
 public:
  using Completion = std::function<void(const KVGameResult& result)>;

  static void deauthorize(const std::string& token, Completion done);
  static void getCurrentUserBoardScore(const std::string& token, Completion done);
  static void getCurrentUserBoardGrade(const std::string& token, Completion done);
  static void friendAddApply(const std::string& token, const std::string& accountId, Completion done);
  static void getFriendList(const std::string& token, Completion done);
  static void getUserInfo(const std::string& token, Completion done);
  static void getTopRankList(const std::string& token, int limit, const std::string& boardcode,
                             Completion done);
  static void getFriendRankList(const std::string& token, int limit, const std::string& boardcode,
                                Completion done);
  static void addRankInfo(const std::string& token, const std::string& boardcode, double value,
                          Completion done);
  using Text = std::optional<std::string>;
  static void sendFriendInvite(const std::string& token, const Text& accountId, const Text& title,
                               const Text& image, const Text& appextend, const Text& desc,
                               Completion done);
  static void sendAppMsg(const std::string& token, const Text& accountId, const Text& title,
                         const Text& image, const Text& appextend, const Text& desc, Completion done);
  static void sendShareWebpageMsg(const std::string& token, const Text& accountId, const Text& title,
                                  const Text& image, const Text& desc, const Text& url,
                                  Completion done);
  static void sendShareImageMsg(const std::string& token, const Text& accountId, const Text& image,
                                const Text& url, Completion done);
  static void sendCircleAppMsg(const std::string& token, const Text& title, const Text& image,
                               const Text& appextend, const Text& desc, const Text& ps,
                               Completion done);
  static void sendCircleWebpageMsg(const std::string& token, const Text& title, const Text& image,
                                   const Text& desc, const Text& ps, const Text& url, Completion done);
  static void sendCircleImageMsg(const std::string& token, const Text& image, const Text& ps,
                                 const Text& url, Completion done);
  /// Uploads a picture; the field "type" is always "pic".
  static void uploadFile(const std::string& fileData, const std::string& fileType,
                         const std::string& token, Completion done);

  static void onGameStart(const std::string& token);
  static void onGameEnd(const std::string& token);
  /// Cancels every outstanding call; their blocks never run.
  static void clearDelegatesAndCancel();
};

}  // namespace gx
