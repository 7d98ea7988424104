// The plain-text table: columns padded to their widest text (merged areas share theirs),
// or cells joined by a separator, in UTF-16 with its mark by default.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

// While the workbook exports (memory reduced), the width pass keeps no texts for the
// write pass, which formats each cell again: the file is the same.
TEST_F(TxtFormatTest, AnExportKeepsNoShownTexts) {
  for (int32_t r = 0; r < 40; ++r) S().CreateCell(r, r % 3)->SetAsFloat(r * 1.25);
  class TxtWatchedStream final : public core::MemoryStream {
   public:
    std::function<void()> OnWrite;
    int64_t Write(const void* buffer, int64_t count) override {
      if (OnWrite) OnWrite();
      return core::MemoryStream::Write(buffer, count);
    }
  };
  std::vector<uint8_t> written[2];
  for (const bool exporting : {false, true}) {
    SCOPED_TRACE(exporting ? "exporting" : "saving");
    book.SetState(SpreadSheetState::sssExporting, exporting);
    TxtWatchedStream stream;
    SpreadSheetTXTWriter writer(&book, stream);
    size_t most = 0;
    stream.OnWrite = [&] { most = std::max(most, writer.KeptTextLength()); };
    writer.WriteData();
    EXPECT_EQ(most > 0, !exporting);
    written[exporting] = stream.Data();
  }
  book.SetState(SpreadSheetState::sssExporting, false);
  EXPECT_EQ(written[0], written[1]);
}

}  // namespace
}  // namespace qv::sheet
