// The XLSX export.
#include "reports/export/xlsx/xlsx_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphic.h"
#include "platform/text/locale_format.h"
#include "reports/export/common/filter_registration.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/export/ooxml/ooxml_package.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/graphics/picture_cache_options.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/views/view.h"
#include "reports/prepared/picture_cache.h"
#include "reports/text/html_tags.h"
#include "spreadsheet/formats/package/xlsx_export_parts.h"
#include "spreadsheet/formats/package/xlsx_sheet_data.h"

namespace qv::report {

namespace {

namespace ox = ooxml;

// Factors from the grid's units to the units of the sheet: column widths in characters, row
// heights in points, and page margins from millimetres to inches. A column 100 units wide is
// written as 11.13, a row 20 units high as 15.10, and a margin of 10 mm as 0.39.
constexpr long double kColumnWidthPerPixel = 0.111317L;
constexpr long double kRowHeightPerPixel = 0.754967L;
constexpr long double kInchesPerMillimetre = 0.0393700787401574803140L;
constexpr int32_t kFirstNumFmtId = sheet::kXlsxFirstCustomNumFmt;
constexpr uint32_t kNoColor = 0x1FFFFFFF;

constexpr char16_t kDrawingContentType[] =
    u"application/vnd.openxmlformats-officedocument.drawing+xml";

// "%f": two decimals with ".".
std::string Fixed2(long double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2Lf", value);
  return text;
}

std::string Int(int64_t value) {
  char text[24];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

// The standard conversion gives the fewest digits that read back as the same double, with a point
// whatever the locale, so 1234.50 becomes 1234.5. The sheet's value elements need exactly that
// form.
std::string Shortest(double value) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

// Markup as it stands, appended to a part.
void WriteBytesTo(core::Stream& part, std::string_view bytes) {
  part.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::string Utf8(StringView text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

std::string CellRef(int32_t column, int32_t row) {
  std::string ref;
  sheet::XlsxAppendCellRef(ref, column, row);
  return ref;
}

// Each line gets a CR LF, the last one too, so a one-line object still ends in a break. Callers
// rely on this: WriteCell trims it before reading a number or date, and SharedString takes two
// characters off the end of tagged text.
String ObjectText(const IEMObject& object) {
  String text;
  for (const String& line : object.Memo) text += line + u"\r\n";
  return text;
}

String LowerAscii(String text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return text;
}

// Days since 30 December 1899 of a civil date.
double SerialDate(int32_t year, int32_t month, int32_t day) {
  // Days from 0001-01-01 by the proleptic Gregorian calendar (Rata Die).
  auto days = [](int64_t y, int64_t m, int64_t d) {
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year. The month term then needs no leap year case.
    if (m < 3) {
      y -= 1;
      m += 12;
    }
    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m - 457) / 5 + d - 306;
  };
  // Both dates go through the same count, so its starting point cancels out. 1 January 2000 gives
  // 730120 and 30 December 1899 gives 693594, which makes the serial 36526. Earlier dates come out
  // negative.
  return static_cast<double>(days(year, month, day) - days(1899, 12, 30));
}

bool ValidDate(int32_t year, int32_t month, int32_t day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes the table below. The bounds on the year also keep the
  // day count in SerialDate within its formula.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // The Gregorian rule: 2000 has a 29 February, 1900 has none.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Reads a date and time the way the short date and time formats order them, with "." as
// the date separator and ":" as the time separator.
bool ParseDateTime(const String& text, const String& dateFormat, double& value) {
  // The order of day, month and year in the date format.
  String order;
  // Takes the first appearance of each letter, so dd.mm.yyyy gives dmy and mm.dd.yyyy gives mdy. A
  // format that lacks one of the three, or is empty because it held a time alone, falls back to
  // day, month, year.
  for (char16_t c : LowerAscii(dateFormat))
    if ((c == u'd' || c == u'm' || c == u'y') && order.find(c) == String::npos) order += c;
  if (order.size() != 3) order = u"dmy";
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == u' ') ++i;
  };
  // Reads one run of digits from the shared position i and reports how many there were, which the
  // caller needs to tell a two-digit year. Stopping at nine digits keeps the value inside int32_t;
  // any digits left over then fail a later check.
  auto number = [&](int32_t& n, int32_t& digits) {
    n = 0;
    digits = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && digits < 9) {
      n = n * 10 + (text[i] - u'0');
      ++i, ++digits;
    }
    return digits > 0;
  };
  skipBlanks();
  int32_t parts[3] = {0, 0, 0}, yearDigits = 0, count = 0;
  // Remembered so that a lone number can be given back: with fewer than two date parts, the text
  // is read again from here as a time.
  const size_t start = i;
  while (count < 3) {
    int32_t n = 0, digits = 0;
    const size_t at = i;
    if (!number(n, digits)) break;
    // In 12:30 the 12 is followed by a colon, so the position goes back in front of it and the
    // time part below reads it as the hour.
    if (i < text.size() && text[i] == u':') {  // a time, not a date part
      i = at;
      break;
    }
    if (order[static_cast<size_t>(count)] == u'y') yearDigits = digits;
    parts[count++] = n;
    if (i < text.size() && text[i] == u'.')
      ++i;
    else
      break;
  }
  double date = 0;
  bool hasDate = false;
  if (count >= 2) {
    int32_t day = 0, month = 0, year = 0;
    int32_t k = 0;
    for (char16_t part : order) {
      // With two numbers the year is left out of the order and the others keep theirs: 05.03 is 5
      // March under dmy and May 3 under mdy. The year is then taken from the local clock.
      if (count == 2 && part == u'y') continue;  // day and month of this year
      const int32_t v = parts[k++];
      if (part == u'd') day = v;
      if (part == u'm') month = v;
      if (part == u'y') year = v;
    }
    if (count == 2) {
      std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      year = local.tm_year + 1900;
    } else if (yearDigits <= 2) {
      // Years of one or two digits fall between 1950 and 2049: 49 becomes 2049 and 50 becomes
      // 1950. The test is on the digits written, so a year typed as 0049 stays the year 49.
      year += year < 50 ? 2000 : 1900;
    }
    // A date that does not exist, such as 31.02.2024, makes the whole text fail, and WriteCell
    // then keeps it as a string.
    if (!ValidDate(year, month, day)) return false;
    date = SerialDate(year, month, day);
    hasDate = true;
  } else {
    i = start;
  }
  skipBlanks();
  double time = 0;
  bool hasTime = false;
  if (i < text.size()) {
    int32_t hour = 0, minute = 0, second = 0, millis = 0, digits = 0;
    // Anything left after the date has to be a time with at least hours and minutes. A bare number
    // such as 15 stops here because no colon follows it.
    if (!number(hour, digits) || i >= text.size() || text[i] != u':') return false;
    ++i;
    if (!number(minute, digits)) return false;
    if (i < text.size() && text[i] == u':') {
      ++i;
      if (!number(second, digits)) return false;
      // The last field is a count of milliseconds, not a decimal fraction: 10:20:30.5 means 5 ms.
      if (i < text.size() && (text[i] == u'.' || text[i] == u':')) {
        ++i;
        if (!number(millis, digits)) return false;
      }
    }
    skipBlanks();
    const String rest = LowerAscii(text.substr(i));
    if (rest == u"pm" || rest == u"am") {
      // A twelve-hour clock has no hour 0 or 13. The remainder turns 12 am into 0 and 12 pm into
      // 12, while 3 pm becomes 15.
      if (hour < 1 || hour > 12) return false;
      hour = hour % 12 + (rest == u"pm" ? 12 : 0);
      i = text.size();
    }
    // The position must have reached the end, so trailing words make the text fail instead of
    // being dropped. The ranges are tested after the am and pm step, on the 24-hour value.
    if (i != text.size() || hour > 23 || minute > 59 || second > 59 || millis > 999) return false;
    // A time is a fraction of a day in milliseconds: 14:30 is 52200000 / 86400000, about 0.6042.
    time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millis) / 86400000.0;
    hasTime = true;
  }
  if (!hasDate && !hasTime) return false;
  // Before 30 December 1899 the day number is negative and the time is taken away from it, so that
  // the fraction keeps its size: noon on 29 December 1899 is -1.5, not -0.5. A time without a date
  // has date 0 and gives the plain fraction.
  value = date < 0 ? date - time : date + time;
  return true;
}

// Brings slash, hyphen and backslash to the one separator ParseDateTime accepts. WriteCell passes
// both the format and the text through it, so 2023-12-31 is read as 2023.12.31.
String DateText(String text) {
  for (char16_t& c : text)
    if (c == u'/' || c == u'-' || c == u'\\') c = u'.';
  return text;
}

}  // namespace

// The flag makes the registration happen once per process, however many exports are created. The
// constructor calls this before it looks up a message, since the filter description is one of the
// strings registered here.
void RegisterXLSXExportMessages() {
  static std::once_flag once;
  RegisterExportMessages(once, {{u"9200", u"Microsoft Excel 2007 XML"},
                                {u"9204", u"Excel 2007 file (*.xlsx)|*.xlsx"},
                                {u"9154", u"Page"}});
}

XLSXExport::XLSXExport(platform::components::Component* owner)
    : BaseImageSettingsExportFilter(owner) {
  RegisterXLSXExportMessages();
  FilterDesc = foundation::ResourceString(u"9204");
}

XLSXExport::~XLSXExport() {
  Release();
}

const platform::components::ClassInfo& XLSXExport::StaticClassInfo() {
  using S = XLSXExport;
  namespace pc = platform::components;
  static const pc::ClassInfo info = ExportFilterClassInfo(
      u"TrpXLSXExport", ExportFilterProperties<S>()
                            .Boolean<&S::SingleSheet>(u"SingleSheet")
                            .Integer<&S::ChunkSize>(u"ChunkSize")
                            .Boolean<&S::EmptyLines>(u"EmptyLines")
                            .Boolean<&S::ExportPageBreaks>(u"ExportPageBreaks")
                            .Boolean<&S::Wysiwyg>(u"Wysiwyg")
                            .OpenAfterExport()
                            .OverwritePrompt());
  return info;
}

String XLSXExport::GetExportType(ExportType) const {
  return u"xlsx";
}

String XLSXExport::GetDescription() const {
  return foundation::ResourceString(u"9200");
}

// Watermarks belong to a page, and a sheet matches a page just when neither option is set. With
// one sheet for the whole report, or sheets cut by row count, they are skipped.
ExportWatermarkMode XLSXExport::GetWatermarkMode() {
  return ChunkSize != 0 || SingleSheet ? ExportWatermarkMode::ewmSkip
                                       : ExportWatermarkMode::ewmAsList;
}

// Copies what the drawing needs, so that nothing refers to the report's own watermark objects
// afterwards. The copies wait in watermarks_ until FinishPage has written the page's sheet and
// clears them. Null entries, entries of another class and empty texts are passed over.
void XLSXExport::ExportWatermarksList(Watermarks& list) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    auto* watermark = dynamic_cast<Watermark*>(list.GetItem(i));
    if (!watermark) continue;
    WatermarkTextSettings& text = watermark->TextSettings();
    if (text.Text().empty()) continue;
    watermarks_.push_back({text.Text(), text.Rotation(), text.Font().Size(), text.Font().Color()});
  }
}

String XLSXExport::PageWord() const {
  return foundation::ResourceString(u"9154");
}

std::string XLSXExport::ColumnLetters(int32_t column) {
  return sheet::XlsxColumnLetters(column);
}

// Reduces displayed text to a plain number, or returns an empty string, which tells WriteCell to
// store the text as it is. With comma for thousands and point for decimals, $1,234.50 becomes
// 1234.5 and (1,234.50) becomes -1234.5. Empty separators are replaced by the user's settings.
std::string XLSXExport::NumberValue(const String& text, const String& decimalSeparator,
                                    const String& thousandSeparator) {
  const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  const char16_t thousand =
      thousandSeparator.empty() ? settings.ThousandSeparator : thousandSeparator[0];
  const char16_t decimal =
      decimalSeparator.empty() ? settings.DecimalSeparator : decimalSeparator[0];
  String s;
  bool decimalReplaced = false;
  for (char16_t c : text) {
    // Thousand separators go first, before the decimal one is turned into a point. With a point
    // for thousands and a comma for decimals, 1.234,50 becomes 1234.50; the other order would
    // leave two points.
    if (c == thousand) continue;
    if (c == decimal && !decimalReplaced) {
      s.push_back(u'.');
      decimalReplaced = true;
      continue;
    }
    s.push_back(c);
  }
  // A decimal separator at the very end has no digits after it and is dropped, so 12. is read as
  // 12.
  if (!s.empty() && s.back() == u'.') s.pop_back();
  std::string number;
  // An opening parenthesis is the accounting form of a negative number. The parentheses themselves
  // are filtered out by the loop below, which keeps digits, exponent letters, minus signs and
  // points.
  if (!text.empty() && text[0] == u'(') number.push_back('-');
  for (char16_t c : s) {
    if ((c >= u'0' && c <= u'9') || c == u'E' || c == u'e' || c == u'-')
      number.push_back(static_cast<char>(c));
    else if (c == u'.' || c == u',')
      number.push_back('.');
  }
  double value = 0;
  // The whole string has to be consumed, not just its start: 10-20 parses as 10 with characters
  // left over, so it is refused and stays text. The parser ignores the locale, which is why the
  // separators were normalised above.
  const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || r.ec != std::errc() || r.ptr != number.data() + number.size() ||
      !std::isfinite(value))
    return std::string();
  return Shortest(value);
}

// Turns the report's numeric format into a sheet format code. A printf-style format is translated
// by its last letter: %2.2n gives #,##0.00 and %2.2f gives 0.00. A format without a percent sign
// is taken as a picture already and is filtered to the characters the sheet understands.
String XLSXExport::NumberFormatCode(const String& formatStr) {
  if (formatStr.empty()) return String();
  String decimals;
  if (const size_t dot = formatStr.find(u'.'); dot != String::npos && dot + 1 < formatStr.size()) {
    // The digits between the point and the closing letter: in %2.2f the point is at 2 and the
    // length is 5, so one character, 2, is read. The count is capped at 30 places, and a missing
    // or unreadable number leaves the decimals out.
    const int32_t n = core::StrToIntDef(formatStr.substr(dot + 1, formatStr.size() - dot - 2), 0);
    if (n > 0) decimals = u"." + String(static_cast<size_t>(std::min(n, 30)), u'0');
  }
  if (formatStr.find(u'%') == String::npos) {
    // Scientific pictures pass unchanged, because the filter below would strip their exponent
    // letter.
    if (formatStr.find_first_of(u"Ee") != String::npos) return formatStr;
    if (formatStr.find_first_of(u"#0") != String::npos) {
      String code;
      for (char16_t c : formatStr)
        if (String(u" #(),-.0;").find(c) != String::npos) code.push_back(c);
      return code;
    }
    return u"#,##0.00";
  }
  switch (formatStr.back()) {
    case u'f':
      return u"0" + decimals;
    case u'g':
      return decimals;
    case u'm':
      return u"#,##0.00";
    case u'n':
      return u"#,##0" + decimals;
    default:
      return String();
  }
}

// The report writes minutes as n, the sheet as m. Separators get a backslash, so that they are
// shown literally and not replaced by those of the reader's locale, and the last section leaves
// text cells as typed. The format dd.mm.yyyy hh:nn becomes dd\.mm\.yyyy hh\:mm;@.
String XLSXExport::DateFormatCode(const String& formatStr) {
  String code;
  for (char16_t c : formatStr) {
    if (c == u'n') c = u'm';
    if (c == u'.' || c == u'-' || c == u'/' || c == u':') code.push_back(u'\\');
    code.push_back(c);
  }
  return code + u";@";
}

// Prepares the matrix and opens the package parts that stay open for the whole export. It returns
// false when there is neither a file name nor a stream, or when the package cannot be set up; then
// nothing is kept, and the later calls find no matrix or package and do nothing.
bool XLSXExport::Start() {
  if (FileName().empty() && !Stream) return false;
  // Drops whatever an earlier run left, so one filter object can export again.
  Release();
  matrix_ = std::make_unique<IEMatrix>();
  IEMatrix& m = *matrix_;
  if (Report()) {
    if (PictureCacheOptions* options = Report()->GetPictureCacheOptions())
      m.Pictures().SetOptions(*options);
    m.Pictures().SetTempDir(Report()->GetEngineOptions().TempDir);
    m.DotMatrix = Report()->DotMatrixReport();
  }
  m.Pictures().SetUseFileCache(UseFileCache);
  {
    // Pictures are told apart by content, so one shown on two sheets is stored once.
    PictureCacheOptions options;
    // The current options are copied first and one of them changed, so that those taken from the
    // report above survive.
    options.Assign(m.Pictures().Options());
    options.SetCalculateHash(CalculatePictureHash);
    m.Pictures().SetOptions(options);
  }
  m.Background = false;
  m.BackgroundImage = false;
  m.Printable = ExportNotPrintable;
  m.RichText = false;
  m.PlainRich = false;
  // A rich text object is its cell's text, in its runs' formatting.
  m.FormattedRich = true;
  m.PictureScale = PictureScale();
  m.DeleteHTMLTags = false;
  m.Images = true;
  m.WrapText = false;
  m.ShowProgress = false;
  m.BrushAsBitmap = false;
  m.EMFPictures = true;
  m.EmptyLines = EmptyLines;
  // The tolerance for joining nearby grid lines: the smaller value follows the layout more closely
  // at the price of more narrow rows and columns.
  m.Inaccuracy = Wysiwyg ? 2 : 10;
  // One sheet of all pages, or sheets cut from their grid, hold one page's objects at a
  // time.
  m.StreamPages = SingleSheet || ChunkSize > 0;
  SuppressPageHeadersFooters = !EmptyLines;
  // Release does not reset these two counters, so a second export depends on their being zeroed
  // here.
  stringsCount_ = 0;
  previousNumFmtsCount_ = 0;
  try {
    CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
    package_ = std::make_unique<OOXMLPackage>(transport);
    OOXMLPackage& p = *package_;
    p.CreateFolders({u"xl", u"docProps", u"_rels", u"xl/_rels", u"xl/worksheets",
                     u"xl/worksheets/_rels", u"xl/drawings", u"xl/drawings/_rels", u"xl/media"});
    // This part, the workbook, the shared strings and the workbook's relationships are held open
    // as members: WriteSheet adds entries for each sheet, and FinishPackage writes their closing
    // markup. Parts that are complete at once, such as the root relationships, are freed straight
    // away.
    contentTypes_ = p.GetPart(u"[Content_Types].xml");
    WriteBytesTo(*contentTypes_,
                 sheet::XlsxContentTypesStart(false) + sheet::XlsxWorkbookOverrides());
    core::Stream* rels = p.GetPart(u"_rels/.rels");
    WriteBytesTo(*rels, sheet::XlsxRootRelationships());
    p.FreePart(rels);
    core::Stream* core = p.GetPart(u"docProps/core.xml");
    ox::WriteCoreProperties(*core, Report());
    p.FreePart(core);
    workbook_ = p.GetPart(u"xl/workbook.xml");
    WriteBytesTo(*workbook_, sheet::XlsxWorkbookStart());
    // Written whole when the workbook is finished.
    styles_ = p.GetPart(u"xl/styles.xml");
    // Deflated on a worker as it is written, like the sheets.
    sharedStrings_ = p.GetDeflatedPart(u"xl/sharedStrings.xml");
    workbookRels_ = p.GetPart(u"xl/_rels/workbook.xml.rels");
    WriteBytesTo(*workbookRels_, sheet::XlsxWorkbookRelationshipsStart());
  } catch (const core::Exception& e) {
    // Pages exported into a package that could not be set up would be lost: stop here.
    ReportFailure(e.Message());
    Release();
    return false;
  }
  return true;
}

// Collects the object in the matrix; no cell is written until the matrix is prepared. Views
// without export visibility are left out, and so is everything after a failed Start, when there is
// no matrix.
void XLSXExport::ExportObject(platform::components::Component* component) {
  View* view = matrix_ ? matrix_->ExportedView(component) : nullptr;
  if (view && view->Visibility().Has(VisibilityType::Export)) matrix_->AddObject(view);
}

// Adds the page to the matrix and, in the mode of one sheet per page, writes its sheet at once and
// empties the matrix. In the other two modes the pages pile up until Finish, which uses the paper
// settings of the last page seen.
void XLSXExport::FinishPage(ReportPage* page, int32_t index) {
  if (!matrix_ || !page) return;
  lastPage_.Margins = {page->LeftMargin(), page->TopMargin(), page->RightMargin(),
                       page->BottomMargin()};
  lastPage_.PaperSize = page->PaperSize();
  lastPage_.PageOrientation = page->Orientation() == PrinterOrientation::poLandscape ? 1 : 0;
  matrix_->AddPage(page->Orientation() == PrinterOrientation::poLandscape
                       ? PageOrientation::poLandscape
                       : PageOrientation::poPortrait,
                   page->Width(), page->Height(), page->LeftMargin(), page->TopMargin(),
                   page->RightMargin(), page->BottomMargin(), page->MirrorMargins, index);
  if (ChunkSize > 0 || SingleSheet) return;
  try {
    matrix_->Prepare();
    SetupStyles();
    Map map = lastPage_;
    map.FirstRow = 0;
    // The grid holds lines, not cells: Height lines bound Height - 1 rows, so with Height 11 the
    // rows run from 0 to 9.
    map.LastRow = matrix_->Height() - 2;
    map.Index = index + 1;
    map.Name = page->Name();
    const String wanted = OnGenerateSheetName ? OnGenerateSheetName(page->Name(), index + 1)
                                              : PageWord() + u" " + core::IntToStr(index + 1);
    // Sheet names must be unique in a workbook, and both the event and the default word can repeat
    // a name, so the names given out so far are kept in sheetNames_.
    map.Name = UniqueSheetName(wanted, sheetNames_);
    BlockCursor blocks;
    WriteSheet(map, blocks, true);
  } catch (const core::Exception& e) {
    // The error is recorded and not thrown on. FinishPackage sees the failure and packs no file.
    ReportFailure(e.Message());
  }
  watermarks_.clear();
  const bool last =
      Report() && Report()->PreviewPages() && Report()->PreviewPages()->Count() == index + 1;
  // The matrix is told whether this was the last page of the preview. The index counts from zero,
  // so page 3 of 3 arrives as 2.
  matrix_->Clear(last);
}

// Runs after the matrix is prepared and before WriteSheet, since it reads the matrix's styles. The
// number formats, defaults and palette go into one style sheet shared by all sheets, so it runs
// again for each page without clearing it.
void XLSXExport::SetupStyles() {
  sheet::XlsxItemList& numFmts = styleSheet_.NumFmts;
  if (numFmts.Count() == 0)
    numFmts.Add(
        "<numFmt numFmtId=\"5\" formatCode=\"#,##0&quot;R.&quot;;\\-#,##0&quot;R.&quot;\"/>");
  // When the table holds no more than the fixed entry above, no earlier sheet has defined a format
  // of its own, and the numbering can start from zero again.
  if (numFmts.Count() == 1) previousNumFmtsCount_ = 0;
  AddNumberFormats(0);
  styleSheet_.AddDefaults();
  for (const uint32_t color : sheet::kXlsxDefaultPalette) ColorIndex(color);
}

// Defines formats for the matrix styles from the given index on. The id is the base plus the
// styles of earlier sheets plus the style's own index; WriteCellFormats computes the same sum
// instead of looking the id up, so both must change together. Styles that are neither numeric nor
// dates leave their id unused.
void XLSXExport::AddNumberFormats(int32_t first) {
  for (int32_t s = first; s < matrix_->StylesCount(); ++s) {
    const IEMFormat& format = matrix_->GetStyleById(s)->DisplayFormat;
    String code;
    if (format.Kind == FormatKind::Numeric)
      code = NumberFormatCode(format.FormatStr);
    else if (format.Kind == FormatKind::DateTime)
      code = DateFormatCode(format.FormatStr);
    else
      continue;
    styleSheet_.NumFmts.Add(Utf8(u"<numFmt numFmtId=\"" +
                                 core::IntToStr(kFirstNumFmtId + previousNumFmtsCount_ + s) +
                                 u"\" formatCode=\"" + EscapeOfficeText(code) + u"\" />"));
  }
}

int32_t XLSXExport::ColorIndex(uint32_t color) {
  return styleSheet_.AddColor(platform::graphics::ColorToRGB(color));
}

namespace {

// A side without a line still gets its empty element. Width matters for solid lines alone: below
// 1.5 is thin, below 2.5 medium, and anything more is thick; the other styles map to the sheet's
// named patterns whatever their width.
String BorderSide(const char16_t* side, bool present, const IEMFrameLine& line) {
  if (!present) return u"<" + String(side) + u"/>";
  const char16_t* style = u"thin";
  switch (line.Style) {
    case FrameStyle::Solid:
      style = line.Width < 1.5L ? u"thin" : line.Width < 2.5L ? u"medium" : u"thick";
      break;
    case FrameStyle::Dash:
      style = u"dashed";
      break;
    case FrameStyle::Dot:
      style = u"dotted";
      break;
    case FrameStyle::DashDot:
    case FrameStyle::AltDot:
      style = u"dashDot";
      break;
    case FrameStyle::DashDotDot:
      style = u"dashDotDot";
      break;
    case FrameStyle::Double:
      style = u"double";
      break;
    case FrameStyle::Square:
      style = u"thin";
      break;
  }
  return u"<" + String(side) + u" style=\"" + style + u"\"><color rgb=\"" +
         foundation::ColorToARGBHex(line.Color) + u"\"/></" + side + u">";
}

String BorderElement(const IEMStyle& style) {
  const FrameTypes& f = style.FrameTyp;
  return u"<border>" + BorderSide(u"left", f.Has(FrameType::Left), style.LeftLine) +
         BorderSide(u"right", f.Has(FrameType::Right), style.RightLine) +
         BorderSide(u"top", f.Has(FrameType::Top), style.TopLine) +
         BorderSide(u"bottom", f.Has(FrameType::Bottom), style.BottomLine) + u"</border>";
}

}  // namespace

// Fills the table from matrix style index to cell format index, from its present size up to the
// matrix's style count. WriteSheet starts with an empty table and calls again when a block has
// brought new styles, so the entries already used by written cells stay as they are.
void XLSXExport::WriteCellFormats(std::vector<int32_t>& cellFormats) {
  const int32_t first = static_cast<int32_t>(cellFormats.size());
  if (first == 0) styleSheet_.Borders.Add("<border><left/><right/><top/><bottom/></border>");
  const int32_t count = matrix_->StylesCount();
  cellFormats.resize(static_cast<size_t>(count), 0);
  for (int32_t s = first; s < count; ++s) {
    const IEMStyle& style = *matrix_->GetStyleById(s);
    const platform::fonts::Font& font = *style.Font;
    const platform::fonts::FontStyles fs = font.Style();
    String fontElement = u"<font>";
    // The sheet has no font per cell: a cell names a format, and the format names a font, a fill
    // and a border by their index in the shared tables. Each of the three is therefore added
    // first, and the indexes returned go into the format.
    if (fs.Has(platform::fonts::FontStyle::Bold)) fontElement += u"<b/>";
    if (fs.Has(platform::fonts::FontStyle::Italic)) fontElement += u"<i/>";
    if (fs.Has(platform::fonts::FontStyle::Underline)) fontElement += u"<u/>";
    if (fs.Has(platform::fonts::FontStyle::StrikeOut)) fontElement += u"<strike/>";
    fontElement += u"<sz val=\"" + core::IntToStr(font.Size()) + u"\"/><color rgb=\"" +
                   foundation::ColorToARGBHex(font.Color()) + u"\"/><name val=\"" +
                   EscapeOfficeText(font.Name()) + u"\"/><charset val=\"" +
                   core::IntToStr(style.Charset) + u"\"/></font>";
    const int32_t fontId = styleSheet_.Fonts.Add(Utf8(fontElement));
    const int32_t borderId = styleSheet_.Borders.Add(Utf8(BorderElement(style)));
    String fill;
    // No colour (the convention's clNone) and black give no fill.
    if (style.Color != 0 && style.Color != kNoColor) {
      // A clear brush counts as solid, so its colour is kept. Other brush styles are written
      // without a pattern.
      const bool solid = style.BrushStyle == platform::graphics::BrushStyle::Solid ||
                         style.BrushStyle == platform::graphics::BrushStyle::Clear;
      fill = u"<fill><patternFill patternType=\"" + String(solid ? u"solid" : u"none") +
             u"\"><fgColor indexed=\"" + core::IntToStr(ColorIndex(style.Color)) +
             u"\"/></patternFill></fill>";
    } else {
      fill = u"<fill><patternFill patternType=\"none\"/></fill>";
    }
    const int32_t fillId = styleSheet_.Fills.Add(Utf8(fill));
    // Brings the angle into 0 to 359, negative ones too: -90 becomes 270.
    const int32_t r = ((style.Rotation % 360) + 360) % 360;
    String rotation;
    if (r != 0) {
      // 91 to 180 are the format's clockwise angles: r counter-clockwise from 270 on is
      // 360 - r clockwise, written 90 + (360 - r).
      const int32_t t = r <= 90 ? r : r == 270 ? 180 : r > 270 ? 450 - r : 0;
      rotation = u" textRotation=\"" + core::IntToStr(t) + u"\" ";
    }
    const char16_t* horizontal = u"left";
    const char16_t* vertical = u"top";
    // The report aligns along the text, the sheet along the cell, so at a right angle the two axes
    // change places. Turned counter-clockwise, text starts at the bottom and its upper edge faces
    // left: left alignment becomes bottom, and top alignment becomes left. At 270 degrees both are
    // mirrored.
    if (r == 90 || r == 270) {
      const bool ccw = r == 90;
      switch (style.VAlign) {
        case text::VAlign::vaTop:
          horizontal = ccw ? u"left" : u"right";
          break;
        case text::VAlign::vaBottom:
          horizontal = ccw ? u"right" : u"left";
          break;
        case text::VAlign::vaCenter:
          horizontal = u"center";
          break;
      }
      switch (style.HAlign) {
        case text::HAlign::haLeft:
        case text::HAlign::haBlock:
          vertical = ccw ? u"bottom" : u"top";
          break;
        case text::HAlign::haRight:
          vertical = ccw ? u"top" : u"bottom";
          break;
        case text::HAlign::haCenter:
          vertical = u"center";
          break;
      }
    } else {
      horizontal = style.HAlign == text::HAlign::haRight    ? u"right"
                   : style.HAlign == text::HAlign::haCenter ? u"center"
                                                            : u"left";
      vertical = style.VAlign == text::VAlign::vaBottom   ? u"bottom"
                 : style.VAlign == text::VAlign::vaCenter ? u"center"
                                                          : u"top";
    }
    int32_t numFmtId = 0;
    switch (style.DisplayFormat.Kind) {
      case FormatKind::Text:
        // The built-in text format, which keeps digits as typed, so leading zeros are not lost.
        numFmtId = 49;
        break;
      case FormatKind::Numeric:
      case FormatKind::DateTime:
        // The same sum as in AddNumberFormats. previousNumFmtsCount_ must not change between the
        // two calls, which is why WriteSheet raises it after the last cell.
        numFmtId = kFirstNumFmtId + previousNumFmtsCount_ + s;
        break;
      default:
        numFmtId = 0;
    }
    const String xf =
        u"<xf numFmtId=\"" + core::IntToStr(numFmtId) + u"\" fontId=\"" + core::IntToStr(fontId) +
        u"\" fillId=\"" + core::IntToStr(fillId) + u"\" borderId=\"" + core::IntToStr(borderId) +
        u"\" xfId=\"0\" applyNumberFormat=\"0\" applyFont=\"1\" applyFill=\"1\" "
        u"applyBorder=\"1\" applyAlignment=\"1\" applyProtection=\"1\"><alignment "
        u"horizontal=\"" +
        horizontal + u"\" vertical=\"" + vertical + u"\" wrapText=\"" +
        (style.WordWrap ? u"1" : u"0") + u"\"" + rotation + u" readingOrder=\"1\"/></xf>";
    cellFormats[static_cast<size_t>(s)] = styleSheet_.CellXfs.Add(Utf8(xf));
  }
}

namespace {

// The mark before the text of a plain shared string item (one of "<t xml:space=...>"):
// escaped texts hold no control character, and other items start with "<r>" or are empty.
constexpr char kXlsxPlainItem = '\x01';

// A plain item of the lines joined by CR LF: tabs and control characters but CR and LF
// dropped, escaped, in UTF-8.
void AppendXlsxPlainItem(std::string& item, const std::vector<String>& lines) {
  item.push_back(kXlsxPlainItem);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) item += "\r\n";
    AppendEscapedOfficeUtf8(item, lines[i], true);
  }
}

// Whether WriteCell gives the object's cell a plain shared string.
bool TakesXlsxPlainString(const IEMObject& object) {
  // The first condition matters for merged objects: once a cell has been written, Counter is above
  // zero and the remaining cells carry no string. The rest mirrors the branches in WriteCell and
  // has to follow any change there.
  const IEMFormat* display = object.Style ? &object.Style->DisplayFormat : nullptr;
  return object.Counter == 0 && !object.HTMLTags && object.Runs.empty() &&
         !(display &&
           (display->Kind == FormatKind::Numeric || display->Kind == FormatKind::DateTime));
}

}  // namespace

// Stores a text and returns its index in the shared string table. Tagged text is expanded and cut
// into runs of equal formatting; plain text is stored behind the marker that FinishPackage uses to
// choose the enclosing markup.
int32_t XLSXExport::SharedString(const String& text, bool htmlTags, int32_t fontSize) {
  String clean;
  clean.reserve(text.size());
  for (char16_t c : text)
    if (!(c < 32 && c != u'\n' && c != u'\r')) clean.push_back(c);
  String item;
  if (!htmlTags) {
    stringItem_.assign(1, kXlsxPlainItem);
    AppendUtf8(stringItem_, EscapeOfficeText(CutTrailingLineBreak(clean)));
    return strings_.Add(stringItem_);
  } else {
    text::HTMLTagsList tags;
    String plain = clean;
    bool expanded = true;
    try {
      tags.ExpandHTMLTags(plain);
    } catch (const core::Exception&) {
      expanded = false;
    }
    if (expanded && tags.Count() == 1 && tags.GetItems(0).Count() > 0) {
      const text::HTMLTags& list = tags.GetItems(0);
      // The expanded text ends in the CR LF that ObjectText added, and the last two characters are
      // left out for it. The bound by the tag count keeps the loop inside the list, which has one
      // entry per character.
      const int32_t end = std::min<int32_t>(static_cast<int32_t>(plain.size()) - 2, list.Count());
      const String size = u"<rPr><sz val=\"" + core::IntToStr(fontSize) + u"\"/>";
      int32_t start = 0;
      while (start < end) {
        const text::HTMLTag& tag = list.GetItems(start);
        int32_t stop = start + 1;
        // Extends the run while style, colour and script position stay the same, so a bold word
        // inside a plain sentence gives three runs and not one per character.
        while (stop < end) {
          const text::HTMLTag& next = list.GetItems(stop);
          if (next.Style != tag.Style || next.Color != tag.Color || next.SubType != tag.SubType)
            break;
          ++stop;
        }
        String run = u"<r>" + size;
        if (tag.Color != 0)
          run += u"<color rgb=\"" + foundation::ColorToARGBHex(tag.Color) + u"\"/>";
        if (tag.Style.Has(platform::fonts::FontStyle::Bold)) run += u"<b/>";
        if (tag.Style.Has(platform::fonts::FontStyle::Italic)) run += u"<i/>";
        if (tag.Style.Has(platform::fonts::FontStyle::Underline)) run += u"<u/>";
        if (tag.Style.Has(platform::fonts::FontStyle::StrikeOut)) run += u"<strike/>";
        if (tag.SubType == text::SubStyle::ssSubscript)
          run += u"<vertAlign val=\"subscript\"/>";
        else if (tag.SubType == text::SubStyle::ssSuperscript)
          run += u"<vertAlign val=\"superscript\"/>";
        run += u"</rPr><t xml:space=\"preserve\">" +
               EscapeOfficeText(
                   plain.substr(static_cast<size_t>(start), static_cast<size_t>(stop - start))) +
               u"</t></r>";
        item += run;
        start = stop;
      }
    }
  }
  stringItem_.clear();
  AppendUtf8(stringItem_, item);
  return strings_.Add(stringItem_);
}

// Builds one item from runs that already carry their formatting. Carriage returns are dropped and
// line feeds kept, so a CR LF becomes a single break. A run with no text left is skipped, and a
// size, colour or font name that is not set leaves its element out.
int32_t XLSXExport::RunsSharedString(const std::vector<FormattedTextRun>& runs) {
  String item;
  for (const FormattedTextRun& run : runs) {
    String text;
    text.reserve(run.Text.size());
    for (char16_t c : run.Text)
      if (!(c < 32 && c != u'\n')) text.push_back(c);
    if (text.empty()) continue;
    item += u"<r><rPr>";
    if (run.Bold) item += u"<b/>";
    if (run.Italic) item += u"<i/>";
    if (run.StrikeOut) item += u"<strike/>";
    if (run.Underline) item += u"<u/>";
    if (run.Script == FormattedTextScript::Subscript)
      item += u"<vertAlign val=\"subscript\"/>";
    else if (run.Script == FormattedTextScript::Superscript)
      item += u"<vertAlign val=\"superscript\"/>";
    if (run.Size > 0) item += u"<sz val=\"" + core::U16(Shortest(double(run.Size))) + u"\"/>";
    if (run.Color != platform::graphics::kColorNone)
      item += u"<color rgb=\"" + foundation::ColorToARGBHex(run.Color) + u"\"/>";
    if (!run.FontName.empty()) item += u"<rFont val=\"" + EscapeOfficeText(run.FontName) + u"\"/>";
    item += u"</rPr><t xml:space=\"preserve\">" + EscapeOfficeText(text) + u"</t></r>";
  }
  stringItem_.clear();
  AppendUtf8(stringItem_, item);
  return strings_.Add(stringItem_);
}

// Builds and hashes the row's plain strings ahead of the cells, so that the table entries can be
// fetched into the cache before PlainSharedString needs them. The items lie in column order, the
// order in which WriteSheet then visits the cells.
void XLSXExport::PrepareRowStrings(IEMatrix& m, int32_t row) {
  rowItems_.clear();
  rowBytes_.clear();
  nextRowItem_ = 0;
  for (int32_t c = 0; c + 1 < m.Width(); ++c) {
    m.PrefetchCellObject(c, row + 1);  // the objects of the next row are far in memory
    const int32_t i = m.GetCell(c, row);
    if (i < 0) continue;
    const IEMObject* object = m.GetObjectById(i);
    // An object spanning columns is met again at once.
    if (!object || !TakesXlsxPlainString(*object) ||
        (!rowItems_.empty() && rowItems_.back().Object == object))
      continue;
    // Positions are kept, not views: rowBytes_ may move when it grows, and a view taken earlier
    // would then point to freed memory.
    const size_t begin = rowBytes_.size();
    AppendXlsxPlainItem(rowBytes_, object->Memo);
    const size_t size = rowBytes_.size() - begin;
    const uint64_t hash = Utf8ItemList::HashOf(std::string_view(rowBytes_).substr(begin, size));
    strings_.Prefetch(hash);
    rowItems_.push_back({object, begin, size, hash});
  }
}

// Takes the next prepared item if it belongs to this object. The cursor moves on a match alone, so
// an object that was not prepared is built on the spot without putting the following ones out of
// step.
int32_t XLSXExport::PlainSharedString(const IEMObject& object) {
  if (nextRowItem_ < rowItems_.size() && rowItems_[nextRowItem_].Object == &object) {
    const RowItem& item = rowItems_[nextRowItem_++];
    return strings_.Add(std::string_view(rowBytes_).substr(item.Begin, item.Size), item.Hash);
  }
  stringItem_.clear();
  AppendXlsxPlainItem(stringItem_, object.Memo);
  return strings_.Add(stringItem_);
}

// Writes one cell and widens the object's bounds, from which WriteSheet later makes the merge. An
// object covering several cells puts its value in the first one; the others get just the format,
// so that borders and fill cover the whole merged area. Counter tells the two cases apart.
void XLSXExport::WriteCell(std::string& out, IEMObject& object, int32_t objectIndex, int32_t column,
                           int32_t sheetRow, int32_t cellFormat) {
  Bounds& b = bounds_[static_cast<size_t>(objectIndex)];
  b.Left = std::min(b.Left, column);
  b.Top = std::min(b.Top, sheetRow);
  b.Right = std::max(b.Right, column);
  b.Bottom = std::max(b.Bottom, sheetRow);
  sheet::XlsxSheetDataWriter cell(out);
  const auto open = [&](std::string_view type = {}) {
    cell.StartCell(column, sheetRow, cellFormat, type);
  };
  const IEMFormat* display = object.Style ? &object.Style->DisplayFormat : nullptr;
  bool written = false;
  // From the second cell on, a numeric object takes the string branch below, which then writes a
  // cell without a value.
  const bool number = display && display->Kind == FormatKind::Numeric && object.Counter == 0;
  if (number || (display && display->Kind == FormatKind::DateTime)) {
    const String trimmed = core::Trim(ObjectText(object));
    if (number) {
      const std::string value =
          NumberValue(trimmed, display->DecimalSeparator, display->ThousandSeparator);
      // Text that is no number, such as n/a in a numeric column, leaves the cell unwritten here
      // and is stored as a shared string below. A date that cannot be parsed goes the same way.
      if (!value.empty()) {
        open();
        cell.Value(value);
        written = true;
      }
    } else if (!trimmed.empty()) {
      String dateFormat = DateText(display->FormatStr);
      // Cuts the format before its first h together with the character in front: dd.mm.yyyy hh:mm
      // becomes dd.mm.yyyy. An m that stands for minutes then cannot be taken for the month. A
      // format starting with h becomes empty.
      if (const size_t h = dateFormat.find(u'h'); h != String::npos)
        dateFormat = dateFormat.substr(0, h > 0 ? h - 1 : 0);
      double value = 0;
      if (ParseDateTime(DateText(trimmed), dateFormat, value)) {
        open();
        cell.OpenCell();
        if (object.Counter == 0) cell.Value(Shortest(value));
        written = true;
      }
    }
  }
  if (!written) {
    open("s");
    cell.OpenCell();
    if (object.Counter == 0) {
      const int32_t index = !object.Runs.empty() ? RunsSharedString(object.Runs)
                            : object.HTMLTags
                                ? SharedString(ObjectText(object), true,
                                               object.Style ? object.Style->Font->Size() : 10)
                                : PlainSharedString(object);
      cell.Value(index);
      // Counts the references to strings, while the table's own count is that of the stored items.
      // The shared strings part states both in its opening element.
      ++stringsCount_;
    }
  }
  cell.EndCell();
  ++object.Counter;
}

// Writes one sheet for the grid rows from FirstRow to LastRow and enters it in the content types,
// the workbook and its relationships. The cursor keeps a block of rows that the next sheet still
// needs. The matrix must be prepared and the styles set up before the call.
void XLSXExport::WriteSheet(const Map& map, BlockCursor& blocks, bool lastSheet) {
  IEMatrix& m = *matrix_;
  OOXMLPackage& p = *package_;
  const String index = core::IntToStr(map.Index);
  const std::string sheetIndex = Utf8(index);
  WriteBytesTo(*contentTypes_, sheet::XlsxOverride("/xl/worksheets/sheet" + sheetIndex + ".xml",
                                                   sheet::kXlsxWorksheetContentType));
  // The workbook refers to the sheet by rId and its index, and the relationship written next has
  // to carry the same id, or the sheet cannot be found. Map.Index must therefore differ from sheet
  // to sheet.
  WriteStreamText(*workbook_,
                  u"<sheet name=\"" + EscapeOfficeText(map.Name) + u"\" sheetId=\"" + index +
                      u"\" r:id=\"rId" + index + u"\"/>",
                  true);
  WriteBytesTo(*workbookRels_,
               sheet::XlsxRelationship("rId" + sheetIndex, sheet::kXlsxWorksheetRelationship,
                                       "worksheets/sheet" + sheetIndex + ".xml"));
  core::Stream* part = p.GetDeflatedPart(u"xl/worksheets/sheet" + index + u".xml");
  const bool hasObjects = m.TotalObjectsCount() > 0 && m.Width() > 1 && map.LastRow >= map.FirstRow;
  {
    Writer w(part, false);
    std::string out;
    out.reserve(1 << 16);
    // Columns count from zero here and rows from one: with Width 5 and ten rows, the used range is
    // A1:D10.
    out += sheet::XlsxWorksheetStart(
        "A1:" + (hasObjects ? CellRef(m.Width() - 2, map.LastRow - map.FirstRow + 1) : "A1"));
    if (hasObjects) {
      out += "<cols>";
      for (int32_t c = 0; c + 1 < m.Width(); ++c)
        out += "<col min=\"" + Int(c + 1) + "\" max=\"" + Int(c + 1) + "\" width=\"" +
               Fixed2((m.GetCellXPos(c + 1) - m.GetCellXPos(c)) * kColumnWidthPerPixel) +
               "\" customWidth=\"1\"/>";
      out += "</cols>";
    }
    std::vector<int32_t> cellFormats;
    WriteCellFormats(cellFormats);
    out += "<sheetData>";
    // Merges and pictures in the order of the objects: those added, then the fragments
    // cut from them.
    std::string merges, cutMerges;
    int32_t mergeCount = 0;
    std::vector<PlacedPicture> pictures, cutPictures;
    // With 1025 pages or more no manual breaks are written at all.
    const bool rowBreaks = SingleSheet && ExportPageBreaks && m.PagesCount() < 1025;
    std::string breaks;
    int32_t breakCount = 0, page = 0;
    // Writes the part of the current block that falls within this sheet, then collects merges and
    // pictures from its objects. The merges are known only after the rows, because WriteCell fills
    // the bounds.
    auto writeBlock = [&] {
      // Formats for the styles the block's fills and fragments added.
      if (m.StylesCount() > static_cast<int32_t>(cellFormats.size())) {
        AddNumberFormats(static_cast<int32_t>(cellFormats.size()));
        WriteCellFormats(cellFormats);
      }
      // Starts afresh for each block, since object indexes refer to the matrix's current objects.
      // A Right that stays negative marks an object with no cell in these rows.
      bounds_.assign(static_cast<size_t>(m.ObjectsCount()), Bounds{});
      const int32_t last = std::min(map.LastRow, m.BlockEndRow() - 1);
      for (int32_t r = std::max(map.FirstRow, m.BlockFirstRow()); r <= last; ++r) {
        // A break is set at the first row that starts at or below the page's end. The id is the
        // number of rows above the break: 40 puts row 41 of the sheet at the top of the new page.
        // The maximum is the index of the sheet's last column.
        if (rowBreaks && page < m.PagesCount() && m.GetPageBreak(page) <= m.GetCellYPos(r)) {
          breaks += "<brk id=\"" + Int(r) + "\" max=\"16383\" man=\"1\"/>\r\n";
          ++breakCount;
          ++page;
        }
        if (!hasObjects) continue;
        const int32_t sheetRow = r - map.FirstRow + 1;
        PrepareRowStrings(m, r);
        sheet::XlsxSheetDataWriter rowWriter(out);
        rowWriter.StartRow(sheetRow);
        rowWriter.RowAttribute(
            "ht", Fixed2((m.GetCellYPos(r + 1) - m.GetCellYPos(r)) * kRowHeightPerPixel));
        rowWriter.RowAttribute("customHeight", "1");
        rowWriter.OpenRow();
        for (int32_t c = 0; c + 1 < m.Width(); ++c) {
          const int32_t i = m.GetCell(c, r);
          if (i < 0) continue;
          IEMObject* object = m.GetObjectById(i);
          if (!object) continue;
          const int32_t styleIndex = object->StyleIndex;
          const int32_t format =
              styleIndex >= 0 && styleIndex < static_cast<int32_t>(cellFormats.size())
                  ? cellFormats[static_cast<size_t>(styleIndex)]
                  : 0;
          WriteCell(out, *object, i, c, sheetRow, format);
        }
        rowWriter.EndRow();
        // The buffer is emptied after about 64 KB, so memory use does not grow with the number of
        // rows.
        if (out.size() > (1 << 16)) {
          w.WriteBytes(out);
          out.clear();
        }
      }
      for (int32_t i = 0; i < m.ObjectsCount(); ++i) {
        const bool cut = i >= m.BlockFirstCut();
        const Bounds& b = bounds_[static_cast<size_t>(i)];
        // One cell needs no merge; an object over B2 to D3 gives the range B2:D3. Left and top are
        // compared with right and bottom, so a span in either direction is enough.
        if (b.Right >= 0 && (b.Left != b.Right || b.Top != b.Bottom)) {
          (cut ? cutMerges : merges) += "<mergeCell ref=\"" + CellRef(b.Left, b.Top) + ":" +
                                        CellRef(b.Right, b.Bottom) + "\"/>\r\n";
          ++mergeCount;
        }
        IEMObject* o = m.GetObjectById(i);
        if (!o || o->ImageIndex <= 0 || o->Width <= 0 || o->Height <= 0) continue;
        int32_t x = 0, y = 0, dx = 0, dy = 0;
        m.GetObjectPos(i, x, y, dx, dy);
        // An object can reach into two sheets cut from one grid. Its picture goes to the sheet
        // that holds its top row, so it is not drawn twice.
        if (y < map.FirstRow || y > map.LastRow) continue;  // on the sheet of its top row
        (cut ? cutPictures : pictures)
            .push_back({o->ImageIndex, x, y - map.FirstRow, dx, dy, o->ImageID()});
      }
    };
    // The blocks of rows that reach into the sheet; one that reaches past its end stays
    // for the next sheet.
    for (;;) {
      if (!blocks.Pending) {
        // A streamed matrix hands out its blocks one after another until none is left. Otherwise
        // the grid counts as one block, and WholeGridRead keeps it from being written a second
        // time.
        if (m.StreamPages ? !m.NextBlock() : blocks.WholeGridRead) break;
        blocks.WholeGridRead = true;
        blocks.Pending = true;
      }
      // With 50 rows per sheet and a block of rows 40 to 69, the first sheet writes 40 to 49 and
      // leaves the block pending, and the second goes on at 50. The last sheet does not stop early
      // and so uses up every remaining block.
      if (!lastSheet && m.BlockFirstRow() > map.LastRow) break;
      writeBlock();
      if (!lastSheet && m.BlockEndRow() - 1 > map.LastRow) break;
      blocks.Pending = false;
    }
    // The order of the elements from here on is set by the worksheet schema: merges, margins, page
    // setup, breaks, drawing. A reader may reject a sheet in which they are swapped.
    out += "</sheetData>";
    if (mergeCount > 0)
      out +=
          "<mergeCells count=\"" + Int(mergeCount) + "\">" + merges + cutMerges + "</mergeCells>";
    merges.clear();
    cutMerges.clear();
    w.WriteBytes(out);
    out.clear();
    w.Flush();
    // Appends the fragments' pictures after the others, the same order as the merges above.
    pictures.insert(pictures.end(), cutPictures.begin(), cutPictures.end());
    // Written in the middle of the sheet because the answer decides whether the drawing element is
    // added. That element uses rId1, the one relationship WriteDrawing gives the sheet.
    const bool drawing = WriteDrawing(map, pictures);
    out += "<pageMargins left=\"" + Fixed2(map.Margins.Left * kInchesPerMillimetre) +
           "\" right=\"" + Fixed2(map.Margins.Right * kInchesPerMillimetre) + "\" top=\"" +
           Fixed2(map.Margins.Top * kInchesPerMillimetre) + "\" bottom=\"" +
           Fixed2(map.Margins.Bottom * kInchesPerMillimetre) + "\" header=\"0\" footer=\"0\"/>";
    out += "<pageSetup paperSize=\"" + Int(map.PaperSize) +
           "\" firstPageNumber=\"0\" orientation=\"" +
           (map.PageOrientation == 1 ? "landscape" : "portrait") +
           "\" useFirstPageNumber=\"1\" errors=\"blank\" horizontalDpi=\"300\" "
           "verticalDpi=\"300\"/><headerFooter alignWithMargins=\"0\"/>";
    if (rowBreaks)
      out += "<rowBreaks count=\"" + Int(breakCount) + "\" manualBreakCount=\"" + Int(breakCount) +
             "\">" + breaks + "</rowBreaks>";
    if (drawing) out += "<drawing r:id=\"rId1\"/>";
    out += "</worksheet>";
    w.WriteBytes(out);
  }
  // Moves the base past this sheet's styles: after a sheet with 10 styles the next one starts at
  // offset 10, so its format ids cannot meet earlier ones. Finish sets the base back for sheets
  // cut from a single grid.
  previousNumFmtsCount_ += m.StylesCount();
  CustomIOTransport& store = p.Store();
  // The filter sees the finished sheet before the part is released, after the writer above has
  // gone out of scope.
  store.DoFilterProcessStream(*part, this);
  p.FreePart(part);
}

// Writes the sheet's drawing with its relationships and media, and returns false without creating
// a part when there are neither pictures nor watermarks. WriteSheet then leaves out the drawing
// element, which would otherwise point to a missing relationship.
bool XLSXExport::WriteDrawing(const Map& map, std::vector<PlacedPicture>& pictures) {
  IEMatrix& m = *matrix_;
  if (pictures.empty() && watermarks_.empty()) return false;
  OOXMLPackage& p = *package_;
  const String index = core::IntToStr(map.Index);
  const ox::PictureMedia media = ox::MediaOfPicture(PictureType);
  WriteStreamText(
      *contentTypes_,
      ox::OverrideElement(u"/xl/drawings/drawing" + index + u".xml", kDrawingContentType), false);
  core::Stream* sheetRels = p.GetPart(u"xl/worksheets/_rels/sheet" + index + u".xml.rels");
  {
    Writer w(sheetRels, false);
    w.Write({ox::kXmlDeclaration, u"<Relationships xmlns=\"", ox::kRelationshipsNamespace, u"\">",
             ox::RelationshipElement(u"rId1", ox::kDrawingType,
                                     u"../drawings/drawing" + index + u".xml"),
             u"</Relationships>"},
            false);
  }
  p.FreePart(sheetRels);
  core::Stream* drawingRels = p.GetPart(u"xl/drawings/_rels/drawing" + index + u".xml.rels");
  {
    Writer w(drawingRels, false);
    w.Write({ox::kXmlDeclaration, u"<Relationships xmlns=\"", ox::kRelationshipsNamespace, u"\">"},
            false);
    std::unordered_set<String> listed;
    for (PlacedPicture& picture : pictures) {
      // A picture shown several times in a drawing needs one relationship; every anchor refers to
      // it by the same id.
      if (!listed.insert(picture.Id).second) continue;
      const String name = u"image-p" + picture.Id + u"." + media.Extension;
      w.Write(ox::RelationshipElement(u"rId" + picture.Id, ox::kImageType, u"../media/" + name),
              false);
      const String path = u"xl/media/" + name;
      // The media name comes from the picture's id, so a picture that an earlier sheet has stored
      // is referred to and not saved again.
      if (p.HasPart(path)) continue;
      // A file extension is declared in the content types once per package, at its first use.
      if (mediaExtensions_.insert(media.Extension).second)
        WriteStreamText(*contentTypes_, ox::DefaultElement(media.Extension, media.ContentType),
                        false);
      core::Stream* stream = p.GetPart(path);
      if (const std::unique_ptr<platform::graphics::Graphic> graphic =
              m.Pictures().GetGraphic(picture.ImageIndex))
        SaveGraphicAs(*graphic, *stream, PictureType);
      p.FreePart(stream);
    }
    w.Write(u"</Relationships>", false);
  }
  p.FreePart(drawingRels);
  core::Stream* drawing = p.GetPart(u"xl/drawings/drawing" + index + u".xml");
  {
    Writer w(drawing, false);
    w.Write({ox::kXmlDeclaration,
             u"<xdr:wsDr "
             u"xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
             u"xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"",
             ox::kOfficeDocumentRelationships, u"\">"},
            false);
    auto cell = [](const char* tag, int32_t col, int32_t row) {
      return std::string("<xdr:") + tag + "><xdr:col>" + Int(col) +
             "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + Int(row) +
             "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + tag + ">";
    };
    for (const PlacedPicture& picture : pictures) {
      // The second corner is the cell just past the picture, with offset 0. A picture at column 2
      // that is 3 columns wide ends at the left edge of column 5 and so covers columns 2 to 4.
      w.WriteBytes("<xdr:twoCellAnchor>" + cell("from", picture.X, picture.Y) +
                   cell("to", picture.X + picture.DX, picture.Y + picture.DY));
      w.WriteBytes(
          "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"1025\" name=\"Picture "
          "1\"/><xdr:cNvPicPr><a:picLocks "
          "noChangeAspect=\"1\" "
          "noChangeArrowheads=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill>"
          "<a:blip r:embed=\"rId");
      w.Write(picture.Id, true);
      w.WriteBytes(
          "\"/><a:srcRect/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr "
          "bwMode=\"auto\"><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"9525\" "
          "cy=\"9525\"/></a:xfrm>"
          "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/></xdr:spPr></xdr:pic>"
          "<xdr:clientData/></xdr:twoCellAnchor>");
    }
    for (size_t i = 0; i < pictures.size(); ++i)
      w.WriteBytes(
          "<xdr:twoCellAnchor editAs=\"absolute\">" + cell("from", 0, 0) + cell("to", 0, 0) +
          "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"1024\" "
          "name=\"AutoShape 0\"/><xdr:cNvSpPr><a:spLocks noChangeAspect=\"1\" "
          "noChangeArrowheads=\"1\"/></xdr:cNvSpPr></xdr:nvSpPr><xdr:spPr "
          "bwMode=\"auto\"><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></a:xfrm>"
          "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/></xdr:spPr></xdr:sp>"
          "<xdr:clientData fPrintsWithSheet=\"0\"/></xdr:twoCellAnchor>");
    for (const TextWatermark& watermark : watermarks_) {
      const uint32_t rgb = platform::graphics::ColorToRGB(watermark.Color);
      char colour[8];
      // The colour value holds red in its lowest byte, the markup wants red first. 0x0000FF, which
      // is red, is written as FF0000. Six digits and the terminator fit in the buffer.
      std::snprintf(colour, sizeof colour, "%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF,
                    (rgb >> 16) & 0xFF);
      // Font sizes are written in hundredths of a point, so 72 becomes 7200; the clamp keeps the
      // value within what the attribute allows.
      const int32_t size = std::clamp(watermark.FontSize * 100, 100, 400000);
      w.WriteBytes(
          "<xdr:twoCellAnchor editAs=\"absolute\">" + cell("from", 0, 0) +
          cell("to", std::max(0, m.Width() - 1), map.LastRow - map.FirstRow + 1) +
          "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"1026\" "
          "name=\"WatermarkText 0\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm rot=\"" +
          Int(static_cast<int64_t>(watermark.Rotation) * -60000) +
          "\"><a:off x=\"0\" y=\"0\"/><a:ext cx=\"9525\" cy=\"9525\"/></a:xfrm><a:prstGeom "
          "prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr><xdr:txBody><a:bodyPr "
          "wrap=\"square\" anchor=\"ctr\"/><a:lstStyle/><a:p><a:pPr algn=\"ctr\"/><a:r>"
          "<a:rPr lang=\"en-US\" sz=\"" +
          Int(size) + "\"><a:solidFill><a:srgbClr val=\"" + colour +
          "\"/></a:solidFill></a:rPr><a:t>");
      w.Write(EscapeOfficeText(watermark.Text), true);
      w.WriteBytes(
          "</a:t></a:r><a:endParaRPr lang=\"en-US\"/></a:p></xdr:txBody></xdr:sp><xdr:clientData/>"
          "</xdr:twoCellAnchor>");
    }
    w.WriteBytes("</xdr:wsDr>");
  }
  p.FreePart(drawing);
  return true;
}

// Writes the sheets that had to wait for all the pages, then closes the package. With one sheet
// per page they are already written by FinishPage, and only the closing remains. Everything is
// released at the end, whether or not an error occurred.
void XLSXExport::Finish() {
  if (!package_) {
    Release();
    return;
  }
  try {
    if (matrix_) {
      const int32_t chunk = std::max(0, ChunkSize);
      if (SingleSheet) {
        matrix_->Prepare();
        SetupStyles();
        Map map = lastPage_;
        map.FirstRow = 0;
        map.LastRow = matrix_->Height() - 2;
        map.Index = 1;
        const String wanted =
            OnGenerateSheetName ? OnGenerateSheetName(PageWord() + u" 1", 1) : PageWord() + u" 1";
        map.Name = UniqueSheetName(wanted, sheetNames_);
        BlockCursor blocks;
        WriteSheet(map, blocks, true);
        matrix_->Clear(true);
      } else if (chunk > 0) {
        matrix_->Prepare();
        SetupStyles();
        // The sheets cut from one grid share its styles and so the number format ids the
        // style setup defined: each sheet names them from the same base.
        const int32_t numFmtsBase = previousNumFmtsCount_;
        // The sheets read the grid's blocks of rows in turn.
        BlockCursor blocks;
        int32_t index = 1;
        // With 120 rows and 50 to a sheet, the sheets hold rows 0 to 49, 50 to 99 and 100 to 119.
        // The last one is recognised by its LastRow, which the minimum has cut to the end of the
        // grid.
        for (int32_t first = 0; first < matrix_->Height() - 1; first += chunk, ++index) {
          previousNumFmtsCount_ = numFmtsBase;
          Map map = lastPage_;
          map.FirstRow = first;
          map.LastRow = std::min(first + chunk - 1, matrix_->Height() - 2);
          map.Index = index;
          const String pageName = PageWord() + u" " + core::IntToStr(index);
          map.Name = UniqueSheetName(
              OnGenerateSheetName ? OnGenerateSheetName(pageName, index) : pageName, sheetNames_);
          WriteSheet(map, blocks, map.LastRow == matrix_->Height() - 2);
        }
        matrix_->Clear(true);
      }
    }
    // Frees the grid and its pictures before packing, since the package no longer needs them.
    matrix_.reset();
    FinishPackage();
  } catch (const core::Exception& e) {
    ReportFailure(e.Message());
  }
  Release();
}

// Closes the parts left open since Start and packs the file. After a failure it returns before
// packing.
void XLSXExport::FinishPackage() {
  if (Failed()) return;
  WriteBytesTo(*contentTypes_, sheet::kXlsxContentTypesEnd);
  WriteBytesTo(*workbook_, sheet::kXlsxWorkbookEnd);
  // Fonts, fills, borders and cell formats were gathered while the sheets were written, so the
  // style part can be written no earlier than now.
  WriteBytesTo(*styles_, styleSheet_.Part());
  {
    Writer w(sharedStrings_, false);
    w.WriteBytes(sheet::XlsxSharedStringsStart(stringsCount_, strings_.Count()));
    for (int32_t i = 0; i < strings_.Count(); ++i) {
      const std::string_view item = strings_[i];
      // The marker decides the enclosing markup and is cut off before writing. Items of formatted
      // runs carry their own text elements and need just the outer one.
      if (!item.empty() && item[0] == kXlsxPlainItem) {
        w.WriteBytes(sheet::kXlsxPlainItemStart);
        w.WriteBytes(item.substr(1));
        w.WriteBytes(sheet::kXlsxPlainItemEnd);
      } else {
        w.WriteBytes("<si>");
        w.WriteBytes(item);
        w.WriteBytes("</si>");
      }
    }
    w.WriteBytes(sheet::kXlsxSharedStringsEnd);
  }
  // The part has to be released before packing, so that its deflated data is complete.
  package_->FreePart(sharedStrings_);
  sharedStrings_ = nullptr;
  WriteBytesTo(*workbookRels_, sheet::kXlsxRelationshipsEnd);
  watermarks_.clear();
  // A stream given by the caller takes precedence over the file name. It is filled but not closed
  // here, while a stream obtained from the transport below is handed back to it.
  if (Stream) {
    package_->Pack(*Stream);
    return;
  }
  CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
  core::Stream* output = transport.GetStream();
  package_->Pack(*output);
  transport.DoFilterProcessStream(*output, this);
  transport.FreeStream(output);
}

// Returns the filter to its empty state and can be called repeatedly: Start, Finish,
// ClearResources and the destructor all use it.
void XLSXExport::Release() {
  matrix_.reset();
  package_.reset();
  // These pointed to parts owned by the package, which has just been destroyed.
  contentTypes_ = workbook_ = styles_ = sharedStrings_ = workbookRels_ = nullptr;
  styleSheet_.Clear();
  strings_.Clear();
  mediaExtensions_.clear();
  sheetNames_.clear();
  bounds_.clear();
  watermarks_.clear();
}

void XLSXExport::ClearResources() {
  Release();
}

}  // namespace qv::report
