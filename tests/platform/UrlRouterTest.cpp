#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/linux/UrlRouter.h"

namespace gx {
namespace {

// A web address the router refuses is logged with the reason, on one line
// whatever it holds, and never reaches the web opener.
TEST(UrlRouterTest, ARefusedWebAddressIsLoggedOnOneLineWithItsReason) {
  UrlRouter router;
  std::vector<std::string> opened;
  router.setWebOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  const struct {
    const char* url;
    const char* line;
  } cases[] = {
      {"https://example.invalid/cb\n", "GX: not a web address: https://example.invalid/cb\\n: it ends with a line feed\n"},
      {"https://example.invalid/cb\r", "GX: not a web address: https://example.invalid/cb\\r: it ends with a carriage "
                                       "return\n"},
      {"https://example.invalid/cb ", "GX: not a web address: https://example.invalid/cb : it ends with a space\n"},
      {"http://us\ter@example.invalid/?code=1",
       "GX: not a web address: http://@example.invalid/: it holds a tab\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(router.openURL(c.url));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(router.openURL("https://example.invalid/cb"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/cb"});
}

// Addresses of other apps' schemes are logged on one line too.
TEST(UrlRouterTest, AnAddressNoAppOpensIsLoggedOnOneLine) {
  UrlRouter router;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(router.openURL("nowhere://x\ny?secret=1"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: no app opens nowhere://x\\ny\n");
}

}  // namespace
}  // namespace gx
