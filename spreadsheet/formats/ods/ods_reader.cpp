#include "spreadsheet/formats/ods/ods_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/read_ahead.h"
#include "platform/storage/xml_reader.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/common/reused_records.h"
#include "spreadsheet/formats/ods/ods_formula.h"
#include "spreadsheet/formats/ods/ods_settings.h"
#include "spreadsheet/formats/ods/ods_styles.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_text_records.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/decimal_digits.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using platform::storage::XmlNodeType;
using platform::storage::XmlReader;
using Msg = SpreadSheetMessageType;

using ods::kOfficeNs;
using ods::kTableNs;
using ods::kTextNs;
using ods::kXlinkNs;
constexpr std::string_view kSpreadsheetMime = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::string_view kTemplateMime =
    "application/vnd.oasis.opendocument.spreadsheet-template";
// The most characters one cell's text keeps.
constexpr size_t kMaxODSCellText = 32767;
// Empty rows repeated more than this many times give their cells' column styles to the
// columns rather than to cells (producers write such runs down to the sheet's last row,
// which would be millions of cells).
constexpr int64_t kOdsColumnStyledRows = 4096;

// A count attribute: at least 1, at most `limit` (repeats beyond the sheet are dropped).
int64_t ODSCount(std::string_view text, int64_t limit) {
  int64_t value = 1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) return 1;
  return std::min(value, limit);
}

// Text equality compiled in place: the names compared per cell are short or known.
inline bool ODSSame(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}
// Against a name written here: compared as words of its known length.
template <size_t N>
inline bool ODSSame(std::string_view a, const char (&b)[N]) {
  return a.size() == N - 1 && std::memcmp(a.data(), b, N - 1) == 0;
}

// `utf8` into `out` as UTF-16, in the room `out` has.
void ODSAssignUtf16(core::String& out, std::string_view utf8) {
  out.clear();
  core::AppendUtf8AsUtf16(out, utf8);
}

bool ODSDouble(std::string_view text, double& value) {
  if (ReadShortDecimal(text, value)) return true;
  // Plain decimal text, as values are written, is read in place; the forms only strtod
  // takes (a sign '+', leading blanks, hexadecimal) and values out of range go through it.
  const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && stop == text.data() + text.size() && !text.empty())
    return std::isfinite(value);
  std::string s(text);
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(value);
}

int32_t ODSDigits(std::string_view text, size_t& p, size_t count) {
  int32_t value = 0;
  size_t read = 0;
  while (p < text.size() && read < count && text[p] >= '0' && text[p] <= '9') {
    value = value * 10 + (text[p++] - '0');
    ++read;
  }
  return read == count ? value : -1;
}

// "YYYY-MM-DD" with an optional "THH:MM:SS[.fff]" as a day number since 1899-12-30.
bool ODSDateValue(std::string_view text, double& value) {
  size_t p = 0;
  const int32_t year = ODSDigits(text, p, 4);
  if (year < 0 || p >= text.size() || text[p++] != '-') return false;
  const int32_t month = ODSDigits(text, p, 2);
  if (month < 0 || p >= text.size() || text[p++] != '-') return false;
  const int32_t day = ODSDigits(text, p, 2);
  if (day < 0 || !core::TryEncodeDate(year, month, day, value)) return false;
  if (p == text.size()) return true;
  if (text[p++] != 'T') return false;
  const int32_t hour = ODSDigits(text, p, 2);
  if (hour < 0 || p >= text.size() || text[p++] != ':') return false;
  const int32_t minute = ODSDigits(text, p, 2);
  if (minute < 0 || p >= text.size() || text[p++] != ':') return false;
  double seconds = 0;
  if (!ODSDouble(text.substr(p), seconds) || seconds < 0 || seconds >= 61) return false;
  value += (hour * 3600.0 + minute * 60.0 + seconds) / core::kSecondsPerDay;
  return hour < 24 && minute < 60;
}

// An ISO 8601 duration ("PT12H30M", "P1DT2H", "-PT1H") in days; its days count.
bool ODSDurationValue(std::string_view text, double& value) {
  size_t p = 0;
  bool negative = false;
  if (p < text.size() && text[p] == '-') {
    negative = true;
    ++p;
  }
  if (p >= text.size() || text[p++] != 'P') return false;
  double seconds = 0;
  bool inTime = false, any = false;
  while (p < text.size()) {
    if (text[p] == 'T') {
      inTime = true;
      ++p;
      continue;
    }
    const size_t start = p;
    while (p < text.size() && ((text[p] >= '0' && text[p] <= '9') || text[p] == '.')) ++p;
    if (p == start || p >= text.size()) return false;
    double number = 0;
    if (!ODSDouble(text.substr(start, p - start), number)) return false;
    const char unit = text[p++];
    if (unit == 'D' && !inTime)
      seconds += number * core::kSecondsPerDay;
    else if (unit == 'H' && inTime)
      seconds += number * 3600;
    else if (unit == 'M' && inTime)
      seconds += number * 60;
    else if (unit == 'S' && inTime)
      seconds += number;
    else
      return false;
    any = true;
  }
  if (!any) return false;
  value = (negative ? -seconds : seconds) / core::kSecondsPerDay;
  return std::isfinite(value);
}

}  // namespace

namespace {

// The error an error result's text names, as files write it (the worker thread reads it:
// the fixed texts, no resource strings).
bool ODSErrorOfText(core::StringView text, SpreadSheetFormulaErrorCode& error) {
  using E = SpreadSheetFormulaErrorCode;
  static constexpr std::pair<const char16_t*, E> kTexts[] = {
      {u"#NULL!", E::ecNull},  {u"#DIV/0!", E::ecDivByZero}, {u"#VALUE!", E::ecValue},
      {u"#REF!", E::ecRefErr}, {u"#NAME?", E::ecName},       {u"#NUM!", E::ecNUM},
      {u"#N/A", E::ecNA}};
  for (const auto& [name, code] : kTexts)
    if (text == name) {
      error = code;
      return true;
    }
  return false;
}

}  // namespace

// A cell's values: what a fresh record holds, stated once.
struct ODSCellValues {
  enum class Kind : uint8_t { None, Number, Currency, DateTime, Duration, Boolean, Text, Error };
  int64_t Repeat = 1;
  Kind ValueKind = Kind::None;
  double Number = 0;
  bool Boolean = false;
  int32_t ColumnsSpanned = 1;
  int32_t RowsSpanned = 1;
  int32_t MatrixColumns = 0;
  int32_t MatrixRows = 0;
  // The cell's own style, none when it names none or an unknown one.
  SpreadSheetCellStyleHandle* Style = nullptr;
  bool HasChildren = false;
  // An empty run whose style became its row's format: it makes no cells.
  bool RowFormat = false;
};

// What one cell element gives, kept so that a repeated cell or row gives it every time.
struct ODSCellRecord : ODSCellValues {
  core::String Text;
  core::String Formula;
  core::String Hyperlink;  // the target of the last "text:a" of the text
  // Runs of rich text: 1-based starts and their fonts (none: the cell's own font).
  std::vector<std::pair<int32_t, SpreadSheetFontHandle*>> Runs;
  // Comments, frames and shapes anchored at the cell.
  std::vector<ods::Element> Drawings;
  // Back to a fresh record, its texts and lists keeping their room.
  void Reset() {
    static_cast<ODSCellValues&>(*this) = ODSCellValues();
    Text.clear();
    Formula.clear();
    Hyperlink.clear();
    Runs.clear();
    Drawings.clear();
  }
  bool HasContent() const { return ValueKind != Kind::None || !Formula.empty(); }
  bool MakesObject() const {
    return HasContent() || Style || ColumnsSpanned > 1 || RowsSpanned > 1;
  }
};

// A row's cell records.
class ODSCellRecords : public ReusedRecords<ODSCellRecord> {
 public:
  // A fresh record at the end.
  ODSCellRecord& emplace_back() {
    return Next([](ODSCellRecord& record) {
      // The room of a long text goes with it.
      constexpr size_t kKeptRoom = 256;
      if (record.Text.capacity() > kKeptRoom) record.Text = core::String();
      record.Reset();
    });
  }
};

constexpr char16_t kManifestNsText[] = u"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

// A formula whose text the dialect cannot read stays a formula with that text (without
// its namespace prefix), showing the value the file stored for it; the load goes on.
namespace {

// The formula text stays the cell's formula (without its namespace prefix) with a name
// error at its start.
void KeepUnreadFormula(SpreadSheetCell* cell, StringView written) {
  const size_t colon = written.find(u':');
  const size_t equals = written.find(u'=');
  String text(colon != StringView::npos && colon < equals ? written.substr(colon + 1) : written);
  if (text.empty() || text[0] != u'=') text.insert(text.begin(), u'=');
  auto formula = std::make_unique<SpreadSheetFormula>(cell);
  formula->SetSourceText(text);
  formula->SetError(SpreadSheetFormulaErrorCode::ecName, 1);
  cell->SetAsFormula(formula.release());
}

}  // namespace

class ODSFormulaAsTextInfo final : public SpreadSheetFormulaAsTextInfo {
 public:
  void ResolveReferences(SpreadSheetFormulaParser& parser) override {
    bool parsed = false;
    try {
      SpreadSheetFormulaAsTextInfo::ResolveReferences(parser);
      parsed = parser.ErrorCode() == SpreadSheetFormulaParserErrorCode::pecNone;
    } catch (const SpreadSheetError&) {
      parsed = false;
    }
    if (parsed || !Cell) return;
    KeepUnreadFormula(Cell, Formula);
  }
};

class ODSFormulaAsTextInfoList final : public SpreadSheetFormulaAsTextInfoList {
 public:
  using SpreadSheetFormulaAsTextInfoList::SpreadSheetFormulaAsTextInfoList;
  std::unique_ptr<SpreadSheetFormulaAsTextInfo> CreateItem() override {
    return std::make_unique<ODSFormulaAsTextInfo>();
  }
  // A formula of its own cell that is no array, kept without a record.
  void AddPlain(SpreadSheetCell* cell, StringView formula) { AppendPlain(cell, formula, {}); }
  // As the records resolve.
  void ResolvePlainFormula(SpreadSheetCell* cell, StringView formula,
                           const SpreadSheetLikeFormulaKey* key,
                           SpreadSheetFormulaParser& parser) override {
    bool parsed = false;
    try {
      SpreadSheetFormulaAsTextInfoList::ResolvePlainFormula(cell, formula, key, parser);
      parsed = parser.ErrorCode() == SpreadSheetFormulaParserErrorCode::pecNone;
    } catch (const SpreadSheetError&) {
      parsed = false;
    }
    if (!parsed) KeepUnreadFormula(cell, formula);
  }
  std::unique_ptr<SpreadSheetFormulaParser> CreateParser() override {
    // A cell's references without "$" are relative to the cell, as the file wrote them.
    auto parser = std::make_unique<SpreadSheetODSFormulaParser>(SpreadSheet());
    parser->SetKeepRelative(true);
    return parser;
  }
};

// Thrown on a worker that met malformed XML in the part it reads: the reading thread tells of
// it as it tells of its own, once what came before it is stored.
struct OdsRowsMalformed {};

// A table's attributes.
struct OdsTableStart {
  core::String Name, StyleName, PrintRanges;
  bool Protected = false;
};

// A child of the spreadsheet, of a table or of a group in it as the XML gives it: a row with its
// cells, a column, the start or end of a table, a group or header rows or columns, with the
// styles they name; or one the reading thread reads itself.
struct OdsTableRecord {
  enum class Kind : uint8_t { Row, Column, Table, Group, Header, End, Visit };
  Kind What = Kind::Row;
  // A row read to its end: one cut short by malformed XML is not stored, as on the reading
  // thread.
  bool Complete = false;
  bool Rows = false;       // a group or header of rows, not of columns
  bool Collapsed = false;  // a group shown collapsed
  bool HasRepeat = false;
  // table:number-rows-repeated or -columns-repeated, counted against the rows or columns left
  std::string Repeat;
  const ods::TableItemStyle* ItemStyle = nullptr;  // the row's or column's style
  bool Hidden = false;
  SpreadSheetCellStyleHandle* CellStyle = nullptr;  // the row's or column's cells' default
  int64_t ObjectCells = 0;
  ODSCellRecords Cells;
  OdsTableStart Table;
};

// Records handed over from a worker; their room is kept from batch to batch. A kept record
// keeps the fields its kind does not use; each kind's reading sets those it uses.
class OdsRecordBatch {
 public:
  OdsTableRecord& Add(OdsTableRecord::Kind what) {
    OdsTableRecord& record = records_.Next([](OdsTableRecord& kept) {
      kept.Complete = false;
      kept.Cells.clear();
    });
    record.What = what;
    return record;
  }
  size_t Size() const { return records_.size(); }
  OdsTableRecord& At(size_t i) { return records_[i]; }
  void Clear() { records_.clear(); }

 private:
  ReusedRecords<OdsTableRecord> records_;
};

// What a child of a table (or of a group or header in it) is to the reader.
enum class OdsTableChild : uint8_t {
  Row,
  Column,
  Group,      // table:table-row-group, table:table-column-group
  Header,     // table:table-header-rows, table:table-header-columns
  Container,  // table:table-rows, table:table-columns: their children are the table's
  Other,      // named expressions, shapes, conditional formats: read whole by the reading thread
  Unknown,    // skipped
};

// The styles rows and cells name, looked up in the style set (complete before the first table);
// the last name of each kind is kept, as rows and cells repeat their style names.
struct OdsStyleLookup {
  const ods::StyleSet* styleSet = nullptr;
  std::string lastStyleName;
  SpreadSheetCellStyleHandle* lastStyle = nullptr;
  SpreadSheetCellStyleHandle* FindCellStyle(std::string_view name) {
    if (name != lastStyleName) {
      lastStyleName = std::string(name);
      lastStyle = styleSet->CellStyle(core::U16(name));
    }
    return lastStyle;
  }
  std::string lastRowStyleName;
  const ods::TableItemStyle* lastRowStyle = nullptr;
  const ods::TableItemStyle* FindRowStyle(std::string_view name) {
    if (!lastRowStyle || name != lastRowStyleName) {
      lastRowStyleName = std::string(name);
      lastRowStyle = styleSet->RowStyle(core::U16(name));
    }
    return lastRowStyle;
  }
};

// The values of a tag's attributes that the records take, by name, as either way of reading
// hands them over one at a time: the first of a name counts, as a lookup by name finds it.
template <typename Name>
class OdsTagValues {
 public:
  void Clear() { found_ = 0; }
  void Take(Name name, std::string_view value) {
    const uint32_t bit = 1u << static_cast<size_t>(name);
    if (!(found_ & bit)) {
      found_ |= bit;
      values_[static_cast<size_t>(name)] = value;
    }
  }
  // Whether the tag has the attribute, its value into `value`.
  bool Has(Name name, std::string_view& value) const {
    const size_t i = static_cast<size_t>(name);
    value = values_[i];
    return (found_ & (1u << i)) != 0;
  }

 private:
  std::array<std::string_view, static_cast<size_t>(Name::Count)> values_;
  uint32_t found_ = 0;
};

// The records of a row and its cells, made from the parts either way of reading takes of the
// XML (the reader's elements, or the bytes a plain row is scanned from): the row's and each
// cell's attributes in the table and office namespaces, and each paragraph of a cell's text.
// A row goes BeginRow, RowAttribute..., RowAttributesTaken, then for each cell BeginCell,
// CellAttribute..., CellAttributesTaken, Paragraph... (while ReadsParagraphs), EndCell; then
// EndRow. The attributes' values are taken before the reader moves on from the element.
class OdsRowRecords {
 public:
  explicit OdsRowRecords(OdsStyleLookup& styles) : styles_(styles) {}

  void BeginRow(OdsTableRecord& row) {
    row_ = &row;
    rowValues_.Clear();
    column_ = objectCells_ = 0;
  }
  // An attribute of the row in the table namespace, by its local name.
  void RowAttribute(std::string_view local, std::string_view value) {
    const Name name = Named(local);
    if (name != Name::Count && !InOffice(name)) rowValues_.Take(name, value);
  }
  void RowAttributesTaken() {
    OdsTableRecord& read = *row_;
    std::string_view value;
    read.HasRepeat = rowValues_.Has(Name::RowsRepeated, value);
    if (read.HasRepeat) read.Repeat.assign(value);
    read.ItemStyle = nullptr;
    if (rowValues_.Has(Name::StyleName, value)) read.ItemStyle = styles_.FindRowStyle(value);
    read.Hidden = rowValues_.Has(Name::Visibility, value) && value == "collapse";
    read.CellStyle = nullptr;
    if (rowValues_.Has(Name::DefaultCellStyleName, value))
      read.CellStyle = styles_.FindCellStyle(value);
  }
  // A fresh record for the row's next cell (a covered one: spanning nothing).
  ODSCellRecord& BeginCell(bool covered) {
    cellValues_.Clear();
    covered_ = covered;
    paragraphs_ = 0;
    text_.clear();
    hyperlink_.clear();
    return row_->Cells.emplace_back();
  }
  // An attribute of the cell, `inNamespace` telling whether it is in the namespace of its
  // name (office or table).
  template <typename InNamespace>
  void CellAttribute(std::string_view local, InNamespace&& inNamespace, std::string_view value) {
    const Name name = Named(local);
    if (name != Name::Count && inNamespace(InOffice(name))) cellValues_.Take(name, value);
  }
  void CellAttributesTaken(bool hasChildren) {
    way_ =
        CellFromAttributes(row_->Cells.back(), int64_t{kMaxColumnIndex} + 1 - column_, hasChildren);
  }
  // Whether the cell's paragraphs are read: the shown text of a cell whose value is known
  // already is skipped unread.
  bool ReadsParagraphs() const {
    return (row_->Cells.back().ValueKind == ODSCellRecord::Kind::None && !way_.StringValue) ||
           way_.MayBeError;
  }
  // The cell's next paragraph, `append` adding its text to the cell's: a line feed between
  // paragraphs, and no more than a cell keeps.
  template <typename Append>
  void Paragraph(Append&& append) {
    if (paragraphs_++ > 0 && text_.size() < kMaxODSCellText) text_ += u'\n';
    append(text_);
    if (text_.size() > kMaxODSCellText) text_.resize(kMaxODSCellText);
  }
  // The target of the last link in the cell's text, set as its paragraphs are read.
  core::String& Hyperlink() { return hyperlink_; }
  void EndCell() {
    FinishCell(row_->Cells.back());
    CellRead();
  }
  // The row read to its end.
  void EndRow() {
    row_->ObjectCells = objectCells_;
    row_->Complete = true;
  }

 private:
  // The attributes of rows and cells the records take: the cells' in the table namespace, in
  // the office namespace, then the rows' own (in the table namespace, as "style-name").
  enum class Name : uint8_t {
    ColumnsRepeated,
    ColumnsSpanned,
    RowsSpanned,
    MatrixColumns,
    MatrixRows,
    Formula,
    StyleName,
    ValueType,
    Value,
    DateValue,
    TimeValue,
    BooleanValue,
    StringValue,
    RowsRepeated,
    Visibility,
    DefaultCellStyleName,
    Count
  };
  static bool InOffice(Name name) { return name >= Name::ValueType && name <= Name::StringValue; }
  // An attribute by its local name, Count for another.
  static Name Named(std::string_view local) {
    // The length picks the candidates: only five names have the same one.
    switch (local.size()) {
      case 5:
        if (ODSSame(local, "value")) return Name::Value;
        break;
      case 7:
        if (ODSSame(local, "formula")) return Name::Formula;
        break;
      case 10:
        if (ODSSame(local, "value-type")) return Name::ValueType;
        if (ODSSame(local, "style-name")) return Name::StyleName;
        if (ODSSame(local, "date-value")) return Name::DateValue;
        if (ODSSame(local, "time-value")) return Name::TimeValue;
        if (ODSSame(local, "visibility")) return Name::Visibility;
        break;
      case 12:
        if (ODSSame(local, "string-value")) return Name::StringValue;
        break;
      case 13:
        if (ODSSame(local, "boolean-value")) return Name::BooleanValue;
        break;
      case 19:
        if (ODSSame(local, "number-rows-spanned")) return Name::RowsSpanned;
        break;
      case 20:
        if (ODSSame(local, "number-rows-repeated")) return Name::RowsRepeated;
        break;
      case 22:
        if (ODSSame(local, "number-columns-spanned")) return Name::ColumnsSpanned;
        break;
      case 23:
        if (ODSSame(local, "number-columns-repeated")) return Name::ColumnsRepeated;
        if (ODSSame(local, "default-cell-style-name")) return Name::DefaultCellStyleName;
        break;
      case 26:
        if (ODSSame(local, "number-matrix-rows-spanned")) return Name::MatrixRows;
        break;
      case 29:
        if (ODSSame(local, "number-matrix-columns-spanned")) return Name::MatrixColumns;
        break;
    }
    return Name::Count;
  }

  // What the reading of a cell's paragraphs needs of its attributes.
  struct CellTextWay {
    bool TextType = false;     // a string or no value type
    bool StringValue = false;  // the text given by office:string-value
    // A formula's number 0, which its text may show to be an error ("#NAME?").
    bool MayBeError = false;
  };

  // The attributes taken into `record`, a fresh one.
  CellTextWay CellFromAttributes(ODSCellRecord& record, int64_t columnsLeft, bool hasChildren) {
    std::string_view attribute;
    const auto has = [&](Name name) { return cellValues_.Has(name, attribute); };
    if (has(Name::ColumnsRepeated))
      record.Repeat = ODSCount(attribute, std::max<int64_t>(columnsLeft, 1));
    if (has(Name::ColumnsSpanned))
      record.ColumnsSpanned = static_cast<int32_t>(ODSCount(attribute, kMaxColumnIndex + 1));
    if (has(Name::RowsSpanned))
      record.RowsSpanned = static_cast<int32_t>(ODSCount(attribute, kMaxRowIndex + 1));
    if (has(Name::MatrixColumns))
      record.MatrixColumns = static_cast<int32_t>(ODSCount(attribute, kMaxColumnIndex + 1));
    if (has(Name::MatrixRows))
      record.MatrixRows = static_cast<int32_t>(ODSCount(attribute, kMaxRowIndex + 1));
    if (has(Name::Formula)) {
      // Converted once; only a text naming a name with its prefix ("$$") is copied again.
      ODSAssignUtf16(record.Formula, attribute);
      if (attribute.find('$') != std::string_view::npos)
        record.Formula = SpreadSheetODSFormula::WithoutNamePrefixes(std::move(record.Formula));
    }
    if (has(Name::StyleName)) record.Style = styles_.FindCellStyle(attribute);
    record.HasChildren = hasChildren;
    std::string_view type;
    if (has(Name::ValueType)) type = attribute;
    const bool textType = ODSSame(type, "string") || type.empty();
    using Kind = ODSCellRecord::Kind;
    const bool currency = ODSSame(type, "currency");
    if (ODSSame(type, "float") || ODSSame(type, "percentage") || currency) {
      // A value that is no number counts as 0.
      if (!has(Name::Value) || !ODSDouble(attribute, record.Number)) record.Number = 0;
      record.ValueKind = Kind::Number;
      if (currency) {
        record.Number = std::round(record.Number * 10000);
        record.ValueKind = std::fabs(record.Number) < 9.2e18 ? Kind::Currency : Kind::Number;
        if (record.ValueKind == Kind::Number) record.Number /= 10000;
      }
    } else if (ODSSame(type, "date")) {
      if (has(Name::DateValue) && ODSDateValue(attribute, record.Number))
        record.ValueKind = Kind::DateTime;
    } else if (ODSSame(type, "time")) {
      if (has(Name::TimeValue) && ODSDurationValue(attribute, record.Number))
        record.ValueKind = Kind::Duration;
    } else if (ODSSame(type, "boolean")) {
      if (has(Name::BooleanValue)) {
        record.Boolean = attribute == "true" || attribute == "1";
        record.ValueKind = Kind::Boolean;
      }
    }
    CellTextWay way;
    way.TextType = textType;
    if (ODSSame(type, "string") && has(Name::StringValue)) {
      ODSAssignUtf16(record.Text, attribute);
      way.StringValue = true;
    }
    // An error result is stored as the number 0, or an empty text, with the error's text
    // shown.
    way.MayBeError =
        !record.Formula.empty() && ((record.ValueKind == Kind::Number && record.Number == 0) ||
                                    (way.StringValue && record.Text.empty()));
    return way;
  }
  // The cell's value from its paragraphs' text and hyperlink.
  void FinishCell(ODSCellRecord& record) {
    using Kind = ODSCellRecord::Kind;
    const bool stringValue = way_.StringValue;
    SpreadSheetFormulaErrorCode error = SpreadSheetFormulaErrorCode::ecNone;
    if (way_.MayBeError && paragraphs_ == 1 && ODSErrorOfText(text_, error)) {
      record.ValueKind = Kind::Error;
      record.Number = static_cast<double>(error);
    }
    if (record.ValueKind == Kind::None && (way_.TextType || paragraphs_ > 0)) {
      if (!stringValue) {
        // The record's room goes to the next cell's text.
        record.Text.swap(text_);
        record.Hyperlink = std::move(hyperlink_);
      }
      if (stringValue || paragraphs_ > 0) record.ValueKind = Kind::Text;
    }
    // Runs only when some text has a font of its own.
    if (stringValue || record.ValueKind != Kind::Text ||
        std::all_of(record.Runs.begin(), record.Runs.end(),
                    [](const auto& run) { return run.second == nullptr; }))
      record.Runs.clear();
  }
  // The row's last cell, just made at the row's column, and the columns it moves over.
  void CellRead() {
    OdsTableRecord& read = *row_;
    ODSCellRecord& record = read.Cells.back();
    // Cells beyond the last column are dropped.
    if (column_ > kMaxColumnIndex) {
      read.Cells.pop_back();
      return;
    }
    if (covered_) record.ColumnsSpanned = record.RowsSpanned = 1;
    // A long run of styled empty cells, or one to the row's end, styles the whole row.
    if (!read.CellStyle && record.Style && !record.HasContent() && !record.HasChildren &&
        record.ColumnsSpanned <= 1 && record.RowsSpanned <= 1 &&
        (record.Repeat > 100 || column_ + record.Repeat > kMaxColumnIndex)) {
      read.CellStyle = record.Style;
      record.Style = nullptr;
      record.RowFormat = true;
    }
    column_ += record.Repeat;
    if (record.MakesObject()) objectCells_ += record.Repeat;
  }

  OdsStyleLookup& styles_;
  OdsTableRecord* row_ = nullptr;
  OdsTagValues<Name> rowValues_, cellValues_;
  CellTextWay way_;
  bool covered_ = false;
  int64_t column_ = 0, objectCells_ = 0;
  int32_t paragraphs_ = 0;
  core::String text_;  // the cell's text, its room kept from cell to cell
  core::String hyperlink_;
};

// The reader's place in the content part and the reading of tables' rows, columns and cells.
// The reading thread reads through one; for a large part a worker reads the spreadsheet's
// tables through one of its own. This reading touches only the XML reader, its own state and
// the style set, which is complete before the first table.
struct OdsCellReading : OdsStyleLookup {
  virtual ~OdsCellReading() = default;
  XmlReader* xml = nullptr;
  std::string_view attribute;
  OdsRowRecords records{*this};
  // Ends the load at malformed XML.
  [[noreturn]] virtual void Malformed() { throw OdsRowsMalformed(); }

  bool Is(std::string_view ns, std::string_view local) const {
    return ODSSame(xml->LocalNameUtf8(), local) && ODSSame(xml->NamespaceUriUtf8(), ns);
  }
  bool Attr(std::string_view ns, std::string_view local) {
    return xml->GetAttributeUtf8(local, ns, attribute);
  }
  // Calls `child` at each child element of the current one; the handler consumes the
  // child (through ForEachChild, SkipElement or a text read) or leaves it to be skipped.
  template <typename F>
  void ForEachChild(F&& child) {
    ForEachChild(child, [] {});
  }
  // The same, `before` called before each move of the reader (and may move it on).
  template <typename F, typename B>
  void ForEachChild(F&& child, B&& before) {
    if (xml->IsEmptyElement()) return;
    const int32_t depth = xml->Depth();
    while (true) {
      before();
      if (!xml->Read()) Malformed();
      if (xml->NodeType() == XmlNodeType::EndElement && xml->Depth() == depth) return;
      if (xml->NodeType() != XmlNodeType::Element || xml->Depth() != depth + 1) continue;
      const int32_t childDepth = xml->Depth();
      const bool empty = xml->IsEmptyElement();
      bool consumed = false;
      child(consumed);
      if (!consumed && !empty) SkipTo(childDepth);
    }
  }
  void SkipTo(int32_t depth) {
    while (true) {
      if (!xml->Read()) Malformed();
      if (xml->NodeType() == XmlNodeType::EndElement && xml->Depth() == depth) return;
    }
  }

  // The text of a paragraph and of the spans and links in it: its text nodes, "text:s" as
  // c spaces, tabs and line breaks.
  // Spans with a known style give their text that style's font, as runs.
  void ReadInline(core::String& out, ODSCellRecord& record) {
    if (xml->IsEmptyElement()) return;
    const int32_t depth = xml->Depth();
    std::vector<std::pair<int32_t, SpreadSheetFontHandle*>> spans;
    const auto useFont = [&] {
      SpreadSheetFontHandle* font = spans.empty() ? nullptr : spans.back().second;
      SpreadSheetFontHandle* last = record.Runs.empty() ? nullptr : record.Runs.back().second;
      if (font != last) record.Runs.emplace_back(static_cast<int32_t>(out.size()) + 1, font);
    };
    // Spaces between spans are text.
    xml->SetKeepBlankText(true);
    while (true) {
      if (!xml->Read()) Malformed();
      const XmlNodeType type = xml->NodeType();
      if (type == XmlNodeType::EndElement && xml->Depth() == depth) {
        xml->SetKeepBlankText(false);
        return;
      }
      if (type == XmlNodeType::EndElement && !spans.empty() && xml->Depth() == spans.back().first)
        spans.pop_back();
      if (type == XmlNodeType::Text || type == XmlNodeType::CData ||
          type == XmlNodeType::SignificantWhitespace) {
        if (out.size() < kMaxODSCellText) useFont();
        out += xml->Value();
      } else if (type == XmlNodeType::Element) {
        if (Is(kTextNs, "span") && !xml->IsEmptyElement()) {
          SpreadSheetFontHandle* font = spans.empty() ? nullptr : spans.back().second;
          if (Attr(kTextNs, "style-name"))
            if (SpreadSheetCellStyleHandle* style = FindCellStyle(attribute)) font = style->Font();
          spans.emplace_back(xml->Depth(), font);
          continue;
        }
        if (Is(kTextNs, "s")) {
          int64_t count = 1;
          if (Attr(kTextNs, "c")) count = ODSCount(attribute, kMaxODSCellText);
          const size_t room = kMaxODSCellText - std::min(out.size(), kMaxODSCellText);
          out.append(static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(room))),
                     u' ');
        } else if (Is(kTextNs, "tab")) {
          out += u'\t';
        } else if (Is(kTextNs, "line-break")) {
          out += u"\r\n";
        } else if (Is(kTextNs, "a") && Attr(kXlinkNs, "href")) {
          records.Hyperlink() = core::U16(attribute);
        }
      }
      if (out.size() > kMaxODSCellText) out.resize(kMaxODSCellText);
    }
  }

  // The row at the reader: its attributes and cells, up to its end.
  void ReadRowCells(OdsTableRecord& read) {
    records.BeginRow(read);
    for (size_t i = 0, count = xml->AttributeCount(); i < count; ++i) {
      std::string_view local, uri, value;
      xml->AttributeUtf8(i, local, uri, value);
      if (ODSSame(uri, kTableNs)) records.RowAttribute(local, value);
    }
    records.RowAttributesTaken();
    ForEachChild([&](bool& consumed) {
      const std::string_view local = xml->LocalNameUtf8();
      const bool covered = ODSSame(local, "covered-table-cell");
      if ((!covered && !ODSSame(local, "table-cell")) ||
          !ODSSame(xml->NamespaceUriUtf8(), kTableNs))
        return;
      consumed = true;
      ReadCell(covered);
    });
    records.EndRow();
  }
  // The cell at the reader, the row's next.
  void ReadCell(bool covered) {
    ODSCellRecord& record = records.BeginCell(covered);
    for (size_t i = 0, count = xml->AttributeCount(); i < count; ++i) {
      std::string_view local, uri, value;
      xml->AttributeUtf8(i, local, uri, value);
      records.CellAttribute(
          local, [uri](bool office) { return ODSSame(uri, office ? kOfficeNs : kTableNs); }, value);
    }
    records.CellAttributesTaken(!xml->IsEmptyElement());
    ForEachChild([&](bool& consumed) {
      const std::string_view local = xml->LocalNameUtf8();
      if (!ODSSame(local, "p")) {
        const std::string_view ns = xml->NamespaceUriUtf8();
        if ((ODSSame(local, "annotation") && ODSSame(ns, kOfficeNs)) ||
            ((ODSSame(local, "frame") || ODSSame(local, "custom-shape")) &&
             ODSSame(ns, ods::kDrawNs))) {
          consumed = true;
          record.Drawings.push_back(ods::ReadElement(*xml));
        }
        return;
      }
      if (!ODSSame(xml->NamespaceUriUtf8(), kTextNs) || !records.ReadsParagraphs()) return;
      consumed = true;
      records.Paragraph([&](core::String& text) { ReadInline(text, record); });
    });
    records.EndCell();
  }

  // A column's attributes.
  void ReadColumnAttributes(OdsTableRecord& read) {
    read.CellStyle = nullptr;
    if (Attr(kTableNs, "default-cell-style-name")) read.CellStyle = FindCellStyle(attribute);
    read.ItemStyle = nullptr;
    if (Attr(kTableNs, "style-name")) read.ItemStyle = styleSet->ColumnStyle(core::U16(attribute));
    read.HasRepeat = Attr(kTableNs, "number-columns-repeated");
    if (read.HasRepeat) read.Repeat.assign(attribute);
    read.Hidden = Attr(kTableNs, "visibility") && attribute == "collapse";
  }
  void ReadTableAttributes(OdsTableStart& start) {
    start = OdsTableStart();
    if (Attr(kTableNs, "name")) start.Name = core::U16(attribute);
    start.Protected = Attr(kTableNs, "protected") && attribute == "true";
    if (Attr(kTableNs, "style-name")) start.StyleName = core::U16(attribute);
    if (Attr(kTableNs, "print-ranges")) start.PrintRanges = core::U16(attribute);
  }
  // "table:display" false leaves a group collapsed.
  bool GroupCollapsed() { return Attr(kTableNs, "display") && attribute == "false"; }
  // The current element as a child of a table; `rows` tells a group's or header's kind.
  OdsTableChild ClassifyTableChild(bool& rows) const {
    rows = false;
    if (xml->NamespaceUriUtf8() != kTableNs) {
      return Is(ods::kCalcExtNs, "conditional-formats") ? OdsTableChild::Other
                                                        : OdsTableChild::Unknown;
    }
    const std::string_view local = xml->LocalNameUtf8();
    if (local == "table-row") return OdsTableChild::Row;
    if (local == "table-column") return OdsTableChild::Column;
    if (local == "table-row-group" || local == "table-column-group") {
      rows = local == "table-row-group";
      return OdsTableChild::Group;
    }
    if (local == "table-header-rows" || local == "table-header-columns") {
      rows = local == "table-header-rows";
      return OdsTableChild::Header;
    }
    if (local == "table-rows" || local == "table-columns") return OdsTableChild::Container;
    if (local == "named-expressions" || local == "shapes") return OdsTableChild::Other;
    return OdsTableChild::Unknown;
  }
  // Whether the current element is a child of the spreadsheet other than a table that the
  // reader reads.
  bool IsSpreadsheetSetting() const {
    return Is(kTableNs, "calculation-settings") || Is(kTableNs, "named-expressions") ||
           Is(kTableNs, "database-ranges") || Is(kTableNs, "data-pilot-tables");
  }
};

using OdsRecordsAhead = platform::storage::ReadAheadBatches<OdsRecordBatch>;

// What a prefix of a plain row stands for where the rows are (None: bound nowhere; Unknown:
// a prefix not looked up).
enum class OdsPlainNs : uint8_t { None, Table, Office, Text, Other, Unknown };
struct OdsPlainPrefixes {
  OdsPlainNs Table = OdsPlainNs::None, Office = OdsPlainNs::None, Text = OdsPlainNs::None,
             CalcExt = OdsPlainNs::None;
};

// The worker's walk over the spreadsheet: its tables' rows, columns, groups and headers as
// records, handed over in batches. At a child the reading thread reads itself the walk hands
// its batch over and waits until that thread is done with the reader.
struct OdsRecordWalk {
  using Kind = OdsTableRecord::Kind;
  OdsRecordWalk(OdsCellReading& reading, OdsRecordsAhead::Sink& sink, size_t perBatch)
      : reading(reading), sink(sink), perBatch(perBatch) {}
  OdsCellReading& reading;
  OdsRecordsAhead::Sink& sink;
  size_t perBatch;

  OdsTableRecord& Add(Kind what) { return sink.Current().Add(what); }
  // The record just added is complete: a full batch goes.
  void Added() {
    if (sink.Current().Size() >= perBatch) sink.Hand();
  }
  void Visit() {
    Add(Kind::Visit);
    sink.HandAndWait();
  }
  void Spreadsheet() {
    reading.ForEachChild([&](bool& consumed) {
      if (reading.Is(kTableNs, "table")) {
        consumed = true;
        reading.ReadTableAttributes(Add(Kind::Table).Table);
        Added();
        TableChildren();
        Add(Kind::End);
        Added();
      } else if (reading.IsSpreadsheetSetting()) {
        consumed = true;
        Visit();
      }
    });
  }
  void TableChildren() {
    // The prefixes as they are bound for the children (a table or group may bind its own).
    const bool plain = Bind();
    const OdsPlainPrefixes prefixes = prefixes_;
    reading.ForEachChild(
        [&](bool& consumed) {
          bool rows = false;
          const OdsTableChild child = reading.ClassifyTableChild(rows);
          switch (child) {
            case OdsTableChild::Row: {
              consumed = true;
              reading.ReadRowCells(Add(Kind::Row));
              Added();
              break;
            }
            case OdsTableChild::Column:
              reading.ReadColumnAttributes(Add(Kind::Column));
              Added();
              break;
            case OdsTableChild::Group:
            case OdsTableChild::Header: {
              consumed = true;
              const bool group = child == OdsTableChild::Group;
              OdsTableRecord& start = Add(group ? Kind::Group : Kind::Header);
              start.Rows = rows;
              start.Collapsed = group && reading.GroupCollapsed();
              Added();
              TableChildren();
              Add(Kind::End);
              Added();
              break;
            }
            case OdsTableChild::Container:
              consumed = true;
              TableChildren();
              break;
            case OdsTableChild::Other:
              consumed = true;
              Visit();
              break;
            case OdsTableChild::Unknown:
              break;
          }
        },
        [&] {
          if (!plain) return;
          prefixes_ = prefixes;
          reading.xml->PassOver(PlainRows(reading.xml->BytesAhead(3)));
        });
  }

  // Rows of the shapes files mostly hold are read straight from the reader's bytes at hand:
  // rows of cells of the four usual prefixes, bound as expected ("calcext" as anything), and
  // each cell's paragraphs plain text; names, attribute values and texts without references,
  // CR or characters past ASCII. Anything else, and a row the bytes at hand cut, goes
  // through the reader, which reads it (and reports its faults) as ever; both make the same
  // records.
  using Scan = platform::storage::XmlPlainScan;
  using Ns = OdsPlainNs;
  OdsPlainPrefixes prefixes_;
  // What the prefixes stand for at the reader; false when "table" or "text" is not theirs.
  bool Bind() {
    const auto bound = [&](const char16_t* prefix) {
      const std::string uri = core::U8(reading.xml->LookupNamespace(prefix));
      return uri == kTableNs    ? Ns::Table
             : uri == kOfficeNs ? Ns::Office
             : uri == kTextNs   ? Ns::Text
             : uri.empty()      ? Ns::None
                                : Ns::Other;
    };
    prefixes_.Table = bound(u"table");
    prefixes_.Office = bound(u"office");
    prefixes_.Text = bound(u"text");
    prefixes_.CalcExt = bound(u"calcext");
    return prefixes_.Table == Ns::Table && prefixes_.Text == Ns::Text;
  }
  // The namespace of an attribute's name, its local name into `local`: Unknown for a prefix
  // other than the four.
  Ns NamespaceOf(std::string_view name, std::string_view& local) const {
    // Each prefix compared with its ':' (the scan lets a name have one).
    const auto prefixed = [&]<size_t N>(const char(&prefix)[N]) {
      if (name.size() < N || std::memcmp(name.data(), prefix, N - 1) != 0) return false;
      local = name.substr(N - 1);
      return true;
    };
    switch (name[0]) {
      case 't':
        if (prefixed("table:")) return prefixes_.Table;
        if (prefixed("text:")) return prefixes_.Text;
        break;
      case 'o':
        if (prefixed("office:")) return prefixes_.Office;
        break;
      case 'c':
        if (prefixed("calcext:")) return prefixes_.CalcExt;
        break;
    }
    if (name.find(':') != std::string_view::npos) return Ns::Unknown;
    local = name;
    return Ns::None;
  }
  // The end tag of `name` at `p`: compared in one go where the bytes at hand hold it.
  template <size_t N>
  bool EndTag(const char*& p, const char (&name)[N]) const {
    if (static_cast<size_t>(end_ - p) > N + 1 && p[0] == '<' && p[1] == '/' && p[N + 1] == '>' &&
        std::memcmp(p + 2, name, N - 1) == 0) {
      p += N + 2;
      return true;
    }
    return Scan::EndTag(p, std::string_view(name, N - 1));
  }
  const char* end_ = nullptr;  // the end of the bytes at hand
  struct PlainAttribute {
    std::string_view Local, Value;
    Ns In;
    uint8_t Prefix = 0;  // which of the four prefixes QuickStartTag met
  };
  struct PlainCell {
    uint32_t AttributesBegin, AttributesEnd, ParagraphsBegin, ParagraphsEnd;
    bool Covered, Empty;
  };
  std::vector<Scan::Attribute> scanned_;
  std::vector<PlainAttribute> attributes_;
  std::vector<std::string_view> paragraphs_;
  std::vector<PlainCell> cells_;
  uint32_t rowAttributes_ = 0;

  // The attributes scanned last kept with their namespaces; false at a prefix not looked up,
  // which may stand for anything.
  bool KeepAttributes() {
    for (const Scan::Attribute& attribute : scanned_) {
      PlainAttribute& kept = attributes_.emplace_back();
      kept.Value = attribute.Value;
      kept.In = NamespaceOf(attribute.Name, kept.Local);
      if (kept.In == Ns::Unknown) return false;
    }
    scanned_.clear();
    return true;
  }
  // The start tag "<name" at `p` as PrefixedStartTag and KeepAttributes take it, where it is
  // written as producers mostly write it: one space before each attribute, each of the four
  // prefixes, '=' and the quote right after its name. False, with nothing kept and `p` as it
  // was, for any other writing, which the general scan then takes or refuses.
  template <size_t N>
  bool QuickStartTag(const char*& p, const char (&name)[N], bool& empty) {
    constexpr size_t kLongestName = 64;
    // "<name" and the next byte; an attribute's prefix is looked for in its first eight bytes.
    if (static_cast<size_t>(end_ - p) <= N || p[0] != '<' || std::memcmp(p + 1, name, N - 1) != 0)
      return false;
    const char* q = p + N;
    const size_t first = attributes_.size();
    const auto refuse = [&] {
      attributes_.resize(first);
      return false;
    };
    uint64_t kinds = 0;
    for (;;) {
      if (*q == '>') {
        empty = false;
        ++q;
        break;
      }
      if (*q == '/') {
        if (q[1] != '>') return refuse();
        empty = true;
        q += 2;
        break;
      }
      if (*q != ' ' || end_ - q <= 8) return refuse();
      const char* const from = ++q;
      Ns in = Ns::None;
      uint8_t prefix = 0;
      if (std::memcmp(q, "table:", 6) == 0) {
        in = prefixes_.Table, prefix = 1, q += 6;
      } else if (std::memcmp(q, "office:", 7) == 0) {
        in = prefixes_.Office, prefix = 2, q += 7;
      } else if (std::memcmp(q, "calcext:", 8) == 0) {
        in = prefixes_.CalcExt, prefix = 3, q += 8;
      } else if (std::memcmp(q, "text:", 5) == 0) {
        in = prefixes_.Text, prefix = 4, q += 5;
      } else {
        return refuse();
      }
      std::string_view local, value;
      if (!Scan::LocalAttribute(q, end_, local, value) ||
          static_cast<size_t>(local.data() + local.size() - from) > kLongestName)
        return refuse();
      // A name written twice is the general scan's to refuse.
      const uint64_t kind =
          uint64_t{1} << ((local.size() * 5 + static_cast<uint8_t>(local.back()) + prefix * 13) &
                          63);
      if (kinds & kind)
        for (size_t i = first; i < attributes_.size(); ++i)
          if (attributes_[i].Prefix == prefix && ODSSame(attributes_[i].Local, local))
            return refuse();
      kinds |= kind;
      attributes_.push_back({local, value, in, prefix});
    }
    p = q;
    return true;
  }
  // One row at `p` into the lists; false (nothing made) for a shape left to the reader.
  bool ScanRow(const char*& p) {
    scanned_.clear();
    attributes_.clear();
    paragraphs_.clear();
    cells_.clear();
    std::string_view name;
    bool empty = false;
    const char* q = p;
    if (!QuickStartTag(q, "table:table-row", empty) &&
        (!Scan::PrefixedStartTag(q, end_, name, empty, scanned_) ||
         !ODSSame(name, "table:table-row") || !KeepAttributes()))
      return false;
    rowAttributes_ = static_cast<uint32_t>(attributes_.size());
    while (!empty) {
      Scan::SkipBlanks(q);
      if (*q != '<') return false;
      if (q[1] == '/') {
        if (!EndTag(q, "table:table-row")) return false;
        break;
      }
      PlainCell cell;
      cell.AttributesBegin = static_cast<uint32_t>(attributes_.size());
      if (QuickStartTag(q, "table:table-cell", cell.Empty)) {
        cell.Covered = false;
      } else if (QuickStartTag(q, "table:covered-table-cell", cell.Empty)) {
        cell.Covered = true;
      } else {
        if (!Scan::PrefixedStartTag(q, end_, name, cell.Empty, scanned_)) return false;
        cell.Covered = ODSSame(name, "table:covered-table-cell");
        if ((!cell.Covered && !ODSSame(name, "table:table-cell")) || !KeepAttributes())
          return false;
      }
      cell.AttributesEnd = static_cast<uint32_t>(attributes_.size());
      cell.ParagraphsBegin = static_cast<uint32_t>(paragraphs_.size());
      for (bool cellEnd = cell.Empty; !cellEnd;) {
        Scan::SkipBlanks(q);
        if (*q != '<') return false;
        if (q[1] == '/') {
          if (!(cell.Covered ? EndTag(q, "table:covered-table-cell")
                             : EndTag(q, "table:table-cell")))
            return false;
          break;
        }
        // A paragraph's attributes name nothing the reading takes.
        bool paragraphEmpty = false;
        constexpr std::string_view kParagraph = "<text:p>";
        if (static_cast<size_t>(end_ - q) > kParagraph.size() &&
            std::memcmp(q, kParagraph.data(), kParagraph.size()) == 0) {
          q += kParagraph.size();
        } else if (!Scan::PrefixedStartTag(q, end_, name, paragraphEmpty, scanned_) ||
                   !ODSSame(name, "text:p")) {
          return false;
        }
        scanned_.clear();
        std::string_view text;
        bool tabOrLineFeed = false;
        if (!paragraphEmpty && (!Scan::Text(q, text, tabOrLineFeed) || !EndTag(q, "text:p")))
          return false;
        paragraphs_.push_back(text);
      }
      cell.ParagraphsEnd = static_cast<uint32_t>(paragraphs_.size());
      cells_.push_back(cell);
    }
    p = q;
    return true;
  }
  // The whole rows at the start of `bytes` (blanks before each passed over) made into
  // records; how many bytes they took.
  size_t PlainRows(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    end_ = end;
    const char* done = begin;
    for (;;) {
      const char* p = done;
      Scan::SkipBlanks(p);
      if (p >= end || *p != '<' || !ScanRow(p)) break;
      done = p;
      PlainRow();
    }
    return static_cast<size_t>(done - begin);
  }
  // The row scanned last made into records as the reader's reading makes them.
  void PlainRow() {
    OdsRowRecords& records = reading.records;
    records.BeginRow(Add(Kind::Row));
    for (uint32_t i = 0; i < rowAttributes_; ++i)
      if (attributes_[i].In == Ns::Table)
        records.RowAttribute(attributes_[i].Local, attributes_[i].Value);
    records.RowAttributesTaken();
    for (const PlainCell& cell : cells_) {
      records.BeginCell(cell.Covered);
      for (uint32_t i = cell.AttributesBegin; i < cell.AttributesEnd; ++i) {
        const PlainAttribute& attribute = attributes_[i];
        records.CellAttribute(
            attribute.Local,
            [&attribute](bool office) { return attribute.In == (office ? Ns::Office : Ns::Table); },
            attribute.Value);
      }
      records.CellAttributesTaken(!cell.Empty);
      for (uint32_t i = cell.ParagraphsBegin; i < cell.ParagraphsEnd && records.ReadsParagraphs();
           ++i)
        records.Paragraph(
            [&](core::String& text) { core::AppendUtf8AsUtf16(text, paragraphs_[i]); });
      records.EndCell();
    }
    records.EndRow();
    Added();
  }
};

// The worker's records taken one at a time on the reading thread.
class OdsRecordCursor {
 public:
  explicit OdsRecordCursor(OdsRecordsAhead& ahead) : ahead_(ahead) {}
  // The next record, valid until the next call; null once the worker has ended.
  OdsTableRecord* Next() {
    while (!ended_ && (!batch_ || at_ == batch_->Size())) {
      batch_ = ahead_.Next();
      at_ = 0;
      ended_ = !batch_;
    }
    return ended_ ? nullptr : &batch_->At(at_++);
  }

 private:
  OdsRecordsAhead& ahead_;
  OdsRecordBatch* batch_ = nullptr;
  size_t at_ = 0;
  bool ended_ = false;
};

struct SpreadSheetODSReader::Impl : OdsCellReading {
  explicit Impl(SpreadSheetODSReader& owner)
      : owner(owner), formulas(owner.SpreadSheet()), styles(owner) {
    styles.ReadEntry = [this](const core::String& name) { return ReadFile(name); };
    styleSet = &styles;
    // The values of formula cells are the results the file stored.
    formulas.KeepStoredResults = true;
  }

  SpreadSheetODSReader& owner;
  std::unique_ptr<platform::storage::ZipArchiveReader> zip;
  // The content part, read as it inflates (it is the size of the workbook's cells and more);
  // the XML reader's source holds it too.
  std::shared_ptr<platform::storage::ZipEntrySource> contentEntry;
  std::unique_ptr<XmlReader> contentXml;  // read through `xml`
  ODSFormulaAsTextInfoList formulas;
  ods::StyleSet styles;
  int64_t cellCount = 0;
  // The default cell styles of the current table's columns (none: the workbook's). They
  // style the cells the rows write without a style of their own, not the column: rows the
  // file leaves out, and cells past a row's last, have none.
  std::vector<SpreadSheetCellStyleHandle*> columnStyles;
  // How many of the columns before each column have a default cell style; made on first
  // need after the columns change.
  std::vector<int32_t> styledColumnsBefore;
  SpreadSheetCellStyleHandle* ColumnStyle(int64_t column) const {
    return column < static_cast<int64_t>(columnStyles.size())
               ? columnStyles[static_cast<size_t>(column)]
               : nullptr;
  }
  // The columns from `first` on, `count` of them, that have a default cell style.
  int64_t StyledColumns(int64_t first, int64_t count) {
    const int64_t size = static_cast<int64_t>(columnStyles.size());
    if (first >= size || count <= 0) return 0;
    if (styledColumnsBefore.size() != columnStyles.size() + 1) {
      styledColumnsBefore.assign(1, 0);
      for (SpreadSheetCellStyleHandle* style : columnStyles)
        styledColumnsBefore.push_back(styledColumnsBefore.back() + (style ? 1 : 0));
    }
    const int64_t end = std::min(size, first + count);
    return styledColumnsBefore[static_cast<size_t>(end)] -
           styledColumnsBefore[static_cast<size_t>(first)];
  }
  // The runs of columns with one default cell style (none: the workbook's), each from its
  // start to the next one's; made on first need after the columns change.
  struct ColumnStyleRun {
    int64_t Start;
    SpreadSheetCellStyleHandle* Style;
  };
  std::vector<ColumnStyleRun> columnStyleRuns;
  // The count of columns the runs were made for (SIZE_MAX: none made).
  size_t columnStyleRunsMade = SIZE_MAX;
  // Calls `each` (style, count) for the runs of columns from `first` on, `count` of them;
  // the columns past the last that has a style have none.
  template <typename F>
  void ForColumnStyles(int64_t first, int64_t count, F&& each) {
    const int64_t size = static_cast<int64_t>(columnStyles.size());
    if (columnStyleRunsMade != columnStyles.size()) {
      columnStyleRuns.clear();
      for (int64_t c = 0; c < size; ++c)
        if (columnStyleRuns.empty() || columnStyleRuns.back().Style != columnStyles[c])
          columnStyleRuns.push_back({c, columnStyles[static_cast<size_t>(c)]});
      columnStyleRunsMade = columnStyles.size();
    }
    const int64_t end = first + count;
    auto run =
        std::upper_bound(columnStyleRuns.begin(), columnStyleRuns.end(), first,
                         [](int64_t column, const ColumnStyleRun& r) { return column < r.Start; });
    if (run != columnStyleRuns.begin()) --run;
    for (; run != columnStyleRuns.end() && run->Start < end; ++run) {
      const int64_t runEnd = run + 1 != columnStyleRuns.end() ? (run + 1)->Start : size;
      const int64_t from = std::max(first, run->Start), to = std::min(end, runEnd);
      if (to > from) each(run->Style, to - from);
    }
    if (end > size) each(nullptr, end - std::max(first, size));
  }
  // The columns from `first` on, `count` of them, whose default cell style is not `style`.
  int64_t ColumnsUnlike(int64_t first, int64_t count, SpreadSheetCellStyleHandle* style) {
    if (!style) return StyledColumns(first, count);
    int64_t like = 0;
    ForColumnStyles(first, count, [&](SpreadSheetCellStyleHandle* s, int64_t n) {
      if (s == style) like += n;
    });
    return count - like;
  }
  // The empty cells a row writes without a style of their own that make cells: those in
  // columns whose default cell style is not the row's format (`rowStyle`, none: the
  // workbook's default). A run that became the row's format makes none.
  int64_t UnlikeRowCells(const ODSCellRecords& cells, SpreadSheetCellStyleHandle* rowStyle) {
    int64_t count = 0, c = 0;
    for (const ODSCellRecord& record : cells) {
      if (!record.MakesObject() && !record.RowFormat)
        count += ColumnsUnlike(c, record.Repeat, rowStyle);
      c += record.Repeat;
    }
    return count;
  }
  // The default cell style most columns of the run from `first` on, `count` of them, have.
  SpreadSheetCellStyleHandle* MostColumnsStyle(int64_t first, int64_t count) {
    std::vector<std::pair<SpreadSheetCellStyleHandle*, int64_t>> counts;
    ForColumnStyles(first, count, [&](SpreadSheetCellStyleHandle* s, int64_t n) {
      auto it =
          std::find_if(counts.begin(), counts.end(), [s](const auto& e) { return e.first == s; });
      if (it == counts.end())
        counts.emplace_back(s, n);
      else
        it->second += n;
    });
    SpreadSheetCellStyleHandle* most = nullptr;
    int64_t mostCount = 0;
    for (const auto& [style, n] : counts)
      if (n > mostCount) {
        most = style;
        mostCount = n;
      }
    return most;
  }
  bool date1904 = false;
  struct QueuedHyperlink {
    SpreadSheetTableView* Sheet;
    int32_t Row, Column;
    core::String Target;
  };
  std::vector<QueuedHyperlink> hyperlinks;

  // Hyperlink targets once every sheet exists: a place in the document ("#Sheet1.A1") as
  // the engine's reference, anything else as it is written.
  void ResolveHyperlinks() {
    for (const QueuedHyperlink& link : hyperlinks) {
      core::String value = link.Target;
      if (value[0] == u'#') {
        core::String place = value.substr(1);
        std::replace(place.begin(), place.end(), u' ', u'_');
        value = SpreadSheetODSFormula::Convert(owner.SpreadSheet(), u"of:=[" + place + u"]");
      }
      link.Sheet->Hyperlinks().Add(link.Row, link.Column)->SetValue(value);
    }
  }
  bool iterate = false;
  bool structureProtected = false;
  int32_t iterationSteps = 100;
  double iterationDelta = 0.001;

  void Resource(const char16_t* name, core::StringView arg, Msg kind = Msg::ssmtError) {
    owner.DoError(core::Format(SpreadSheetText(name), {arg}), kind);
  }

  // ---- The package -----------------------------------------------------------------------

  void OpenPackage() {
    // The package's entries inflate together to at most the load's budget.
    platform::storage::ZipReaderLimits limits;
    limits.MaxTotalSize = owner.MaxInflatedBytes;
    if (!zip) zip = platform::storage::ZipArchiveReader::OpenInPlace(owner.Stream(), limits);
  }
  std::string MimeType() {
    OpenPackage();
    const int32_t index = zip->Find(u"mimetype");
    if (index < 0) return {};
    const std::vector<uint8_t> bytes = zip->Extract(index);
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    return text;
  }
  // Whether the manifest lists encryption data for the content part.
  bool ContentIsEncrypted() {
    const int32_t index = zip->Find(u"META-INF/manifest.xml");
    if (index < 0) return false;
    XmlReader manifest(zip->Extract(index), u"META-INF/manifest.xml");
    bool inContent = false;
    int32_t entryDepth = -1;
    while (manifest.Read()) {
      if (manifest.NodeType() != XmlNodeType::Element) {
        if (manifest.NodeType() == XmlNodeType::EndElement && manifest.Depth() == entryDepth)
          inContent = false;
        continue;
      }
      if (manifest.LocalNameUtf8() == "file-entry") {
        inContent = manifest.GetAttribute(u"full-path", kManifestNsText) == u"content.xml";
        entryDepth = manifest.IsEmptyElement() ? -1 : manifest.Depth();
      } else if (inContent && manifest.LocalNameUtf8() == "encryption-data") {
        return true;
      }
    }
    return false;
  }
  std::vector<uint8_t> ReadFile(core::StringView name) {
    const int32_t index = zip->Find(name);
    if (index < 0) {
      Resource(u"sqeSpreadSheetFileNotFoundInPackage", name);
      return {};
    }
    // An entry whose size or checksum is wrong is read as far as it inflates, with a warning.
    core::String damage;
    std::vector<uint8_t> bytes = zip->ExtractTolerant(index, damage);
    if (!damage.empty()) owner.DoError(damage, Msg::ssmtWarning);
    return bytes;
  }

  // ---- Walking the pull reader -----------------------------------------------------------

  // What was wrong with a damaged content part, as found in what was read, once, as a
  // warning.
  void ContentDamage() {
    if (!contentEntry) return;
    const core::String damage = contentEntry->Damage();
    if (damage.empty()) return;
    owner.DoError(damage, Msg::ssmtWarning);
    contentEntry.reset();
  }
  [[noreturn]] void Malformed() override {
    ContentDamage();
    core::String message = xml->ErrorMessage();
    if (message.empty()) message = u"content.xml: unexpected end of the document";
    throw SpreadSheetReaderError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetXmlIsMalformed"), {message}));
  }
  // ---- The content part ------------------------------------------------------------------

  // A part read whole into a tree (the styles, settings and metadata parts are small
  // beside the content); false when the part has no root.
  bool ReadTree(core::StringView name, ods::Element& root) {
    XmlReader reader(ReadFile(name), core::String(name));
    bool found = false;
    while (reader.Read()) {
      if (reader.NodeType() != XmlNodeType::Element) continue;
      root = ods::ReadElement(reader);
      found = true;
      break;
    }
    if (reader.ReadState() == platform::storage::XmlReadState::Error) {
      throw SpreadSheetReaderError(
          core::Format(SpreadSheetText(u"sqeSpreadSheetXmlIsMalformed"), {reader.ErrorMessage()}));
    }
    return found;
  }
  void ReadStylesPart() {
    ods::Element root;
    if (ReadTree(u"styles.xml", root)) styles.ReadStylesPart(root);
  }
  // Settings and metadata, each when the package holds it.
  void ReadSettingsAndMetadata() {
    ods::Element root;
    if (zip->Find(u"settings.xml") >= 0 && ReadTree(u"settings.xml", root))
      ods::ApplySettings(*owner.SpreadSheet(), root);
    if (zip->Find(u"meta.xml") >= 0 && ReadTree(u"meta.xml", root))
      ods::ApplyMetadata(*owner.SpreadSheet(), root);
  }

  void ReadContent() {
    const int32_t index = zip->Find(u"content.xml");
    if (index < 0) {
      Resource(u"sqeSpreadSheetFileNotFoundInPackage", u"content.xml");
      contentXml = std::make_unique<XmlReader>(std::vector<uint8_t>(), u"content.xml");
    } else {
      // A part whose size or checksum is wrong is read as far as it inflates, with a warning.
      contentEntry =
          std::make_shared<platform::storage::ZipEntrySource>(zip->OpenEntry(index, true));
      contentXml = std::make_unique<XmlReader>(
          [entry = contentEntry](uint8_t* buffer, size_t count) {
            return entry->Read(buffer, count);
          },
          u"content.xml");
    }
    xml = contentXml.get();
    bool found = false;
    while (xml->Read()) {
      if (xml->NodeType() == XmlNodeType::Element && Is(kOfficeNs, "automatic-styles")) {
        styles.ReadStyles(ods::ReadElement(*xml));
        continue;
      }
      if (xml->NodeType() == XmlNodeType::Element && Is(kOfficeNs, "spreadsheet")) {
        found = true;
        ReadSpreadsheet();
        break;
      }
    }
    if (xml->ReadState() == platform::storage::XmlReadState::Error) Malformed();
    (void)found;
    // The rest of the part is inflated for its checksum.
    if (contentEntry) contentEntry->ReadToEnd();
    ContentDamage();
    xml = nullptr;
    contentXml.reset();
    contentEntry.reset();
  }

  void ReadSpreadsheet() {
    structureProtected = Attr(kTableNs, "structure-protected") && attribute == "true";
    if (ReadSpreadsheetOnWorker()) return;
    ForEachChild([&](bool& consumed) {
      if (Is(kTableNs, "table")) {
        consumed = true;
        OdsTableStart start;
        ReadTableAttributes(start);
        ReadTable(std::move(start), [&](TableState& table) { ReadTableChildren(table); });
      } else if (IsSpreadsheetSetting()) {
        consumed = true;
        ReadSpreadsheetSetting();
      }
    });
  }
  // The calculation settings, the workbook's names and its pivot tables.
  void ReadSpreadsheetSetting() {
    if (Is(kTableNs, "calculation-settings")) {
      ForEachChild([&](bool&) {
        if (Is(kTableNs, "null-date") && Attr(kTableNs, "date-value"))
          date1904 = attribute == "1904-01-01";
        if (Is(kTableNs, "iteration")) {
          iterate = Attr(kTableNs, "status") && attribute == "enable";
          iterationSteps = 100;
          if (Attr(kTableNs, "steps"))
            iterationSteps = static_cast<int32_t>(ODSCount(attribute, INT32_MAX));
          double delta = 0;
          if (Attr(kTableNs, "maximum-difference") && ODSDouble(attribute, delta) && delta > 0)
            iterationDelta = delta;
        }
      });
    } else if (Is(kTableNs, "named-expressions") || Is(kTableNs, "database-ranges")) {
      ReadNames(nullptr);
    } else if (Is(kTableNs, "data-pilot-tables")) {
      // Pivot tables are not read.
      for (const ods::Element& pilot : ods::ReadElement(*xml).Children)
        if (pilot.Is(kTableNs, "data-pilot-table"))
          owner.SpreadSheet()->DroppedContent.Add(core::DroppedContentKind::PivotTable);
    }
  }

  // The autofilter range of the sheet an address ("Sheet1.A1:Sheet1.C9") names.
  void SetAutoFilter(const core::String& address, const core::String& reference) {
    core::String sheetName;
    bool quoted = false;
    for (size_t i = address.starts_with(u"$") ? 1 : 0; i < address.size(); ++i) {
      const char16_t c = address[i];
      if (c == u'\'' && quoted && i + 1 < address.size() && address[i + 1] == u'\'') {
        sheetName += c;
        ++i;
      } else if (c == u'\'') {
        quoted = !quoted;
      } else if (c == u'.' && !quoted) {
        break;
      } else {
        sheetName += c;
      }
    }
    auto* sheet =
        dynamic_cast<SpreadSheetTableView*>(owner.SpreadSheet()->GetSheetByName(sheetName));
    if (!sheet) return;
    try {
      SpreadSheetDefinedName* name = owner.SpreadSheet()->DefinedNames().AddOrSet(
          SpreadSheetAutoFilterHelper::kName, reference, sheet);
      Area area;
      if (name && !SpreadSheetAutoFilterHelper::Find(*sheet, area)) delete name;
    } catch (const SpreadSheetReaderError&) {
      throw;
    } catch (const core::Exception&) {
      // The range is a view setting; the workbook stands without it.
    }
  }
  // Named ranges, named expressions and database ranges, as the workbook's names in the
  // scope.
  void ReadNames(SpreadSheetCustomView* scope) {
    ForEachChild([&](bool&) {
      std::string_view addressName;
      bool expression = false;
      if (Is(kTableNs, "named-range")) {
        addressName = "cell-range-address";
      } else if (Is(kTableNs, "named-expression")) {
        addressName = "expression";
        expression = true;
      } else if (Is(kTableNs, "database-range")) {
        addressName = "target-range-address";
      } else {
        return;
      }
      core::String name, address;
      if (Attr(kTableNs, "name")) name = core::U16(attribute);
      if (Attr(kTableNs, addressName)) address = core::U16(attribute);
      // A database range with filter buttons is its sheet's autofilter range.
      const bool autoFilter = !expression && addressName == "target-range-address" &&
                              Attr(kTableNs, "display-filter-buttons") && attribute == "true";
      core::String reference;
      if (expression && !address.empty()) {
        if (!address.starts_with(u"of:") && !address.starts_with(u"oooc:")) {
          // Without a namespace the expression is in the file's own dialect, "of:".
          if (address[0] != u'=') address.insert(address.begin(), u'=');
          address.insert(0, u"of:");
        }
        reference = RemoveFormulaPrefix(SpreadSheetODSFormula::Convert(
            owner.SpreadSheet(), SpreadSheetODSFormula::WithoutNamePrefixes(address)));
        if (reference.empty()) {
          owner.DoError(u"The named expression \"" + name + u"\" cannot be read", Msg::ssmtWarning);
          return;
        }
      } else if (!address.empty()) {
        reference = RemoveFormulaPrefix(
            SpreadSheetODSFormula::Convert(owner.SpreadSheet(), u"of:=[" + address + u"]"));
      }
      if (autoFilter && !reference.empty()) SetAutoFilter(address, reference);
      try {
        owner.SpreadSheet()->DefinedNames().Add(name, reference, scope);
      } catch (const SpreadSheetReaderError&) {
        throw;
      } catch (const core::Exception& e) {
        // A name the workbook refuses (invalid or repeated) does not end the load.
        owner.DoError(e.Message(), Msg::ssmtWarning);
      }
    });
  }

  struct TableState {
    SpreadSheetTableView* Sheet = nullptr;
    int32_t Row = 0;
    int32_t Column = 0;
    // Containers at their "draw:z-index" places.
    std::vector<SpreadSheetContainer*> ZOrder;
    // Rows of a set height and nothing else, not made yet: such a run to the last row
    // becomes the sheet's default height rather than a million row objects.
    int32_t PlainStart = 0, PlainCount = 0, PlainSize = 0;
    const ods::TableItemStyle* PlainStyle = nullptr;
    // Some row read so far has the sheet's default height.
    bool DefaultHeightUsed = false;
    // Some row read so far has no format of its own (its empty cells show the columns').
    bool RowWithoutFormat = false;
  };

  void MakePlainRows(TableState& table, bool tableEnd) {
    if (table.PlainCount == 0) return;
    const int32_t first = table.PlainStart, end = first + table.PlainCount;
    table.PlainCount = 0;
    SpreadSheetTableRows& rows = table.Sheet->Rows();
    if (tableEnd && end > kMaxRowIndex) {
      // The default gives these rows their height; no row before has the default, so
      // none changes.
      if (table.PlainSize == rows.DefaultSize()) return;
      if (!table.DefaultHeightUsed) {
        table.Sheet->Options().SetDefaultRowHeight(table.PlainSize);
        if (table.Sheet->Options().DefaultRowHeight() == table.PlainSize) return;
      }
    }
    for (int32_t r = first; r < end; ++r) table.PlainStyle->ApplyTo(*rows.CreateRow(r));
  }

  void AddDrawing(TableState& table, const ods::Element& element, SpreadSheetCell* anchor) {
    ods::DrawingContext context{owner, styles, *table.Sheet,
                                [this](const core::String& name) { return ReadFile(name); }};
    int32_t zIndex = -1;
    SpreadSheetContainer* container = ods::ReadDrawing(context, element, anchor, zIndex);
    if (!container || zIndex < 0) return;
    if (table.ZOrder.size() <= static_cast<size_t>(zIndex))
      table.ZOrder.resize(static_cast<size_t>(zIndex) + 1, nullptr);
    table.ZOrder[static_cast<size_t>(zIndex)] = container;
  }

  // A table: its sheet, then its children, which `children` reads into the table's state.
  template <typename F>
  void ReadTable(OdsTableStart start, F&& children) {
    TableState table;
    table.Sheet = owner.AddTableView(start.Name);
    SpreadSheetTableView* sheet = table.Sheet;
    if (const ods::TableStyle* style = styles.FindTableStyle(start.StyleName))
      style->ApplyTo(*sheet);
    columnStyles.clear();
    styledColumnsBefore.clear();
    columnStyleRunsMade = SIZE_MAX;
    sheet->Columns().Groups().BeginUpdate();
    sheet->Rows().Groups().BeginUpdate();
    // Cells take the styles the file gives them; the model's own styling of new cells from
    // their rows, columns and neighbours stays off while they are read.
    struct ReadingCells {
      CustomSpreadSheet* Book;
      explicit ReadingCells(CustomSpreadSheet* book) : Book(book) {
        Book->SetState(SpreadSheetState::sssReadingCells, true);
      }
      ~ReadingCells() { Book->SetState(SpreadSheetState::sssReadingCells, false); }
    } readingCells(owner.SpreadSheet());
    children(table);
    MakePlainRows(table, true);
    sheet->Columns().Groups().EndUpdate();
    sheet->Rows().Groups().EndUpdate();
    int32_t index = 0;
    for (SpreadSheetContainer* container : table.ZOrder)
      if (container) container->SetIndex(index++);
    ImportPrintAreas(sheet, start.PrintRanges);
    if (start.Protected) sheet->OptionsProtection().SetProtected(true);
  }

  // The children of a table or of a group: columns, rows, their groups and containers.
  void ReadTableChildren(TableState& table) {
    ForEachChild([&](bool& consumed) { ReadTableChild(table, consumed); });
  }
  void ReadTableChild(TableState& table, bool& consumed) {
    bool rows = false;
    switch (ClassifyTableChild(rows)) {
      case OdsTableChild::Row:
        consumed = true;
        ReadRow(table);
        break;
      case OdsTableChild::Column:
        ReadColumnAttributes(spare);
        StoreColumn(table, spare);
        break;
      case OdsTableChild::Group:
        consumed = true;
        ReadGroup(table, rows, GroupCollapsed(), [&] { ReadTableChildren(table); });
        break;
      case OdsTableChild::Header:
        consumed = true;
        ReadHeader(table, rows, [&] { ReadTableChildren(table); });
        break;
      case OdsTableChild::Container:
        consumed = true;
        ReadTableChildren(table);
        break;
      case OdsTableChild::Other:
        consumed = true;
        ReadOtherTableChild(table);
        break;
      case OdsTableChild::Unknown:
        break;
    }
  }
  // A table's names, shapes or conditional formats, read whole.
  void ReadOtherTableChild(TableState& table) {
    if (Is(kTableNs, "named-expressions")) {
      ReadNames(table.Sheet);
    } else if (Is(kTableNs, "shapes")) {
      for (const ods::Element& shape : ods::ReadElement(*xml).Children)
        if (!shape.IsText()) AddDrawing(table, shape, nullptr);
    } else if (Is(ods::kCalcExtNs, "conditional-formats")) {
      for (const ods::Element& format : ods::ReadElement(*xml).Children)
        if (format.Is(ods::kCalcExtNs, "conditional-format"))
          ods::ReadConditionalFormat(owner, styles, *table.Sheet, format);
    }
  }

  // A large part's tables read on a worker a few batches ahead while this thread makes them
  // and stores their rows and columns. The spreadsheet's settings and the tables' names,
  // shapes and conditional formats are read here as before, the worker waiting meanwhile.
  // False when the part is small or no thread is to be had: it is all read here then.
  bool ReadSpreadsheetOnWorker() {
    using Ahead = OdsRecordsAhead;
    const size_t perBatch = std::max<size_t>(owner.RowBatchRows, 1);
    std::optional<Ahead> ahead;
    const bool large = contentEntry && contentEntry->DeclaredSize() >= owner.RowWorkerFrom;
    if (!platform::storage::StartReadAhead(ahead, large, [&](Ahead::Sink& sink) {
          OdsCellReading reading;
          reading.xml = xml;
          reading.styleSet = &styles;
          OdsRecordWalk(reading, sink, perBatch).Spreadsheet();
        }))
      return false;
    try {
      OdsRecordCursor records(*ahead);
      while (OdsTableRecord* record = records.Next()) {
        if (record->What == OdsTableRecord::Kind::Table) {
          ReadTable(std::move(record->Table),
                    [&](TableState& table) { StoreTableRecords(records, table); });
        } else if (record->What == OdsTableRecord::Kind::Visit) {
          // The worker waits on this one: the reader is this thread's until the next record.
          ReadSpreadsheetSetting();
        }
      }
    } catch (const OdsRowsMalformed&) {
      Malformed();
    }
    return true;
  }
  // A table's (or a group's) children from the worker's records, up to their end.
  void StoreTableRecords(OdsRecordCursor& records, TableState& table) {
    using Kind = OdsTableRecord::Kind;
    while (OdsTableRecord* record = records.Next()) {
      switch (record->What) {
        case Kind::Row:
          if (record->Complete) StoreRow(table, *record);
          break;
        case Kind::Column:
          StoreColumn(table, *record);
          break;
        case Kind::Group:
          ReadGroup(table, record->Rows, record->Collapsed,
                    [&] { StoreTableRecords(records, table); });
          break;
        case Kind::Header:
          ReadHeader(table, record->Rows, [&] { StoreTableRecords(records, table); });
          break;
        case Kind::Visit:
          ReadOtherTableChild(table);
          break;
        case Kind::End:
        case Kind::Table:
          return;
      }
    }
  }

  // A group covers the rows or columns its children move over; a collapsed one is shown so.
  template <typename F>
  void ReadGroup(TableState& table, bool rows, bool collapsed, F&& children) {
    int32_t& position = rows ? table.Row : table.Column;
    const int32_t start = position;
    SpreadSheetTableItems& items =
        rows ? static_cast<SpreadSheetTableItems&>(table.Sheet->Rows()) : table.Sheet->Columns();
    const int32_t last = rows ? kMaxRowIndex : kMaxColumnIndex;
    SpreadSheetTableItemGroup* group = nullptr;
    if (start <= last) {
      group = items.Groups().Add(start);
      // Open to the end while the children are read, so that nested groups fall inside.
      if (group) group->SetFinishIndex(last);
    }
    children();
    if (!group) return;
    if (position > start) {
      group->SetFinishIndex(std::min(position - 1, last));
      group->SetCollapsedByUser(collapsed);
    } else {
      items.Groups().Delete(start, start);
    }
  }

  // Header rows and columns are the ones printed again on every page.
  template <typename F>
  void ReadHeader(TableState& table, bool rows, F&& children) {
    const int32_t first = rows ? table.Row : table.Column;
    children();
    const int32_t end =
        std::min(rows ? table.Row : table.Column, (rows ? kMaxRowIndex : kMaxColumnIndex) + 1);
    SpreadSheetTableViewOptionsPrintSource& source = table.Sheet->OptionsPrint().Source();
    if (end > first && rows)
      source.RowsToRepeat().SetRect({0, first, kMaxColumnIndex, end - 1});
    else if (end > first)
      source.ColumnsToRepeat().SetRect({first, 0, end - 1, kMaxRowIndex});
  }

  void StoreColumn(TableState& table, const OdsTableRecord& read) {
    SpreadSheetCellStyleHandle* cellStyle = read.CellStyle;
    const ods::TableItemStyle* style = read.ItemStyle;
    const int64_t left = int64_t{kMaxColumnIndex} + 1 - table.Column;
    const int64_t count = read.HasRepeat ? ODSCount(read.Repeat, left) : 1;
    const bool hidden = read.Hidden;
    if (left <= 0) return;
    const int32_t first = table.Column;
    table.Column += static_cast<int32_t>(count);
    if (cellStyle == owner.CellStyles().DefaultStyle()) cellStyle = nullptr;
    if (!cellStyle && (!style || style->IsDefault()) && !hidden) return;
    // A plain run to the last column gives the sheet's default width, not 16,000 columns.
    if (table.Column > kMaxColumnIndex && count > 256 && !cellStyle && !hidden) {
      table.Sheet->Options().SetDefaultColumnWidth(style->Size);
      return;
    }
    if (cellStyle) {
      if (columnStyles.size() < static_cast<size_t>(table.Column))
        columnStyles.resize(static_cast<size_t>(table.Column), nullptr);
      std::fill(columnStyles.begin() + first, columnStyles.begin() + table.Column, cellStyle);
    }
    if ((!style || style->IsDefault()) && !hidden) return;
    SpreadSheetTableColumns& columns = table.Sheet->Columns();
    for (int32_t c = first; c < table.Column; ++c) {
      SpreadSheetTableColumn* column = columns.CreateColumn(c);
      if (style) style->ApplyTo(*column);
      if (hidden) column->SetVisible(false);
    }
  }
  // A long run of empty rows: its cells' column styles go to the columns themselves.
  void StyleColumnsToTheEnd(TableState& table, const ODSCellRecords& cells) {
    SpreadSheetTableColumns& columns = table.Sheet->Columns();
    int64_t c = 0;
    for (const ODSCellRecord& record : cells) {
      const int64_t end = std::min<int64_t>(c + record.Repeat, int64_t{kMaxColumnIndex} + 1);
      for (; !record.MakesObject() && c < end; ++c)
        if (SpreadSheetCellStyleHandle* style = ColumnStyle(c))
          columns.CreateColumn(static_cast<int32_t>(c))->Style().SetHandle(style);
      c = end;
    }
  }

  // The sheet's print area: names "Print_Area" of its scope, then "table:print-ranges".
  void ImportPrintAreas(SpreadSheetTableView* sheet, const core::String& printRanges) {
    SpreadSheetDefinedNames& names = owner.SpreadSheet()->DefinedNames();
    for (int32_t i = names.Count() - 1; i >= 0; --i) {
      SpreadSheetDefinedName* name = names.GetName(i);
      if (name->Scope() == sheet &&
          (name->Caption() == u"Print_Area" || name->Caption() == u"_xlnm.Print_Area"))
        SpreadSheetPrintAreasHelper::ImportPrintArea(name);
    }
    if (printRanges.empty()) return;
    const core::String reference = RemoveFormulaPrefix(
        SpreadSheetODSFormula::Convert(owner.SpreadSheet(), u"of:=[" + printRanges + u"]"));
    if (reference.empty()) return;
    try {
      SpreadSheetPrintAreasHelper::ImportPrintArea(names.AddOrSet(u"Print_Area", reference, sheet));
    } catch (const SpreadSheetReaderError&) {
      throw;
    } catch (const core::Exception& e) {
      owner.DoError(e.Message(), Msg::ssmtWarning);
    }
  }

  // A row or column read on this thread, a row's list of cells kept from row to row so that
  // its room is made once.
  OdsTableRecord spare;
  void ReadRow(TableState& table) {
    spare.Cells.clear();
    ReadRowCells(spare);
    StoreRow(table, spare);
  }
  // The row's content in the table at its place. Each cell's formula text goes to the formula
  // list at its last place, the record being done with then.
  void StoreRow(TableState& table, OdsTableRecord& read) {
    SpreadSheetTableView* sheet = table.Sheet;
    const int32_t row = table.Row;
    const int64_t rowsLeft = int64_t{kMaxRowIndex} + 1 - row;
    const int64_t repeat = read.HasRepeat ? ODSCount(read.Repeat, rowsLeft) : 1;
    const ods::TableItemStyle* rowStyle = read.ItemStyle;
    const bool hidden = read.Hidden;
    SpreadSheetCellStyleHandle* rowCellStyle = read.CellStyle;
    const int64_t objectCells = read.ObjectCells;
    ODSCellRecords& cells = read.Cells;
    if (rowsLeft <= 0) return;
    table.Row += static_cast<int32_t>(repeat);
    if (rowCellStyle == owner.CellStyles().DefaultStyle()) rowCellStyle = nullptr;
    // The cells written without content or a style of their own whose columns' default cell
    // style differs from the row's format.
    int64_t columnCells = 0;
    bool columnsStyled = false;
    if (!columnStyles.empty() || rowCellStyle) {
      columnCells = UnlikeRowCells(cells, rowCellStyle);
      if (columnCells > 0 && repeat > kOdsColumnStyledRows && objectCells == 0) {
        // A long run of rows with nothing else in them (a producer's rows down to the sheet's
        // end) styles the columns instead.
        StyleColumnsToTheEnd(table, cells);
        columnCells = 0;
        columnsStyled = true;
      } else if (columnCells > 0 && !rowCellStyle) {
        // An empty run to the row's end (a producer's whole-row format over its columns'
        // default styles) gives the row the style most of its columns have, when that makes
        // fewer cells.
        int64_t width = 0;
        for (const ODSCellRecord& record : cells) width += record.Repeat;
        const ODSCellRecord& last = cells.back();
        if (!last.MakesObject() && !last.RowFormat && last.Drawings.empty() &&
            width > kMaxColumnIndex) {
          if (SpreadSheetCellStyleHandle* most =
                  MostColumnsStyle(width - last.Repeat, last.Repeat)) {
            const int64_t fewer = UnlikeRowCells(cells, most);
            if (fewer < columnCells) {
              rowCellStyle = most;
              columnCells = fewer;
            }
          }
        }
      }
    }
    // Rows to the sheet's end that hold nothing but their format (a producer's format of
    // every row from here on) give it to the columns instead of a million rows, when every
    // row before has a format of its own, which a column's does not change.
    if (rowCellStyle && objectCells == 0 && columnCells == 0 && !hidden &&
        repeat > kOdsColumnStyledRows && row + repeat > kMaxRowIndex && !table.RowWithoutFormat &&
        std::all_of(cells.begin(), cells.end(),
                    [](const ODSCellRecord& c) { return c.Drawings.empty(); })) {
      // The columns just given the default cell style of the empty cells the rows write keep
      // it; the others, and those of the run that is the row's format, take the format.
      SpreadSheetTableColumns& columns = sheet->Columns();
      int64_t c = 0;
      for (const ODSCellRecord& record : cells) {
        const int64_t end = std::min<int64_t>(c + record.Repeat, int64_t{kMaxColumnIndex} + 1);
        for (; c < end; ++c)
          if (!columnsStyled || record.RowFormat || !ColumnStyle(c))
            columns.CreateColumn(static_cast<int32_t>(c))->Style().SetHandle(rowCellStyle);
      }
      for (; c <= kMaxColumnIndex; ++c)
        columns.CreateColumn(static_cast<int32_t>(c))->Style().SetHandle(rowCellStyle);
      rowCellStyle = nullptr;
    }
    if (!rowCellStyle) table.RowWithoutFormat = true;
    // Every repetition gets the row's content; count what that makes before making it.
    const int64_t total = (objectCells + columnCells) * repeat;
    if (total > 0) {
      cellCount += total;
      const int64_t limit = std::min<int64_t>(owner.MaxCells, kMaxFormulaRecordCells);
      if (cellCount > limit) Resource(u"sqeSpreadSheetTooManyCells", core::IntToStr(limit));
    }
    // Empty cells in the style around them only move the position.
    const bool makesCells =
        columnCells > 0 || std::any_of(cells.begin(), cells.end(), [](const ODSCellRecord& c) {
          return c.MakesObject() || !c.Drawings.empty();
        });
    const bool sized = rowStyle && !rowStyle->IsDefault();
    if (sized && !hidden && !rowCellStyle && !makesCells) {
      if (table.PlainCount > 0 &&
          (table.PlainSize != rowStyle->Size || table.PlainStyle->AutoSize != rowStyle->AutoSize ||
           table.PlainStart + table.PlainCount != row))
        MakePlainRows(table, false);
      if (table.PlainCount == 0) {
        table.PlainStart = row;
        table.PlainSize = rowStyle->Size;
        table.PlainStyle = rowStyle;
      }
      table.PlainCount += static_cast<int32_t>(repeat);
      return;
    }
    MakePlainRows(table, false);
    if (!sized) table.DefaultHeightUsed = true;
    if (hidden || rowCellStyle || sized) {
      SpreadSheetTableRows& rows = sheet->Rows();
      for (int64_t r = 0; r < repeat; ++r) {
        SpreadSheetTableRow* item = rows.CreateRow(static_cast<int32_t>(row + r));
        // The height first: setting it shows the row.
        if (rowStyle) rowStyle->ApplyTo(*item);
        if (hidden) item->SetVisible(false);
        if (rowCellStyle) item->Style().SetHandle(rowCellStyle);
      }
    }
    for (int64_t r = 0; makesCells && r < repeat; ++r) {
      int64_t c = 0;
      SpreadSheetTableRow* rowItem = nullptr;
      for (ODSCellRecord& record : cells) {
        if (!record.MakesObject() && (record.Drawings.empty() || r > 0)) {
          if (columnCells > 0 && !record.RowFormat &&
              ColumnsUnlike(c, record.Repeat, rowCellStyle) > 0) {
            // (A cell in its column's style that is the row's makes nothing.)
            for (int64_t k = 0; k < record.Repeat; ++k, ++c)
              MakeCell(sheet, static_cast<int32_t>(row + r), static_cast<int32_t>(c), record,
                       rowCellStyle, rowItem, false);
            continue;
          }
          c += record.Repeat;
          continue;
        }
        for (int64_t k = 0; k < record.Repeat; ++k, ++c) {
          MakeCell(sheet, static_cast<int32_t>(row + r), static_cast<int32_t>(c), record,
                   rowCellStyle, rowItem, r + 1 == repeat && k + 1 == record.Repeat);
          // A cell's drawings once, at its first place.
          if (r == 0 && k == 0 && !record.Drawings.empty()) {
            rowItem = nullptr;
            for (const ods::Element& drawing : record.Drawings)
              AddDrawing(table, drawing,
                         sheet->CreateCell(static_cast<int32_t>(row), static_cast<int32_t>(c)));
          }
        }
      }
    }
  }
  // A cell of the sheet; `rowItem`, the row's item once a cell of it is made here, makes the
  // cells after it without looking the row up again (unless the history records each cell).
  static SpreadSheetCell* NewCell(SpreadSheetTableView* sheet, int32_t row, int32_t column,
                                  SpreadSheetTableRow*& rowItem) {
    if (rowItem) return rowItem->CreateCell(column);
    SpreadSheetCell* cell = sheet->CreateCell(row, column);
    if (!sheet->SpreadSheet()->History().CanAddCommand()) rowItem = sheet->Rows().Items(row);
    return cell;
  }

  // A day count since 1899-12-30 as a serial of the workbook's date system: the 1904 system
  // counts from 1904-01-01; the 1900 system counts a 29 February 1900, so its serials of
  // the days from 1900-01-01 to 1900-02-28 are one lower. A duration (a time of day, a span
  // of days) is the same in both. Values beyond the dates stay numbers.
  void SetODSDateTime(SpreadSheetCell* cell, double days, bool duration) const {
    const double serial = duration                 ? days
                          : date1904               ? days - 1462
                          : days >= 1 && days < 61 ? days - 1
                                                   : days;
    // The cell takes a calendar value, whose days before 1900-03-01 it counts one lower.
    try {
      if (serial >= 60 && serial < 61)
        cell->SetAsFloat(serial);
      else
        cell->SetAsDateTime(serial >= 0 && serial < 60 ? serial + 1 : serial);
    } catch (const core::ConvertException&) {
      cell->SetAsFloat(serial);
    }
  }

  // `last`: the record's last cell, which takes its formula text rather than a copy.
  void MakeCell(SpreadSheetTableView* sheet, int32_t row, int32_t column, ODSCellRecord& record,
                SpreadSheetCellStyleHandle* rowCellStyle, SpreadSheetTableRow*& rowItem,
                bool last) {
    using Kind = ODSCellRecord::Kind;
    if (record.ColumnsSpanned > 1 || record.RowsSpanned > 1) {
      // Merging may take cells away: the row is looked up again after it.
      rowItem = nullptr;
      const Area area{column, row,
                      static_cast<int32_t>(std::min<int64_t>(
                          int64_t{column} + record.ColumnsSpanned - 1, kMaxColumnIndex)),
                      static_cast<int32_t>(
                          std::min<int64_t>(int64_t{row} + record.RowsSpanned - 1, kMaxRowIndex))};
      sheet->MergedCells().Add(area);
    }
    // A cell without a style of its own takes its column's; an empty one in the style around
    // it makes nothing.
    SpreadSheetCellStyleHandle* defaultStyle = owner.CellStyles().DefaultStyle();
    SpreadSheetCellStyleHandle* columnStyle = ColumnStyle(column);
    SpreadSheetCellStyleHandle* style = record.Style  ? record.Style
                                        : columnStyle ? columnStyle
                                                      : defaultStyle;
    SpreadSheetCellStyleHandle* around = rowCellStyle ? rowCellStyle : defaultStyle;
    if (!record.HasContent() && style == around) return;
    SpreadSheetCell* cell = NewCell(sheet, row, column, rowItem);
    if (style != defaultStyle) cell->SetStyleHandle(style);
    switch (record.ValueKind) {
      case Kind::Number:
        cell->SetAsFloat(record.Number);
        break;
      case Kind::Currency:
        cell->SetAsCurrency(static_cast<int64_t>(record.Number));
        // The built-in currency format a currency value gives its cell yields to the cell's
        // style, whose data style shows the amount (and its own symbol).
        cell->SetStyleHandle(style);
        break;
      case Kind::DateTime:
      case Kind::Duration:
        SetODSDateTime(cell, record.Number, record.ValueKind == Kind::Duration);
        break;
      case Kind::Boolean:
        cell->SetAsBoolean(record.Boolean);
        break;
      case Kind::Text:
        if (record.Runs.empty()) {
          // A text that starts with an apostrophe shows it: it gains the typed-text marker
          // (a formula's stored result is no typed text).
          if (record.Formula.empty() && TextNeedsMarker(record.Text, false))
            cell->SetAsString(TextWithMarker(record.Text));
          else
            cell->SetAsString(record.Text);
        } else {
          auto* rich = new SpreadSheetFormattedSharedString(record.Text);
          for (const auto& [start, font] : record.Runs) {
            SpreadSheetFormattedSharedStringRun* run = rich->Runs().Add();
            run->SetStartIndex(start);
            run->SetFontHandle(font ? font : style->Font());
          }
          cell->SetAsSharedString(owner.SpreadSheet()->StringTable().Add(rich));
        }
        break;
      case Kind::Error:
        cell->SetAsError(static_cast<SpreadSheetFormulaErrorCode>(static_cast<int>(record.Number)));
        break;
      case Kind::None:
        break;
    }
    if (!record.Hyperlink.empty()) hyperlinks.push_back({sheet, row, column, record.Hyperlink});
    if (record.Formula.empty()) return;
    const bool isArray = record.MatrixColumns > 0 && record.MatrixRows > 0;
    Area reference{column, row, column, row};
    if (isArray) {
      reference.Right = static_cast<int32_t>(
          std::min<int64_t>(int64_t{column} + record.MatrixColumns - 1, kMaxColumnIndex));
      reference.Bottom = static_cast<int32_t>(
          std::min<int64_t>(int64_t{row} + record.MatrixRows - 1, kMaxRowIndex));
      owner.CountArrayElements(reference);
    }
    if (!isArray) {
      formulas.AddPlain(cell, record.Formula);
      return;
    }
    if (!last) {
      formulas.Add(cell, record.Formula, reference, false, isArray);
      return;
    }
    formulas.Add(cell, u"", reference, false, isArray)->Formula = std::move(record.Formula);
    record.Formula.clear();
  }
};

SpreadSheetODSReader::SpreadSheetODSReader(CustomSpreadSheet* book, core::Stream& stream)
    : SpreadSheetCustomReader(book, stream, 1), impl_(std::make_unique<Impl>(*this)) {}

SpreadSheetODSReader::~SpreadSheetODSReader() = default;

bool SpreadSheetODSReader::CheckMimeType() {
  const std::string mime = impl_->MimeType();
  return mime == kSpreadsheetMime || mime == kTemplateMime;
}

void SpreadSheetODSReader::ReadData() {
  try {
    if (!CheckMimeType()) {
      impl_->Resource(u"sqeSpreadSheetUnsupportedDocumentType", u"");
      return;
    }
    // An encrypted content part is no damage: the message says what it is.
    if (impl_->ContentIsEncrypted()) {
      impl_->Resource(u"sqeSpreadSheetDocumentIsEncrypted", u"");
      return;
    }
    // The styles part comes before the content, whose automatic styles build on it; a
    // package may leave it out.
    if (impl_->zip->Find(u"styles.xml") >= 0) impl_->ReadStylesPart();
    impl_->ReadContent();
    SpreadSheet()->OptionsView().SetDateTimeSystem(
        impl_->date1904 ? SpreadSheetDateTimeSystem::dts1904 : SpreadSheetDateTimeSystem::dts1900);
    SpreadSheet()->OptionsBehavior().IterativeCalculation = impl_->iterate;
    // Protected last: the sheets are added first.
    SpreadSheet()->OptionsBehavior().SetProtected(impl_->structureProtected);
    SpreadSheet()->OptionsBehavior().SetIterativeCalculationMaxCount(impl_->iterationSteps);
    SpreadSheetFileCalculation& calculation = SpreadSheet()->FileCalculation;
    calculation.Iterate = impl_->iterate;
    calculation.IterateCount = std::max(1, impl_->iterationSteps);
    calculation.IterateDelta = impl_->iterationDelta;
    impl_->ReadSettingsAndMetadata();
    try {
      impl_->ResolveHyperlinks();
      impl_->formulas.ResolveReferences();
    } catch (const SpreadSheetReaderError&) {
      throw;
    } catch (const core::Exception& e) {
      DoError(e.Message(), Msg::ssmtError);
    }
  } catch (const SpreadSheetError&) {
    throw;
  } catch (const core::Exception& e) {
    // The archive's and the XML reader's own failures (damage, bounds) end the load too.
    throw SpreadSheetReaderError(e.Message());
  }
}

// ---- The format ----------------------------------------------------------------------------

const SpreadSheetODSFormat& SpreadSheetODSFormat::Instance() {
  static const SpreadSheetODSFormat format;
  return format;
}

bool SpreadSheetODSFormat::CanReadFromStream(core::Stream& stream) const {
  const int64_t position = stream.Position();
  bool ok = false;
  try {
    SpreadSheetODSReader reader(nullptr, stream);
    ok = reader.CheckMimeType();
  } catch (const std::exception&) {
    ok = false;
  }
  stream.Seek(position, core::SeekOrigin::Begin);
  return ok;
}

std::unique_ptr<SpreadSheetFormatSettings> SpreadSheetODSFormat::CreateFormatSettings() const {
  return std::make_unique<SpreadSheetODSFormatSettings>();
}

std::unique_ptr<SpreadSheetCustomReader> SpreadSheetODSFormat::CreateReader(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetODSReader>(book, stream);
}

}  // namespace qv::sheet
