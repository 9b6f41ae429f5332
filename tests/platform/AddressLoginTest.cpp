#include <gtest/gtest.h>

#include <string>

#include "engine/platform/linux/AddressLogin.h"

namespace gx {
namespace {

TEST(AddressLoginTest, TakesTheUserNameAndPasswordOutAsABrowserFindsThem) {
  struct Case {
    const char* url;
    const char* address;
    bool named;
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {"http://alice:pw@127.0.0.1:8080/page.html?q=tok#frag", "http://127.0.0.1:8080/page.html?q=tok#frag", true,
       "alice", "pw"},
      {"https://bob@example.invalid/", "https://example.invalid/", true, "bob", ""},
      {"http://:@example.invalid/", "http://example.invalid/", true, "", ""},
      // Decoded; the first ':' parts them; the last '@' before the host.
      {"http://a%40b:p%3As%25s@example.invalid/", "http://example.invalid/", true, "a@b", "p:s%s"},
      {"http://a@b:c:d@e@example.invalid/x", "http://example.invalid/x", true, "a@b", "c:d@e"},
      {"http://u:100%zz@example.invalid/", "http://example.invalid/", true, "u", "100%zz"},
      // Slashes of either kind, any number, after any letter case of scheme.
      {"HTTP:\\\\u:p@example.invalid\\x", "HTTP:\\\\example.invalid\\x", true, "u", "p"},
      {"http:///u:p@example.invalid/", "http:///example.invalid/", true, "u", "p"},
      {" http://u:p@example.invalid/", " http://example.invalid/", true, "u", "p"},
      // A browser drops tabs and line breaks, here too.
      {"http://u\t:p\n@example.invalid/", "http://example.invalid/", true, "u", "p"},
      // An '@' after the host is no login.
      {"https://example.invalid/a@b", "https://example.invalid/a@b", false, "", ""},
      {"https://example.invalid\\a@b", "https://example.invalid\\a@b", false, "", ""},
      {"https://example.invalid?x=a@b", "https://example.invalid?x=a@b", false, "", ""},
      {"https://example.invalid#a@b", "https://example.invalid#a@b", false, "", ""},
      {"https://example.invalid/", "https://example.invalid/", false, "", ""},
      {"", "", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const AddressLogin login = AddressLogin::split(c.url);
    EXPECT_EQ(login.address, c.address);
    EXPECT_EQ(login.named, c.named);
    EXPECT_EQ(login.user, c.user);
    EXPECT_EQ(login.password, c.password);
  }
}

}  // namespace
}  // namespace gx
