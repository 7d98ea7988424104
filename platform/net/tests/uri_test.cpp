/*
 * Checks the conversions between local paths, file URIs and free URI text, mostly through tables
 * of input and expected output. FileUriFromPath and PathFromFileUri are tested as counterparts,
 * ParseUri as the one that classifies and normalises text. Bad input is reported in three ways:
 * FileUriFromPath throws, PathFromFileUri returns an empty path and PercentDecode returns nullopt.
 */
#include "platform/net/uri.h"

#include <gtest/gtest.h>

namespace qv::platform::net {
namespace {

// Dot segments are resolved, a ".." above the root is dropped and a final slash is kept. "#", "?"
// and "%" are plain characters in a path, so they must be escaped or they would start a fragment,
// a query or an escape.
TEST(Uri, FileUrisFromAbsolutePathsHaveThreeSlashesAndEncodedSegments) {
  struct Case {
    const char16_t* Path;
    const char* Uri;
  } cases[] = {
      {u"/home/ana/a.png", "file:///home/ana/a.png"},
      {u"//home//ana///a.png", "file:///home/ana/a.png"},  // no four slashes
      {u"/home/./ana/../bo/a.png", "file:///home/bo/a.png"},
      {u"/../a", "file:///a"},
      {u"/", "file:///"},
      {u"/docs/", "file:///docs/"},
      {u"/a b/c#1?.png", "file:///a%20b/c%231%3F.png"},
      {u"/x/100%/ä€.png", "file:///x/100%25/%C3%A4%E2%82%AC.png"},
      {u"/keep/a+b=c;d@e:f!", "file:///keep/a+b=c;d@e:f!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileUriFromPath(c.Path), c.Uri) << core::U8(c.Path);
    // The round trip compares URIs, not paths, since normalising loses the original spelling:
    // "/home/./ana/../bo/a.png" comes back as "/home/bo/a.png".
    const String back = PathFromFileUri(core::U16(c.Uri));
    EXPECT_EQ(FileUriFromPath(back), c.Uri) << "round trip of " << c.Uri;
  }
  EXPECT_THROW(FileUriFromPath(u"relative/a.png"), UriException);
  EXPECT_THROW(FileUriFromPath(u""), UriException);
  // The length 4 is needed to carry the NUL into the string; without it the literal would end
  // after "/a", a valid path.
  EXPECT_THROW(FileUriFromPath(String(u"/a\0b", 4)), UriException);
}

// The scheme's case doesn't matter, and an empty host or "localhost" means this machine.
TEST(Uri, LocalPathsOfFileUris) {
  struct Case {
    const char16_t* Uri;
    const char16_t* Path;
  } cases[] = {
      {u"file:///home/a%20b.png", u"/home/a b.png"},
      {u"FILE:///home/a.png", u"/home/a.png"},
      {u"file:/home/a.png", u"/home/a.png"},
      {u"file://localhost/home/a.png", u"/home/a.png"},
      {u"file:////home/a.png", u"/home/a.png"},
      {u"file:///x/%C3%A4.png", u"/x/ä.png"},
      {u"file://server/share/a.png", u""},  // another host
      {u"file:///x/%00.png", u""},          // NUL
      {u"file:///x/%FF.png", u""},          // not UTF-8
      {u"file:///x/%zz.png", u""},          // broken escape
      {u"http://host/a.png", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(PathFromFileUri(c.Uri), c.Path) << core::U8(c.Uri);
}

// "%7e" is decoded because "~" needs no escape, while "%2f" stays escaped, as a real slash would
// split the segment. Scheme and host become lower case; a drive letter keeps its case.
TEST(Uri, SchemesKindsAndNormalisedForms) {
  struct Case {
    const char16_t* Text;
    UriScheme Scheme;
    UriKind Kind;
    const char* Normalized;
  } cases[] = {
      {u"  HTTP://Example.COM/a/./b/../c%7e%2f?q=1 2#f  ", UriScheme::Http, UriKind::Absolute,
       "http://example.com/a/c~%2F?q=1%202#f"},
      {u"https://h", UriScheme::Https, UriKind::Absolute, "https://h/"},
      {u"ftp://h/pub/x.gif", UriScheme::Ftp, UriKind::Absolute, "ftp://h/pub/x.gif"},
      {u"mailto:ana@example.com", UriScheme::Mailto, UriKind::Absolute, "mailto:ana@example.com"},
      {u"ws://h/s", UriScheme::Ws, UriKind::Absolute, "ws://h/s"},
      {u"x-custom:thing", UriScheme::Unknown, UriKind::Absolute, "x-custom:thing"},
      {u"media/image 1.png", UriScheme::Unknown, UriKind::Relative, "media/image%201.png"},
      {u"../pics/a.png", UriScheme::Unknown, UriKind::Relative, "../pics/a.png"},
      {u"/home/ana/a b.png", UriScheme::File, UriKind::Absolute, "file:///home/ana/a%20b.png"},
      {u"file:////home/a.png", UriScheme::File, UriKind::Absolute, "file:///home/a.png"},
      {u"C:\\pics\\a.png", UriScheme::File, UriKind::Absolute, "file:///C:/pics/a.png"},
      {u"c|/pics/a.png", UriScheme::File, UriKind::Absolute, "file:///c:/pics/a.png"},
      {u"\\\\Server\\share\\a.png", UriScheme::File, UriKind::Absolute,
       "file://server/share/a.png"},
      {u"   ", UriScheme::Unknown, UriKind::Unknown, ""},
  };
  for (const auto& c : cases) {
    const Uri u = ParseUri(c.Text);
    EXPECT_EQ(u.Scheme, c.Scheme) << core::U8(c.Text);
    EXPECT_EQ(u.Kind, c.Kind) << core::U8(c.Text);
    EXPECT_EQ(u.Normalized, c.Normalized) << core::U8(c.Text);
  }
  EXPECT_EQ(ParseUri(u"C:\\pics\\a.png").LocalPath, u"C:/pics/a.png");
  EXPECT_EQ(ParseUri(u"/home/a.png").LocalPath, u"/home/a.png");
  EXPECT_TRUE(ParseUri(u"file:///a.png?x=1").HasParameters());
  EXPECT_FALSE(ParseUri(u"file:///a.png").HasParameters());
  EXPECT_TRUE(ParseUri(u"media/a.png").LocalPath.empty());
}

TEST(Uri, PercentEncodingAndDecoding) {
  EXPECT_EQ(PercentEncode("a b/c~%"), "a%20b%2Fc~%25");
  // The second argument names characters to leave unescaped, here the slash.
  EXPECT_EQ(PercentEncode("a b/c", "/"), "a%20b/c");
  EXPECT_EQ(PercentDecode("a%20b%2fc"), "a b/c");
  // An escape cut short or with a non-hex digit fails the whole text instead of being kept as it
  // stands.
  EXPECT_EQ(PercentDecode("100%"), std::nullopt);
  EXPECT_EQ(PercentDecode("%4"), std::nullopt);
  EXPECT_EQ(PercentDecode("%g0"), std::nullopt);
}

}  // namespace
}  // namespace qv::platform::net
