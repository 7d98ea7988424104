// Print jobs: pages drawn on a PDF canvas, the finished document spooled to CUPS with the
// job's options (or handed to the sink a host or test installed), or committed to the
// output file.
#include "platform/printing/print_job.h"

#include <cups/cups.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/atomic_file_stream.h"
#include "core/exception.h"
#include "core/stream.h"
#include "core/temp_files.h"
#include "platform/graphics/canvas_pdf.h"

namespace qv::platform::printing {

namespace {

// Turns pages into PDF documents and delivers each one when it is complete. BeginPage opens a
// document on demand through StartDocument; FinishDocument closes it and either commits the output
// file or passes the spool file to the installed sink or to CUPS. The sink is shared by the whole
// process behind a mutex, while the rest of the state belongs to one PrintJob. BeginDoc has to
// come first, since BeginPage does nothing without it, and PrintPageSequence runs the whole order
// for a list of pages.
struct PrintSinkState {
  std::mutex Mutex;
  PrintSink Sink;
};

PrintSinkState& Sinks() {
  static PrintSinkState state;
  return state;
}

// dmNone gives null so that no "sides" option is sent and the queue's own default decides, whereas
// dmSimplex asks for one-sided printing explicitly.
const char* CupsSides(DuplexMode mode) {
  switch (mode) {
    case DuplexMode::dmVertical:
      return "two-sided-long-edge";
    case DuplexMode::dmHorizontal:
      return "two-sided-short-edge";
    case DuplexMode::dmSimplex:
      return "one-sided";
    case DuplexMode::dmNone:
      break;
  }
  return nullptr;
}

bool CupsSubmit(const String& pdfFile, const PrintJobOptions& options) {
  if (options.Printer.empty()) return false;
  cups_option_t* cupsOptions = nullptr;
  int count = 0;
  const std::string copies = std::to_string(std::max(options.Copies, 1));
  // Each call returns the new count and may move the array, so both are carried on to the next
  // call and finally to cupsFreeOptions.
  count = cupsAddOption("copies", copies.c_str(), count, &cupsOptions);
  count = cupsAddOption("collate", options.Collate ? "true" : "false", count, &cupsOptions);
  if (const char* sides = CupsSides(options.Duplex))
    count = cupsAddOption("sides", sides, count, &cupsOptions);
  if (!options.Tray.empty()) {
    const std::string tray = core::U8(options.Tray);
    count = cupsAddOption("InputSlot", tray.c_str(), count, &cupsOptions);
  }
  const std::string printer = core::U8(options.Printer), file = core::U8(pdfFile);
  const std::string title = core::U8(options.Title);
  const int job = cupsPrintFile(printer.c_str(), file.c_str(), title.c_str(), count, cupsOptions);
  cupsFreeOptions(count, cupsOptions);
  return job > 0;
}

// PDF lengths are points, 72 to the inch: 210 mm gives 210 / 25.4 * 72, about 595.3.
double PointsOfMillimetres(double mm) {
  return mm / 25.4 * 72;
}

}  // namespace

PrintSink SetPrintSink(PrintSink sink) {
  std::lock_guard lock(Sinks().Mutex);
  PrintSink previous = std::move(Sinks().Sink);
  Sinks().Sink = std::move(sink);
  return previous;
}

PrintJob::PrintJob() = default;

// A job left open, for instance by an exception, is dropped rather than printed half done.
PrintJob::~PrintJob() {
  if (printing_) Abort();
}

bool PrintJob::BeginDoc() {
  if (printing_) return true;
  if (OutputFile.empty() && options_.Printer.empty()) {
    // With no printer name and no output file, an installed sink is still enough to begin a job.
    std::lock_guard lock(Sinks().Mutex);
    if (!Sinks().Sink) return false;
  }
  printing_ = true;
  documents_ = 0;
  return true;
}

void PrintJob::StartDocument(double widthPt, double heightPt) {
  if (!OutputFile.empty()) {
    spool_ = std::make_unique<core::AtomicFileStream>(OutputFile);
  } else {
    // A private spool file in the temporary folder, deleted afterwards.
    spoolFile_ = core::GetTempFileName(core::GetTempPath(), u"qvprint");
    spool_ = std::make_unique<core::FileStream>(spoolFile_, core::FileMode::Create);
  }
  // The canvas is constructed on *spool_, so the stream is created before it and released after
  // it, here as in FinishDocument and Abort.
  canvas_ = std::make_unique<graphics::PdfCanvas>(*spool_, widthPt, heightPt, kDpi);
  canvas_->SetPrinterCanvas(true);
  pagesInDocument_ = false;
}

void PrintJob::FinishDocument() {
  if (!canvas_) return;
  canvas_->Finish();
  canvas_.reset();
  if (auto* atomic = dynamic_cast<core::AtomicFileStream*>(spool_.get())) {
    atomic->Commit();
    spool_.reset();
    ++documents_;
    return;
  }
  // The stream is released first, so that the spool file is no longer held open here when the sink
  // or CUPS reads it.
  spool_.reset();
  // Works on a copy: the tray and duplex mode given to BeginPage replace those in the options, and
  // options_ stays as the caller set it.
  PrintJobOptions options = options_;
  options.Tray = tray_;
  options.Duplex = duplex_;
  PrintSink sink;
  {
    // The sink is copied under the lock and called outside it, so it may call SetPrintSink itself
    // without a deadlock.
    std::lock_guard lock(Sinks().Mutex);
    sink = Sinks().Sink;
  }
  const bool handed = sink ? sink(spoolFile_, options) : CupsSubmit(spoolFile_, options);
  // The spool file goes whether or not it was accepted, so a sink that needs it longer must copy
  // it before returning.
  std::remove(core::U8(spoolFile_).c_str());
  spoolFile_.clear();
  if (!handed) throw core::IOException(u"The document could not be sent to the printer");
  ++documents_;
}

// Pages for trays A, A, B make two documents: the first page starts one, the second adds to it,
// the third finishes it and starts another. With an output file the changes are ignored and the
// pages stay in one document.
void PrintJob::BeginPage(double widthMm, double heightMm, const String& tray, DuplexMode duplex) {
  if (!printing_) return;
  const double w = PointsOfMillimetres(widthMm), h = PointsOfMillimetres(heightMm);
  // A printer takes tray and duplex per job: a change starts the next document.
  if (canvas_ && pagesInDocument_ && OutputFile.empty() && (tray != tray_ || duplex != duplex_))
    FinishDocument();
  if (!canvas_) {
    tray_ = tray;
    duplex_ = duplex;
    StartDocument(w, h);
  } else if (pagesInDocument_) {
    canvas_->NewPage(w, h);
  }
  pagesInDocument_ = true;
  pageOpen_ = true;
}

graphics::Canvas& PrintJob::PageCanvas() {
  if (!canvas_ || !pageOpen_) throw core::Exception(u"No page is being printed");
  return *canvas_;
}

void PrintJob::EndPage() {
  pageOpen_ = false;
}

void PrintJob::EndDoc() {
  if (!printing_) return;
  // Cleared before FinishDocument, so that if the hand-over throws the job already counts as
  // ended. Without a page there is no canvas and nothing is sent.
  printing_ = false;
  pageOpen_ = false;
  FinishDocument();
}

void PrintJob::Abort() {
  printing_ = false;
  pageOpen_ = false;
  canvas_.reset();
  spool_.reset();  // an output file not committed keeps its old content
  if (!spoolFile_.empty()) std::remove(core::U8(spoolFile_).c_str());
  spoolFile_.clear();
}

bool PrintPageSequence(
    PrintJob& job, const std::vector<int32_t>& order, int32_t count,
    const std::function<void(int32_t index, double& widthMm, double& heightMm)>& size,
    const std::function<void(int32_t index, graphics::Canvas& canvas, double dpi)>& draw,
    const std::function<bool(int32_t done, int32_t total)>& progress) {
  std::vector<int32_t> pages = order;
  if (pages.empty())
    for (int32_t i = 0; i < count; ++i) pages.push_back(i);
  if (pages.empty() || !job.BeginDoc()) return false;
  try {
    const int32_t total = static_cast<int32_t>(pages.size());
    for (int32_t done = 0; done < total; ++done) {
      const int32_t index = pages[static_cast<size_t>(done)];
      // A skipped index still counts in the total: order {0, 7, 2} with a count of 3 reports 1 of
      // 3, then 3 of 3.
      if (index < 0 || index >= count) continue;
      double width = 210, height = 297;
      size(index, width, height);
      job.BeginPage(width, height);
      draw(index, job.PageCanvas(), PrintJob::kDpi);
      job.EndPage();
      if (progress && !progress(done + 1, total)) {
        job.Abort();
        return false;
      }
    }
    job.EndDoc();
  } catch (...) {
    // When EndDoc itself threw, Printing() is already false and there is no running job to abort.
    if (job.Printing()) job.Abort();
    throw;
  }
  return true;
}

}  // namespace qv::platform::printing
