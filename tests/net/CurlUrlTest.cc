#include "net/CurlUrl.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <utility>
#include <vector>

namespace tamzo::testing {
namespace {

TEST(CurlUrlTest, TakesHttpAndHttpsApart) {
  const auto url = CurlUrl::parse("HTTPS://us%20er:p%40ss@Ads.Example:8443/a?b#c");
  ASSERT_TRUE(url);
  EXPECT_TRUE(url->isHttps());
  EXPECT_EQ(url->host(), "Ads.Example");
  EXPECT_TRUE(url->hasUser());
  EXPECT_EQ(url->user(), "us er");
  EXPECT_EQ(url->password(), "p@ss");
  const auto plain = CurlUrl::parse("http://[::1]/");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->isHttps());
  EXPECT_FALSE(plain->hasUser());
  EXPECT_EQ(plain->user(), "");
  EXPECT_EQ(plain->host(), "[::1]");
}

TEST(CurlUrlTest, AnythingElseIsNone) {
  for (const char* text : {"", "http://", "ftp://a/", "file:///etc/passwd", "http://a:b:c/",
                           "http://a:99999/", "http://a b/", "mailto:a@b", "//a/b"}) {
    EXPECT_FALSE(CurlUrl::parse(text)) << text;
  }
}

TEST(CurlUrlTest, ARedirectIsResolvedAgainstWhereItCameFrom) {
  const auto url = CurlUrl::parse("http://u:p@a.example:81/b/c?d#e");
  ASSERT_TRUE(url);
  const std::vector<std::pair<const char*, const char*>> rows{
      {"x", "http://u:p@a.example:81/b/x"},
      {"/x y", "http://u:p@a.example:81/x%20y"},
      {"?q", "http://u:p@a.example:81/b/c?q"},
      {"../x", "http://u:p@a.example:81/x"},
      {"//b.example/x", "http://b.example/x"},
      {"https://b.example", "https://b.example/"},
      {"/\xC3\xA4", "http://u:p@a.example:81/%c3%a4"},
  };
  for (const auto& [location, wanted] : rows) {
    const auto to = url->resolve(location);
    ASSERT_TRUE(to) << location;
    EXPECT_EQ(to->text(), wanted) << location;
  }
  for (const char* location :
       {"ftp://a/", "file:///x", "javascript:1", "data:,x", "http://a:b:c/"}) {
    EXPECT_FALSE(url->resolve(location)) << location;
  }
}

TEST(CurlUrlTest, AnOriginIsSchemeHostAndPort) {
  const auto url = CurlUrl::parse("http://a.example/x");
  ASSERT_TRUE(url);
  EXPECT_TRUE(url->hasOriginOf(*CurlUrl::parse("http://A.example:80/y")));
  EXPECT_FALSE(url->hasOriginOf(*CurlUrl::parse("https://a.example/x")));
  EXPECT_FALSE(url->hasOriginOf(*CurlUrl::parse("https://a.example:80/x")));
  EXPECT_FALSE(url->hasOriginOf(*CurlUrl::parse("http://a.example:81/x")));
  EXPECT_FALSE(url->hasOriginOf(*CurlUrl::parse("http://b.example/x")));
}

// The tests run as a program does that never sets a locale.
TEST(CurlUrlTest, ANameInAnyAlphabetIsMadeAscii) {
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  for (const char* text : {"http://b\xC3\xBC"
                           "cher.example/\xC3\xBC",
                           "http://b%C3%BCcher.example/%C3%BC",
                           "http://B\xC3\x9C"
                           "CHER.example/"}) {
    const auto url = CurlUrl::parse(text);
    ASSERT_TRUE(url) << text;
    EXPECT_EQ(url->host(), "xn--bcher-kva.example") << text;
  }
  EXPECT_EQ(asciiHost("b\xC3\xBC"
                      "cher.example"),
            "xn--bcher-kva.example");
  EXPECT_EQ(asciiHost("b.example"), "b.example");
  EXPECT_EQ(asciiHost("\xFF"), "\xFF") << "what is no name stays";
}

}  // namespace
}  // namespace tamzo::testing
