// The plain-text table: columns padded to their widest text (merged areas share theirs),
// or cells joined by a separator, in UTF-16 with its mark by default.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "platform/text/encoding.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/text/txt_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {
namespace {

class TxtFormatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  void SetUp() override { book.CreateNew(); }
  void TearDown() override { TXTFormatSettings() = SpreadSheetTXTFormatSettings(); }

  std::vector<uint8_t> WriteBytes() {
    core::MemoryStream stream;
    book.SaveToStream(stream, &SpreadSheetTXTFormat::Instance());
    return stream.Data();
  }
  // The output read back as UTF-8 (the default UTF-16 without its mark).
  std::string WriteText() {
    const std::vector<uint8_t> bytes = WriteBytes();
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
      return core::U8(platform::text::Encoding::Unicode().GetString(
          std::span<const uint8_t>(bytes).subspan(2)));
    return std::string(bytes.begin(), bytes.end());
  }
  SpreadSheetTableView& S() { return *book.ActiveSheetAsTable(); }
  CustomSpreadSheet book;
};

TEST_F(TxtFormatTest, ColumnsLineUpOrAreJoined) {
  S().CreateCell(0, 0)->SetAsString(u"a");
  S().CreateCell(0, 1)->SetAsString(u"bcd");
  S().CreateCell(1, 0)->SetAsString(u"ef");
  const std::vector<uint8_t> bytes = WriteBytes();
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(WriteText(), "a   bcd  \r\nef       \r\n");

  TXTFormatSettings().Separator = u"\t";
  TXTFormatSettings().BeginString = u"[";
  TXTFormatSettings().EndString = u"]";
  TXTFormatSettings().Encoding = &platform::text::Encoding::Default();
  EXPECT_EQ(WriteText(), "[a]\t[bcd]\r\n[ef]\t[]\r\n");
}

TEST_F(TxtFormatTest, AMergedAreaSharesItsWidth) {
  S().CreateCell(0, 0)->SetAsString(u"123456789");
  S().MergedCells().Add(Area{0, 0, 2, 0});
  S().CreateCell(1, 2)->SetAsString(u"x");
  // Each of the three columns is 3 wide: 9 / 3.
  EXPECT_EQ(WriteText(), "123456789          \r\n          x    \r\n");
}

}  // namespace
}  // namespace qv::sheet
