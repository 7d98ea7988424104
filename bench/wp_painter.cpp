// The page painter over a laid-out document of 100,000 paragraphs (about 1,000 pages of
// print layout): pages painted per second onto an anti-aliased image canvas at 100 % on a
// 96-dpi screen and at 300 dpi (printing), and on the screen with formatting marks, page
// after page through the document.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/support/short_run.h"
#include "platform/graphics/canvas_argb.h"
#include "wordprocessor/layout/painting/document_layout_painter.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace {

using namespace qv::wp;
using qv::core::String;

// Laid out once for every benchmark of the program.
struct PainterBenchDocument {
  PainterBenchDocument() : model(DocumentModel::CreateNew()) {
    auto* story = static_cast<PieceTable*>(model->MainPart());
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    static const char16_t* const kWords[] = {u"painting", u"of",    u"paragraphs", u"in",
                                             u"print",    u"pages", u"with",       u"glyphs",
                                             u"rows",     u"drawn"};
    String text;
    const int32_t paragraphs = qv::bench::Scaled32(100000);
    for (int32_t p = 0; p < paragraphs; ++p) {
      if (p) text += u'\r';
      for (int32_t w = 0; w < 6; ++w) {
        if (w) text += u' ';
        text += kWords[(p * 3 + w) % 10];
      }
    }
    story->InsertPlainText(0, text);
    printer = std::make_unique<BrickDocumentPrinter>(*model);
    printer->Format();
    layout = printer->GetDocumentLayout();
  }
  std::unique_ptr<DocumentModel> model;
  std::unique_ptr<BrickDocumentPrinter> printer;
  DocumentLayout* layout = nullptr;
};

PainterBenchDocument& Document() {
  static PainterBenchDocument document;
  return document;
}

// range(0): device pixels per inch at 100 %; range(1): formatting marks shown.
void BM_PaintPages(benchmark::State& state) {
  PainterBenchDocument& doc = Document();
  DocumentLayoutPainter painter(*doc.layout);
  painter.Options().ShowFormattingMarks = state.range(1) != 0;
  const double scale = painter.ScaleFor(1, static_cast<double>(state.range(0)));
  const qv::core::Rect& bounds = doc.layout->Pages[0]->Bounds;
  qv::platform::graphics::ArgbImageCanvas canvas(
      static_cast<int32_t>(std::ceil(bounds.Width() * scale)),
      static_cast<int32_t>(std::ceil(bounds.Height() * scale)), 0xFFFFFFFF);
  const int32_t pages = doc.layout->Pages.Count();
  int32_t next = 0;
  for (auto _ : state) {
    Page& page = *doc.layout->Pages[next];
    painter.PaintPage(page, canvas,
                      {scale, -page.Bounds.Left * scale, -page.Bounds.Top * scale, {}});
    next = (next + 1) % pages;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintPages)
    ->ArgNames({"dpi", "marks"})
    ->Args({96, 0})
    ->Args({300, 0})
    ->Args({96, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
