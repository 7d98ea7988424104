// The interned font, fill, border and number-format handles of a workbook and their
// tables, the built-in number formats, and their native records.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/variant.h"
#include "spreadsheet/styles/hash_table.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class Reader;
class Writer;
class SpreadSheetCellStyles;
class SpreadSheetCustomFormatSettings;
class SpreadSheetNumberFormat;
struct SpreadSheetNumberFormatResult;

enum class FontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
enum class SpreadSheetFontScript : uint8_t { fsNone, fsSuperscript, fsSubscript };
// Font style bits (a set): bold 1, italic 2, underline 4, strike-out 8.
enum class FontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using FontStyles = uint8_t;
inline constexpr bool HasStyle(FontStyles set, FontStyle s) {
  return (set & static_cast<uint8_t>(s)) != 0;
}
inline constexpr FontStyles WithStyle(FontStyles set, FontStyle s, bool on) {
  return on ? static_cast<FontStyles>(set | static_cast<uint8_t>(s))
            : static_cast<FontStyles>(set & ~static_cast<uint8_t>(s));
}

enum class SpreadSheetCellFillStyle : uint8_t {
  sscfsSolid,
  sscfsGray75,
  sscfsGray50,
  sscfsGray25,
  sscfsGray12,
  sscfsGray6,
  sscfsHorzStrip,
  sscfsVertStrip,
  sscfsRevDiagonalStrip,
  sscfsDiagonalStrip,
  sscfsDiagCrossHatch,
  sscfsThickCrossHatch,
  sscfsThinHorzStrip,
  sscfsThinVertStrip,
  sscfsThinRevDiagonalStrip,
  sscfsThinDiagonalStrip,
  sscfsThinDiagCrossHatch,
  sscfsThinThickCrossHatch,
};
inline constexpr uint8_t kCellFillStyleCount = 18;

enum class SpreadSheetCellBorderStyle : uint8_t {
  sscbsDefault,
  sscbsHair,
  sscbsDotted,
  sscbsDashDotDot,
  sscbsDashDot,
  sscbsDashed,
  sscbsThin,
  sscbsMediumDashDotDot,
  sscbsSlantedDashDot,
  sscbsMediumDashDot,
  sscbsMediumDashed,
  sscbsMedium,
  sscbsThick,
  sscbsDouble,
  sscbsNone,
};
inline constexpr uint8_t kCellBorderStyleCount = 15;

// A side of a cell.
enum class Border : uint8_t { bLeft, bTop, bRight, bBottom };
inline constexpr int kBorderCount = 4;

// Font names compare so: the same length and the same letters, ASCII case ignored.
bool SameTextIgnoringAsciiCase(StringView a, StringView b);

// ---- Handles --------------------------------------------------------------------------

class SpreadSheetFontHandle final : public HashTableItem {
 public:
  void CalculateHash(uint32_t& key) const override;
  bool DoIsEqual(const HashTableItem& other) const override;

  // A negative size is a cell height in points, turned into the font's size by its metrics.
  void Initialize(StringView name, uint8_t charset, FontStyles style, FontPitch pitch, int32_t size,
                  Color color);
  // A new unbound handle with the same content.
  SpreadSheetFontHandle* Clone() const;
  void Assign(const SpreadSheetFontHandle& source);
  void LoadFromStream(Reader& reader);
  void SaveToStream(Writer& writer) const;

  uint8_t Charset = 1;
  sheet::Color Color = clDefault;
  String Name = u"Calibri";
  FontPitch Pitch = FontPitch::fpDefault;
  SpreadSheetFontScript Script = SpreadSheetFontScript::fsNone;
  int32_t Size = 11;
  FontStyles Style = 0;
};

class SpreadSheetBrushHandle final : public HashTableItem {
 public:
  void CalculateHash(uint32_t& key) const override;
  bool DoIsEqual(const HashTableItem& other) const override;
  SpreadSheetBrushHandle* Clone() const;
  void Assign(const SpreadSheetBrushHandle& source);
  void LoadFromStream(Reader& reader);
  void SaveToStream(Writer& writer) const;

  Color BackgroundColor = clDefault;
  Color ForegroundColor = clDefault;
  SpreadSheetCellFillStyle Style = SpreadSheetCellFillStyle::sscfsSolid;
};

class SpreadSheetBordersHandle final : public HashTableItem {
 public:
  SpreadSheetBordersHandle();
  void CalculateHash(uint32_t& key) const override;
  bool DoIsEqual(const HashTableItem& other) const override;
  SpreadSheetBordersHandle* Clone() const;
  void Assign(const SpreadSheetBordersHandle& source);
  // Colour and style of one side, against the same or another side of `other`.
  bool IsEqual(const SpreadSheetBordersHandle& other, Border side) const {
    return IsEqual(other, side, side);
  }
  bool IsEqual(const SpreadSheetBordersHandle& other, Border side, Border otherSide) const;
  using HashTableItem::IsEqual;
  // Colour, auto flag and style of one side.
  void Assign(const SpreadSheetBordersHandle& source, Border side);
  void LoadFromStream(Reader& reader);
  void SaveToStream(Writer& writer) const;

  std::array<Color, kBorderCount> BorderColor;
  std::array<bool, kBorderCount> BorderIsAuto;
  std::array<SpreadSheetCellBorderStyle, kBorderCount> BorderStyle;
};

class SpreadSheetFormatHandle final : public HashTableItem {
 public:
  SpreadSheetFormatHandle(String code, int32_t id);
  ~SpreadSheetFormatHandle() override;
  void CalculateHash(uint32_t& key) const override;
  bool DoIsEqual(const HashTableItem& other) const override;

  const String& FormatCode() const { return formatCode_; }
  // Only while the handle is not shared (built-in formats re-coded on a regional change).
  void SetFormatCode(String code);
  int32_t FormatCodeID() const { return formatCodeID_; }
  bool IsDateTime() const;
  bool IsText() const;
  bool IsTime() const;
  void Format(const core::Variant& value, SpreadSheetCellDataType type,
              SpreadSheetNumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const;
  // The format object, made on first use (safe against a concurrent first use).
  const SpreadSheetNumberFormat& Formatter() const;
  bool IsDependedFromRegionalSettings() const { return formatCodeID_ == 14; }
  bool IsLocalized() const {
    return (formatCodeID_ >= 5 && formatCodeID_ <= 8) ||
           (formatCodeID_ >= 41 && formatCodeID_ <= 44);
  }

 protected:
  uint32_t InitialKey() const override { return static_cast<uint32_t>(formatCodeID_); }

 private:
  void DropFormatter();
  String formatCode_;
  int32_t formatCodeID_;
  mutable std::atomic<SpreadSheetNumberFormat*> formatter_{nullptr};
};

// ---- Tables ---------------------------------------------------------------------------

// The shape the font, fill and border tables share: a default handle held for the table,
// new unbound clones of it, copies from other workbooks and handles read from records.
template <typename Handle>
class SpreadSheetHandleTable : public HashTable {
 public:
  explicit SpreadSheetHandleTable(SpreadSheetCellStyles* styles);
  ~SpreadSheetHandleTable() override;
  // The canonical handle (no reference added).
  Handle* Add(Handle* handle) { return static_cast<Handle*>(AddItem(handle)); }
  // A handle of any workbook copied into this table (null stays null).
  Handle* AddClone(const Handle* handle);
  // A new unbound clone of the default.
  Handle* CreateHandle() const;
  Handle* CreateFromStream(Reader& reader);
  Handle* DefaultHandle() const { return default_; }
  SpreadSheetCellStyles* Styles() const { return styles_; }

 private:
  Handle* default_;
  SpreadSheetCellStyles* styles_;
};

class SpreadSheetFonts final : public SpreadSheetHandleTable<SpreadSheetFontHandle> {
 public:
  using SpreadSheetHandleTable::SpreadSheetHandleTable;
  SpreadSheetFontHandle* AddFont(SpreadSheetFontHandle* handle) { return Add(handle); }
  // A clone of the default font with charset 1.
  SpreadSheetFontHandle* CreateFont() const { return CreateHandle(); }
  SpreadSheetFontHandle* DefaultFont() const { return DefaultHandle(); }
};

class SpreadSheetBrushes final : public SpreadSheetHandleTable<SpreadSheetBrushHandle> {
 public:
  using SpreadSheetHandleTable::SpreadSheetHandleTable;
  SpreadSheetBrushHandle* AddBrush(SpreadSheetBrushHandle* handle) { return Add(handle); }
  SpreadSheetBrushHandle* CreateBrush() const { return CreateHandle(); }
  SpreadSheetBrushHandle* DefaultBrush() const { return DefaultHandle(); }
};

class SpreadSheetBorders final : public SpreadSheetHandleTable<SpreadSheetBordersHandle> {
 public:
  using SpreadSheetHandleTable::SpreadSheetHandleTable;
  SpreadSheetBordersHandle* AddBorders(SpreadSheetBordersHandle* handle) { return Add(handle); }
  SpreadSheetBordersHandle* CreateBorders() const { return CreateHandle(); }
  SpreadSheetBordersHandle* DefaultBorders() const { return DefaultHandle(); }
};

extern template class SpreadSheetHandleTable<SpreadSheetFontHandle>;
extern template class SpreadSheetHandleTable<SpreadSheetBrushHandle>;
extern template class SpreadSheetHandleTable<SpreadSheetBordersHandle>;

class SpreadSheetFormats;

// The built-in number formats, each held with one reference for the list.
class SpreadSheetPredefinedFormats {
 public:
  explicit SpreadSheetPredefinedFormats(SpreadSheetFormats* owner);
  ~SpreadSheetPredefinedFormats();
  SpreadSheetPredefinedFormats(const SpreadSheetPredefinedFormats&) = delete;
  SpreadSheetPredefinedFormats& operator=(const SpreadSheetPredefinedFormats&) = delete;

  // Null when no built-in format has the id.
  SpreadSheetFormatHandle* GetFormatHandleByID(int32_t id) const;
  // Exact, case-sensitive; -1 when absent.
  int32_t GetIDByFormatCode(StringView code) const;
  // Fills the list; an id already present only gets its code replaced (the currency
  // formats follow the user's regional settings).
  void Refresh();
  size_t Count() const { return items_.size(); }
  SpreadSheetFormatHandle* Item(size_t index) const { return items_[index]; }

 private:
  SpreadSheetFormats* owner_;
  std::vector<SpreadSheetFormatHandle*> items_;
};

class SpreadSheetFormats final : public HashTable {
 public:
  explicit SpreadSheetFormats(SpreadSheetCellStyles* styles);
  ~SpreadSheetFormats() override;
  SpreadSheetFormatHandle* AddFormat(StringView code, int32_t id);
  SpreadSheetFormatHandle* AddClone(const SpreadSheetFormatHandle* handle);
  SpreadSheetFormatHandle* CreateFromStream(Reader& reader);
  // A negative id, or a handle outside the built-in list.
  bool IsCustom(const SpreadSheetFormatHandle* handle) const;
  SpreadSheetFormatHandle* DefaultFormat() const { return defaultFormat_; }
  SpreadSheetPredefinedFormats& PredefinedFormats() { return *predefinedFormats_; }
  const SpreadSheetPredefinedFormats& PredefinedFormats() const { return *predefinedFormats_; }

 private:
  friend class SpreadSheetPredefinedFormats;
  // Takes a stored handle out of the store and puts it back under its new key.
  void Rekey(SpreadSheetFormatHandle* handle, String code);
  std::unique_ptr<SpreadSheetPredefinedFormats> predefinedFormats_;
  SpreadSheetFormatHandle* defaultFormat_ = nullptr;
};

}  // namespace qv::sheet
