// The RTF fragment reader: the element grammar as a table (tree and serialised form),
// failed and deep groups, searching and regrouping, and the font and colour tables.
#include <gtest/gtest.h>

#include <string>

#include "reports/export/rtf/rtf_fragments.h"

namespace qv::report {
namespace {

// A compact picture of a tree: {..} groups, C(name[=n]), T(text), X(hex), S(c).
std::string DumpRtfTree(const GmlRtfNode& node) {
  std::string out;
  for (int32_t i = 0; i < node.NodesCount(); ++i) {
    const GmlRtfNode& n = *node.Node(i);
    if (!out.empty()) out += ' ';
    switch (n.Kind()) {
      case GmlRtfKind::Group:
        out += "{" + DumpRtfTree(n) + "}";
        break;
      case GmlRtfKind::Text:
        out += "T(" + std::string(n.Body()) + ")";
        break;
      case GmlRtfKind::Control: {
        const auto& c = static_cast<const GmlRtfControl&>(n);
        out += "C(" + std::string(c.Header());
        if (c.HasArg()) out += "=" + std::to_string(c.Value());
        out += ")";
        break;
      }
      case GmlRtfKind::Number:
        out += "X(" + std::to_string(static_cast<const GmlRtfNumber&>(n).Value()) + ")";
        break;
      case GmlRtfKind::Symbol:
        out += std::string("S(") + static_cast<const GmlRtfSymbol&>(n).Symbol() + ")";
        break;
      case GmlRtfKind::Root:
        break;
    }
  }
  return out;
}

std::string SerializedRtf(const GmlRtf& doc) {
  std::string out;
  doc.Serialize(out);
  return out;
}

TEST(RtfFragmentsTest, GrammarTable) {
  struct Case {
    const char* text;
    const char* tree;
    const char* serialised;
  } cases[] = {
      {"{\\b bold}", "{C(b) T(bold)}", "{\\b bold}"},
      {"{\\b\\i x}", "{C(b) C(i) T(x)}", "{\\b\\i x}"},
      {"\\fs-20 a", "C(fs=-20) T(a)", "\\fs-20 a"},
      {"\\fs+20 a", "C(fs=20) T(a)", "\\fs20 a"},
      {"\\fs-x", "C(fs) T(x)", "\\fs x"},  // a sign without digits is dropped
      {"\\fs12345678901", "C(fs=1234567890) T(1)", "\\fs1234567890 1"},
      {"\\'e9\\'E9", "X(233) X(233)", "\\'e9\\'e9"},
      {"\\'zz", "S(') T(zz)", nullptr},
      {"a\\\\b\\{c\\}", "T(a) S(\\) T(b) S({) T(c) S(})", "a\\\\b\\{c\\}"},
      {"\\~\\-", "S(~) S(-)", "\\~\\-"},
      {"line\r\none", "T(line\r\none)", "lineone"},
      {"{}{\\b}", "{} {C(b)}", "{}{\\b}"},  // an empty group is a node
      {"{\\b {} x}y", "{C(b) {} T( x)} T(y)", "{\\b{} x}y"},
      {"a{\\b unclosed", "T(a)", "a"},  // the parse ends at the failed group
      {"a{{\\b}x", "T(a)", "a"},        // and so does every enclosing group
      {"ab}cd", "T(ab)", "ab"},         // a stray closing brace ends the list
      {"ab\\", "T(ab)", "ab"},          // a backslash at the end starts nothing
      {"abcdefghijklmnopqrstuvwxyzABCDEFG", "T(abcdefghijklmnopqrstuvwxyzABCDEFG)", nullptr},
  };
  for (const Case& c : cases) {
    GmlRtf doc(c.text);
    EXPECT_EQ(DumpRtfTree(doc.Root()), c.tree) << c.text;
    EXPECT_EQ(SerializedRtf(doc), c.serialised ? c.serialised : c.text) << c.text;
  }
  // A control word name of 33 letters is cut after 32.
  GmlRtf longWord("\\" + std::string(33, 'a'));
  EXPECT_EQ(DumpRtfTree(longWord.Root()), "C(" + std::string(32, 'a') + ") T(a)");
  // A text with a byte 0 inside ends there.
  GmlRtf zero(std::string("ab\0cd", 5));
  EXPECT_EQ(DumpRtfTree(zero.Root()), "T(ab)");
}

TEST(RtfFragmentsTest, ErrorsAndMessages) {
  auto messageOf = [](auto&& body) {
    try {
      body();
    } catch (const GmlRtfError& e) {
      return core::U8(e.Message());
    }
    return std::string("no error");
  };
  EXPECT_EQ(messageOf([] { GmlRtf doc("x"); }), "Range for parsing [0, 1) is out of bounds [0, 1)");
  EXPECT_EQ(messageOf([] { GmlRtf doc(""); }), "Range for parsing [0, 0) is out of bounds [0, 0)");
  GmlRtf doc("{\\b x}\\par");
  EXPECT_EQ(messageOf([&] { doc.Char(10); }), "The specified index 10 is out of bounds [0, 9]");
  EXPECT_EQ(messageOf([&] { doc.Root().Select(1, 0); }), "Invalid range of subnodes [1, 0]");
  EXPECT_EQ(messageOf([&] { doc.Root().Select(0, 2); }), "Invalid range of subnodes [0, 2]");
  EXPECT_EQ(messageOf([&] { doc.Root().Select(-1, -1); }), "Invalid range of subnodes [-1, -1]");
  std::string out;
  EXPECT_EQ(messageOf([&] { doc.Root().SerializeSubNodes(out, 2, 2); }),
            "Invalid range [2, 2] for serialization");
  EXPECT_EQ(messageOf([&] { static_cast<GmlRtfControl*>(doc.Root().Find("b"))->Value(); }),
            "RTF control word doesn't have a value");
  EXPECT_EQ(doc.Copy(8, 10), "ar");
  EXPECT_EQ(doc.Copy(10, 1), "");

  // Deep nesting stops with the reader's error at 1,000 levels instead of exhausting the
  // stack; 1,000 levels are read.
  const std::string deep = std::string(100000, '{') + "x" + std::string(100000, '}');
  EXPECT_EQ(messageOf([&] { GmlRtf d(deep); }), "RTF groups are nested deeper than 1000 levels");
  const std::string limit = std::string(1000, '{') + "x" + std::string(1000, '}');
  GmlRtf atLimit(limit);
  EXPECT_EQ(SerializedRtf(atLimit), limit);
}

TEST(RtfFragmentsTest, SearchRemoveAndRegroup) {
  GmlRtf doc("{\\rtf1{\\b one}\\pard two\\par{\\pard three}}");
  GmlRtfNode* pard = doc.Root().Find("pard");
  ASSERT_NE(pard, nullptr);
  EXPECT_EQ(pard->SelfSubIndex(), 2);
  EXPECT_EQ(doc.Root().Find("rtf")->Parent()->Kind(), GmlRtfKind::Group);
  EXPECT_EQ(doc.Root().FindAll("pard").size(), 2u);
  EXPECT_EQ(doc.Root().FindAll("pard", 1).size(), 1u);
  EXPECT_EQ(doc.Root().FindAll("").size(), 12u);  // the root and every node below it
  EXPECT_EQ(doc.Root().Find("nothing"), nullptr);

  // The nodes after the first "pard" moved into a new group, every "pard" removed.
  GmlRtfNode* parent = pard->Parent();
  const int32_t first = pard->SelfSubIndex();
  for (GmlRtfNode* p : doc.Root().FindAll("pard")) p->Remove(true);
  GmlRtfGroup group(&doc);
  while (parent->NodesCount() > first) group.Append(parent->Node(first)->Remove(false));
  std::string out;
  group.Serialize(out);
  EXPECT_EQ(out, "{two\\par{three}}");
  EXPECT_EQ(SerializedRtf(doc), "{\\rtf1{\\b one}}");

  // A replaced header is written in its replaced form.
  GmlRtfNode* b = doc.Root().Find("b");
  b->SetHeader("i");
  EXPECT_EQ(SerializedRtf(doc), "{\\rtf1{\\i one}}");
}

TEST(RtfFragmentsTest, FontAndColourTables) {
  GmlRtf doc(
      "{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f3\\fnil Symbol Name;}{\\fcharset2 "
      "NoNumber}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\f3 x}");
  ASSERT_EQ(doc.FontsCount(), 3);
  EXPECT_EQ(doc.Font(0)->Index(), 0);
  EXPECT_EQ(doc.Font(0)->Charset(), 204);
  EXPECT_EQ(doc.Font(0)->Name(), "Arial");
  EXPECT_EQ(doc.Font(1)->Index(), 3);
  EXPECT_EQ(doc.Font(1)->Charset(), 0);
  EXPECT_EQ(doc.Font(1)->Name(), "Symbol Name");
  EXPECT_EQ(doc.Font(2)->Index(), -1);
  EXPECT_EQ(doc.Font(3), nullptr);
  // The automatic colour gives no item: RTF numbers red 1 and blue 2.
  ASSERT_EQ(doc.ColorsCount(), 2);
  EXPECT_EQ(doc.Color(0)->Serialize(), "\\red255\\green0\\blue0");
  EXPECT_EQ(doc.Color(1)->Serialize(), "\\red0\\green0\\blue255");
  EXPECT_EQ(doc.Color(2), nullptr);

  GmlRtf none("{\\rtf1 plain}");
  EXPECT_EQ(none.FontsCount(), 0);
  EXPECT_EQ(none.ColorsCount(), 0);
  for (const char* bad : {"{\\colortbl;\\red1\\red2\\green0\\blue0;}", "{\\colortbl;\\red1;}"}) {
    try {
      GmlRtf doc2(bad);
      ADD_FAILURE() << bad;
    } catch (const GmlRtfError& e) {
      EXPECT_EQ(core::U8(e.Message()), "Invalid RTF color table");
    }
  }
}

}  // namespace
}  // namespace qv::report
