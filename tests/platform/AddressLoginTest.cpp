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

// The browser engine tells a server asking for a login by its scheme, host
// and port, the port 0 for the scheme's own.
TEST(AddressLoginTest, IsForTheServerOfItsAddressAloneWithTheSchemesOwnPortFilledIn) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
    bool isFor;
  };
  const Case cases[] = {
      {"http://alice:pw@127.0.0.1/login", "http", "127.0.0.1", 0, true},
      {"http://alice:pw@127.0.0.1/login", "http", "127.0.0.1", 80, true},
      {"http://alice:pw@127.0.0.1:80/login", "http", "127.0.0.1", 0, true},
      {"https://alice:pw@example.invalid/", "https", "example.invalid", 0, true},
      {"https://alice:pw@example.invalid/", "https", "example.invalid", 443, true},
      {"HTTPS://alice:pw@Example.Invalid:8443/", "https", "EXAMPLE.invalid", 8443, true},
      {"http://alice:pw@[::1]:8080/", "http", "::1", 8080, true},
      {"http://alice:pw@[::1]/", "http", "[::1]", 0, true},
      {"http://alice:pw@127.0.0.1:8080/", "http", "127.0.0.1", 8080, true},
      // Another scheme on the same host and port.
      {"https://alice:pw@127.0.0.1:8080/", "http", "127.0.0.1", 8080, false},
      {"https://alice:pw@example.invalid/", "http", "example.invalid", 443, false},
      {"http://alice:pw@example.invalid/", "https", "example.invalid", 0, false},
      // Another port, or the other scheme's own.
      {"http://alice:pw@127.0.0.1/", "http", "127.0.0.1", 8080, false},
      {"http://alice:pw@127.0.0.1/", "http", "127.0.0.1", 443, false},
      {"http://alice:pw@127.0.0.1:8080/", "http", "127.0.0.1", 0, false},
      // Another host.
      {"http://alice:pw@127.0.0.1/", "http", "127.0.0.2", 0, false},
      {"http://alice:pw@example.invalid/", "http", "example.invalid.evil.test", 0, false},
      // No login, or an address that does not read plainly.
      {"http://127.0.0.1/", "http", "127.0.0.1", 0, false},
      {"http://alice:pw@127.0.0.1:99999/", "http", "127.0.0.1", 0, false},
      {"ftp://alice:pw@127.0.0.1/", "ftp", "127.0.0.1", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddressLogin::split(c.url).isFor(c.scheme, c.host, c.port), c.isFor)
        << c.url << " asked by " << c.scheme << "://" << c.host << ":" << c.port;
  }
}

}  // namespace
}  // namespace gx
