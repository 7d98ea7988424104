// The editable cell style of a cell, row, column, sheet default or conditional rule: it
// edits a private clone of its interned handle between BeginUpdate and EndUpdate and
// switches to the canonical handle at the last EndUpdate (copy-on-write). Also the font,
// fill, border and number-format objects that edit the sub-handles, the free-standing
// font, the display style with its data bar, and the helper that carries a style change
// over to other styles.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/variant.h"
#include "spreadsheet/styles/cell_style_handles.h"

namespace qv::sheet {

class SpreadSheetCustomFormatSettings;
class SpreadSheetCellStyle;
struct SpreadSheetNumberFormatResult;

// What a style's owner hears of it; the owner outlives its style.
class ISpreadSheetCellStyleOwner {
 public:
  virtual ~ISpreadSheetCellStyleOwner() = default;
  virtual const SpreadSheetCustomFormatSettings& GetFormatSettings() = 0;
  // The style refers to another handle (no update open).
  virtual void CellStyleChanged() = 0;
  // The style is about to switch from one handle to another.
  virtual void CellStyleChanging() = 0;
  // An edit produced a new canonical handle.
  virtual void ProcessStyleChanges(SpreadSheetCellStyleHandle* prevStyle,
                                   SpreadSheetCellStyleHandle* newStyle) = 0;
  virtual SpreadSheetCellStyles& GetCellStyles() = 0;
};

// ---- Font objects ---------------------------------------------------------------------

class SpreadSheetCustomFont {
 public:
  explicit SpreadSheetCustomFont(SpreadSheetFonts* fonts) : fonts_(fonts) {}
  virtual ~SpreadSheetCustomFont() = default;
  SpreadSheetCustomFont(const SpreadSheetCustomFont&) = delete;
  SpreadSheetCustomFont& operator=(const SpreadSheetCustomFont&) = delete;

  virtual SpreadSheetFontHandle* GetHandle() const = 0;
  virtual void SetHandle(SpreadSheetFontHandle* handle) = 0;

  void Assign(const SpreadSheetCustomFont& source);
  // Name, charset, style, pitch, size and colour (not the script).
  void Assign(const SpreadSheetFontHandle& source);

  uint8_t Charset() const { return GetHandle()->Charset; }
  void SetCharset(uint8_t v);
  sheet::Color Color() const { return GetHandle()->Color; }
  void SetColor(sheet::Color v);
  // Pixels at 96 per inch, negative: -Size * 96 / 72.
  int32_t Height() const;
  void SetHeight(int32_t v);
  const String& Name() const { return GetHandle()->Name; }
  void SetName(StringView v);
  FontPitch Pitch() const { return GetHandle()->Pitch; }
  void SetPitch(FontPitch v);
  int32_t Size() const { return GetHandle()->Size; }
  void SetSize(int32_t v);
  FontStyles Style() const { return GetHandle()->Style; }
  void SetStyle(FontStyles v);
  bool IsDefault() const { return GetHandle() == fonts_->DefaultFont(); }
  SpreadSheetFonts& Fonts() const { return *fonts_; }

 protected:
  // The one change step: nothing when all six equal the handle's, else a clone with the
  // values, interned.
  void ChangeFont(StringView name, uint8_t charset, FontStyles style, FontPitch pitch, int32_t size,
                  sheet::Color color);

 private:
  SpreadSheetFonts* fonts_;
};

// The font of a cell style.
class SpreadSheetCellFont final : public SpreadSheetCustomFont {
 public:
  explicit SpreadSheetCellFont(SpreadSheetCellStyle* owner);
  SpreadSheetFontHandle* GetHandle() const override;
  void SetHandle(SpreadSheetFontHandle* handle) override;

 private:
  SpreadSheetCellStyle* owner_;
};

// A font of its own (text boxes), starting at the table's default font.
class SpreadSheetFont : public SpreadSheetCustomFont {
 public:
  explicit SpreadSheetFont(SpreadSheetFonts* fonts);
  ~SpreadSheetFont() override;
  SpreadSheetFontHandle* GetHandle() const override { return handle_; }
  void SetHandle(SpreadSheetFontHandle* handle) override;

 protected:
  virtual void Changed() {}

 private:
  SpreadSheetFontHandle* handle_ = nullptr;
};

// ---- Fill, number format and border objects -------------------------------------------

class SpreadSheetCellBrush final {
 public:
  explicit SpreadSheetCellBrush(SpreadSheetCellStyle* owner) : owner_(owner) {}
  SpreadSheetBrushHandle* GetHandle() const;
  void SetHandle(SpreadSheetBrushHandle* handle);
  void Assign(const SpreadSheetCellBrush& source);

  Color BackgroundColor() const { return GetHandle()->BackgroundColor; }
  void SetBackgroundColor(Color v);
  Color ForegroundColor() const { return GetHandle()->ForegroundColor; }
  void SetForegroundColor(Color v);
  SpreadSheetCellFillStyle Style() const { return GetHandle()->Style; }
  void SetStyle(SpreadSheetCellFillStyle v);
  bool IsDefault() const;

 private:
  void ChangeBrush(SpreadSheetCellFillStyle style, Color background, Color foreground);
  SpreadSheetCellStyle* owner_;
};

class SpreadSheetCellDataFormat final {
 public:
  explicit SpreadSheetCellDataFormat(SpreadSheetCellStyle* owner) : owner_(owner) {}
  SpreadSheetFormatHandle* GetHandle() const;
  void SetHandle(SpreadSheetFormatHandle* handle);
  void Assign(const SpreadSheetCellDataFormat& source) { SetFormatCode(source.FormatCode()); }

  const String& FormatCode() const { return GetHandle()->FormatCode(); }
  // A built-in code takes its id; any other becomes a custom format (id -1).
  void SetFormatCode(StringView code);
  int32_t FormatCodeID() const { return GetHandle()->FormatCodeID(); }
  // Raises SpreadSheetError for an id no built-in format has.
  void SetFormatCodeID(int32_t id);
  void Format(const core::Variant& value, SpreadSheetCellDataType type,
              SpreadSheetNumberFormatResult& result) const;
  bool IsDateTime() const { return GetHandle()->IsDateTime(); }
  bool IsText() const { return GetHandle()->IsText(); }
  bool IsTime() const { return GetHandle()->IsTime(); }

 private:
  SpreadSheetCellStyle* owner_;
};

class SpreadSheetCellBorder final {
 public:
  SpreadSheetCellBorder(SpreadSheetCellStyle* owner, Border kind) : kind_(kind), owner_(owner) {}
  void Assign(const SpreadSheetCellBorder& source);
  void Assign(const SpreadSheetBordersHandle& source);
  // Nothing when both equal the side's; else the side gets them and loses its auto flag.
  void Assign(SpreadSheetCellBorderStyle style, Color color);
  void Reset() { Assign(SpreadSheetCellBorderStyle::sscbsDefault, clDefault); }

  Color GetColor() const;
  void SetColor(Color v) { Assign(GetStyle(), v); }
  SpreadSheetCellBorderStyle GetStyle() const;
  void SetStyle(SpreadSheetCellBorderStyle v) { Assign(v, GetColor()); }
  Border Kind() const { return kind_; }
  SpreadSheetCellStyle* Owner() const { return owner_; }

 private:
  Border kind_;
  SpreadSheetCellStyle* owner_;
};

// ---- The cell style -------------------------------------------------------------------

class SpreadSheetCellStyle {
 public:
  // On the owner's table's default style, or on a given handle.
  explicit SpreadSheetCellStyle(ISpreadSheetCellStyleOwner* owner);
  SpreadSheetCellStyle(ISpreadSheetCellStyleOwner* owner, SpreadSheetCellStyleHandle* handle);
  virtual ~SpreadSheetCellStyle();
  SpreadSheetCellStyle(const SpreadSheetCellStyle&) = delete;
  SpreadSheetCellStyle& operator=(const SpreadSheetCellStyle&) = delete;

  void BeginUpdate();
  void EndUpdate();
  // Everything of another style, in one update.
  void Assign(const SpreadSheetCellStyle& source);
  // The row style (unless default, then the column style) whole when either is default,
  // else with top and bottom borders from the row and left and right from the column.
  void Merge(const SpreadSheetCellStyle& columnStyle, const SpreadSheetCellStyle& rowStyle);
  SpreadSheetCellBorder& GetBorder(Border side);
  void SetBorder(Border side, const SpreadSheetCellBorder& value) { GetBorder(side).Assign(value); }

  SpreadSheetDataAlignHorz AlignHorz() const { return handle_->AlignHorz(); }
  void SetAlignHorz(SpreadSheetDataAlignHorz v);
  int32_t AlignHorzIndent() const { return handle_->AlignHorzIndent(); }
  void SetAlignHorzIndent(int32_t v);
  SpreadSheetDataAlignVert AlignVert() const { return handle_->AlignVert(); }
  void SetAlignVert(SpreadSheetDataAlignVert v);
  int32_t Rotation() const { return handle_->Rotation(); }
  bool Hidden() const { return HasState(handle_->States(), SpreadSheetCellState::csHidden); }
  void SetHidden(bool v) { SetState(SpreadSheetCellState::csHidden, v); }
  bool Locked() const { return HasState(handle_->States(), SpreadSheetCellState::csLocked); }
  void SetLocked(bool v) { SetState(SpreadSheetCellState::csLocked, v); }
  bool ShrinkToFit() const {
    return HasState(handle_->States(), SpreadSheetCellState::csShrinkToFit);
  }
  void SetShrinkToFit(bool v) { SetState(SpreadSheetCellState::csShrinkToFit, v); }
  bool WordWrap() const { return HasState(handle_->States(), SpreadSheetCellState::csWordWrap); }
  void SetWordWrap(bool v) { SetState(SpreadSheetCellState::csWordWrap, v); }
  void SetStates(SpreadSheetCellStates states);

  SpreadSheetCellBrush& Brush();
  SpreadSheetCellDataFormat& DataFormat();
  SpreadSheetCellFont& Font();

  SpreadSheetCellStyleHandle* Handle() const { return handle_; }
  virtual void SetHandle(SpreadSheetCellStyleHandle* handle);
  bool IsDefault() const { return handle_->IsDefault(); }
  // True installs the default style; false is ignored.
  void SetIsDefault(bool value);
  ISpreadSheetCellStyleOwner* Owner() const { return owner_; }
  int32_t UpdateLockCount() const { return updateLockCount_; }
  // False while the style edits a private clone (the clone is about to be replaced by
  // its interned form): a handle switch then is no change of its own.
  bool HandleIsCanonical() const { return !prevHandle_ || prevHandle_ == handle_; }

 protected:
  virtual void CloneHandle();
  virtual void Changed();
  virtual void ProcessStyleChanges(SpreadSheetCellStyleHandle* prevStyle,
                                   SpreadSheetCellStyleHandle* newStyle);
  virtual void ReleaseHandle() { SetHandle(nullptr); }
  virtual void ReplaceHandle();

 private:
  void SetState(SpreadSheetCellState state, bool value);

  std::array<std::unique_ptr<SpreadSheetCellBorder>, kBorderCount> borders_;
  std::unique_ptr<SpreadSheetCellBrush> brush_;
  std::unique_ptr<SpreadSheetCellDataFormat> dataFormat_;
  std::unique_ptr<SpreadSheetCellFont> font_;
  ISpreadSheetCellStyleOwner* owner_;
  SpreadSheetCellStyleHandle* prevHandle_ = nullptr;
  int32_t updateLockCount_ = 0;
  SpreadSheetCellStyleHandle* handle_ = nullptr;
};

// The data bar a conditional rule draws in a cell.
class SpreadSheetCellDataBar {
 public:
  SpreadSheetCellDataBar() { Reset(); }
  void Reset();
  bool IsEmpty() const { return Color1 == clNone; }
  void Assign(const SpreadSheetCellDataBar& source) { *this = source; }

  Color AxisColor;
  float AxisPosition;
  Color BorderColor;
  Color Color1;
  Color Color2;
  float Position;
};

// The style a cell is drawn with after conditional formatting.
class SpreadSheetCellDisplayStyle final : public SpreadSheetCellStyle {
 public:
  using SpreadSheetCellStyle::SpreadSheetCellStyle;
  void Reset();
  SpreadSheetCellDataBar& DataBar() { return dataBar_; }
  int32_t IconIndex() const { return iconIndex_; }
  void SetIconIndex(int32_t v) { iconIndex_ = v; }
  bool ShowCellValue() const { return showCellValue_; }
  void SetShowCellValue(bool v) { showCellValue_ = v; }

 private:
  SpreadSheetCellDataBar dataBar_;
  int32_t iconIndex_ = -1;
  bool showCellValue_ = true;
};

// Carries what changed between two handles over to other styles (a row's or column's
// change to its cells). Holds no references.
class SpreadSheetCellStyleMergeHelper {
 public:
  SpreadSheetCellStyleMergeHelper(SpreadSheetCellStyleHandle* prevStyle,
                                  SpreadSheetCellStyleHandle* newStyle);
  void ProcessCellStyle(SpreadSheetCellStyle& style) const;
  bool IsUpdateBestFitNeeded() const { return isUpdateBestFitNeeded_; }

 private:
  bool isUpdateBestFitNeeded_;
  SpreadSheetCellStyleHandle* newStyle_;
  SpreadSheetCellStyleHandle* prevStyle_;
};

}  // namespace qv::sheet
