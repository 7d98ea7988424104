// Collapsing "." and ".." in absolute paths; paths relative to a folder.
#include <gtest/gtest.h>

#include "platform/storage/path_utils.h"

namespace qv::platform::storage {
namespace {

TEST(PathUtilsTest, NormalizePath) {
  struct Case {
    const char16_t* Path;
    const char16_t* Expected;
  };
  // A trailing slash is kept, a doubled one collapses, and ".." at the root is dropped. In the
  // third case the two ".." remove c and then b, which leaves /a/d.zrt.
  const Case cases[] = {
      {u"/a/b/../c", u"/a/c"},
      {u"/a/./c", u"/a/c"},
      {u"/a/b/c/../../d.zrt", u"/a/d.zrt"},
      {u"/../x", u"/x"},  // nothing above the root
      {u"/a//b", u"/a/b"},
      {u"/a/b/", u"/a/b/"},
      {u"/", u"/"},
      {u"reports/a.zrt", u"reports/a.zrt"},  // relative: unchanged
      {u"../a.zrt", u"../a.zrt"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizePath(c.Path), c.Expected) << core::U8(c.Path);
}

TEST(PathUtilsTest, ExtractRelativePath) {
  struct Case {
    const char16_t* Base;
    const char16_t* Path;
    const char16_t* Expected;
  };
  // The base is a folder with or without its final slash. From /r/child, one step up reaches the
  // shared /r, hence ../lib. Dots in the path are collapsed as well: /r/a/./b/../p.zrt counts as
  // /r/a/p.zrt.
  const Case cases[] = {
      {u"/r/child/", u"/r/child/parent.zrt", u"parent.zrt"},
      {u"/r/child", u"/r/lib/parent.zrt", u"../lib/parent.zrt"},
      {u"/r/a/b/", u"/x.zrt", u"../../../x.zrt"},
      {u"/r/", u"/r/a/./b/../p.zrt", u"a/p.zrt"},
      {u"/r/", u"lib/p.zrt", u"lib/p.zrt"},              // not absolute: unchanged
      {u"/rep/", u"/report/p.zrt", u"../report/p.zrt"},  // whole segments only
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExtractRelativePath(c.Base, c.Path), c.Expected) << core::U8(c.Path);
}

}  // namespace
}  // namespace qv::platform::storage
