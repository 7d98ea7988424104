// The dot-matrix export: the character grid of each page and its output with the printer
// model's escape sequences.
#include "reports/export/dmp/dmp_export.h"

#include <algorithm>
#include <cmath>

#include "core/atomic_file_stream.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/printing/printers.h"
#include "platform/printing/raw_print_job.h"
#include "platform/ui/services/settings_file.h"
#include "reports/export/common/filter_registration.h"
#include "reports/export/dmp/dmp_printers.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/text_functions.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/model/views/fills_frames.h"

namespace qv::report {

// Renders report pages into a grid of character cells and sends them as printer bytes to a stream,
// a file or the current printer. Start picks the output and writes the opening commands, and
// StartPage sizes three parallel grids for characters, styles and frame marks. ExportObject fills
// them through PlaceText and DrawLine, and FinishPage turns the rows into bytes. Finish closes the
// output and, for the printer, goes on to PrintOutput; ClearResources drops whatever is left.
// Outside a page the grid width is 0 and objects are ignored.
const char kDMPPlainFrames[16] = "  + |++ +-+++++";
// Both tables are indexed by a cell's frame mask minus 1, where 1 is a stroke going up, 2 right, 4
// down and 8 left. In the plain set mask 5 is entry 4, '|', and mask 10 is entry 9, '-'. A single
// direction gives a blank there, so a loose line end doesn't show.
const char kDMPGraphicFrames[16] = "\x20\x20\xC0\x20\xB3\xDA\xC3\x20\xD9\xC4\xC1\xBF\xB4\xC2\xC5";

namespace {

constexpr char16_t kDMPSection[] = u"DMP";

// Round half to even, as the grid positions are measured.
int32_t DMPRound(long double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

int32_t DMPTrunc(long double v) {
  return static_cast<int32_t>(v);
}

// A text in the system code page (control characters of a command kept as their codes).
std::string DMPAnsi(StringView text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c < 0x80)
      out += static_cast<char>(c);
    else
      out += foundation::StrToAnsiCP(StringView(&c, 1), foundation::kAnsiCodePage);
  }
  return out;
}

// A command's control characters as bytes: codes up to 255 as themselves.
std::string DMPCommandBytes(StringView codes) {
  std::string out;
  // Unlike in DMPAnsi, codes 128 to 255 bypass the code page: 200 goes out as the byte 200,
  // whatever letter it would stand for.
  for (char16_t c : codes)
    out += c <= 0xFF ? std::string(1, static_cast<char>(c))
                     : foundation::StrToAnsiCP(StringView(&c, 1), foundation::kAnsiCodePage);
  return out;
}

std::vector<std::string> DMPSplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= lets an empty text give one empty line. "a\r\nb\r\n" is cut into a, b and an empty
  // piece, which is removed after the loop; only one such piece goes, so "a\n\n" keeps its blank
  // second line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  // A final line break ends the last line; it starts none.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

DotMatrixExport::DotMatrixExport(platform::components::Component* owner)
    : BaseDialogExportFilter(owner) {
  // The newest instance replaces one registered before it, which is why the destructor clears the
  // registration only if it still points to this object.
  SetDotMatrixPrintFilter(this);
}

DotMatrixExport::~DotMatrixExport() {
  if (DotMatrixPrintFilter() == this) SetDotMatrixPrintFilter(nullptr);
  // output_ may also hold the caller's Stream, which must not be deleted here; ownOutput_ tells
  // the two apart.
  if (ownOutput_) delete output_;
}

DotMatrixExport* DotMatrixExport::Current() {
  return dynamic_cast<DotMatrixExport*>(DotMatrixPrintFilter());
}

const platform::components::ClassInfo& DotMatrixExport::StaticClassInfo() {
  using S = DotMatrixExport;
  namespace pc = platform::components;
  static const pc::ClassInfo info = ExportFilterClassInfo(
      u"TrpDotMatrixExport",
      ExportFilterProperties<S>()
          .Integer<&S::EscModel>(u"EscModel")
          .Boolean<&S::OEMConvert>(u"OEMConvert")
          .Boolean<&S::PageBreaks>(u"PageBreaks")
          .Boolean<&S::GraphicFrames>(u"GraphicFrames")
          .String(
              u"CustomFrameSet", [](const S& s) { return core::U16(s.CustomFrameSet); },
              [](S& s, const String& v) { s.CustomFrameSet = DMPAnsi(v); })
          .String(
              u"InitString", [](const S& s) { return core::U16(s.InitString); },
              [](S& s, const String& v) { s.InitString = DMPAnsi(v); })
          .Boolean<&S::SaveToFile>(u"SaveToFile")
          .Boolean<&S::UseIniSettings>(u"UseIniSettings"));
  return info;
}

String DotMatrixExport::GetExportType(ExportType) const {
  return u"prn";
}

String DotMatrixExport::GetDescription() const {
  const String text = foundation::ReportMessages().Get(u"DotMatrixExport");
  return text.empty() || text == u"DotMatrixExport" ? String(u"Dot-matrix printer") : text;
}

const DMPrinter& DotMatrixExport::Printer() const {
  DMPrinters& printers = DMPrinterList();
  // Falls back to the first model and then to an empty one, so callers get a usable reference for
  // any EscModel.
  if (const DMPrinter* p = printers.GetItem(EscModel)) return *p;
  if (const DMPrinter* p = printers.GetItem(0)) return *p;
  static const DMPrinter none;
  return none;
}

// Without a report or settings file the properties stay as they are. The model is stored as its
// index in the printer list, so reordering the list changes what a saved value selects.
void DotMatrixExport::ReadIniSettings() {
  if (!Report()) return;
  std::unique_ptr<core::IniFile> ini = Report()->GetIniFile();
  if (!ini) return;
  PageBreaks = ini->ReadBool(kDMPSection, u"PageBreaks", true);
  OEMConvert = ini->ReadBool(kDMPSection, u"OEM", true);
  GraphicFrames = ini->ReadBool(kDMPSection, u"GraphFrame", false);
  EscModel = ini->ReadInteger(kDMPSection, u"PrinterType", 0);
}

void DotMatrixExport::WriteIniSettings() {
  if (!Report()) return;
  std::unique_ptr<core::IniFile> ini = Report()->GetIniFile();
  if (!ini) return;
  ini->WriteBool(kDMPSection, u"OEM", OEMConvert);
  ini->WriteBool(kDMPSection, u"GraphFrame", GraphicFrames);
  ini->WriteBool(kDMPSection, u"PageBreaks", PageBreaks);
  ini->WriteInteger(kDMPSection, u"PrinterType", EscModel);
  platform::ui::SaveSettingsFile(*ini);
}

int DotMatrixExport::ShowModal() {
  if (UseIniSettings) ReadIniSettings();
  // Has to follow the reading of the settings, since a stored index may lie outside the present
  // list.
  if (EscModel < 0 || EscModel >= DMPrinterList().Count()) EscModel = 0;
  if (Report()) Copies = std::max(1, Report()->GetPrintOptions().Copies);
  const int result = BaseDialogExportFilter::ShowModal();
  if (result == 1 && !Stream) WriteIniSettings();
  return result;
}

void DotMatrixExport::Write(std::string_view bytes) {
  if (output_ && !bytes.empty())
    output_->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

bool DotMatrixExport::PrinterInstalled() {
  return !platform::printing::Printers().empty() && !platform::printing::CurrentPrinter().empty();
}

std::unique_ptr<CustomIOTransport> DotMatrixExport::CreateDefaultIOTransport() {
  return DefaultIOTransportClass()();
}

bool DotMatrixExport::Start() {
  if (!ShowDialog() && Report()) Copies = std::max(1, Report()->GetPrintOptions().Copies);
  leftOutCount_ = 0;
  leftOutNames_.clear();
  tempFile_.clear();
  // Said before anything is made: nothing would print it.
  if (!Stream && !SaveToFile && !PrinterInstalled()) {
    ReportFailure(u"No printer is installed: the dot-matrix output was not printed");
    return false;
  }
  if (Stream) {
    output_ = Stream;
  } else if (!SaveToFile) {
    // The printer's copy goes through a temporary file of its own.
    const String folder = Report() ? Report()->GetEngineOptions().TempDir : String();
    // The name is kept before the file is opened, so ClearResources can delete it. A non-empty
    // tempFile_ is also what makes Finish print.
    tempFile_ = foundation::GetTempFileName(folder, u"fr");
    output_ = new core::FileStream(tempFile_, core::FileMode::Create);
    ownOutput_ = true;
  } else {
    if (FileName().empty()) return false;
    if (core::ExtractFilePath(FileName()).empty() && !DefaultPath.empty())
      SetFileName(core::IncludeTrailingPathDelimiter(DefaultPath) + FileName());
    // Written beside the file and put in its place when finished: a failed run keeps the
    // old file.
    try {
      output_ = new core::AtomicFileStream(FileName());
    } catch (const core::Exception& e) {
      ReportFailure(e.Message());
      return false;
    }
    ownOutput_ = true;
  }
  // The reset goes first, as it could undo the init strings if sent after them.
  Write(Printer().Command(DMPCommandIndex::Reset));
  Write(InitString);
  if (Report()) Write(DMPAnsi(Report()->GetReportOptions().InitString));
  return true;
}

void DotMatrixExport::StartPage(ReportPage* page, int32_t) {
  maxHeight_ = 0;
  auto* dmp = dynamic_cast<DMPPage*>(page);
  pageStyle_ = dmp ? static_cast<uint16_t>(dmp->FontStyle().Bits()) : 0;
  const long double width = page ? page->Width() : 0, height = page ? page->Height() : 0;
  // One cell more than the rounded size: a page 80 cells wide has columns 0 to 80, so the right
  // frame of a full-width memo, drawn in column 80, still fits. A null page gives a single cell.
  bufWidth_ = std::max(1, DMPRound(width / kDMPCellWidth) + 1);
  bufHeight_ = std::max(1, DMPRound(height / kDMPCellHeight) + 1);
  const size_t cells = static_cast<size_t>(bufWidth_) * static_cast<size_t>(bufHeight_);
  charBuf_.assign(cells, ' ');
  styleBuf_.assign(cells, pageStyle_);
  frameBuf_.assign(cells, 0);
  const bool landscape = page && page->Orientation() == PrinterOrientation::poLandscape;
  Write(Printer().Command(landscape ? DMPCommandIndex::Landscape : DMPCommandIndex::Portrait));
}

void DotMatrixExport::PlaceText(int32_t column, int32_t row, std::string text) {
  // Text starting left of or above the grid is dropped whole, while text passing the right edge is
  // cut there. OnTranslate runs before the cut and may change the length. Styles and maxHeight_
  // are left to the callers.
  if (column < 0 || row < 0 || row >= bufHeight_) return;
  if (OnTranslate) OnTranslate(*this, text);
  const size_t at = static_cast<size_t>(row) * static_cast<size_t>(bufWidth_);
  for (size_t i = 0; i < text.size() && column + static_cast<int32_t>(i) < bufWidth_; ++i)
    charBuf_[at + static_cast<size_t>(column) + i] = text[i];
}

// Stores joinable marks, not characters: three rows give the masks 4, 5, 1 and four columns give
// 2, 10, 10, 8. Marks are merged with OR, so where a vertical start (4) meets a horizontal one (2)
// the cell holds 6, a corner, whichever was drawn first. Cells are checked one by one, so a line
// partly off the grid keeps its visible part.
void DotMatrixExport::DrawLine(int32_t column, int32_t row, DMPFontStyles style, int32_t rows,
                               int32_t columns) {
  const uint16_t bits = static_cast<uint16_t>(style.Bits());
  const auto mark = [&](int32_t c, int32_t r, uint8_t frame) {
    if (c < 0 || r < 0 || c >= bufWidth_ || r >= bufHeight_) return;
    const size_t i =
        static_cast<size_t>(r) * static_cast<size_t>(bufWidth_) + static_cast<size_t>(c);
    frameBuf_[i] |= frame;
  };
  if (columns == 1) {
    for (int32_t r = 0; r < rows; ++r) mark(column, row + r, r == 0 ? 4 : r == rows - 1 ? 1 : 5);
  } else {
    for (int32_t c = 0; c < columns; ++c)
      mark(column + c, row, c == 0 ? 2 : c == columns - 1 ? 8 : 10);
  }
  for (int32_t r = std::max(0, row); r < std::min(bufHeight_, row + rows); ++r)
    for (int32_t c = std::max(0, column); c < std::min(bufWidth_, column + columns); ++c)
      styleBuf_[static_cast<size_t>(r) * static_cast<size_t>(bufWidth_) + static_cast<size_t>(c)] =
          bits;
  maxHeight_ = std::max(maxHeight_, std::min(bufHeight_, row + rows));
}

void DotMatrixExport::ExportObject(platform::components::Component* component) {
  auto* view = dynamic_cast<View*>(component);
  if (!view || bufWidth_ == 0) return;
  if (!view->Printable() && !ExportNotPrintable) return;
  if (auto* memo = dynamic_cast<DMPMemoView*>(view))
    ExportMemo(*memo);
  else if (auto* line = dynamic_cast<DMPLineView*>(view))
    ExportLine(*line);
  else if (auto* command = dynamic_cast<DMPCommand*>(view))
    ExportCommand(*command);
  else
    LeaveOut(*view);
}

void DotMatrixExport::LeaveOut(View& view) {
  // The grid holds characters only: pictures, barcodes, shapes and the other drawn objects
  // have nothing it can print. Said once at the end, not dropped in silence.
  if (leftOutCount_ < kLeftOutNamesShown && !view.Name().empty())
    leftOutNames_ += (leftOutNames_.empty() ? u"" : u", ") + view.Name();
  ++leftOutCount_;
}

void DotMatrixExport::ExportMemo(DMPMemoView& memo) {
  const long double left = memo.AbsLeft(), top = memo.AbsTop();
  const int32_t col = DMPRound(left / kDMPCellWidth), row = DMPRound(top / kDMPCellHeight);
  const int32_t width = DMPRound(memo.Width() / kDMPCellWidth);
  const int32_t rows = DMPRound(memo.Height() / kDMPCellHeight);
  const String text = memo.WordWrap() || !memo.TruncOutboundText() ? memo.WrapText(memo.WordWrap())
                                                                   : memo.GetoutBoundText();
  std::string bytes;
  if (OEMConvert) {
    String plain = text;
    // No-break spaces become plain blanks first, so their output doesn't depend on the OEM code
    // page.
    std::replace(plain.begin(), plain.end(), u'\u00A0', u' ');
    bytes = foundation::StrToAnsiCP(plain, foundation::kOemCodePage);
  } else {
    bytes = foundation::StrToAnsiCP(text, foundation::kAnsiCodePage);
  }
  // DMPSplitLines would give one empty line for an empty text, and its padding would blank out
  // cells that earlier objects filled.
  std::vector<std::string> lines = text.empty() ? std::vector<std::string>{} : DMPSplitLines(bytes);
  const int32_t count = static_cast<int32_t>(lines.size());
  int32_t first = row;
  // With 5 rows and 2 lines, bottom starts at row + 3 and centre at row + 1. A text with more
  // lines than rows starts at the top and loses the surplus.
  if (count < rows) {
    if (memo.GetVAlign() == VAlign::vaBottom)
      first = row + rows - count;
    else if (memo.GetVAlign() == VAlign::vaCenter)
      first = row + (rows - count) / 2;
  }
  for (int32_t i = 0; i < count && i < rows; ++i) {
    std::string line = std::move(lines[static_cast<size_t>(i)]);
    const int32_t length = static_cast<int32_t>(line.size());
    // Lengths are bytes, one to a cell. For width 10 and a line of 3, right puts 7 blanks in
    // front, while centre puts 5 - 1 = 4 in front and 3 behind. The padding also overwrites what
    // those cells held before.
    if (length < width) {
      if (memo.GetHAlign() == HAlign::haRight) {
        line.insert(0, static_cast<size_t>(width - length), ' ');
      } else if (memo.GetHAlign() == HAlign::haCenter) {
        line.insert(0, static_cast<size_t>(std::max(0, width / 2 - length / 2)), ' ');
        if (static_cast<int32_t>(line.size()) < width)
          line.append(static_cast<size_t>(width) - line.size(), ' ');
      } else {
        line.append(static_cast<size_t>(width - length), ' ');
      }
    }
    PlaceText(col, first + i, std::move(line));
  }
  // The whole rectangle takes the style and its rows count towards maxHeight_, so even an empty
  // memo keeps its space on the page.
  const uint16_t style = static_cast<uint16_t>(memo.FontStyle().Bits());
  for (int32_t r = std::max(0, row); r < std::min(bufHeight_, row + rows); ++r)
    for (int32_t c = std::max(0, col); c < std::min(bufWidth_, col + width); ++c)
      styleBuf_[static_cast<size_t>(r) * static_cast<size_t>(bufWidth_) + static_cast<size_t>(c)] =
          style;
  maxHeight_ = std::max(maxHeight_, std::min(bufHeight_, row + rows));
  const FrameTypes sides = memo.GetFrame().Typ();
  const DMPFontStyles styles = memo.FontStyle();
  // Frames lie one cell outside the text. A memo at column 5, row 3, 10 wide and 1 high has its
  // left side in column 4 and its right in column 15, both over rows 2 to 4. Top and bottom run
  // from column 4 to 15, so the sides overlap at the corners and their marks merge.
  if (sides.Has(FrameType::Left)) DrawLine(col - 1, row - 1, styles, rows + 2, 1);
  if (sides.Has(FrameType::Right))
    DrawLine(DMPRound((left + memo.Width()) / kDMPCellWidth), row - 1, styles, rows + 2, 1);
  if (sides.Has(FrameType::Top)) DrawLine(col - 1, row - 1, styles, 1, width + 2);
  if (sides.Has(FrameType::Bottom))
    DrawLine(col - 1, DMPRound((top + memo.Height()) / kDMPCellHeight), styles, 1, width + 2);
}

void DotMatrixExport::ExportLine(DMPLineView& line) {
  const int32_t col = DMPTrunc(line.AbsLeft() / kDMPCellWidth);
  const int32_t row = DMPTrunc(line.AbsTop() / kDMPCellHeight);
  const DMPFontStyles style = line.FontStyle();
  if (line.Width() == 0) {
    DrawLine(col, row, style, DMPRound(line.Height() / kDMPCellHeight) + 1, 1);
    return;
  }
  // Only upright and level lines fit the grid; one with both extents draws nothing.
  if (line.Height() != 0) return;
  const int32_t cells = DMPRound(line.Width() / kDMPCellWidth);
  // The alignment decides which ends reach a cell further, where they can meet a frame. With col 4
  // and 10 cells, Width covers columns 3 to 15, Left 3 to 13, Right 4 to 15 and the default 4 to
  // 14.
  switch (line.GetAlign()) {
    case Align::Width:
      DrawLine(col - 1, row, style, 1, cells + 3);
      break;
    case Align::Left:
      DrawLine(col - 1, row, style, 1, cells + 1);
      break;
    case Align::Right:
      DrawLine(col, row, style, 1, cells + 2);
      break;
    default:
      DrawLine(col, row, style, 1, cells + 1);
  }
}

void DotMatrixExport::ExportCommand(DMPCommand& command) {
  PlaceText(DMPRound(command.AbsLeft() / kDMPCellWidth),
            DMPRound(command.AbsTop() / kDMPCellHeight), DMPCommandBytes(command.ToChr()));
}

std::string DotMatrixExport::StyleText(uint16_t bits, bool on) const {
  std::string text;
  const DMPrinter& printer = Printer();
  // Each style has an on command followed by its off command: bit 0 uses 5 and 6, bit 8 uses 21
  // and 22.
  for (int32_t bit = 0; bit < 9; ++bit)
    if (bits & (1u << bit)) text += printer.Commands(5 + 2 * bit + (on ? 0 : 1));
  return text;
}

void DotMatrixExport::FinishPage(ReportPage*, int32_t) {
  // A custom set counts only with exactly 15 characters, one for each mask from 1 to 15; otherwise
  // a built-in set is used.
  const char* frames = CustomFrameSet.size() == 15 ? CustomFrameSet.c_str()
                       : GraphicFrames             ? kDMPGraphicFrames
                                                   : kDMPPlainFrames;
  uint16_t running = pageStyle_;
  std::string out;
  for (int32_t r = 0; r < maxHeight_; ++r) {
    // Each row switches its styles on at the start and off at the end, so none stays on across the
    // line break. running carries over to the next row, which reopens it here.
    std::string line = StyleText(running, true);
    for (int32_t c = 0; c < bufWidth_; ++c) {
      const size_t i =
          static_cast<size_t>(r) * static_cast<size_t>(bufWidth_) + static_cast<size_t>(c);
      if (styleBuf_[i] != running) {
        line += StyleText(running, false);
        line += StyleText(styleBuf_[i], true);
        running = styleBuf_[i];
      }
      // A frame mark wins over a character in the same cell, whichever was placed first.
      line += frameBuf_[i] ? frames[frameBuf_[i] - 1] : charBuf_[i];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += StyleText(running, false);
    out += line;
    out += "\r\n";
  }
  Write(out);
  charBuf_.clear();
  styleBuf_.clear();
  frameBuf_.clear();
  bufWidth_ = bufHeight_ = 0;
  if (PageBreaks) Write(Printer().Command(DMPCommandIndex::FormFeed));
}

void DotMatrixExport::Finish() {
  if (leftOutCount_ > 0) {
    String text =
        u"The dot-matrix export prints the text, lines and printer commands of "
        u"dot-matrix objects only: " +
        core::IntToStr(leftOutCount_) + (leftOutCount_ == 1 ? u" object was" : u" objects were") +
        u" not printed";
    if (!leftOutNames_.empty())
      text += u" (" + leftOutNames_ + (leftOutCount_ > kLeftOutNamesShown ? u", ...)" : u")");
    leftOutCount_ = 0;
    leftOutNames_.clear();
    ReportLeftOut(text + u".");
  }
  // Commit has to precede the delete, or the new file would not replace the old one; if it fails,
  // the stream is still released. Deleting the stream also closes the temporary file before
  // PrintOutput reads and rewrites it.
  if (ownOutput_) {
    if (auto* atomic = dynamic_cast<core::AtomicFileStream*>(output_)) {
      try {
        atomic->Commit();
      } catch (const core::Exception& e) {
        ReportFailure(e.Message());
      }
    }
    delete output_;
    ownOutput_ = false;
  }
  output_ = nullptr;
  if (!tempFile_.empty()) PrintOutput();
}

void DotMatrixExport::PrintOutput() {
  // The name moves to a local, and the guard below deletes the file on every way out, early
  // returns included. The guard is declared after the string it refers to, so it is destroyed
  // first.
  const String file = tempFile_;
  tempFile_.clear();
  struct DeleteOutput {
    const String& File;
    ~DeleteOutput() { core::DeleteFileAt(File); }
  } deleteOutput{file};
  const String printer = platform::printing::CurrentPrinter();
  if (platform::printing::Printers().empty() || printer.empty()) {
    ReportFailure(u"No printer is installed: the dot-matrix output was not printed");
    return;
  }
  // InitString once more ahead of the whole output.
  try {
    const std::vector<uint8_t> body = core::ReadFileBytes(file);
    std::string bytes = InitString;
    bytes.append(body.begin(), body.end());
    core::WriteFileAtomic(file, std::string_view(bytes));
  } catch (const core::Exception& e) {
    ReportFailure(e.Message());
    return;
  }
  platform::printing::RawPrintJobOptions options;
  options.Printer = printer;
  if (Report())
    options.Title = Report()->GetReportOptions().Name.empty()
                        ? core::ExtractFileName(Report()->FileName())
                        : Report()->GetReportOptions().Name;
  // Each copy is a print job of its own. The first error ends the loop, and copies sent before it
  // are not taken back.
  for (int32_t copy = 0; copy < std::max(1, Copies); ++copy) {
    const String error = platform::printing::PrintRawFile(file, options);
    if (!error.empty()) {
      ReportFailure(error);
      return;
    }
  }
}

// Releases an owned output without committing or printing it. The stream is closed before its
// temporary file is deleted. Pointers, flags and names are reset, so a second call, or one after
// Finish, finds nothing left to release.
void DotMatrixExport::ClearResources() {
  if (ownOutput_) {
    delete output_;
    ownOutput_ = false;
  }
  output_ = nullptr;
  if (!tempFile_.empty()) {
    core::DeleteFileAt(tempFile_);
    tempFile_.clear();
  }
  charBuf_.clear();
  styleBuf_.clear();
  frameBuf_.clear();
  bufWidth_ = bufHeight_ = 0;
}

}  // namespace qv::report
