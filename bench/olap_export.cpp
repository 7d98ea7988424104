// The exports of a 100,000-cell slice (1,000 rows by 100 columns, 10,000 distinct texts) and of a
// cube of 1,000,000 records into memory: CSV, HTML of both flavours, DBF and the XML flavours; and
// the workbook formats of the slice and of 60,000 records.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/unique_values.h"
#include "olap/export/csv_export.h"
#include "olap/export/dbf_export.h"
#include "olap/export/html_export.h"
#include "olap/export/ods_export.h"
#include "olap/export/xls_export.h"
#include "olap/export/xlsx_export.h"
#include "olap/export/xml_export.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/storage/xml_items.h"

namespace {
namespace olap = qv::olap;

// An active cube of `records` rows over double fields with `distinct[f]` random values; the
// fields from `firstText` on hold texts ("Text N") instead.
struct ExportCube {
  // The length of distinct sets the number of fields, named F0, F1 and so on. With {1000, 100,
  // 10000} and firstText 2, F0 and F1 are doubles and F2 is text; the default SIZE_MAX makes none
  // of them text.
  ExportCube(int32_t records, const std::vector<int32_t>& distinct, size_t firstText = SIZE_MAX) {
    std::u16string xml = u"<?xml version=\"1.0\"?><CubeFields><Fields>";
    for (size_t f = 0; f < distinct.size(); ++f)
      xml += u"<Field CubeFieldName=\"F" + qv::core::IntToStr(static_cast<int32_t>(f)) +
             (f >= firstText ? u"\" DataType=\"oldt_WideString\"/>"
                             : u"\" DataType=\"oldt_Double\"/>");
    xml += u"</Fields></CubeFields>";
    qv::platform::storage::XMLDocument doc;
    doc.SetAsText(xml);
    olap::LoadFieldsFromXML(cube.GetFields(), doc.Root());
    cube.NewSourceHolder();
    const auto n = static_cast<int32_t>(distinct.size());
    for (int32_t f = 0; f < n; ++f) Field(f).SetLoading(true);
    // A fixed seed gives every run the same data, so export sizes can be compared between runs.
    std::mt19937 random(7);
    for (int32_t r = 0; r < records; ++r) {
      olap::CommonUV** row = cube.SourceHolder().AddRecord();
      for (int32_t f = 0; f < n; ++f) {
        // Draws 0 to distinct[f] - 1, so every entry must be above zero. Few records may leave
        // some of the values unused.
        const uint32_t k = random() % static_cast<uint32_t>(distinct[f]);
        if (static_cast<size_t>(f) >= firstText) {
          const std::u16string text = u"Text " + qv::core::IntToStr(static_cast<int32_t>(k));
          // Bytes with the terminator: "Text 42" is 7 units, so 16 bytes.
          const size_t bytes = (text.size() + 1) * sizeof(char16_t);
          Field(f).AddNewValue(std::memcpy(std::malloc(bytes), text.c_str(), bytes), row[f]);
        } else {
          const double v = static_cast<double>(k);
          Field(f).AddNewValue(std::memcpy(std::malloc(8), &v, 8), row[f]);
        }
      }
    }
    // Sorting and indexing come after the last record and before loading mode ends; only then is
    // the cube made active.
    for (int32_t f = 0; f < n; ++f) {
      Field(f).Sort(true);
      Field(f).SetIndex();
      Field(f).SetLoading(false);
    }
    cube.SetCubeState(olap::CubeState::olst_Active);
  }
  // Unchecked cast: f must be a valid index of a field built as CommonUVField.
  olap::BaseUniqueValues& Field(int32_t f) {
    return *static_cast<olap::CommonUVField*>(cube.GetFields().GetItem(f))->UniqueValues();
  }
  olap::Cube cube;
};

ExportCube& RecordCube() {
  // Never deleted, so the cube outlives every benchmark and no destructor runs at exit.
  static ExportCube* cube = new ExportCube(qv::bench::Scaled32(1000000), {1000, 100, 100000, 5000});
  return *cube;
}

ExportCube& WorkbookCube() {
  // 60,000 records fit in one XLS sheet, which holds at most 65,536 rows.
  static ExportCube* cube = new ExportCube(qv::bench::Scaled32(60000), {1000, 100, 10000, 5000});
  return *cube;
}

// 1,000 rows by 100 columns whose cells are the first of 10,000 distinct texts.
struct ExportSlice {
  // At full size 200,000 records fall at random on 1,000 by 100 cells, two per cell on average, so
  // roughly 13% of the cells stay empty.
  ExportSlice() {
    cube = std::make_unique<ExportCube>(
        qv::bench::Scaled32(200000),
        std::vector<int32_t>{qv::bench::Scaled32(1000), 100, qv::bench::Scaled32(10000)}, 2);
    // The cube is set first because the slice fields fetched below come from it.
    slice.SetCube(&cube->cube);
    slice.BeginUpdate();
    slice.YAxisContainer().AddDimension(slice.GetSliceField(0), u"", u"");
    slice.XAxisContainer().AddDimension(slice.GetSliceField(1), u"", u"");
    // Field 2 holds texts, so the measure takes the first value of a cell rather than a sum.
    slice.MeasuresContainer().AddMeasure(slice.GetSliceField(2), u"", u"",
                                         olap::AgrFunc::af_FirstValue);
    slice.MeasuresContainer().MoveToContainer(&slice.XAxisContainer());
    slice.EndUpdate();
  }
  // Declared before the slice, so it is destroyed after it and the slice never points at a dead
  // cube.
  std::unique_ptr<ExportCube> cube;
  olap::Slice slice;
};

ExportSlice& SharedSlice() {
  static ExportSlice* s = new ExportSlice();
  return *s;
}

// 0 CSV, 1 HTML table, 2 worksheet HTML, 3 DBF (cube only), 4 to 6 the XML rowset, data
// set and data packet (cube only), 7 the XML for Analysis response (slice only), 8 XLSX, 9 ODS, 10
// XLS.
std::unique_ptr<olap::CustomExportFilter> MakeFilter(int64_t kind) {
  const olap::CustomExportFilter::NoRegister tag;
  switch (kind) {
    case 0:
      return std::make_unique<olap::CSVExport>(tag);
    case 1:
    case 2: {
      auto h = std::make_unique<olap::HTMLExport>(tag);
      // Kind 1 keeps the exporter's default format; only kind 2 changes it.
      if (kind == 2) h->HTMLFormat = olap::HTMLFormat::hfExcel;
      return h;
    }
    case 3:
      return std::make_unique<olap::DBFExport>(tag);
    case 8:
      return std::make_unique<olap::XLSXExport>(tag);
    case 9:
      return std::make_unique<olap::ODSExport>(tag);
    case 10:
    case 11: {
      auto b = std::make_unique<olap::BIFFExport>(tag);
      // Kind 11 is the XLS export of kind 10 with a password set, so the difference between the
      // two shows what the password costs.
      if (kind == 11) b->SetPassword(u"benchmark");
      return b;
    }
    default: {
      // Kinds 4 to 7 become XMLFormat values 0 to 3, so this depends on the order of that enum.
      // Any kind without a case also lands here, so a new one needs its own.
      auto x = std::make_unique<olap::XMLExport>(tag);
      x->XMLFormat = static_cast<olap::XMLFormat>(kind - 4);
      return x;
    }
  }
}

// The caller must have given the filter its slice or cube. The filter is reused across iterations,
// but Stream points at a local of the current one, so it is set anew each time and must not be
// used after the loop.
void RunExport(benchmark::State& state, olap::CustomExportFilter& f) {
  f.ShowDialog = false;
  f.ShowProgress = false;
  int64_t bytes = 0;
  for (auto _ : state) {
    qv::core::MemoryStream out;
    f.Stream = &out;
    f.PerformExport();
    bytes = out.Size();
  }
  // Decimal megabytes of the last output, not MiB.
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ExportSlice(benchmark::State& state) {
  auto f = MakeFilter(state.range(0));
  // The argument is evaluated before RunExport, so the first call builds the slice outside the
  // timed loop.
  f->SetSlice(&SharedSlice().slice);
  RunExport(state, *f);
}
// Kinds 3 to 6 are left out because they export cubes only.
BENCHMARK(BM_ExportSlice)
    ->DenseRange(0, 2)
    ->Arg(7)
    ->Arg(8)
    ->Arg(9)
    ->Arg(10)
    ->Arg(11)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_ExportCube(benchmark::State& state) {
  auto f = MakeFilter(state.range(0));
  f->SetCube(&RecordCube().cube);
  RunExport(state, *f);
}
// Stops at 6: kind 7 needs a slice, and the workbook kinds run on the smaller cube below.
BENCHMARK(BM_ExportCube)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportWorkbookCube(benchmark::State& state) {
  auto f = MakeFilter(state.range(0));
  f->SetCube(&WorkbookCube().cube);
  RunExport(state, *f);
}
BENCHMARK(BM_ExportWorkbookCube)
    ->Arg(8)
    ->Arg(9)
    ->Arg(10)
    ->Arg(11)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// LibreOffice converting our workbook of the slice (source 0) or of the 60,000 records
// (source 1) to CSV, beside the export's own time.
void BM_LibreOfficeWorkbookToCsv(benchmark::State& state) {
  const std::string soffice =
      qv::bench::PeerProgram(state, "soffice", "LibreOffice converting the workbook to CSV");
  if (soffice.empty()) return;
  auto f = MakeFilter(state.range(0));
  if (state.range(1) == 0)
    f->SetSlice(&SharedSlice().slice);
  else
    f->SetCube(&WorkbookCube().cube);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_olap_lo";
  std::filesystem::create_directories(folder);
  f->ShowDialog = false;
  f->ShowProgress = false;
  // DefaultExt is appended directly to "book", with no separator added here.
  f->FileName = qv::core::U16((folder / ("book" + qv::core::U8(f->DefaultExt))).string());
  // The workbook is written once before the loop, so only the conversion is timed.
  f->PerformExport();
  std::string out;
  for (auto _ : state) {
    // The profile lives in its own folder, apart from the user's LibreOffice profile. The folder
    // is removed after the loop, so a later run has to create the profile again within its
    // measured time.
    if (qv::test::RunProgram({soffice, "-env:UserInstallation=file://" + (folder / "p").string(),
                              "--headless", "--convert-to", "csv", "--outdir",
                              (folder / "out").string(), qv::core::U8(f->FileName)},
                             out) != 0)
      throw std::runtime_error(out);
  }
  std::filesystem::remove_all(folder);
}
// Three formats by two sources make six runs; the password-protected kind 11 is not among them.
BENCHMARK(BM_LibreOfficeWorkbookToCsv)
    ->ArgsProduct({{8, 9, 10}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
