// The XLS and XLT formats in the repository: found by their extensions after XLSX and
// XLTX, saving through the XLS writer with its warnings kept on the workbook, opening
// through the XLS reader, and the compound-file check.
#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/storage/compound_file.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/xls_format.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

class XlsFormatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
};

TEST_F(XlsFormatTest, SavingByExtensionWritesACompoundFileAndKeepsTheWarnings) {
  const SpreadSheetFormatsRepository& repository = SpreadSheetFormatsRepository::Instance();
  int32_t xltx = -1;
  for (int32_t i = 0; i < repository.Count(); ++i)
    if (repository.Items(i) == &SpreadSheetXLTXFormat::Instance()) xltx = i;
  ASSERT_GE(xltx, 0);
  ASSERT_LT(xltx + 2, repository.Count());
  EXPECT_EQ(repository.Items(xltx + 1), &SpreadSheetXLSFormat::Instance());
  EXPECT_EQ(repository.Items(xltx + 2), &SpreadSheetXLTFormat::Instance());

  test::TempDir dir;
  for (const char16_t* name : {u"book.xls", u"BOOK.XLT"}) {
    CustomSpreadSheet book;
    book.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsString(u"kept");
    book.ActiveSheetAsTable()->CreateCell(70000, 0)->SetAsFloat(1);
    const core::String path = dir.File(name);
    book.SaveToFile(path);
    // What the format cannot hold: one warning, kept for the Sheets window to show.
    ASSERT_EQ(book.FileWarnings.size(), 1u) << core::U8(name);
    const std::vector<uint8_t> bytes = core::ReadFileBytes(path);
    platform::storage::CompoundFileReader reader(bytes);
    EXPECT_NE(reader.FindChild(reader.Root(), u"Workbook"),
              platform::storage::CompoundFileReader::kNoEntry);
    core::MemoryStream stream(bytes);
    stream.Seek(0, core::SeekOrigin::Begin);
    EXPECT_TRUE(SpreadSheetXLSFormat::Instance().CanReadFromStream(stream));
    EXPECT_EQ(stream.Position(), 0);
    // Opened by its extension and saved again: the same format, the same cell.
    CustomSpreadSheet opened;
    opened.LoadFromFile(path);
    EXPECT_EQ(opened.ActiveSheetAsTable()->GetCell(0, 0)->GetAsString(), u"kept");
    const core::String again = dir.File(core::String(u"again") + core::String(name).substr(4));
    opened.ActiveSheetAsTable()->CreateCell(1, 0)->SetAsString(u"added");
    opened.SaveToFile(again);
    EXPECT_EQ(core::ReadFileBytes(again).at(0), 0xD0);
    CustomSpreadSheet reread;
    reread.LoadFromFile(again);
    EXPECT_EQ(reread.ActiveSheetAsTable()->GetCell(1, 0)->GetAsString(), u"added");
  }
}

TEST_F(XlsFormatTest, TheContentCheckWantsTheSignatureAndMoreThan1024Bytes) {
  const std::vector<uint8_t> signature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  struct {
    size_t size;
    bool cfb;
    bool expected;
  } cases[] = {{1025, true, true}, {1024, true, false}, {4096, false, false}, {4, true, false}};
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes(c.size, 0);
    if (c.cfb) std::copy_n(signature.begin(), std::min(c.size, signature.size()), bytes.begin());
    core::MemoryStream stream(bytes);
    stream.Seek(0, core::SeekOrigin::Begin);
    EXPECT_EQ(SpreadSheetXLTFormat::Instance().CanReadFromStream(stream), c.expected) << c.size;
    EXPECT_EQ(stream.Position(), 0);
  }
}

}  // namespace
}  // namespace qv::sheet
