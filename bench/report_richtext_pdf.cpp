// The rich text and PDF view report objects: a rich text of 100 and 1,000 pages split into
// page-high parts; 10,000 records of a rich text with five expressions prepared; a 500-page
// PDF prepared one page per part and many pages to a part; 100 stored one-page parts drawn
// at 96 dpi, beside pdftoppm -r 96 rendering the same 100 pages.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/canvas_pdf.h"
#include "reports/model/pages/page.h"
#include "reports/objects/pdfview/pdf_view.h"
#include "reports/objects/richtext/rich_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace rp = qv::report;
namespace gr = qv::platform::graphics;
using qv::report::enginetest::EngineReport;

const bool kRichPdfBenchRegistered = [] {
  qv::script::library::RegisterScriptLibrary();
  rp::RegisterRichTextObject();
  rp::RegisterPDFViewObject();
  return true;
}();

// About a page of text at 600 pixels wide and 1,000 high: 50 rows of eight words.
constexpr int kRichWordsPerPage = 400;

std::vector<uint8_t> RichTextOfPages(int64_t pages) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 ";
  const int64_t words = pages * kRichWordsPerPage;
  for (int64_t i = 0; i < words; ++i)
    rtf += "word" + std::to_string(i) + (i % 40 == 39 ? "\\par " : " ");
  rtf += "\\par}";
  return std::vector<uint8_t>(rtf.begin(), rtf.end());
}

// The content split into parts 1,000 pixels high, as the engine does page by page.
void BM_RichTextSplit(benchmark::State& state) {
  (void)kRichPdfBenchRegistered;
  const int64_t pages = qv::bench::Scaled(state.range(0), 10);
  const std::vector<uint8_t> content = RichTextOfPages(pages);
  int32_t parts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rp::Report report;
    auto* view = new rp::RichView(new rp::ReportPage(&report));
    view->SetStretchMode(rp::StretchMode::ActualHeight);
    view->SetBounds(0, 0, 600, 1000);
    view->LoadContent(content);
    state.ResumeTiming();
    view->SetSaveHeight(1000);
    view->InitPart();
    for (parts = 1;; ++parts) {
      view->SetHeight(1000);
      view->DrawPart();
      if (!view->HasNextDataPart(1000)) break;
    }
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["parts"] = parts;
}
BENCHMARK(BM_RichTextSplit)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A master band over 10,000 records holding a rich text with five expressions.
void BM_RichTextPrepareTenThousandRecords(benchmark::State& state) {
  const int32_t records = qv::bench::Scaled32(10'000);
  const std::string rtf =
      "{\\rtf1\\ansi\\fs20 Dear [Name], {\\b order [Line#]} of [Date] holds [Items] items "
      "worth [Total].\\par}";
  int32_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EngineReport r;
    r.report->OnGetValue = [](const qv::core::String& name, qv::core::Variant& value) {
      if (name == u"Name") value = qv::core::Variant(u"Ann Smith");
      if (name == u"Date") value = qv::core::Variant(u"2026-12-27");
      if (name == u"Items") value = qv::core::Variant(7);
      if (name == u"Total") value = qv::core::Variant(1234.5);
    };
    auto* band = r.AddBand<rp::MasterData>(u"MD", 0, 30);
    band->SetDataSet(r.AddData(u"Rows", records));
    auto* view = new rp::RichView(band);
    view->SetName(u"Rich1");
    view->SetBounds(0, 0, 500, 30);
    view->LoadContent(std::vector<uint8_t>(rtf.begin(), rtf.end()));
    state.ResumeTiming();
    if (!r.Prepare()) state.SkipWithError("the report did not prepare");
    pages = r.Pages().Count();
  }
  state.counters["records"] = records;
  state.counters["pages"] = pages;
}
BENCHMARK(BM_RichTextPrepareTenThousandRecords)->Iterations(1)->Unit(benchmark::kMillisecond);

// Pages of 300 x 400 points, each with a coloured band and its number.
std::vector<uint8_t> PdfOfPages(int32_t count) {
  qv::core::MemoryStream out;
  {
    gr::PdfCanvas canvas(out, 300, 400);
    qv::platform::fonts::Font font;
    font.SetName(u"DejaVu Sans");
    font.SetSize(24);
    for (int32_t i = 0; i < count; ++i) {
      if (i > 0) canvas.NewPage(300, 400);
      gr::Brush band;
      band.Color = 0x00C08040u + static_cast<uint32_t>(i % 50);
      canvas.SetBrush(band);
      canvas.FillRect({0, 0, 300, 120});
      canvas.SetFont(font);
      gr::Brush clear;
      clear.Style = gr::BrushStyle::Clear;
      canvas.SetBrush(clear);
      canvas.TextOut(30, 200, u"Page " + qv::core::IntToStr(i + 1));
    }
    canvas.Finish();
  }
  return out.Data();
}

const std::vector<uint8_t>& PdfOfFiveHundredPages() {
  static const std::vector<uint8_t> bytes = PdfOfPages(qv::bench::Scaled32(500));
  return bytes;
}

// The PDF printed through the engine: each page a part of its own, or as many pages as fit
// a part.
void PreparePdfView(benchmark::State& state, rp::DetailStretchMode mode) {
  (void)kRichPdfBenchRegistered;
  int32_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EngineReport r;
    rp::Band* title = r.AddBand<rp::ReportTitle>(u"Title", 0, 400);
    title->Stretched = true;
    auto* view = new rp::PDFView(title);
    view->SetName(u"PDF1");
    view->SetBounds(0, 0, 600, 400);
    view->SetStretchMode(rp::StretchMode::ActualHeight);
    view->SetDetailStretchMode(mode);
    qv::core::MemoryStream stream(PdfOfFiveHundredPages());
    view->LoadPDFFromStream(stream);
    state.ResumeTiming();
    if (!r.Prepare()) state.SkipWithError("the report did not prepare");
    pages = r.Pages().Count();
  }
  state.counters["report_pages"] = pages;
}
void BM_PdfViewPrepareOnePagePerPart(benchmark::State& state) {
  PreparePdfView(state, rp::DetailStretchMode::pdOneToOneStrongStretch);
}
void BM_PdfViewPrepareManyToOne(benchmark::State& state) {
  PreparePdfView(state, rp::DetailStretchMode::pdManyToOneNormalize);
}
BENCHMARK(BM_PdfViewPrepareOnePagePerPart)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfViewPrepareManyToOne)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100 stored one-page parts, each read and drawn at 96 dpi (400 x 533 pixels).
void BM_PdfViewDrawHundredStoredParts(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(100);
  std::vector<std::vector<uint8_t>> parts;
  for (int32_t i = 0; i < count; ++i) parts.push_back(PdfOfPages(1));
  gr::ImageCanvas canvas(400, 533);
  for (auto _ : state)
    for (const std::vector<uint8_t>& part : parts) {
      rp::PdfDocument document;
      document.LoadFromBytes(part, u"", u"");
      document.Paint(canvas, {0, 0, 400, 533}, 0, 0);
    }
  state.counters["pages"] = count;
}
BENCHMARK(BM_PdfViewDrawHundredStoredParts)->Unit(benchmark::kMillisecond);

// The peer: pdftoppm renders the same 100 pages at 96 dpi.
void BM_PeerPdftoppmHundredPages(benchmark::State& state) {
  const std::string pdftoppm = qv::bench::PeerProgram(state, "pdftoppm", "pdftoppm");
  if (pdftoppm.empty()) return;
  const qv::test::TempDir dir;
  const std::vector<uint8_t> pdf = PdfOfPages(qv::bench::Scaled32(100));
  const std::string file =
      qv::core::U8(dir.Write(u"pages.pdf", std::string(pdf.begin(), pdf.end())));
  const std::string prefix = qv::core::U8(dir.File(u"page"));
  for (auto _ : state) {
    std::string out;
    if (qv::test::RunProgram({pdftoppm, "-r", "96", file, prefix}, out) != 0)
      state.SkipWithError("pdftoppm failed");
  }
}
BENCHMARK(BM_PeerPdftoppmHundredPages)->Unit(benchmark::kMillisecond);

}  // namespace
