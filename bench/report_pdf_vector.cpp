// Vector drawing of the report PDF export: 10,000 report-object metafiles (shapes, dashed
// paths, clip regions, Béziers) converted to page content, one large metafile of the same
// records converted by us and (when installed) by LibreOffice headless in the same run, and
// 1,000 pages of 50 directly drawn gradients, frames and lines each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/metafile_emf.h"
#include "reports/export/pdf/emf_to_pdf.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/shapes.h"
#include "reports/model/views/view.h"
#include "tests/support/run_program.h"

namespace {

namespace rpv = qv::report;
namespace pgv = qv::platform::graphics;

std::vector<uint8_t> VectorRecordWords(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return bytes;
}

// The records one report object draws, shifted by (dx, dy): a dashed pen, a brush, a clip
// rectangle and region, a rectangle, an ellipse, a polygon and a Bézier path.
void AddObjectRecords(pgv::EmfMetafile& m, int32_t dx, int32_t dy) {
  // Coordinates are signed but records are built from unsigned words; the cast keeps the bit
  // pattern.
  auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
  // The state saved here is restored by the last record. Both clip records below narrow the
  // current clip, so without this pair the first object's clip would cut away all the objects
  // after it.
  m.AddRecord(33, {});                                         // SaveDC
  // The first word is the handle, 1 for the pen and 2 for the brush, and SelectObject refers to
  // it. Colours have red in the lowest byte, so this pen has red 0x99, green 0x66 and blue 0x33.
  m.AddRecord(38, VectorRecordWords({1, 1, 3, 0, 0x336699}));  // CreatePen, dashed
  m.AddRecord(37, VectorRecordWords({1}));                     // SelectObject
  m.AddRecord(39, VectorRecordWords({2, 0, 0xCCEEFF, 0}));     // CreateBrushIndirect
  m.AddRecord(37, VectorRecordWords({2}));
  m.AddRecord(30, VectorRecordWords({u(dx), u(dy), u(dx + 400), u(dy + 300)}));  // clip
  // The region data takes 48 bytes: a header of 32 and one rectangle of 16. The mode 1 intersects
  // it with the clip. Another rectangle would change the 48, the count and the 16 together.
  m.AddRecord(75, VectorRecordWords({48, 1, 32, 1, 1, 16, 0, 0, 0, 0, u(dx), u(dy), u(dx + 350),
                                     u(dy + 250)}));  // ExtSelectClipRgn AND
  // Record 43 is a rectangle and 42 an ellipse. The ellipse reaches 390 across while the clip ends
  // at 350, so its right side is really cut.
  m.AddRecord(43, VectorRecordWords({u(dx + 10), u(dy + 10), u(dx + 200), u(dy + 120)}));
  m.AddRecord(42, VectorRecordWords({u(dx + 210), u(dy + 10), u(dx + 390), u(dy + 140)}));
  // Four words for the bounds, the number of points, then the points; the fourth repeats the
  // first.
  m.AddRecord(3,
              VectorRecordWords({0, 0, 0, 0, 4, u(dx + 10), u(dy + 150), u(dx + 190), u(dy + 150),
                                 u(dx + 100), u(dy + 290), u(dx + 10), u(dy + 150)}));  // Polygon
  // Seven points are a start and two curves of three points each; the count must be one more than
  // a multiple of three.
  m.AddRecord(2, VectorRecordWords({0, 0, 0, 0, 7, u(dx + 200), u(dy + 200), u(dx + 250),
                                    u(dy + 150), u(dx + 300), u(dy + 250), u(dx + 350), u(dy + 200),
                                    u(dx + 370), u(dy + 180), u(dx + 380), u(dy + 260), u(dx + 395),
                                    u(dy + 290)}));                 // PolyBezier
  m.AddRecord(40, VectorRecordWords({1}));                          // DeleteObject
  // -1 means the state saved last.
  m.AddRecord(34, VectorRecordWords({static_cast<uint32_t>(-1)}));  // RestoreDC
}

std::vector<uint8_t> VectorMetafile(int32_t objects, int32_t columns) {
  // Each object has a cell of 400 by 300. The added row covers a last row that is only partly
  // filled: 10,000 objects in 100 columns give 101 rows, a frame of 40,000 by 30,300.
  pgv::EmfMetafile m =
      pgv::EmfMetafile::CreateWithPixelFrame(columns * 400, (objects / columns + 1) * 300);
  // The count includes entry 0, which is reserved, and must be above the highest handle in use, 2.
  m.Header().Handles = 4;
  // Object 250 in 100 columns is shifted by (20000, 600).
  for (int32_t i = 0; i < objects; ++i)
    AddObjectRecords(m, (i % columns) * 400, (i / columns) * 300);
  return m.Write();
}

int64_t ConvertMetafile(const std::vector<uint8_t>& bytes, qv::core::MemoryStream& out,
                        rpv::PDFObjectsHelper& poh) {
  rpv::PDFRectF rect;
  // Top is greater than Bottom because y grows upward on a PDF page; the area is 300 wide and 225
  // high.
  rect.Left = 10, rect.Top = 300, rect.Right = 310, rect.Bottom = 75;
  rpv::EMFtoPDFExport converter(bytes, out, rect, poh);
  converter.PlayMetaFile();
  // This is the size of the whole stream and not of this conversion alone, so the last call of a
  // series gives the total.
  return out.Size();
}

void BM_MetafileObjectsConverted(benchmark::State& state) {
  const int32_t objects = qv::bench::Scaled32(10000);
  const std::vector<uint8_t> one = VectorMetafile(1, 1);
  // One helper serves all conversions and all iterations, while the output stream is new in each
  // iteration.
  rpv::PDFObjectsHelper poh;
  int64_t bytes = 0;
  for (auto _ : state) {
    qv::core::MemoryStream out;
    for (int32_t i = 0; i < objects; ++i) bytes = ConvertMetafile(one, out, poh);
  }
  state.counters["objects"] = objects;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_MetafileObjectsConverted)->Unit(benchmark::kMillisecond)->Iterations(3);

// One metafile of the same records for all objects: converted by us, and by LibreOffice
// headless to a whole PDF file (its start-up included) when it is installed.
void BM_LargeMetafile(benchmark::State& state) {
  const bool peer = state.range(0) != 0;
  // The peer is looked up before anything is built, so a run without it returns before it creates
  // a folder.
  const std::string soffice = peer ? qv::bench::PeerProgram(state, "soffice", "LibreOffice") : "";
  if (peer && soffice.empty()) return;
  const int32_t objects = qv::bench::Scaled32(10000);
  const std::vector<uint8_t> big = VectorMetafile(objects, 100);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qv-bench-emf-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "large.emf").string();
  qv::core::WriteFileAtomic(
      qv::core::U16(file), std::string_view(reinterpret_cast<const char*>(big.data()), big.size()));
  for (auto _ : state) {
    if (peer) {
      std::string log;
      // A profile inside the temporary folder keeps this run apart from the user's own LibreOffice
      // settings and is deleted with the folder. The output takes the name of the input, so
      // large.emf becomes large.pdf.
      qv::test::RunProgram(
          {soffice, "--headless", "-env:UserInstallation=file://" + (dir / "profile").string(),
           "--convert-to", "pdf", "--outdir", dir.string(), file},
          log);
    } else {
      rpv::PDFObjectsHelper poh;
      qv::core::MemoryStream out;
      benchmark::DoNotOptimize(ConvertMetafile(big, out, poh));
    }
  }
  std::error_code ignored;
  if (peer) {
    // The peer run is judged by its result: the size query sets the error code when there is no
    // file. This has to come before the folder is removed.
    const auto written = std::filesystem::file_size(dir / "large.pdf", ignored);
    if (ignored) state.SkipWithError("soffice wrote no PDF");
    state.counters["MB_out"] = ignored ? 0 : static_cast<double>(written) / 1e6;
  }
  std::filesystem::remove_all(dir, ignored);
  state.counters["objects"] = objects;
  state.counters["MB_in"] = static_cast<double>(big.size()) / 1e6;
}
BENCHMARK(BM_LargeMetafile)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("soffice")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 50 objects a page: gradient rectangles, framed diamonds and lines with arrow heads.
void BM_DirectDrawnPages(benchmark::State& state) {
  const int32_t pages = qv::bench::Scaled32(1000);
  rpv::Report report;
  rpv::ReportPage page(&report);
  std::vector<std::unique_ptr<rpv::View>> views;
  for (int32_t i = 0; i < 50; ++i) {
    // Five columns 140 apart and ten rows 100 apart: object 7 is at (300, 120). The remainder by 3
    // then picks the kind, giving 17 gradients, 17 diamonds and 16 lines.
    const long double x = 20 + (i % 5) * 140, y = 20 + (i / 5) * 100;
    if (i % 3 == 0) {
      auto shape = std::make_unique<rpv::ShapeView>(nullptr);
      // The fill type is set first, because the unchecked cast below is valid only once the fill
      // is a gradient.
      shape->SetFillType(rpv::FillType::Gradient);
      auto& g = static_cast<rpv::GradientFill&>(shape->Fill());
      g.StartColor = 0x102030 * static_cast<uint32_t>(i % 7);
      g.EndColor = 0xF0E0D0;
      // In this branch i is a multiple of 3, so the remainder by 6 is 0 or 3 and two styles take
      // turns.
      g.Style = static_cast<rpv::GradientStyle>(i % 6);
      shape->SetBounds(x, y, 120, 80);
      views.push_back(std::move(shape));
    } else if (i % 3 == 1) {
      auto shape = std::make_unique<rpv::ShapeView>(nullptr);
      shape->Shape = rpv::ShapeKind::Diamond;
      shape->SetColor(0x00AA00);
      shape->GetFrame().SetStyle(rpv::FrameStyle::Dash);
      shape->SetBounds(x, y, 120, 80);
      views.push_back(std::move(shape));
    } else {
      auto line = std::make_unique<rpv::LineView>(nullptr);
      line->Diagonal = true;
      line->ArrowStart = line->ArrowEnd = true;
      line->SetBounds(x, y, 120, 80);
      views.push_back(std::move(line));
    }
  }
  int64_t bytes = 0;
  for (auto _ : state) {
    rpv::PDFExport e;
    qv::core::MemoryStream out;
    e.Stream = &out;
    e.Start();
    for (int32_t p = 0; p < pages; ++p) {
      e.StartPage(&page, p);
      // The views were built before the loop and are exported again on each page, so the time goes
      // into the drawing and not into making objects.
      for (const auto& v : views) e.ExportObject(v.get());
      e.FinishPage(&page, p);
    }
    e.Finish();
    bytes = out.Size();
  }
  state.counters["pages"] = pages;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DirectDrawnPages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
