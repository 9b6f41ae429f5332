/*
 * Checks that a board's file one byte over the size limit is refused with a log line, while a
 * board without a file reads as empty and logs nothing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/platform/linux/Pasteboard.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

// Boards under a folder of the test's own, the runtime folder put back after.
class FilePasteboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    m_hadRuntime = runtime != nullptr;
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    if (runtime) m_runtime = runtime;
    setenv("XDG_RUNTIME_DIR", m_folder.path().c_str(), 1);
  }
  void TearDown() override {
    if (m_hadRuntime) {
      setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  test::TemporaryFolder m_folder;
  std::string m_runtime;
  // Keeps a variable that was unset apart from one set to an empty string, so TearDown restores
  // either exactly.
  bool m_hadRuntime = false;
};

TEST_F(FilePasteboardTest, BoardFileLargerThanABoardCanUseIsRefusedWithALogLine) {
  FilePasteboard board("game");
  ASSERT_TRUE(board.setData("message", "kind"));
  ASSERT_EQ(board.dataForType("kind"), std::string("message"));
  // 16 << 20 is 16777216, so this is one byte over. The valid contents stay at the front, which
  // leaves the size as the reason for the refusal.
  ASSERT_EQ(truncate(board.path().c_str(), (off_t{16} << 20) + 1), 0);  // then zeros, sparse
  testing::internal::CaptureStdout();
  EXPECT_FALSE(board.dataForType("kind").has_value());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: board file " + board.path() +
                                                        " cannot be read: 16777217 bytes, over the 16777216 this "
                                                        "kind of file can use\n");
  // A board nobody wrote is empty, without a line.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(FilePasteboard("other").dataForType("kind").has_value());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace gx
