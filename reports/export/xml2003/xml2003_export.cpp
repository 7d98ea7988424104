// The XML Spreadsheet 2003 export.
#include "reports/export/xml2003/xml2003_export.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/text/locale_format.h"
#include "reports/export/common/filter_registration.h"
#include "reports/export/ooxml/ooxml_writers.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/storage.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/views/view.h"
#include "reports/prepared/picture_cache.h"

namespace qv::report {

namespace {

// Stands for "no colour" and is only compared against; Colour() writes white in its place.
constexpr uint32_t kNoColor = 0x1FFFFFFF;

// Converts only. Text that may hold markup characters has to go through EscapeText instead.
std::string Utf8(StringView text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

// The point is fixed here and not taken from the user's locale, because the numbers go into XML
// attributes.
std::string Fixed2(long double value) {
  return Utf8(foundation::FloatToText(value, 2, u'.'));
}

std::string Colour(uint32_t color) {
  return color == kNoColor ? "#FFFFFF" : Utf8(foundation::ColorToHTML(color));
}

// Starts with a blank so that calls can be chained after a tag name. The value is not escaped, so
// callers pass free text through EscapeText first.
std::string Attr(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + value + "\"";
}

const platform::components::EnumInfo& SplitInfo() {
  static const platform::components::EnumInfo info{
      u"TrpSplitToSheet", {u"ssNotSplit", u"ssRPages", u"ssPrintOnPrev", u"ssRowsCount"}};
  return info;
}

}  // namespace

// The once flag lets every constructor call this while the texts are registered a single time.
void RegisterXMLExportMessages() {
  static std::once_flag once;
  RegisterExportMessages(
      once, {{u"XlsXMLexport", u"Excel table (XML)"}, {u"8105", u"XML Excel file (*.xls)|*.xls"}});
}

XMLExport::XMLExport(platform::components::Component* owner) : BaseDialogExportFilter(owner) {
  // Has to come before the ResourceString call below, which looks up one of the texts registered
  // here.
  RegisterXMLExportMessages();
  OpenAfterExport = false;
  FilterDesc = foundation::ResourceString(u"8105");
}

XMLExport::~XMLExport() = default;

const platform::components::ClassInfo& XMLExport::StaticClassInfo() {
  using S = XMLExport;
  namespace pc = platform::components;
  // Built on the first call and shared afterwards. RowsCount and OpenExcelAfterExport use
  // accessors instead of plain fields, so that assigning them by name runs the same setters as
  // code does.
  static const pc::ClassInfo info = ExportFilterClassInfo(
      u"TrpXMLExport",
      ExportFilterProperties<S>()
          .Boolean<&S::ExportStyles>(u"ExportStyles")
          .Boolean<&S::ExportPageBreaks>(u"ExportPageBreaks")
          .Boolean(
              u"OpenExcelAfterExport", [](const S& s) { return s.OpenExcelAfterExport(); },
              [](S& s, bool on) { s.SetOpenExcelAfterExport(on); })
          .Boolean<&S::Wysiwyg>(u"Wysiwyg")
          .Boolean<&S::Background>(u"Background")
          .String<&S::Creator>(u"Creator")
          .Boolean<&S::EmptyLines>(u"EmptyLines")
          .Enumeration<&S::Split>(u"Split", SplitInfo())
          .Integer(
              u"RowsCount", [](const S& s) { return s.RowsCount(); },
              [](S& s, int32_t v) { s.SetRowsCount(v); })
          .SuppressPageHeadersFooters()
          .OverwritePrompt());
  return info;
}

// Also sets Split, so between an assignment to Split and one to RowsCount the later one decides
// the mode. Values below 1 are stored as 0, which means no row limit.
void XMLExport::SetRowsCount(int32_t value) {
  if (value < 1) {
    rowsCount_ = 0;
    Split = SplitToSheet::ssNotSplit;
  } else {
    rowsCount_ = value;
    Split = SplitToSheet::ssRowsCount;
  }
}

// The file extension is "xls" although the content is XML; any other kind asked for gets "xml".
String XMLExport::GetExportType(ExportType kind) const {
  return kind == ExportType::fretExportType ? u"xls" : u"xml";
}

String XMLExport::GetDescription() const {
  return foundation::ResourceString(u"XlsXMLexport");
}

// The helper is given a reference to this filter, so the filter has to outlive it.
std::unique_ptr<CustomRTTIExportHelper> XMLExport::CreateRTTIHelper() {
  return std::make_unique<XMLRTTIExportHelper>(*this);
}

// Takes over one property, SplitType, and leaves the rest to the base class. Name and value are
// compared in lower case, and an unknown word means no split. The word "rowscount" sets only the
// mode; sheets are split by rows only if RowsCount is at least 1 as well.
void XMLRTTIExportHelper::WriteProp(const String& name, const String& type, const String& value) {
  auto* filter = dynamic_cast<XMLExport*>(&ExportFilter());
  if (filter && core::AsciiLower(name) == u"splittype") {
    const String v = core::AsciiLower(value);
    filter->Split = v == u"pages"         ? SplitToSheet::ssRPages
                    : v == u"printonprev" ? SplitToSheet::ssPrintOnPrev
                    : v == u"rowscount"   ? SplitToSheet::ssRowsCount
                                          : SplitToSheet::ssNotSplit;
    return;
  }
  CustomRTTIExportHelper::WriteProp(name, type, value);
}

// Serves both attribute values and cell text. Tabs and line feeds become character references
// because a parser would turn literal ones in an attribute into blanks. A CR is dropped with the
// other control characters, so a CR LF pair comes out as a single &#10;.
std::string XMLExport::EscapeText(StringView text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'"':
        out += "&quot;";
        break;
      case u'&':
        out += "&amp;";
        break;
      case u'<':
        out += "&lt;";
        break;
      case u'>':
        out += "&gt;";
        break;
      case u'\t':
        out += "&#9;";
        break;
      case u'\n':
        out += "&#10;";
        break;
      default:
        // Other control characters cannot stand in XML 1.0, not even as references.
        if (c < 32) break;
        AppendUtf8(out, StringView(&c, 1));
    }
  }
  return out;
}

// Turns a printf-like format into an Excel one. For "%3.1n" the point is at position 2 of 5, the
// one character after it gives 1 decimal, and the closing "n" selects grouping: "#,##0.0".
String XMLExport::NumberFormat(const String& formatStr) {
  if (formatStr.empty()) return String();
  int32_t decimals = 0;
  // The test for a character after the point also keeps the length size - dot - 2 from going below
  // zero. Digits that do not parse count as 0, and the clamp bounds the string of zeros built
  // next.
  if (const size_t dot = formatStr.find(u'.'); dot != String::npos && dot + 1 < formatStr.size())
    decimals = std::clamp(
        core::StrToIntDef(formatStr.substr(dot + 1, formatStr.size() - dot - 2), 0), 0, 30);
  const String zeros = decimals > 0 ? u"." + String(static_cast<size_t>(decimals), u'0') : String();
  // The last letter picks the pattern. Only "f" and "n" use the decimals found above; "g" and "m"
  // have fixed patterns.
  switch (formatStr.back()) {
    case u'f':
      return u"0" + zeros;
    case u'g':
      return u"0.##";
    case u'm':
      return u"#,##0.00";
    case u'n':
      return u"#,##0" + zeros;
    default:
      return formatStr.find_first_of(u"Ee") != String::npos ? formatStr : u"#,##0.00";
  }
}

// Returns false before the matrix exists when there is nowhere to write to. The later steps test
// matrix_ and then do nothing.
bool XMLExport::Start() {
  // The filter object can be used for several exports, so the page data of an earlier run goes
  // first.
  paperNames_.clear();
  paperSizes_.clear();
  paperOrientations_.clear();
  firstPage_ = true;
  if (FileName().empty() && !Stream) return false;
  matrix_ = std::make_unique<IEMatrix>();
  IEMatrix& m = *matrix_;
  m.Pictures().SetUseFileCache(UseFileCache);
  if (Report()) {
    m.Pictures().SetTempDir(Report()->GetEngineOptions().TempDir);
    m.DotMatrix = Report()->DotMatrixReport();
  }
  m.ShowProgress = ShowProgress;
  // Row heights are divided by 1.376 on output, and 562.784 / 1.376 = 409, the tallest row in
  // points that Excel accepts.
  m.MaxCellHeight = 562.784L;
  // Backgrounds, like the page breaks further down, are exported only if empty lines are kept.
  m.Background = Background && EmptyLines;
  m.BackgroundImage = false;
  m.Printable = ExportNotPrintable;
  m.RichText = true;
  m.PlainRich = true;
  m.EmptyLines = EmptyLines;
  // Wysiwyg acts only through this value: 0.5 with it, the much coarser 10 without.
  m.Inaccuracy = Wysiwyg ? 0.5L : 10;
  m.DeleteHTMLTags = true;
  // The result goes back into the property because endWorksheet reads it later.
  ExportPageBreaks = ExportPageBreaks && EmptyLines;
  return true;
}

void XMLExport::StartPage(ReportPage* page, int32_t) {
  if (!page) return;
  const PageOrientation orientation = page->Orientation() == PrinterOrientation::poLandscape
                                          ? PageOrientation::poLandscape
                                          : PageOrientation::poPortrait;
  // The margins of the first page serve every worksheet. Its orientation is the fallback for
  // sheets that cannot be matched to a page.
  if (firstPage_) {
    pageLeft_ = page->LeftMargin();
    pageTop_ = page->TopMargin();
    pageRight_ = page->RightMargin();
    pageBottom_ = page->BottomMargin();
    pageOrientation_ = orientation;
    firstPage_ = false;
  }
  // The three lists run in parallel, so an index found in paperNames_ is valid in the other two.
  // Of several pages with the same name the first one sets paper size and orientation.
  if (std::find(paperNames_.begin(), paperNames_.end(), page->Name()) == paperNames_.end()) {
    paperNames_.push_back(page->Name());
    paperSizes_.push_back(page->PaperSize());
    paperOrientations_.push_back(orientation);
  }
}

// Lets through only views that are visible for export and are not the page background. Components
// that are no View are ignored.
void XMLExport::ExportObject(platform::components::Component* component) {
  auto* view = dynamic_cast<View*>(component);
  if (!matrix_ || !view || foundation::IsPageBackground(view)) return;
  if (view->Visibility().Has(VisibilityType::Export)) matrix_->AddObject(view);
}

void XMLExport::FinishPage(ReportPage* page, int32_t index) {
  if (!matrix_ || !page) return;
  matrix_->AddPage(page->Orientation() == PrinterOrientation::poLandscape
                       ? PageOrientation::poLandscape
                       : PageOrientation::poPortrait,
                   page->Width(), page->Height(), page->LeftMargin(), page->TopMargin(),
                   page->RightMargin(), page->BottomMargin(), page->MirrorMargins, index);
  // The page just added is the last in the matrix. The name stored here is the sheet name, and
  // WriteWorkbook compares it with that of the current sheet to decide where to split.
  if (IEMPage* added = matrix_->GetIEPages(matrix_->PagesCount() - 1)) {
    added->PageName = OnGenerateSheetName ? OnGenerateSheetName(page->Name(), index) : page->Name();
    added->PrintOnPreviousPage = page->PrintOnPreviousPage;
  }
}

void XMLExport::Finish() {
  if (!matrix_) return;
  core::Stream* output = nullptr;
  CustomIOTransport* transport = nullptr;
  try {
    // Runs before any output is opened, so a failure in it leaves the target untouched.
    matrix_->Prepare();
    // A stream supplied by the caller wins over the transport and is not freed here; only a stream
    // obtained from the transport is handed back to it.
    if (Stream) {
      output = Stream;
    } else {
      transport = IOTransport() ? IOTransport() : &DefaultIOTransport();
      output = transport->GetStream();
    }
    if (output) {
      foundation::CachedStream cache(output, false);
      // With a transport, the workbook is written here only if DoFilterProcessStream returns
      // false. The caller's own stream is always written directly.
      if (!transport || !transport->DoFilterProcessStream(*output, this)) WriteWorkbook(cache);
      // The cached bytes have to reach the output before FreeStream gives it up.
      cache.Flush();
    }
    if (transport && output) transport->FreeStream(output);
  } catch (const core::Exception& e) {
    // The transport drops a stream it still holds: the old file stays.
    ReportFailure(e.Message());
  }
  // Reached after success and after a reported failure alike, so no matrix is carried over to the
  // next export.
  Release();
}

// The ID is "s" plus the index, the same form the cells use in ss:StyleID, so both places must
// change together. The index has to be within StylesCount().
std::string XMLExport::StyleBlock(int32_t index) {
  const IEMStyle& s = *matrix_->GetStyleById(index);
  const platform::fonts::Font& font = *s.Font;
  std::string b = "<Style" + Attr("ss:ID", "s" + std::to_string(index)) + ">\r\n";
  b += "<Font" + Attr("ss:FontName", EscapeText(font.Name())) +
       Attr("ss:Size", std::to_string(font.Size())) + Attr("ss:Color", Colour(font.Color()));
  const platform::fonts::FontStyles fs = font.Style();
  if (fs.Has(platform::fonts::FontStyle::Bold)) b += Attr("ss:Bold", "1");
  if (fs.Has(platform::fonts::FontStyle::Italic)) b += Attr("ss:Italic", "1");
  if (fs.Has(platform::fonts::FontStyle::StrikeOut)) b += Attr("ss:StrikeThrough", "1");
  if (fs.Has(platform::fonts::FontStyle::Underline)) b += Attr("ss:Underline", "Single");
  b += "/>\r\n";
  b += "<Interior" + Attr("ss:Color", Colour(s.Color)) + Attr("ss:Pattern", "Solid") + "/>\r\n";
  // Brings any angle into 0 to 359. The remainder keeps the sign in C++, hence the second step:
  // -90 becomes 270, and 450 becomes 90.
  const int32_t r = ((s.Rotation % 360) + 360) % 360;
  const char* horizontal = "Left";
  const char* vertical = "Top";
  auto hWord = [](text::HAlign a) {
    return a == text::HAlign::haRight    ? "Right"
           : a == text::HAlign::haCenter ? "Center"
           : a == text::HAlign::haBlock  ? "Justify"
                                         : "Left";
  };
  auto vWord = [](text::VAlign a) {
    return a == text::VAlign::vaBottom ? "Bottom" : a == text::VAlign::vaCenter ? "Center" : "Top";
  };
  // Excel aligns to the cell and not to the turned text, so the axes swap. Text at 90 degrees runs
  // upwards: its left end lies at the bottom of the cell and its lower edge on the right.
  if (r == 90) {
    vertical = s.HAlign == text::HAlign::haRight    ? "Top"
               : s.HAlign == text::HAlign::haCenter ? "Center"
               : s.HAlign == text::HAlign::haBlock  ? "Justify"
                                                    : "Bottom";
    horizontal = s.VAlign == text::VAlign::vaBottom   ? "Right"
                 : s.VAlign == text::VAlign::vaCenter ? "Center"
                                                      : "Left";
  } else if (r == 270) {
    // Text at 270 degrees runs downwards, so both directions are the reverse of the case above.
    vertical = s.HAlign == text::HAlign::haRight    ? "Bottom"
               : s.HAlign == text::HAlign::haCenter ? "Center"
               : s.HAlign == text::HAlign::haBlock  ? "Justify"
                                                    : "Top";
    horizontal = s.VAlign == text::VAlign::vaBottom   ? "Left"
                 : s.VAlign == text::VAlign::vaCenter ? "Center"
                                                      : "Right";
  } else {
    horizontal = hWord(s.HAlign);
    vertical = vWord(s.VAlign);
  }
  b += "<Alignment" + Attr("ss:Horizontal", horizontal) + Attr("ss:Vertical", vertical) +
       Attr("ss:WrapText", s.WordWrap ? "1" : "0");
  // ss:Rotate ranges from -90 to 90. Angles of 270 and more turn negative, for example 315 becomes
  // -45. Angles from 91 to 269 have no counterpart and get no attribute.
  if (r >= 1 && r <= 90)
    b += Attr("ss:Rotate", std::to_string(r));
  else if (r >= 270)
    b += Attr("ss:Rotate", std::to_string(r - 360));
  b += "/>\r\n<Borders>\r\n";
  // Appends to the style text, and only for sides present in the frame type.
  auto border = [&](FrameType side, const char* position, const IEMFrameLine& line) {
    if (!s.FrameTyp.Has(side)) return;
    const char* style = "Continuous";
    // The format has fewer line styles than the report: the four dotted and mixed styles share
    // "Dot", and Square is written as "Double".
    switch (line.Style) {
      case FrameStyle::Solid:
        style = "Continuous";
        break;
      case FrameStyle::Dash:
        style = "Dash";
        break;
      case FrameStyle::Dot:
      case FrameStyle::DashDot:
      case FrameStyle::DashDotDot:
      case FrameStyle::AltDot:
        style = "Dot";
        break;
      case FrameStyle::Double:
      case FrameStyle::Square:
        style = "Double";
        break;
    }
    // Line widths shrink to two weights: anything over 1 becomes 3, the rest 1.
    b += "<Border" + Attr("ss:Position", position) + Attr("ss:LineStyle", style) +
         Attr("ss:Weight", line.Width > 1 ? "3" : "1") + Attr("ss:Color", Colour(line.Color)) +
         "/>\r\n";
  };
  border(FrameType::Left, "Left", s.LeftLine);
  border(FrameType::Right, "Right", s.RightLine);
  border(FrameType::Top, "Top", s.TopLine);
  border(FrameType::Bottom, "Bottom", s.BottomLine);
  b += "</Borders>\r\n";
  // Only numeric styles with a format string of their own get this element; "%2.2n" is treated as
  // if no format were given.
  if (s.DisplayFormat.Kind == FormatKind::Numeric && !s.DisplayFormat.FormatStr.empty() &&
      s.DisplayFormat.FormatStr != u"%2.2n")
    b += "<NumberFormat" + Attr("ss:Format", EscapeText(NumberFormat(s.DisplayFormat.FormatStr))) +
         "/>\r\n";
  b += "</Style>\r\n";
  return b;
}

// Walks the grid once from top to bottom. The two lambdas that open and close a worksheet share
// pageCounter, rowBase, breaks and currentName with the row loop, so their order of calls matters.
void XMLExport::WriteWorkbook(core::Stream& out) {
  IEMatrix& m = *matrix_;
  std::string buffer;
  // Collects output and passes it on in blocks of at least 64 KB. Text added to the buffer
  // directly goes out with a later call, and the write at the end takes the remainder.
  auto line = [&](const std::string& text) {
    buffer += text;
    buffer += "\r\n";
    if (buffer.size() >= (1 << 16)) {
      out.WriteBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
      buffer.clear();
    }
  };
  String title, author, version;
  if (Report()) {
    const ReportOptions& o = Report()->GetReportOptions();
    title = o.Name;
    author = o.Author;
    version =
        o.VersionMajor + u"." + o.VersionMinor + u"." + o.VersionRelease + u"." + o.VersionBuild;
  }
  line("<?xml version=\"1.0\"?>");
  line("<?mso-application progid=\"Excel.Sheet\"?>");
  line("<?rp-application created=\"" + EscapeText(Creator) + "\"?>");
  line("<?rp-application homesite=\"\"?>");
  line("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"");
  line(" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"");
  line(" xmlns:o=\"urn:schemas-microsoft-com:office:office\"");
  line(" xmlns:x=\"urn:schemas-microsoft-com:office:excel\"");
  line(" xmlns:html=\"http://www.w3.org/TR/REC-html40\">");
  line("<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">");
  line("<Title>" + EscapeText(title) + "</Title>");
  line("<Author>" + EscapeText(author) + "</Author>");
  line("<Version>" + EscapeText(version) + "</Version>");
  line("</DocumentProperties>");
  line("<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">");
  line("<ProtectStructure>False</ProtectStructure>");
  line("<ProtectWindows>False</ProtectWindows>");
  line("</ExcelWorkbook>");
  // The cells leave out ss:StyleID under the same option, so no cell refers to a style that was
  // not written.
  if (ExportStyles) {
    line("<Styles>");
    for (int32_t i = 0; i < m.StylesCount(); ++i) {
      buffer += StyleBlock(i);
    }
    line("</Styles>");
  }
  const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  // Shared by all worksheets, so a repeated name is noticed: A, B, A becomes A, B, "A (2)".
  std::unordered_set<String> usedNames;
  // Counts the breaks recorded so far, from pages and row limit alike. It is also the index of the
  // page that comes next and the number in the names of unnamed sheets.
  int32_t pageCounter = 0;
  // The grid row at which the current worksheet starts, so j + 1 - rowBase is the row number
  // within that sheet.
  int32_t rowBase = 0;
  std::vector<std::string> breaks;
  String currentName;
  auto startWorksheet = [&](const String& name) {
    String wanted = name.empty() ? u"UnnamedPage_" + core::IntToStr(pageCounter) : name;
    line("<Worksheet ss:Name=\"" + EscapeText(UniqueSheetName(wanted, usedNames)) + "\">");
    // These are the counts of the whole grid. A worksheet that holds only part of the rows still
    // gets them, as an upper bound.
    line("<Table" + Attr("ss:ExpandedColumnCount", std::to_string(m.Width())) +
         Attr("ss:ExpandedRowCount", std::to_string(m.Height())) + Attr("x:FullColumns", "1") +
         Attr("x:FullRows", "1") + ">");
    // Grid lines, not columns, are counted: a column lies between two neighbouring lines, so the
    // loop starts at 1.
    for (int32_t i = 1; i < m.Width(); ++i)
      line("<Column ss:AutoFitWidth=\"0\"" +
           Attr("ss:Width", Fixed2((m.GetCellXPos(i) - m.GetCellXPos(i - 1)) / 1.6L)) + "/>");
  };
  auto endWorksheet = [&] {
    line("</Table>");
    line("<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">");
    int32_t paper = -1;
    // When splitting by page the paper is looked up by sheet name; otherwise it is known only if
    // all pages share one name. Without a match the Print block is left out and the first page's
    // orientation applies.
    if (Split == SplitToSheet::ssRPages || Split == SplitToSheet::ssPrintOnPrev) {
      const auto it = std::find(paperNames_.begin(), paperNames_.end(), currentName);
      if (it != paperNames_.end()) paper = static_cast<int32_t>(it - paperNames_.begin());
    } else if (paperNames_.size() == 1) {
      paper = 0;
    }
    const PageOrientation orientation =
        paper >= 0 ? paperOrientations_[static_cast<size_t>(paper)] : pageOrientation_;
    line("<PageSetup>");
    if (orientation == PageOrientation::poLandscape) line("<Layout x:Orientation=\"Landscape\"/>");
    line("<PageMargins" + Attr("x:Bottom", Fixed2(pageBottom_ / 26.6L)) +
         Attr("x:Left", Fixed2(pageLeft_ / 26.6L)) + Attr("x:Right", Fixed2(pageRight_ / 26.6L)) +
         Attr("x:Top", Fixed2(pageTop_ / 26.6L)) + "/>");
    line("</PageSetup>");
    if (paper >= 0) {
      line("<Print>");
      line("<ValidPrinterInfo/>");
      line("<PaperSizeIndex>" + std::to_string(paperSizes_[static_cast<size_t>(paper)]) +
           "</PaperSizeIndex>");
      line("</Print>");
    }
    line("</WorksheetOptions>");
    if (ExportPageBreaks) {
      line("<PageBreaks xmlns=\"urn:schemas-microsoft-com:office:excel\">");
      line("<RowBreaks>");
      for (const std::string& b : breaks) {
        line("<RowBreak>");
        line("<Row>" + b + "</Row>");
        line("</RowBreak>");
      }
      line("</RowBreaks>");
      line("</PageBreaks>");
    }
    // The last break equals the number of rows in the sheet being closed, so it has to be added
    // before the list is cleared. With 120 rows split by 50, rowBase goes from 0 to 50 and then to
    // 100.
    if (!breaks.empty()) rowBase += std::stoi(breaks.back());
    breaks.clear();
    line("</Worksheet>");
  };
  currentName = m.PagesCount() > 0 ? m.GetIEPages(0)->PageName : String();
  startWorksheet(currentName);
  // As with the columns, the last grid line only closes the last row. An empty matrix gives no
  // rows at all.
  for (int32_t j = 0; j + 1 < m.Height(); ++j) {
    line("<Row" + Attr("ss:Height", Fixed2((m.GetCellYPos(j + 1) - m.GetCellYPos(j)) / 1.376L)) +
         ">");
    // Stores the break relative to the current worksheet, since that is how RowBreak counts, and
    // moves on to the next page.
    auto recordBreak = [&] {
      breaks.push_back(std::to_string(j + 1 - rowBase));
      ++pageCounter;
    };
    // The bound comes first because row-limit breaks advance pageCounter as well and can take it
    // past the last page.
    if (pageCounter < m.PagesCount() && m.GetCellYPos(j) >= m.GetPageBreak(pageCounter))
      recordBreak();
    if (rowsCount_ > 0 && j + 1 - rowBase >= rowsCount_) recordBreak();
    for (int32_t i = 0; i < m.Width(); ++i) {
      // Column positions count from 1. They are written out because cells covered by a merge are
      // skipped, and the cells after them would otherwise slide to the left.
      const std::string index = Attr("ss:Index", std::to_string(i + 1));
      const int32_t id = m.GetCell(i, j);
      IEMObject* o = id >= 0 ? m.GetObjectById(id) : nullptr;
      if (!o) {
        line("<Cell" + index + "/>");
        continue;
      }
      // An object covering several cells is met once for each of them. The scan reaches its top
      // left cell first and writes it there; Counter makes the other cells pass silently.
      if (o->Counter != 0) continue;
      o->Counter = 1;
      // Objects without text, such as pictures, are marked as seen but produce no cell.
      if (!o->IsText) continue;
      int32_t x = 0, y = 0, dx = 1, dy = 1;
      m.GetObjectPos(id, x, y, dx, dy);
      std::string cell = "<Cell" + index;
      // The attributes count the additional cells, so an object three columns wide gets
      // MergeAcross 2.
      if (dx >= 2) cell += Attr("ss:MergeAcross", std::to_string(dx - 1));
      if (dy >= 2) cell += Attr("ss:MergeDown", std::to_string(dy - 1));
      if (ExportStyles && o->StyleIndex >= 0)
        cell += Attr("ss:StyleID", "s" + std::to_string(o->StyleIndex));
      line(cell + ">");
      String text;
      // Every line gets a CR LF, the last one included, so the surplus break is cut off
      // afterwards.
      for (const String& l : o->Memo) text += l + u"\r\n";
      text = CutTrailingLineBreak(text);
      const IEMFormat* format = o->Style ? &o->Style->DisplayFormat : nullptr;
      // A numeric format alone is not enough: one character outside this set, such as a letter
      // other than E, makes the cell a string. The no-break space is accepted because some locales
      // group digits with it.
      bool number = format && format->Kind == FormatKind::Numeric &&
                    std::all_of(text.begin(), text.end(), [](char16_t c) {
                      return c == u' ' || c == u'+' || c == u',' || c == u'-' || c == u'.' ||
                             (c >= u'0' && c <= u'9') || c == u'E' || c == u'e' || c == u'\u00A0';
                    });
      if (number) {
        String n;
        for (char16_t c : text)
          if (c != settings.ThousandSeparator) n.push_back(c);
        // An empty currency string would be found at position 0 for ever, since erasing nothing
        // never changes the text.
        if (!settings.CurrencyString.empty())
          for (size_t at = n.find(settings.CurrencyString); at != String::npos;
               at = n.find(settings.CurrencyString))
            n.erase(at, settings.CurrencyString.size());
        const char16_t decimal = format->DecimalSeparator.empty() ? settings.DecimalSeparator
                                                                  : format->DecimalSeparator[0];
        // The thousand separators are already gone here, which matters when that separator is
        // itself a point: "1.234,50" becomes "1234,50" and then "1234.50".
        std::replace(n.begin(), n.end(), decimal, u'.');
        line("<Data ss:Type=\"Number\">" + EscapeText(core::Trim(n)) + "</Data>");
      } else {
        line("<Data ss:Type=\"String\">" + EscapeText(text) + "</Data>");
      }
      line("</Cell>");
    }
    line("</Row>");
    // Worksheets change only between rows, after the Row element is closed. The name is cleared
    // because a sheet made by the row limit belongs to no particular page, so startWorksheet makes
    // one up.
    if (Split == SplitToSheet::ssRowsCount && rowsCount_ >= 1 && j + 1 - rowBase >= rowsCount_) {
      endWorksheet();
      currentName.clear();
      startWorksheet(String());
    } else if (pageCounter < m.PagesCount()) {
      // This is the page the next row belongs to. Neighbouring pages with the same name stay on
      // one sheet, and in ssPrintOnPrev mode a page printed on the previous one does too, whatever
      // its name.
      const IEMPage& page = *m.GetIEPages(pageCounter);
      const bool changed = page.PageName != currentName;
      if ((Split == SplitToSheet::ssRPages && changed) ||
          (Split == SplitToSheet::ssPrintOnPrev && changed && pageCounter > 0 &&
           !page.PrintOnPreviousPage)) {
        // Closing comes before the new name is stored, because endWorksheet uses currentName to
        // find the paper of the sheet it ends.
        endWorksheet();
        currentName = page.PageName;
        startWorksheet(currentName);
      }
    }
  }
  endWorksheet();
  line("</Workbook>");
  out.WriteBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
}

// Without the matrix, ExportObject, FinishPage and Finish return at once until the next Start.
void XMLExport::Release() {
  matrix_.reset();
  paperNames_.clear();
  paperSizes_.clear();
  paperOrientations_.clear();
}

// May follow Finish, since releasing a second time finds everything already empty.
void XMLExport::ClearResources() {
  Release();
}

}  // namespace qv::report
