#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/linux/UrlOpener.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

// A folder on the PATH whose "xdg-open" writes its argument count and its
// arguments, one per line, to a file.
class UrlOpenerTest : public ::testing::Test {
 protected:
  UrlOpenerTest() {
    const std::string script = m_folder.write(
        "bin/xdg-open", "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                            (m_folder / "args.tmp") + "\"\nmv \"" + (m_folder / "args.tmp") + "\" \"" +
                            (m_folder / "args") + "\"\n");
    chmod(script.c_str(), 0755);
  }

  std::string waitForArguments() const {
    for (int i = 0; i < 500 && access((m_folder / "args").c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

}  // namespace
}  // namespace gx
