// The three workbook exports of one slice with two row and two column levels, totals and
// merges, converted to CSV by LibreOffice: each gives the same table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "olap/export/ods_export.h"
#include "olap/export/xls_export.h"
#include "olap/export/xlsx_export.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap::slice_test {
namespace {

// Exports one slice through three filters and compares what LibreOffice makes of each file. The
// helper converts a file in the temporary directory to CSV, with a LibreOffice profile kept in
// that directory, and returns the text. The test drives the filters through their common base
// class, collects the three texts in order and compares the second and third with the first. No
// expected table is written down, so the check is agreement, not exact content.
std::string ConvertedToCsv(const std::string& soffice, test::TempDir& dir, const String& name) {
  std::string output;
  EXPECT_EQ(
      test::RunProgram(
          {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless",
           "--convert-to", "csv", "--outdir", core::U8(dir.Path()), core::U8(dir.File(name))},
          output),
      0)
      << output;
  // Only the last extension is replaced, so t.xlsx, t.ods and t.xls all become t.csv. Each
  // conversion reuses that name, and the text has to be read before the next one runs.
  const String csvName = name.substr(0, name.rfind(u'.')) + u".csv";
  core::FileStream csv(dir.File(csvName), core::FileMode::OpenRead);
  const std::vector<uint8_t> bytes = csv.ReadToEnd();
  return std::string(bytes.begin(), bytes.end());
}

TEST(OlapWorkbookExports, LibreOfficeReadsTheSameTableFromEach) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  Slice& s = w.slice;
  s.BeginUpdate();
  s.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
  s.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
  s.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"", u"Price", AgrFunc::af_Max);
  s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
  s.YAxisContainer().AddDimension(w.Field(u"Qty"), u"", u"");
  // Price is a row level here and a measure on the columns at the same time.
  s.YAxisContainer().AddDimension(w.Field(u"Price"), u"", u"");
  s.EndUpdate();
  test::TempDir dir;
  XLSXExport xlsx{CustomExportFilter::NoRegister{}};
  ODSExport ods{CustomExportFilter::NoRegister{}};
  BIFFExport xls{CustomExportFilter::NoRegister{}};
  // The order fixes the indexes used below: 0 is XLSX, 1 is ODS and 2 is XLS.
  const std::pair<CustomExportFilter*, const char16_t*> filters[] = {
      {&xlsx, u"t.xlsx"}, {&ods, u"t.ods"}, {&xls, u"t.xls"}};
  std::vector<std::string> tables;
  for (const auto& [f, name] : filters) {
    f->ShowDialog = false;
    f->SetSlice(&s);
    f->FileName = dir.File(name);
    // A failure here ends the test, so the comparisons can rely on three entries.
    ASSERT_TRUE(f->PerformExport());
    tables.push_back(ConvertedToCsv(soffice, dir, name));
  }
  // Three empty or broken texts could also be equal; this shows that the first holds a real table.
  EXPECT_NE(tables[0].find("Grand total"), std::string::npos) << tables[0];
  EXPECT_EQ(tables[0], tables[1]);
  EXPECT_EQ(tables[0], tables[2]);
}

}  // namespace
}  // namespace qv::olap::slice_test
