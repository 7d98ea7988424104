// The XLS export: column letters, number formats, and one workbook read back by
// python3-xlrd (values as numbers or texts, AsText, separators, a long text cut, fonts,
// merges, borders, number formats, row heights within 409 points, column widths, page
// breaks, margins, the 255-column cut) and converted to CSV by LibreOffice; a save into a
// folder that cannot be written keeps the old file and fails the export.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "core/file_utils.h"
#include "platform/components/string_list.h"
#include "platform/graphics/graphic.h"
#include "reports/export/xls/xls_export.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/picture_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using core::String;
using enginetest::EngineReport;

// The initializer runs with the program's static initialization, so the script library is
// registered before the first test.
const bool kXLSLibrary = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

// With dialog and progress off the export runs unattended. The result is what Export returns,
// which the failing save at the end expects to be false.
bool RunXLSExport(EngineReport& r, XLSExport& e, const String& file) {
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.SetFileName(file);
  return r.report->Export(e);
}

TEST(XLSExportTest, ColumnLettersAndNumberFormats) {
  // At 26 and 52 the remainder is zero, so the last letter must be Z and the first must not have
  // advanced yet; 255 is the last column an export writes.
  const std::pair<int32_t, const char*> columns[] = {{1, "A"},   {26, "Z"},  {27, "AA"},
                                                     {52, "AZ"}, {53, "BA"}, {255, "IU"}};
  for (const auto& [x, name] : columns) EXPECT_EQ(XLSExport::ColumnName(x), name) << x;
  // The closing letter decides each case: d shows digits as #, f and n show zeros, m is tried
  // without decimals, and g or an empty format has no code at all.
  const struct {
    const char16_t *Format, *Thousand, *Code;
  } formats[] = {{u"%2.2f", u",", u"0.00"},  {u"%g", u",", u""},
                 {u"%2.3d", u",", u"#.###"}, {u"%2.2n", u",", u"#,##0.00"},
                 {u"%2.0m", u" ", u"# ##0"}, {u"", u",", u""}};
  for (const auto& f : formats)
    EXPECT_EQ(XLSExport::NumberFormat(f.Format, u".", f.Thousand), f.Code) << core::U8(f.Format);
}

// One page of memos that shows what the workbook must keep.
void BuildXLSReport(EngineReport& r) {
  // One data row, so each memo appears once. Its lines have edges at different places, which makes
  // some objects span several matrix columns and gives the merges to check.
  auto* md = r.AddBand<MasterData>(u"MD", 0, 700);
  md->SetRowCount(1);
  const auto memo = [&](const char16_t* name, long double x, long double y, long double w,
                        long double h, const String& text) {
    MemoView* m = r.AddText(md, name, text);
    m->SetBounds(x, y, w, h);
    return m;
  };
  MemoView* title = memo(u"Title", 0, 0, 200, 20, u"Bold title");
  title->Font().SetStyle({platform::fonts::FontStyle::Bold});
  title->GetFrame().SetTyp({FrameType::Left, FrameType::Top, FrameType::Right, FrameType::Bottom});
  memo(u"Right", 200, 0, 80, 20, u"next");
  // This text becomes the number 1234.5 only if the memo's own comma and space are used to read
  // it.
  MemoView* number = memo(u"Number", 0, 20, 100, 20, u"1 234,50");
  number->DisplayFormat().Kind = FormatKind::Numeric;
  number->DisplayFormat().DecimalSeparator = u",";
  number->DisplayFormat().ThousandSeparator = u" ";
  number->DisplayFormat().FormatStr = u"%2.2n";
  MemoView* plain = memo(u"Plain", 100, 20, 100, 20, u"12.5");
  plain->DisplayFormat().Kind = FormatKind::Numeric;
  plain->DisplayFormat().DecimalSeparator = u".";
  plain->DisplayFormat().FormatStr = u"%2.1f";
  // A thousand characters exceed the 900 that a cell keeps here, so the length printed by the
  // script shows the cut.
  memo(u"Long", 0, 40, 280, 20, String(1000, u'x'));
  memo(u"Tall", 0, 60, 280, 600, u"tall");  // 456 points: split into rows of at most 409
  // The picture stands right of x 280, where the memos end, so its drawing shares no cells with a
  // text.
  auto* picture = new PictureView(md);
  picture->SetName(u"Picture");
  picture->SetBounds(300, 0, 40, 30);
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  bitmap->SetSize(40, 30);
  picture->GetPicture().TakeGraphic(std::move(bitmap));
}

TEST(XLSExportTest, PeersReadTheWorkbookBack) {
  (void)kXLSLibrary;
  std::string out;
  if (test::RunProgram({"/usr/bin/python3", "-c", "import xlrd"}, out) != 0)
    QV_PEER_MISSING() << "python3-xlrd is not installed";
  test::TempDir dir;
  EngineReport r;
  // Set before Prepare; the last check of this test reads the orientation back.
  r.page->SetOrientation(PrinterOrientation::poLandscape);
  BuildXLSReport(r);
  // A second page: its first row starts after a page break.
  auto* page2 = new ReportPage(r.report.get());
  page2->SetName(u"Page2");
  auto* md2 = r.AddBand<MasterData>(u"MD2", 0, 20, page2);
  md2->SetRowCount(1);
  r.AddText(md2, u"Second", u"second page")->SetBounds(0, 0, 200, 20);
  ASSERT_TRUE(r.Prepare());
  XLSExport e;
  const String file = dir.File(u"report.xls");
  ASSERT_TRUE(RunXLSExport(r, e, file));
  {
    // The picture is a drawing of the sheet: its metafile is in the workbook stream.
    const std::vector<uint8_t> bytes = core::ReadFileBytes(file);
    // A metafile header carries the bytes " EMF" and a PNG file begins with 0x89 PNG. Either will
    // do, since the export falls back to PNG when no metafile comes out.
    const std::string data(bytes.begin(), bytes.end());
    EXPECT_TRUE(data.find(" EMF") != std::string::npos ||
                data.find("\x89PNG") != std::string::npos);
  }
  // The same prepared report goes out again with AsText, so a difference in cell types comes from
  // that option alone.
  XLSExport asText;
  asText.AsText = true;
  const String textFile = dir.File(u"text.xls");
  ASSERT_TRUE(RunXLSExport(r, asText, textFile));
  // The script prints each filled cell as value, length and type, where xlrd's type 1 is text and
  // 2 is a number. The value is cut to 12 characters and a number has an empty length, which is
  // why the checks look for 1234.5 and 2 with two spaces between. Without formatting_info xlrd
  // would not load the fonts, borders and merges. Row heights come in twentieths of a point, hence
  // the division by 20.
  const char* script =
      "import xlrd,sys\n"
      "b=xlrd.open_workbook(sys.argv[1], formatting_info=True); s=b.sheet_by_index(0)\n"
      "cells=[(s.cell_value(y,x),s.cell_type(y,x)) for y in range(s.nrows) for x in range(s.ncols)"
      " if s.cell_type(y,x) in (1,2)]\n"
      "for v,t in cells: print(repr(v)[:12], len(v) if t==1 else '', t)\n"
      "a1=b.xf_list[s.cell_xf_index(0,1)]\n"
      "print('bold', b.font_list[a1.font_index].bold, 'border', a1.border.left_line_style,"
      " a1.border.top_line_style)\n"
      "print('merged', sorted(s.merged_cells))\n"
      "for y in range(s.nrows):\n"
      "  for x in range(s.ncols):\n"
      "    if s.cell_type(y,x)==2: print('format', b.format_map[b.xf_list[s.cell_xf_index(y,x)]"
      ".format_key].format_str)\n"
      "print('tallest', max(s.rowinfo_map[y].height for y in s.rowinfo_map)/20.0 <= 409)\n"
      "print('widths', [s.computed_column_width(x) > 0 for x in range(2)])\n"
      "print('breaks', [b[0] for b in s.horizontal_page_breaks])\n";
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c", script, core::U8(file)}, out), 0) << out;
  EXPECT_NE(out.find("'Bold title'"), std::string::npos) << out;
  EXPECT_NE(out.find("1234.5  2"), std::string::npos) << out;  // a number
  EXPECT_NE(out.find("12.5  2"), std::string::npos) << out;
  // The shortened value is a quote and eleven x; the full length and the text type follow it.
  EXPECT_NE(out.find("'xxxxxxxxxxx 900 1"), std::string::npos) << out;  // cut to 900
  EXPECT_NE(out.find("bold 1 border 1 1"), std::string::npos) << out;
  // The page's margin is the first column (the page background is taken); the title spans
  // the next three.
  EXPECT_NE(out.find("merged [(0, 1, 1, 4)"), std::string::npos) << out;
  // The space in the code comes from the memo's thousand separator and the two zeros from %2.2n;
  // the 0.0 of the next check comes from %2.1f.
  EXPECT_NE(out.find("format # ##0.00"), std::string::npos) << out;
  EXPECT_NE(out.find("format 0.0"), std::string::npos) << out;
  EXPECT_NE(out.find("tallest True"), std::string::npos) << out;
  // Together the two checks ask for at least one break without fixing its row, which depends on
  // how the matrix splits the page.
  EXPECT_NE(out.find("breaks ["), std::string::npos) << out;
  EXPECT_EQ(out.find("breaks []"), std::string::npos) << out;
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c", script, core::U8(textFile)}, out), 0)
      << out;
  EXPECT_NE(out.find("'12.5' 4 1"), std::string::npos) << out;  // the text 12.5
  EXPECT_NE(out.find("'1 234,50' 8 1"), std::string::npos) << out;

  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  // A profile inside the temporary folder keeps LibreOffice away from the user's own settings and
  // from an instance that is already running.
  ASSERT_EQ(
      test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                        "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                        "--outdir", core::U8(dir.File(u"out")), core::U8(file)},
                       out),
      0)
      << out;
  std::ifstream csv(core::U8(dir.File(u"out/report.csv")), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
  // The number is expected as 1 234.50 because the CSV carries the formatted text, here through #
  // ##0.00.
  for (const char* expected : {"Bold title", "next", "1 234.50", "12.5", "tall", "second page"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // The margins (10 mm pages: 26 points, 0.36 inch) and the landscape page, through
  // LibreOffice's XLSX of the workbook.
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}, out) != 0)
    QV_PEER_MISSING() << "python3-openpyxl is not installed";
  ASSERT_EQ(test::RunProgram(
                {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")), "--headless",
                 "--convert-to", "xlsx", "--outdir", core::U8(dir.File(u"out")), core::U8(file)},
                out),
            0)
      << out;
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c",
                              "import openpyxl,sys; s=openpyxl.load_workbook(sys.argv[1]).active;"
                              " m=s.page_margins; print(round(m.left,2), round(m.top,2),"
                              " s.page_setup.orientation)",
                              core::U8(dir.File(u"out/report.xlsx"))},
                             out),
            0)
      << out;
  EXPECT_EQ(out, "0.36 0.36 landscape\n");
}

TEST(XLSExportTest, WideGridCutAndAFailedSaveKeepsTheOldFile) {
  test::TempDir dir;
  EngineReport r;
  r.report->GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 20);
  md->SetRowCount(1);
  // Each memo's text is its own index, so the last cell tells which memo the cut left at the end.
  for (int32_t c = 0; c < 300; ++c)
    r.AddText(md, (u"C" + core::IntToStr(c)).c_str(), core::IntToStr(c))
        ->SetBounds(8 * c, 0, 8, 20);
  ASSERT_TRUE(r.Prepare());
  XLSExport wide;
  const String file = dir.File(u"wide.xls");
  ASSERT_TRUE(RunXLSExport(r, wide, file));
  std::string out;
  if (test::RunProgram({"/usr/bin/python3", "-c", "import xlrd"}, out) == 0) {
    ASSERT_EQ(
        test::RunProgram({"/usr/bin/python3", "-c",
                          "import xlrd,sys; s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0);"
                          " print(s.ncols, s.cell_value(0, s.ncols-1))",
                          core::U8(file)},
                         out),
        0)
        << out;
    // Indexes begin at 0, so column 255 holds 254. It prints without a decimal point because it is
    // stored as text.
    EXPECT_EQ(out, "255 254\n");
  }
  // A folder that cannot be written (for the superuser, whom permissions do not stop, a
  // "folder" that is a file): the export fails, says why, and the old file stays.
  const String locked = dir.File(u"locked");
  String target;
  if (geteuid() == 0) {
    core::WriteFileAtomic(locked, std::string_view("old bytes"));
    target = locked + u"/report.xls";
  } else {
    // The old file must be written before the folder loses its write permission. Mode 0500 still
    // allows entering and reading it.
    ASSERT_TRUE(core::ForceDirectories(locked));
    core::WriteFileAtomic(locked + u"/report.xls", std::string_view("old bytes"));
    chmod(core::U8(locked).c_str(), 0500);
    target = locked + u"/report.xls";
  }
  XLSExport failing;
  EXPECT_FALSE(RunXLSExport(r, failing, target));
  // Write permission comes back before the temporary folder goes away, since deleting the file
  // inside needs it.
  chmod(core::U8(locked).c_str(), 0700);
  const std::vector<uint8_t> kept =
      core::ReadFileBytes(geteuid() == 0 ? locked : locked + u"/report.xls");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old bytes");
  // The failure must also reach the report's error list, not just the return value.
  EXPECT_GT(r.report->Errors().Count(), 0);
}

}  // namespace
}  // namespace qv::report
