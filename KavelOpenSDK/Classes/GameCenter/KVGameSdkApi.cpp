/*
 * Builds the game centre's web requests and turns their answers into KVGameResult values. A public
 * method reads the base address, encodes its arguments and goes through call, or straight to
 * HttpPostExecutor for an upload. The answer returns through finishBlock, which parses it, applies
 * the status check and, for lists and profiles, has rewrite fill the typed fields. Transport
 * failures go to errorBlock, which logs them and tells the completion only for some calls. Without
 * a base address the request methods return early and the completion never runs.
 */
#include "KavelOpenSDK/Classes/GameCenter/KVGameSdkApi.h"

#include <json/json.h>

#include "KavelOpenSDK/Classes/GameCenter/HttpPostExecutor.h"
#include "KavelOpenSDK/Classes/GameCenter/KVGameStats.h"
#include "KavelOpenSDK/Classes/KVSDKSettings.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/WebAddress.h"

namespace gx {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Text = KVGameSdkApi::Text;

// Chooses which typed part of the result gets filled; None hands on the checked dictionary as it
// is.
enum class Rewrite { None, Accounts, Ranks, Profile };

// Strips ASCII white space at both ends and keeps it inside. For "  ab " the first kept index is 2
// and the last is 3, so two characters are copied; text of white space alone gives an empty
// string.
std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string enc(const std::string& text) { return KVGameUtils::percentEncode(text); }

/// The base, or empty with a log line when none is set.
std::string base() {
  // Callers append paths such as "friend/list" directly, so the configured address has to end with
  // a slash.
  const std::string& address = KVSDKSettings::shared().gameApiBase;
  if (address.empty()) CCLog("game-centre call not made: no game API address is set");
  return address;
}

// Rebuilds a successful answer, marked by a numeric "code" of 1, as typed records; the new
// dictionary keeps just that code. Other answers pass through unchanged, so the error dictionaries
// of retCheckFilter reach the completion intact.
KVGameResult rewrite(KVGameResult result, Rewrite kind) {
  if (kind == Rewrite::None) return result;
  // Const, so that looking up a missing key gives null instead of adding an entry.
  const Json::Value answer = result.dictionary;
  if (!(answer["code"].isNumeric() && answer["code"].asInt() == 1)) return result;
  KVGameResult ret;
  ret.dictionary["code"] = 1;
  if (kind == Rewrite::Profile) {
    ret.account = KVAccountInfo::fromDictionary(answer["userinfo"]);
    // A profile counts as returned only when "userinfo" is an object.
    ret.hasRet = ret.account.has_value();
    return ret;
  }
  // Set before the list is examined: a successful answer without an array still counts as
  // returned, with no entries.
  ret.hasRet = true;
  const Json::Value& list = answer[kind == Rewrite::Accounts ? "list" : "boardList"];
  if (!list.isArray()) return ret;
  for (const auto& element : list) {
    if (kind == Rewrite::Accounts) {
      // Elements that are not objects are dropped, so the result can be shorter than the service's
      // list.
      if (auto info = KVAccountInfo::fromDictionary(element)) ret.accounts.push_back(*info);
    } else if (auto info = KVAccountRankInfo::fromDictionary(element)) {
      ret.ranks.push_back(*info);
    }
  }
  return ret;
}

// The returned block owns copies of the completion and the kind, because it runs after the API
// method has returned. With status 200 and {"code":1,"list":[{"nick":"A"},5]}, kind Accounts
// yields hasRet true and one account, as the 5 is not an object.
HttpPostExecutor::FinishBlock finishBlock(KVGameSdkApi::Completion done, Rewrite kind) {
  return [done, kind](const std::optional<std::string>& text, int status) {
    if (!done) return;
    // For the typed calls a body that is not UTF-8 is reported as an absent result. With None the
    // code goes on instead: the missing text parses to nothing and retCheckFilter answers code -1,
    // "result is null".
    if (!text && kind != Rewrite::None) {
      KVGameResult nil;
      nil.present = false;
      nil.dictionary = Json::Value();
      done(nil);
      return;
    }
    auto json = KVGameUtils::getJsonDicFromData(text);
    KVGameResult result;
    result.dictionary =
        KVGameUtils::retCheckFilter(json && json->isObject() ? *json : Json::Value(), status);
    done(rewrite(result, kind));
  };
}

// Handles failures in which no HTTP answer was obtained. With `reports` false they are only logged
// and the completion stays silent, so a caller of such a method cannot count on being called back.
HttpPostExecutor::ErrorBlock errorBlock(KVGameSdkApi::Completion done, const std::string& url,
                                        bool reports) {
  // Worked out now and captured by value, since `url` is a reference that may be gone when the
  // block runs.
  const std::string logged = loggedAddress(url);
  return [done, logged, reports](const std::string& message, int code) {
    CCLog("url: %s ; status code %ld ; errmsg: %s", logged.c_str(), static_cast<long>(code),
          message.c_str());
    if (!reports || !done) return;
    KVGameResult result;
    // These keys differ from the "code" and "errmsg" of an answered request, which lets a
    // completion tell a transport failure apart.
    result.dictionary["errLocalMsg"] = message;
    result.dictionary["errCode"] = code;
    done(result);
  };
}

void call(const std::string& url, const char* method, const std::optional<std::string>& params,
          KVGameSdkApi::Completion done, Rewrite kind, bool reports) {
  // The returned executor can be ignored because it holds its own references until the request
  // ends.
  HttpPostExecutor::postExecuteWithUrlStr(url, method, params, finishBlock(done, kind),
                                          errorBlock(done, url, reports));
}

// The token travels as a parameter, which the executor puts after "?": token "a b" with path
// "board/score" ends in "board/score?access_token=a%20b". Transport failures reach the completion.
void tokenGet(const std::string& token, const char* path, KVGameSdkApi::Completion done) {
  const std::string address = base();
  if (address.empty()) return;
  call(address + path, "get", KVGameUtils::getPostParaStrFromPairs({{"access_token", token}}), done,
       Rewrite::None, true);
}

std::string contentText(const std::vector<std::pair<const char*, Text>>& fields) {
  Json::Value content(Json::objectValue);
  // An absent value is sent as empty text, so the content has the same keys whichever arguments
  // were given.
  for (const auto& [key, value] : fields) content[key] = value.value_or(std::string());
  return KVGameUtils::getJsonStrFromDic(content);
}

// Posts a form whose "content" field is itself JSON text, percent-encoded as a whole: {"url":"x"}
// travels as %7B%22url%22%3A%22x%22%7D. When `withAccount` is false the account field is left out
// and `accountId` is ignored; when it is true an absent id is sent as empty text. Transport
// failures are only logged.
void message(const char* path, const std::string& token, const Text& accountId, bool withAccount,
             const std::vector<std::pair<const char*, Text>>& fields, KVGameSdkApi::Completion done) {
  const std::string address = base();
  if (address.empty()) return;
  Pairs params = {{"access_token", token}};
  if (withAccount) params.emplace_back("account", accountId.value_or(std::string()));
  params.emplace_back("content", contentText(fields));
  call(address + path, "post", KVGameUtils::getPostParaStrFromPairs(params), done, Rewrite::None,
       false);
}

void rankList(const char* kind, const std::string& token, int limit, const std::string& boardcode,
              KVGameSdkApi::Completion done) {
  const std::string address = base();
  if (address.empty()) return;
  // The board code is part of the path, so it is trimmed and encoded: " week 1 " becomes
  // "week%201". A negative limit is sent as 0.
  const std::string url = address + "board/" + kind + "/" + enc(trimmed(boardcode)) +
                          "?access_token=" + enc(token) + "&limit=" + std::to_string(limit < 0 ? 0 : limit);
  // The query is already in the URL, so the parameters stay absent; passing some would add a
  // second "?".
  call(url, "get", std::nullopt, done, Rewrite::Ranks, false);
}

}  // namespace

void KVGameSdkApi::deauthorize(const std::string& token, Completion done) {
  tokenGet(token, "unauthorize/", done);
}

void KVGameSdkApi::getCurrentUserBoardScore(const std::string& token, Completion done) {
  tokenGet(token, "board/score", done);
}

void KVGameSdkApi::getCurrentUserBoardGrade(const std::string& token, Completion done) {
  tokenGet(token, "board/grade", done);
}

void KVGameSdkApi::friendAddApply(const std::string& token, const std::string& accountId,
                                  Completion done) {
  const std::string address = base();
  if (address.empty()) return;
  // Neither argument is encoded here, because getPostParaStrFromPairs encodes the values; doing it
  // twice would turn "%" into "%25".
  call(address + "friend/add", "post",
       KVGameUtils::getPostParaStrFromPairs({{"access_token", token}, {"account", accountId}}), done,
       Rewrite::None, false);
}

void KVGameSdkApi::getFriendList(const std::string& token, Completion done) {
  const std::string address = base();
  if (address.empty()) return;
  // The token is placed in the URL by hand and therefore has to be encoded here. Friends are read
  // from the answer's "list" array.
  call(address + "friend/list?access_token=" + enc(token), "get", std::nullopt, done,
       Rewrite::Accounts, false);
}

void KVGameSdkApi::getUserInfo(const std::string& token, Completion done) {
  const std::string address = base();
  if (address.empty()) return;
  // The Profile kind takes the single record from "userinfo" and puts it in `account`.
  call(address + "user/info?access_token=" + enc(token), "get", std::nullopt, done, Rewrite::Profile,
       false);
}

void KVGameSdkApi::getTopRankList(const std::string& token, int limit, const std::string& boardcode,
                                  Completion done) {
  rankList("top", token, limit, boardcode, done);
}

void KVGameSdkApi::getFriendRankList(const std::string& token, int limit,
                                     const std::string& boardcode, Completion done) {
  rankList("friends", token, limit, boardcode, done);
}

void KVGameSdkApi::addRankInfo(const std::string& token, const std::string& boardcode, double value,
                               Completion done) {
  const std::string address = base();
  if (address.empty()) return;
  char number[64];
  // Writes fixed notation with six decimals, so 12.5 is sent as "12.500000" and finer differences
  // are rounded away.
  std::snprintf(number, sizeof(number), "%lf", value);
  call(address + "board/" + enc(trimmed(boardcode)), "post",
       KVGameUtils::getPostParaStrFromPairs({{"access_token", token}, {"value", number}}), done,
       Rewrite::None, false);
}

void KVGameSdkApi::sendFriendInvite(const std::string& token, const Text& accountId, const Text& title,
                                    const Text& image, const Text& appextend, const Text& desc,
                                    Completion done) {
  // Sends the same four content fields as sendAppMsg; the path alone separates the two.
  message("message/invite", token, accountId, true,
          {{"title", title}, {"image", image}, {"desc", desc}, {"appextend", appextend}}, done);
}

void KVGameSdkApi::sendAppMsg(const std::string& token, const Text& accountId, const Text& title,
                              const Text& image, const Text& appextend, const Text& desc,
                              Completion done) {
  message("message/sendappmsg", token, accountId, true,
          {{"title", title}, {"image", image}, {"desc", desc}, {"appextend", appextend}}, done);
}

void KVGameSdkApi::sendShareWebpageMsg(const std::string& token, const Text& accountId,
                                       const Text& title, const Text& image, const Text& desc,
                                       const Text& url, Completion done) {
  // Shares its path with sendShareImageMsg, so the fixed "type" entry is what marks the content as
  // a web page.
  message("message/sendp2pmsg", token, accountId, true,
          {{"title", title}, {"image", image}, {"desc", desc}, {"url", url}, {"type", "webpage"}}, done);
}

void KVGameSdkApi::sendShareImageMsg(const std::string& token, const Text& accountId,
                                     const Text& image, const Text& url, Completion done) {
  message("message/sendp2pmsg", token, accountId, true,
          {{"image", image}, {"url", url}, {"type", "image"}}, done);
}

void KVGameSdkApi::sendCircleAppMsg(const std::string& token, const Text& title, const Text& image,
                                    const Text& appextend, const Text& desc, const Text& ps,
                                    Completion done) {
  // Circle messages name no recipient: the account is switched off, and the content has the extra
  // field "ps".
  message("message/sendappcirclemsg", token, std::nullopt, false,
          {{"title", title}, {"image", image}, {"desc", desc}, {"ps", ps}, {"appextend", appextend}},
          done);
}

void KVGameSdkApi::sendCircleWebpageMsg(const std::string& token, const Text& title,
                                        const Text& image, const Text& desc, const Text& ps,
                                        const Text& url, Completion done) {
  message("message/sendcirclemsg", token, std::nullopt, false,
          {{"title", title}, {"image", image}, {"desc", desc}, {"ps", ps}, {"url", url},
           {"type", "webpage"}},
          done);
}

void KVGameSdkApi::sendCircleImageMsg(const std::string& token, const Text& image, const Text& ps,
                                      const Text& url, Completion done) {
  // Uses the same path as sendCircleWebpageMsg, with "type" telling the two apart.
  message("message/sendcirclemsg", token, std::nullopt, false,
          {{"image", image}, {"ps", ps}, {"url", url}, {"type", "image"}}, done);
}

void KVGameSdkApi::uploadFile(const std::string& fileData, const std::string& /*fileType*/,
                              const std::string& token, Completion done) {
  const std::string address = base();
  if (address.empty()) return;
  const std::string url = address + "upload/";
  // The fields become multipart parts, so the token goes in unencoded, unlike in the form and
  // query calls. Transport failures are reported to the completion.
  HttpPostExecutor::postExecuteWithUrlStr(url, {{"type", "pic"}, {"access_token", token}}, fileData,
                                          finishBlock(done, Rewrite::None), errorBlock(done, url, true));
}

void KVGameSdkApi::onGameStart(const std::string& token) { KVGameStats::onGameStart(token); }

void KVGameSdkApi::onGameEnd(const std::string& token) { KVGameStats::onGameEnd(token); }

// Affects the whole process, not one caller: every listed request is stopped and its completion
// will not run. Play-time statistics requests are not in that list and carry on.
void KVGameSdkApi::clearDelegatesAndCancel() { HttpPostExecutor::clearAllConnections(); }

}  // namespace gx
