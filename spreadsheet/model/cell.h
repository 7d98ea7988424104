// A worksheet cell: a typed value or a formula, its style (a shared handle, or a private
// editable style once the style is asked for), the cached display text, typing of text,
// moving between positions and the cell's native stream form.
#pragma once

#include <cstdint>
#include <memory>

#include "core/variant.h"
#include "spreadsheet/formulas/sheet_data.h"
#include "spreadsheet/model/dynamic_list.h"
#include "spreadsheet/model/item_pool.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/workbook_infrastructure.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_number_format.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class CustomSpreadSheet;
class SpreadSheetCustomFormulaController;
class Reader;
class Writer;
class SpreadSheetFormula;
class SpreadSheetFormatHandle;
class SpreadSheetFormulaAsTextInfoList;
class SpreadSheetHistory;
class SpreadSheetSharedString;
class SpreadSheetTableRow;
class SpreadSheetTableRowCells;
class SpreadSheetTableView;

// Typing into part of an array formula.
class SpreadSheetCannotChangePartOfArrayError : public SpreadSheetError {
 public:
  using SpreadSheetError::SpreadSheetError;
};

// The display text of a cell and what it was formatted from.
struct SpreadSheetCellDisplayValue {
  SpreadSheetFontHandle* Font = nullptr;
  String FormatCode;
  SpreadSheetNumberFormatResult FormattedValue;
  core::Variant Value;
  bool HasValue = false;
  bool IsDirty = true;
  uint32_t Generation = 0;  // the sheet's display generation it was made in
  int32_t ShrinkToFitCacheContentWidth = 0;
};

class SpreadSheetCellOwnStyle;

class SpreadSheetCell final : public DynamicListItem,
                              public ISpreadSheetCellData,
                              public PooledItem<SpreadSheetCell> {
 public:
  SpreadSheetCell(SpreadSheetTableRowCells* owner, int32_t column);
  // With its style (a reference taken) instead of the default one; the cell is linked, then
  // told by NoteStyleGiven.
  SpreadSheetCell(SpreadSheetTableRowCells* owner, int32_t column,
                  SpreadSheetCellStyleHandle* style);
  ~SpreadSheetCell() override;

  // ---- Position ---------------------------------------------------------------------------
  int32_t ColumnIndex() const { return Index(); }
  int32_t RowIndex() const;
  // Inline: a load asks every cell it sets for its row and sheet.
  SpreadSheetTableRow* Row() const;
  SpreadSheetTableView* View() const;
  CustomSpreadSheet* SpreadSheet() const;
  // Moving the cell; "Cell with "%d" index already exists" when the target is taken.
  void SetColumnIndex(int32_t column);
  void SetRowIndex(int32_t row);
  // `createItems` false moves within existing row and column items (a column shifting).
  void MoveTo(int32_t row, int32_t column, bool createItems = true);
  SpreadSheetCell* Next() const { return static_cast<SpreadSheetCell*>(NextItem()); }
  SpreadSheetCell* Prev() const { return static_cast<SpreadSheetCell*>(PrevItem()); }

  // ---- Values ----------------------------------------------------------------------------
  SpreadSheetCellDataType DataType() const override {
    return static_cast<SpreadSheetCellDataType>(itemBytes_[kTypeByte]);
  }
  bool GetAsBoolean() const;
  int64_t GetAsCurrency() const;  // scaled by 10000
  double GetAsDateTime() const { return GetAsFloat(); }
  SpreadSheetFormulaErrorCode GetAsError() const;
  double GetAsFloat() const;
  SpreadSheetFormula* GetAsFormula() const;
  int32_t GetAsInteger() const;
  SpreadSheetSharedString* GetAsSharedString() const;
  String GetAsString() const;
  core::Variant GetAsVariant() const;

  void SetAsBoolean(bool v);
  void SetAsCurrency(int64_t scaled);
  void SetAsDateTime(double v);
  void SetAsError(SpreadSheetFormulaErrorCode v);
  void SetAsFloat(double v);
  // Takes the formula over.
  void SetAsFormula(SpreadSheetFormula* formula);
  void SetAsInteger(int32_t v);
  void SetAsSharedString(SpreadSheetSharedString* v);
  void SetAsString(StringView v);
  void SetAsVariant(const core::Variant& v);
  // Typed text: an error literal, text for a text format, a value, a formula, else text.
  void SetText(StringView text, bool formulaChecking = true);
  // A formula's text (one rewritten for moved cells) as a formula whatever the cell's number
  // format; any other text as SetText takes it.
  void SetFormulaText(StringView text);
  void Clear();
  // Value (a formula as a clone) and style handle of another cell.
  void Assign(const SpreadSheetCell& source);

  bool HasValue() const;
  bool IsEmptyValue() const { return DataType() == SpreadSheetCellDataType::cdtBlank; }
  void SetIsEmpty(bool v) {
    if (v) Clear();
  }
  bool IsFormula() const { return DataType() == SpreadSheetCellDataType::cdtFormula; }
  bool IsMerged() const;
  bool IsMultiline();
  // Whether the style lays a cell's text out over several lines (a number's is one line).
  static bool IsMultilineStyle(const SpreadSheetCellStyleHandle& style);
  bool IsNumericValue();
  DefaultBoolean ShowFormula() const {
    return static_cast<DefaultBoolean>(itemBytes_[kFlagsByte] & kShowFormulaMask);
  }
  void SetShowFormula(DefaultBoolean v);
  bool ActualShowFormula() const;
  // The same with the view's own setting given (for walks over many cells of one view).
  bool ActualShowFormula(bool viewShowsFormulas) const {
    return ShowFormula() == DefaultBoolean::bDefault ? viewShowsFormulas
                                                     : ShowFormula() == DefaultBoolean::bTrue;
  }

  // ---- Display ---------------------------------------------------------------------------
  const SpreadSheetCellDisplayValue& DisplayValue();
  String DisplayText() { return DisplayValue().FormattedValue.Text; }
  // The display text as the grid draws it: the line breaks of a text that is not shown on
  // several lines (no word wrap) are left out of the drawing, not out of the text.
  String DrawnText();
  // The same of a shown text FormatDisplayValue gave.
  String DrawnText(const SpreadSheetNumberFormatResult& shown);
  SpreadSheetCellDataType DisplayValueDataType();
  // The display text and its kind (as DisplayValueDataType gives it) without keeping a
  // display value: the cell's own when it has one, else made into `scratch`. For walks over
  // every cell, which would otherwise make a display value per cell and drop it.
  const SpreadSheetNumberFormatResult& FormatDisplayValue(SpreadSheetNumberFormatResult& scratch,
                                                          SpreadSheetCellDataType& type);
  // FormatDisplayValue's text for the two commonest cells, for writers that encode it
  // themselves: a number other than zero in the plain General format (a stored one or a
  // formula's result), appended to `out` as AppendFloatGeneralText writes it; a text in the
  // plain General format, as `text` (the cell's own, leading apostrophe left out). False,
  // nothing given, for every other cell and for one that keeps a display value.
  bool AppendShownGeneralNumber(String& out);
  bool ShownGeneralText(StringView& text);
  void DropDisplayValue() {
    if (HasDisplayValue()) DropKeptDisplayValue();
  }
  bool HasDisplayValue() const { return (itemBytes_[kFlagsByte] & kDisplayValueFlag) != 0; }
  // Drops the display value and turns a private style back into a handle.
  void Dormant();

  // ---- Style -----------------------------------------------------------------------------
  SpreadSheetCellStyle& Style();
  inline SpreadSheetCellStyleHandle* StyleHandle() const;
  void SetStyleHandle(SpreadSheetCellStyleHandle* handle);
  // The notice SetStyleHandle gives a new cell of the `standard` style, for one made with its
  // style.
  void NoteStyleGiven(SpreadSheetCellStyleHandle* standard);

  // ---- Text ------------------------------------------------------------------------------
  String GetReference(SpreadSheetCellReferenceOptions options = 0) const;
  String GetReference(SpreadSheetCellReferenceOptions options, bool r1c1) const;

  // ---- Rich text (through the text service; none by default) ---------------------------
  bool GetAsRTF(String& text);
  bool SetAsRTF(StringView text);

  // ---- Native stream form ------------------------------------------------------------------
  void LoadFromStream(Reader& reader, SpreadSheetFormulaAsTextInfoList* formulas);
  void SaveToStream(Writer& writer);

  // ---- Called by the model -----------------------------------------------------------------
  // `numberFormatChanged`: the style change gave the cell another number format.
  void Changed(SpreadSheetChanges changes, bool numberFormatChanged = false);
  // The formula goes without touching the cell's history (the formula is freed elsewhere).
  void FormulaDetached(SpreadSheetFormula* formula);
  // Exchanges value kind and storage with another cell (formulas move along).
  void ExchangeValues(SpreadSheetCell& other);

  // ---- What the private style's owner hands on -----------------------------------------
  const SpreadSheetCustomFormatSettings& GetFormatSettings();
  void CellStyleChanged();
  void CellStyleChanging();
  void ProcessStyleChanges(SpreadSheetCellStyleHandle* prevStyle,
                           SpreadSheetCellStyleHandle* newStyle);
  SpreadSheetCellStyles& GetCellStyles();

  // ---- The formula engine's view -----------------------------------------------------------
  bool IsEmpty() const override { return DataType() == SpreadSheetCellDataType::cdtBlank; }
  SpreadSheetFormulaErrorCode ErrorCode() const override;
  double AsDateTime() const override { return GetAsFloat(); }
  SpreadSheetCustomFormula* Formula() const override;
  core::Variant Value() const override { return GetAsVariant(); }
  bool IsNumeric() const override;
  double AsFloat() const override { return GetAsFloat(); }
  bool PlainNumber(double& number) const override;

 private:
  union ValueSlot {
    bool Boolean;
    uint8_t Error;
    int64_t Currency;
    double Float;
    int32_t Integer;
    SpreadSheetSharedString* String;
    SpreadSheetFormula* Formula;
    uint8_t Raw[8];
  };
  // Whether Changed with these arguments would change nothing (asked first: a load notes
  // every cell it sets, most of them with nothing left to note).
  bool ChangeNoticeChangesNothing(SpreadSheetChanges changes, bool numberFormatChanged,
                                  const SpreadSheetTableRow& row, const SpreadSheetTableView& view,
                                  const CustomSpreadSheet& book,
                                  const SpreadSheetCustomFormulaController* controller) const;
  void NoteChange(SpreadSheetChanges changes, bool numberFormatChanged = false);
  // Releases the value (no history, no report).
  void ReleaseValue();
  // Records the value before it changes, when the history takes commands.
  void RecordValueChange();
  void RecordStyleChange();
  // Their commands, made where the history takes one (not on a load).
  void AddValueChangeCommand(SpreadSheetHistory& history);
  void AddStyleChangeCommand(SpreadSheetHistory& history);
  void StoreValue(SpreadSheetCellDataType type, const ValueSlot& value);
  // The shown text of the cell's value in the format, into `result`.
  void FormatShownValue(const core::Variant& value, SpreadSheetFormatHandle* format,
                        SpreadSheetNumberFormatResult& result);
  // The kind of the shown value before its format's text flag counts.
  SpreadSheetCellDataType ShownValueType() const;
  void SetTextChecked(StringView text, bool formulaChecking, bool formulaInTextFormat);
  void SetTextCore(StringView text, bool formulaChecking, bool isArray, bool formulaInTextFormat);
  void CheckDataFormat();
  const SpreadSheetFormatHandle* FormatHandle() const;
  bool IsDateTimeFormat() const;

  // The cell's private style, if it has one (then it holds no handle of its own).
  inline SpreadSheetCellStyle* OwnStyle() const;
  // Gives the private style up (destroyed after the cell no longer points to it).
  void DropOwnStyle();

  // The cell's small fields, in the list item's spare bytes: the value's kind, the last two
  // bytes of a value read from a stream (written back as read), and the flags: the formula
  // display (a DefaultBoolean), which of the style slot's two the cell holds, and whether it
  // keeps a display value.
  static constexpr size_t kTypeByte = 0;
  static constexpr size_t kRawTailByte = 1;  // and the next
  static constexpr size_t kFlagsByte = 3;
  static constexpr uint8_t kShowFormulaMask = 3;
  static constexpr uint8_t kOwnsStyleFlag = 4;
  // The cell keeps a display value (the sheet holds it).
  static constexpr uint8_t kDisplayValueFlag = 8;
  void DropKeptDisplayValue();
  void SetDataType(SpreadSheetCellDataType type) {
    itemBytes_[kTypeByte] = static_cast<uint8_t>(type);
  }
  bool OwnsStyle() const { return (itemBytes_[kFlagsByte] & kOwnsStyleFlag) != 0; }
  void SetOwnsStyle(bool v) {
    itemBytes_[kFlagsByte] =
        static_cast<uint8_t>((itemBytes_[kFlagsByte] & ~kOwnsStyleFlag) | (v ? kOwnsStyleFlag : 0));
  }

  ValueSlot value_{};
  // A shared handle (with a reference), or a private editable style once the style is asked
  // for: never both, so one slot holds either (a cell is made by the million).
  union StyleSlot {
    SpreadSheetCellStyleHandle* Handle;
    SpreadSheetCellOwnStyle* Own;
  } style_{nullptr};
};

// A cell's private style with the owner that hands its notices to the cell: made only when
// a cell's style is asked for, so the cell itself carries no owner interface.
class SpreadSheetCellOwnStyle final : public ISpreadSheetCellStyleOwner {
 public:
  SpreadSheetCellOwnStyle(SpreadSheetCell& cell, SpreadSheetCellStyleHandle* handle)
      : cell_(cell), style_(this, handle) {}
  SpreadSheetCellStyle& Style() { return style_; }

  const SpreadSheetCustomFormatSettings& GetFormatSettings() override;
  void CellStyleChanged() override;
  void CellStyleChanging() override;
  void ProcessStyleChanges(SpreadSheetCellStyleHandle* prevStyle,
                           SpreadSheetCellStyleHandle* newStyle) override;
  SpreadSheetCellStyles& GetCellStyles() override;

 private:
  SpreadSheetCell& cell_;
  SpreadSheetCellStyle style_;
};

inline SpreadSheetCellStyleHandle* SpreadSheetCell::StyleHandle() const {
  return OwnsStyle() ? style_.Own->Style().Handle() : style_.Handle;
}

inline SpreadSheetCellStyle* SpreadSheetCell::OwnStyle() const {
  return OwnsStyle() ? &style_.Own->Style() : nullptr;
}

inline SpreadSheetTableRow* SpreadSheetCell::Row() const {
  return static_cast<SpreadSheetTableRowCells*>(OwnerList())->Row();
}

inline SpreadSheetTableView* SpreadSheetCell::View() const {
  return Row()->View();
}

}  // namespace qv::sheet
