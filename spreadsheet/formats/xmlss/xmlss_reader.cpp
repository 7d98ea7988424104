// The XML Spreadsheet 2003 reader.
#include "spreadsheet/formats/xmlss/xmlss_reader.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/storage/xml_event_reader.h"
#include "platform/storage/xml_values.h"
#include "spreadsheet/formats/xmlss/xmlss_vocabulary.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_text_records.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

using platform::storage::XmlEventReader;
using platform::storage::XmlNodeType;
using V = XMLSSVocabulary;
using PO = SpreadSheetClipboardPasteOption;

namespace {

// The namespaces in the string type that attribute lookups take. HasEmpty also compares against
// them to find the prefix.
const String kSSNs = core::U16(xmlss_ns::kSpreadsheet);
const String kExcelNs = core::U16(xmlss_ns::kExcel);
const String kHtmlNs = core::U16(xmlss_ns::kHtml);

// Reads from the stream's current position to its end, in blocks of 64 KiB, since the XML reader
// takes the whole document as one byte array. A count of zero or less ends the loop, so an empty
// stream gives an empty array.
std::vector<uint8_t> XmlssReadAll(core::Stream& stream) {
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  for (;;) {
    const int64_t n = stream.Read(block, sizeof block);
    if (n <= 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  return bytes;
}

// A whole number for Index, MergeAcross and MergeDown: anything else stops the read.
int32_t XmlssRequiredInteger(StringView text) {
  // INT32_MIN serves as the mark for unreadable text, so a document that really holds that number
  // is refused too. The exception leaves ReadData as a SpreadSheetReaderError.
  const int32_t value = V::IntegerFromText(text, INT32_MIN);
  if (value == INT32_MIN)
    throw core::ConvertException(u"'" + String(text) + u"' is not a valid integer value");
  return value;
}

// "RC", "R[1]C[-2]", "R2C3" (absolute), and an area of two such parts, relative to the
// cell; false for any other text.
bool XmlssParseR1C1Part(StringView text, int32_t row, int32_t column, int32_t& r, int32_t& c) {
  // One position runs through the whole text; the lambda moves it past the number it reads, and
  // the checks below go on from there.
  size_t i = 0;
  // Reads what follows R or C in one of three forms: a bracketed offset from base, a plain 1-based
  // number, or nothing, which means base itself. With base 4, "[-2]" gives 2, "3" gives 2 and an
  // empty part gives 4.
  const auto number = [&](int32_t base, int32_t& out) {
    if (i < text.size() && text[i] == u'[') {
      ++i;
      bool negative = false;
      if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
      int64_t v = 0;
      size_t start = i;
      // The limit stops the loop once the value has eight digits, so it fits 32 bits even after
      // base is added. A digit left over then fails the bracket test below.
      while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && v < 10'000'000)
        v = v * 10 + (text[i++] - u'0');
      // At least one digit and the closing bracket are required, so "R[]C" and "R[1C" are refused.
      if (i == start || i >= text.size() || text[i] != u']') return false;
      ++i;
      out = base + static_cast<int32_t>(negative ? -v : v);
      return true;
    }
    int64_t v = 0;
    size_t start = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && v < 10'000'000)
      v = v * 10 + (text[i++] - u'0');
    // A plain number is 1-based: "R2" gives row 1. "R0" gives -1, which XmlssParseRelativeArea
    // turns down by its range check.
    out = i == start ? base : static_cast<int32_t>(v - 1);
    return true;
  };
  if (i >= text.size() || (text[i] != u'R' && text[i] != u'r')) return false;
  ++i;
  if (!number(row, r)) return false;
  if (i >= text.size() || (text[i] != u'C' && text[i] != u'c')) return false;
  ++i;
  if (!number(column, c)) return false;
  // The whole text must have been used; anything after the column part makes the reference
  // invalid.
  return i == text.size();
}

// Resolves an array range against the cell that carries it. From C1, row 0 and column 2,
// "RC:R[1]C" gives the area {2, 0, 2, 1}. On false the contents of area are not to be used.
bool XmlssParseRelativeArea(StringView text, int32_t row, int32_t column, Area& area) {
  const size_t colon = text.find(u':');
  int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  // Without a colon the length is npos, so substr takes the whole text as the first part.
  if (!XmlssParseR1C1Part(text.substr(0, colon), row, column, r1, c1)) return false;
  if (colon == StringView::npos) {
    r2 = r1;
    c2 = c1;
  } else if (!XmlssParseR1C1Part(text.substr(colon + 1), row, column, r2, c2)) {
    return false;
  }
  // The corners may come in either order; sorting them keeps left and top the smaller ones.
  area = Area{std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2)};
  // Offsets can lead off the sheet, for example "R[-1]C" in the first row, so the limits are
  // checked after the corners are resolved.
  return area.Left >= 0 && area.Top >= 0 && area.Right <= kMaxColumnIndex &&
         area.Bottom <= kMaxRowIndex;
}

}  // namespace

// Types the reader's state holds (named, so the state may hold them).
namespace xmlss_reader_detail {

// Element walks over the pull reader: a handler either walks the element's children or
// leaves it, which skips it with its content.
class XmlssWalker {
 public:
  // Blank text is kept because a run of a space alone, or a cell of blanks, is content here. The
  // indentation between other elements does no harm, as handlers without onText ignore it.
  explicit XmlssWalker(std::vector<uint8_t> bytes)
      : reader_(std::move(bytes), u"XML Spreadsheet", platform::storage::XmlBlankText::Keep) {}

  // Goes past whatever stands before the first element, such as the XML declaration. False means
  // the document ended without an element.
  bool ReadRoot() {
    while (Read())
      if (reader_.NodeType() == XmlNodeType::Element) return true;
    return false;
  }
  std::string_view Name() const { return reader_.LocalNameUtf8(); }
  // GetAttribute gives an empty string both for a missing attribute and for an empty one, so an
  // empty result needs the second lookup. The difference matters for Index: missing means the next
  // place, empty is an error.
  bool Has(const String& ns, StringView name) const {
    return !reader_.GetAttribute(name, ns).empty() || HasEmpty(ns, name);
  }
  String Attr(const String& ns, StringView name) const { return reader_.GetAttribute(name, ns); }
  String SS(StringView name) const { return reader_.GetAttribute(name, kSSNs); }
  bool HasSS(StringView name) const { return Has(kSSNs, name); }

  // `onElement` at each child element's start, `onText` for each text node.
  void Children(const std::function<void(std::string_view)>& onElement,
                const std::function<void(StringView)>& onText = {}) {
    // An empty element has no end tag to wait for; without this return the loop would run on into
    // the elements after it.
    if (reader_.IsEmptyElement()) return;
    // The end tag is reported at the same depth as its start, so a nested element of the same name
    // does not end the walk early.
    const int32_t depth = reader_.Depth();
    while (Read()) {
      const XmlNodeType type = reader_.NodeType();
      if (type == XmlNodeType::EndElement && reader_.Depth() == depth) return;
      if (type == XmlNodeType::Element) {
        // If the count has not moved after the handler, it left the element alone and the walker
        // skips the content. A handler that walks its element must walk to the end, which Children
        // and Skip do. It must also take the attributes before that, while the reader still stands
        // on the start tag.
        const uint64_t at = reads_;
        onElement(reader_.LocalNameUtf8());
        if (reads_ == at) Skip();
      } else if ((type == XmlNodeType::Text || type == XmlNodeType::CData ||
                  type == XmlNodeType::SignificantWhitespace) &&
                 onText) {
        onText(reader_.Value());
      }
    }
  }
  // Leaves the reader on the element's own end tag, the same place where Children stops.
  void Skip() {
    if (reader_.IsEmptyElement()) return;
    const int32_t depth = reader_.Depth();
    while (Read())
      if (reader_.NodeType() == XmlNodeType::EndElement && reader_.Depth() == depth) return;
  }

 private:
  bool HasEmpty(const String& ns, StringView name) const {
    // An attribute present with an empty value.
    std::string value;
    const std::string qualified = (ns == kSSNs      ? "ss:"
                                   : ns == kExcelNs ? "x:"
                                   : ns == kHtmlNs  ? "html:"
                                                    : "") +
                                  core::U8(name);
    return reader_.GetAttributeUtf8(qualified, value);
  }
  // Each step through the document goes through here, which keeps the count in reads_ right and
  // turns malformed XML into an exception. False therefore means a proper end of the document.
  bool Read() {
    ++reads_;
    if (reader_.Read()) return true;
    if (reader_.ReadState() == platform::storage::XmlReadState::Error)
      throw SpreadSheetReaderError(reader_.ErrorMessage());
    return false;
  }
  XmlEventReader reader_;
  // Counts the steps taken; Children compares it before and after a handler.
  uint64_t reads_ = 0;
};

// Text with its runs (1-based starts) and the fonts they carry.
struct XmlssFormattedString {
  String Text;
  struct Run {
    // The position of the run's first character, counted from 1.
    int32_t Start;
    // The handle that AddFont returned; this struct does not release it.
    SpreadSheetFontHandle* Font;
  };
  std::vector<Run> Runs;
};

}  // namespace xmlss_reader_detail

using xmlss_reader_detail::XmlssFormattedString;
using xmlss_reader_detail::XmlssWalker;

// Holds the state of one ReadData call and walks the document once, front to back. ReadWorkbook
// hands each element to its method: styles go into a map by their ID, a worksheet picks or makes
// the sheet, and its table, columns, rows and cells are written to the sheet as they are met.
// Formulas are just collected on the way and resolved by ReadData at the end. Loading and pasting
// share this path and differ through pasteMode, the anchor and Allowed.
class SpreadSheetXMLSSReader::Impl {
 public:
  Impl(SpreadSheetXMLSSReader& owner, XmlssWalker& w)
      : owner(owner), w(w), book(*owner.SpreadSheet()), formulas(owner.SpreadSheet()) {
    // A formula that does not parse loses only itself: its cell keeps the value read.
    formulas.OnInvalidFormula = [&owner](StringView message) {
      owner.DoError(message, SpreadSheetMessageType::ssmtWarning);
    };
  }
  // Gives back the reference that ReadStyle took for each entry of the map.
  ~Impl() {
    for (auto& [id, style] : styles) style->Release();
  }

  SpreadSheetXMLSSReader& owner;
  // The walker is a local of ReadData. When a read throws, it is gone before the handler destroys
  // this object, so the destructor must not use it.
  XmlssWalker& w;
  CustomSpreadSheet& book;
  // Formulas wait here until the whole document is read, because one may refer to cells or sheets
  // that come later.
  SpreadSheetFormulaAsTextInfoList formulas;
  // Finished styles by their ID in the document, each with a reference held by this map.
  std::map<String, SpreadSheetCellStyleHandle*> styles;
  SpreadSheetXMLSSReaderSettings& settings() { return owner.settings_; }
  // Set by ReadData before the walk; true when the settings name a target view.
  bool pasteMode = false;
  // A paste has one target, so the worksheets after the first are passed over.
  bool worksheetRead = false;
  int64_t cellCount = 0;

  // A load takes everything, so the options matter only in a paste. cpoSkipBlanks restricts a
  // paste instead of allowing something, so it is asked for directly, together with pasteMode.
  bool Allowed(PO option) { return !pasteMode || HasPasteOption(settings().Options, option); }

  // Cells and the copies of a spanned record count against the load's limit.
  void CountCell() {
    // The count goes up before the test: with a limit of 100 the hundredth cell passes and the
    // next one throws. A short document with large spans is stopped this way before it fills the
    // memory.
    if (++cellCount > owner.MaxCells)
      throw SpreadSheetReaderError(core::Format(SpreadSheetText(u"sqeSpreadSheetTooManyCells"),
                                                {core::IntToStr(owner.MaxCells)}));
  }

  // There is one pass, so order in the document counts: a cell finds its style only if Styles came
  // before its Worksheet. Other elements are left unread, and the walker skips them.
  void ReadWorkbook() {
    w.Children([&](std::string_view name) {
      if (name == "Styles") {
        w.Children([&](std::string_view child) {
          if (child == "Style") ReadStyle();
        });
      } else if (name == "Names") {
        ReadNames(nullptr);
      } else if (name == "Worksheet") {
        ReadWorksheet();
      }
    });
  }

  // ---- Styles

  void ReadStyle() {
    const String id = w.SS(u"ID");
    // IDs must be unique, as cells refer to styles by them; a second definition stops the read.
    if (styles.count(id))
      throw SpreadSheetReaderError(u"The \"" + id + u"\" style is defined twice");
    String parent = w.SS(u"Parent");
    // A style without a parent builds on the document's own "Default" style. That style itself, or
    // one whose parent has not been read yet, starts from the workbook's default.
    if (!w.HasSS(u"Parent")) parent = u"Default";
    SpreadSheetCellStyles& cellStyles = book.CellStyles();
    const auto found = styles.find(parent);
    const SpreadSheetCellStyleHandle* base =
        found != styles.end() ? found->second : cellStyles.DefaultStyle();
    // The clone keeps the parent unchanged. Until AddCellStyle takes it, it belongs to this
    // method, and the handler below deletes it on a fault.
    SpreadSheetCellStyleHandle* style = base->Clone();
    try {
      w.Children([&](std::string_view name) {
        if (name == "Alignment") {
          if (w.HasSS(u"Horizontal"))
            style->SetAlignHorz(V::AlignHorzFromName(w.SS(u"Horizontal")));
          if (w.HasSS(u"Vertical")) style->SetAlignVert(V::AlignVertFromName(w.SS(u"Vertical")));
          // This is set even when Indent is missing, so an Alignment element without it puts the
          // indent back to 0 and drops the parent's.
          style->SetAlignHorzIndent(V::IntegerFromText(w.SS(u"Indent"), 0));
          SpreadSheetCellStates states = style->States();
          if (w.HasSS(u"ShrinkToFit"))
            states = WithState(states, SpreadSheetCellState::csShrinkToFit,
                               V::BooleanFromText(w.SS(u"ShrinkToFit")));
          if (w.HasSS(u"WrapText"))
            states = WithState(states, SpreadSheetCellState::csWordWrap,
                               V::BooleanFromText(w.SS(u"WrapText")));
          style->SetStates(states);
        } else if (name == "Borders") {
          // Owned here until interned: a fault inside the element frees it.
          std::unique_ptr<SpreadSheetBordersHandle> borders(
              cellStyles.Borders().DefaultBorders()->Clone());
          // The borders start from the defaults, not from the parent's, so a Borders element
          // replaces the whole set and a side it does not name has no border of its own.
          w.Children([&](std::string_view child) {
            if (child != "Border") return;
            Border side;
            // A border with an unknown position is passed over; the other sides are still read.
            if (!V::TryBorderPositionFromName(w.SS(u"Position"), side)) return;
            const auto s = static_cast<size_t>(side);
            if (w.HasSS(u"Color")) borders->BorderColor[s] = ColorFromText(w.SS(u"Color"));
            borders->BorderStyle[s] =
                V::BorderStyleFrom(w.SS(u"LineStyle"), V::IntegerFromText(w.SS(u"Weight"), 0));
          });
          // Ownership goes to AddBorders here, and the style uses the handle that comes back.
          style->SetBorders(owner.AddBorders(borders.release()));
        } else if (name == "Font") {
          // The clone carries the parent's name, colour and style bits, so the attributes below
          // change just what the element names.
          SpreadSheetFontHandle* font = style->Font()->Clone();
          if (w.HasSS(u"FontName")) font->Name = w.SS(u"FontName");
          if (w.HasSS(u"Color")) font->Color = ColorFromText(w.SS(u"Color"));
          // The value is held to 0..255 before the cast; without that 256 would wrap round to 0.
          // Unreadable text counts as 1.
          if (w.Has(kExcelNs, u"CharSet"))
            font->Charset = static_cast<uint8_t>(
                std::clamp(V::IntegerFromText(w.Attr(kExcelNs, u"CharSet"), 1), 0, 255));
          // A missing attribute keeps the inherited bit, while a false one clears it, so a child
          // can switch off its parent's bold.
          const auto flag = [&](StringView attr, FontStyle bit) {
            if (w.HasSS(attr))
              font->Style = WithStyle(font->Style, bit, V::BooleanFromText(w.SS(attr)));
          };
          flag(u"Bold", FontStyle::fsBold);
          flag(u"Italic", FontStyle::fsItalic);
          flag(u"StrikeThrough", FontStyle::fsStrikeOut);
          // There is one underline bit, so each value but "None" sets it, "Double" included.
          if (w.HasSS(u"Underline"))
            font->Style =
                WithStyle(font->Style, FontStyle::fsUnderline, w.SS(u"Underline") != u"None");
          // The size is not inherited: a Font element without Size gives 10 even under a parent
          // with 20. The clamp keeps it within 1 to 409.
          font->Size = std::clamp(V::IntegerFromText(w.SS(u"Size"), 10), 1, 409);
          style->SetFont(owner.AddFont(font));
        } else if (name == "Interior") {
          SpreadSheetBrushHandle* brush = style->Brush()->Clone();
          if (w.HasSS(u"Color")) brush->BackgroundColor = ColorFromText(w.SS(u"Color"));
          if (w.HasSS(u"PatternColor"))
            brush->ForegroundColor = ColorFromText(w.SS(u"PatternColor"));
          if (w.HasSS(u"Pattern")) brush->Style = V::FillPatternFromName(w.SS(u"Pattern"));
          style->SetBrush(owner.AddBrush(brush));
        } else if (name == "NumberFormat") {
          if (w.HasSS(u"Format")) style->SetDataFormat(NumberFormat(w.SS(u"Format")));
        } else if (name == "Protection") {
          // The lock is one of several state bits, so the present states are taken over and just
          // this bit is set or cleared.
          if (w.HasSS(u"Protected"))
            style->SetStates(WithState(style->States(), SpreadSheetCellState::csLocked,
                                       V::BooleanFromText(w.SS(u"Protected"))));
        }
      });
    } catch (...) {
      // The style was not handed over yet at any point where the block can throw, so it is deleted
      // once here.
      delete style;
      throw;
    }
    // AddCellStyle may give back another handle than the one passed in, so style is not used after
    // this line.
    SpreadSheetCellStyleHandle* interned = owner.AddCellStyle(style);
    // The reference keeps the style alive until the destructor, even if no cell takes it.
    interned->AddRef();
    styles.emplace(id, interned);
  }

  // The document's 010203 is the default colour written out.
  static Color ColorFromText(StringView text) {
    // The first pair of digits is the low byte, so "010203" reads as 0x030201, the value tested
    // below. A real colour of that value becomes the default too.
    const Color color = V::ColorFromText(text);
    return color == 0x030201 ? clDefault : color;
  }

  // Tries three sources in turn: names that stand for a built-in format number, names that stand
  // for a fixed code, and last the text as a format code itself. The names must match exactly, so
  // "percent" would be taken as a code.
  SpreadSheetFormatHandle* NumberFormat(const String& text) {
    static const std::map<String, int32_t> kNamedIds = {
        {u"General Date", 22}, {u"Long Date", 15},   {u"Medium Date", 15}, {u"Short Date", 14},
        {u"Long Time", 19},    {u"Medium Time", 18}, {u"Short Time", 20},  {u"Currency", 8},
        {u"Fixed", 2},         {u"Standard", 4},     {u"Percent", 10},     {u"Scientific", 11}};
    static const std::map<String, String> kNamedCodes = {
        {u"Euro Currency", u"[$\u20AC-2]\\ ###,000_);[Red]\\([$\u20AC-2]\\ ###,000\\)"},
        {u"Yes/No", u"\"Yes\";\"Yes\";\"No\""},
        {u"True/False", u"\"True\";\"True\";\"False\""},
        {u"On/Off", u"\"On\";\"On\";\"Off\""}};
    // A built-in format goes by its number with an empty code: "Percent" becomes number 10.
    if (const auto it = kNamedIds.find(text); it != kNamedIds.end())
      return owner.AddNumberFormat(u"", it->second);
    // With a code the number is -1, which leaves the code to identify the format.
    if (const auto it = kNamedCodes.find(text); it != kNamedCodes.end())
      return owner.AddNumberFormat(it->second, -1);
    return owner.AddNumberFormat(text, -1);
  }

  // Gives null for an unknown ID; the callers then leave the style of the column, row or cell as
  // it is. The handle stays with the map.
  SpreadSheetCellStyleHandle* FindStyle(const String& id) const {
    const auto it = styles.find(id);
    return it == styles.end() ? nullptr : it->second;
  }

  // ---- Names

  void ReadNames(SpreadSheetCustomView* scope) {
    w.Children([&](std::string_view name) {
      if (name != "NamedRange" || !w.HasSS(u"Name") || !w.HasSS(u"RefersTo")) return;
      const String caption = w.SS(u"Name");
      SpreadSheetDefinedNames& names = book.DefinedNames();
      try {
        // The first definition of a name within a scope stands; a later one, or one already in the
        // workbook, is not added. The sheet and the workbook may hold the same name.
        if (names.IsValidName(caption) && !names.Contains(caption, scope))
          names.Add(caption, w.SS(u"RefersTo"), scope);
      } catch (const core::Exception&) {
        // An invalid name or reference is skipped.
      }
    });
  }

  // ---- Worksheets

  SpreadSheetTableView* sheet = nullptr;
  // The flags decide where the style of a column or row goes: onto the record itself when full,
  // otherwise onto the cells inside dataArea.
  bool fullColumns = false, fullRows = false;
  // The next free place in the document, counted from 0 and without the anchor. columnIndex serves
  // the Column records first and then the cells, starting over for each row.
  int32_t columnIndex = 0, rowIndex = 0;
  // The table's area in sheet positions, anchor included.
  Area dataArea{0, 0, 0, 0};

  void ReadWorksheet() {
    // A paste writes into the view it was given and ignores the name of the source sheet. A load
    // makes a sheet for each worksheet and passes over one without a name.
    if (pasteMode) {
      if (worksheetRead) return;
      sheet = settings().TargetView;
    } else {
      if (!w.HasSS(u"Name")) return;
      sheet = dynamic_cast<SpreadSheetTableView*>(owner.AddTableView(w.SS(u"Name")));
      if (!sheet) return;
    }
    worksheetRead = true;
    rowIndex = 0;
    w.Children([&](std::string_view name) {
      if (name == "Names")
        ReadNames(sheet);
      else if (name == "Table")
        ReadTable();
      else if (name == "PivotTable")  // not read
        book.DroppedContent.Add(core::DroppedContentKind::PivotTable);
    });
  }

  void ReadTable() {
    // A missing flag is false, "0" is false, and text that is no number counts as 1, so as true.
    const auto fullFlag = [&](StringView attr) {
      if (!w.Has(kExcelNs, attr)) return false;
      return V::IntegerFromText(w.Attr(kExcelNs, attr), 1) != 0;
    };
    fullColumns = fullFlag(u"FullColumns");
    fullRows = fullFlag(u"FullRows");
    if (pasteMode) {
      // The caller has already moved this area to the anchor, so nothing is added here.
      dataArea = settings().ActualDataArea;
    } else {
      // The defaults are set before the columns and rows are read. They belong to the whole sheet,
      // so a paste leaves them alone.
      if (w.HasSS(u"DefaultColumnWidth"))
        sheet->Options().SetDefaultColumnWidth(V::PixelsFromPointsText(
            w.SS(u"DefaultColumnWidth"), sheet->Options().DefaultColumnWidth()));
      if (w.HasSS(u"DefaultRowHeight"))
        sheet->Options().SetDefaultRowHeight(V::PixelsFromPointsText(
            w.SS(u"DefaultRowHeight"), sheet->Options().DefaultRowHeight()));
      // A missing count is 1. The area holds last indexes, so 3 columns and 10 rows give {0, 0, 2,
      // 9}; the clamp keeps a count of 0 or a huge one on the sheet.
      const int32_t columns = V::IntegerFromText(w.SS(u"ExpandedColumnCount"), 1);
      const int32_t rows = V::IntegerFromText(w.SS(u"ExpandedRowCount"), 1);
      dataArea = Area{0, 0, std::clamp(columns - 1, 0, kMaxColumnIndex),
                      std::clamp(rows - 1, 0, kMaxRowIndex)};
    }
    columnIndex = 0;
    rowIndex = 0;
    w.Children([&](std::string_view name) {
      if (name == "Column")
        ReadColumn();
      else if (name == "Row")
        ReadRow();
    });
  }

  // The anchor is 0 for a load, so the position in the document is then the position on the sheet.
  int32_t AnchorColumn() const { return pasteMode ? owner.settings_.TargetAnchor.X : 0; }
  int32_t AnchorRow() const { return pasteMode ? owner.settings_.TargetAnchor.Y : 0; }

  // Index and Span of a column or row: the first record's index on the sheet and the
  // number of copies, both kept on the sheet; false when the record falls beyond it.
  bool ReadItemPlace(int32_t& running, int32_t anchor, int32_t maxIndex, int32_t& index,
                     int32_t& span) {
    // Index is 1-based and moves the running place; without it the record follows the one before.
    if (w.HasSS(u"Index")) running = XmlssRequiredInteger(w.SS(u"Index")) - 1;
    running = std::max(running, 0);
    span = std::max(V::IntegerFromText(w.SS(u"Span"), 0), 0);
    // The sum is made in 64 bits, as an index near the 32-bit limit plus the anchor would
    // overflow.
    const int64_t first = int64_t{anchor} + running;
    // The running place moves past the record and its copies before the test below, so a dropped
    // record still shifts those that follow. Index 3 with Span 2 starts at 2 and leaves 5. The
    // cap, one past the last index, keeps later sums small.
    running = static_cast<int32_t>(std::min<int64_t>(int64_t{running} + span + 1, maxIndex + 1));
    if (first > maxIndex) return false;
    index = static_cast<int32_t>(first);
    // Copies past the edge are cut off; with the record on the last place no copy is left.
    span = static_cast<int32_t>(std::min<int64_t>(span, maxIndex - first));
    return true;
  }

  // Sets up one column, then repeats it for the span. Columns come before the rows in the table,
  // so the styles given here are there when the cells are read and a cell's own style can replace
  // them.
  void ReadColumn() {
    int32_t index = 0, span = 0;
    if (!ReadItemPlace(columnIndex, AnchorColumn(), kMaxColumnIndex, index, span)) return;
    SpreadSheetTableItem* column = sheet->Columns().ItemAt(index);
    if (SpreadSheetCellStyleHandle* style = FindStyle(w.SS(u"StyleID"))) {
      if (fullColumns) {
        column->Style().SetHandle(style);
      } else {
        // Without full columns the style reaches just the rows of the table, so a cell is made for
        // each of them and counted against the limit.
        for (int32_t r = dataArea.Top; r <= dataArea.Bottom; ++r) {
          CountCell();
          sheet->CreateCell(r, index)->SetStyleHandle(style);
        }
      }
    }
    // Widths are an option of their own in a paste. Text that cannot be read keeps the present
    // width.
    if (w.HasSS(u"Width") && Allowed(PO::cpoColumnWidths))
      column->SetSize(V::PixelsFromPointsText(w.SS(u"Width"), column->Size()));
    // The copies: the record, and without full columns the styles of its cells.
    std::vector<std::pair<int32_t, SpreadSheetCellStyleHandle*>> cellStyles;
    // The styles are collected from the first column before the copies are made. FindNearest may
    // give a row above the area, hence the test against Top inside the loop.
    if (!fullColumns && span > 0)
      for (SpreadSheetTableRow* row =
               static_cast<SpreadSheetTableRow*>(sheet->Rows().FindNearest(dataArea.Top, true));
           row && row->Index() <= dataArea.Bottom; row = row->Next())
        if (SpreadSheetCell* cell = row->Index() >= dataArea.Top ? row->GetCell(index) : nullptr)
          cellStyles.emplace_back(row->Index(), cell->StyleHandle());
    for (int32_t k = 1; k <= span; ++k) {
      // The record itself counts as well, so a large span is limited even where no cell has a
      // style.
      CountCell();
      sheet->Columns().SetItems(index + k, *column);
      for (const auto& [r, style] : cellStyles) {
        CountCell();
        sheet->CreateCell(r, index + k)->SetStyleHandle(style);
      }
    }
  }

  // Works as ReadColumn does, with the row's cells read between setting up the record and copying
  // it.
  void ReadRow() {
    int32_t index = 0, span = 0;
    if (!ReadItemPlace(rowIndex, AnchorRow(), kMaxRowIndex, index, span)) return;
    SpreadSheetTableRow* row = sheet->Rows().CreateRow(index);
    if (SpreadSheetCellStyleHandle* style = FindStyle(w.SS(u"StyleID"))) {
      if (fullRows) {
        row->Style().SetHandle(style);
      } else {
        // These cells are made before the row's own cells are read, so a style given on a Cell
        // wins over the row's.
        for (int32_t c = dataArea.Left; c <= dataArea.Right; ++c) {
          CountCell();
          sheet->CreateCell(index, c)->SetStyleHandle(style);
        }
      }
    }
    if (w.HasSS(u"Height")) row->SetSize(V::PixelsFromPointsText(w.SS(u"Height"), row->Size()));
    // The height is custom only if the document says AutoFitHeight is off; a Height by itself does
    // not make it so.
    const bool customSize =
        w.HasSS(u"AutoFitHeight") && !V::BooleanFromText(w.SS(u"AutoFitHeight"));
    // RestoreState sets the flag and passes the sizes and the visibility back as they are. It
    // comes after SetSize, so the flag from the document is the one that stays.
    if (customSize != row->IsCustomSize())
      row->RestoreState(row->CustomSize(), row->DefaultSize(), customSize, row->Visible());
    // Cells are placed from the start of each row again.
    columnIndex = 0;
    w.Children([&](std::string_view name) {
      if (name == "Cell") ReadCell(index);
    });
    std::vector<std::pair<int32_t, SpreadSheetCellStyleHandle*>> cellStyles;
    // Taken after the cells were read, so the copies also get the styles that single cells
    // brought. Columns outside the area are left out.
    if (!fullRows && span > 0)
      for (SpreadSheetCell* cell = row->FirstCell(); cell; cell = cell->Next())
        if (cell->ColumnIndex() >= dataArea.Left && cell->ColumnIndex() <= dataArea.Right)
          cellStyles.emplace_back(cell->ColumnIndex(), cell->StyleHandle());
    for (int32_t k = 1; k <= span; ++k) {
      CountCell();
      // A copy takes over the row's record, and the loop below adds the collected styles cell by
      // cell.
      sheet->Rows().SetItems(index + k, *row);
      for (const auto& [c, style] : cellStyles) {
        CountCell();
        sheet->CreateCell(index + k, c)->SetStyleHandle(style);
      }
    }
  }

  // ---- Cells

  void ReadRichText(XmlssFormattedString& out, SpreadSheetFontHandle* baseFont) {
    std::vector<SpreadSheetFontHandle*> stack;
    // Clones the innermost font, changes the clone and puts it on top. The font below stays as it
    // was for the text after the inner element.
    const auto push = [&](const std::function<void(SpreadSheetFontHandle&)>& change) {
      SpreadSheetFontHandle* font = (stack.empty() ? baseFont : stack.back())->Clone();
      change(*font);
      stack.push_back(owner.AddFont(font));
    };
    const std::function<void(StringView)> text = [&](StringView value) {
      if (!stack.empty()) {
        // The run starts at the next character to be added, counted from 1: after "plain " it is
        // 7.
        const int32_t start = static_cast<int32_t>(out.Text.size()) + 1;
        // If nothing was added since the last run, that run takes the new font, so two runs do not
        // share a start.
        if (!out.Runs.empty() && out.Runs.back().Start == start)
          out.Runs.back().Font = stack.back();
        else
          out.Runs.push_back({start, stack.back()});
      }
      out.Text += value;
    };
    // The handler calls itself through Children for nested elements, so it needs a name that is
    // declared before its body. An element with another name returns without reading, and the
    // walker skips it with its text.
    std::function<void(std::string_view)> element;
    element = [&](std::string_view name) {
      const auto style = [&](FontStyle bit) {
        push([&](SpreadSheetFontHandle& f) { f.Style = WithStyle(f.Style, bit, true); });
      };
      if (name == "B")
        style(FontStyle::fsBold);
      else if (name == "I")
        style(FontStyle::fsItalic);
      else if (name == "U")
        style(FontStyle::fsUnderline);
      else if (name == "S")
        style(FontStyle::fsStrikeOut);
      else if (name == "Font")
        push([&](SpreadSheetFontHandle& f) {
          if (w.Has(kHtmlNs, u"Face")) f.Name = w.Attr(kHtmlNs, u"Face");
          if (w.Has(kHtmlNs, u"Size"))
            f.Size = std::clamp(V::IntegerFromText(w.Attr(kHtmlNs, u"Size"), f.Size), 1, 409);
          if (w.Has(kHtmlNs, u"Color")) f.Color = ColorFromText(w.Attr(kHtmlNs, u"Color"));
          if (w.Has(kExcelNs, u"CharSet"))
            f.Charset = static_cast<uint8_t>(
                std::clamp(V::IntegerFromText(w.Attr(kExcelNs, u"CharSet"), 1), 0, 255));
        });
      else
        return;
      // Each level of nesting is a recursive call, so the limit keeps a deeply nested document
      // from using up the call stack.
      if (stack.size() > 256) throw SpreadSheetReaderError(u"Rich text is nested too deeply");
      w.Children(element, text);
      // Back to the outer element's font; the pop must match the one push made above for this
      // element.
      stack.pop_back();
    };
    w.Children(element, text);
  }

  // Text without runs becomes a plain shared string; otherwise the runs are copied with their
  // 1-based starts unchanged. The result is the table's entry, which is what the cell should hold.
  SpreadSheetSharedString* MakeString(const XmlssFormattedString& s) {
    SpreadSheetSharedStringTable& table = book.StringTable();
    if (s.Runs.empty()) return table.Add(s.Text);
    auto* rich = new SpreadSheetFormattedSharedString(s.Text);
    for (const auto& run : s.Runs) {
      SpreadSheetFormattedSharedStringRun* item = rich->Runs().Add();
      item->SetStartIndex(run.Start);
      item->SetFontHandle(run.Font);
    }
    return table.Add(rich);
  }

  // Works in three steps: the attributes, the children, then the sheet. The attributes are copied
  // out first because the reader leaves the start tag as soon as the children are walked. The row
  // is a sheet position already; the column still lacks the anchor.
  void ReadCell(int32_t row) {
    if (w.HasSS(u"Index")) columnIndex = XmlssRequiredInteger(w.SS(u"Index")) - 1;
    columnIndex = std::max(columnIndex, 0);
    const int32_t across = w.HasSS(u"MergeAcross") ? XmlssRequiredInteger(w.SS(u"MergeAcross")) : 0;
    const int32_t down = w.HasSS(u"MergeDown") ? XmlssRequiredInteger(w.SS(u"MergeDown")) : 0;
    // This cell's column is fixed here, before the running place moves on.
    const int64_t column64 = int64_t{AnchorColumn()} + columnIndex;
    // The next cell stands after the merged ones: column 0 with MergeAcross 1 leaves 2. The cap at
    // one past the last column makes the cells after it fall off the sheet.
    columnIndex = static_cast<int32_t>(
        std::min<int64_t>(int64_t{columnIndex} + std::max(across, 0) + 1, kMaxColumnIndex + 1));
    SpreadSheetCellStyleHandle* style = FindStyle(w.SS(u"StyleID"));
    const bool hasHRef = w.HasSS(u"HRef");
    const String href = w.SS(u"HRef");
    const bool hasTip = w.Has(kExcelNs, u"HRefScreenTip");
    const String tip = w.Attr(kExcelNs, u"HRefScreenTip");
    const String formula = w.SS(u"Formula");
    const bool isArray = w.HasSS(u"ArrayRange");
    const String arrayRange = w.SS(u"ArrayRange");

    bool hasType = false;
    SpreadSheetCellDataType type = SpreadSheetCellDataType::cdtBlank;
    XmlssFormattedString data;
    bool hasComment = false;
    String author;
    bool showAlways = false;
    XmlssFormattedString commentText;
    // Rich text starts from the font the cell will have, so an element that adds bold keeps that
    // font's name and size.
    SpreadSheetFontHandle* cellFont = (style ? style : book.CellStyles().DefaultStyle())->Font();
    w.Children([&](std::string_view name) {
      if (name == "Data") {
        // With an unknown type hasType stays false, and the text is read but not stored as a
        // value.
        hasType = V::TryDataTypeFromName(w.SS(u"Type"), type);
        ReadRichText(data, cellFont);
      } else if (name == "Comment") {
        hasComment = true;
        author = w.SS(u"Author");
        showAlways = V::BooleanFromText(w.SS(u"ShowAlways"));
        w.Children([&](std::string_view child) {
          // A comment's text starts from the default font, whatever the cell's style is.
          if (child == "Data") ReadRichText(commentText, book.CellStyles().Fonts().DefaultFont());
        });
      }
    });
    if (column64 > kMaxColumnIndex) return;  // beyond the sheet's last column
    const int32_t column = static_cast<int32_t>(column64);

    const bool empty = !hasType && !hasComment;
    // In a paste a blank source cell still overwrites its target unless cpoSkipBlanks is set; that
    // is how old content under a blank is cleared.
    if (!empty || (pasteMode && !HasPasteOption(settings().Options, PO::cpoSkipBlanks))) {
      CountCell();
      SpreadSheetCell* cell = sheet->CreateCell(row, column);
      if (style) {
        if (Allowed(PO::cpoStyles)) {
          // Whether the target was unlocked is noted before the new style replaces its states, and
          // is put back after it: an unlocked cell stays unlocked.
          const bool unlocked =
              !HasState(cell->StyleHandle()->States(), SpreadSheetCellState::csLocked);
          cell->SetStyleHandle(style);
          if (unlocked) cell->Style().SetLocked(false);
        } else if (pasteMode && HasPasteOption(settings().Options, PO::cpoNumberFormatting)) {
          cell->Style().DataFormat().SetHandle(style->DataFormat());
        }
      }
      if (Allowed(PO::cpoValues)) {
        // Cleared first, so a source cell without a value leaves the target empty instead of with
        // its old content.
        cell->Clear();
        // The formula goes to the list and is set when the list is resolved. In a paste without
        // formulas the stored value is taken in its place.
        if (!formula.empty() && Allowed(PO::cpoFormulas)) {
          Area area{column, row, column, row};
          // An array range that cannot be read, or that leaves the sheet, shrinks to the cell
          // itself.
          if (isArray && !XmlssParseRelativeArea(arrayRange, row, column, area))
            area = Area{column, row, column, row};
          formulas.Add(cell, formula, area, false, isArray);
        } else if (hasType) {
          SetValue(*cell, type, data);
        }
        if (hasHRef) {
          // A link already on the cell is changed, not doubled.
          SpreadSheetHyperlink* link = sheet->Hyperlinks().FindItem(row, column);
          if (!link) link = sheet->Hyperlinks().Add(row, column);
          if (hasTip) link->SetScreenTip(tip);
          link->SetValue(href);
        }
      }
      if (hasComment && Allowed(PO::cpoComments)) {
        // Here too a comment already on the target cell is reused, with its author, visibility and
        // text replaced.
        SpreadSheetCommentContainer* comment = sheet->Containers().FindCommentContainer(cell);
        if (!comment) comment = sheet->Containers().AddCommentContainer(cell);
        comment->SetAuthor(author);
        comment->SetVisible(showAlways);
        comment->TextBox().SetTextAsString(commentText.Text);
        // The text box takes one font for its whole text, that of the first run; later changes of
        // font within the comment are not kept.
        if (!commentText.Runs.empty() && commentText.Runs.front().Font)
          comment->TextBox().Font().SetHandle(commentText.Runs.front().Font);
      }
    }
    // Stands outside the block above, so a blank cell that was skipped can still merge. Column 3
    // with MergeAcross 1 covers 3 and 4; the limits cut the area at the sheet's edge.
    if ((across > 0 || down > 0) && Allowed(PO::cpoStyles)) {
      const Area area{
          column, row,
          static_cast<int32_t>(
              std::min<int64_t>(int64_t{column} + std::max(across, 0), kMaxColumnIndex)),
          static_cast<int32_t>(std::min<int64_t>(int64_t{row} + std::max(down, 0), kMaxRowIndex))};
      sheet->MergedCells().Add(area);
    }
  }

  void SetValue(SpreadSheetCell& cell, SpreadSheetCellDataType type,
                const XmlssFormattedString& data) {
    using D = SpreadSheetCellDataType;
    switch (type) {
      case D::cdtBoolean:
        cell.SetAsBoolean(V::BooleanFromText(data.Text));
        break;
      // An error value is stored as the text it was written with, such as #DIV/0!.
      case D::cdtError:
        cell.SetAsString(data.Text);
        break;
      case D::cdtDateTime:
        try {
          cell.SetAsDateTime(platform::storage::XmlTextToDateTime(data.Text));
        } catch (const core::Exception&) {
          cell.SetAsString(data.Text);  // kept as the text it was
        }
        break;
      case D::cdtString:
        cell.SetAsSharedString(MakeString(data));
        break;
      case D::cdtFloat:
      case D::cdtCurrency:
      case D::cdtInteger:
        // The three number types share the cell's own conversion from text.
        cell.SetText(data.Text, false);
        break;
      // For other types nothing is stored; ReadCell has already cleared the cell.
      default:
        break;
    }
  }
};

SpreadSheetXMLSSReader::SpreadSheetXMLSSReader(CustomSpreadSheet* book, core::Stream& stream)
    : SpreadSheetCustomReader(book, stream, 1) {}

// Defined here, after Impl, because destroying the pointer to it needs the complete type.
SpreadSheetXMLSSReader::~SpreadSheetXMLSSReader() = default;

// Runs one read: sets the formula environment, walks the document, then resolves the formulas
// collected. Errors leave as SpreadSheetError or a type derived from it.
void SpreadSheetXMLSSReader::ReadData() {
  // Declared outside the try block, so it also covers the handlers. After a failed read the
  // workbook's own formula settings have to be back, as after a good one.
  XMLSSFormulaEnvironment environment(SpreadSheet(), false);
  try {
    XmlssWalker walker(XmlssReadAll(Stream()));
    impl_ = std::make_unique<Impl>(*this, walker);
    impl_->pasteMode = settings_.TargetView != nullptr;
    // A document with another root element, or with none, reads as nothing and raises no error
    // here.
    if (walker.ReadRoot() && walker.Name() == "Workbook") impl_->ReadWorkbook();
    try {
      // Comes after the whole walk, when the sheets and names that formulas refer to exist. An
      // error of the reader itself stops the load, while another fault here is reported through
      // DoError and keeps the cells read so far.
      impl_->formulas.ResolveReferences();
    } catch (const SpreadSheetReaderError&) {
      throw;
    } catch (const core::Exception& e) {
      DoError(e.Message(), SpreadSheetMessageType::ssmtError);
    }
    // The state, with its style references, goes before the environment is closed.
    impl_.reset();
    environment.Finish();
  } catch (const SpreadSheetError&) {
    impl_.reset();
    throw;
  } catch (const core::Exception& e) {
    impl_.reset();
    // Gives faults from the helpers the reader's type: the ConvertException for the index "two"
    // arrives as a SpreadSheetReaderError with the same message.
    throw SpreadSheetReaderError(e.Message());
  }
}

// Finds the size the table declares without touching a workbook, so a paste can learn its area
// beforehand. The result starts at 0, 0; the caller moves it to the anchor and passes it in as
// ActualDataArea.
Area SpreadSheetXMLSSReader::GetDataArea(core::Stream& stream) {
  // The position is put back at the end, on failure too, so the same stream can be read again
  // afterwards.
  const int64_t position = stream.Position();
  Area area{0, 0, 0, 0};
  try {
    XmlEventReader reader(XmlssReadAll(stream), u"XML Spreadsheet");
    // The loop goes on to the end of the document after finding the table, so a fault further down
    // is noticed as well.
    while (reader.Read())
      if (reader.NodeType() == XmlNodeType::Element && reader.LocalNameUtf8() == "Table") {
        // The same rule as in ReadTable: a missing count is 1, and the clamp keeps the area on the
        // sheet.
        const int32_t columns =
            V::IntegerFromText(reader.GetAttribute(u"ExpandedColumnCount", kSSNs), 1);
        const int32_t rows = V::IntegerFromText(reader.GetAttribute(u"ExpandedRowCount", kSSNs), 1);
        area = Area{0, 0, std::clamp(columns - 1, 0, kMaxColumnIndex),
                    std::clamp(rows - 1, 0, kMaxRowIndex)};
      }
    // Read returns false at a fault as at the end, so the state tells them apart; a broken
    // document gives the zero area.
    if (reader.ReadState() == platform::storage::XmlReadState::Error) area = Area{0, 0, 0, 0};
  } catch (const core::Exception&) {
    area = Area{0, 0, 0, 0};
  }
  stream.SetPosition(position);
  return area;
}

}  // namespace qv::sheet
