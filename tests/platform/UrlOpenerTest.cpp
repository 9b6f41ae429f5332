#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/platform/linux/UrlOpener.h"
#include "support/NoRoomForThreads.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

// A folder on the PATH whose "xdg-open" writes its argument count and its
// arguments, one per line, to a file, and adds its arguments as one line to
// a list of every call.
class UrlOpenerTest : public ::testing::Test {
 protected:
  UrlOpenerTest() {
    const std::string script = m_folder.write(
        "bin/xdg-open", "#!/bin/sh\necho \"$@\" >> \"" + (m_folder / "calls") +
                            "\"\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                            (m_folder / "args.tmp") + "\"\nmv \"" + (m_folder / "args.tmp") + "\" \"" +
                            (m_folder / "args") + "\"\n");
    chmod(script.c_str(), 0755);
  }

  std::string waitForArguments() const {
    for (int i = 0; i < 500 && access((m_folder / "args").c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(access((m_folder / "args").c_str(), F_OK), 0) << "the stand-in xdg-open wrote no arguments within 5 s";
    return test::TemporaryFolder::read(m_folder / "args");
  }

  test::TemporaryFolder m_folder;
  test::ScopedEnvironment m_path{"PATH", (m_folder.path() + "/bin:/usr/bin:/bin").c_str()};
};

TEST_F(UrlOpenerTest, WithADisplayXdgOpenGetsTheAddressAsItsOneArgument) {
  test::ScopedEnvironment display("DISPLAY", ":7");
  const std::string url = "http://example.invalid/a b;touch '" + (m_folder / "pwned") + "' $(id)`id`\"";
  testing::internal::CaptureStdout();
  EXPECT_TRUE(UrlOpener::open(url));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: open URL: " + url + "\n");
  EXPECT_EQ(waitForArguments(), "1\n" + url + "\n");
  EXPECT_NE(access((m_folder / "pwned").c_str(), F_OK), 0);
}

TEST_F(UrlOpenerTest, WithoutADisplayTheAddressIsOnlyLogged) {
  test::ScopedEnvironment display("DISPLAY", nullptr);
  test::ScopedEnvironment wayland("WAYLAND_DISPLAY", "");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(UrlOpener::open("http://example.invalid/"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: open URL: http://example.invalid/\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(access((m_folder / "args").c_str(), F_OK), 0);
}

TEST_F(UrlOpenerTest, MissingOpenerOrAddressFails) {
  test::ScopedEnvironment display("DISPLAY", ":7");
  test::ScopedEnvironment path("PATH", m_folder.makeFolder("empty").c_str());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(UrlOpener::open("http://example.invalid/"));
  EXPECT_FALSE(UrlOpener::open(""));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: open URL: cannot start xdg-open"), std::string::npos) << log;
  EXPECT_NE(log.find("GX: open URL: no address given"), std::string::npos) << log;
}

TEST_F(UrlOpenerTest, OnlyWebAddressesReachTheOpenerAndNoQueryReachesTheLog) {
  test::ScopedEnvironment display("DISPLAY", ":7");
  const char* const refused[] = {"file:///etc/passwd", "/usr/share/applications/evil.desktop",
                                 "smb://127.0.0.1/share", "--manual", "-http://example.invalid/",
                                 "http:example.invalid", "javascript:alert(1)"};
  testing::internal::CaptureStdout();
  for (const char* url : refused) EXPECT_FALSE(UrlOpener::open(url)) << url;
  const std::string web = "https://example.invalid/cb?code=c0de42&access_token=t0ken#frag";
  EXPECT_TRUE(UrlOpener::open(web));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(waitForArguments(), "1\n" + web + "\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(test::TemporaryFolder::read(m_folder / "calls"), web + "\n");
  for (const char* secret : {"c0de42", "t0ken", "frag"}) EXPECT_EQ(log.find(secret), std::string::npos) << log;
  EXPECT_NE(log.find("GX: open URL: https://example.invalid/cb\n"), std::string::npos) << log;
  EXPECT_NE(log.find("GX: open URL: refused --manual"), std::string::npos) << log;
}

// A refused address is logged with the reason it is refused, on one line
// whatever it holds, and never reaches the opener.
TEST_F(UrlOpenerTest, ARefusedAddressIsLoggedOnOneLineWithItsReason) {
  test::ScopedEnvironment display("DISPLAY", ":7");
  const struct {
    const char* url;
    const char* line;
  } cases[] = {
      {"https://example.invalid/cb\n", "GX: open URL: refused https://example.invalid/cb\\n: it ends with a line feed\n"},
      {"https://example.invalid/cb\r?code=1",
       "GX: open URL: refused https://example.invalid/cb\\r: it holds a carriage return\n"},
      {"https://example.invalid/cb ", "GX: open URL: refused https://example.invalid/cb : it ends with a space\n"},
      {"https://example.invalid/\nGX: forged", "GX: open URL: refused https://example.invalid/\\nGX: forged: it holds a "
                                               "line feed\n"},
      {"file:///etc/passwd", "GX: open URL: refused file:///etc/passwd: not an absolute http or https address\n"},
      // The host ends at the backslash: "Secr3tA" is a port no number.
      {"http://user:Secr3tA\\@host/", "GX: open URL: refused http://@host/: its port is not a number from 1 to 65535\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(UrlOpener::open(c.url));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_NE(access((m_folder / "calls").c_str(), F_OK), 0) << "a refused address reached the opener";
}

// Under an address-space limit the thread that would reap the opener cannot
// start: nothing is started, the call says so, and once threads start again
// the address opens.
TEST_F(UrlOpenerTest, WhenNoThreadCanStartNothingIsOpenedAndTheCallSaysSo) {
  test::ScopedEnvironment display("DISPLAY", ":7");
  const test::ChildOutcome outcome = test::runWithoutRoomForThreads([] {
    std::printf("opened without room: %d\n", UrlOpener::open("http://example.invalid/a"));
    test::makeRoomForThreads();
    std::printf("opened with room: %d\n", UrlOpener::open("http://example.invalid/b"));
    return 0;
  });
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(outcome.output,
            "GX: open URL: http://example.invalid/a\n"
            "GX: open URL: cannot start the thread that waits for xdg-open (Resource temporarily unavailable); not "
            "opened\n"
            "opened without room: 0\n"
            "GX: open URL: http://example.invalid/b\n"
            "opened with room: 1\n");
  EXPECT_EQ(waitForArguments(), "1\nhttp://example.invalid/b\n");
  EXPECT_EQ(test::TemporaryFolder::read(m_folder / "calls"), "http://example.invalid/b\n") << "only the second";
}

}  // namespace
}  // namespace gx
