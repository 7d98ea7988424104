// OpenDocument spreadsheets made by LibreOffice from a CSV: our load gives the CSV's values,
// also for the equal neighbouring cells it writes as repeats.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "core/strings.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

TEST(OdsPeer, LibreOfficeOdsOfACsvGivesItsValues) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  RegisterSpreadSheetFormats();
  test::TempDir dir;
  constexpr int kRows = 2000;
  std::string csv = "id,same,value,text\n";
  for (int i = 1; i <= kRows; ++i) {
    // Equal neighbouring cells become one repeated cell in the ODS.
    const std::string group = std::to_string(i / 100);
    csv += group + "," + group + "," + group + ".5,t  " + group + "\n";
  }
  dir.Write(u"in/data.csv", csv);
  std::string output;
  ASSERT_EQ(
      test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                        "--headless", "--infilter=CSV:44,34,76,1,,1033", "--convert-to", "ods",
                        "--outdir", core::U8(dir.File(u"lo")), core::U8(dir.File(u"in/data.csv"))},
                       output),
      0)
      << output;
  const std::string bytes = test::ReadFile(dir.File(u"lo/data.ods"));
  ASSERT_FALSE(bytes.empty()) << output;
  core::MemoryStream stream(bytes.data(), bytes.size());
  CustomSpreadSheet book;
  book.LoadFromStream(stream);
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->GetCell(0, 3), nullptr);
  EXPECT_EQ(core::U8(sheet->GetCell(0, 3)->GetAsString()), "text");
  for (int i = 1; i <= kRows; ++i) {
    const int group = i / 100;
    SpreadSheetCell* id = sheet->GetCell(i, 0);
    SpreadSheetCell* same = sheet->GetCell(i, 1);
    SpreadSheetCell* value = sheet->GetCell(i, 2);
    SpreadSheetCell* text = sheet->GetCell(i, 3);
    ASSERT_TRUE(id && same && value && text) << "row " << i;
    EXPECT_EQ(id->GetAsFloat(), group) << "row " << i;
    EXPECT_EQ(same->GetAsFloat(), group) << "row " << i;
    EXPECT_EQ(value->GetAsFloat(), group + 0.5) << "row " << i;
    EXPECT_EQ(core::U8(text->GetAsString()), "t  " + std::to_string(group)) << "row " << i;
  }
  EXPECT_EQ(sheet->GetCell(kRows + 1, 0), nullptr);
}

}  // namespace
}  // namespace qv::sheet
