// The root element read from an XML file's first bytes, which routes files whose extension
// does not tell their application.
#include <gtest/gtest.h>

#include <string>

#include "shell/file_routing.h"
#include "tests/support/temp_dir.h"

namespace qv::shell {
namespace {

// For ASCII text only: after the byte order mark FF FE, each character is followed by a zero byte,
// so "<P" becomes FF FE 3C 00 50 00.
std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// In the second case the first > after DOCTYPE closes the ENTITY inside the brackets, so a skip to
// the nearest > would stop too early. In the third, the default namespace is a decoy: the prefix p
// selects the namespace and is left out of the name.
TEST(XmlRootElement, NameAndNamespacePastWhatMayComeFirst) {
  constexpr char kMsp[] = "http://schemas.microsoft.com/project";
  const struct {
    std::string head;
    const char16_t* name;
    const char* ns;
  } cases[] = {
      {"<Project xmlns=\"http://schemas.microsoft.com/project\"/>", u"Project", kMsp},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- made by hand -->\n"
       "<!DOCTYPE Project [<!ENTITY a \"b\">]>\n<Project xmlns='http://schemas.microsoft.com/"
       "project'>",
       u"Project", kMsp},
      {"<p:Project xmlns=\"urn:other\" xmlns:p=\"http://schemas.microsoft.com/project\">",
       u"Project", kMsp},
      {"<Project><Name>no namespace</Name></Project>", u"Project", ""},
      {Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Project "
               "xmlns=\"http://schemas.microsoft.com/project\">"),
       u"Project", kMsp},
      // Cut off inside the start tag: the name stands, the namespace is not known.
      {"<Project xmlns=\"http://schemas.mic", u"Project", ""},
      {"plain text", u"", ""},
      {"<!-- a comment that never ends", u"", ""},
      {"", u"", ""},
  };
  for (const auto& c : cases) {
    const XmlRootElement root = ReadXmlRootElement(c.head);
    EXPECT_EQ(root.Name, c.name) << c.head;
    EXPECT_EQ(core::U8(root.Namespace), c.ns) << c.head;
  }
}

// Code 0 means that the content names no application. A missing file gives the same 0 instead of
// an exception, so a caller cannot tell the two apart by the result.
TEST(XmlRootElement, OnlyMsProjectPlansAskForProject) {
  qv::test::TempDir dir;
  EXPECT_EQ(ApplicationCodeByContent(
                dir.Write(u"plan.xml", "<Project xmlns=\"http://schemas.microsoft.com/project\">")),
            6);
  EXPECT_EQ(ApplicationCodeByContent(dir.Write(u"feed.xml", "<rss/>")), 0);
  EXPECT_EQ(ApplicationCodeByContent(dir.File(u"missing.xml")), 0);
}

}  // namespace
}  // namespace qv::shell
