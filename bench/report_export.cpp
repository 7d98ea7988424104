// Report exports at scale: WriteGIF of a 2000 x 2000 picture beside ImageMagick converting
// the same picture to GIF (when installed), and PNG and TIFF exports of 100 pages at
// 300 dpi, the export matrix (200,000 objects over 2,000 pages, 10,000 distinct styles),
// CSV, plain-text, XLSX, XLS and XML Spreadsheet 2003 exports of 1,000 pages and of 1,000,000
// cells (XLSX on one sheet and on sheets of 5,000 rows; the million cells' preparation alone and
// prepared and exported in one go, beside LibreOffice converting a CSV of the same texts to
// XLSX, and to XLS), RTF, DOCX
// (table and objects mode), PPTX and HTML (one document, pages, frameset) exports of 1,000 pages
// (beside LibreOffice converting our RTF of the same report to DOCX), parsing a 10 MB rich text
// into fragments, a dot-matrix export of 1,000 pages, a 10 MB attachment mailed to a local SMTP
// sink (beside Python's smtplib sending the same file to the same sink), and SoftRemapString of
// 1,000,000 characters of mixed Latin, Hebrew and combining text beside hb-shape shaping the same
// text (one direction, no BiDi) as a peer.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/fonts/font.h"
#include "platform/fonts/font_face.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "reports/engine/engine.h"
#include "reports/export/common/export_fonts.h"
#include "reports/export/common/export_pictures.h"
#include "reports/export/dmp/dmp_export.h"
#include "reports/export/docx/docx_export.h"
#include "reports/export/html/html_export.h"
#include "reports/export/image/image_exports.h"
#include "reports/export/mail/mail_export.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/export/pptx/pptx_export.h"
#include "reports/export/rtf/rtf_export.h"
#include "reports/export/rtf/rtf_fragments.h"
#include "reports/export/text/csv_export.h"
#include "reports/export/text/text_export.h"
#include "reports/export/xls/xls_export.h"
#include "reports/export/xlsx/xlsx_export.h"
#include "reports/export/xml2003/xml2003_export.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/memo_view.h"
#include "reports/prepared/preview_pages.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/run_program.h"

namespace {

namespace rp = qv::report;
namespace pi = qv::platform::imaging;

// A picture of gradients and stripes with far more than 256 colours.
pi::Bitmap TestPicture(int32_t side) {
  pi::Bitmap bitmap(side, side);
  // Red follows x, green follows y, and blue switches between two values in squares of 16 pixels.
  // With a side of 2,000, pixel (1000, 500) gets red 127, green 63 and, as 62 + 31 is odd, blue
  // 200.
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x)
      bitmap.SetPixel(
          x, y,
          pi::MakeArgb(static_cast<uint8_t>(x * 255 / side), static_cast<uint8_t>(y * 255 / side),
                       static_cast<uint8_t>(((x / 16 + y / 16) % 2) ? 200 : 40)));
  return bitmap;
}

void BM_WriteGif2000(benchmark::State& state) {
  const int32_t side = qv::bench::Scaled32(2000);
  const pi::Bitmap picture = TestPicture(side);
  int64_t bytes = 0;
  for (auto _ : state) {
    // A new stream for each iteration keeps the output from being appended to the last one, so the
    // size read after the write is that of one GIF.
    qv::core::MemoryStream out;
    rp::WriteGIF(out, picture);
    bytes = out.Size();
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteGif2000)->Unit(benchmark::kMillisecond)->Iterations(3);

// ImageMagick's convert of the same picture (from PNG) to GIF, as a peer.
void BM_ImageMagickGif2000(benchmark::State& state) {
  const std::string convert = qv::bench::PeerProgram(state, "convert", "ImageMagick's convert");
  // An empty path means there is no program to run, so the benchmark ends before it creates a
  // file.
  if (convert.empty()) return;
  const int32_t side = qv::bench::Scaled32(2000);
  const std::string png = "/tmp/qv_report_export_bench.png",
                    gif = "/tmp/qv_report_export_bench.gif";
  // The picture is encoded to PNG once, outside the loop. The converter still has to start, read
  // and decode that PNG each time, which BM_WriteGif2000 does not.
  qv::core::WriteFileAtomic(qv::core::U16(png), pi::EncodePng(TestPicture(side)));
  // The command goes through the shell unquoted, which works because these paths hold no spaces.
  // The work is done in a child process, so the wall time is the figure to compare, not this
  // process's CPU time.
  const std::string command = convert + " " + png + " " + gif;
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) throw std::runtime_error("convert failed");
  std::remove(png.c_str());
  std::remove(gif.c_str());
}
BENCHMARK(BM_ImageMagickGif2000)->Unit(benchmark::kMillisecond)->Iterations(3);

struct ExportedReport {
  // Builds and prepares a report of 20 rows for each page asked for, so 1,000 pages mean 20,000
  // rows. How many rows really fit is decided by the layout, which is why the benchmarks read the
  // page count back from PreviewPages.
  explicit ExportedReport(int32_t pages) {
    qv::script::library::RegisterScriptLibrary();
    rp::RegisterPreviewPages();
    rp::RegisterReportEngine();
    report = std::make_unique<rp::Report>();
    auto* page = new rp::ReportPage(report.get());
    page->SetName(u"Page1");
    auto* md = new rp::MasterData(page);
    md->SetName(u"MD");
    md->SetHeight(50);
    md->SetRowCount(pages * 20);
    auto* memo = new rp::MemoView(md);
    memo->SetName(u"Row");
    memo->SetBounds(0, 0, 400, 40);
    memo->SetText(u"Row [Line#] of the exported report");
    if (!report->PrepareReport()) throw std::runtime_error(qv::core::U8(report->Errors().Text()));
  }
  ~ExportedReport() {
    // The report is reset by hand because a member is destroyed only after the destructor's body
    // has run, which would be after the factories had been cleared.
    report.reset();
    rp::SetEngineFactory(nullptr);
    rp::SetPreviewPagesFactory(nullptr);
    rp::SetOutlineFactory(nullptr);
  }
  std::unique_ptr<rp::Report> report;
};

// Times an export at 300 dpi of a report prepared before the loop. The export class must have a
// Resolution, which ExportTextPages does not ask for.
template <typename Export>
void ExportPages(benchmark::State& state, const char16_t* name) {
  // A page at 300 dpi takes a quarter second: two pages in a short run, still more than one.
  ExportedReport r(qv::bench::Scaled32(100, 50));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_report_export";
  std::filesystem::create_directories(folder);
  const int32_t pages = r.report->PreviewPages()->Count();
  for (auto _ : state) {
    // A new exporter for each iteration carries nothing over from the last. The dialog and the
    // progress display are off because no user is there to answer them.
    Export e;
    e.SetShowDialog(false);
    e.ShowProgress = false;
    e.Resolution = 300;
    e.SetFileName(qv::core::U16((folder / qv::core::U8(name)).string()));
    if (!r.report->Export(e)) throw std::runtime_error("the export failed");
  }
  // Removing the folder as a whole clears the output whether the export wrote one file or one for
  // each page.
  std::filesystem::remove_all(folder);
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_PngExport100Pages300Dpi(benchmark::State& state) {
  ExportPages<rp::PNGExport>(state, u"pages.png");
}
BENCHMARK(BM_PngExport100Pages300Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TiffExport100Pages300Dpi(benchmark::State& state) {
  ExportPages<rp::TIFFExport>(state, u"pages.tif");
}
BENCHMARK(BM_TiffExport100Pages300Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);

// Words of Latin, Hebrew and Latin with combining accents, to 1,000,000 characters.
qv::core::String MixedText() {
  // One round of the five words is 34 characters. The accents are separate combining characters,
  // so they have to be placed on the letter before them.
  const qv::core::String words[] = {u"office ", u"\u05E9\u05DC\u05D5\u05DD ", u"qx\u0302e\u0301 ",
                                    u"AVA fit ", u"\u05D0\u05D1\u05D2 123 "};
  const size_t length = static_cast<size_t>(qv::bench::Scaled32(1000000));
  qv::core::String text;
  // The loop stops at the first word that reaches the length. The longest word has 8 characters,
  // so the overrun is at most 7 and the spare 16 avoid a reallocation.
  text.reserve(length + 16);
  for (size_t i = 0; text.size() < length; ++i) text += words[i % 5];
  // Cuts the last word so that the length is exact in short runs too. All characters here are
  // single UTF-16 units, so no surrogate pair can be split.
  text.resize(length);
  return text;
}

void BM_SoftRemapString1M(benchmark::State& state) {
  qv::platform::fonts::Font font;
  font.SetName(u"DejaVu Sans");
  const qv::core::String text = MixedText();
  for (auto _ : state) {
    // The font object is made anew in each iteration, so characters mapped in an earlier one
    // cannot make the next one cheaper.
    rp::ExportFont exportFont(font);
    const rp::RemapedString r = exportFont.SoftRemapString(text, false, false);
    benchmark::DoNotOptimize(r.Data.size());
  }
  state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SoftRemapString1M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HbShape1M(benchmark::State& state) {
  const std::string program = qv::bench::PeerProgram(state, "hb-shape", "hb-shape");
  if (program.empty()) return;
  qv::platform::fonts::FontFaceLocation location;
  // Finds the file of the installed face with the same name that BM_SoftRemapString1M uses, so
  // that both shape the text with the same font. If it is not installed the benchmark is skipped
  // with a message.
  if (!qv::platform::fonts::ResolveInstalledFace(u"DejaVu Sans", false, false, location)) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  const std::string file = "/tmp/qv_report_export_bench.txt";
  qv::core::WriteFileAtomic(qv::core::U16(file), qv::core::U8(MixedText()));
  for (auto _ : state) {
    std::string out;
    // The text has no line breaks, so the program gets it as one line. The glyphs go to /dev/null
    // to leave out disk writes, but starting the process and loading the font are included.
    if (qv::test::RunProgram({program, "--font-size=1000", "--text-file=" + file,
                              "--output-file=/dev/null", location.File},
                             out) != 0)
      throw std::runtime_error("hb-shape failed: " + out);
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_HbShape1M)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100 memos a page in a grid of 10 columns, added for 2,000 pages, then prepared.
void BM_Matrix200kObjectsPrepare(benchmark::State& state) {
  // The memos have no parent, so this vector owns them. The matrix is given plain pointers, and
  // the vector outlives each matrix made in the loop.
  std::vector<std::unique_ptr<rp::MemoView>> memos;
  for (int32_t i = 0; i < 100; ++i) {
    auto memo = std::make_unique<rp::MemoView>(nullptr);
    // Ten to a row: memo 37 is column 7, row 3, and lies at 490, 300. The gaps between memos add
    // empty columns and rows to the grid.
    memo->SetBounds((i % 10) * 70, (i / 10) * 100, 60, 18);
    memo->SetText(u"Cell " + qv::core::IntToStr(i));
    memos.push_back(std::move(memo));
  }
  const int32_t pages = qv::bench::Scaled32(2000);
  for (auto _ : state) {
    rp::IEMatrix matrix;
    matrix.ShowProgress = false;
    for (int32_t p = 0; p < pages; ++p) {
      // The objects of a page are added first and AddPage then closes that page. The same 100
      // memos serve for all pages, so only the page number p changes.
      for (auto& memo : memos) matrix.AddObject(memo.get());
      matrix.AddPage(rp::PageOrientation::poPortrait, 794, 1123, 0, 0, 0, 0, false, p);
    }
    // Width and Height are read only after Prepare, which forms the grid from the objects
    // collected so far.
    matrix.Prepare();
    benchmark::DoNotOptimize(matrix.Height());
    state.counters["cells"] = static_cast<double>(matrix.Width()) * matrix.Height();
  }
  state.counters["objects"] = pages * 100.0;
}
BENCHMARK(BM_Matrix200kObjectsPrepare)->Unit(benchmark::kMillisecond)->Iterations(1);

// 200,000 candidates among 10,000 distinct styles.
void BM_FindOrAddStyle10kDistinct(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(200000);
  for (auto _ : state) {
    rp::IEMatrix matrix;
    for (int32_t i = 0; i < count; ++i) {
      auto style = std::make_unique<rp::IEMStyle>();
      // Ten font sizes, 8 to 17, times 1,000 colours give the 10,000 styles. Candidate 12,345 has
      // remainder 2,345 and so gets size 10 and colour 345, the same as candidate 2,345.
      style->Font->SetSize(8 + (i % 10000) / 1000);
      style->Color = static_cast<uint32_t>(i % 1000);
      // The style is handed over for good, so a new one is allocated for each candidate, including
      // those that match a known style. That allocation is part of the time.
      benchmark::DoNotOptimize(matrix.FindOrAddStyle(std::move(style)));
    }
    state.counters["styles"] = matrix.StylesCount();
  }
}
BENCHMARK(BM_FindOrAddStyle10kDistinct)->Unit(benchmark::kMillisecond)->Iterations(1);

// Times the export of a prepared report with the exporter's own defaults, changed by setup when
// one is given. Setup is a plain function pointer, so the lambdas passed in must not capture
// anything.
template <typename Export>
void ExportTextPages(benchmark::State& state, const char16_t* name,
                     void (*setup)(Export&) = nullptr) {
  ExportedReport r(qv::bench::Scaled32(1000));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_report_text";
  std::filesystem::create_directories(folder);
  const int32_t pages = r.report->PreviewPages()->Count();
  for (auto _ : state) {
    Export e;
    e.SetShowDialog(false);
    e.ShowProgress = false;
    // Setup runs on each new exporter, after the dialog and progress are switched off and before
    // the file name is set.
    if (setup) setup(e);
    e.SetFileName(qv::core::U16((folder / qv::core::U8(name)).string()));
    if (!r.report->Export(e)) throw std::runtime_error("the export failed");
  }
  std::filesystem::remove_all(folder);
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_CsvExport1000Pages(benchmark::State& state) {
  ExportTextPages<rp::CSVExport>(state, u"pages.csv");
}
BENCHMARK(BM_CsvExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TextExport1000Pages(benchmark::State& state) {
  ExportTextPages<rp::SimpleTextExport>(state, u"pages.txt");
}
BENCHMARK(BM_TextExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_XlsxExport1000Pages(benchmark::State& state) {
  ExportTextPages<rp::XLSXExport>(state, u"pages.xlsx");
}
BENCHMARK(BM_XlsxExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_XlsExport1000Pages(benchmark::State& state) {
  ExportTextPages<rp::XLSExport>(state, u"pages.xls");
}
BENCHMARK(BM_XlsExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

// LibreOffice converting a CSV of the same cell texts (one per report row) to XLS.
void BM_LibreOfficeCsvToXls1000Pages(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice CSV to XLS");
  if (soffice.empty()) return;
  // The same row count as ExportedReport makes for 1,000 pages: 20 rows each, 20,000 in all.
  const int32_t rows = qv::bench::Scaled32(1000) * 20;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_report_lo_xls";
  std::filesystem::create_directories(folder);
  {
    std::string csv;
    // The numbers start at 1 to give the same texts as the line numbers in the report.
    for (int32_t r = 1; r <= rows; ++r)
      csv += "Row " + std::to_string(r) + " of the exported report\n";
    qv::core::WriteFileAtomic(qv::core::U16((folder / "rows.csv").string()), std::string_view(csv));
  }
  std::string out;
  for (auto _ : state) {
    // The profile is put in the temporary folder, so the conversion does not depend on the user's
    // own settings or on an instance that is already open. The first run has to create that
    // profile, and this is part of the time.
    if (qv::test::RunProgram({soffice, "-env:UserInstallation=file://" + (folder / "p").string(),
                              "--headless", "--convert-to", "xls", "--outdir",
                              (folder / "out").string(), (folder / "rows.csv").string()},
                             out) != 0)
      throw std::runtime_error(out);
  }
  std::filesystem::remove_all(folder);
  state.counters["rows"] = rows;
}
BENCHMARK(BM_LibreOfficeCsvToXls1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Xml2003Export1000Pages(benchmark::State& state) {
  ExportTextPages<rp::XMLExport>(state, u"pages.xml");
}
BENCHMARK(BM_Xml2003Export1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RtfExport1000Pages(benchmark::State& state) {
  ExportTextPages<rp::RTFExport>(state, u"pages.rtf");
}
BENCHMARK(BM_RtfExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DocxTableExport1000Pages(benchmark::State& state) {
  // ExportType keeps its default here; BM_DocxObjectsExport1000Pages changes it to objects.
  ExportTextPages<rp::DOCXExport>(state, u"pages.docx");
}
BENCHMARK(BM_DocxTableExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DocxObjectsExport1000Pages(benchmark::State& state) {
  ExportTextPages<rp::DOCXExport>(state, u"objects.docx", [](rp::DOCXExport& e) {
    e.ExportType = rp::DOCXExportType::qeObjects;
  });
}
BENCHMARK(BM_DocxObjectsExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PptxExport1000Pages(benchmark::State& state) {
  ExportTextPages<rp::PPTXExport>(state, u"pages.pptx");
}
BENCHMARK(BM_PptxExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HtmlExport1000Pages(benchmark::State& state) {
  ExportTextPages<rp::HTMLExport>(state, u"pages.html");
}
BENCHMARK(BM_HtmlExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HtmlPagesExport1000Pages(benchmark::State& state) {
  ExportTextPages<rp::HTMLExport>(state, u"paged.html",
                                  [](rp::HTMLExport& e) { e.SetMultipage(true); });
}
BENCHMARK(BM_HtmlPagesExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HtmlFramesetExport1000Pages(benchmark::State& state) {
  ExportTextPages<rp::HTMLExport>(state, u"frames.html",
                                  [](rp::HTMLExport& e) { e.Navigator = true; });
}
BENCHMARK(BM_HtmlFramesetExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

// LibreOffice converting our RTF of the same 1,000 pages to DOCX, beside our DOCX export.
void BM_LibreOfficeRtfToDocx1000Pages(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice RTF to DOCX");
  if (soffice.empty()) return;
  // The report is prepared only once the peer has been found, so a machine without it does not
  // spend the time.
  ExportedReport r(qv::bench::Scaled32(1000));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_report_rtf_lo";
  std::filesystem::create_directories(folder);
  {
    // The RTF is written before the timed loop, so only the conversion is measured. The block ends
    // the exporter's life before the other program opens the file.
    rp::RTFExport e;
    e.SetShowDialog(false);
    e.ShowProgress = false;
    e.SetFileName(qv::core::U16((folder / "pages.rtf").string()));
    if (!r.report->Export(e)) throw std::runtime_error("the export failed");
  }
  std::string out;
  for (auto _ : state) {
    if (qv::test::RunProgram({soffice, "-env:UserInstallation=file://" + (folder / "p").string(),
                              "--headless", "--convert-to", "docx", "--outdir",
                              (folder / "out").string(), (folder / "pages.rtf").string()},
                             out) != 0)
      throw std::runtime_error(out);
  }
  std::filesystem::remove_all(folder);
  state.counters["pages"] = r.report->PreviewPages()->Count();
}
BENCHMARK(BM_LibreOfficeRtfToDocx1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

// A rich text of 10 MB (paragraphs of formatted runs) cut into its tree and written back.
void BM_RtfFragmentParse10MB(benchmark::State& state) {
  const size_t size = static_cast<size_t>(qv::bench::Scaled32(10 * 1024 * 1024));
  // The header defines font 0 and colour 1, which the paragraphs use as \f0 and \cf1. The outer
  // brace stays open until all paragraphs have been added.
  std::string text =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}";
  // Whole paragraphs are added until the size is reached, so the text ends up to one paragraph
  // longer than asked and no group is cut in half.
  while (text.size() < size)
    text += "\\pard\\f0\\fs20 Some {\\b bold} and {\\i\\cf1 red italic} text \\'e9\\par\r\n";
  text += "}";
  size_t written = 0;
  for (auto _ : state) {
    // Parsing and writing back are timed together. Both sizes are reported, so a change in what is
    // written back shows as a changed figure.
    rp::GmlRtf doc(text);
    std::string out;
    doc.Serialize(out);
    written = out.size();
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["out MB"] = static_cast<double>(written) / 1e6;
}
BENCHMARK(BM_RtfFragmentParse10MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// 20,000 rows of 50 memos: 1,000,000 cells, each the line number and the column.
constexpr int32_t kMillionCellsColumns = 50;

// Builds the report without preparing it, so that callers can choose whether building, preparing
// or exporting is timed.
std::unique_ptr<rp::Report> MillionCellsReport(int32_t rows) {
  qv::script::library::RegisterScriptLibrary();
  rp::RegisterPreviewPages();
  rp::RegisterReportEngine();
  auto report = std::make_unique<rp::Report>();
  auto* page = new rp::ReportPage(report.get());
  page->SetName(u"Page1");
  // The width follows the column count so that a row fits across one page: 50 columns of 20 make
  // 1,000, which gives about 264.6, and 30 is added for the rest.
  page->SetPaperWidth(20 * kMillionCellsColumns / 3.78 + 30);
  auto* md = new rp::MasterData(page);
  md->SetName(u"MD");
  md->SetHeight(18);
  md->SetRowCount(rows);
  for (int32_t c = 0; c < kMillionCellsColumns; ++c) {
    auto* memo = new rp::MemoView(md);
    memo->SetName(u"C" + qv::core::IntToStr(c));
    // The cells touch each other, with each starting where the last one ends, so no empty columns
    // come between them in an exported grid.
    memo->SetBounds(c * 20, 0, 20, 18);
    // Row 12 of column 7 prints 12.7, the same text that the CSV for LibreOffice holds.
    memo->SetText(u"[Line#]." + qv::core::IntToStr(c));
  }
  return report;
}

void PrepareOrThrow(rp::Report& report) {
  if (!report.PrepareReport()) throw std::runtime_error(qv::core::U8(report.Errors().Text()));
}

void ResetReportFactories() {
  rp::SetEngineFactory(nullptr);
  rp::SetPreviewPagesFactory(nullptr);
  rp::SetOutlineFactory(nullptr);
}

// The million cells prepared once, for the exports.
struct MillionCells {
  // The report is built from rows, so rows has to be declared before report: members are
  // initialised in the order of declaration, not in the order of this list.
  MillionCells() : rows(qv::bench::Scaled32(20000)), report(MillionCellsReport(rows)) {
    PrepareOrThrow(*report);
  }
  ~MillionCells() {
    // As in ExportedReport, the report must go before the factories are cleared.
    report.reset();
    ResetReportFactories();
  }
  int32_t rows = 0;
  std::unique_ptr<rp::Report> report;
};

MillionCells& Million() {
  // Built at the first call and then shared, so that the million-cell exports do not each prepare
  // it again. It is destroyed when the process exits and takes up memory until then.
  static MillionCells cells;
  return cells;
}

// The resident memory now and its peak since the last reset, in MiB (from /proc).
double ResidentMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024.0;
  // Zero is returned when the field is not there or the file cannot be read.
  return 0;
}
void ResetPeakResident() {
  // On Linux, writing 5 here sets the peak, VmHWM, back to the present resident size. The stream
  // is a temporary, so it is flushed and closed by the end of the statement.
  std::ofstream("/proc/self/clear_refs") << "5";
}

template <typename Export>
void ExportMillionCells(benchmark::State& state, const char16_t* name,
                        void (*setup)(Export&) = nullptr) {
  // The shared report has to exist before the memory is read below. Otherwise the first export
  // would be charged with preparing it, in both time and memory.
  MillionCells& m = Million();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_report_cells";
  std::filesystem::create_directories(folder);
  // What the export adds to the prepared report at its peak.
  const double before = ResidentMiB("VmRSS:");
  // The starting size is read and then the peak is reset, both right before the loop, so the later
  // difference covers the export and not an earlier, larger peak.
  ResetPeakResident();
  for (auto _ : state) {
    Export e;
    e.SetShowDialog(false);
    e.ShowProgress = false;
    if (setup) setup(e);
    e.SetFileName(qv::core::U16((folder / qv::core::U8(name)).string()));
    if (!m.report->Export(e)) throw std::runtime_error("the export failed");
  }
  // The file size is taken before the folder is removed. It needs the export to have written its
  // output under exactly the name given.
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(folder / qv::core::U8(name)));
  state.counters["peak MiB"] = ResidentMiB("VmHWM:") - before;
  std::filesystem::remove_all(folder);
  state.counters["cells"] = static_cast<double>(m.rows) * kMillionCellsColumns;
}

void BM_XlsxExportMillionCells(benchmark::State& state) {
  ExportMillionCells<rp::XLSXExport>(state, u"cells.xlsx");
}
BENCHMARK(BM_XlsxExportMillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same cells on sheets of 5,000 rows cut from the grid of all pages.
void BM_XlsxExportMillionCellsChunks(benchmark::State& state) {
  ExportMillionCells<rp::XLSXExport>(state, u"chunks.xlsx", [](rp::XLSXExport& e) {
    // The full run's 20,000 rows make four sheets of 5,000.
    e.SingleSheet = false;
    e.ChunkSize = 5000;
  });
}
BENCHMARK(BM_XlsxExportMillionCellsChunks)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Xml2003ExportMillionCells(benchmark::State& state) {
  ExportMillionCells<rp::XMLExport>(state, u"cells.xml");
}
BENCHMARK(BM_Xml2003ExportMillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);

// Preparing the million cells alone: the report built, then prepared (timed).
void BM_PrepareMillionCells(benchmark::State& state) {
  const int32_t rows = qv::bench::Scaled32(20000);
  int32_t pages = 0;
  for (auto _ : state) {
    // Building the template is left out of the time, and so is destroying the prepared report
    // further down. Only PrepareOrThrow is measured.
    state.PauseTiming();
    std::unique_ptr<rp::Report> report = MillionCellsReport(rows);
    state.ResumeTiming();
    PrepareOrThrow(*report);
    pages = report->PreviewPages()->Count();
    state.PauseTiming();
    report.reset();
    state.ResumeTiming();
  }
  ResetReportFactories();
  state.counters["pages"] = pages;
  state.counters["cells"] = static_cast<double>(rows) * kMillionCellsColumns;
}
BENCHMARK(BM_PrepareMillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);

// What a process that makes the XLSX does: the report built, prepared and exported (beside
// LibreOffice's conversion of a CSV of the same texts below).
void BM_XlsxPrepareAndExportMillionCells(benchmark::State& state) {
  const int32_t rows = qv::bench::Scaled32(20000);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_report_whole";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "cells.xlsx";
  for (auto _ : state) {
    // Everything in this loop is timed, including the destruction of the report and the exporter
    // at the end of each iteration.
    std::unique_ptr<rp::Report> report = MillionCellsReport(rows);
    PrepareOrThrow(*report);
    rp::XLSXExport e;
    e.SetShowDialog(false);
    e.ShowProgress = false;
    e.SetFileName(qv::core::U16(file.string()));
    if (!report->Export(e)) throw std::runtime_error("the export failed");
  }
  // The reports were local to the loop and are gone by now, so the factories can be cleared.
  ResetReportFactories();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove_all(folder);
  state.counters["cells"] = static_cast<double>(rows) * kMillionCellsColumns;
}
BENCHMARK(BM_XlsxPrepareAndExportMillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);

// LibreOffice converting a CSV of the same cell texts to XLSX.
void BM_LibreOfficeCsvToXlsxMillionCells(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice CSV to XLSX");
  if (soffice.empty()) return;
  const int32_t rows = qv::bench::Scaled32(20000);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_report_lo";
  std::filesystem::create_directories(folder);
  {
    std::string csv;
    for (int32_t r = 1; r <= rows; ++r) {
      // The comma is put before each cell except the first, so a row has no empty cell at its end.
      // Row 3 reads 3.0,3.1 and so on to 3.49.
      for (int32_t c = 0; c < kMillionCellsColumns; ++c)
        csv += (c ? "," : "") + std::to_string(r) + "." + std::to_string(c);
      csv += "\n";
    }
    qv::core::WriteFileAtomic(qv::core::U16((folder / "cells.csv").string()),
                              std::string_view(csv));
  }
  std::string out;
  for (auto _ : state) {
    // A private profile under the temporary folder, as in the XLS conversion, so that the user's
    // own is neither used nor changed.
    if (qv::test::RunProgram({soffice, "-env:UserInstallation=file://" + (folder / "p").string(),
                              "--headless", "--convert-to", "xlsx", "--outdir",
                              (folder / "out").string(), (folder / "cells.csv").string()},
                             out) != 0)
      throw std::runtime_error(out);
  }
  std::filesystem::remove_all(folder);
  state.counters["cells"] = static_cast<double>(rows) * kMillionCellsColumns;
}
BENCHMARK(BM_LibreOfficeCsvToXlsxMillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);

// A dot-matrix report: rows of styled, framed memos over 1,000 pages, written to a file.
void BM_DotMatrixExport1000Pages(benchmark::State& state) {
  qv::script::library::RegisterScriptLibrary();
  rp::RegisterPreviewPages();
  rp::RegisterReportEngine();
  // The dot-matrix page and memo classes need their own registration, on top of the three that the
  // other reports use.
  rp::RegisterDMPClasses();
  auto report = std::make_unique<rp::Report>();
  report->SetDotMatrixReport(true);
  auto* page = new rp::DMPPage(report.get());
  page->SetName(u"Page1");
  auto* md = new rp::MasterData(page);
  md->SetName(u"MD");
  // The band is two character cells high and the memos only one, so an empty line stays below each
  // row.
  md->SetHeight(2 * rp::kDMPCellHeight);
  md->SetRowCount(qv::bench::Scaled32(1000) * 30);
  for (int32_t c = 0; c < 3; ++c) {
    auto* memo = new rp::DMPMemoView(md);
    memo->SetName(u"Cell" + qv::core::IntToStr(c));
    // Sizes are whole character cells. The columns start at cells 1, 23 and 45 and are 20 wide,
    // which leaves two cells between them for the left and right frame lines.
    memo->SetBoundsDirect((1 + 22 * c) * rp::kDMPCellWidth, 0, 20 * rp::kDMPCellWidth,
                          rp::kDMPCellHeight);
    memo->SetText(u"Row [Line#] column " + qv::core::IntToStr(c));
    memo->SetFontStyle(c == 0 ? rp::DMPFontStyles{rp::DMPFontStyle::fsxBold}
                              : rp::DMPFontStyles{rp::DMPFontStyle::fsxCondensed});
    memo->GetFrame().SetTyp({rp::FrameType::Left, rp::FrameType::Right});
  }
  if (!report->PrepareReport()) throw std::runtime_error(qv::core::U8(report->Errors().Text()));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_report_dmp";
  std::filesystem::create_directories(folder);
  const int32_t pages = report->PreviewPages()->Count();
  for (auto _ : state) {
    rp::DotMatrixExport e;
    e.SetShowDialog(false);
    e.ShowProgress = false;
    // Stored settings are ignored, so the result does not depend on what was saved on the machine.
    e.UseIniSettings = false;
    e.EscModel = 1;
    e.GraphicFrames = true;
    // The output goes to the named file, so the benchmark needs no printer.
    e.SaveToFile = true;
    e.SetFileName(qv::core::U16((folder / "pages.prn").string()));
    if (!report->Export(e)) throw std::runtime_error("the export failed");
  }
  report.reset();
  rp::SetEngineFactory(nullptr);
  rp::SetPreviewPagesFactory(nullptr);
  rp::SetOutlineFactory(nullptr);
  std::filesystem::remove_all(folder);
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DotMatrixExport1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

bool HasAiosmtpd() {
  // The import alone decides: the interpreter exits with zero only if it succeeds. The text it
  // prints is collected and dropped.
  std::string out;
  return qv::test::RunProgram({"/usr/bin/python3", "-c", "import aiosmtpd"}, out) == 0;
}

// A python3-aiosmtpd sink on 127.0.0.1 that takes every message and keeps nothing.
class BenchSmtpSink {
 public:
  // Asks the system for a free port, starts a Python SMTP server on it as a child process and
  // waits until that server reports that it is listening.
  explicit BenchSmtpSink(const std::filesystem::path& folder) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    // The port is left at zero, which makes bind choose a free one. The call to getsockname then
    // tells which, and the socket is closed so that the server can take the port.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    close(s);
    const std::string script = (folder / "sink.py").string();
    ready_ = (folder / "sink.ready").string();
    // The stream is a temporary and is closed at the end of this statement, so the whole script is
    // on disk before the child starts. The script creates the ready file only after its server has
    // started.
    std::ofstream(script) << "import sys, time\n"
                             "from aiosmtpd.controller import Controller\n"
                             "class H:\n"
                             "  async def handle_DATA(self, server, session, envelope):\n"
                             "    return '250 OK'\n"
                             "c = Controller(H(), hostname='127.0.0.1', port=int(sys.argv[1]),\n"
                             "               data_size_limit=0)\n"
                             "c.start()\n"
                             "open(sys.argv[2], 'w').close()\n"
                             "time.sleep(600)\n";
    pid_ = fork();
    if (pid_ == 0) {
      const std::string p = std::to_string(port_);
      // On success execl does not return. If it fails, _exit ends the child at once, without
      // running the parent's exit handlers or flushing its copied buffers a second time.
      execl("/usr/bin/python3", "/usr/bin/python3", script.c_str(), p.c_str(), ready_.c_str(),
            nullptr);
      _exit(127);
    }
    // Waits up to 1,200 times 50 ms, which is one minute. Running out of time is not reported
    // here, so callers have to ask Ready.
    for (int i = 0; i < 1200 && !std::filesystem::exists(ready_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~BenchSmtpSink() {
    // A failed fork leaves -1, and kill with -1 would signal every process the user may signal.
    // After the signal, waitpid collects the child so that no zombie remains.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Ready() const { return std::filesystem::exists(ready_); }
  int Port() const { return port_; }

 private:
  int port_ = 0;
  pid_t pid_ = -1;
  std::string ready_;
};

// A file of 10 MB of varied bytes (Base64 and line breaks as the mail carries them).
std::filesystem::path TenMegabyteAttachment(const std::filesystem::path& folder) {
  std::string bytes(static_cast<size_t>(qv::bench::Scaled32(10 * 1024 * 1024)), '\0');
  // A fixed start value gives the same bytes on each run, so both mail benchmarks send the same
  // content. It must not be zero, because the shifts and XORs below would then yield only zeros.
  uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  const std::filesystem::path file = folder / "attachment.bin";
  qv::core::WriteFileAtomic(qv::core::U16(file.string()), std::string_view(bytes));
  return file;
}

void BM_MailTenMegabyteAttachment(benchmark::State& state) {
  if (!HasAiosmtpd()) {
    state.SkipWithError("python3-aiosmtpd is not installed");
    return;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_report_mail";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = TenMegabyteAttachment(folder);
  {
    // The sink has its own block so that the server is stopped before its folder is removed.
    BenchSmtpSink sink(folder);
    if (!sink.Ready()) throw std::runtime_error("the SMTP sink did not start");
    rp::MailExport mail;
    for (auto _ : state) {
      // The attachment is given as the path, an equals sign and the name it has in the mail. The
      // Python script uses the same name, report.bin.
      const qv::core::String result =
          mail.Mail(u"127.0.0.1", sink.Port(), u"", u"", u"sender@example.com", u"to@example.com",
                    u"Report", u"", u"The report.", {qv::core::U16(file.string()) + u"=report.bin"},
                    120, false, u"", u"");
      // Mail returns an error text, and an empty one means that the message was sent.
      if (!result.empty()) throw std::runtime_error(qv::core::U8(result));
    }
  }
  std::filesystem::remove_all(folder);
  // The rate counts the bytes of the file itself. Base64 sends four characters for every three
  // bytes, so the traffic on the connection is about a third larger.
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(qv::bench::Scaled32(10 * 1024 * 1024)) / 1048576.0 *
                             static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MailTenMegabyteAttachment)->Unit(benchmark::kMillisecond)->Iterations(3);

// Python's smtplib sending the same attachment (MIME, Base64) to the same kind of sink.
void BM_PythonSmtplibTenMegabyteAttachment(benchmark::State& state) {
  const std::string python = qv::bench::PeerProgram(state, "python3", "Python smtplib");
  if (python.empty()) return;
  if (!HasAiosmtpd()) {
    state.SkipWithError("python3-aiosmtpd is not installed");
    return;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_report_smtplib";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = TenMegabyteAttachment(folder);
  const std::string script = (folder / "send.py").string();
  // The script takes the port and the file as arguments and sends a message with the same subject,
  // text and addresses as the mail export does.
  std::ofstream(script)
      << "import sys, smtplib\n"
         "from email.message import EmailMessage\n"
         "m = EmailMessage()\n"
         "m['From'] = 'sender@example.com'\n"
         "m['To'] = 'to@example.com'\n"
         "m['Subject'] = 'Report'\n"
         "m.set_content('The report.')\n"
         "m.add_attachment(open(sys.argv[2], 'rb').read(), maintype='application',\n"
         "                 subtype='octet-stream', filename='report.bin')\n"
         "with smtplib.SMTP('127.0.0.1', int(sys.argv[1])) as s:\n"
         "  s.send_message(m)\n";
  {
    BenchSmtpSink sink(folder);
    if (!sink.Ready()) throw std::runtime_error("the SMTP sink did not start");
    std::string out;
    for (auto _ : state) {
      // Each iteration starts a new interpreter, so the time includes its start, the imports and
      // reading the attachment as well as encoding and sending it.
      if (qv::test::RunProgram({python, script, std::to_string(sink.Port()), file.string()}, out) !=
          0)
        throw std::runtime_error(out);
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PythonSmtplibTenMegabyteAttachment)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
