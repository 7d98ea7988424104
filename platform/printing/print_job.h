// A print job: the pages are drawn on the canvas of a PDF document that is spooled to the
// printer (CUPS) with the job's copies, collation, duplex mode and paper tray, or kept as
// a file. Each page has its own paper size and orientation; a change of tray or duplex
// mode between pages closes the document so far and starts another job.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::graphics {
class Canvas;
class PdfCanvas;
}  // namespace qv::platform::graphics

namespace qv::platform::printing {

using core::String;
using core::StringView;

enum class DuplexMode : uint8_t { dmNone, dmVertical, dmHorizontal, dmSimplex };

// What a spooled document is printed with.
struct PrintJobOptions {
  String Printer;
  String Title;
  int32_t Copies = 1;
  bool Collate = true;
  DuplexMode Duplex = DuplexMode::dmNone;
  // The paper tray (the printer's input slot name); empty for the printer's default.
  String Tray;
};

// Where a finished document goes: the printer's queue, or (tests, hosts) elsewhere. The
// file is the spooled PDF; false when it could not be handed over.
using PrintSink = std::function<bool(const String& pdfFile, const PrintJobOptions& options)>;
// Replaces where finished documents go; an empty function restores CUPS. Returns the
// previous one.
PrintSink SetPrintSink(PrintSink sink);

class PrintJob {
 public:
  // The page canvas's units: 600 dots per inch, as a laser printer's (the canvas reports
  // them as its resolution); whole dots place glyphs finely enough for their own widths.
  static constexpr int32_t kDpi = 600;

  PrintJob();
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // The job's printer, title, copies and collation (for the documents begun later).
  PrintJobOptions& Options() { return options_; }
  // When set, the document is written to this file instead of going to a printer.
  String OutputFile;

  // Starts the job; false (no job) when there is neither a printer nor an output file.
  bool BeginDoc();
  // A new page of that paper (millimetres, as it is oriented); a tray or duplex mode other
  // than the current document's ends that document first.
  void BeginPage(double widthMm, double heightMm, const String& tray = String(),
                 DuplexMode duplex = DuplexMode::dmNone);
  // The canvas of the current page (valid between BeginPage and EndPage).
  graphics::Canvas& PageCanvas();
  void EndPage();
  // Finishes and hands over the last document; raises core::IOException when it could
  // not be written or handed over.
  void EndDoc();
  // Drops what was not handed over yet.
  void Abort();
  // Between BeginDoc and EndDoc or Abort.
  bool Printing() const { return printing_; }
  // Documents handed over so far.
  int32_t Documents() const { return documents_; }

 private:
  void StartDocument(double widthPt, double heightPt);
  void FinishDocument();

  PrintJobOptions options_;
  bool printing_ = false;
  bool pageOpen_ = false;
  bool pagesInDocument_ = false;
  int32_t documents_ = 0;
  String tray_;
  DuplexMode duplex_ = DuplexMode::dmNone;
  String spoolFile_;
  std::unique_ptr<core::Stream> spool_;
  std::unique_ptr<graphics::PdfCanvas> canvas_;
};

// The pages `order` (indexes below `count`, every page when empty; others are passed over)
// onto the job: BeginDoc, each page begun with its paper from `size` (millimetres, as it
// lies) and drawn by `draw` on the page canvas at kDpi, EndDoc. `progress` hears the pages
// done and the pages to print after each; false from it aborts the job. False when the job
// could not begin or was cancelled; a failing job is aborted and its exception propagates.
bool PrintPageSequence(
    PrintJob& job, const std::vector<int32_t>& order, int32_t count,
    const std::function<void(int32_t index, double& widthMm, double& heightMm)>& size,
    const std::function<void(int32_t index, graphics::Canvas& canvas, double dpi)>& draw,
    const std::function<bool(int32_t done, int32_t total)>& progress = {});

}  // namespace qv::platform::printing
