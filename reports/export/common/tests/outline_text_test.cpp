// The export outline tree over a prepared report's outline (numbers, counts, its HTML with
// hostile titles escaped alike in links and anchors, 100,000 siblings freed), the PDF
// number forms, the rotation, XML escaping, the text detectors and the raster operations.
#include <gtest/gtest.h>

#include <numbers>
#include <string_view>
#include <vector>

#include "reports/export/common/outline_nodes.h"
#include "reports/export/common/text_functions.h"
#include "reports/model/template/report_contracts.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report {
namespace {

TEST(ExportOutlineTest, TreeHtmlAndAnchors) {
  enginetest::EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 20);
  md->SetRowCount(1);
  ASSERT_TRUE(r.Prepare());
  CustomOutline& outline = *r.Pages().Outline();
  // The cursor decides where AddItem puts an item: LevelDown(0) enters the first item, so the
  // script title becomes its child, and LevelRoot leads back so that C follows as a sibling.
  outline.LevelRoot();
  outline.AddItem(u"A & B", 10);
  outline.LevelDown(0);
  outline.AddItem(u"<script>\"x\"", 30);
  outline.LevelRoot();
  outline.AddItem(u"C", 50);
  // BuildHTMLOutline reads the level the cursor is on, so it must stand at the root again.
  outline.LevelRoot();

  HTMLOutlineNode root;
  BuildHTMLOutline(outline, root, 0);
  ASSERT_NE(root.First, nullptr);
  // Count covers the direct children, A and C; CountTree adds the child of A.
  EXPECT_EQ(root.Count, 2);
  EXPECT_EQ(root.CountTree, 3);
  const CustomOutlineNode& a = *root.First;
  EXPECT_EQ(a.Number, 1);
  EXPECT_EQ(a.Top, 10);
  EXPECT_EQ(a.CountTree, 1);
  ASSERT_NE(a.First, nullptr);
  EXPECT_EQ(a.First->Number, 2);
  ASSERT_NE(a.Next, nullptr);
  EXPECT_EQ(a.Next->Number, 3);
  EXPECT_EQ(root.Last, a.Next.get());

  String html;
  OutlineToHTML(root.First.get(), html);
  EXPECT_EQ(html,
            u"<li><a class = \"outlineNode\" href=\"#A &amp; B\">A &amp; B</a><ul><li><a class = "
            u"\"outlineNode\" href=\"#&lt;script&gt;&quot;x&quot;\">&lt;script&gt;&quot;x&quot;</a>"
            u"</li></ul></li><li><a class = \"outlineNode\" href=\"#C\">C</a></li>");
  // Anchors in page order, each the target of its link.
  const CustomOutlineNode* current = root.First.get();
  String anchor;
  TakeOutlineAnchor(current, anchor, 25, 10, 5);
  EXPECT_EQ(anchor, u" id=\"A &amp; B\"");
  // 99 - 10 - 5 is 84, not the 30 of the current node, so no anchor is given and the node waits
  // for the next call.
  TakeOutlineAnchor(current, anchor, 99, 10, 5);
  EXPECT_EQ(anchor, u"");
  TakeOutlineAnchor(current, anchor, 45, 10, 5);
  EXPECT_EQ(anchor, u" id=\"&lt;script&gt;&quot;x&quot;\"");
  EXPECT_EQ(current, a.Next.get());  // from the last child to its parent's next sibling

  // A long chain of siblings is freed without deep recursion.
  auto big = std::make_unique<PDFOutlineNode>();
  // The chain is linked by hand through Next, with last as a plain pointer to its end. A
  // destructor that called itself for each sibling would nest 100,000 deep at the reset.
  CustomOutlineNode* last = nullptr;
  for (int i = 0; i < 100000; ++i) {
    auto n = std::make_unique<PDFOutlineNode>();
    CustomOutlineNode* raw = n.get();
    if (last)
      last->Next = std::move(n);
    else
      big->First = std::move(n);
    last = raw;
  }
  big.reset();
}

TEST(ExportTextFunctionsTest, NumbersRotationEscapingAndDetectors) {
  struct NumberCase {
    int Decimals;
    long double Value;
    const char16_t* Text;
  } numbers[] = {
      {2, 2.5L, u"2.5"},  {0, 12, u"12"},       {3, 0.1239L, u"0.124"},       {2, 3, u"3"},
      {2, -0.001L, u"0"}, {1, -7.25L, u"-7.2"}, {4, 1234567.5L, u"1234567.5"}};
  // Trailing zeros are dropped, a value that rounds to zero loses its sign, and -7.25, halfway
  // between two results, goes to the even digit.
  for (const NumberCase& c : numbers)
    EXPECT_EQ(FormatPDFNumber(c.Decimals, c.Value), c.Text) << static_cast<double>(c.Value);
  EXPECT_EQ(FormatPDFPoint({1.5L, 2}, 3), u"1.5 2");

  Rotation2D turn;
  turn.Init(0, {10, 20}, 2);
  EXPECT_EQ(turn.Matrix(), u"1 0 0 1 0 0");
  EXPECT_EQ(turn.Turn2Str({3, 4}), u"3 4");
  turn.Init(std::numbers::pi_v<long double> / 2, {10, 20}, 2);
  EXPECT_EQ(turn.Turn2Str({10, 20}), u"10 20");
  EXPECT_EQ(turn.Turn2Str({11, 20}), u"10 19");
  // Read as x' = 30 - y and y' = x + 10, the matrix keeps the centre (10, 20) in place: 30 - 20 is
  // 10 and 10 + 10 is 20.
  EXPECT_EQ(turn.Matrix(), u"0 1 -1 0 30 10");

  // Only the middle space becomes a no-break space, which is enough to keep two plain spaces from
  // standing side by side.
  EXPECT_EQ(EscapeXMLText(u"   "), u" &#160; ");
  EXPECT_EQ(EscapeXMLText(u"a\r\nb"), u"a&#10;b");
  EXPECT_EQ(EscapeXMLText(u"<a href='x'>&\"</a>\t"),
            u"&lt;a href=&apos;x&apos;&gt;&amp;&quot;&lt;/a&gt;&#9;");

  struct TagCase {
    const char16_t* Text;
    bool Has;
  } tags[] = {{u"a <b>bold</b>", true},      {u"<FONT COLOR=\"red\">x</font>", true},
              {u"line<br>break", false},     {u"no tags", false},
              {u"</b> only closing", false}, {u"<x><sup>2</sup>", true},
              {u"open < without end", false}};
  // A line break tag, a lone closing tag and an unclosed bracket do not count, while an unknown
  // tag does not hide a known one after it.
  for (const TagCase& c : tags) EXPECT_EQ(HasHTMLTags(c.Text), c.Has) << core::U8(c.Text);
  EXPECT_TRUE(HasCJKCharacters(u"a\u4E2Dz"));
  EXPECT_TRUE(HasCJKCharacters(u"\u25A0"));
  EXPECT_FALSE(HasCJKCharacters(u"abc\u00E9"));
  EXPECT_TRUE(HasPrivateUseCharacters(u"\uE123"));
  EXPECT_TRUE(HasDevanagariCharacters(u"\u0915"));
  EXPECT_FALSE(HasDevanagariCharacters(u"k"));
  EXPECT_TRUE(IsFlagSet(0b1110, 0b0110));
  // 1010 and 0110 share one bit, but both bits of the mask must be set.
  EXPECT_FALSE(IsFlagSet(0b1010, 0b0110));
  EXPECT_EQ(BackslashToSlash(u"a\\b\\c"), u"a/b/c");
}

// Each form, evaluated over the operand bytes, gives the operation's result byte, which is
// also its place in the table and the high word of its code.
TEST(ExportTextFunctionsTest, RasterOperationsTable) {
  // The eight bit positions of F0, CC and AA cover every combination of P, S and D, so the result
  // byte is the operation's truth table. DPx gives AA xor F0 = 5A, the place and high word of
  // 0x005A0049.
  const auto& operations = TernaryRasterOperations();
  for (uint32_t index = 0; index < operations.size(); ++index) {
    const TernaryRasterOperation& operation = operations[index];
    const std::string_view form = operation.Form;
    EXPECT_EQ(operation.Code >> 16, index) << form;
    std::vector<uint8_t> stack;
    for (char c : form) {
      switch (c) {
        case '0':
          stack.push_back(0x00);
          break;
        case '1':
          stack.push_back(0xFF);
          break;
        case 'P':
          stack.push_back(0xF0);
          break;
        case 'S':
          stack.push_back(0xCC);
          break;
        case 'D':
          stack.push_back(0xAA);
          break;
        case 'n':
          stack.back() = static_cast<uint8_t>(~stack.back());
          break;
        default: {
          // Any other letter takes two operands; checking first keeps back and pop_back from
          // running on an empty stack.
          ASSERT_GE(stack.size(), 2u) << form;
          const uint8_t b = stack.back();
          stack.pop_back();
          uint8_t& a = stack.back();
          a = c == 'a' ? (a & b) : c == 'o' ? (a | b) : (a ^ b);
          ASSERT_TRUE(c == 'a' || c == 'o' || c == 'x') << form;
        }
      }
    }
    ASSERT_EQ(stack.size(), 1u) << form;
    EXPECT_EQ(stack[0], index) << form;
  }

  // 0x00CC0021 has the high word of a listed operation but another low word, and the high word of
  // 0x01000042 is too large for a result byte. Both give an empty form and no operands.
  struct OperandCase {
    uint32_t Code;
    const char* Form;
    bool D, P, S;
  } cases[] = {{0x00CC0020, "S", false, false, true},  {0x00000042, "0", false, false, false},
               {0x005A0049, "DPx", true, true, false}, {0x00E20746, "DSPDxax", true, true, true},
               {0x00CC0021, "", false, false, false},  {0x01000042, "", false, false, false}};
  for (const OperandCase& c : cases) {
    EXPECT_EQ(TernaryRasterOperationForm(c.Code), c.Form) << c.Code;
    const RopOperands used = RopUsesOperands(c.Code);
    EXPECT_EQ(used.Destination, c.D) << c.Code;
    EXPECT_EQ(used.Pattern, c.P) << c.Code;
    EXPECT_EQ(used.Source, c.S) << c.Code;
  }
}

}  // namespace
}  // namespace qv::report
