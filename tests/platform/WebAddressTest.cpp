#include <gtest/gtest.h>

#include <string>

#include "engine/platform/linux/WebAddress.h"

namespace gx {
namespace {

TEST(WebAddressTest, ParsesSchemeHostPortAndPath) {
  const auto address = WebAddress::parse("HTTPS://M.Example:8443/a/./b/../c?code=1#top");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->scheme, "https");
  EXPECT_EQ(address->host, "m.example");
  EXPECT_EQ(address->port, 8443);
  EXPECT_EQ(address->path, "/a/c");
  EXPECT_EQ(WebAddress::parse("http://m.example")->port, 80);
  EXPECT_EQ(WebAddress::parse("https://m.example?x=1")->path, "/");
  EXPECT_EQ(WebAddress::parse("https://[::1]:99/x")->host, "[::1]");
}

TEST(WebAddressTest, OnlyAbsoluteHttpAddressesWithAHostAreWebAddresses) {
  struct Case {
    const char* url;
    bool web;
  };
  const Case cases[] = {
      {"http://example.invalid/", true},
      {"https://example.invalid:1/a b", true},
      {"file:///etc/passwd", false},
      {"/usr/share/applications/x.desktop", false},
      {"smb://127.0.0.1/share", false},
      {"--manual", false},
      {"-http://example.invalid/", false},
      {" http://example.invalid/", false},
      {"http:example.invalid", false},
      {"http:///path", false},
      {"https://user@example.invalid/", false},
      {"https://example.invalid:0/", false},
      {"https://example.invalid:65536/", false},
      {"https://example.invalid:8o/", false},
      {"https://exa%6dple.invalid/", false},
      {"javascript://example.invalid/%0aalert(1)", false},
      {"", false},
      // A browser drops tabs and line breaks anywhere and controls and spaces
      // at either end: the address it loads is not the text given.
      {"https://example.invalid/\n", false},
      {"https://example.invalid/a\rb", false},
      {"https://exam\tple.invalid/", false},
      {"https://example.invalid/ ", false},
      {"https://example.invalid/\x1f", false},
      {"\x01https://example.invalid/", false},
      {"https://example.invalid/a\x01" "b", true},
  };
  for (const auto& c : cases) EXPECT_EQ(WebAddress::isWebAddress(c.url), c.web) << c.url;
}

TEST(WebAddressTest, ARefusalSaysWhyAndAnAcceptedAddressHasNone) {
  struct Case {
    const char* url;
    const char* refusal;
  };
  const Case cases[] = {
      {"https://example.invalid/a?b=c", ""},
      {"https://example.invalid/\n", "it ends with a line feed"},
      {"https://example.invalid/\r", "it ends with a carriage return"},
      {"https://example.invalid/ ", "it ends with a space"},
      {"https://example.invalid/\x7f", ""},  // not a control character to a browser's address reader
      {" https://example.invalid/", "it begins with a space"},
      {"\x01https://example.invalid/", "it begins with a control character (0x01)"},
      {"https://exam\tple.invalid/", "it holds a tab"},
      {"https://example.invalid/a\nb", "it holds a line feed"},
      {"file:///etc/passwd", "not an absolute http or https address"},
      {"http:example.invalid", "not an absolute http or https address"},
      {"", "not an absolute http or https address"},
      {"https://user@example.invalid/", "it names a user before its host"},
      {"http:///path", "it has no host"},
      {"https://exa%6dple.invalid/", "its host holds characters no host name has"},
      {"https://example.invalid:0/", "its port is not a number from 1 to 65535"},
      {"https://example.invalid:8o/", "its port is not a number from 1 to 65535"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WebAddress::refusal(c.url), c.refusal) << loggedAddress(c.url);
    EXPECT_EQ(WebAddress::isWebAddress(c.url), std::string(c.refusal).empty()) << loggedAddress(c.url);
  }
}

TEST(WebAddressTest, ALoggedAddressKeepsToOneLineAndLeavesOutItsQuery) {
  struct Case {
    const char* url;
    const char* logged;
  };
  const Case cases[] = {
      {"https://example.invalid/cb?code=c0de#frag", "https://example.invalid/cb"},
      {"https://example.invalid/\n", "https://example.invalid/\\n"},
      {"https://example.invalid/\r\nGX: forged", "https://example.invalid/\\r\\nGX: forged"},
      {"https://exam\tple.invalid/ ", "https://exam\\tple.invalid/ "},
      {"\x01https://x/\x1b[31m\x7f", "\\x01https://x/\\x1b[31m\\x7f"},
      {"https://x/\xe5\x85\xac", "https://x/\xe5\x85\xac"},  // UTF-8 stays as it is
      {"https://x/a\\b", "https://x/a\\b"},
  };
  for (const auto& c : cases) EXPECT_EQ(loggedAddress(c.url), c.logged);
}

TEST(WebAddressTest, ALoggedAddressNamesNoUserNorPassword) {
  struct Case {
    const char* url;
    const char* logged;
  };
  const Case cases[] = {
      {"https://user:secret@example.invalid/", "https://@example.invalid/"},
      {"https://user@example.invalid:8443/a", "https://@example.invalid:8443/a"},
      {"http://u:p@ss@example.invalid", "http://@example.invalid"},  // the last '@' ends them
      {"HTTPS://user:secret@example.invalid", "HTTPS://@example.invalid"},
      {"ftp://user:secret@example.invalid/f", "ftp://@example.invalid/f"},
      {"https:user:secret@example.invalid/", "https:@example.invalid/"},  // no slashes, as a browser reads it
      {"https:\\\\user:secret@example.invalid\\x", "https:\\\\@example.invalid\\x"},
      {"//user:secret@example.invalid/", "//@example.invalid/"},
      {" https://user:secret@example.invalid/", " https://@example.invalid/"},
      {"ht\ttps://user:secret@example.invalid/", "ht\\ttps://@example.invalid/"},
      {"https://user:sec\nret@example.invalid/", "https://@example.invalid/"},
      {"https://user:secret@/", "https://@/"},
      {"mailto:someone@example.invalid", "mailto:@example.invalid"},
      // Only http, https, ws, wss, ftp and file end the host at a backslash:
      // for any other scheme a backslash is part of the user name or password.
      {"myapp://user:pa\\ssecret@host/x", "myapp://@host/x"},
      {"git+ssh://us\\er@x:p%40secret\\@host:22/r", "git+ssh://@host:22/r"},
      {"MyApp://%5Cuser%40\\:%25secret@host", "MyApp://@host"},
      {"foo://example.invalid\\secret@evil.test/", "foo://@evil.test/"},
      {"myapp://\\:secret@host", "myapp://@host"},
      {"my\tapp://\\secret@host/x", "my\\tapp://@host/x"},
      {"x-y.z:/\n/us%er:secret\\@host", "x-y.z:/\\n/@host"},
      {"Ht\ttp:\\\\user:secret@example.invalid\\x", "Ht\\ttp:\\\\@example.invalid\\x"},
      // A backslash, '?' or '#' would end the host for a browser, which then
      // refuses the address; the log still drops all before the '@'.
      {"http://user:secret\\@host/", "http://@host/"},
      {"https://user:secret\\@host\\x", "https://@host\\x"},
      {"http:\\\\user:secret\\@host/", "http:\\\\@host/"},
      {"wss://user:secret\\@host/x", "wss://@host/x"},
      {"https://user:secret?@host/", "https://@host/"},
      {"https://user:secret#@host/", "https://@host/"},
      {"https://user:secret\\?#@host", "https://@host"},
      // The cost: before a '/', an '@' in a path or query takes the host with it.
      {"WS://example.invalid\\a@b", "WS://@b"},
      {"https://example.invalid?to=a@b", "https://@b"},
      {"https://example.invalid/a@b", "https://example.invalid/a@b"},  // a path's '@' names no user
      {"https://example.invalid/?to=user:secret@x#a@b", "https://example.invalid/"},
      {"https://example.invalid/", "https://example.invalid/"},
  };
  for (const auto& c : cases) {
    const std::string logged = loggedAddress(c.url);
    EXPECT_EQ(logged, c.logged);
    EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
  }
}

TEST(WebAddressTest, ASiteHoldsOnlyItsOwnSchemeHostPortAndPathSegments) {
  struct Case {
    const char* url;
    const char* site;
    bool within;
  };
  const Case cases[] = {
      {"https://m.example/x?code=1", "https://m.example", true},
      {"https://M.EXAMPLE:443/", "https://m.example/", true},
      {"https://m.example.evil.test/x?code=1", "https://m.example", false},
      {"https://m.example@evil.test/x", "https://m.example", false},
      {"https://evil.test\\@m.example/x", "https://m.example", false},
      {"https://evil.test/m.example", "https://m.example", false},
      {"https://m.example:444/", "https://m.example", false},
      {"http://m.example/", "https://m.example", false},
      {"https://m.example/app", "https://m.example/app", true},
      {"https://m.example/app/x", "https://m.example/app/", true},
      {"https://m.example/apple", "https://m.example/app", false},
      {"https://m.example/app/../evil", "https://m.example/app", false},
      {"https://m.example/app/%2e%2e/evil", "https://m.example/app", false},
      {"https://m.example\\app\\x", "https://m.example/app", true},
      {"https://m.example/app\\.\t.\\..\\x", "https://m.example/app", false},
      {"https://m.example/app/.\n./x", "https://m.example/app", false},
      {"https://m.example/app/.. ", "https://m.example/app", false},
      {"https://m.example/x", "not a site", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WebAddress::isWithin(c.url, c.site), c.within) << c.url << " on " << c.site;
}

}  // namespace
}  // namespace gx
