// The Docs window over a DOCX of 100,000 paragraphs (about 1,000 pages) on Qt's offscreen
// platform: the file opened until its first page is drawn, beside LibreOffice converting the
// same file to text, and until its last page is laid out, beside LibreOffice converting it to
// PDF (QV_BENCH_PEERS=1; each peer reports its time over ours as "x ours", and the full layout
// and the PDF conversion their peak resident memory, the peer's over ours as "x ours memory");
// the import of the DOCX alone; a key typed at the document's end until its page is painted
// again; a frame scrolling by a wheel notch and by a screen; and the default styles loaded
// into a document of 200 styles.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "apps/docs/docs_default_styles.h"
#include "apps/docs/docs_designer_helper.h"
#include "apps/docs/docs_files.h"
#include "apps/docs/form_docs.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "apps/docs/tests/form_docs_fixture.h"
#include "bench/support/bench_main.h"
#include "bench/support/long_docx.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/ui/ribbon_gallery.h"
#include "platform/ui/views/rich_text_editor.h"
#include "platform/ui/widget.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/docx/import/body_start.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/tables/table_styles_container.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;

int32_t Paragraphs() {
  return bench::Scaled32(100000, 100);
}

std::string LongDocx() {
  return bench::LongDocxPath(Paragraphs());
}

// The Docs window opened with a file as the explorer and the command line open one (the
// designer's file name, then Init), with its settings and recent list below a temporary
// folder and its dialogs answered; the editor's client 1000 by 800 pixels.
class OpenedDocument {
 public:
  explicit OpenedDocument(const std::string& path) {
    fixture_.Form().Editor().SetClientSize(1000, 800);
    fixture_.Open(core::U16(path));
  }

  FormDocs& Form() { return fixture_.Form(); }
  ui::RichTextEditorView& Widget() { return fixture_.Form().Editor(); }
  RichTextEditorViewAdapter& Adapter() { return fixture_.Form().Adapter(); }
  wp::DocumentModel& Model() { return fixture_.Form().DocumentModel(); }

  // A frame: the queued work of the user-interface thread, then the client as painted; the
  // tiles it painted.
  int64_t Frame() {
    ui::ProcessEvents();
    const int64_t before = Widget().TilesPainted();
    benchmark::DoNotOptimize(Widget().Render());
    return Widget().TilesPainted() - before;
  }
  // Waits until the layout reached the document's end; false when it did not in ten minutes.
  bool WaitForLayout() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!Adapter().LayoutComplete()) {
      if (std::chrono::steady_clock::now() > until) return false;
      ui::ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ui::ProcessEvents();
    Widget().LayoutChanged();
    return true;
  }

 private:
  FormDocsFixture fixture_;
};

// Our times of the two opens, for the peers' ratios (milliseconds an iteration; 0 until run).
double& OursFirstPageMs() {
  static double ms = 0;
  return ms;
}
double& OursLastPageMs() {
  static double ms = 0;
  return ms;
}

// Our process's peak resident memory after the full layout (MiB; 0 until run).
double& OursLastPagePeakMiB() {
  static double mib = 0;
  return mib;
}

// The peak resident memory of this process (RUSAGE_SELF) or of the largest child it has
// waited for (RUSAGE_CHILDREN), in MiB.
double PeakResidentMiB(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void BM_OpenToTheFirstPageDrawn(benchmark::State& state) {
  const std::string docx = LongDocx();
  int64_t tiles = 0;
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto opened = std::make_unique<OpenedDocument>(docx);
    tiles = opened->Frame();
    total += MillisecondsSince(start);
    state.PauseTiming();
    opened.reset();
    state.ResumeTiming();
    if (tiles == 0) {
      state.SkipWithError("the first page was not drawn");
      break;
    }
  }
  if (state.iterations()) OursFirstPageMs() = total / static_cast<double>(state.iterations());
  state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_OpenToTheFirstPageDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenToTheLastPageLaidOut(benchmark::State& state) {
  const std::string docx = LongDocx();
  int32_t pages = 0;
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto opened = std::make_unique<OpenedDocument>(docx);
    opened->Frame();
    const bool complete = opened->WaitForLayout();
    total += MillisecondsSince(start);
    pages = opened->Adapter().PageCount();
    state.PauseTiming();
    opened.reset();
    state.ResumeTiming();
    if (!complete) {
      state.SkipWithError("the layout did not reach the last page");
      break;
    }
  }
  if (state.iterations()) OursLastPageMs() = total / static_cast<double>(state.iterations());
  OursLastPagePeakMiB() = PeakResidentMiB(RUSAGE_SELF);
  state.counters["pages"] = pages;
  state.counters["peak_MiB"] = OursLastPagePeakMiB();
}
BENCHMARK(BM_OpenToTheLastPageLaidOut)->Unit(benchmark::kMillisecond)->Iterations(2);

// LibreOffice converting the long DOCX to `format`, its profile made before the timing as a
// user's would be; "x ours" is its time over ours.
void SofficeConverts(benchmark::State& state, const char* format, const char* label, double ours,
                     bool peakMemory = false) {
  const std::string docx = LongDocx();
  const std::string program = bench::PeerProgram(state, "soffice", label);
  if (program.empty()) return;
  test::TempDir dir;
  const std::string folder = core::U8(dir.Path());
  const std::string warm = core::U8(dir.Write(u"warm.txt", "profile"));
  bench::SofficeConvert(program, warm, "pdf", folder);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool converted = bench::SofficeConvert(program, docx, format, folder);
    total += MillisecondsSince(start);
    if (!converted) {
      state.SkipWithError("soffice wrote no converted file");
      break;
    }
  }
  if (state.iterations() && ours > 0)
    state.counters["x ours"] = total / static_cast<double>(state.iterations()) / ours;
  if (!peakMemory || !state.iterations()) return;
  // The largest conversion this program runs, so the largest child's peak is its own.
  const double peak = PeakResidentMiB(RUSAGE_CHILDREN);
  state.counters["peak_MiB"] = peak;
  if (OursLastPagePeakMiB() > 0) state.counters["x ours memory"] = peak / OursLastPagePeakMiB();
}

void BM_SofficeConvertsTheLongDocxToText(benchmark::State& state) {
  SofficeConverts(state, "txt", "soffice --convert-to txt", OursFirstPageMs());
}
BENCHMARK(BM_SofficeConvertsTheLongDocxToText)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SofficeConvertsTheLongDocxToPdf(benchmark::State& state) {
  SofficeConverts(state, "pdf", "soffice --convert-to pdf", OursLastPageMs(), true);
}
BENCHMARK(BM_SofficeConvertsTheLongDocxToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The long document opened and laid out to its end, shared by the frame benchmarks.
// Closed by main before the application goes.
std::unique_ptr<OpenedDocument>& SharedDocument() {
  static std::unique_ptr<OpenedDocument> opened;
  return opened;
}

OpenedDocument& LaidOutDocument() {
  std::unique_ptr<OpenedDocument>& opened = SharedDocument();
  if (!opened) {
    opened = std::make_unique<OpenedDocument>(LongDocx());
    opened->Frame();
    opened->WaitForLayout();
  }
  return *opened;
}

// A key typed at the end of the document until its page is painted again.
void BM_TypingAtTheEnd(benchmark::State& state) {
  OpenedDocument& opened = LaidOutDocument();
  wp::DocumentModel& model = opened.Model();
  auto* story = static_cast<wp::PieceTable*>(model.MainPart());
  const int32_t end = story->DocumentEndLogPosition();
  model.GetSelection()->SetInterval(end, end);
  // The caret placed and scrolled into view: one step left and back.
  opened.Widget().UserKey(0x25);
  opened.Widget().UserKey(0x27);
  opened.Frame();
  int64_t tiles = 0;
  for (auto _ : state) {
    opened.Widget().UserKey(0x41, 0, u"a");
    tiles += opened.Frame();
  }
  if (tiles == 0) state.SkipWithError("no typed key was painted");
  state.counters["tiles/key"] =
      benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypingAtTheEnd)->Unit(benchmark::kMillisecond)->Iterations(50);

// A frame scrolled down by a wheel notch (Arg 0) or by a screen (Arg 1), from the top; back
// at the top after the last page.
void BM_ScrollFrame(benchmark::State& state) {
  OpenedDocument& opened = LaidOutDocument();
  ui::RichTextEditorView& widget = opened.Widget();
  const bool byScreen = state.range(0) == 1;
  widget.SetScrollPosition({0, 0});
  opened.Frame();
  int64_t tiles = 0;
  for (auto _ : state) {
    const int32_t extent = widget.ScrollExtent().Y;
    if (widget.ScrollPosition().Y >= extent) {
      widget.SetScrollPosition({0, 0});
    } else if (byScreen) {
      widget.SetScrollPosition({0, widget.ScrollPosition().Y + widget.ClientSize().Height});
    } else {
      widget.UserWheel(-120, 500, 400);
    }
    tiles += opened.Frame();
  }
  state.counters["tiles/frame"] =
      benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A document of 200 styles of its own: 160 paragraph, 30 character and 10 table styles.
std::unique_ptr<wp::DocumentModel> DocumentOf200Styles() {
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  wp::DocumentModel* m = model.get();
  wp::ParagraphStyleCollection& paragraphs = wp::GetStylesContainer(m).ParagraphStyles();
  wp::CharacterStyleCollection& characters = wp::GetStylesContainer(m).CharacterStyles();
  wp::TableStyleCollection& tables = wp::GetTableStylesContainer(m).TableStyles();
  wp::InModelBatch(m, [&] {
    for (int32_t i = 0; i < 160; ++i)
      paragraphs.Add(std::make_unique<wp::ParagraphStyle>(
          m, u"Paragraph style " + core::U16(std::to_string(i)), paragraphs.GetDefaultItem()));
    for (int32_t i = 0; i < 30; ++i)
      characters.Add(std::make_unique<wp::CharacterStyle>(
          m, u"Character style " + core::U16(std::to_string(i)), characters.GetDefaultItem()));
    for (int32_t i = 0; i < 10; ++i)
      tables.Add(std::make_unique<wp::TableStyle>(m, u"Table style " + core::U16(std::to_string(i)),
                                                  tables.GetDefaultItem()));
  });
  return model;
}

// Load of the default styles: into a document that lacks them (Arg 0), and again into one
// that has them, as after every further load (Arg 1).
void BM_DefaultStylesLoadIn200Styles(benchmark::State& state) {
  const bool again = state.range(0) == 1;
  DocsFormDesignerParagraphStyles styles;
  std::unique_ptr<wp::DocumentModel> model = DocumentOf200Styles();
  if (again) styles.Load(model.get());
  for (auto _ : state) {
    if (!again) {
      state.PauseTiming();
      model = DocumentOf200Styles();
      state.ResumeTiming();
    }
    styles.Load(model.get());
  }
  state.counters["styles"] = wp::GetStylesContainer(model.get()).ParagraphStyles().Count() +
                             wp::GetStylesContainer(model.get()).CharacterStyles().Count() +
                             wp::GetTableStylesContainer(model.get()).TableStyles().Count();
}
BENCHMARK(BM_DefaultStylesLoadIn200Styles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The galleries' names of that document after Load.
void BM_StyleGalleryNamesOf200Styles(benchmark::State& state) {
  DocsFormDesignerParagraphStyles styles;
  std::unique_ptr<wp::DocumentModel> model = DocumentOf200Styles();
  styles.Load(model.get());
  size_t names = 0;
  for (auto _ : state) {
    names = styles.StyleGalleryNames(model.get()).size() +
            DocsFormDesignerParagraphStyles::TableStyleGalleryNames(model.get()).size();
  }
  state.counters["names"] = static_cast<double>(names);
}
BENCHMARK(BM_StyleGalleryNamesOf200Styles)->Unit(benchmark::kMicrosecond);

// The window's Load after every open: the default styles, then both galleries filled anew
// (their previews drawn when the items first show); into a document that lacks the default
// styles (Arg 0) and again (Arg 1).
void BM_GalleriesLoadIn200Styles(benchmark::State& state) {
  const bool again = state.range(0) == 1;
  std::unique_ptr<wp::DocumentModel> model = DocumentOf200Styles();
  auto control = std::make_unique<RichTextControl>(*model);
  DocsFormDesignerHelper helper(*control);
  ui::Container styles, tableStyles;
  helper.PlaceGalleries(styles, tableStyles);
  if (again) helper.Load();
  for (auto _ : state) {
    if (!again) {
      state.PauseTiming();
      control.reset();
      model = DocumentOf200Styles();
      control = std::make_unique<RichTextControl>(*model);
      helper.SetRichTextControl(control.get());
      state.ResumeTiming();
    }
    helper.Load();
  }
  helper.SetRichTextControl(nullptr);
  state.counters["items"] =
      static_cast<double>(helper.RibbonGalleryItemStyles().Group(0).Items.size());
}
BENCHMARK(BM_GalleriesLoadIn200Styles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The long DOCX read into a document of a server of its own, without a window: the import
// alone, which comes before the first page.
// Each round's read into a server of its own, made and counted and freed outside the time:
// `read` is timed; one that declines ends the benchmark with `declined`. Sets the paragraphs
// of the last round as its counter.
void TimeReadsIntoNewServers(
    benchmark::State& state, const char* declined,
    const std::function<bool(const std::shared_ptr<wp::InternalRichTextDocumentServer>&)>& read) {
  int32_t paragraphs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::shared_ptr<wp::InternalRichTextDocumentServer> server =
        wp::InternalRichTextDocumentServer::Create();
    state.ResumeTiming();
    const bool done = read(server);
    state.PauseTiming();
    paragraphs =
        static_cast<wp::PieceTable*>(server->GetDocumentModel()->MainPart())->Paragraphs().Count();
    server.reset();
    state.ResumeTiming();
    if (!done) {
      state.SkipWithError(declined);
      break;
    }
  }
  state.counters["paragraphs"] = paragraphs;
}

void BM_ImportTheLongDocx(benchmark::State& state) {
  const core::String path = core::U16(LongDocx());
  TimeReadsIntoNewServers(state, "", [&](const auto& server) {
    server->InnerServer()->LoadDocument(path, wp::RichTextDocumentFormat::OpenXml);
    return true;
  });
}
BENCHMARK(BM_ImportTheLongDocx)->Unit(benchmark::kMillisecond)->Iterations(3);

// The long DOCX's start and then its whole read into the same document, as the window reads
// a long file; with Arg 1 the start's inflated main part is handed to the whole read through
// the document's DOCX import options, with Arg 0 the whole read inflates it again.
void BM_StartThenWholeReadOfTheLongDocx(benchmark::State& state) {
  const core::String path = core::U16(LongDocx());
  const bool keep = state.range(0) != 0;
  TimeReadsIntoNewServers(
      state, "the start was not read, or kept no part", [&](const auto& server) {
        std::shared_ptr<wp::InflatedPackagePart> kept;
        bool started = false;
        {
          // No least size: a short run's document is smaller than the window's, and the start
          // must still be read for the two cases to differ.
          core::MemoryStream stream(core::ReadFileBytes(path));
          started =
              wp::ImportOpenXmlBodyStart(*server->GetDocumentModel(), stream,
                                         kDocsDocumentStartBlocks, 0, path, keep ? &kept : nullptr);
        }
        const bool handed = kept != nullptr;
        wp::OpenXmlDocumentImporterOptions& options =
            server->GetDocumentModel()->DocumentImportOptions().OpenXml();
        options.SetInflatedMainPart(std::move(kept));
        server->InnerServer()->LoadDocument(path, wp::RichTextDocumentFormat::OpenXml);
        // The whole read took the part it was handed.
        return started && (!keep || (handed && !options.HasInflatedMainPart()));
      });
}
BENCHMARK(BM_StartThenWholeReadOfTheLongDocx)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Load of the default styles into the long document just read from its DOCX, as every open
// runs it: each heading set anew reformats the whole document.
void BM_DefaultStylesLoadInTheLongDocument(benchmark::State& state) {
  const std::string docx = LongDocx();
  DocsFormDesignerParagraphStyles styles;
  for (auto _ : state) {
    state.PauseTiming();
    std::shared_ptr<wp::InternalRichTextDocumentServer> server =
        wp::InternalRichTextDocumentServer::Create();
    server->InnerServer()->LoadDocument(core::U16(docx), wp::RichTextDocumentFormat::OpenXml);
    state.ResumeTiming();
    styles.Load(server->GetDocumentModel());
    state.PauseTiming();
    server.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DefaultStylesLoadInTheLongDocument)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace qv::apps::docs

namespace {
[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = nullptr,
    .Setup = [] { qv::wp::RegisterWordProcessorFormats(); },
    .Teardown = [] { qv::apps::docs::SharedDocument().reset(); },
});
}  // namespace
