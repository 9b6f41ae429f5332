/*
 * Tests the executor that sends GET, POST and picture uploads and reports through a finish or an
 * error block. The fixture's helpers build blocks that write into an Outcome, and the loopback
 * server both plays scripted answers and records what it received. Each test scripts the server,
 * starts requests, waits for the client to become idle and then compares blocks, requests and the
 * executor's list of running requests. An HTTP error status counts as an answer; only a transport
 * failure goes to the error block.
 */
#include <memory>

#include "KavelOpenSDK/Classes/GameCenter/HttpPostExecutor.h"
#include "KavelTest.h"
#include "LoopbackServer.h"
#include "engine/platform/linux/HttpClient.h"

namespace gx::test {
namespace {

// Calls are counted, not just flagged, so a block that runs twice fails the test.
struct Outcome {
  int finishes = 0;
  int errors = 0;
  std::optional<std::string> text;
  int status = 0;
  std::string message;
};

class HttpPostExecutorTest : public KavelTest {
 protected:
  void SetUp() override {
    KavelTest::SetUp();
    server = &LoopbackServer::shared();
    ASSERT_TRUE(server->running());
    KVSDKSettings::shared().caFile = server->caFile();
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT may leave requests running whose blocks refer to an
    // Outcome that no longer exists. Cancelling them keeps those blocks from running.
    HttpPostExecutor::clearAllConnections();
    KavelTest::TearDown();
  }
  // The block keeps a reference, so the Outcome must live until the request has ended or been
  // cancelled.
  static HttpPostExecutor::FinishBlock finishInto(Outcome& o) {
    return [&o](const std::optional<std::string>& text, int status) {
      ++o.finishes;
      o.text = text;
      o.status = status;
    };
  }
  static HttpPostExecutor::ErrorBlock errorInto(Outcome& o) {
    return [&o](const std::string& message, int) {
      ++o.errors;
      o.message = message;
    };
  }
  static bool waitAll() { return HttpClient::sharedClient()->waitAll(30); }

  LoopbackServer* server = nullptr;
};

TEST_F(HttpPostExecutorTest, AnswersReachTheFinishBlockWithTheirStatus) {
  Json::Value script;
  script["/ok"]["body"] = "fine \xE4\xB8\xAD";
  script["/fail"]["status"] = 500;
  script["/fail"]["body"] = "broken";
  // The bytes E9 FF are not valid UTF-8. Such an answer still reaches the finish block with its
  // status, but without a text.
  script["/latin1"]["body_hex"] = "e9ff";
  script["/moved"]["redirect"] = server->httpsUrl("/ok");
  server->script(script);
  const struct {
    const char* method;
    std::string url;
    std::optional<std::string> params;
    const char* sentMethod;
    const char* sentPath;
    const char* sentQuery;
    std::optional<std::string> text;
    int status;
  } cases[] = {
      {"GET", server->httpsUrl("/ok"), std::nullopt, "GET", "/ok", "", "fine \xE4\xB8\xAD", 200},
      {"get", server->httpsUrl("/ok"), "a=1&b=%2B", "GET", "/ok", "a=1&b=%2B", "fine \xE4\xB8\xAD", 200},
      {"POST", server->httpsUrl("/fail"), "x=y", "POST", "/fail", "", "broken", 500},
      {"GET", server->httpsUrl("/latin1"), std::nullopt, "GET", "/latin1", "", std::nullopt, 200},
      {"GET", server->httpsUrl("/moved"), std::nullopt, "GET", "/moved", "", "fine \xE4\xB8\xAD", 200},
  };
  for (const auto& c : cases) {
    // The checks below read requests[0], so the script is set anew to begin each case with an
    // empty record.
    server->script(script);
    Outcome o;
    ASSERT_NE(HttpPostExecutor::postExecuteWithUrlStr(c.url, c.method, c.params, finishInto(o),
                                                      errorInto(o)),
              nullptr);
    EXPECT_EQ(o.finishes, 0) << "blocks never run inside the starting call";
    ASSERT_TRUE(waitAll());
    EXPECT_EQ(o.finishes, 1) << c.url;
    EXPECT_EQ(o.errors, 0) << o.message;
    EXPECT_EQ(o.text, c.text) << c.url;
    EXPECT_EQ(o.status, c.status) << c.url;
    const auto requests = server->requests();
    // For /moved the first recorded request is the one before the redirect, though text and status
    // come from /ok.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0]["method"].asString(), c.sentMethod);
    EXPECT_EQ(requests[0]["path"].asString(), c.sentPath);
    EXPECT_EQ(requests[0]["query"].asString(), c.sentQuery);
    if (std::string(c.sentMethod) == "POST") {
      EXPECT_EQ(LoopbackServer::body(requests[0]), *c.params);
      EXPECT_EQ(requests[0]["headers"]["content-type"].asString(), "application/x-www-form-urlencoded");
    }
    // A finished request has to leave the list by itself.
    EXPECT_EQ(HttpPostExecutor::listedCount(), 0u);
  }
}

TEST_F(HttpPostExecutorTest, TransportFailuresReachTheErrorBlock) {
  Json::Value script;
  script["/slow"]["delay"] = 2;
  script["/big"]["body"] = std::string(4096, 'b');
  script["/ok"]["body"] = "fine";
  script["/down"]["redirect"] = server->httpUrl("/ok");
  server->script(script);
  const struct {
    const char* name;
    std::string url;
    std::string caFile;
    bool fails;
    const char* message;
  } cases[] = {
      {"time-out", server->httpsUrl("/slow"), server->caFile(), true, "Timeout"},
      {"body over the cap", server->httpsUrl("/big"), server->caFile(), true, "size limit"},
      {"self-signed", server->untrustedUrl("/ok"), server->caFile(), true, "certificate"},
      {"unknown authority", server->httpsUrl("/ok"), "", true, "certificate"},
      {"redirect to plain http", server->httpsUrl("/down"), server->caFile(), true, "protocol"},
      {"authority configured", server->httpsUrl("/ok"), server->caFile(), false, ""},
  };
  // The 4096 bytes of /big exceed this cap, while the four bytes of /ok pass, so the last case can
  // succeed.
  KVSDKSettings::shared().bodyCap = 1024;
  for (const auto& c : cases) {
    // The server answers /slow after 2 s; other answers may take long on a loaded machine.
    KVSDKSettings::shared().timeoutSeconds = c.url == server->httpsUrl("/slow") ? 0.5 : 20;
    // Settings are changed before each start, since the request takes its limits and authority
    // from them. The last case is the control: it asks for /ok with the right authority and must
    // finish, which shows that the failures come from what each case changes.
    KVSDKSettings::shared().caFile = c.caFile;
    Outcome o;
    testing::internal::CaptureStdout();
    HttpPostExecutor::postExecuteWithUrlStr(c.url, "GET", std::nullopt, finishInto(o), errorInto(o));
    ASSERT_TRUE(waitAll());
    testing::internal::GetCapturedStdout();
    // Exactly one of the two blocks runs, and it runs once.
    EXPECT_EQ(o.errors, c.fails ? 1 : 0) << c.name;
    EXPECT_EQ(o.finishes, c.fails ? 0 : 1) << c.name;
    EXPECT_NE(o.message.find(c.message), std::string::npos) << c.name << ": " << o.message;
    EXPECT_EQ(HttpPostExecutor::listedCount(), 0u) << c.name;
  }
}

TEST_F(HttpPostExecutorTest, CancelledRequestsRunNoBlock) {
  Json::Value script;
  // Long enough for both requests to be still under way when they are cancelled.
  script["/slow"]["delay"] = 0.3;
  server->script(script);
  Outcome one;
  Outcome two;
  HttpPostExecutor* first = HttpPostExecutor::postExecuteWithUrlStr(
      server->httpsUrl("/slow"), "GET", std::nullopt, finishInto(one), errorInto(one));
  ASSERT_NE(first, nullptr);
  HttpPostExecutor::postExecuteWithUrlStr(server->httpsUrl("/slow"), "POST", "a=b", finishInto(two),
                                          errorInto(two));
  EXPECT_EQ(HttpPostExecutor::listedCount(), 2u);
  // Cancelling one request takes only that one off the list, at once.
  first->cancelRequest();
  EXPECT_EQ(HttpPostExecutor::listedCount(), 1u);
  HttpPostExecutor::clearAllConnections();
  // The second call finds an empty list and must do no harm.
  HttpPostExecutor::clearAllConnections();
  EXPECT_EQ(HttpPostExecutor::listedCount(), 0u);
  EXPECT_TRUE(waitAll());
  // The counters never go below zero, so a sum of 0 means that none of the four blocks ran.
  EXPECT_EQ(one.finishes + one.errors + two.finishes + two.errors, 0);
}

TEST_F(HttpPostExecutorTest, OtherMethodsSendNothing) {
  server->script(Json::Value(Json::objectValue));
  Outcome o;
  testing::internal::CaptureStdout();
  // A method other than GET or POST gives null and a log line. Neither block is called, so a
  // caller has to check the return value.
  EXPECT_EQ(HttpPostExecutor::postExecuteWithUrlStr(server->httpsUrl("/x"), "PUT", "a=b",
                                                    finishInto(o), errorInto(o)),
            nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("request method setting error! must be post or get!"),
            std::string::npos);
  EXPECT_EQ(HttpPostExecutor::postExecuteWithUrlStr("", "GET", std::nullopt, finishInto(o), errorInto(o)),
            nullptr);
  EXPECT_TRUE(waitAll());
  EXPECT_EQ(o.finishes + o.errors, 0);
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(HttpPostExecutorTest, TheUploadBodyIsByteExact) {
  Json::Value script;
  script["/upload"]["body"] = "{}";
  server->script(script);
  // The length is given because the bytes contain a zero: without it the string would end after
  // eight bytes, and the test would miss an upload cut at that point.
  const std::string png("\x89PNG\r\n\x1a\n\x00\xff", 10);
  Outcome o;
  HttpPostExecutor::postExecuteWithUrlStr(server->httpsUrl("/upload"),
                                          {{"title", "a b"}, {"file", "skipped"}}, png, finishInto(o),
                                          errorInto(o));
  ASSERT_TRUE(waitAll());
  EXPECT_EQ(o.finishes, 1);
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);
  // The text field comes first and the picture last. The parameter called "file" is left out,
  // because the picture's part uses that name. The closing boundary has two more dashes and no
  // line break after it, and the comparison covers every byte.
  const std::string expected =
      "--AaB03x\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\na b\r\n"
      "--AaB03x\r\nContent-Disposition: form-data; name=\"file\"; filename=\"KavelGameSDKshare.png\"\r\n"
      "Content-Type: image/png\r\n\r\n" + png + "\r\n--AaB03x--";
  EXPECT_EQ(LoopbackServer::body(requests[0]), expected);
  EXPECT_EQ(requests[0]["headers"]["content-type"].asString(), "multipart/form-data; boundary=AaB03x");
  EXPECT_EQ(requests[0]["method"].asString(), "POST");
}

}  // namespace
}  // namespace gx::test
