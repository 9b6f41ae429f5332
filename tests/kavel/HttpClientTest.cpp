/*
 * Checks the HTTP client's limits and failure reports against local servers. A request is started
 * with a callback, waitAll drives it to its end, and the callback's result and the captured log
 * are compared. Several tests put a made-up secret into the query and require that it never shows
 * in the log. Callbacks write to local variables by reference, so each test waits for a started
 * request before those variables go out of scope.
 */
#include "engine/platform/linux/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>

#include "LoopbackServer.h"

namespace gx::test {
namespace {

// The result is rounded to whole milliseconds and then held between 1 and 86400000, which is 24 *
// 3600 * 1000. Zero, negative and not-a-number inputs give 0, which the next test shows to be
// refused.
TEST(HttpClientTest, TimeOutsAreKeptBetweenAMillisecondAndADay) {
  const struct {
    double seconds;
    long milliseconds;
  } cases[] = {
      {2.5, 2500},
      {0.0004, 1},  // rounded to 0 it would mean no limit
      {1e16, 86400000},
      {std::numeric_limits<double>::infinity(), 86400000},
      {0, 0},
      {-1, 0},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpClient::timeoutMilliseconds(c.seconds), c.milliseconds) << c.seconds;
}

TEST(HttpClientTest, ARequestWithoutAPositiveTimeOutDoesNotStart) {
  for (double seconds : {0.0, -1.0, std::nan("")}) {
    HttpOptions options;
    options.timeoutSeconds = seconds;
    HttpRequest request;
    // Nothing needs to listen here, as the request is refused before any connection is made.
    request.url = "http://127.0.0.1:9/?token=s3cret";
    bool completed = false;
    testing::internal::CaptureStdout();
    // A return of 0 means not started, and then the callback must not run either.
    EXPECT_EQ(HttpClient::sharedClient()->start(request, options, [&](const HttpResult&) { completed = true; }), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GX: HTTP request to http://127.0.0.1:9/ refused: time-out"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
    EXPECT_FALSE(completed);
  }
}

// A server that takes the connection and never says a word.
class SilentServer {
 public:
  // The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
  // back. There is no accept call: the system completes connections from the listen queue by
  // itself, so a client connects and then waits for an answer that never comes. If a step fails,
  // the port stays 0, which the test checks.
  SilentServer() {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(m_socket, 4) == 0 &&
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      m_port = ntohs(address.sin_port);
    }
  }
  ~SilentServer() { close(m_socket); }
  int port() const { return m_port; }

 private:
  int m_socket = -1;
  int m_port = 0;
};

TEST(HttpClientTest, ATinyTimeOutStillEndsARequestToASilentServer) {
  SilentServer server;
  ASSERT_NE(server.port(), 0);
  HttpOptions options;
  // 0.4 ms rounds to 0 and is raised to 1 ms, as in the table above.
  options.timeoutSeconds = 0.0004;
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
  HttpResult result;
  bool completed = false;
  testing::internal::CaptureStdout();
  ASSERT_NE(HttpClient::sharedClient()->start(request, options,
                                              [&](const HttpResult& r) {
                                                result = r;
                                                completed = true;
                                              }),
            0);
  // The limit is 1 ms; 10 s leaves room for a loaded machine, while without
  // a limit the request would never end.
  EXPECT_TRUE(HttpClient::sharedClient()->waitAll(10));
  testing::internal::GetCapturedStdout();
  // The end by time-out must also reach the callback, or a caller would wait for ever.
  EXPECT_TRUE(completed);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("Timeout"), std::string::npos) << result.error;
}

TEST(HttpClientTest, CertificateFailuresSayWhichCheckFailed) {
  LoopbackServer& server = LoopbackServer::shared();
  ASSERT_TRUE(server.running());
  std::string wrongHost = server.httpsUrl("/ok?code=c0de42");
  wrongHost.replace(wrongHost.find("127.0.0.1"), 9, "localhost");
  const struct {
    const char* name;
    std::string url;
    const char* reason;
  } cases[] = {
      {"self-signed", server.untrustedUrl("/ok?code=c0de42"), "self-signed certificate"},
      {"wrong host", wrongHost, "no alternative certificate subject name matches target host name"},
  };
  for (const auto& c : cases) {
    HttpOptions options;
    // The server's own authority is accepted in both cases, so the failure comes from the check
    // named in the case.
    options.caFile = server.caFile();
    options.timeoutSeconds = 20;
    HttpRequest request;
    request.url = c.url;
    HttpResult result;
    testing::internal::CaptureStdout();
    ASSERT_NE(HttpClient::sharedClient()->start(request, options, [&](const HttpResult& r) { result = r; }), 0);
    EXPECT_TRUE(HttpClient::sharedClient()->waitAll(30));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.name << ": " << result.error;
    // The reason has to be in the log as well as in the result, while the query must stay out of
    // the log.
    EXPECT_NE(log.find(c.reason), std::string::npos) << c.name << ": " << log;
    EXPECT_EQ(log.find("c0de42"), std::string::npos) << c.name << ": " << log;
  }
}

}  // namespace
}  // namespace gx::test
