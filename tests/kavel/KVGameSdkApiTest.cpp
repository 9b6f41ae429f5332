/*
 * Runs the game service calls against a scripted loopback server and checks both directions: the
 * method, path and parameters sent, and the result handed to the completion. A test scripts the
 * answer for a path, starts the call, lets waitAll drive it to its end and then inspects the
 * recorded requests, results and captured log. Failure cases cover refused tokens, broken answers,
 * transport errors, cancellation and a missing service address. The last test exercises the form,
 * status and record helpers without a server.
 */
#include <json/json.h>

#include "GameCenterTest.h"
#include "KavelOpenSDK/Classes/GameCenter/KVGameSdkApi.h"

namespace gx::test {
namespace {

class KVGameSdkApiTest : public GameCenterTest {};

// Contains +, &, / and =, which change meaning in a form if they are not percent-encoded, so an
// encoding mistake shows up as a different decoded token.
const char kToken[] = "t+k&n/1=";

// The parser's return value is ignored, so malformed text is not reported here; it only shows in
// the comparison a caller makes.
Json::Value parse(const std::string& text) {
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(text);
  Json::parseFromStream(builder, in, &value, &errors);
  return value;
}

// The "top ranks" case covers argument clean-up: a limit of -5 is sent as 0, and " b/c?\n" loses
// its outer whitespace and becomes the single path segment b%2Fc%3F. The score 2.5 travels with
// six decimals as "2.500000".
TEST_F(KVGameSdkApiTest, EachCallSendsItsMethodPathAndParameters) {
  using P = std::map<std::string, std::string>;
  using Call = std::function<void(KVGameSdkApi::Completion)>;
  // The lambdas below capture this string by reference, so it has to live as long as the table.
  const std::string t = kToken;
  const struct {
    const char* name;
    Call call;
    const char* method;
    const char* path;
    P params;
    Json::Value content;
  } cases[] = {
      {"deauthorize", [&](auto done) { KVGameSdkApi::deauthorize(t, done); }, "GET", "/api/unauthorize/",
       {{"access_token", t}}, Json::Value()},
      {"score", [&](auto done) { KVGameSdkApi::getCurrentUserBoardScore(t, done); }, "GET",
       "/api/board/score", {{"access_token", t}}, Json::Value()},
      {"grade", [&](auto done) { KVGameSdkApi::getCurrentUserBoardGrade(t, done); }, "GET",
       "/api/board/grade", {{"access_token", t}}, Json::Value()},
      {"friend add", [&](auto done) { KVGameSdkApi::friendAddApply(t, "acc&1", done); }, "POST",
       "/api/friend/add", {{"access_token", t}, {"account", "acc&1"}}, Json::Value()},
      {"friend list", [&](auto done) { KVGameSdkApi::getFriendList(t, done); }, "GET",
       "/api/friend/list", {{"access_token", t}}, Json::Value()},
      {"user info", [&](auto done) { KVGameSdkApi::getUserInfo(t, done); }, "GET", "/api/user/info",
       {{"access_token", t}}, Json::Value()},
      {"top ranks", [&](auto done) { KVGameSdkApi::getTopRankList(t, -5, " b/c?\n", done); }, "GET",
       "/api/board/top/b%2Fc%3F", {{"access_token", t}, {"limit", "0"}}, Json::Value()},
      {"friend ranks", [&](auto done) { KVGameSdkApi::getFriendRankList(t, 7, "week", done); }, "GET",
       "/api/board/friends/week", {{"access_token", t}, {"limit", "7"}}, Json::Value()},
      {"add rank", [&](auto done) { KVGameSdkApi::addRankInfo(t, "week", 2.5, done); }, "POST",
       "/api/board/week", {{"access_token", t}, {"value", "2.500000"}}, Json::Value()},
      {"upload", [&](auto done) { KVGameSdkApi::uploadFile("PNG", "jpg", t, done); }, "POST",
       "/api/upload/", {}, Json::Value()},
  };
  for (const auto& c : cases) {
    Json::Value one;
    one[c.path]["body"] = "{\"code\":1}";
    // Expecting exactly one request in every pass relies on script() also starting a fresh request
    // list.
    server->script(one);
    int answers = 0;
    c.call([&answers](const KVGameResult&) { ++answers; });
    // The completion must not run inside the call itself; the answer may arrive only while waitAll
    // runs.
    EXPECT_EQ(answers, 0);
    ASSERT_TRUE(waitAll());
    EXPECT_EQ(answers, 1) << c.name;
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u) << c.name;
    EXPECT_EQ(requests[0]["method"].asString(), c.method) << c.name;
    EXPECT_EQ(requests[0]["path"].asString(), c.path) << c.name;
    const std::string body = LoopbackServer::body(requests[0]);
    // The upload body is multipart and cannot be decoded as a form, so its parts are searched as
    // raw text. The token stands there unescaped.
    if (std::string(c.name) == "upload") {
      EXPECT_NE(body.find("name=\"type\"\r\n\r\npic\r\n"), std::string::npos);
      EXPECT_NE(body.find(std::string("name=\"access_token\"\r\n\r\n") + kToken + "\r\n"), std::string::npos);
      continue;
    }
    // GET calls carry their parameters in the query, POST calls in the body. Comparing the whole
    // map also catches a surplus parameter.
    const std::string form = std::string(c.method) == "GET" ? requests[0]["query"].asString() : body;
    EXPECT_EQ(decodeForm(form), c.params) << c.name << ": " << form;
  }
}

// Covers the message calls, whose details travel as one JSON text in the "content" form field. An
// absent optional becomes an empty string rather than a missing key, as the std::nullopt cases
// show. The calls also have to work with a null completion.
TEST_F(KVGameSdkApiTest, MessagesCarryTheirContentAsJson) {
  using Call = std::function<void()>;
  const std::string t = kToken;
  const struct {
    const char* path;
    Call call;
    // Null for the circle messages, which have no single recipient and must not send the field at
    // all.
    const char* account;
    const char* content;
  } cases[] = {
      {"/api/message/invite", [&] { KVGameSdkApi::sendFriendInvite(t, "a1", "T", "I", "X", "D", nullptr); },
       "a1", R"({"title":"T","image":"I","desc":"D","appextend":"X"})"},
      {"/api/message/sendappmsg", [&] { KVGameSdkApi::sendAppMsg(t, "a1", "T", std::nullopt, "X", "D", nullptr); },
       "a1", R"({"title":"T","image":"","desc":"D","appextend":"X"})"},
      {"/api/message/sendp2pmsg",
       [&] { KVGameSdkApi::sendShareWebpageMsg(t, "a1", "T", "I", "D", "U", nullptr); }, "a1",
       R"({"title":"T","image":"I","desc":"D","url":"U","type":"webpage"})"},
      {"/api/message/sendp2pmsg", [&] { KVGameSdkApi::sendShareImageMsg(t, "a1", "I", std::nullopt, nullptr); },
       "a1", R"({"image":"I","url":"","type":"image"})"},
      {"/api/message/sendappcirclemsg",
       [&] { KVGameSdkApi::sendCircleAppMsg(t, "T", "I", "X", "D", "P", nullptr); }, nullptr,
       R"({"title":"T","image":"I","desc":"D","ps":"P","appextend":"X"})"},
      {"/api/message/sendcirclemsg",
       [&] { KVGameSdkApi::sendCircleWebpageMsg(t, "T", "I", "D", "P", "U", nullptr); }, nullptr,
       R"({"title":"T","image":"I","desc":"D","ps":"P","url":"U","type":"webpage"})"},
      {"/api/message/sendcirclemsg", [&] { KVGameSdkApi::sendCircleImageMsg(t, "I", "P", "U", nullptr); },
       nullptr, R"({"image":"I","ps":"P","url":"U","type":"image"})"},
  };
  for (const auto& c : cases) {
    Json::Value one;
    one[c.path]["body"] = "{\"code\":1}";
    server->script(one);
    c.call();
    ASSERT_TRUE(waitAll());
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u) << c.path;
    EXPECT_EQ(requests[0]["method"].asString(), "POST");
    auto form = decodeForm(LoopbackServer::body(requests[0]));
    EXPECT_EQ(form["access_token"], kToken);
    // Has to come before form["account"], because operator[] would insert the missing key and
    // falsify the count.
    EXPECT_EQ(form.count("account"), c.account ? 1u : 0u) << c.path;
    if (c.account) {
      EXPECT_EQ(form["account"], c.account);
    }
    // Both sides are parsed, so key order and spacing in the JSON do not matter.
    EXPECT_EQ(parse(form["content"]), parse(c.content)) << form["content"];
  }
}

// Checks how status and body combine into a result. A 401 becomes code 401 with "token invalid",
// and a 500 becomes code -1 even though its body says code 9. With status 200 the service's own
// code is passed on, as with code 3.
TEST_F(KVGameSdkApiTest, AnswersBecomeTheCompletionDictionaries) {
  // The stray 5 between the two accounts is not an object and must be skipped, which gives a count
  // of 2. The table keeps only a pointer into this string, so it must outlive the loop.
  const std::string list =
      R"({"code":1,"list":[{"accountId":"a","nick":"N","ingame":true},5,{"accountId":"b"}]})";
  using Call = std::function<void(KVGameSdkApi::Completion)>;
  const Call friends = [](auto done) { KVGameSdkApi::getFriendList(kToken, done); };
  const Call user = [](auto done) { KVGameSdkApi::getUserInfo(kToken, done); };
  const Call ranks = [](auto done) { KVGameSdkApi::getTopRankList(kToken, 3, "w", done); };
  const Call score = [](auto done) { KVGameSdkApi::getCurrentUserBoardScore(kToken, done); };
  const struct {
    const char* name;
    Call call;
    const char* path;
    int status;
    const char* body;
    const char* dictionary;
    int retCount;  // -1: no "ret"
  } cases[] = {
      {"friends", friends, "/api/friend/list", 200, list.c_str(), R"({"code":1})", 2},
      {"empty list", friends, "/api/friend/list", 200, R"({"code":1,"list":[]})", R"({"code":1})", 0},
      {"401", friends, "/api/friend/list", 401, "{}", R"({"code":401,"errmsg":"token invalid"})", -1},
      {"not json", score, "/api/board/score", 200, "<html>", R"({"code":-1,"errmsg":"result is null"})", -1},
      {"500", score, "/api/board/score", 500, R"({"code":9})", R"({"code":-1,"errmsg":"failed"})", -1},
      {"service code", score, "/api/board/score", 200, R"({"code":3,"score":10})", R"({"code":3,"score":10})", -1},
      {"user without info", user, "/api/user/info", 200, R"({"code":1})", R"({"code":1})", -1},
      {"user", user, "/api/user/info", 200, R"({"code":1,"userinfo":{"nick":"N"}})", R"({"code":1})", 1},
      {"ranks", ranks, "/api/board/top/w", 200, R"({"code":1,"boardList":[{"value":7.5}]})", R"({"code":1})", 1},
      {"ranks failed", ranks, "/api/board/top/w", 200, R"({"code":0})", R"({"code":0})", -1},
  };
  for (const auto& c : cases) {
    Json::Value one;
    one[c.path]["status"] = c.status;
    one[c.path]["body"] = c.body;
    server->script(one);
    std::vector<KVGameResult> results;
    testing::internal::CaptureStdout();
    c.call([&results](const KVGameResult& r) { results.push_back(r); });
    ASSERT_TRUE(waitAll());
    const std::string log = testing::internal::GetCapturedStdout();
    // The token must not show up in the log, whichever way the call ends.
    EXPECT_EQ(log.find("t+k"), std::string::npos) << log;
    ASSERT_EQ(results.size(), 1u) << c.name;
    // The expected dictionaries lack "list", "userinfo" and "boardList": those parts are delivered
    // as typed records instead.
    EXPECT_EQ(results[0].dictionary, parse(c.dictionary)) << c.name;
    // Separates an empty list, which has a "ret" with nothing in it, from an answer without any
    // "ret".
    EXPECT_EQ(results[0].hasRet, c.retCount >= 0) << c.name;
    if (c.retCount >= 0) {
      // Each case fills at most one of the three holders, so the sum is the number of records: 2 +
      // 0 + 0 for friends, 0 + 0 + 1 for the single user.
      const size_t count = results[0].accounts.size() + results[0].ranks.size() +
                           (results[0].account ? 1 : 0);
      EXPECT_EQ(count, static_cast<size_t>(c.retCount)) << c.name;
    }
  }
}

// Both calls fail in transport, but only deauthorize passes the error to its completion. The
// friend list call leaves its trace in the log alone.
TEST_F(KVGameSdkApiTest, TransportFailuresReachOnlyTheReportingCalls) {
  // Has to be set before the calls, since they build their addresses from this base.
  KVSDKSettings::shared().gameApiBase = server->untrustedUrl("/api/");
  std::vector<KVGameResult> reported;
  std::vector<KVGameResult> silent;
  testing::internal::CaptureStdout();
  KVGameSdkApi::deauthorize(kToken, [&](const KVGameResult& r) { reported.push_back(r); });
  KVGameSdkApi::getFriendList(kToken, [&](const KVGameResult& r) { silent.push_back(r); });
  ASSERT_TRUE(waitAll());
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_TRUE(reported[0].dictionary["errLocalMsg"].isString());
  EXPECT_TRUE(reported[0].dictionary["errCode"].isInt());
  EXPECT_TRUE(silent.empty());
  // The status text follows directly after the path, which shows that the query, and with it the
  // token, is cut from the logged address.
  EXPECT_NE(log.find("url: " + server->untrustedUrl("/api/friend/list") + " ; status code"),
            std::string::npos) << log;
  EXPECT_EQ(log.find("access_token"), std::string::npos) << log;
}

TEST_F(KVGameSdkApiTest, CancelledCallsNeverAnswerAndUnsetAddressesFailAtOnce) {
  Json::Value slow;
  // The delay keeps the request pending until the cancellation below reaches it.
  slow["/api/friend/list"]["delay"] = 0.3;
  server->script(slow);
  int answers = 0;
  KVGameSdkApi::getFriendList(kToken, [&](const KVGameResult&) { ++answers; });
  KVGameSdkApi::clearDelegatesAndCancel();
  // A cancelled request must also count as finished, or this wait would not succeed.
  ASSERT_TRUE(waitAll());
  EXPECT_EQ(answers, 0);

  KVSDKSettings::shared().gameApiBase.clear();
  testing::internal::CaptureStdout();
  KVGameSdkApi::getUserInfo(kToken, [&](const KVGameResult&) { ++answers; });
  // The capture ends before waitAll, so the message must be printed during the call itself.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("no game API address"), std::string::npos);
  EXPECT_TRUE(waitAll());
  EXPECT_EQ(answers, 0);
}

// The number 5 is left out of the form text because only strings are written. A space becomes %20
// rather than +, and non-ASCII text is escaped byte by byte in UTF-8, giving %E4%B8%AD.
TEST(KVGameUtilsTest, FormTextChecksAndRecords) {
  Json::Value dict;
  dict["a"] = 5;
  dict["b"] = "x y&z=/";
  dict["c"] = "\xE4\xB8\xAD";
  EXPECT_EQ(KVGameUtils::getPostParaStrFromDic(dict), "b=x%20y%26z%3D%2F&c=%E4%B8%AD");
  testing::internal::CaptureStdout();
  EXPECT_EQ(KVGameUtils::retCheckFilter(Json::Value(), 200), parse(R"({"code":-1,"errmsg":"result is null"})"));
  EXPECT_EQ(KVGameUtils::retCheckFilter(parse("{}"), 401), parse(R"({"code":401,"errmsg":"token invalid"})"));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("error: net fetch result dictionary is nil !!!"), std::string::npos);
  EXPECT_NE(log.find("error: user unauthorized. token invalid"), std::string::npos);
  // A nick of the wrong kind is treated as absent instead of being converted, and a missing
  // "ingame" reads as false.
  auto info = KVAccountInfo::fromDictionary(parse(R"({"accountId":"a","nick":7})"));
  ASSERT_TRUE(info.has_value());
  EXPECT_FALSE(info->ingame);
  EXPECT_EQ(info->accountId, "a");
  EXPECT_FALSE(info->nick.has_value());
  // Unlike the nick, the rank value is converted when it arrives as text.
  auto rank = KVAccountRankInfo::fromDictionary(parse(R"({"value":"12.5"})"));
  EXPECT_EQ(rank->value, 12.5);
  EXPECT_FALSE(KVAccountInfo::fromDictionary(Json::Value(3)).has_value());
}

}  // namespace
}  // namespace gx::test
