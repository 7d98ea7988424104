// PDF417: segmentation, the three compactions, the macro block's fields and messages,
// the layout, and the check codewords over GF(929).
#include "barcodes/pdf417.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::barcode {
namespace {

std::string Types(const BarcodePDF417& p) {
  std::string s;
  for (const Segment& seg : p.Segments()) s += seg.Type;
  return s;
}

std::vector<int32_t> DataOf(const BarcodePDF417& p) {
  const std::vector<int32_t>& c = p.Codewords();
  const size_t checks = static_cast<size_t>(2 << p.ErrorLevel());
  return std::vector<int32_t>(c.begin() + 1, c.end() - static_cast<ptrdiff_t>(checks));
}

TEST(PDF417Test, CheckCodewordsMakeTheRootsOfTheGenerator) {
  const std::vector<int32_t> data = {5, 902, 138, 628, 478};
  for (int32_t level : {0, 2, 5, 8}) {
    std::vector<int32_t> word = data;
    const std::vector<int32_t> checks = PDF417CheckCodewords(data, level);
    ASSERT_EQ(checks.size(), static_cast<size_t>(2 << level));
    word.insert(word.end(), checks.begin(), checks.end());
    // The codeword polynomial, highest degree first, vanishes at 3^1 ... 3^k.
    int32_t root = 1;
    for (size_t i = 1; i <= checks.size(); ++i) {
      root = root * 3 % 929;
      int64_t value = 0;
      for (int32_t c : word) value = (value * root + c) % 929;
      EXPECT_EQ(value, 0) << "level " << level << " root " << i;
    }
  }
  EXPECT_EQ(PDF417CheckCodewords({1}, 0).size(), 2u);
}

TEST(PDF417Test, TheDefaultTextIsNumericAndLaidOutInOneColumn) {
  BarcodePDF417 p;
  EXPECT_EQ(p.Text(), u"12345678");
  EXPECT_EQ(Types(p), "N");
  EXPECT_EQ(DataOf(p), (std::vector<int32_t>{902, 138, 628, 478}));
  EXPECT_EQ(p.Codewords()[0], 5);
  EXPECT_EQ(p.ErrorLevel(), 2);
  EXPECT_EQ(p.CodeColumns(), 1);
  EXPECT_EQ(p.CodeRows(), 13);
  EXPECT_EQ(p.ModuleColumns(), 17 + 69);
  EXPECT_EQ(p.ModuleRows(), 13);
  EXPECT_EQ(p.PixelHeight(), 8);
  EXPECT_EQ(p.RowIndicators(0), std::make_pair(4, 0));    // (rows - 1) / 3, columns - 1
  EXPECT_EQ(p.RowIndicators(1), std::make_pair(6, 4));    // 3 × level + (rows - 1) % 3
  EXPECT_EQ(p.RowIndicators(5), std::make_pair(30, 36));  // the second group of three
  // A given column count without a row count is laid out automatically.
  p.SetColumns(5);
  EXPECT_EQ(p.CodeColumns(), 1);
  p.SetRows(4);
  EXPECT_EQ(p.CodeColumns(), 5);
  EXPECT_EQ(p.CodeRows(), 4);
  p.SetAspectRatio(0);
  EXPECT_EQ(p.AspectRatio(), 0.0L);  // kept while both counts are given
  p.SetRows(0);
  EXPECT_EQ(p.AspectRatio(), 0.001L);
}

TEST(PDF417Test, SegmentsAndCompactions) {
  struct Case {
    std::string Text;
    const char* Types;
    std::vector<int32_t> Data;  // empty: not checked
  };
  const Case cases[] = {
      {"ab1234567890123cd", "TNT", {}},
      {"ab123456789012cd", "T", {}},
      // A lone byte between text of 1 and 2 bytes is shifted inside the text; between 1
      // and 1 the three bytes are one byte run.
      {std::string("a\x01"
                   "bc"),
       "T",
       {27 * 30 + 0, 913, 1, 1 * 30 + 2}},
      {std::string("a\x01"
                   "b"),
       "B",
       {901, 'a', 1, 'b'}},
      {"Hello", "T", {7 * 30 + 27, 4 * 30 + 11, 11 * 30 + 14}},
      {"AB,C", "T", {0 * 30 + 1, 28 * 30 + 13, 28 * 30 + 2}},
  };
  for (const Case& c : cases) {
    BarcodePDF417 p;
    p.SetCodePage(28591);
    p.SetText(core::String(c.Text.begin(), c.Text.end()));
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Types(p), c.Types);
    if (!c.Data.empty()) {
      EXPECT_EQ(DataOf(p), c.Data);
    }
  }
  // Six bytes as one 48-bit number in five base-900 digits.
  BarcodePDF417 b;
  b.SetCompactionMode(PDF417CompactionMode::Binary);
  b.SetCodePage(28591);
  b.SetText(u"\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF");
  const int64_t all = 0xFFFFFFFFFFFFLL;
  EXPECT_EQ(DataOf(b), (std::vector<int32_t>{924, static_cast<int32_t>(all / 900 / 900 / 900 / 900),
                                             static_cast<int32_t>(all / 900 / 900 / 900 % 900),
                                             static_cast<int32_t>(all / 900 / 900 % 900),
                                             static_cast<int32_t>(all / 900 % 900),
                                             static_cast<int32_t>(all % 900)}));
  // Forced numeric compaction refuses letters instead of miscounting them.
  BarcodePDF417 n;
  n.SetCompactionMode(PDF417CompactionMode::Numeric);
  EXPECT_EQ(n.Segments().size(), 1u);
  n.SetText(u"12a4");
  EXPECT_EQ(n.ErrorText(), u"Numeric compaction needs digits only.");
}

TEST(PDF417Test, LimitsAndTheMacroFields) {
  BarcodePDF417 p;
  p.SetText(u"");
  EXPECT_EQ(p.ErrorText(), u"Text cannot be null.");
  p.SetText(core::String(5421, u'1'));
  EXPECT_EQ(p.ErrorText(), u"The text is too big.");
  EXPECT_EQ(p.Segments().size(), 0u);   // refused before segmentation
  p.SetText(core::String(2000, u'a'));  // text compaction overflows
  EXPECT_EQ(p.ErrorText(), u"The text is too big.");
  EXPECT_EQ(p.Segments().size(), 1u);
  p.SetText(core::String(2000, u'1'));  // numeric: 2000 digits in 683 codewords
  EXPECT_NE(p.ErrorText(), u"The text is too big.");
  EXPECT_EQ(p.CodeColumns() * p.CodeRows(), static_cast<int32_t>(p.Codewords().size()));

  p.SetText(u"AB");
  MacroInfo& macro = p.GetMacroInfo();
  macro.SetMacroPDF(true);
  EXPECT_EQ(p.ErrorText(), u"RequiredFields.SegmentIndex must be in [1; 99999]");
  macro.RequiredFields().SetSegmentIndex(1);
  EXPECT_EQ(p.ErrorText(), u"RequiredFields.FileID Length must be [1; 30]");
  macro.RequiredFields().SetFileID(u"12a");
  EXPECT_EQ(p.ErrorText(), u"RequiredFields.FileID must contain only numbers");
  macro.RequiredFields().SetFileID(u"900");
  EXPECT_EQ(p.ErrorText(),
            u"RequiredFields.FileID is processed in triplets. Triplet must have value (0; 899). "
            u"Triplet number 1 has value 900.");
  macro.RequiredFields().SetFileID(u"1234");
  macro.RequiredFields().SetLastSegment(true);
  macro.OptionalFields().SetSegmentCount(3);
  EXPECT_EQ(DataOf(p), (std::vector<int32_t>{1, 928, 111, 100, 123, 400, 923, 1, 111, 103, 922}));

  // An over-long macro block is refused like an over-long text.
  macro.OptionalFields().SetSegmentCount(0);
  macro.RequiredFields().SetLastSegment(false);
  p.SetText(core::String(2640, u'1'));  // 902 codewords and a block of 5 fit
  EXPECT_NE(p.ErrorText(), u"The text is too big.");
  p.SetText(core::String(2700, u'1'));  // 923 do not
  EXPECT_EQ(p.ErrorText(), u"The text is too big.");
}

}  // namespace
}  // namespace qv::barcode
