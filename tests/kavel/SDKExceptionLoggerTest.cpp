/*
 * Checks what becomes of an SDK failure report: it is filed in a local report file and, if an
 * HTTPS feedback address is set and the rate limit allows, posted to the service. A report with a
 * picture takes three requests: the comment, the file upload, and a link that joins the ids
 * returned by the first two. The logger is a singleton with a replaceable clock and rename hook,
 * so the fixture resets both and its rate limit around each test. Failures come from invalid
 * messages or from direct calls to send.
 */
#include <iconv.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "GameCenterTest.h"
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"
#include "KavelOpenSDK/Classes/Logger/SDKExceptionLogger.h"
#include "support/ChildProcess.h"

namespace gx::test {
namespace {

std::string utf8FromGb18030(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  // Four output bytes for each input byte are enough: a two-byte GB18030 character needs at most
  // three in UTF-8 and a four-byte one at most four.
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* o = out.data();
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  // iconv lowers `outLeft` by what it wrote, so this cuts off the unused tail.
  out.resize(out.size() - outLeft);
  return out;
}

/// The logger with Caches in a temporary folder, its clock in the test's
/// hands and the feedback service at the loopback server.
class SDKExceptionLoggerTest : public GameCenterTest {
 protected:
  void SetUp() override {
    GameCenterTest::SetUp();
    // The clock reads `m_now` at each call, so a test moves time by changing the member. It
    // captures `this` and must be taken out in TearDown before the fixture is destroyed.
    SDKExceptionLogger::setClock([this] { return m_now; });
    // Without this, a report posted by an earlier test could hold back the first one here.
    SDKExceptionLogger::sharedManager()->resetRateLimit();
    KVAPIManager::sharedManager()->registerApp("hostgame42");
  }
  void TearDown() override {
    SDKExceptionLogger::setClock(nullptr);
    SDKExceptionLogger::setBeforeRenameHook(nullptr);
    SDKExceptionLogger::sharedManager()->resetRateLimit();
    GameCenterTest::TearDown();
  }
  /// Scripts the three feedback paths under `base` ("/fb1").
  static void scriptService(Json::Value& script, const std::string& base, const std::string& cid,
                            const std::string& fileId, double delay = 0) {
    script[base + "/ft/commentInner.fb"]["body"] = cid;
    // Only the first answer is delayed, which holds up the whole exchange because the link needs
    // the id it returns.
    script[base + "/ft/commentInner.fb"]["delay"] = delay;
    script[base + "/ft/file.fb"]["body"] = R"({"success":true,"fileId":")" + fileId + "\"}";
    script[base + "/ft/upCmtAttach.fb"]["body"] = "ok";
  }
  /// A media message with a thumbnail that fails for its title.
  static void failWithThumb(const std::string& thumb) {
    KVMediaMessage* message = KVMediaMessage::message();
    // One character over the limit of 512. The failed check in isValid is what sends the report,
    // with the thumbnail as its picture.
    message->title = std::string(513, 't');
    message->thumbData = thumb;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(message->isValid());
    testing::internal::GetCapturedStdout();
  }
  static std::string reportFile() { return TemporaryFolder::read(SDKExceptionLogger::reportFilePath()); }

  int64_t m_now = 5000;
};

TEST_F(SDKExceptionLoggerTest, ReportsReachTheReportFile) {
  // An empty script also forgets earlier requests, so the last check sees only this test's
  // traffic.
  server->script(Json::Value(Json::objectValue));
  auto* share = new SendMessageToKVReq();
  share->autorelease();
  // Marks the message as text but leaves the text unset, which isValid refuses and reports.
  share->bText = true;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(share->isValid());
  KVAPIManager::sharedManager()->log("archiver failed", nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("sdk error: SendMessageToKVReq text == nil"), std::string::npos) << log;
  const std::string file = reportFile();
  EXPECT_NE(file.find("\napp:hostgame42,"), std::string::npos);
  EXPECT_NE(file.find("\n sdkversion:2.2\n operation:SendMessageToKVReq\n data:{text:nil,scene:0}\n "
                      "stacktrace:nil\n reason:text == nil\n"),
            std::string::npos)
      << file;
  // Each record opens with "----"; starting at offset 4 steps over the first record's mark and
  // finds the second's.
  const std::string second = file.substr(file.find("----", 4));
  EXPECT_EQ(second.find("operation:"), std::string::npos);
  EXPECT_NE(second.find("\n sdkversion:2.2\n reason:archiver failed\n"), std::string::npos) << second;
  EXPECT_TRUE(server->requests().empty()) << "no feedback address: nothing is posted";
}

TEST_F(SDKExceptionLoggerTest, AReportWithAPictureIsPostedUploadedAndLinked) {
  Json::Value script;
  scriptService(script, "/fb1", "c-77", "f-9");
  server->script(script);
  KVSDKSettings::shared().feedbackURL = server->httpsUrl("/fb1");
  // The length is given because the data holds a zero byte, at which a plain literal would end: 2
  // + 5 + 2 = 9 bytes.
  const std::string thumb("\xFF\xD8thumb\x00\x01", 9);
  failWithThumb(thumb);
  ASSERT_TRUE(waitAll());
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0]["path"].asString(), "/fb1/ft/commentInner.fb");
  EXPECT_EQ(requests[0]["query"].asString(), "cid");
  EXPECT_EQ(requests[1]["path"].asString(), "/fb1/ft/file.fb");
  EXPECT_EQ(requests[1]["query"].asString(), "op=up");
  EXPECT_EQ(requests[2]["path"].asString(), "/fb1/ft/upCmtAttach.fb");
  auto form = decodeForm(LoopbackServer::body(requests[0]));
  EXPECT_EQ(form["feedbackId"], "16025");
  EXPECT_EQ(form["productId"], "29001");
  EXPECT_EQ(form["userName"], "KVSDK");
  // The form carries GB18030 text, so titles are converted before comparing; plain ASCII fields
  // such as the ids read the same in both encodings.
  EXPECT_EQ(utf8FromGb18030(form["title"]), "IOS SDK 分享Log分享失败2.2");
  EXPECT_NE(utf8FromGb18030(form["content"]).find("\n reason: title 513 > 512"), std::string::npos);
  EXPECT_NE(utf8FromGb18030(form["resolution"]).find("960 * 640; "), std::string::npos);
  const std::string upload = LoopbackServer::body(requests[1]);
  // Compared as a whole, so a picture cut at its zero byte or a changed line break in the
  // multipart frame would fail.
  EXPECT_EQ(upload,
            "\r\n-----------------------------147378yjzmmhywcltrlf6641449\r\n"
            "Content-Disposition: form-data; name=\"Filedata\"; filename=\"dddd\"\r\n"
            "Content-Type: application/octet-stream; charset=UTF-8\r\n\r\n" + thumb +
            "\r\n-----------------------------147378yjzmmhywcltrlf6641449--\r\n");
  // "c-77" is the body of the first answer and "f-9" the fileId in the second.
  EXPECT_EQ(LoopbackServer::body(requests[2]), "cid=c-77&productId=29001&pictureId=f-9");
}

TEST_F(SDKExceptionLoggerTest, OverlappingExchangesKeepTheirOwnFiles) {
  Json::Value script;
  // The slow first answer keeps exchange /a waiting while /b starts, so the two overlap.
  scriptService(script, "/a", "cid-a", "file-a", 0.3);
  scriptService(script, "/b", "cid-b", "file-b");
  server->script(script);
  KVSDKSettings::shared().feedbackURL = server->httpsUrl("/a");
  failWithThumb("AAAA");
  // Moves past the one-minute limit; otherwise the second report would be filed but not posted.
  m_now += 61;
  // The address changes while /a is still under way, and the later requests of /a must keep to the
  // address they started with.
  KVSDKSettings::shared().feedbackURL = server->httpsUrl("/b");
  failWithThumb("BBBB");
  ASSERT_TRUE(waitAll());
  // Keyed by path, because the order in which the two exchanges arrive is not fixed.
  std::map<std::string, std::string> bodies;
  for (const auto& request : server->requests()) {
    bodies[request["path"].asString()] = LoopbackServer::body(request);
  }
  ASSERT_EQ(bodies.size(), 6u);
  EXPECT_NE(bodies["/a/ft/file.fb"].find("AAAA"), std::string::npos);
  EXPECT_NE(bodies["/b/ft/file.fb"].find("BBBB"), std::string::npos);
  EXPECT_EQ(bodies["/a/ft/upCmtAttach.fb"], "cid=cid-a&productId=29001&pictureId=file-a");
  EXPECT_EQ(bodies["/b/ft/upCmtAttach.fb"], "cid=cid-b&productId=29001&pictureId=file-b");
}

TEST_F(SDKExceptionLoggerTest, OneReportAMinuteIsPosted) {
  Json::Value script;
  scriptService(script, "/fb1", "c", "f");
  server->script(script);
  KVSDKSettings::shared().feedbackURL = server->httpsUrl("/fb1");
  auto* logger = SDKExceptionLogger::sharedManager();
  // The clock reads 5000, 5030, 5060 and 5061. At 5060 exactly 60 seconds have passed and the
  // report is still held back; at 5061 it goes out. The reports held back do not restart the
  // minute, or the last one, a second after its predecessor, would be refused too.
  const struct {
    int64_t advance;
    bool posted;
    bool fromWap;
  } steps[] = {{0, true, true}, {30, false, false}, {30, false, false}, {1, true, false}};
  size_t expected = 0;
  for (const auto& step : steps) {
    m_now += step.advance;
    logger->send("failure", nullptr, "hostgame42", step.fromWap);
    ASSERT_TRUE(waitAll());
    // A report without a picture is a single request, so the count grows by one for each report
    // posted.
    expected += step.posted ? 1 : 0;
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), expected) << "after " << step.advance;
    if (step.posted) {
      auto form = decodeForm(LoopbackServer::body(requests.back()));
      EXPECT_EQ(utf8FromGb18030(form["title"]),
                std::string(step.fromWap ? "wap分享Log" : "IOS SDK 分享Log") + "分享失败2.2");
    }
  }
  size_t records = 0;
  for (size_t at = reportFile().find("----"); at != std::string::npos; at = reportFile().find("----", at + 1)) {
    ++records;
  }
  EXPECT_EQ(records, 4u) << "every report is filed";
}

TEST_F(SDKExceptionLoggerTest, OnlyAnHttpsAddressIsPostedTo) {
  Json::Value script;
  scriptService(script, "/fb1", "c", "f");
  server->script(script);
  // The same path is scripted and reachable over plain HTTP, so an empty request list shows that
  // the logger itself declined to post.
  KVSDKSettings::shared().feedbackURL = server->httpUrl("/fb1");
  testing::internal::CaptureStdout();
  SDKExceptionLogger::sharedManager()->send("failure", nullptr, "hostgame42", false);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(waitAll());
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(SDKExceptionLoggerTest, AKillBeforeTheRenameLeavesEarlierRecordsReadable) {
  auto* logger = SDKExceptionLogger::sharedManager();
  testing::internal::CaptureStdout();
  logger->send("first", nullptr, "hostgame42", false);
  logger->send("second", nullptr, "hostgame42", false);
  testing::internal::GetCapturedStdout();
  const std::string before = reportFile();
  const pid_t child = fork();
  if (child == 0) {
    // Set after the fork, so only the child's copy of the logger has the hook. SIGKILL cannot be
    // caught, so no clean-up code gets a chance to run.
    SDKExceptionLogger::setBeforeRenameHook([] { raise(SIGKILL); });
    logger->send("third", nullptr, "hostgame42", false);
    // Reached only if the hook did not fire; the child then exits normally and the WIFSIGNALED
    // check fails.
    _exit(0);
  }
  int status = 0;
  ASSERT_TRUE(waitForChild(child, status, std::chrono::seconds(30)))
      << "the process killed before the rename did not end within 30 s";
  ASSERT_TRUE(WIFSIGNALED(status));
  // The unfinished third report must not have touched the file: it stays the same byte for byte.
  EXPECT_EQ(reportFile(), before);
  EXPECT_NE(before.find("reason:first"), std::string::npos);
  EXPECT_NE(before.find("reason:second"), std::string::npos);
}

TEST_F(SDKExceptionLoggerTest, RotationKeepsThePreviousGeneration) {
  // Small enough that six reports do not fit, which forces at least one rotation.
  KVSDKSettings::shared().reportFileLimit = 300;
  auto* logger = SDKExceptionLogger::sharedManager();
  testing::internal::CaptureStdout();
  for (int i = 0; i < 6; ++i) logger->send("report " + std::to_string(i), nullptr, "hostgame42", false);
  testing::internal::GetCapturedStdout();
  const std::string current = reportFile();
  const std::string previous = TemporaryFolder::read(SDKExceptionLogger::previousReportFilePath());
  EXPECT_LE(current.size(), 300u);
  EXPECT_NE(current.find("reason:report 5"), std::string::npos);
  EXPECT_FALSE(previous.empty());
  // The newest report is in the current file alone, while the previous one still holds older
  // reports.
  EXPECT_EQ(previous.find("reason:report 5"), std::string::npos);
  EXPECT_NE(previous.find("reason:report"), std::string::npos);
}

}  // namespace
}  // namespace gx::test
