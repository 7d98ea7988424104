// The export filter base (registry, calling order, helpers) and the CSV export of slices
// and cubes, read back by python3's csv module when it is installed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/stream.h"
#include "olap/export/csv_export.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/text/locale_format.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap::slice_test {
namespace {

// Returns the bytes undecoded, so a test compares them in the encoding the file was written in.
std::string FileText(const String& path) {
  core::FileStream f(path, core::FileMode::OpenRead);
  const std::vector<uint8_t> bytes = f.ReadToEnd();
  return std::string(bytes.begin(), bytes.end());
}

void WriteFileText(const String& path, const std::string& text) {
  core::FileStream f(path, core::FileMode::Create);
  f.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

// A filter that records the calls of an export.
class RecordingFilter : public CustomExportFilter {
 public:
  using CustomExportFilter::CustomExportFilter;
  // Each override appends its word and a blank to calls, so one string comparison checks both
  // which steps ran and their order.
  ModalResult ShowModal() override {
    calls += "dialog ";
    return dialog;
  }
  bool Start() override {
    calls += "start ";
    return start;
  }
  void Run() override {
    calls += "run ";
    // The word is recorded before the throw, so a failed run still appears in calls.
    if (fail) throw std::runtime_error("run failed");
  }
  void Finish(bool completed) override { calls += completed ? "finish " : "finish-failed "; }
  // The answers the overrides give; a test changes them between exports to steer the same filter
  // down another path.
  ModalResult dialog = ModalResult::mrOk;
  bool start = true;
  bool fail = false;
  std::string calls;
};

TEST(OlapExportFilter, RegistryInCreationOrder) {
  // Counts are taken relative to this value, because other filters may already be registered.
  const int32_t before = ExportFilters().Count();
  auto a = std::make_unique<CSVExport>();
  auto b = std::make_unique<RecordingFilter>();
  // The NoRegister constructor keeps this filter out of the list, so the count below grows by two
  // and not three.
  CSVExport hidden{CustomExportFilter::NoRegister{}};
  ASSERT_EQ(ExportFilters().Count(), before + 2);
  EXPECT_EQ(ExportFilters().GetExportFilterItem(before), a.get());
  EXPECT_EQ(ExportFilters().GetExportFilterItem(before + 1), b.get());
  // Registering a filter that is already listed adds no second entry.
  ExportFilters().Register(a.get());
  EXPECT_EQ(ExportFilters().Count(), before + 2);
  // Destroying a filter takes it off the list, and the later ones move up: b is now found at the
  // index a had.
  a.reset();
  EXPECT_EQ(ExportFilters().Count(), before + 1);
  EXPECT_EQ(ExportFilters().GetExportFilterItem(before), b.get());
  EXPECT_EQ(hidden.GetDescription(), u"CSV file");
  EXPECT_EQ(hidden.DefaultExt, u".csv");
}

TEST(OlapExportFilter, CallingOrder) {
  SalesCube cube(FiveSales());
  std::vector<std::string> progress;
  cube.cube.OnProgressStart = [&](Cube&, ProgressType, int32_t) { progress.push_back("start"); };
  cube.cube.OnProgressStop = [&](Cube&, ProgressType, int32_t) { progress.push_back("stop"); };
  RecordingFilter f{CustomExportFilter::NoRegister{}};
  f.SetCube(&cube.cube);
  f.OnBeginExport = [&f](Component&) { f.calls += "begin "; };
  f.dialog = ModalResult::mrCancel;
  // A cancelled dialog makes PerformExport return false before OnBeginExport is called.
  EXPECT_FALSE(f.PerformExport());
  EXPECT_EQ(f.calls, "dialog ");
  f.calls.clear();
  f.dialog = ModalResult::mrOk;
  f.start = false;
  // When Start declines, the result is still true, but neither Run nor Finish is called and no
  // progress is reported.
  EXPECT_TRUE(f.PerformExport());
  EXPECT_EQ(f.calls, "dialog begin start ");
  EXPECT_TRUE(progress.empty());
  f.calls.clear();
  f.start = true;
  f.fail = true;
  // The exception reaches the caller, but only after Finish(false) has been called and the
  // progress stopped, so cleanup placed in Finish also happens on failure.
  EXPECT_THROW(f.PerformExport(), std::runtime_error);
  EXPECT_EQ(f.calls, "dialog begin start run finish-failed ");
  EXPECT_EQ(progress, (std::vector<std::string>{"start", "stop"}));
  f.calls.clear();
  f.fail = false;
  f.ShowDialog = false;
  EXPECT_TRUE(f.PerformExport());
  EXPECT_EQ(f.calls, "begin start run finish ");
  // The test never sets the time, so the export itself has filled it in.
  EXPECT_GT(f.CreationTime, 0);
}

TEST(OlapExportFilter, TitlesStylesAndPaths) {
  SalesCube cube(FiveSales());
  RecordingFilter f{CustomExportFilter::NoRegister{}};
  f.SetCube(&cube.cube);
  EXPECT_EQ(f.GetTitle(ExportTitle::rtReportHeader), u"VadeVavo Export");
  EXPECT_EQ(f.GetTitle(ExportTitle::rtWorksheet), u"Cube data");
  EXPECT_EQ(f.GetTitle(ExportTitle::rtDataHeader), u"Report Data");
  // The handler receives the default title by reference and can extend or replace it.
  f.OnGetTitle = [](CustomExportFilter&, ExportTitle, String& v) { v += u"!"; };
  EXPECT_EQ(f.GetTitle(ExportTitle::rtWorksheet), u"Cube data!");
  f.Styles().Style(SliceGridStyle::DataCells).SetFillColor(0x111111);
  f.Styles().Style(SliceGridStyle::DataCellsTotals).SetFillColor(0x222222);
  MeasureCell cell;
  CustomThemeStyle style;
  f.GetMeasureCellStyle(cell, style);
  EXPECT_EQ(style.FillColor(), 0x111111);
  // The grand total flag alone moves the cell from the DataCells style to DataCellsTotals. The
  // same style object is passed again, so the second call has to overwrite the first colour.
  cell.IsGrandTotal = true;
  f.GetMeasureCellStyle(cell, style);
  EXPECT_EQ(style.FillColor(), 0x222222);
  EXPECT_EQ(f.GetCubeRowCount(), 5);
  // The handler maps an exported row to a cube record: row 1 gives 4 - 1 = 3.
  f.OnGetCubeRowIndex = [](CustomExportFilter&, int32_t row, int32_t& record) { record = 4 - row; };
  EXPECT_EQ(f.GetCubeRowIndex(1), 3);

  // A bare file name goes into the default folder; nothing without a name and a stream.
  test::TempDir dir;
  CSVExport csv{CustomExportFilter::NoRegister{}};
  csv.ShowDialog = false;
  csv.SetCube(&cube.cube);
  // With neither a file name nor a stream the call succeeds and writes nothing.
  EXPECT_TRUE(csv.PerformExport());
  csv.FileName = u"out.csv";
  csv.DefaultPath = dir.Path();
  EXPECT_TRUE(csv.PerformExport());
  // The full path is stored back into FileName, so the caller can see where the file went.
  EXPECT_EQ(csv.FileName, dir.File(u"out.csv"));
  EXPECT_FALSE(FileText(dir.File(u"out.csv")).empty());
}

TEST(OlapExportFilter, GridEntries) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  CSVExport f{CustomExportFilter::NoRegister{}};
  f.ShowDialog = false;
  core::MemoryStream out;
  f.Stream = &out;
  CustomThemeStyles styles;
  ThemeFont font;
  font.Name = u"Tahoma";
  font.Size = 10;
  styles.Style(SliceGridStyle::DataCells).SetFont(font);
  // A null filter is refused with false.
  EXPECT_FALSE(SliceGridExport(nullptr, w.slice, styles, 96));
  EXPECT_TRUE(SliceGridExport(&f, w.slice, styles, 144));
  EXPECT_EQ(f.GetSlice(), &w.slice);
  // Font sizes are scaled from 96 to the given resolution: 10 * 144 / 96 = 15. The filter scales
  // its own copy, so the caller's styles keep their 10.
  EXPECT_EQ(f.Styles().Style(SliceGridStyle::DataCells).Font().Size, 15);
  EXPECT_EQ(styles.Style(SliceGridStyle::DataCells).Font().Size, 10);
  // The record grid's rows, in its order and count, and its columns.
  out.SetSize(0);
  CubeGridRows rows;
  // Fewer rows than the cube's five records, so the output shows whether the grid's count is used.
  rows.RowCount = [] { return 2; };
  // Rows 0 and 1 become records 4 and 3, which are Bergen and Tromso in the expected text.
  rows.RowIndex = [](int32_t row) { return 4 - row; };
  rows.Columns = [&cube](CubeDataColumns& columns) {
    columns.Update(&cube.cube);
    // Hiding the columns from index 1 on leaves Town as the only one exported.
    for (int32_t i = 1; i < columns.Count(); ++i) columns.GetAbsItem(i)->Visible = false;
  };
  f.Separator = u",";
  EXPECT_TRUE(CubeGridExport(&f, cube.cube, styles, rows));
  // The filter was used for a slice before; exporting a cube must drop that slice.
  EXPECT_EQ(f.GetSlice(), nullptr);
  EXPECT_EQ(std::string(out.Data().begin(), out.Data().end()), "Town\r\nBergen\r\nTromso\r\n");
}

// A CSV export whose writing fails halfway.
class FailingCSV : public CSVExport {
 public:
  using CSVExport::CSVExport;
  void Run() override {
    // The base class writes all its rows before the throw. The old file can therefore survive only
    // if the new contents are put in place after Run, once it is known to have succeeded.
    CSVExport::Run();
    throw std::runtime_error("disk full");
  }
};

TEST(OlapCSVExport, AFailedExportKeepsThePreviousFile) {
  SalesCube cube(FiveSales());
  test::TempDir dir;
  WriteFileText(dir.File(u"keep.csv"), "previous");
  FailingCSV f{CustomExportFilter::NoRegister{}};
  f.ShowDialog = false;
  f.SetCube(&cube.cube);
  f.FileName = dir.File(u"keep.csv");
  EXPECT_THROW(f.PerformExport(), std::runtime_error);
  EXPECT_EQ(FileText(dir.File(u"keep.csv")), "previous");
}

TEST(OlapCSVExport, PreparedFields) {
  CSVExport f{CustomExportFilter::NoRegister{}};
  f.Separator = u";";
  // The separator ends each field. Quotes are put around a text that holds the separator, a quote
  // or a kept control character, and inner quotes are doubled. NoSysSymbols removes tabs and line
  // breaks; without it a line break at the end is still cut, so "line" needs no quotes.
  // ForcedQuotes quotes plain text but leaves an empty field empty.
  const struct {
    const char16_t* Text;
    bool NoSysSymbols, Forced;
    const char16_t* Field;
  } cases[] = {
      {u"", true, false, u";"},
      {u"plain", true, false, u"plain;"},
      {u"a;b", true, false, u"\"a;b\";"},
      {u"say \"hi\"", true, false, u"\"say \"\"hi\"\"\";"},
      {u"tab\there", true, false, u"tabhere;"},
      {u"tab\there", false, false, u"\"tab\there\";"},
      {u"line\r\n", false, false, u"line;"},
      {u"a\r\nb", true, false, u"ab;"},
      {u"a\r\nb", false, false, u"\"a\r\nb\";"},
      {u"\r\n", true, false, u";"},
      {u"plain", true, true, u"\"plain\";"},
      {u"", true, true, u";"},
  };
  for (const auto& c : cases) {
    // The filter is shared by the cases, so both switches are set each time.
    f.NoSysSymbols = c.NoSysSymbols;
    f.ForcedQuotes = c.Forced;
    EXPECT_EQ(f.PrepareString(c.Text), c.Field) << core::U8(c.Text);
  }
  f.Separator.clear();
  // Without a separator of its own the filter falls back to the list separator of the user's
  // locale.
  EXPECT_EQ(f.SeparatorChar(), platform::text::UserFormatSettings().ListSeparator);
}

// City and the two measures on the columns.
class CSVSlice {
 public:
  CSVSlice() : cube(FiveSales()), w(&cube.cube) {
    Slice& s = w.slice;
    s.BeginUpdate();
    s.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
    s.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
    s.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"", u"Price", AgrFunc::af_Max);
    // Puts the measures on the column axis, outside the cities, so that each measure spans a block
    // of city columns.
    s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
    s.EndUpdate();
  }
  std::string Export(CSVExport& f) {
    core::MemoryStream out;
    f.Stream = &out;
    f.ShowDialog = false;
    f.SetSlice(&w.slice);
    EXPECT_TRUE(f.PerformExport());
    return std::string(out.Data().begin(), out.Data().end());
  }
  // The cube must be declared before w, because members are built in this order and w takes its
  // address.
  SalesCube cube;
  WatchedSlice w;
};

TEST(OlapCSVExport, SliceHeadersRowsAndNumbers) {
  platform::text::FormatSettings comma = platform::text::UserFormatSettings();
  comma.DecimalSeparator = u',';
  comma.ListSeparator = u';';
  // The settings are shared beyond this test. The filter is given no separator, so the semicolon
  // in the output comes from here, as does the decimal comma.
  platform::text::SetUserFormatSettings(comma);
  CSVSlice t;
  CSVExport f{CustomExportFilter::NoRegister{}};
  // Without a row axis only the header lines; a spanning city repeats over its measures.
  const std::string columnsOnly = t.Export(f);
  EXPECT_EQ(columnsOnly,
            "Measures;Town\r\n"
            "Qty;Qty;Qty;Qty;Price;Price;Price;Price\r\n"
            "Grand total;Bergen;Oslo;Tromso;Grand total;Bergen;Oslo;Tromso\r\n");
  // With a row axis: its caption, its headers before the values, empty cells empty, the
  // numbers with the locale's decimal comma.
  t.w.slice.YAxisContainer().AddDimension(t.w.Field(u"Qty"), u"", u"");
  // Each line now starts with one more field for the row axis. In the total row Qty is a sum, 5 +
  // 7 + 3 = 15, while Price is a maximum: 10,5 out of 10,5, 4 and 7,25.
  const std::string full = t.Export(f);
  // Restored before the comparison, so that later tests find the usual settings whatever its
  // outcome.
  platform::text::ResetUserFormatSettings();
  const std::string expected =
      ";Measures;Town\r\n"
      ";Qty;Qty;Qty;Qty;Price;Price;Price;Price\r\n"
      "Qty;Grand total;Bergen;Oslo;Tromso;Grand total;Bergen;Oslo;Tromso\r\n"
      "Grand total;15;5;7;3;10,5;4;10,5;7,25\r\n"
      "1;1;1;;;4;4;;\r\n";
  // Only the start is compared, as rows for further quantities may follow.
  EXPECT_EQ(full.substr(0, expected.size()), expected) << full;
}

TEST(OlapCSVExport, CubeRecordsInEachEncoding) {
  SalesCube cube({{u"Zürich", 2, 10.5, 45000.25}, {u"Tromso", 1, 4.0, 45001.5}});
  test::TempDir dir;
  CSVExport f{CustomExportFilter::NoRegister{}};
  f.ShowDialog = false;
  f.Separator = u",";
  f.SetCube(&cube.cube);
  const struct {
    bool Oem, Utf8;
    const char* Name;
    const char* PythonCodec;
  } cases[] = {
      {false, false, "ansi.csv", "cp1252"},
      {true, false, "oem.csv", "cp437"},
      {false, true, "utf8.csv", "utf-8"},
  };
  for (const auto& c : cases) {
    f.OEMCodepage = c.Oem;
    f.UTF8 = c.Utf8;
    f.FileName = dir.File(core::U16(c.Name));
    ASSERT_TRUE(f.PerformExport());
    const std::string text = FileText(f.FileName);
    // The header line is 20 bytes long in each encoding, since its names are plain ASCII.
    EXPECT_EQ(text.substr(0, 20), "Town,Qty,Price,Day\r\n");
    // "ü" in the code page's own byte.
    EXPECT_NE(text.find(c.Utf8  ? "Z\xC3\xBCrich"
                        : c.Oem ? "Z\x81rich"
                                : "Z\xFCrich"),
              std::string::npos);
    const std::string python = test::FindProgram("python3");
    // The byte checks above count even where Python is absent; only reading back is left out.
    if (python.empty()) continue;
    std::string output;
    // The file is decoded with the codec expected for it, and newline='' leaves the row ends to
    // the csv module. Columns 0 and 2 are printed, the town and the price.
    ASSERT_EQ(test::RunProgram({python, "-c",
                                std::string("import csv,sys\n"
                                            "rows=list(csv.reader(open(sys.argv[1],encoding='") +
                                    c.PythonCodec +
                                    "',newline='')))\n"
                                    "print('|'.join(r[0]+'/'+r[2] for r in rows))",
                                core::U8(f.FileName)},
                               output),
              0)
        << output;
    // A whole price is written without decimals, so 4.0 reads back as 4.
    EXPECT_EQ(output, "Town/Price|Zürich/10.5|Tromso/4\n") << c.Name;
  }
  // No records: the header line alone.
  f.OnGetCubeRowCount = [](CustomExportFilter&, int32_t& count) { count = 0; };
  // The loop ended with UTF8 on, so both switches are cleared. FileName still names the last file,
  // whose records must be gone after this export.
  f.OEMCodepage = f.UTF8 = false;
  ASSERT_TRUE(f.PerformExport());
  EXPECT_EQ(FileText(f.FileName), "Town,Qty,Price,Day\r\n");
}

}  // namespace
}  // namespace qv::olap::slice_test
