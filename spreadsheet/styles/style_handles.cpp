// Font, fill, border and number-format handles, their tables and the built-in formats.
#include "spreadsheet/styles/style_handles.h"

#include <cmath>
#include <type_traits>

#include "platform/fonts/font_metrics.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_number_format.h"

namespace qv::sheet {

namespace {

// Font names are hashed as single-byte text (Latin-1, '?' beyond it), so names that
// differ only in letter case normally get different keys, as the stored bytes differ.
void HashFoldAnsiName(uint32_t& key, StringView name) {
  std::string bytes;
  bytes.reserve(name.size());
  // Two names of equal length made only of characters above 255 fold to the same bytes, all '?'.
  // They merely share a key; DoIsEqual compares the full names and keeps them apart.
  for (const char16_t c : name) bytes.push_back(c < 256 ? static_cast<char>(c) : '?');
  HashFold(key, bytes.data(), bytes.size());
}

// The size in points of a font whose cell height is `cellHeightPoints`: the cell height
// over the em height of the font, measured at a large size for precision.
int32_t FontSizeFromCellHeight(StringView name, FontStyles style, int32_t cellHeightPoints) {
  platform::fonts::FontDescription font;
  font.Name = String(name);
  font.SizeInPoints = 100;
  font.Bold = HasStyle(style, FontStyle::fsBold);
  font.Italic = HasStyle(style, FontStyle::fsItalic);
  platform::fonts::FontMetrics metrics;
  // Without usable metrics the cell height itself serves as the size, which also avoids a division
  // by zero.
  if (!platform::fonts::GetFontMetrics(font, metrics, 96) || metrics.Height() <= 0)
    return cellHeightPoints;
  // 100 points at 96 dpi are 133.33 pixels. If the font measures 160 pixels high, a cell height of
  // 12 gives 12 * 133.33 / 160 = 10 points.
  const double emPixels = 100.0 * 96 / 72;
  return static_cast<int32_t>(std::lround(cellHeightPoints * emPixels / metrics.Height()));
}

// The built-in formats in list order; the currency rows have a template instead of a code.
struct PredefinedFormatRow {
  // A row has either Code or the template with its patterns; Refresh decides by whether Code is
  // null. Blind is handed on to the currency format generator and has no effect on rows with a
  // Code.
  int32_t Id;
  const char16_t* Code;      // null for a currency format
  const char16_t* Template;  // the three patterns fill "%s" in order
  const char16_t* Pattern;
  const char16_t* ZeroPattern;
  bool Blind;
};

constexpr PredefinedFormatRow kPredefinedFormatRows[] = {
    {0, u"GENERAL", nullptr, nullptr, nullptr, false},
    {1, u"0", nullptr, nullptr, nullptr, false},
    {2, u"0.00", nullptr, nullptr, nullptr, false},
    {3, u"#,##0", nullptr, nullptr, nullptr, false},
    {4, u"#,##0.00", nullptr, nullptr, nullptr, false},
    {5, nullptr, u"%s_);%s", u"#,##0", u"", false},
    {6, nullptr, u"%s_);[Red]%s", u"#,##0", u"", false},
    {7, nullptr, u"%s_);%s", u"#,##0.00", u"", false},
    {8, nullptr, u"%s_);[Red]%s", u"#,##0.00", u"", false},
    {41, nullptr, u"_(%s_);_(%s;_(%s_);_(@_)", u"* #,##0", u"* \"-\"", true},
    {42, nullptr, u"_(%s_);_(%s;_(%s_);_(@_)", u"* #,##0", u"* \"-\"", false},
    {43, nullptr, u"_(%s_);_(%s;_(%s_);_(@_)", u"* #,##0.00", u"* \"-\"??", true},
    {44, nullptr, u"_(%s_);_(%s;_(%s_);_(@_)", u"* #,##0.00", u"* \"-\"??", false},
    {9, u"0%", nullptr, nullptr, nullptr, false},
    {10, u"0.00%", nullptr, nullptr, nullptr, false},
    {11, u"0.00E+00", nullptr, nullptr, nullptr, false},
    {12, u"# ?/?", nullptr, nullptr, nullptr, false},
    {13, u"# ?\?/??", nullptr, nullptr, nullptr, false},
    {14, u"m/d/yy", nullptr, nullptr, nullptr, false},
    {15, u"d-mmm-yy", nullptr, nullptr, nullptr, false},
    {16, u"d-mmm", nullptr, nullptr, nullptr, false},
    {17, u"mmm-yy", nullptr, nullptr, nullptr, false},
    {18, u"h:mm AM/PM", nullptr, nullptr, nullptr, false},
    {19, u"h:mm:ss AM/PM", nullptr, nullptr, nullptr, false},
    {20, u"h:mm", nullptr, nullptr, nullptr, false},
    {21, u"h:mm:ss", nullptr, nullptr, nullptr, false},
    {22, u"m/d/yy h:mm", nullptr, nullptr, nullptr, false},
    {37, u"#,##0_);(#,##0)", nullptr, nullptr, nullptr, false},
    {38, u"#,##0_);[Red](#,##0)", nullptr, nullptr, nullptr, false},
    {39, u"#,##0.00_);(#,##0.00)", nullptr, nullptr, nullptr, false},
    {40, u"#,##0.00_);[Red](#,##0.00)", nullptr, nullptr, nullptr, false},
    {45, u"mm:ss", nullptr, nullptr, nullptr, false},
    {46, u"[h]:mm:ss", nullptr, nullptr, nullptr, false},
    {47, u"mm:ss.0", nullptr, nullptr, nullptr, false},
    {48, u"##0.0E+0", nullptr, nullptr, nullptr, false},
    {49, u"@", nullptr, nullptr, nullptr, false},
};

}  // namespace

// ---- Font handle ----------------------------------------------------------------------

bool SameTextIgnoringAsciiCase(StringView a, StringView b) {
  // Lengths can be compared at once because the folding maps one unit to one unit.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    // Only a to z are folded, whatever the locale: "arial" equals "ARIAL", but "é" and "É" stay
    // different.
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Every field DoIsEqual compares is folded here. A field added to the handle has to go into both,
// and into Assign and the stream methods, or fonts that differ in it would be merged or lose it.
void SpreadSheetFontHandle::CalculateHash(uint32_t& key) const {
  HashFoldAnsiName(key, Name);
  HashFoldByte(key, Charset);
  HashFoldInteger(key, static_cast<int32_t>(Color));
  HashFoldInteger(key, Size);
  HashFoldByte(key, static_cast<uint8_t>(Pitch));
  HashFoldByte(key, Style);
  HashFoldByte(key, static_cast<uint8_t>(Script));
}

bool SpreadSheetFontHandle::DoIsEqual(const HashTableItem& other) const {
  const auto& o = static_cast<const SpreadSheetFontHandle&>(other);
  // The cheap fields come first and the text comparison last. AddItem gets here only when the keys
  // agree.
  return Charset == o.Charset && Color == o.Color && Size == o.Size && Pitch == o.Pitch &&
         Style == o.Style && Script == o.Script && SameTextIgnoringAsciiCase(Name, o.Name);
}

void SpreadSheetFontHandle::Initialize(StringView name, uint8_t charset, FontStyles style,
                                       FontPitch pitch, int32_t size, sheet::Color color) {
  Name = String(name);
  Charset = charset;
  Style = style;
  Pitch = pitch;
  Color = color;
  // A negative size is a cell height: -12 means a cell 12 points high and is converted through the
  // font's metrics. Zero and positive sizes are taken as points. Name and style are needed for the
  // measuring, and Script is left as it was.
  Size = size < 0 ? FontSizeFromCellHeight(name, style, -size) : size;
}

// The copy carries the content only: it is bound to no table, has no references, and must be
// interned before it is shared.
SpreadSheetFontHandle* SpreadSheetFontHandle::Clone() const {
  auto* clone = new SpreadSheetFontHandle();
  clone->Assign(*this);
  return clone;
}

// Copies content, not the key, table or reference count. The target should not be stored yet, as
// its key would no longer match its content.
void SpreadSheetFontHandle::Assign(const SpreadSheetFontHandle& source) {
  Charset = source.Charset;
  Color = source.Color;
  Name = source.Name;
  Pitch = source.Pitch;
  Script = source.Script;
  Size = source.Size;
  Style = source.Style;
}

void SpreadSheetFontHandle::LoadFromStream(Reader& reader) {
  // The reads follow the order of SaveToStream exactly; the record has no field tags, so one read
  // too many or too few shifts everything after it.
  Charset = reader.ReadByte();
  Color = static_cast<sheet::Color>(reader.ReadInteger());
  Size = reader.ReadInteger();
  Name = reader.ReadWideString();
  Pitch = reader.ReadEnum<FontPitch>(3);
  Style = reader.ReadOrdinal(16);
  // Records of version 9 and below have no script byte. Script then keeps what the handle held
  // before, which for CreateFromStream is the value of the table's default font.
  if (reader.Version() > 9) Script = reader.ReadEnum<SpreadSheetFontScript>(3);
}

void SpreadSheetFontHandle::SaveToStream(Writer& writer) const {
  writer.WriteByte(Charset);
  writer.WriteInteger(static_cast<int32_t>(Color));
  writer.WriteInteger(Size);
  writer.WriteWideString(Name);
  writer.WriteByte(static_cast<uint8_t>(Pitch));
  writer.WriteByte(Style);
  // Written without a version test, so the stream has to be marked with a version above 9 for
  // LoadFromStream to read this byte back.
  writer.WriteByte(static_cast<uint8_t>(Script));
}

// ---- Brush handle ---------------------------------------------------------------------

void SpreadSheetBrushHandle::CalculateHash(uint32_t& key) const {
  // The colours are folded one after the other, so swapping foreground and background normally
  // gives another key.
  HashFoldInteger(key, static_cast<int32_t>(ForegroundColor));
  HashFoldInteger(key, static_cast<int32_t>(BackgroundColor));
  HashFoldByte(key, static_cast<uint8_t>(Style));
}

bool SpreadSheetBrushHandle::DoIsEqual(const HashTableItem& other) const {
  const auto& o = static_cast<const SpreadSheetBrushHandle&>(other);
  return BackgroundColor == o.BackgroundColor && ForegroundColor == o.ForegroundColor &&
         Style == o.Style;
}

SpreadSheetBrushHandle* SpreadSheetBrushHandle::Clone() const {
  auto* clone = new SpreadSheetBrushHandle();
  clone->Assign(*this);
  return clone;
}

// Used on fresh, unstored handles by Clone and AddClone; changing a stored one here would leave it
// under its old key.
void SpreadSheetBrushHandle::Assign(const SpreadSheetBrushHandle& source) {
  BackgroundColor = source.BackgroundColor;
  ForegroundColor = source.ForegroundColor;
  Style = source.Style;
}

void SpreadSheetBrushHandle::LoadFromStream(Reader& reader) {
  // The background comes first in the stream, unlike in the hash. The two orders are independent,
  // but this one must match SaveToStream.
  BackgroundColor = static_cast<Color>(reader.ReadInteger());
  ForegroundColor = static_cast<Color>(reader.ReadInteger());
  Style = reader.ReadEnum<SpreadSheetCellFillStyle>(kCellFillStyleCount);
}

void SpreadSheetBrushHandle::SaveToStream(Writer& writer) const {
  writer.WriteInteger(static_cast<int32_t>(BackgroundColor));
  writer.WriteInteger(static_cast<int32_t>(ForegroundColor));
  writer.WriteByte(static_cast<uint8_t>(Style));
}

// ---- Borders handle -------------------------------------------------------------------

SpreadSheetBordersHandle::SpreadSheetBordersHandle() {
  // Sets every side explicitly, so that two new handles are equal and get the same key.
  BorderColor.fill(clDefault);
  BorderIsAuto.fill(false);
  BorderStyle.fill(SpreadSheetCellBorderStyle::sscbsDefault);
}

void SpreadSheetBordersHandle::CalculateHash(uint32_t& key) const {
  // All sides are folded in index order, so the same line on a different side normally gives a
  // different key.
  for (int side = 0; side < kBorderCount; ++side) {
    HashFoldByte(key, BorderIsAuto[side] ? 1 : 0);
    HashFoldInteger(key, static_cast<int32_t>(BorderColor[side]));
    HashFoldByte(key, static_cast<uint8_t>(BorderStyle[side]));
  }
}

bool SpreadSheetBordersHandle::DoIsEqual(const HashTableItem& other) const {
  const auto& o = static_cast<const SpreadSheetBordersHandle&>(other);
  // Compares the whole arrays, so handles are equal only when each side agrees in colour, style
  // and auto flag.
  return BorderColor == o.BorderColor && BorderIsAuto == o.BorderIsAuto &&
         BorderStyle == o.BorderStyle;
}

bool SpreadSheetBordersHandle::IsEqual(const SpreadSheetBordersHandle& other, Border side,
                                       Border otherSide) const {
  const auto a = static_cast<size_t>(side), b = static_cast<size_t>(otherSide);
  // Matches one side against a possibly different side of the other handle, such as two edges that
  // meet. The auto flag is left out, so this can be true where DoIsEqual is false.
  return BorderColor[a] == other.BorderColor[b] && BorderStyle[a] == other.BorderStyle[b];
}

SpreadSheetBordersHandle* SpreadSheetBordersHandle::Clone() const {
  auto* clone = new SpreadSheetBordersHandle();
  clone->Assign(*this);
  return clone;
}

void SpreadSheetBordersHandle::Assign(const SpreadSheetBordersHandle& source) {
  BorderColor = source.BorderColor;
  BorderIsAuto = source.BorderIsAuto;
  BorderStyle = source.BorderStyle;
}

void SpreadSheetBordersHandle::Assign(const SpreadSheetBordersHandle& source, Border side) {
  // Takes over one side with its auto flag and leaves the others alone. As with the full Assign,
  // the handle should not be stored while it changes.
  const auto i = static_cast<size_t>(side);
  BorderColor[i] = source.BorderColor[i];
  BorderIsAuto[i] = source.BorderIsAuto[i];
  BorderStyle[i] = source.BorderStyle[i];
}

void SpreadSheetBordersHandle::LoadFromStream(Reader& reader) {
  for (int side = 0; side < kBorderCount; ++side) {
    BorderColor[side] = static_cast<Color>(reader.ReadInteger());
    BorderStyle[side] = reader.ReadEnum<SpreadSheetCellBorderStyle>(kCellBorderStyleCount);
    // The flag exists only in records above version 15 and follows each side's style, so the test
    // belongs inside the loop. For older records the flag keeps its previous value.
    if (reader.Version() > 15) BorderIsAuto[side] = reader.ReadBoolean();
  }
}

void SpreadSheetBordersHandle::SaveToStream(Writer& writer) const {
  for (int side = 0; side < kBorderCount; ++side) {
    writer.WriteInteger(static_cast<int32_t>(BorderColor[side]));
    writer.WriteByte(static_cast<uint8_t>(BorderStyle[side]));
    // Written for each side without a version test, so the stream's version has to be above 15 to
    // be read back in step.
    writer.WriteBoolean(BorderIsAuto[side]);
  }
}

// ---- Format handle --------------------------------------------------------------------

SpreadSheetFormatHandle::SpreadSheetFormatHandle(String code, int32_t id)
    : formatCode_(std::move(code)), formatCodeID_(id) {}

SpreadSheetFormatHandle::~SpreadSheetFormatHandle() {
  // The handle owns its cached formatter, which may never have been made; deleting null does
  // nothing.
  DropFormatter();
}

void SpreadSheetFormatHandle::CalculateHash(uint32_t& key) const {
  // Only the code is folded, not the ID. "0.00" with ID 2 and "0.00" with ID -1 share a key and a
  // bucket, and DoIsEqual keeps them as two handles.
  HashFoldText(key, formatCode_);
}

bool SpreadSheetFormatHandle::DoIsEqual(const HashTableItem& other) const {
  const auto& o = static_cast<const SpreadSheetFormatHandle&>(other);
  return formatCodeID_ == o.formatCodeID_ && formatCode_ == o.formatCode_;
}

void SpreadSheetFormatHandle::DropFormatter() {
  // The exchange takes the pointer and clears the field in one step, so two calls can't delete the
  // same formatter. References returned by Formatter end here.
  delete formatter_.exchange(nullptr);
}

void SpreadSheetFormatHandle::SetFormatCode(String code) {
  // The code is part of the key, so a stored handle must be changed through
  // SpreadSheetFormats::Rekey. Dropping the cached formatter makes the next use parse the new
  // code.
  formatCode_ = std::move(code);
  DropFormatter();
}

const SpreadSheetNumberFormat& SpreadSheetFormatHandle::Formatter() const {
  // Acquire pairs with the release in the exchange below, so a caller that sees the pointer also
  // sees the finished formatter.
  SpreadSheetNumberFormat* current = formatter_.load(std::memory_order_acquire);
  if (current) return *current;
  // Made on first use, as many handles may never format a value. Several callers can get here at
  // once, each with its own copy.
  auto* made = new SpreadSheetNumberFormat(formatCode_, formatCodeID_);
  // Stores the copy only if the field is still null. On failure `current` receives the pointer
  // that won, which is what the last line returns.
  if (formatter_.compare_exchange_strong(current, made, std::memory_order_acq_rel)) return *made;
  delete made;  // another caller stored its copy first
  return *current;
}

bool SpreadSheetFormatHandle::IsDateTime() const {
  return Formatter().IsDateTime();
}

bool SpreadSheetFormatHandle::IsText() const {
  return Formatter().IsText();
}

bool SpreadSheetFormatHandle::IsTime() const {
  return Formatter().IsTime();
}

void SpreadSheetFormatHandle::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                     SpreadSheetNumberFormatResult& result,
                                     const SpreadSheetCustomFormatSettings& settings) const {
  // Like the three queries above, this goes through the cached formatter, so the code is parsed
  // once for the handle and not for each value.
  Formatter().Format(value, type, result, settings);
}

// ---- Tables ---------------------------------------------------------------------------

template <typename Handle>
SpreadSheetHandleTable<Handle>::SpreadSheetHandleTable(SpreadSheetCellStyles* styles)
    : default_(nullptr), styles_(styles) {
  // Add returns a handle without a reference. The table takes its own, so the default outlives the
  // last style using it.
  default_ = Add(new Handle());
  default_->AddRef();
}

template <typename Handle>
SpreadSheetHandleTable<Handle>::~SpreadSheetHandleTable() {
  // Released before Clear, which frees stored items whatever their count; the other way round this
  // would touch a freed handle.
  default_->Release();
  Clear();
}

template <typename Handle>
Handle* SpreadSheetHandleTable<Handle>::CreateHandle() const {
  Handle* handle = default_->Clone();
  // A new font starts with charset 1 whatever the default font has. LoadFromStream and Assign
  // overwrite it.
  if constexpr (std::is_same_v<Handle, SpreadSheetFontHandle>) handle->Charset = 1;
  return handle;
}

template <typename Handle>
Handle* SpreadSheetHandleTable<Handle>::AddClone(const Handle* handle) {
  // Null passes through as null rather than becoming the default handle.
  if (!handle) return nullptr;
  Handle* copy = CreateHandle();
  // Copying the content lets the source belong to another table, which AddItem would reject if it
  // were added itself. Assign replaces everything CreateHandle preset, including the charset.
  copy->Assign(*handle);
  return Add(copy);
}

template <typename Handle>
Handle* SpreadSheetHandleTable<Handle>::CreateFromStream(Reader& reader) {
  // Holds the handle while it is being read, so an exception from the reader frees it. After
  // release() the table decides: it stores the handle or frees it as a duplicate.
  std::unique_ptr<Handle> handle(CreateHandle());
  handle->LoadFromStream(reader);
  return Add(handle.release());
}

// The template's members are defined in this source file, so each handle type needs its
// instantiation here to link. Formats have a table class of their own.
template class SpreadSheetHandleTable<SpreadSheetFontHandle>;
template class SpreadSheetHandleTable<SpreadSheetBrushHandle>;
template class SpreadSheetHandleTable<SpreadSheetBordersHandle>;

SpreadSheetPredefinedFormats::SpreadSheetPredefinedFormats(SpreadSheetFormats* owner)
    : owner_(owner) {}

SpreadSheetPredefinedFormats::~SpreadSheetPredefinedFormats() {
  // Gives back the one reference per entry that Refresh took. It must run while the handles exist,
  // so before the owner clears its table.
  for (SpreadSheetFormatHandle* handle : items_) handle->Release();
}

SpreadSheetFormatHandle* SpreadSheetPredefinedFormats::GetFormatHandleByID(int32_t id) const {
  // A linear search is enough for a few dozen entries. Null means the ID is not a built-in one,
  // which Refresh uses to tell a first run from a later one.
  for (SpreadSheetFormatHandle* handle : items_)
    if (handle->FormatCodeID() == id) return handle;
  return nullptr;
}

int32_t SpreadSheetPredefinedFormats::GetIDByFormatCode(StringView code) const {
  for (SpreadSheetFormatHandle* handle : items_)
    if (handle->FormatCode() == code) return handle->FormatCodeID();
  // The comparison is exact, including letter case. IsCustom treats a negative ID such as this as
  // custom.
  return -1;
}

void SpreadSheetPredefinedFormats::Refresh() {
  // Read once, so that all currency rows of a run are built from the same settings.
  const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  for (const PredefinedFormatRow& row : kPredefinedFormatRows) {
    String code = row.Code ? String(row.Code)
                           : SpreadSheetCurrencyFormatHelper::GenerateCurrencyFormat(
                                 settings, row.Template, row.Blind, row.ZeroPattern, row.Pattern);
    if (SpreadSheetFormatHandle* existing = GetFormatHandleByID(row.Id)) {
      // The existing handle is changed in place, so every style holding it shows the new currency
      // format without being touched. Unchanged codes are skipped and keep their cached formatter.
      if (existing->FormatCode() != code) owner_->Rekey(existing, std::move(code));
      continue;
    }
    SpreadSheetFormatHandle* handle = owner_->AddFormat(code, row.Id);
    // AddFormat adds no reference. This one keeps the built-in format alive while no cell uses it,
    // and the destructor releases it.
    handle->AddRef();
    items_.push_back(handle);
  }
}

SpreadSheetFormats::SpreadSheetFormats(SpreadSheetCellStyles*)
    : predefinedFormats_(std::make_unique<SpreadSheetPredefinedFormats>(this)) {
  // Has to come before the lookup below, which finds ID 0 (GENERAL) only once the list is filled.
  predefinedFormats_->Refresh();
  defaultFormat_ = predefinedFormats_->GetFormatHandleByID(0);
  // A second reference besides the list's own, which lets the destructor drop the list first and
  // still use the default.
  defaultFormat_->AddRef();
}

SpreadSheetFormats::~SpreadSheetFormats() {
  // The list and the default give their references back while the handles still exist; Clear then
  // frees whatever is left, whatever its count.
  predefinedFormats_.reset();
  defaultFormat_->Release();
  Clear();
}

void SpreadSheetFormats::Rekey(SpreadSheetFormatHandle* handle, String code) {
  // SetFormatCode runs between taking the handle out and storing it again, so the table finds it
  // under the old key and files it under the new one.
  HashTable::Rekey(handle, [&] { handle->SetFormatCode(std::move(code)); });
}

SpreadSheetFormatHandle* SpreadSheetFormats::AddFormat(StringView code, int32_t id) {
  return static_cast<SpreadSheetFormatHandle*>(
      AddItem(new SpreadSheetFormatHandle(String(code), id)));
}

SpreadSheetFormatHandle* SpreadSheetFormats::AddClone(const SpreadSheetFormatHandle* handle) {
  // Rebuilt from code and ID, so the source may belong to another workbook's table. Its cached
  // formatter is not carried over.
  return handle ? AddFormat(handle->FormatCode(), handle->FormatCodeID()) : nullptr;
}

SpreadSheetFormatHandle* SpreadSheetFormats::CreateFromStream(Reader& reader) {
  // Read into locals because the order in which function arguments are evaluated is unspecified,
  // and the code precedes the ID in the stream.
  String code = reader.ReadWideString();
  const int32_t id = reader.ReadInteger();
  return AddFormat(code, id);
}

bool SpreadSheetFormats::IsCustom(const SpreadSheetFormatHandle* handle) const {
  // No handle, or a negative ID, counts as custom without a search.
  if (!handle || handle->FormatCodeID() < 0) return true;
  // Compares identity, not ID: a handle with ID 14 but another code is custom, and so is a
  // built-in handle of another workbook until AddClone has brought it into this table.
  for (size_t i = 0; i < predefinedFormats_->Count(); ++i)
    if (predefinedFormats_->Item(i) == handle) return false;
  return true;
}

}  // namespace qv::sheet
