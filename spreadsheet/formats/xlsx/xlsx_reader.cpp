// Reading an XLSX package into the workbook.
#include "spreadsheet/formats/xlsx/xlsx_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "core/strings.h"
#include "platform/storage/read_ahead.h"
#include "platform/storage/xml_values.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/common/reused_records.h"
#include "spreadsheet/formats/xlsx/xlsx_comments.h"
#include "spreadsheet/formats/xlsx/xlsx_conditional_formatting.h"
#include "spreadsheet/formats/xlsx/xlsx_drawing.h"
#include "spreadsheet/formats/xlsx/xlsx_helper.h"
#include "spreadsheet/formats/xlsx/xlsx_printing.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/column_width_helper.h"
#include "spreadsheet/values/number_format_elements.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

// The reader's own records (named, as the reader's state holds them).
namespace xlsx_reader_detail {

// One xf while reading, with its defaults.
struct XLSXCellStyle {
  bool ApplyAlignment = true, ApplyBorder = true, ApplyFill = true, ApplyFont = true,
       ApplyNumberFormat = true, ApplyProtection = true;
  int32_t BorderId = -1, FillId = -1, FontId = -1, NumberFormatId = -1;
  SpreadSheetDataAlignHorz AlignHorz = SpreadSheetDataAlignHorz::ssahGeneral;
  int32_t AlignHorzIndent = 0;
  SpreadSheetDataAlignVert AlignVert = SpreadSheetDataAlignVert::ssavBottom;
  int32_t Rotation = 0;
  bool ShrinkToFit = false, WordWrap = false, Locked = true, Hidden = false;
  bool QuotePrefix = false;
};

// A reference of any handle kind kept while the reader lives.
template <class T>
class HandleList {
 public:
  ~HandleList() { Clear(); }
  void Add(T* h) {
    if (h) h->AddRef();
    items_.push_back(h);
  }
  void Clear() {
    for (T* h : items_)
      if (h) h->Release();
    items_.clear();
  }
  size_t Size() const { return items_.size(); }
  T* At(size_t i) const { return items_[i]; }
  bool Empty() const { return items_.empty(); }

 private:
  std::vector<T*> items_;
};

}  // namespace xlsx_reader_detail

using xlsx_reader_detail::HandleList;
using xlsx_reader_detail::XLSXCellStyle;

namespace {

using platform::storage::XmlConvert;
using Msg = SpreadSheetMessageType;

constexpr int32_t kMaxRowNumber = kMaxRowIndex + 1;

String IntText(int64_t v) {
  return core::U16(std::to_string(v));
}

// Names compared by length first and inline (std::string_view's == calls out of line).
inline bool NameIs(std::string_view name, std::string_view word) {
  if (name.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (name[i] != word[i]) return false;
  return true;
}

// The value kind of a cell's "t" (ECMA-376's cell types; absent or empty: undefined).
SpreadSheetXLSXCellType CellTypeOf(std::string_view v) {
  using T = SpreadSheetXLSXCellType;
  if (v.empty()) return T::sxctUndefined;
  if (v.size() == 1) {
    switch (v[0]) {
      case 'n':
        return T::sxctFloat;
      case 's':
        return T::sxctSharedString;
      case 'b':
        return T::sxctBoolean;
      case 'e':
        return T::sxctError;
      default:
        break;
    }
  } else if (v.size() == 3 && v[0] == 's' && v[1] == 't' && v[2] == 'r') {
    return T::sxctString;
  }
  return SpreadSheetXLSXHelper::StringToCellType(core::U16(v));
}

// A "d" cell's ISO 8601 date, date-time or time of day as a serial of the workbook's date
// system; false when the text is none of them.
bool IsoDateTimeSerial(const std::string& text, bool date1904, double& serial) {
  const String s = core::U16(text);
  const bool hasDate = s.size() >= 10 && s[4] == u'-';
  double days = 0;
  try {
    days = platform::storage::XmlTextToDateTime(hasDate ? s : u"1899-12-30T" + s);
  } catch (const core::Exception&) {
    return false;
  }
  if (date1904) {
    serial = days - 1462;
  } else {
    // The 1900 system counts a 29 February 1900: the days before March 1900 lie one lower.
    serial = days >= 1 && days < 61 ? days - 1 : days;
  }
  return true;
}

// Blanks anywhere are passed over; anything but ASCII is no number.
bool ParseInt64(std::string_view text, int64_t& value) {
  // Up to nine plain digits (a row number as written) need no conversion call.
  if (!text.empty() && text.size() <= 9) {
    int64_t v = 0;
    size_t i = 0;
    for (; i < text.size() && static_cast<unsigned char>(text[i] - '0') < 10; ++i)
      v = v * 10 + (text[i] - '0');
    if (i == text.size()) {
      value = v;
      return true;
    }
  }
  char buf[32];
  size_t n = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (static_cast<unsigned char>(c) > 0x7F || n >= sizeof buf) return false;
    buf[n++] = static_cast<char>(c);
  }
  const char* b = buf;
  if (n > 0 && *b == '+') ++b;
  const auto r = std::from_chars(b, buf + n, value);
  return r.ec == std::errc() && r.ptr == buf + n && b != buf + n;
}

// An area text without sheet; kInvalidArea when malformed.
Area ParseArea(StringView text) {
  Area area;
  if (text.empty() || !TryStrToArea(text, false, area)) return kInvalidArea;
  return area;
}

}  // namespace

// ---- Formulas as text -------------------------------------------------------------------------

std::unique_ptr<SpreadSheetFormulaAsTextInfo> XLSXFormulaAsTextInfoList::CreateItem() {
  return std::make_unique<XLSXFormulaAsTextInfo>();
}

void XLSXFormulaAsTextInfoList::AppendFormulaText(String& to, StringView text) {
  if (text.empty() || text[0] != u'=') to.push_back(u'=');
  to.append(text);
}

void XLSXFormulaAsTextInfoList::AppendFormulaText(String& to, std::string_view utf8) {
  if (utf8.empty() || utf8[0] != '=') to.push_back(u'=');
  core::AppendUtf8AsUtf16(to, utf8);
}

void XLSXFormulaAsTextInfoList::AddFormula(SpreadSheetCell* cell, int32_t sheetIndex,
                                           StringView text, SpreadSheetLikeFormulaKey&& key,
                                           const Area& reference, int32_t sharedIndex,
                                           bool isArray) {
  // A key made for another cell than this is left to the parser, which then makes its own.
  if (!text.empty() && sharedIndex < 0 && !isArray) {
    AppendPlain(cell, text, std::move(key));
  } else if (!text.empty()) {
    auto made = std::make_unique<XLSXFormulaAsTextInfo>();
    made->Formula = String(text);
    made->LikeKey = std::move(key);
    auto* info = static_cast<XLSXFormulaAsTextInfo*>(
        Append(std::move(made), cell, reference, false, isArray));
    info->SheetIndex = sheetIndex;
    if (sharedIndex >= 0) {
      info->SharedIndex = sharedIndex;
      sharedFormulas_[(static_cast<int64_t>(sheetIndex) << 32) |
                      static_cast<uint32_t>(sharedIndex)] = info;
    }
  } else if (sharedIndex >= 0) {
    auto* info = static_cast<XLSXFormulaAsTextInfo*>(Add(cell, u"", kInvalidArea, true, false));
    info->SheetIndex = sheetIndex;
    info->SharedIndex = sharedIndex;
  }
}

XLSXFormulaAsTextInfo* XLSXFormulaAsTextInfoList::GetSharedFormula(int32_t sheetIndex,
                                                                   int32_t sharedIndex) const {
  auto it = sharedFormulas_.find((static_cast<int64_t>(sheetIndex) << 32) |
                                 static_cast<uint32_t>(sharedIndex));
  return it == sharedFormulas_.end() ? nullptr : it->second;
}

namespace {

class XLSXFormulaParser final : public SpreadSheetFormulaParser {
 public:
  explicit XLSXFormulaParser(CustomSpreadSheet* book) : SpreadSheetFormulaParser(book) {
    FormatSettings().BreakChars.push_back(u'~');
  }

 protected:
  void InitializeKnownOperations() override {
    SpreadSheetFormulaParser::InitializeKnownOperations();
    knownOperations_.Add(u"~", static_cast<int32_t>(SpreadSheetFormulaOperation::opUnion));
  }
};

}  // namespace

std::unique_ptr<SpreadSheetFormulaParser> XLSXFormulaAsTextInfoList::CreateParser() {
  return std::make_unique<XLSXFormulaParser>(SpreadSheet());
}

void XLSXFormulaAsTextInfoList::ResolveReferences() {
  std::unique_ptr<SpreadSheetFormulaParser> parser = CreateParser();
  // The values cached in the cells are the formulas' stored results.
  if (sharedFormulas_.empty() && ResolveEachAlone(*parser, true)) return;
  TakeStoredResults();
  for (int32_t i = 0; i < Count(); ++i) {
    SpreadSheetFormulaAsTextInfo* info = Items(i);
    if (!info->Cell || info->IsShared) continue;
    // An array's cells belong to it: a formula written in one of them (after the array's
    // anchor, as rows are written) is not kept, and the reader says so.
    Area area;
    if (!info->IsArray && SpreadSheet()->FormulaController().FindArrayFormulaCell(
                              info->Cell->View(), info->Cell->RowIndex(), info->Cell->ColumnIndex(),
                              nullptr, area) == 2) {
      const auto name = [](int32_t row, int32_t column) {
        return SpreadSheetColumnReferences::NameByIndex(column, false) + IntText(row + 1);
      };
      if (OnDroppedFormula)
        OnDroppedFormula(
            core::Format(SpreadSheetText(u"sqeSpreadSheetFormulaInsideArrayIsDropped"),
                         {info->Formula, name(info->Cell->RowIndex(), info->Cell->ColumnIndex()),
                          name(area.Top, area.Left) + u":" + name(area.Bottom, area.Right)}));
      continue;
    }
    ResolveRecord(*info, *parser);
  }
  for (int32_t i = 0; i < Count(); ++i) {
    auto* info = static_cast<XLSXFormulaAsTextInfo*>(Items(i));
    if (!info->Cell || !info->IsShared) continue;
    XLSXFormulaAsTextInfo* master = GetSharedFormula(info->SheetIndex, info->SharedIndex);
    SpreadSheetFormula* formula = master && master->Cell ? master->Cell->GetAsFormula() : nullptr;
    if (!master || !master->Cell)
      throw SpreadSheetError(core::Format(SpreadSheetText(u"sqeSpreadSheetSharedFormulaIsMissing"),
                                          {IntText(info->SharedIndex)}));
    // The copies of a master that did not parse keep their values (its failure is told).
    if (formula) info->Cell->SetAsFormula(formula->Clone().release());
  }
  ApplyStoredResults();
  RaiseInvalidFormula();
}

// ---- The reader's state -----------------------------------------------------------------------

struct SpreadSheetXLSXReader::Impl {
  explicit Impl(SpreadSheetXLSXReader& o, CustomSpreadSheet* book) : owner(o), formulas(book) {
    // A formula that does not parse loses only itself: its cell keeps the cached value.
    formulas.OnInvalidFormula = [this](StringView message) { Error(message, Msg::ssmtWarning); };
    formulas.OnDroppedFormula = [this](StringView message) { Error(message, Msg::ssmtWarning); };
  }

  SpreadSheetXLSXReader& owner;
  std::unique_ptr<platform::storage::ZipArchiveReader> zip;
  std::optional<std::unordered_map<String, String>> contentTypes;
  HandleList<SpreadSheetBordersHandle> borders;
  HandleList<SpreadSheetBrushHandle> fills;
  HandleList<SpreadSheetFontHandle> fonts;
  HandleList<SpreadSheetFormatHandle> formats;
  HandleList<SpreadSheetCellStyleHandle> styles;
  // Per cell format: its texts were typed with a leading apostrophe.
  std::vector<bool> quotePrefix;
  HandleList<SpreadSheetCellStyleHandle> dxfStyles;
  HandleList<SpreadSheetSharedString> sharedStrings;
  std::vector<Color> indexedColors;
  XLSXFormulaAsTextInfoList formulas;
  // The form the workbook's parser keys formulas in, told once.
  std::optional<SpreadSheetRelativeReferenceForm> keyForm;
  SpreadSheetRelativeReferenceForm KeyForm() {
    if (!keyForm) keyForm = formulas.CreateParser()->KeyForm();
    return *keyForm;
  }
  std::vector<std::pair<String, SpreadSheetHyperlink*>> hyperlinks;
  std::unique_ptr<SpreadSheetExcelColumnWidthHelper> widthHelper;
  int64_t cellCount = 0;
  // The workbook's view options, applied once the formulas are parsed (any change of them
  // brings the workbook's own formula language back).
  bool date1904 = false, r1c1 = false, horizontalScroll = true, verticalScroll = true;

  CustomSpreadSheet& Book() { return *owner.SpreadSheet(); }
  void Error(StringView text, Msg kind = Msg::ssmtError) { owner.DoError(text, kind); }
  void Resource(const char16_t* name, StringView arg, Msg kind = Msg::ssmtError) {
    owner.DoError(core::Format(SpreadSheetText(name), {arg}), kind);
  }
  // A malformed part ends the load.
  void CheckWalk(XlsxPartWalker& walker) {
    if (walker.Failed())
      Resource(u"sqeSpreadSheetXmlIsMalformed", walker.PartName() + u": " + walker.ErrorMessage());
  }
  std::unique_ptr<XlsxPartWalker> OpenPart(StringView partName) {
    auto walker = std::make_unique<XlsxPartWalker>(owner.ReadFile(partName), String(partName));
    return walker;
  }
  // A worksheet, the largest part by far, is inflated as it is parsed instead of whole
  // first (a large one on a worker a few blocks ahead), so that its bytes are never all in
  // memory; EndStreamedPart reads what the walk left and warns of damage found, as ReadFile
  // does.
  std::unique_ptr<XlsxPartWalker> OpenStreamedPart(
      StringView partName, std::shared_ptr<platform::storage::ZipEntrySource>& entry);
  void EndStreamedPart(const std::shared_ptr<platform::storage::ZipEntrySource>& entry);

  // ---- Parts ----
  void ReadTheme(StringView partName);
  void ReadPalette(StringView partName);
  void ReadStyles(StringView partName);
  void ReadSharedStrings(StringView partName);
  void ReadWorkbook(StringView partName);
  void ReadWorksheet(SpreadSheetTableView& sheet, int32_t sheetIndex, StringView partName);
  struct WorksheetReading;
  void ReadExternalLink(StringView partName);
  void ReadExternalSheetData(SpreadSheetExternalSheetCache& sheet, XlsxPartWalker& w);
  void ReadMetadata(StringView partName);

  // ---- Vocabulary ----
  void ReadFont(XlsxPartWalker& w, SpreadSheetFontHandle& font);
  SpreadSheetBrushHandle* ReadFill(XlsxPartWalker& w, bool dxf);
  SpreadSheetBordersHandle* ReadBorder(XlsxPartWalker& w);
  SpreadSheetFormatHandle* ReadNumFmt(XlsxPartWalker& w);
  void ReadXfChildren(XlsxPartWalker& w, XLSXCellStyle& xf);
  SpreadSheetSharedString* ReadRichText(XlsxPartWalker& w);
  void ApplyAlignment(SpreadSheetCellStyleHandle& style, const XLSXCellStyle& xf);
};

// ---- Package access ---------------------------------------------------------------------------

SpreadSheetXLSXReader::SpreadSheetXLSXReader(CustomSpreadSheet* book, core::Stream& stream)
    : SpreadSheetCustomReader(book, stream, 4), impl_(std::make_unique<Impl>(*this, book)) {}

SpreadSheetXLSXReader::~SpreadSheetXLSXReader() = default;

namespace {
String PartKey(StringView partName) {
  size_t b = 0;
  while (b < partName.size() && partName[b] == u'/') ++b;
  return String(partName.substr(b));
}

// A part's entry: part names compare without case ("xl/SharedStrings.xml" is the shared
// strings part); -1 when none.
// The package's entries inflate together to at most the load's budget.
platform::storage::ZipReaderLimits XlsxZipLimits(uint64_t maxInflated) {
  platform::storage::ZipReaderLimits limits;
  limits.MaxTotalSize = maxInflated;
  return limits;
}

int32_t FindPartEntry(const platform::storage::ZipArchiveReader& zip, StringView partName) {
  const String key = PartKey(partName);
  const int32_t exact = zip.Find(key);
  if (exact >= 0) return exact;
  const auto& entries = zip.Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].Name.size() == key.size() && SameText(entries[i].Name, key))
      return static_cast<int32_t>(i);
  return -1;
}
}  // namespace

bool SpreadSheetXLSXReader::FileExists(StringView partName) const {
  return impl_->zip && FindPartEntry(*impl_->zip, partName) >= 0;
}

std::vector<uint8_t> SpreadSheetXLSXReader::ReadFile(StringView partName) {
  const int32_t index = impl_->zip ? FindPartEntry(*impl_->zip, partName) : -1;
  if (index < 0) {
    impl_->Resource(u"sqeSpreadSheetFileNotFoundInPackage", PartKey(partName));
    return {};
  }
  // A part whose size or checksum is wrong is read as far as it inflates, with a warning.
  String damage;
  std::vector<uint8_t> bytes = impl_->zip->ExtractTolerant(index, damage);
  if (!damage.empty()) DoError(damage, SpreadSheetMessageType::ssmtWarning);
  return bytes;
}

std::unique_ptr<XlsxPartWalker> SpreadSheetXLSXReader::Impl::OpenStreamedPart(
    StringView partName, std::shared_ptr<platform::storage::ZipEntrySource>& entry) {
  const int32_t index = zip ? FindPartEntry(*zip, partName) : -1;
  if (index < 0) return OpenPart(partName);
  entry = std::make_shared<platform::storage::ZipEntrySource>(zip->OpenEntry(index, true));
  return std::make_unique<XlsxPartWalker>(
      [entry](uint8_t* buffer, size_t count) { return entry->Read(buffer, count); },
      static_cast<int64_t>(entry->DeclaredSize()), String(partName));
}

void SpreadSheetXLSXReader::Impl::EndStreamedPart(
    const std::shared_ptr<platform::storage::ZipEntrySource>& entry) {
  if (!entry) return;
  entry->ReadToEnd();
  const String damage = entry->Damage();
  if (!damage.empty()) owner.DoError(damage, Msg::ssmtWarning);
}

XLSXRelationships SpreadSheetXLSXReader::GetFileRelationships(StringView partName) {
  XLSXRelationships rels;
  const String relsName = XLSXUtils::GetRelsFileNameForFile(partName);
  if (!FileExists(relsName)) return rels;
  size_t cut = 0;
  for (size_t i = 0; i < partName.size(); ++i)
    if (partName[i] == u'/' || partName[i] == u':') cut = i + 1;
  const String root(partName.substr(0, cut));
  XlsxPartWalker walker(ReadFile(relsName), relsName);
  if (walker.ReadRoot()) {
    walker.ForEachChild([&](std::string_view name) {
      if (name != "Relationship") return;
      const String mode = walker.Attr("TargetMode");
      const String type = walker.Attr("Type");
      const bool external = SameText(mode, u"External") || type == xlsx_rel::kHyperlink;
      rels.AddOrUpdate(walker.Attr("Id"),
                       XLSXUtils::ResolveTarget(root, walker.Attr("Target"), external), mode, type);
    });
  }
  impl_->CheckWalk(walker);
  return rels;
}

String SpreadSheetXLSXReader::GetContentType(StringView partName) {
  if (!impl_->contentTypes) {
    impl_->contentTypes.emplace();
    XlsxPartWalker walker(ReadFile(u"[Content_Types].xml"), u"[Content_Types].xml");
    if (walker.ReadRoot()) {
      walker.ForEachChild([&](std::string_view name) {
        if (name == "Override")
          (*impl_->contentTypes)[walker.Attr("PartName")] = walker.Attr("ContentType");
      });
    }
    impl_->CheckWalk(walker);
  }
  auto it = impl_->contentTypes->find(String(partName));
  return it == impl_->contentTypes->end() ? String() : it->second;
}

bool SpreadSheetXLSXReader::FindWorkbookFileName(const XLSXRelationships& packageRels,
                                                 String& partName) {
  for (int32_t i = 0; i < packageRels.Count(); ++i) {
    const XLSXRelationship& rel = packageRels.GetItem(i);
    if (!SameText(rel.TargetType, xlsx_rel::kOfficeDocument)) continue;
    String type = GetContentType(u"/" + rel.Target);
    for (char16_t& c : type)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    const bool workbook = type.empty() || type.find(u"spreadsheetml.sheet.main") != String::npos ||
                          type.find(u"spreadsheetml.template.main") != String::npos ||
                          type.find(u"sheet.macroenabled.main") != String::npos;
    if (!workbook) return false;
    partName = rel.Target;
    return true;
  }
  return false;
}

SpreadSheetExcelColumnWidthHelper& SpreadSheetXLSXReader::ColumnWidthHelper() {
  if (!impl_->widthHelper) {
    const SpreadSheetFontHandle* font = SpreadSheet()->CellStyles().DefaultStyle()->Font();
    platform::fonts::FontDescription description;
    description.Name = font->Name;
    description.SizeInPoints = static_cast<float>(font->Size);
    description.Bold = HasStyle(font->Style, FontStyle::fsBold);
    description.Italic = HasStyle(font->Style, FontStyle::fsItalic);
    impl_->widthHelper = std::make_unique<SpreadSheetExcelColumnWidthHelper>(description);
  }
  return *impl_->widthHelper;
}

void SpreadSheetXLSXReader::CountCell() {
  if (++impl_->cellCount > MaxCells)
    impl_->Resource(u"sqeSpreadSheetTooManyCells", IntText(MaxCells));
}

Color SpreadSheetXLSXReader::ReadColor(XlsxPartWalker& w) {
  if (w.HasAttr("rgb")) return XLSXUtils::DecodeColor(w.Attr("rgb"));
  if (w.HasAttr("theme")) {
    const int32_t index = w.AttrInt("theme", -1);
    if (index < 0 || static_cast<size_t>(index) >= theme_.Colors.size()) {
      impl_->Resource(u"sqeSpreadSheetColorIndexIsInvalid", IntText(index), Msg::ssmtWarning);
      return clDefault;
    }
    Color color = theme_.Colors[static_cast<size_t>(index)];
    if (w.HasAttr("tint")) color = SpreadSheetColorHelper::ApplyTint(color, w.AttrFloat("tint", 0));
    return color;
  }
  if (w.HasAttr("indexed")) {
    const int32_t index = w.AttrInt("indexed", -1);
    const std::vector<Color>& palette = impl_->indexedColors;
    if (!palette.empty())
      return index >= 0 && static_cast<size_t>(index) < palette.size()
                 ? palette[static_cast<size_t>(index)]
                 : clDefault;
    const int32_t i = index > 7 ? index - 8 : index;
    if (i >= 0 && i < kDefaultPaletteSize) return DefaultPalette()[i];  // indexes 8 to 63
    if (i == 56 || i == 57) return clDefault;
    impl_->Resource(u"sqeSpreadSheetColorIndexIsInvalid", IntText(index), Msg::ssmtWarning);
    return clDefault;
  }
  if (w.AttrBool("auto", false)) return clDefault;
  return clNone;
}

// ---- The read -----------------------------------------------------------------------------------

void SpreadSheetXLSXReader::ReadData() {
  try {
    impl_->zip =
        platform::storage::ZipArchiveReader::OpenInPlace(Stream(), XlsxZipLimits(MaxInflatedBytes));
    const XLSXRelationships packageRels = GetFileRelationships(u"");
    String workbookName;
    if (!FindWorkbookFileName(packageRels, workbookName)) {
      if (IsStrictWorkbook(packageRels))
        throw SpreadSheetReaderError(
            SpreadSheetFileMessage(SpreadSheet(), u"sqeSpreadSheetStrictWorkbook"));
      impl_->Resource(u"sqeSpreadSheetUnsupportedDocumentType", u"");
      return;
    }
    {
      SpreadSheetInvariantFormatSettingsScope invariant(SpreadSheet());
      impl_->ReadWorkbook(workbookName);
      try {
        for (auto& [text, link] : impl_->hyperlinks) link->SetValue(text);
        impl_->formulas.ResolveReferences();
      } catch (const SpreadSheetReaderError&) {
        throw;
      } catch (const core::Exception& e) {
        DoError(e.Message(), Msg::ssmtError);
      }
    }
    SpreadSheetOptionsView& view = SpreadSheet()->OptionsView();
    view.SetDateTimeSystem(impl_->date1904 ? SpreadSheetDateTimeSystem::dts1904
                                           : SpreadSheetDateTimeSystem::dts1900);
    view.SetR1C1Reference(impl_->r1c1);
    view.SetHorizontalScrollBar(impl_->horizontalScroll);
    view.SetVerticalScrollBar(impl_->verticalScroll);
    if (const XLSXRelationship* core = packageRels.FindByType(xlsx_rel::kCoreProperties))
      impl_->ReadMetadata(core->Target);
  } catch (const SpreadSheetError&) {
    throw;
  } catch (const core::Exception& e) {
    // The archive's and the XML reader's own failures (damage, bounds) end the load too.
    throw SpreadSheetReaderError(e.Message());
  }
}

bool SpreadSheetXLSXReader::CheckPackage() {
  impl_->zip =
      platform::storage::ZipArchiveReader::OpenInPlace(Stream(), XlsxZipLimits(MaxInflatedBytes));
  const XLSXRelationships packageRels = GetFileRelationships(u"");
  String workbookName;
  // A Strict package is taken, to be refused with a message that says what it is.
  return FindWorkbookFileName(packageRels, workbookName) || IsStrictWorkbook(packageRels);
}

bool SpreadSheetXLSXReader::IsStrictWorkbook(const XLSXRelationships& packageRels) {
  for (int32_t i = 0; i < packageRels.Count(); ++i) {
    const XLSXRelationship& rel = packageRels.GetItem(i);
    if (!SameText(rel.TargetType, xlsx_rel::kStrictOfficeDocument)) continue;
    String type = GetContentType(u"/" + rel.Target);
    for (char16_t& c : type)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return type.empty() || type.find(u"spreadsheetml.") != String::npos;
  }
  return false;
}

// ---- Theme and styles
// ----------------------------------------------------------------------------

void SpreadSheetXLSXReader::Impl::ReadTheme(StringView partName) {
  auto w = OpenPart(partName);
  if (w->ReadRoot())
    XlsxReadTheme(*w, owner.ThemeData(),
                  [&](StringView message) { Error(message, Msg::ssmtWarning); });
  CheckWalk(*w);
}

void SpreadSheetXLSXReader::Impl::ReadPalette(StringView partName) {
  auto w = OpenPart(partName);
  if (w->ReadRoot()) {
    w->ForEachChild([&](std::string_view name) {
      if (name != "colors") return;
      w->ForEachChild([&](std::string_view list) {
        if (list != "indexedColors") return;
        w->ForEachChild([&](std::string_view item) {
          if (item == "rgbColor") indexedColors.push_back(XLSXUtils::DecodeColor(w->Attr("rgb")));
        });
      });
    });
  }
  CheckWalk(*w);
}

void SpreadSheetXLSXReader::Impl::ReadFont(XlsxPartWalker& w, SpreadSheetFontHandle& font) {
  w.ForEachChild([&](std::string_view name) {
    const auto flag = [&](FontStyle s) {
      if (!w.HasAttr("val") || XlsxParseBool(w.Attr("val"), false))
        font.Style = WithStyle(font.Style, s, true);
    };
    if (name == "b") {
      flag(FontStyle::fsBold);
    } else if (name == "i") {
      flag(FontStyle::fsItalic);
    } else if (name == "u") {
      flag(FontStyle::fsUnderline);
    } else if (name == "strike") {
      flag(FontStyle::fsStrikeOut);
    } else if (name == "charset") {
      font.Charset = static_cast<uint8_t>(w.AttrInt("val", font.Charset));
    } else if (name == "color") {
      font.Color = owner.ReadColor(w);
    } else if (name == "name" || name == "rFont") {
      font.Name = w.Attr("val");
    } else if (name == "sz") {
      double size = 0;
      if (XlsxParseFloat(w.Attr("val"), size) && std::fabs(size) < 1e6)
        font.Size = RoundHalfEven(size);
    } else if (name == "vertAlign") {
      const String v = w.Attr("val");
      if (v == u"superscript")
        font.Script = SpreadSheetFontScript::fsSuperscript;
      else if (v == u"subscript")
        font.Script = SpreadSheetFontScript::fsSubscript;
    }
  });
}

SpreadSheetBrushHandle* SpreadSheetXLSXReader::Impl::ReadFill(XlsxPartWalker& w, bool dxf) {
  SpreadSheetBrushHandle* brush = owner.CellStyles().Brushes().CreateBrush();
  if (dxf) brush->BackgroundColor = brush->ForegroundColor = clNone;
  w.ForEachChild([&](std::string_view name) {
    if (name != "patternFill") return;
    const String type = w.Attr("patternType");
    const bool empty = !dxf && (type.empty() || type == u"none");
    if (empty) return;
    brush->Style = SpreadSheetXLSXHelper::StringToFillStyle(type);
    w.ForEachChild([&](std::string_view color) {
      if (color == "fgColor")
        brush->ForegroundColor = owner.ReadColor(w);
      else if (color == "bgColor")
        brush->BackgroundColor = owner.ReadColor(w);
    });
    if (brush->Style == SpreadSheetCellFillStyle::sscfsSolid && brush->ForegroundColor != clNone)
      brush->BackgroundColor = brush->ForegroundColor;
  });
  return owner.AddBrush(brush);
}

SpreadSheetBordersHandle* SpreadSheetXLSXReader::Impl::ReadBorder(XlsxPartWalker& w) {
  SpreadSheetBordersHandle* borders = owner.CellStyles().Borders().CreateBorders();
  w.ForEachChild([&](std::string_view name) {
    int side = -1;
    if (name == "left")
      side = static_cast<int>(Border::bLeft);
    else if (name == "top")
      side = static_cast<int>(Border::bTop);
    else if (name == "right")
      side = static_cast<int>(Border::bRight);
    else if (name == "bottom")
      side = static_cast<int>(Border::bBottom);
    if (side < 0) return;
    borders->BorderStyle[side] = SpreadSheetXLSXHelper::StringToBorderStyle(w.Attr("style"));
    w.ForEachChild([&](std::string_view child) {
      if (child == "color") borders->BorderColor[side] = owner.ReadColor(w);
    });
  });
  return owner.AddBorders(borders);
}

SpreadSheetFormatHandle* SpreadSheetXLSXReader::Impl::ReadNumFmt(XlsxPartWalker& w) {
  const int32_t id = w.AttrInt("numFmtId", -1);
  const String code = w.Attr("formatCode");
  SpreadSheetCellStyles& styles = owner.CellStyles();
  if (id >= 0 && code.empty()) {
    if (SpreadSheetFormatHandle* builtIn =
            styles.Formats().PredefinedFormats().GetFormatHandleByID(id))
      return builtIn;
  }
  const int32_t actualId =
      id < 0 ? styles.Formats().PredefinedFormats().GetIDByFormatCode(code) : id;
  return styles.Formats().AddFormat(code, actualId);
}

void SpreadSheetXLSXReader::Impl::ReadXfChildren(XlsxPartWalker& w, XLSXCellStyle& xf) {
  w.ForEachChild([&](std::string_view child) {
    if (child == "alignment") {
      if (w.HasAttr("horizontal"))
        xf.AlignHorz = SpreadSheetXLSXHelper::StringToAlignHorz(w.Attr("horizontal"));
      if (w.HasAttr("vertical"))
        xf.AlignVert = SpreadSheetXLSXHelper::StringToAlignVert(w.Attr("vertical"));
      xf.AlignHorzIndent = w.AttrInt("indent", xf.AlignHorzIndent);
      xf.Rotation = w.AttrInt("textRotation", xf.Rotation);
      xf.ShrinkToFit = w.AttrBool("shrinkToFit", xf.ShrinkToFit);
      xf.WordWrap = w.AttrBool("wrapText", xf.WordWrap);
    } else if (child == "protection") {
      xf.Locked = w.AttrBool("locked", xf.Locked);
      xf.Hidden = w.AttrBool("hidden", xf.Hidden);
    }
  });
}

void SpreadSheetXLSXReader::Impl::ApplyAlignment(SpreadSheetCellStyleHandle& style,
                                                 const XLSXCellStyle& xf) {
  style.SetAlignHorz(xf.AlignHorz);
  const int32_t indent = std::clamp(xf.AlignHorzIndent, 0, kMaxAlignHorzIndent);
  style.SetAlignHorzIndent(owner.ColumnWidthHelper().SpacesNumberToPixels(indent));
  style.SetAlignVert(xf.AlignVert);
  style.SetRotation(xf.Rotation);
}

void SpreadSheetXLSXReader::Impl::ReadStyles(StringView partName) {
  auto walker = OpenPart(partName);
  XlsxPartWalker& w = *walker;
  std::vector<XLSXCellStyle> cellStyleXfs, cellXfs;
  SpreadSheetCellStyles& cellStyles = owner.CellStyles();
  SpreadSheetCustomFilerProgressHelper& progress = owner.ProgressHelper();
  progress.BeginStage(100);
  int32_t lastPercent = 0;
  const auto step = [&] {
    const int32_t percent =
        w.Size() > 0 ? static_cast<int32_t>(w.BytesConsumed() * 100 / w.Size()) : 100;
    while (lastPercent < percent && lastPercent < 100) {
      progress.NextStep();
      ++lastPercent;
    }
  };
  const auto readXfs = [&](std::vector<XLSXCellStyle>& list, bool inherit) {
    w.ForEachChild([&](std::string_view name) {
      if (name != "xf") return;
      XLSXCellStyle xf;
      if (inherit) {
        const int32_t parent = w.AttrInt("xfId", -1);
        if (parent >= 0 && static_cast<size_t>(parent) < cellStyleXfs.size())
          xf = cellStyleXfs[static_cast<size_t>(parent)];
      }
      const auto flag = [&](const char* attr, bool& field) {
        if (w.HasAttr(attr)) field = XlsxParseBool(w.Attr(attr), false);
      };
      const auto id = [&](const char* attr, int32_t& field) {
        if (w.HasAttr(attr)) field = w.AttrInt(attr, 0);
      };
      flag("applyAlignment", xf.ApplyAlignment);
      flag("applyBorder", xf.ApplyBorder);
      flag("applyFill", xf.ApplyFill);
      flag("applyFont", xf.ApplyFont);
      flag("applyNumberFormat", xf.ApplyNumberFormat);
      flag("applyProtection", xf.ApplyProtection);
      flag("quotePrefix", xf.QuotePrefix);
      id("borderId", xf.BorderId);
      id("fillId", xf.FillId);
      id("fontId", xf.FontId);
      id("numFmtId", xf.NumberFormatId);
      ReadXfChildren(w, xf);
      list.push_back(xf);
      step();
    });
  };
  if (w.ReadRoot()) {
    w.ForEachChild([&](std::string_view name) {
      if (name == "numFmts") {
        w.ForEachChild([&](std::string_view item) {
          if (item == "numFmt") formats.Add(ReadNumFmt(w));
        });
      } else if (name == "fonts") {
        w.ForEachChild([&](std::string_view item) {
          if (item != "font") return;
          SpreadSheetFontHandle* font = cellStyles.Fonts().CreateFont();
          ReadFont(w, *font);
          fonts.Add(owner.AddFont(font));
          step();
        });
        if (!fonts.Empty()) {
          SpreadSheetCellStyleHandle* style = cellStyles.DefaultStyle()->Clone();
          style->SetFont(fonts.At(0));
          owner.SpreadSheet()->DefaultCellStyle().SetHandle(owner.AddCellStyle(style));
          widthHelper.reset();
        }
      } else if (name == "fills") {
        w.ForEachChild([&](std::string_view item) {
          if (item == "fill") fills.Add(ReadFill(w, false));
        });
      } else if (name == "borders") {
        w.ForEachChild([&](std::string_view item) {
          if (item == "border") borders.Add(ReadBorder(w));
        });
      } else if (name == "cellStyleXfs") {
        readXfs(cellStyleXfs, false);
      } else if (name == "cellXfs") {
        readXfs(cellXfs, true);
      } else if (name == "dxfs") {
        w.ForEachChild([&](std::string_view item) {
          if (item != "dxf") return;
          SpreadSheetFontHandle* font = nullptr;
          SpreadSheetFormatHandle* format = nullptr;
          SpreadSheetBordersHandle* border = nullptr;
          SpreadSheetBrushHandle* fill = nullptr;
          HandleList<SpreadSheetFontHandle> keepFonts;
          HandleList<SpreadSheetFormatHandle> keepFormats;
          HandleList<SpreadSheetBordersHandle> keepBorders;
          HandleList<SpreadSheetBrushHandle> keepFills;
          std::optional<XLSXCellStyle> alignment;
          w.ForEachChild([&](std::string_view part) {
            if (part == "font") {
              SpreadSheetFontHandle* f = cellStyles.Fonts().CreateFont();
              ReadFont(w, *f);
              f = owner.AddFont(f);
              keepFonts.Add(f);
              if (!font) font = f;
            } else if (part == "numFmt") {
              SpreadSheetFormatHandle* f = ReadNumFmt(w);
              keepFormats.Add(f);
              if (!format) format = f;
            } else if (part == "fill") {
              SpreadSheetBrushHandle* f = ReadFill(w, true);
              keepFills.Add(f);
              if (!fill) fill = f;
            } else if (part == "border") {
              SpreadSheetBordersHandle* b = ReadBorder(w);
              keepBorders.Add(b);
              if (!border) border = b;
            } else if (part == "alignment") {
              XLSXCellStyle xf;
              if (w.HasAttr("horizontal"))
                xf.AlignHorz = SpreadSheetXLSXHelper::StringToAlignHorz(w.Attr("horizontal"));
              if (w.HasAttr("vertical"))
                xf.AlignVert = SpreadSheetXLSXHelper::StringToAlignVert(w.Attr("vertical"));
              xf.AlignHorzIndent = w.AttrInt("indent", 0);
              xf.Rotation = w.AttrInt("textRotation", 0);
              xf.ShrinkToFit = w.AttrBool("shrinkToFit", false);
              xf.WordWrap = w.AttrBool("wrapText", false);
              alignment = xf;
            }
          });
          SpreadSheetCellStyleHandle* style = cellStyles.CreateStyle(font, format, border, fill);
          if (alignment) {
            style->SetStates(
                WithState(WithState(0, SpreadSheetCellState::csShrinkToFit, alignment->ShrinkToFit),
                          SpreadSheetCellState::csWordWrap, alignment->WordWrap));
            ApplyAlignment(*style, *alignment);
          }
          dxfStyles.Add(owner.AddCellStyle(style));
        });
      }
    });
  }
  CheckWalk(w);
  // The cell formats become interned styles once every list is known.
  for (const XLSXCellStyle& xf : cellXfs) {
    const auto pick = [](auto& list, bool apply, int32_t id) {
      return apply && id >= 0 && static_cast<size_t>(id) < list.Size()
                 ? list.At(static_cast<size_t>(id))
                 : nullptr;
    };
    SpreadSheetBrushHandle* fill = pick(fills, xf.ApplyFill, xf.FillId);
    SpreadSheetBordersHandle* border = pick(borders, xf.ApplyBorder, xf.BorderId);
    SpreadSheetFontHandle* font = pick(fonts, xf.ApplyFont, xf.FontId);
    // A format that does not apply its font (LibreOffice's applyFont="false") keeps the
    // workbook's default font, the first one read, not the built-in Calibri 11.
    if (!font) font = cellStyles.DefaultStyle()->Font();
    SpreadSheetFormatHandle* format = nullptr;
    for (size_t i = 0; i < formats.Size() && !format; ++i)
      if (formats.At(i) && formats.At(i)->FormatCodeID() == xf.NumberFormatId)
        format = formats.At(i);
    if (!format && xf.NumberFormatId >= 0)
      format = cellStyles.Formats().PredefinedFormats().GetFormatHandleByID(xf.NumberFormatId);
    SpreadSheetCellStyleHandle* style = cellStyles.CreateStyle(font, format, border, fill);
    ApplyAlignment(*style, xf);
    SpreadSheetCellStates states = 0;
    states = WithState(states, SpreadSheetCellState::csShrinkToFit, xf.ShrinkToFit);
    states = WithState(states, SpreadSheetCellState::csWordWrap, xf.WordWrap);
    states = WithState(states, SpreadSheetCellState::csLocked, xf.Locked);
    states = WithState(states, SpreadSheetCellState::csHidden, xf.Hidden);
    style->SetStates(states);
    styles.Add(owner.AddCellStyle(style));
    quotePrefix.push_back(xf.QuotePrefix);
  }
  while (lastPercent < 100) {
    progress.NextStep();
    ++lastPercent;
  }
  progress.EndStage();
}

// ---- Shared strings and rich text -------------------------------------------------------------

SpreadSheetSharedString* SpreadSheetXLSXReader::ReadRichText(XlsxPartWalker& walker) {
  return impl_->ReadRichText(walker);
}

void SpreadSheetXLSXReader::CheckWalk(XlsxPartWalker& walker) {
  impl_->CheckWalk(walker);
}

SpreadSheetSharedImageHandle* SpreadSheetXLSXReader::FindImagePart(StringView partName) const {
  const auto it = imageParts_.find(String(partName));
  return it == imageParts_.end() ? nullptr : it->second;
}

void SpreadSheetXLSXReader::RememberImagePart(StringView partName,
                                              SpreadSheetSharedImageHandle* image) {
  if (image) imageParts_.emplace(String(partName), image);
}

void SpreadSheetXLSXReader::AddHyperlinkValue(SpreadSheetHyperlink* link, StringView value) {
  impl_->hyperlinks.emplace_back(String(value), link);
}

SpreadSheetSharedString* SpreadSheetXLSXReader::Impl::ReadRichText(XlsxPartWalker& w) {
  String text;
  struct Run {
    int32_t Start;
    SpreadSheetFontHandle* Font;
  };
  std::vector<Run> runs;
  SpreadSheetCellStyles& cellStyles = owner.CellStyles();
  SpreadSheetFontHandle* defaultFont = owner.SpreadSheet()->CellStyles().DefaultStyle()->Font();
  const auto visit = [&](auto& self) -> void {
    w.ForEachChild([&](std::string_view name) {
      if (name == "r") {
        self(self);
      } else if (name == "rPr") {
        SpreadSheetFontHandle* font = cellStyles.Fonts().CreateFont();
        ReadFont(w, *font);
        if (!text.empty() || !font->IsEqual(*defaultFont)) {
          font = owner.AddFont(font);
          font->AddRef();
          runs.push_back({static_cast<int32_t>(text.size()) + 1, font});
        } else {
          delete font;
        }
      } else if (name == "t") {
        text += XmlConvert::DecodeEscapes(w.Text(false));
      }
    });
  };
  visit(visit);
  SpreadSheetSharedStringTable& table = owner.SpreadSheet()->StringTable();
  if (runs.empty()) return table.Add(text);
  auto* rich = new SpreadSheetFormattedSharedString(text);
  for (const Run& run : runs) {
    SpreadSheetFormattedSharedStringRun* item = rich->Runs().Add();
    item->SetStartIndex(run.Start);
    item->SetFontHandle(run.Font);
    run.Font->Release();
  }
  return table.Add(rich);
}

void SpreadSheetXLSXReader::Impl::ReadSharedStrings(StringView partName) {
  auto walker = OpenPart(partName);
  XlsxPartWalker& w = *walker;
  SpreadSheetCustomFilerProgressHelper& progress = owner.ProgressHelper();
  progress.BeginStage(100);
  int32_t lastPercent = 0;
  if (w.ReadRoot()) {
    w.ForEachChild([&](std::string_view name) {
      if (name != "si") return;
      sharedStrings.Add(ReadRichText(w));
      if ((sharedStrings.Size() & 1023) == 0 && w.Size() > 0) {
        const int32_t percent = static_cast<int32_t>(w.BytesConsumed() * 100 / w.Size());
        for (; lastPercent < percent && lastPercent < 100; ++lastPercent) progress.NextStep();
      }
    });
  }
  CheckWalk(w);
  progress.EndStage();
}

// ---- The workbook part -------------------------------------------------------------------------

void SpreadSheetXLSXReader::Impl::ReadWorkbook(StringView partName) {
  CustomSpreadSheet& book = Book();
  book.OptionsBehavior().IterativeCalculation = false;
  book.OptionsBehavior().SetIterativeCalculationMaxCount(100);
  book.OptionsProtection().SetProtected(false);
  book.OptionsProtection().SetProtectionInfo(nullptr);

  const XLSXRelationships rels = owner.GetFileRelationships(partName);
  SpreadSheetCustomFilerProgressHelper& progress = owner.ProgressHelper();
  if (const XLSXRelationship* theme = rels.FindByType(xlsx_rel::kTheme)) ReadTheme(theme->Target);
  // A macro project is not kept: the writer leaves it out.
  if (rels.FindByType(xlsx_rel::kVbaProject))
    book.DroppedContent.Add(core::DroppedContentKind::MacroProject);
  if (const XLSXRelationship* styles = rels.FindByType(xlsx_rel::kStyles)) {
    ReadPalette(styles->Target);
    ReadStyles(styles->Target);
  } else {
    progress.BeginStage(1);
    progress.EndStage();
  }
  if (const XLSXRelationship* strings = rels.FindByType(xlsx_rel::kSharedStrings)) {
    ReadSharedStrings(strings->Target);
  } else {
    progress.BeginStage(1);
    progress.EndStage();
  }

  int32_t activeTab = -1;
  // The file's sheet positions (localSheetId) to the sheets made; none for skipped kinds.
  std::vector<SpreadSheetCustomView*> sheetsByPosition;
  auto walker = OpenPart(partName);
  XlsxPartWalker& w = *walker;
  progress.BeginStage(100);
  int32_t lastPercent = 0;
  if (w.ReadRoot()) {
    w.ForEachChild([&](std::string_view name) {
      if (name == "workbookPr") {
        date1904 = w.AttrBool("date1904", false);
      } else if (name == "workbookProtection") {
        // An element that locks nothing and has no password (as many generators write one
        // into every workbook) protects nothing.
        const bool locks = w.AttrBool("lockStructure", false) || w.AttrBool("lockWindows", false) ||
                           w.AttrBool("lockRevision", false);
        const bool password = w.HasAttr(kXlsxWorkbookProtectionNames.AlgorithmName) ||
                              w.HasAttr(kXlsxWorkbookProtectionNames.Password);
        if (locks || password) {
          SpreadSheetWorkbookProtectionOptions& protection = book.OptionsProtection();
          protection.SetProtected(true);
          protection.SetAllowChangeStructure(!w.AttrBool("lockStructure", false));
          XlsxReadProtectionInfo(w, kXlsxWorkbookProtectionNames, protection);
        }
      } else if (name == "bookViews") {
        w.ForEachChild([&](std::string_view view) {
          if (view != "workbookView") return;
          activeTab = w.AttrInt("activeTab", -1);
          horizontalScroll = w.AttrBool("showHorizontalScroll", true);
          verticalScroll = w.AttrBool("showVerticalScroll", true);
        });
      } else if (name == "sheets") {
        w.ForEachChild([&](std::string_view item) {
          if (item != "sheet") return;
          sheetsByPosition.push_back(nullptr);
          const String id = w.AttrNs("id", xlsx_ns::kRelationships);
          const XLSXRelationship* rel = rels.Find(id);
          if (!rel) {
            Resource(u"sqeSpreadSheetRelationshipIdIsInvalid", id);
            return;
          }
          // Very hidden sheets stay hidden too.
          const String state = w.Attr("state");
          const bool hidden = SameText(state, u"hidden") || SameText(state, u"veryHidden");
          if (!SameText(rel->TargetType, xlsx_rel::kWorksheet)) {
            // A chart sheet keeps its place, empty: its chart is not read.
            if (SameText(rel->TargetType, xlsx_rel::kChartsheet)) {
              book.DroppedContent.Add(core::DroppedContentKind::Chart);
              SpreadSheetChartSheet* chart = owner.AddChartSheet(w.Attr("name"));
              if (hidden) chart->SetVisible(false);
              sheetsByPosition.back() = chart;
            }
            return;
          }
          SpreadSheetTableView* sheet = owner.AddTableView(w.Attr("name"));
          if (hidden) sheet->SetVisible(false);
          sheetsByPosition.back() = sheet;
          const String target = rel->Target;
          ReadWorksheet(*sheet, sheet->Index(), target);
          if (w.Size() > 0) {
            const int32_t percent = static_cast<int32_t>(w.BytesConsumed() * 100 / w.Size());
            for (; lastPercent < percent && lastPercent < 100; ++lastPercent) progress.NextStep();
          }
        });
      } else if (name == "externalReferences") {
        w.ForEachChild([&](std::string_view item) {
          if (item != "externalReference") return;
          const String id = w.AttrNs("id", xlsx_ns::kRelationships);
          if (const XLSXRelationship* rel = rels.Find(id))
            ReadExternalLink(rel->Target);
          else
            Resource(u"sqeSpreadSheetRelationshipIdIsInvalid", id);
        });
      } else if (name == "definedNames") {
        w.ForEachChild([&](std::string_view item) {
          if (item != "definedName") return;
          const String caption = w.Attr("name");
          const bool local = w.HasAttr("localSheetId");
          const String sheetId = w.Attr("localSheetId");
          const String comment = w.Attr("comment");
          const String reference = XmlConvert::DecodeEscapes(w.Text(true));
          SpreadSheetCustomView* scope = nullptr;
          if (local) {
            const int32_t position = XlsxParseInt(sheetId, -1);
            if (position >= 0 && static_cast<size_t>(position) < sheetsByPosition.size())
              scope = sheetsByPosition[static_cast<size_t>(position)];
            if (!scope) Resource(u"sqeSpreadSheetSheetIdNotFound", sheetId, Msg::ssmtWarning);
          }
          // A name whose formula cannot be read here (a structured reference into a
          // table, say) is left out with a warning; the rest of the workbook stands.
          SpreadSheetDefinedName* definedName = nullptr;
          const bool existed = book.DefinedNames().GetItemByName(caption, scope) != nullptr;
          try {
            definedName = book.DefinedNames().AddOrSet(caption, reference, scope);
          } catch (const SpreadSheetError& e) {
            if (!existed) delete book.DefinedNames().GetItemByName(caption, scope);
            Error(core::Format(SpreadSheetText(u"sqeSpreadSheetDefinedNameLeftOut"),
                               {caption, e.Message()}),
                  Msg::ssmtWarning);
            return;
          }
          if (!definedName) return;
          definedName->SetComment(comment);
          if (caption == u"_xlnm.Print_Area")
            SpreadSheetPrintAreasHelper::ImportPrintArea(definedName);
          else if (caption == u"_xlnm.Print_Titles")
            SpreadSheetPrintAreasHelper::ImportPrintTitles(definedName);
        });
      } else if (name == "calcPr") {
        book.OptionsBehavior().SetIterativeCalculationMaxCount(w.AttrInt("iterateCount", 100));
        book.OptionsBehavior().IterativeCalculation = w.AttrBool("iterate", false);
        r1c1 = SameText(w.Attr("refMode"), u"R1C1");
        // As the file has them, for the save.
        SpreadSheetFileCalculation& calculation = book.FileCalculation;
        using Mode = SpreadSheetFileCalculation::Mode;
        const String mode = w.Attr("calcMode");
        calculation.CalcMode = SameText(mode, u"manual")        ? Mode::Manual
                               : SameText(mode, u"autoNoTable") ? Mode::AutomaticExceptTables
                                                                : Mode::Automatic;
        calculation.Iterate = w.AttrBool("iterate", false);
        calculation.IterateCount = std::max(1, w.AttrInt("iterateCount", 100));
        calculation.IterateDelta = w.AttrFloat("iterateDelta", 0.001);
        calculation.FullCalcOnLoad = w.AttrBool("fullCalcOnLoad", false);
        calculation.CalcId = std::max(0, w.AttrInt("calcId", 0));
      }
    });
  }
  CheckWalk(w);
  for (; lastPercent < 100; ++lastPercent) progress.NextStep();
  progress.EndStage();
  if (activeTab >= 0 && activeTab < book.SheetCount()) book.SetActiveSheetIndex(activeTab);
}

void SpreadSheetXLSXReader::Impl::ReadExternalLink(StringView partName) {
  const XLSXRelationships rels = owner.GetFileRelationships(partName);
  auto w = OpenPart(partName);
  if (w->ReadRoot()) {
    w->ForEachChild([&](std::string_view name) {
      if (name != "externalBook") return;
      const String id = w->AttrNs("id", xlsx_ns::kRelationships);
      SpreadSheetExternalLink* link = nullptr;
      if (const XLSXRelationship* rel = rels.Find(id))
        link = Book().ExternalLinks().Add(rel->Target);
      else
        Resource(u"sqeSpreadSheetRelationshipIdIsInvalid", id);
      // The values cached from the other workbook are what formulas read of it (and what
      // a save writes back).
      std::vector<String> sheetNames;
      w->ForEachChild([&](std::string_view child) {
        if (child == "sheetNames") {
          w->ForEachChild([&](std::string_view item) {
            if (item == "sheetName") sheetNames.push_back(w->Attr("val"));
          });
        } else if (child == "sheetDataSet") {
          w->ForEachChild([&](std::string_view data) {
            if (data != "sheetData" || !link) return;
            const int32_t sheetId = w->AttrInt("sheetId", -1);
            if (sheetId < 0 || static_cast<size_t>(sheetId) >= sheetNames.size()) return;
            ReadExternalSheetData(link->AddCachedSheet(sheetNames[static_cast<size_t>(sheetId)]),
                                  *w);
          });
        }
      });
    });
  }
  CheckWalk(*w);
}

void SpreadSheetXLSXReader::Impl::ReadExternalSheetData(SpreadSheetExternalSheetCache& sheet,
                                                        XlsxPartWalker& w) {
  w.ForEachChild([&](std::string_view rowName) {
    if (rowName != "row") return;
    w.ForEachChild([&](std::string_view cellName) {
      if (cellName != "cell") return;
      int32_t row = 0, column = 0;
      if (!XlsxParseCellReference(w.Attr("r"), row, column)) return;
      const String type = w.Attr("t");
      String value;
      w.ForEachChild([&](std::string_view v) {
        if (v == "v") value = XmlConvert::DecodeEscapes(w.Text(false));
      });
      SpreadSheetFormulaErrorCode error;
      double number = 0;
      if (type == u"str" || type == u"s" || type == u"inlineStr")
        sheet.SetValue(row, column, core::Variant(value));
      else if (type == u"b")
        sheet.SetValue(row, column, core::Variant(XlsxParseBoolUtf8(core::U8(value), false)));
      else if (type == u"e" && TryTextToErrorCode(value, error))
        sheet.SetError(row, column, error);
      else if (XlsxParseFloatUtf8(core::U8(value), number))
        sheet.SetValue(row, column, core::Variant(number));
    });
  });
}

void SpreadSheetXLSXReader::Impl::ReadMetadata(StringView partName) {
  SpreadSheetOptionsMetadata& metadata = Book().OptionsMetadata();
  metadata.Reset();
  auto w = OpenPart(partName);
  using M = SpreadSheetOptionsMetadata;
  if (w->ReadRoot()) {
    w->ForEachChild([&](std::string_view name) {
      const String prefix = w->Prefix();
      const auto text = [&] { return XmlConvert::DecodeEscapes(w->Text(true)); };
      const auto date = [&] {
        try {
          return platform::storage::XmlTextToDateTime(text());
        } catch (const core::Exception&) {
          return 0.0;
        }
      };
      if (prefix == u"dc") {
        if (name == "title")
          metadata.SetText(M::Title, text());
        else if (name == "subject")
          metadata.SetText(M::Subject, text());
        else if (name == "creator")
          metadata.SetText(M::CreatedBy, text());
        else if (name == "description")
          metadata.SetText(M::Description, text());
      } else if (prefix == u"cp") {
        if (name == "keywords")
          metadata.SetText(M::Keywords, text());
        else if (name == "lastModifiedBy")
          metadata.SetText(M::LastModifiedBy, text());
        else if (name == "lastPrinted")
          metadata.SetDate(M::LastPrinted, date());
      } else if (prefix == u"dcterms") {
        if (name == "created")
          metadata.SetDate(M::Created, date());
        else if (name == "modified")
          metadata.SetDate(M::LastModified, date());
      }
    });
  }
  CheckWalk(*w);
}

// ---- A worksheet's cells as records ------------------------------------------------------------

namespace {

// What the walk of a worksheet's sheetData found, in document order: each row, cell, value
// and formula as the XML gives it, everything that needs the workbook (rows and cells made,
// styles and strings looked up, warnings) left to the thread that stores them. The walk may
// run on a worker beside the storing: it touches only the part's walker.
struct XlsxCellRecord {
  enum class Kind : uint8_t {
    Row,     // Index: the row (-1: none given); Flags; Level; Style; Number: the height
    BadRow,  // a row whose "r" is no row (the text); its cells were skipped
    Cell,    // Index: the column (-1: none given, -2: the text is no column); Style
    Value,   // Type: how the text is taken; Index, Number or the text as the type needs
    // Index: the shared group (-1: none); Reference; the text ("=" first) in Units, none
    // when empty, its key the batch's next in Keys
    Formula,
    // An inline string: the storing thread reads it from the walker, the walk waiting.
    Inline,
  };
  static constexpr uint8_t kOutline = 1, kCollapsedGiven = 2, kCollapsed = 4, kHidden = 8,
                           kHeight = 16, kCustomHeight = 32, kCustomFormat = 64;
  static constexpr uint8_t kParsed = 1, kTrue = 2, kArray = 4;
  Kind What;
  SpreadSheetXLSXCellType Type = SpreadSheetXLSXCellType::sxctUnknown;
  uint8_t Flags = 0;
  int32_t Index = -1;
  int32_t Style = -1;
  int32_t Level = 0;
  double Number = 0;
  // The text: bytes of the batch's Bytes, or (formulas and text values) units of its Units.
  uint32_t Text = 0, Size = 0;
  Area Reference;
};

struct XlsxCellBatch {
  ReusedRecords<XlsxCellRecord> Records;
  std::string Bytes;
  String Units;
  // The keys of the formulas with text, in their order (an empty key where the walk made
  // none); the storing takes them.
  std::vector<SpreadSheetLikeFormulaKey> Keys;
  void Clear() {
    Records.clear();
    Bytes.clear();
    Units.clear();
    Keys.clear();
  }
  std::string_view BytesOf(const XlsxCellRecord& r) const {
    return std::string_view(Bytes).substr(r.Text, r.Size);
  }
  StringView UnitsOf(const XlsxCellRecord& r) const {
    return StringView(Units).substr(r.Text, r.Size);
  }
};

// The first attribute of the element named so as written, its value uncopied; false when absent.
bool QualifiedAttrView(const platform::storage::XmlReader& xml, std::string_view name,
                       std::string_view& value) {
  for (size_t i = 0, count = xml.AttributeCount(); i < count; ++i) {
    const std::string_view qualified = xml.AttributeQualifiedUtf8(i);
    if (NameIs(qualified, name)) {
      std::string_view local, uri;
      xml.AttributeUtf8(i, local, uri, value);
      return true;
    }
  }
  return false;
}

int32_t IntOr(const std::optional<std::string_view>& v, int32_t fallback) {
  if (!v) return fallback;
  // One digit (a style or level, mostly) needs no call.
  if (v->size() == 1 && static_cast<unsigned char>((*v)[0] - '0') < 10) return (*v)[0] - '0';
  return XlsxParseIntUtf8(*v, fallback);
}

bool BoolOr(const std::optional<std::string_view>& v, bool fallback) {
  return v ? XlsxParseBoolUtf8(*v, false) : fallback;
}

// A keyword compared as SameText does, without converting an ASCII text.
bool SameKeyword(std::string_view text, std::string_view keyword) {
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return SameText(core::U16(text), core::U16(keyword));
  return text.size() == keyword.size() &&
         std::equal(text.begin(), text.end(), keyword.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
         });
}

// An attribute as the walk takes it: an unprefixed name (a local name in no namespace) and
// its value.
using XlsxAttribute = platform::storage::XmlPlainScan::Attribute;
using XlsxAttributes = std::span<const XlsxAttribute>;

// Two names compared as (overlapping) words of their first and last bytes.
inline bool SameName(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const auto same = [&](auto word, size_t at) {
    decltype(word) x, y;
    std::memcpy(&x, a.data() + at, sizeof x);
    std::memcpy(&y, b.data() + at, sizeof y);
    return x == y;
  };
  if (n >= 8)
    return same(uint64_t{}, 0) && same(uint64_t{}, n - 8) &&
           (n <= 16 || std::memcmp(a.data() + 8, b.data() + 8, n - 16) == 0);
  if (n >= 4) return same(uint32_t{}, 0) && same(uint32_t{}, n - 4);
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Attribute names an element's walk looks for, each found by one probe of a table: every
// name has a slot of its own, by its length and two of its bytes (a set whose names would
// share one does not compile).
template <size_t N>
struct AttributeNames {
  static constexpr size_t kSlots = 64;
  static constexpr size_t Slot(std::string_view name) {
    return (name.size() * 5 + static_cast<unsigned char>(name[0]) +
            static_cast<unsigned char>(name[name.size() / 2]) * 3) &
           (kSlots - 1);
  }
  constexpr explicit AttributeNames(const std::string_view (&names)[N]) {
    for (int8_t& slot : Slots) slot = -1;
    for (size_t k = 0; k < N; ++k) {
      Names[k] = names[k];
      if (names[k].empty() || Slots[Slot(names[k])] >= 0) throw "names share a slot";
      Slots[Slot(names[k])] = static_cast<int8_t>(k);
    }
  }
  std::string_view Names[N]{};
  int8_t Slots[kSlots]{};
};

// The values of these names, each the first of its name; none for those absent. The name
// after the one last found is tried first: the names are listed in the order producers
// mostly write them. Inlined where it is used, so that the names compared are constants.
template <size_t N>
[[gnu::always_inline]] inline std::array<std::optional<std::string_view>, N> ValuesOf(
    XlsxAttributes attributes, const AttributeNames<N>& names) {
  std::array<std::optional<std::string_view>, N> values;
  size_t next = 0;
  for (const XlsxAttribute& attribute : attributes) {
    size_t k = next;
    if (k >= N || !SameName(attribute.Name, names.Names[k])) {
      if (attribute.Name.empty()) continue;
      const int8_t slot = names.Slots[AttributeNames<N>::Slot(attribute.Name)];
      if (slot < 0 || !SameName(attribute.Name, names.Names[static_cast<size_t>(slot)])) continue;
      k = static_cast<size_t>(slot);
    }
    if (!values[k]) values[k] = attribute.Value;
    next = k + 1;
  }
  return values;
}

// The parts of a worksheet's rows as both ways of reading parse them: for each tag the values
// of its attributes in the order of its list (none for those absent), and each value's and
// formula's text as written. The records take the first names of each list; producers write
// the others beside them, which the scan knows so as to pass them over.
using TagValue = std::optional<std::string_view>;
constexpr std::string_view kRowNames[] = {
    "r", "s", "customFormat", "ht", "hidden", "customHeight", "outlineLevel", "collapsed", "spans"};
// The same with the attribute Excel writes on every row, for a sheet that binds its prefix:
// the others and one more, in the same places.
constexpr std::string_view kExcelRowNames[] = {
    "r",         "s",     "customFormat",   "ht", "hidden", "customHeight", "outlineLevel",
    "collapsed", "spans", "x14ac:dyDescent"};
constexpr std::string_view kCellNames[] = {"r", "s", "t"};
constexpr std::string_view kFormulaNames[] = {"t", "ref", "si", "aca", "ca"};
using RowTag = std::array<TagValue, std::size(kRowNames)>;
using CellTag = std::array<TagValue, std::size(kCellNames)>;
using FormulaTag = std::array<TagValue, std::size(kFormulaNames)>;

// Whether the walker's normalising leaves a text as it is, from what the scan of its bytes
// found: no tab or line feed, no space at either end.
inline bool NormalisesToItself(std::string_view text, bool tabOrLineFeed) {
  return !tabOrLineFeed && (text.empty() || (text.front() != ' ' && text.back() != ' '));
}

// The records of a worksheet's rows, made in document order from the parts either way of
// reading parsed; what needs the workbook is left to the storing. `hand` takes the full batch
// (waiting, when asked, until its records are stored) and gives the batch to fill next.
class XlsxRowRecords {
 public:
  using Record = XlsxCellRecord;
  using Hand = std::function<XlsxCellBatch&(bool wait)>;
  XlsxRowRecords(XlsxCellBatch& first, size_t perBatch, Hand hand)
      : batch_(&first), perBatch_(std::max<size_t>(perBatch, 1)), hand_(std::move(hand)) {}

  // Formulas at a place the records know (row and column written) are keyed in this form,
  // for the parser that resolves them; none where it is None.
  void SetKeyForm(SpreadSheetRelativeReferenceForm form) {
    if (form != SpreadSheetRelativeReferenceForm::None) keys_.emplace(form);
  }

  // A row from its tag (kRowNames); false for a row whose number is none (its cells make no
  // records).
  bool Row(const TagValue* values) {
    const TagValue &number = values[0], &style = values[1], &customFormat = values[2],
                   &height = values[3], &hidden = values[4], &customHeight = values[5],
                   &level = values[6], &collapsed = values[7];
    Record& row = Add(Record::Kind::Row);
    rowIndex_ = columnIndex_ = -1;
    if (number) {
      int64_t index = 0;
      if (!ParseInt64(*number, index) || index > kMaxRowNumber) {
        row.What = Record::Kind::BadRow;
        SetBytes(row, *number);
        return false;
      }
      row.Index = static_cast<int32_t>(index - 1);
      rowIndex_ = row.Index;
    }
    if (level) {
      row.Flags |= Record::kOutline;
      row.Level = IntOr(level, 0) - 1;
    }
    if (collapsed) {
      row.Flags |= Record::kCollapsedGiven;
      if (BoolOr(collapsed, false)) row.Flags |= Record::kCollapsed;
    }
    if (BoolOr(hidden, false)) row.Flags |= Record::kHidden;
    if (height) {
      row.Flags |= Record::kHeight;
      row.Number = HeightOf(*height);
      if (BoolOr(customHeight, false)) row.Flags |= Record::kCustomHeight;
    }
    if (BoolOr(customFormat, false)) {
      row.Flags |= Record::kCustomFormat;
      row.Style = IntOr(style, 0);
    }
    return true;
  }

  // A cell from its tag (kCellNames): reference, style and the type its value is read by.
  void Cell(const TagValue* values) {
    const TagValue &reference = values[0], &style = values[1], &type = values[2];
    Record& cell = Add(Record::Kind::Cell);
    if (reference && !reference->empty()) {
      cell.Index = XlsxParseColumnOfReferenceUtf8(*reference);
      if (cell.Index < 0 || cell.Index > kMaxColumnIndex) {
        cell.Index = -2;
        SetBytes(cell, *reference);
      }
    }
    cell.Style = IntOr(style, -1);
    columnIndex_ = cell.Index;
    valueType_ = CellTypeOf(type.value_or(std::string_view()));
  }

  // Whether the cell's value keeps the blanks of its text: a text value ("str") does; every
  // other value and every formula is read normalised.
  bool ValueKeepsBlanks() const { return valueType_ == T::sxctString; }

  // The value as the cell's type reads it. `asRead` tells that the text is as the rule
  // above takes it already (the reader normalised it, or normalising leaves it as it is).
  void Value(std::string_view text, bool asRead) {
    if (!asRead && !ValueKeepsBlanks()) text = NormalisedText(text);
    Record& value = Add(Record::Kind::Value);
    value.Type = valueType_;
    switch (valueType_) {
      case T::sxctUndefined:
        if (XlsxParseFloatUtf8(text, value.Number))
          value.Flags |= Record::kParsed;
        else
          SetUnits(value, core::U16(text));
        break;
      case T::sxctFloat:
        if (XlsxParseFloatUtf8(text, value.Number)) value.Flags |= Record::kParsed;
        break;
      case T::sxctBoolean:
        if (XlsxParseBoolUtf8(text, false)) value.Flags |= Record::kTrue;
        break;
      case T::sxctSharedString:
        value.Index = XlsxParseIntUtf8(text, -1);
        break;
      case T::sxctString:
        SetUnits(value, XmlConvert::DecodeEscapes(core::U16(text)));
        break;
      case T::sxctError:
      case T::sxctDateTime:
        SetBytes(value, text);
        break;
      default:
        break;
    }
  }

  // A formula from its tag (kFormulaNames), its text to follow (FormulaText): the reader
  // takes the attributes before it reads the text, which moves it past them.
  Record& Formula(const TagValue* values) {
    const TagValue &type = values[0], &reference = values[1], &shared = values[2];
    Record& formula = Add(Record::Kind::Formula);
    const std::string_view t = type.value_or(std::string_view());
    formula.Reference = ParseArea(reference ? core::U16(*reference) : String());
    formula.Index = SameKeyword(t, "shared") ? IntOr(shared, -1) : -1;
    if (SameKeyword(t, "array")) formula.Flags |= Record::kArray;
    return formula;
  }

  // The formula's text into the batch's units beside the others, "=" first; `asRead` as
  // for Value.
  void FormulaText(Record& formula, std::string_view utf8, bool asRead) {
    if (!asRead) utf8 = NormalisedText(utf8);
    String& units = batch_->Units;
    formula.Text = static_cast<uint32_t>(units.size());
    formula.Size = 0;
    if (utf8.empty()) return;
    if (utf8.find('_') == std::string_view::npos) {
      // No escape to decode: converted straight into the batch.
      XLSXFormulaAsTextInfoList::AppendFormulaText(units, utf8);
    } else {
      formulaText_.clear();
      core::AppendUtf8AsUtf16(formulaText_, utf8);
      if (formulaText_.find(u'_') != String::npos)
        formulaText_ = XmlConvert::DecodeEscapes(formulaText_);
      if (formulaText_.empty()) return;
      XLSXFormulaAsTextInfoList::AppendFormulaText(units, StringView(formulaText_));
    }
    formula.Size = static_cast<uint32_t>(units.size() - formula.Text);
    Keyed(StringView(units).substr(formula.Text));
  }

  // An inline string: the batch is handed on at once, and the storing thread reads the
  // string from the walker while the walk waits.
  void Inline() {
    Add(Record::Kind::Inline);
    batch_ = &hand_(true);
    valueType_ = T::sxctRichText;
  }

  // A row scanned ahead is made in one batch (never handed on within it), so that a shape
  // the scan leaves to the reader takes its records back.
  void BeginRow() {
    if (batch_->Records.size() >= perBatch_) batch_ = &hand_(false);
    const XlsxCellBatch& batch = *batch_;
    mark_ = {batch.Records.size(), batch.Bytes.size(), batch.Units.size(), batch.Keys.size()};
    holding_ = true;
  }
  void EndRow(bool keep) {
    holding_ = false;
    if (keep) return;
    XlsxCellBatch& batch = *batch_;
    batch.Records.TakeBack(mark_[0]);
    batch.Bytes.resize(mark_[1]);
    batch.Units.resize(mark_[2]);
    batch.Keys.resize(mark_[3]);
  }

 private:
  using T = SpreadSheetXLSXCellType;

  // A new record; the one before it may have been handed on.
  Record& Add(Record::Kind kind) {
    if (!holding_ && batch_->Records.size() >= perBatch_) batch_ = &hand_(false);
    Record& record = batch_->Records.Next([](Record& kept) { kept = Record(); });
    record.What = kind;
    return record;
  }
  void SetBytes(Record& record, std::string_view text) {
    record.Text = static_cast<uint32_t>(batch_->Bytes.size());
    record.Size = static_cast<uint32_t>(text.size());
    batch_->Bytes.append(text);
  }
  void SetUnits(Record& record, StringView text) {
    record.Text = static_cast<uint32_t>(batch_->Units.size());
    record.Size = static_cast<uint32_t>(text.size());
    batch_->Units.append(text);
  }

  // The text as the walker's normalised text reads: blanks at both ends removed, tabs and
  // line feeds inside made spaces; uncopied when there are none.
  std::string_view NormalisedText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (text.empty() ||
        (!blank(text.front()) && !blank(text.back()) &&
         std::none_of(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n'; })))
      return text;
    textScratch_.assign(text);
    XlsxPartWalker::NormaliseUtf8(textScratch_);
    return textScratch_;
  }

  // A row's height; the last row's again where written alike, as a producer mostly writes
  // one height for every row.
  double HeightOf(std::string_view text) {
    uint64_t word = 0;
    if (text.size() <= sizeof word) {
      if (!text.empty()) std::memcpy(&word, text.data(), text.size());
      if (text.size() == lastHeightSize_ && word == lastHeightBytes_) return lastHeight_;
    }
    double height = 0;
    if (!XlsxParseFloatUtf8(text, height)) height = 0;
    if (text.size() <= sizeof word) {
      lastHeightBytes_ = word;
      lastHeightSize_ = text.size();
      lastHeight_ = height;
    }
    return height;
  }

  // The formula's key at the cell the records place it in (the parser takes it only for a
  // formula of that cell).
  void Keyed(StringView text) {
    if (!keys_ || rowIndex_ < 0 || columnIndex_ < 0)
      batch_->Keys.emplace_back();
    else
      batch_->Keys.push_back(keys_->Make(text, rowIndex_, columnIndex_));
  }

  XlsxCellBatch* batch_;
  size_t perBatch_;
  Hand hand_;
  std::optional<SpreadSheetLikeFormulaKeys> keys_;
  // The place of the cell being made where its row and column are written (else -1).
  int32_t rowIndex_ = -1, columnIndex_ = -1;
  T valueType_ = T::sxctUnknown;
  String formulaText_;  // reused from formula to formula
  std::string textScratch_;
  bool holding_ = false;          // a row scanned ahead is being made: its batch stays
  std::array<size_t, 4> mark_{};  // the batch's sizes before it: records, bytes, units, keys
  // The last height parsed (HeightOf): its bytes, their count (none yet: past any) and value.
  uint64_t lastHeightBytes_ = 0;
  size_t lastHeightSize_ = SIZE_MAX;
  double lastHeight_ = 0;
};

// The walk of a worksheet's sheetData, in two ways that feed the same records: rows of the
// shapes files mostly hold are scanned straight from the reader's bytes at hand (RowsAhead):
// unprefixed names, attribute values and texts without references, line ends as CR or
// characters past ASCII, cells holding only "v" and "f". Whatever else comes, and a row the
// bytes at hand cut, goes the general way through the reader, which reads it (and reports
// its faults) as ever.
class XlsxCellWalk {
 public:
  XlsxCellWalk(XlsxPartWalker& walker, XlsxCellBatch& first, size_t perBatch,
               XlsxRowRecords::Hand hand)
      : w_(walker), records_(first, perBatch, std::move(hand)) {}

  // Whether rows are read from the bytes at hand where they can be.
  void SetRowsAhead(bool on) { rowsAhead_ = on; }
  void SetKeyForm(SpreadSheetRelativeReferenceForm form) { records_.SetKeyForm(form); }

  // The sheetData element at the walker, left on its last node: the walker's visit of each
  // child, with the rows read ahead between them.
  void SheetData() {
    using platform::storage::XmlNodeType;
    platform::storage::XmlReader& r = w_.Xml();
    if (r.NodeType() != XmlNodeType::Element || r.IsEmptyElement()) return;
    const int32_t depth = r.Depth();
    // The rows' scope is the sheet data's: Excel's row attribute is taken where its prefix is
    // bound there (the reader ignores it, being in a namespace); else the row is the reader's,
    // which reports the unbound prefix.
    excelRows_ = !r.LookupNamespace(u"x14ac").empty();
    for (;;) {
      if (rowsAhead_) {
        if (skipAhead_ > 0)
          --skipAhead_;
        else
          r.PassOver(RowsAhead(r.BytesAhead(3)));
      }
      if (!r.Read()) return;
      const XmlNodeType type = r.NodeType();
      if (type == XmlNodeType::EndElement && r.Depth() == depth) return;
      if (type != XmlNodeType::Element) continue;
      const int32_t childDepth = r.Depth();
      if (NameIs(r.LocalNameUtf8(), "row")) Row();
      if (r.ReadState() != platform::storage::XmlReadState::Interactive) return;
      if (r.Depth() == childDepth && r.NodeType() == XmlNodeType::Element && !r.IsEmptyElement())
        w_.Skip();
    }
  }

 private:
  using Record = XlsxCellRecord;
  using Scan = platform::storage::XmlPlainScan;

  // Each tag's names as the general way looks them up among an element's attributes.
  static constexpr AttributeNames kRowLookup{kRowNames};
  static constexpr AttributeNames kCellLookup{kCellNames};
  static constexpr AttributeNames kFormulaLookup{kFormulaNames};
  // The same as the scan matches them in a tag's bytes.
  static constexpr Scan::KnownNames kRowTag{"row", kRowNames};
  static constexpr Scan::KnownNames kExcelRowTag{"row", kExcelRowNames};
  static constexpr Scan::KnownNames kCellTag{"c", kCellNames};
  static constexpr Scan::KnownNames kFormulaTag{"f", kFormulaNames};

  // ---- The general way, through the reader ---------------------------------------------------

  // The attributes of the element at the reader in no namespace, by local name.
  XlsxAttributes ReaderAttributes() {
    readerAttributes_.clear();
    const platform::storage::XmlReader& xml = w_.Xml();
    for (size_t i = 0, count = xml.AttributeCount(); i < count; ++i) {
      std::string_view local, uri, value;
      xml.AttributeUtf8(i, local, uri, value);
      if (uri.empty()) readerAttributes_.push_back({local, value});
    }
    return readerAttributes_;
  }

  void Row() {
    RowTag row = ValuesOf(ReaderAttributes(), kRowLookup);
    // The row's number by its name as written.
    std::string_view number;
    row[0] = QualifiedAttrView(w_.Xml(), "r", number) ? TagValue(number) : std::nullopt;
    if (!records_.Row(row.data())) return;
    w_.ForEachChild([&](std::string_view child) {
      if (NameIs(child, "c")) Cell();
    });
  }

  void Cell() {
    records_.Cell(ValuesOf(ReaderAttributes(), kCellLookup).data());
    w_.ForEachChild([&](std::string_view name) {
      if (NameIs(name, "v")) {
        // A "v" may hold an inline string.
        records_.Value(w_.TextWithChildrenUtf8(!records_.ValueKeepsBlanks(),
                                               [&](std::string_view inner) {
                                                 if (NameIs(inner, "is")) records_.Inline();
                                               }),
                       true);
      } else if (NameIs(name, "f")) {
        Record& formula = records_.Formula(ValuesOf(ReaderAttributes(), kFormulaLookup).data());
        records_.FormulaText(formula, w_.TextUtf8(true), true);
      } else if (NameIs(name, "is")) {
        records_.Inline();
      }
    });
  }

  // ---- Rows read ahead -----------------------------------------------------------------------

  // One row at `p` made into records as it is scanned; false for a shape left to the reader,
  // whose records are then taken back.
  bool RowAhead(const char*& p, const char* end) {
    records_.BeginRow();
    const bool scanned = ScanRow(p, end);
    records_.EndRow(scanned);
    return scanned;
  }

  // The values of a tag the scan does not know as written (other attributes, other spacing
  // or quotes), from its attributes; false when it is no such tag.
  template <size_t N>
  bool TagOf(const char*& q, std::string_view tag, const AttributeNames<N>& names,
             std::array<TagValue, N>& values, bool& empty) {
    std::string_view name;
    aheadAttributes_.clear();
    if (!Scan::StartTag(q, name, empty, aheadAttributes_) || !NameIs(name, tag)) return false;
    values = ValuesOf(aheadAttributes_, names);
    return true;
  }

  bool ScanRow(const char*& p, const char* end) {
    bool empty = false;
    const char* q = p;
    bool cells;
    // A row whose number is none is still scanned, its cells making no records.
    RowTag row;
    std::array<TagValue, std::size(kExcelRowNames)> excelRow;
    // Excel's names are the others and one more, in the same places.
    if (excelRows_ ? Scan::KnownTag(q, end, kExcelRowTag, excelRow, empty)
                   : Scan::KnownTag(q, end, kRowTag, row, empty)) {
      cells = records_.Row(excelRows_ ? excelRow.data() : row.data());
    } else {
      if (!TagOf(q, "row", kRowLookup, row, empty)) return false;
      cells = records_.Row(row.data());
    }
    CellTag cell;
    FormulaTag formula;
    while (!empty) {
      Scan::SkipBlanks(q);
      if (*q != '<') return false;
      if (q[1] == '/') {
        if (!Scan::EndTag(q, "row")) return false;
        break;
      }
      bool cellEmpty = false;
      if (!Scan::KnownTag(q, end, kCellTag, cell, cellEmpty) &&
          !TagOf(q, "c", kCellLookup, cell, cellEmpty))
        return false;
      if (cells) records_.Cell(cell.data());
      // The commonest cell, a value alone, in one step; any other goes child by child.
      if (!cellEmpty && end - q >= 16 && std::memcmp(q, "<v>", 3) == 0) {
        const char* t = q + 3;
        std::string_view text;
        bool tabOrLineFeed = false;
        if (Scan::Text(t, end, text, tabOrLineFeed) && end - t >= 8 &&
            std::memcmp(t, "</v></c>", 8) == 0) {
          if (cells) records_.Value(text, NormalisesToItself(text, tabOrLineFeed));
          q = t + 8;
          continue;
        }
      }
      while (!cellEmpty) {
        Scan::SkipBlanks(q);
        if (*q != '<') return false;
        if (q[1] == '/') {
          if (!Scan::EndTag(q, "c")) return false;
          break;
        }
        bool childEmpty = false;
        std::string_view name;
        bool isFormula;
        if (q[1] == 'f' && Scan::KnownTag(q, end, kFormulaTag, formula, childEmpty)) {
          name = "f";
          isFormula = true;
        } else {
          aheadAttributes_.clear();
          if (!Scan::StartTag(q, name, childEmpty, aheadAttributes_)) return false;
          if (NameIs(name, "v"))
            isFormula = false;
          else if (NameIs(name, "f"))
            isFormula = true, formula = ValuesOf(aheadAttributes_, kFormulaLookup);
          else
            return false;
        }
        std::string_view text;
        bool asRead = true;
        if (!childEmpty) {
          bool tabOrLineFeed = false;
          if (!Scan::Text(q, end, text, tabOrLineFeed) || !Scan::EndTag(q, name)) return false;
          asRead = NormalisesToItself(text, tabOrLineFeed);
        }
        if (!cells) continue;
        if (isFormula)
          records_.FormulaText(records_.Formula(formula.data()), text, asRead);
        else
          records_.Value(text, asRead);
      }
    }
    p = q;
    return true;
  }

  // The whole rows at the start of `bytes` (blanks before each passed over) made into
  // records; how many bytes they took. Where rows keep being left to the reader (a shape
  // the file's producer writes that the scan does not take), each next try waits for twice
  // as many of the reader's steps, up to 64; a try that takes a row starts that over.
  size_t RowsAhead(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* done = begin;
    bool missed = false;
    for (;;) {
      const char* p = done;
      Scan::SkipBlanks(p);
      if (p >= end) break;
      // Text (no tag) is the reader's too.
      if (*p != '<' || !RowAhead(p, end)) {
        missed = true;
        break;
      }
      done = p;
    }
    if (done != begin) misses_ = 0;
    // One miss alone (a row the bytes at hand cut, say) waits for nothing.
    if (missed && ++misses_ >= 2) skipAhead_ = 1 << std::min(misses_ - 2, 6);
    return static_cast<size_t>(done - begin);
  }

  XlsxPartWalker& w_;
  XlsxRowRecords records_;
  bool rowsAhead_ = true;
  bool excelRows_ = false;  // the sheet data binds the prefix of Excel's row attribute
  std::vector<XlsxAttribute> readerAttributes_;
  std::vector<XlsxAttribute> aheadAttributes_;
  // Rows left to the reader in turn, and the reader's steps until the scan is tried again.
  int32_t misses_ = 0, skipAhead_ = 0;
};

}  // namespace

// ---- Worksheets ---------------------------------------------------------------------------------

// One worksheet part being read: the sheet, the part's walker and relationships, and the
// cell being read. Each element of the worksheet has its handler (kWorksheetElements);
// the print settings' elements go to the print reader.
struct SpreadSheetXLSXReader::Impl::WorksheetReading {
  WorksheetReading(Impl& i, SpreadSheetTableView& s, int32_t index, XlsxPartWalker& walker,
                   const XLSXRelationships& relationships)
      : impl(i),
        book(i.Book()),
        sheet(s),
        sheetIndex(index),
        w(walker),
        rels(relationships),
        rows(s.Rows()),
        columns(s.Columns()),
        conditionalFormatting(i.owner, s, [&i](int32_t styleIndex) -> SpreadSheetCellStyleHandle* {
          return styleIndex >= 0 && static_cast<size_t>(styleIndex) < i.dxfStyles.Size()
                     ? i.dxfStyles.At(static_cast<size_t>(styleIndex))
                     : nullptr;
        }) {}

  Impl& impl;
  CustomSpreadSheet& book;
  SpreadSheetTableView& sheet;
  int32_t sheetIndex;
  XlsxPartWalker& w;
  const XLSXRelationships& rels;
  SpreadSheetTableRows& rows;
  SpreadSheetTableColumns& columns;
  XlsxConditionalFormattingReader conditionalFormatting;
  // The row and cell the records go to (no row: the row's cells are not kept).
  SpreadSheetTableRow* row = nullptr;
  SpreadSheetCell* cell = nullptr;
  bool cellQuotePrefix = false, cellFormula = false;

  // The handler of each element of a worksheet, by its name.
  struct Element {
    std::string_view Name;
    void (WorksheetReading::*Read)();
  };
  static const Element kElements[];
  void ReadElement(std::string_view name);

  SpreadSheetCellStyleHandle* StyleAt(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < impl.styles.Size())
      return impl.styles.At(static_cast<size_t>(index));
    return StyleNotListed(index);
  }
  SpreadSheetCellStyleHandle* StyleNotListed(int32_t index);
  // The current cell's text as stored: with the typed-text marker where it needs one.
  void StoreText(StringView text);
  void StoreText(SpreadSheetSharedString* text);
  void ReadView();
  // The records of a sheetData walk, stored in their order.
  void StoreCells(XlsxCellBatch& batch);
  void StoreRow(const XlsxCellRecord& record);
  void StoreCell(const XlsxCellRecord& record, const XlsxCellBatch& batch);
  void StoreValue(const XlsxCellRecord& value, const XlsxCellBatch& batch);

  // The worksheet's elements.
  void SheetProperties();
  void SheetViews();
  void SheetFormat();
  void Columns();
  void SheetData();
  void MergeCells();
  void AutoFilter();
  void Hyperlinks();
  void ConditionalFormatting() { conditionalFormatting.ReadConditionalFormatting(w, false); }
  void ExtensionList() { conditionalFormatting.ReadExtensionList(w); }
  void Drawing();
  void OleObjects();
  void LegacyDrawing();
};

const SpreadSheetXLSXReader::Impl::WorksheetReading::Element
    SpreadSheetXLSXReader::Impl::WorksheetReading::kElements[] = {
        {"sheetPr", &WorksheetReading::SheetProperties},
        {"sheetViews", &WorksheetReading::SheetViews},
        {"sheetFormatPr", &WorksheetReading::SheetFormat},
        {"cols", &WorksheetReading::Columns},
        {"sheetData", &WorksheetReading::SheetData},
        {"mergeCells", &WorksheetReading::MergeCells},
        {"autoFilter", &WorksheetReading::AutoFilter},
        {"hyperlinks", &WorksheetReading::Hyperlinks},
        {"conditionalFormatting", &WorksheetReading::ConditionalFormatting},
        {"extLst", &WorksheetReading::ExtensionList},
        {"drawing", &WorksheetReading::Drawing},
        {"oleObjects", &WorksheetReading::OleObjects},
        {"legacyDrawing", &WorksheetReading::LegacyDrawing},
};

void SpreadSheetXLSXReader::Impl::WorksheetReading::ReadElement(std::string_view name) {
  for (const Element& element : kElements)
    if (element.Name == name) return (this->*element.Read)();
  XlsxReadWorksheetPrintElement(w, name, sheet);
}

SpreadSheetCellStyleHandle* SpreadSheetXLSXReader::Impl::WorksheetReading::StyleNotListed(
    int32_t index) {
  // A styles part without cell formats (or none): every cell has the default style.
  if (impl.styles.Size() == 0) return nullptr;
  impl.Resource(u"sqeSpreadSheetStyleIndexIsInvalid", IntText(index));
  return nullptr;
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::ReadView() {
  const String topLeft = w.Attr("topLeftCell");
  sheet.Options().SetZoomFactor(w.AttrInt("zoomScaleNormal", 100));
  using S = SpreadSheetTableViewOptions;
  const auto setting = [&](const char* attr, S::Setting s) {
    if (w.HasAttr(attr))
      sheet.Options().Set(
          s, XlsxParseBool(w.Attr(attr), false) ? DefaultBoolean::bTrue : DefaultBoolean::bFalse);
  };
  setting("showZeros", S::ZeroValues);
  setting("showFormulas", S::ShowFormulas);
  setting("showGridLines", S::GridLines);
  setting("showRowColHeaders", S::Headers);
  setting("rightToLeft", S::RightToLeftLayout);
  if (w.AttrBool("tabSelected", false)) sheet.SetActive(true);
  String activePane;
  w.ForEachChild([&](std::string_view name) {
    if (name == "pane") {
      activePane = w.Attr("activePane");
      int32_t frozenColumn = w.AttrInt("xSplit", 0) - 1;
      int32_t frozenRow = w.AttrInt("ySplit", 0) - 1;
      int32_t row = 0, column = 0;
      if (XlsxParseCellReference(topLeft, row, column)) {
        if (frozenColumn >= 0) frozenColumn += column;
        if (frozenRow >= 0) frozenRow += row;
      }
      frozenColumn = std::min(frozenColumn, kMaxColumnIndex - 1);
      frozenRow = std::min(frozenRow, kMaxRowIndex - 1);
      sheet.FreezePanes(frozenRow, frozenColumn);
    } else if (name == "selection") {
      if (!SameText(w.Attr("pane"), activePane)) return;
      SpreadSheetTableViewSelection& selection = sheet.Selection();
      selection.Clear();
      int32_t focusRow = -1, focusColumn = -1;
      if (!XlsxParseCellReference(w.Attr("activeCell"), focusRow, focusColumn))
        focusRow = focusColumn = -1;
      const String sqref = w.Attr("sqref");
      std::vector<Area> added;
      size_t i = 0;
      while (i < sqref.size()) {
        while (i < sqref.size() && sqref[i] == u' ') ++i;
        size_t e = i;
        while (e < sqref.size() && sqref[e] != u' ') ++e;
        if (e > i) {
          Area area = ParseArea(StringView(sqref).substr(i, e - i));
          if (area.Left >= 0 && area.Top >= 0) {
            if (area.Left == 0 && area.Right >= kMaxColumnIndex) area.Right = 2147483647;
            if (area.Top == 0 && area.Bottom >= kMaxRowIndex) area.Bottom = 2147483647;
            if (std::find(added.begin(), added.end(), area) == added.end()) {
              added.push_back(area);
              selection.Add(area, SpreadSheetShiftState::Ctrl, focusRow, focusColumn);
            }
          }
        }
        i = e;
      }
    }
  });
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::Columns() {
  book.SetState(SpreadSheetState::sssReadingCells, true);
  w.ForEachChild([&](std::string_view name) {
    if (name != "col") return;
    const int32_t first = std::min(w.AttrInt("min", 0) - 1, kMaxColumnIndex);
    const int32_t last = std::min(w.AttrInt("max", 0) - 1, kMaxColumnIndex);
    if (last < 0 || first < 0 || first > last) return;
    if (w.HasAttr("outlineLevel")) {
      const int32_t level = w.AttrInt("outlineLevel", 0) - 1;
      if (level >= 0) SpreadSheetOutlineHelper::IncreaseOutlineLevelTo(columns, first, level, last);
    }
    if (w.HasAttr("collapsed") && first > 0)
      if (SpreadSheetTableItemGroup* group = columns.Groups().Find(first - 1))
        group->SetCollapsedByUser(w.AttrBool("collapsed", false));
    const bool hasWidth = w.HasAttr("width");
    const int32_t width =
        hasWidth ? impl.owner.ColumnWidthHelper().WidthToPixels(w.AttrFloat("width", 0)) : 0;
    const bool customWidth = w.AttrBool("customWidth", false);
    const int32_t styleIndex = w.AttrInt("style", -1);
    SpreadSheetCellStyleHandle* style = styleIndex >= 0 ? StyleAt(styleIndex) : nullptr;
    const bool hidden = w.AttrBool("hidden", false);
    if (last == kMaxColumnIndex && (first == 0 || first == columns.Count())) {
      if (hasWidth) sheet.Options().SetDefaultColumnWidth(width);
      if (style) book.DefaultCellStyle().SetHandle(style);
      return;
    }
    for (int32_t c = first; c <= last; ++c) {
      SpreadSheetTableColumn* column = columns.CreateColumn(c);
      if (style) column->Style().SetHandle(style);
      // A width that is the default one and not the user's keeps the default size.
      if (hasWidth && (customWidth || width != sheet.Options().DefaultColumnWidth()))
        column->RestoreState(width, false, customWidth, !hidden);
      else
        column->SetVisible(!hidden);
    }
  });
  book.SetState(SpreadSheetState::sssReadingCells, false);
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::StoreValue(const XlsxCellRecord& value,
                                                               const XlsxCellBatch& batch) {
  using R = XlsxCellRecord;
  using T = SpreadSheetXLSXCellType;
  switch (value.Type) {
    case T::sxctUndefined:
      if (value.Flags & R::kParsed)
        cell->SetAsFloat(value.Number);
      else
        StoreText(batch.UnitsOf(value));
      break;
    case T::sxctBoolean:
      cell->SetAsBoolean((value.Flags & R::kTrue) != 0);
      break;
    case T::sxctError: {
      SpreadSheetFormulaErrorCode code;
      const String error = core::U16(batch.BytesOf(value));
      if (TryTextToErrorCode(error, code))
        cell->SetAsError(code);
      else
        cell->SetAsString(error);
      break;
    }
    case T::sxctFloat:
      if (value.Flags & R::kParsed) cell->SetAsFloat(value.Number);
      break;
    case T::sxctSharedString:
      if (value.Index >= 0 && static_cast<size_t>(value.Index) < impl.sharedStrings.Size())
        StoreText(impl.sharedStrings.At(static_cast<size_t>(value.Index)));
      else
        impl.Resource(u"sqeSpreadSheetSharedStringIndexIsInvalid", IntText(value.Index),
                      Msg::ssmtWarning);
      break;
    case T::sxctString:
      StoreText(batch.UnitsOf(value));
      break;
    case T::sxctDateTime: {
      double number = 0;
      if (IsoDateTimeSerial(std::string(batch.BytesOf(value)), impl.date1904, number))
        cell->SetAsFloat(number);
      break;
    }
    default:
      break;
  }
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::StoreRow(const XlsxCellRecord& record) {
  using R = XlsxCellRecord;
  row = nullptr;
  int32_t index = record.Index;
  if (index < 0) index = rows.LastIndex() + 1;
  if (index > kMaxRowIndex) {
    impl.Resource(u"sqeSpreadSheetRowIndexIsInvalid", IntText(int64_t{index} + 1));
    return;
  }
  row = rows.CreateRow(index);
  if ((record.Flags & R::kOutline) && record.Level >= 0)
    SpreadSheetOutlineHelper::IncreaseOutlineLevelTo(rows, index, record.Level);
  if ((record.Flags & R::kCollapsedGiven) && index > 0)
    if (SpreadSheetTableItemGroup* group = rows.Groups().Find(index - 1))
      group->SetCollapsedByUser((record.Flags & R::kCollapsed) != 0);
  const bool hidden = (record.Flags & R::kHidden) != 0;
  if (record.Flags & R::kHeight) {
    const int32_t height =
        ValueUnitsHelper::PointsToPixels(std::clamp(record.Number, 0.0, 10000.0));
    row->RestoreState(height, false, (record.Flags & R::kCustomHeight) != 0, !hidden);
  } else if (hidden) {
    row->SetVisible(false);
  }
  if (record.Flags & R::kCustomFormat)
    if (SpreadSheetCellStyleHandle* style = StyleAt(record.Style)) row->Style().SetHandle(style);
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::StoreCell(const XlsxCellRecord& record,
                                                              const XlsxCellBatch& batch) {
  int32_t column = record.Index;
  if (column == -1) {
    SpreadSheetCell* lastCell = row->LastCell();
    column = lastCell ? lastCell->ColumnIndex() + 1 : 0;
    if (column > kMaxColumnIndex) {
      impl.Resource(u"sqeSpreadSheetColumnIndexIsInvalid", IntText(column + 1));
      column = 0;
    }
  } else if (column < 0) {
    impl.Resource(u"sqeSpreadSheetColumnIndexIsInvalid", core::U16(batch.BytesOf(record)));
    column = 0;
  }
  impl.owner.CountCell();
  cell = row->CreateCell(column, record.Style >= 0 ? StyleAt(record.Style) : nullptr);
  cellQuotePrefix = record.Style >= 0 &&
                    static_cast<size_t>(record.Style) < impl.quotePrefix.size() &&
                    impl.quotePrefix[static_cast<size_t>(record.Style)];
  cellFormula = false;
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::StoreText(StringView text) {
  if (!cellFormula && TextNeedsMarker(text, cellQuotePrefix))
    cell->SetAsString(TextWithMarker(text));
  else
    cell->SetAsString(text);
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::StoreText(SpreadSheetSharedString* text) {
  // Rich text keeps its runs as they are.
  if (!cellFormula && text->GetKind() == 0 && TextNeedsMarker(text->Value(), cellQuotePrefix))
    cell->SetAsString(TextWithMarker(text->Value()));
  else
    cell->SetAsSharedString(text);
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::StoreCells(XlsxCellBatch& batch) {
  using K = XlsxCellRecord::Kind;
  size_t key = 0;  // the next formula text's key
  for (const XlsxCellRecord& record : batch.Records) {
    switch (record.What) {
      case K::Row:
        StoreRow(record);
        break;
      case K::BadRow:
        row = nullptr;
        impl.Resource(u"sqeSpreadSheetRowIndexIsInvalid", core::U16(batch.BytesOf(record)));
        break;
      case K::Cell:
        if (row) StoreCell(record, batch);
        break;
      case K::Value:
        if (row) StoreValue(record, batch);
        break;
      case K::Formula: {
        SpreadSheetLikeFormulaKey* formulaKey = record.Size > 0 ? &batch.Keys[key++] : nullptr;
        if (!row) break;
        cellFormula = true;  // its stored result is no typed text
        if (record.Flags & XlsxCellRecord::kArray) impl.owner.CountArrayElements(record.Reference);
        // The value that follows is the result the file stored for the formula.
        SpreadSheetLikeFormulaKey none;
        impl.formulas.AddFormula(cell, sheetIndex, batch.UnitsOf(record),
                                 std::move(formulaKey ? *formulaKey : none), record.Reference,
                                 record.Index, (record.Flags & XlsxCellRecord::kArray) != 0);
        break;
      }
      case K::Inline:
        // The walk waits on this record: the walker is this thread's until the next batch.
        if (row)
          StoreText(impl.ReadRichText(w));
        else
          w.Skip();
        break;
    }
  }
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::SheetData() {
  book.SetState(SpreadSheetState::sssReadingCells, true);
  row = nullptr;
  const size_t perBatch = impl.owner.CellBatchRecords;
  const bool rowsAhead = impl.owner.CellRowsAhead;
  const SpreadSheetRelativeReferenceForm keyForm = impl.KeyForm();
  // A large part's XML is walked on a worker a few batches ahead while this thread stores
  // the cells: the workbook and the formula parser are this thread's alone.
  using Ahead = platform::storage::ReadAheadBatches<XlsxCellBatch>;
  std::optional<Ahead> ahead;
  platform::storage::StartReadAhead(
      ahead, w.Size() >= impl.owner.CellWorkerFrom, [&](Ahead::Sink& sink) {
        XlsxCellWalk walk(w, sink.Current(), perBatch, [&sink](bool wait) -> XlsxCellBatch& {
          if (wait)
            sink.HandAndWait();
          else
            sink.Hand();
          return sink.Current();
        });
        walk.SetRowsAhead(rowsAhead);
        walk.SetKeyForm(keyForm);
        walk.SheetData();
      });
  if (ahead) {
    while (XlsxCellBatch* batch = ahead->Next()) StoreCells(*batch);
  } else {
    // A small one (or any, with threads off) is walked here, each batch stored as it fills.
    XlsxCellBatch batch;
    bool storing = false;
    XlsxCellWalk walk(w, batch, perBatch, [&](bool) -> XlsxCellBatch& {
      storing = true;
      StoreCells(batch);
      storing = false;
      batch.Clear();
      return batch;
    });
    walk.SetRowsAhead(rowsAhead);
    walk.SetKeyForm(keyForm);
    try {
      walk.SheetData();
    } catch (...) {
      // What was read before a read that failed is kept, as with the worker.
      if (!storing) StoreCells(batch);
      throw;
    }
    StoreCells(batch);
  }
  book.SetState(SpreadSheetState::sssReadingCells, false);
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::SheetProperties() {
  w.ForEachChild([&](std::string_view child) {
    if (child == "pageSetUpPr") XlsxReadPageSetUpPr(w, sheet);
    if (child != "outlinePr") return;
    using P = SpreadSheetTableItemGroupExpandButtonPosition;
    if (!w.AttrBool("summaryRight", true))
      columns.Groups().SetExpandButtonPosition(P::gebpGroupStart);
    if (!w.AttrBool("summaryBelow", true)) rows.Groups().SetExpandButtonPosition(P::gebpGroupStart);
  });
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::SheetViews() {
  w.ForEachChild([&](std::string_view child) {
    if (child == "sheetView") ReadView();
  });
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::SheetFormat() {
  if (w.HasAttr("defaultColWidth"))
    sheet.Options().SetDefaultColumnWidth(
        impl.owner.ColumnWidthHelper().WidthToPixels(w.AttrFloat("defaultColWidth", 0)));
  else
    sheet.Options().SetDefaultColumnWidth(impl.owner.ColumnWidthHelper().CharsNumberToPixels(
                                              std::clamp(w.AttrInt("baseColWidth", 8), 0, 255)) +
                                          3);
  if (w.AttrBool("customHeight", true))
    sheet.Options().SetDefaultRowHeight(ValueUnitsHelper::PointsToPixels(
        std::clamp(w.AttrFloat("defaultRowHeight", 0), 0.0, 10000.0)));
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::MergeCells() {
  w.ForEachChild([&](std::string_view child) {
    if (child != "mergeCell") return;
    const Area area = ParseArea(w.Attr("ref"));
    if (area.Left >= 0 && area.Top >= 0 && area.Right >= 0 && area.Bottom >= 0)
      sheet.MergedCells().Add(area);
  });
}

// The autofilter's range (its filters are not read: every row stays shown).
void SpreadSheetXLSXReader::Impl::WorksheetReading::AutoFilter() {
  const Area area = ParseArea(w.Attr("ref"));
  if (area.Left >= 0 && area.Top >= 0 && area.Right >= 0 && area.Bottom >= 0)
    SpreadSheetAutoFilterHelper::Set(sheet, area);
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::Hyperlinks() {
  w.ForEachChild([&](std::string_view child) {
    if (child != "hyperlink") return;
    const Area area = ParseArea(w.Attr("ref"));
    if (area.Left < 0 || area.Top < 0) return;
    SpreadSheetHyperlink* link = sheet.Hyperlinks().Add(area);
    if (w.HasAttr("display")) link->SetDisplayText(w.Attr("display"));
    if (w.HasAttr("tooltip")) link->SetScreenTip(w.Attr("tooltip"));
    String value;
    if (w.HasAttr("location")) {
      value = w.Attr("location");
      if (value.empty() || value[0] != u'=') value = u"=" + value;
    } else if (const XLSXRelationship* rel = rels.Find(w.AttrNs("id", xlsx_ns::kRelationships))) {
      value = rel->Target;
    }
    impl.hyperlinks.emplace_back(value, link);
  });
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::Drawing() {
  if (const XLSXRelationship* drawing = rels.Find(w.AttrNs("id", xlsx_ns::kRelationships)))
    XlsxReadDrawing(impl.owner, drawing->Target, sheet);
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::OleObjects() {
  // An embedded object's data is not kept (an alternate content wraps one object).
  w.ForEachChild([&](std::string_view child) {
    if (child == "oleObject" || child == "AlternateContent")
      book.DroppedContent.Add(core::DroppedContentKind::EmbeddedObject);
  });
}

void SpreadSheetXLSXReader::Impl::WorksheetReading::LegacyDrawing() {
  // The comments first, then the boxes of their VML drawing.
  if (const XLSXRelationship* comments = rels.FindByType(xlsx_rel::kComments))
    XlsxReadComments(impl.owner, comments->Target, sheet);
  if (const XLSXRelationship* vml = rels.Find(w.AttrNs("id", xlsx_ns::kRelationships)))
    XlsxReadCommentShapes(impl.owner, vml->Target, sheet);
}

void SpreadSheetXLSXReader::Impl::ReadWorksheet(SpreadSheetTableView& sheet, int32_t sheetIndex,
                                                StringView partName) {
  CustomSpreadSheet& book = Book();
  const XLSXRelationships rels = owner.GetFileRelationships(partName);
  // Pivot tables are not read.
  for (int32_t i = 0; i < rels.Count(); ++i)
    if (SameText(rels.GetItem(i).TargetType, xlsx_rel::kPivotTable))
      book.DroppedContent.Add(core::DroppedContentKind::PivotTable);
  std::shared_ptr<platform::storage::ZipEntrySource> entry;
  auto walker = OpenStreamedPart(partName, entry);
  XlsxPartWalker& w = *walker;
  WorksheetReading reading(*this, sheet, sheetIndex, w, rels);
  if (w.ReadRoot()) w.ForEachChild([&](std::string_view name) { reading.ReadElement(name); });
  reading.conditionalFormatting.Finish();
  book.SetState(SpreadSheetState::sssReadingCells, false);
  EndStreamedPart(entry);
  CheckWalk(w);
}

}  // namespace qv::sheet
