// The worksheet: rows, columns and their cells, merged areas, frozen panes, the style at a
// position, the used area, view, print and protection options, and the sheet interfaces
// the formula engine reads cells through.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "spreadsheet/conditionalformatting/conditional_formatting.h"
#include "spreadsheet/formulas/sheet_data.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/sheet.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::core {
class Stream;
}

namespace qv::sheet {

class SpreadSheetCell;
struct SpreadSheetCellDisplayValue;
class SpreadSheetCellStyle;
class SpreadSheetCellStyleHandle;
class SpreadSheetConditionalFormatting;
class SpreadSheetCustomFormula;
class SpreadSheetHyperlinks;
class SpreadSheetTableColumns;
class SpreadSheetTableRows;
class SpreadSheetTableView;
class SpreadSheetTableViewSelection;
class SpreadSheetHyperlink;
class ISpreadSheetClipboardData;
enum class SortOrder : uint8_t;

// How cells move when cells are inserted or deleted.
enum class SpreadSheetCellsModification : uint8_t {
  cmShiftCellsHorizontally,
  cmShiftCellsVertically,
  cmShiftColumns,
  cmShiftRows
};
// The kind of change checked against array formulas.
enum class SpreadSheetCellsModificationMode : uint8_t { cmmClear, cmmDelete, cmmReplace };
// What the helpers do when an operation cuts merged areas.
enum class SpreadSheetTableViewMergedCellsConflictResolution : uint8_t {
  mccrShowConfirmation,
  mccrUnmergeAllAffectedCells,
  mccrRaiseException
};
enum class SpreadSheetTableViewClearCellsOption : uint8_t {
  ccoValues = 1,
  ccoHyperlinks = 2,
  ccoComments = 4,
  ccoStyles = 8,
  ccoFreeCellInstances = 16,
};
using SpreadSheetTableViewClearCellsOptions = uint8_t;
inline constexpr SpreadSheetTableViewClearCellsOptions kAllClearCellsOptions = 31;
inline constexpr bool HasOption(SpreadSheetTableViewClearCellsOptions set,
                                SpreadSheetTableViewClearCellsOption o) {
  return (set & static_cast<uint8_t>(o)) != 0;
}
// A fill direction.
enum class Direction : uint8_t { dirNone, dirLeft, dirRight, dirUp, dirDown };

// A change of protected cells, or while editing is off.
class SpreadSheetProtectionError : public SpreadSheetError {
 public:
  using SpreadSheetError::SpreadSheetError;
};

// A worksheet's view options: default sizes, zoom and seven settings that may follow the
// workbook's view options.
class SpreadSheetTableViewOptions final : public SpreadSheetCustomViewOptions {
 public:
  static constexpr int32_t kMinZoomFactor = 45;
  static constexpr int32_t kMaxZoomFactor = 400;
  explicit SpreadSheetTableViewOptions(SpreadSheetTableView* owner);

  // The seven settings and the zoom (not the default sizes), then a layout change.
  void Assign(const SpreadSheetTableViewOptions& source);
  void ChangeScale(int32_t multiplier, int32_t divisor) override;

  int32_t DefaultColumnWidth() const { return defaultColumnWidth_; }
  void SetDefaultColumnWidth(int32_t v);
  int32_t DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int32_t v);
  int32_t ZoomFactor() const { return zoomFactor_; }
  void SetZoomFactor(int32_t v);
  // The sheet protection's flag.
  bool Protected() const;
  void SetProtected(bool v);

  enum Setting {
    GridLines,
    Headers,
    HorizontalScrollBar,
    ShowFormulas,
    RightToLeftLayout,
    VerticalScrollBar,
    ZeroValues
  };
  static constexpr int kSettingCount = 7;
  DefaultBoolean Get(Setting s) const { return settings_[s]; }
  void Set(Setting s, DefaultBoolean v);
  // bTrue, bFalse, or the workbook's view option for bDefault (its right-to-left mode for
  // the layout).
  bool Actual(Setting s) const;
  // bTrue becomes bFalse; anything else bTrue.
  void ToggleShowFormulas();

 private:
  SpreadSheetTableView* view_;
  int32_t defaultColumnWidth_ = 85;
  int32_t defaultRowHeight_ = 20;
  std::array<DefaultBoolean, kSettingCount> settings_;
  int32_t zoomFactor_ = 100;
};

// A worksheet's five print option groups; any change signals sscOptionsPrint.
class SpreadSheetTableViewOptionsPrint final : public SpreadSheetCustomViewOptions {
 public:
  explicit SpreadSheetTableViewOptionsPrint(SpreadSheetCustomView* owner);
  void Reset();
  void Assign(const SpreadSheetTableViewOptionsPrint& source);
  SpreadSheetTableViewOptionsPrintHeaderFooter& HeaderFooter() { return *headerFooter_; }
  SpreadSheetTableViewOptionsPrintPage& Page() { return *page_; }
  SpreadSheetTableViewOptionsPrintPagination& Pagination() { return *pagination_; }
  SpreadSheetTableViewOptionsPrintPrinting& Printing() { return *printing_; }
  SpreadSheetTableViewOptionsPrintSource& Source() { return *source_; }

 private:
  void GroupChanged() { Changed({SpreadSheetChange::sscOptionsPrint}); }
  std::unique_ptr<SpreadSheetTableViewOptionsPrintHeaderFooter> headerFooter_;
  std::unique_ptr<SpreadSheetTableViewOptionsPrintPage> page_;
  std::unique_ptr<SpreadSheetTableViewOptionsPrintPagination> pagination_;
  std::unique_ptr<SpreadSheetTableViewOptionsPrintPrinting> printing_;
  std::unique_ptr<SpreadSheetTableViewOptionsPrintSource> source_;
};

class SpreadSheetTableView : public SpreadSheetCustomView,
                             public ISpreadSheetConditionalFormattingOwner {
 public:
  explicit SpreadSheetTableView(CustomSpreadSheet* owner);
  ~SpreadSheetTableView() override;

  String ClassName() const override { return u"TqeSpreadSheetTableView"; }
  bool IsRightToLeft() const override;
  int32_t GetZoomFactor() const override { return Options().ZoomFactor(); }
  // Frozen panes, first visible cell, options and print options, caption and visibility
  // (not the cells).
  void Assign(const SpreadSheetTableView& source);
  void AfterLoad() override {}
  void DataChanged() override;
  void UpdateRowHeights() override;
  void FitUnsizedRowHeights() override;
  void Pack() override;
  bool CanEditContainers() const override;

  SpreadSheetTableViewOptions& Options() const {
    return static_cast<SpreadSheetTableViewOptions&>(SpreadSheetCustomView::Options());
  }
  SpreadSheetTableViewOptionsPrint& OptionsPrint() const { return *optionsPrint_; }
  SpreadSheetSheetProtectionOptions& OptionsProtection() const { return *optionsProtection_; }
  SpreadSheetTableRows& Rows() const { return *rows_; }
  SpreadSheetTableColumns& Columns() const { return *columns_; }
  SpreadSheetMergedCellList& MergedCells() const { return *mergedCells_; }
  SpreadSheetConditionalFormatting& ConditionalFormatting() const {
    return *conditionalFormatting_;
  }
  SpreadSheetHyperlinks& Hyperlinks() const { return *hyperlinks_; }
  SpreadSheetTableViewSelection& Selection() const { return *selection_; }
  // Asks the workbook's OnActiveCellChanging whether the cell may take the focus.
  bool DoActiveCellChanging(int32_t row, int32_t column);
  // The braced GUID the workbook finds the sheet by.
  const String& GUID() const { return guid_; }

  // ---- Cells -------------------------------------------------------------------------------
  // Never creates.
  SpreadSheetCell* GetCell(int32_t row, int32_t column) const;
  // The existing cell, else a new one (its row and column items made as needed).
  SpreadSheetCell* CreateCell(int32_t row, int32_t column);
  // An A1 reference; "The "%s" cell reference is invalid" otherwise.
  SpreadSheetCell* CreateCell(StringView reference);
  void ForEachCell(const std::function<void(SpreadSheetCell*)>& proc);
  void ForEachCell(const Area& area, const std::function<void(SpreadSheetCell*)>& proc,
                   bool forward = true);
  void ForEachCell(StringView areaReference, const std::function<void(SpreadSheetCell*)>& proc,
                   bool forward = true);
  // An A1 area text as an area; "The "%s" cells reference is invalid" otherwise.
  static Area AreaFromReference(StringView reference);
  // Exchanges value and style (borders stay with the position) of two cells.
  void ExchangeCells(SpreadSheetCell* cell1, SpreadSheetCell* cell2);
  void ExchangeCells(int32_t row1, int32_t column1, int32_t row2, int32_t column2);
  // The cell is being destroyed.
  void CellRemoving(SpreadSheetCell* cell);
  // Registers the formula as an array formula over the area.
  void AddArrayFormula(SpreadSheetCustomFormula* formula, const Area& area);
  // The existing top-left cell of a merged area holding the position, else the cell there.
  SpreadSheetCell* GetActiveCell(int32_t row, int32_t column) const;

  // ---- Cell operations ---------------------------------------------------------------------
  // Every array formula of the sheet lies outside the area or inside it (a single cell
  // passes for a replacement).
  bool CanModifyDataInArrayFormulaArea(const Area& area, SpreadSheetCellsModificationMode mode);
  // The protection message, then the array message.
  void CheckCanModifyDataInArea(SpreadSheetCellsModificationMode mode, const Area& area);
  // The check as a yes or no (any exception is a no).
  bool CanModifyDataInArea(const Area& area, SpreadSheetCellsModificationMode mode);
  bool CanModifyDataInArea(StringView area, SpreadSheetCellsModificationMode mode);
  bool CanClearCells(const Area& area) const;
  bool CanClearCells() const;
  void ClearCells(const Area& area, SpreadSheetTableViewClearCellsOptions options);
  // The same without the pack that ends it (a caller clearing several areas packs once).
  void ClearCellsCore(const Area& area, SpreadSheetTableViewClearCellsOptions options);
  // Styles when clearing formats; values and hyperlinks when clearing values.
  void ClearCells(const Area& area, bool clearValues, bool clearFormats);
  void ClearCells(StringView area, bool clearValues, bool clearFormats);
  // The values of every selected area, in one "Clear Cell(s)" step.
  void ClearCellValues();
  // Every cell, merge, rule and group goes; row and column items stay.
  void DeleteAllCells();
  // Every comment whose cell lies in the area, the last first, in one step.
  void DeleteComments(const Area& area);
  bool CanDelete(SpreadSheetCellsModification modification) const;
  bool CanDelete() const;  // for the selection
  bool CanInsert(SpreadSheetCellsModification modification) const;
  bool CanInsert() const;
  void DeleteCells(const Area& area, SpreadSheetCellsModification modification,
                   SpreadSheetTableViewMergedCellsConflictResolution resolution);
  void DeleteCells(StringView area, SpreadSheetCellsModification modification,
                   SpreadSheetTableViewMergedCellsConflictResolution resolution);
  // The selection (one area): whole columns or rows, else the chooser's modification.
  void DeleteCells();
  void DeleteColumns(int32_t startColumn, int32_t count);
  void DeleteRows(int32_t startRow, int32_t count);
  void InsertCells(const Area& area, SpreadSheetCellsModification modification,
                   SpreadSheetTableViewMergedCellsConflictResolution resolution);
  void InsertCells(StringView area, SpreadSheetCellsModification modification,
                   SpreadSheetTableViewMergedCellsConflictResolution resolution);
  void InsertCells();
  void InsertColumns(int32_t column, int32_t count);
  void InsertColumns(StringView columnName, int32_t count);
  void InsertRows(int32_t row, int32_t count);
  bool CanFillData() const;
  void FillData(const Area& sourceArea, Direction direction, int32_t count);
  void FillData(Direction direction, int32_t count);
  // The direction from the two areas' shared corner; a target inside the source clears the
  // source's values outside it.
  void FillData(const Area& sourceArea, const Area& targetArea);
  void FillData(StringView sourceArea, StringView targetArea);
  // The selection's first row copied down, or its first column to the right.
  void FillCells(bool toDown);
  // The text at the area's top-left as an array formula over the area (a plain value goes
  // into every cell of it).
  void AddArrayFormula(StringView text, const Area& area);
  void AddArrayFormula(StringView text, StringView area);
  // Asked by the selection forms of DeleteCells and InsertCells for a partial area: true
  // with the chosen modification, false to cancel. Without one such an area is refused.
  std::function<bool(bool deleting, SpreadSheetCellsModification& modification)>
      CellsModificationChooser;
  // A cell operation is over: the comments follow their cells.
  void EndCellsModification();

  // ---- Clipboard and user operations -------------------------------------------------------
  // No in-place editor is open.
  bool CanCopyToClipboard() const;
  // The cut check passes (its sheet errors answer false).
  bool CanCutToClipboard();
  // One selected area (unless a container is focused), and the area may be cleared.
  void CheckCanCut();
  bool CanPasteFromClipboard(
      SpreadSheetClipboardPasteOptions options = kDefaultClipboardPasteOptions);
  void CopyToClipboard();
  // One "Cut Cells" step.
  void CutToClipboard();
  // The plain paste (column widths too when whole columns were copied).
  void PasteFromClipboard();
  void PasteFromClipboard(SpreadSheetClipboardPasteOptions options);
  // Checks the selection against the block (every target editable, sizes multiples of the
  // block, nothing past the sheet) and pastes in one "Paste Cells" step.
  void DoPaste(SpreadSheetClipboardPasteOptions options, ISpreadSheetClipboardData* data);
  // The signature "FCSS" and the binary clipboard content of the area.
  void CopyCellDataToStream(const Area& area, core::Stream& stream);
  void CopyCellDataToStream(StringView area, core::Stream& stream);
  // Reads either signature's data and pastes it at the destination; any other signature
  // leaves the sheet alone. The selection and the first visible cell are kept.
  void PasteCellDataFromStream(const core::Point& destination, core::Stream& stream,
                               SpreadSheetClipboardPasteOptions options);
  bool CanMergeSelected() const;
  bool CanSplitSelected() const { return CanMergeSelected(); }
  // Each selected area becomes one merge (the merges inside it go first), which keeps the
  // upper-left cell's value: the other values of the area are cleared, in the same step.
  void MergeSelected();
  // Whether merging the selection would clear a value (a cell other than an area's
  // upper-left one holds one).
  bool MergeSelectedDiscardsValues() const;
  // Whether every selected area is exactly one merged area (the Merge command splits it).
  bool IsSelectionMerged() const;
  // The merges inside the selected areas are undone, in one step.
  void SplitSelected();
  bool CanEditComment() const;
  // The focused comment, else the focused cell's (a new one, dropped again when the dialog
  // is cancelled), in the controller's customization dialog; one step.
  void EditComment();
  bool CanDeleteComments();
  bool CanDeleteComments(const Area& area);
  // The focused comment, else those of the selection's area.
  void DeleteComments();
  // The hyperlink at the focused cell.
  SpreadSheetHyperlink* FocusedHyperlink() const;
  bool CanDeleteHyperlink() const;
  void DeleteHyperlink();
  bool CanEditHyperlinks() const;
  // The controller's hyperlink dialog for the focused hyperlink.
  void EditHyperlink();
  // The in-place editor, through the controller (the mouse point scaled back by the zoom).
  void ShowEdit();
  void ShowEditByKey(char16_t key);
  void ShowEditByMouse(int32_t x, int32_t y, uint8_t shift);
  void HideEdit(bool accept);
  // Asks for a password (none is allowed) and protects the sheet; nothing when protected.
  void Protect();
  // A sheet with a password asks for it: a wrong one raises SpreadSheetInvalidPasswordError,
  // a cancelled prompt leaves it protected.
  void Unprotect();
  void SortByColumnValues(const Area& area, const std::vector<SortOrder>& orders,
                          const std::vector<int32_t>& columns);
  void SortByColumnValues(StringView area, const std::vector<SortOrder>& orders,
                          const std::vector<int32_t>& columns);
  void SortByRowValues(const Area& area, const std::vector<SortOrder>& orders,
                       const std::vector<int32_t>& rows);
  void SortByRowValues(StringView area, const std::vector<SortOrder>& orders,
                       const std::vector<int32_t>& rows);
  // Hiding makes every item of the selected range; showing touches existing items, then packs.
  void HideSelectedColumns() { ChangeSelectedItemsVisibility(true, false); }
  void HideSelectedRows() { ChangeSelectedItemsVisibility(false, false); }
  void UnhideSelectedColumns() { ChangeSelectedItemsVisibility(true, true); }
  void UnhideSelectedRows() { ChangeSelectedItemsVisibility(false, true); }

  // ---- Absolute geometry (sheet pixels at 100%) -----------------------------------------
  core::Rect GetAbsoluteCellBounds(int32_t row, int32_t column);
  // From the origin to the far corner of the last cell.
  core::Rect GetAbsoluteContentBounds();
  // False outside the sheet.
  bool CellAtAbsolutePoint(const core::Point& point, int32_t& row, int32_t& column);

  // ---- Used area and frozen panes ----------------------------------------------------------
  // (0, 0, last column with a cell, last row) united with the merged areas.
  Area Dimensions();
  int32_t FrozenColumn() const { return frozenColumn_; }
  void SetFrozenColumn(int32_t value);
  int32_t FrozenRow() const { return frozenRow_; }
  void SetFrozenRow(int32_t value);
  void FreezePanes(int32_t row, int32_t column);
  void FreezePanes(StringView cellReference);
  void FreezeColumns(int32_t column) { FreezePanes(-1, column); }
  void FreezeColumns(StringView columnName);
  void FreezeRows(int32_t row) { FreezePanes(row, -1); }
  void UnfreezePanes() { FreezePanes(-1, -1); }
  Area PrintArea() const;

  // ---- Styles ------------------------------------------------------------------------------
  // The cell's, else the row's (unless default), else the column's, else the default.
  SpreadSheetCellStyleHandle* GetCellStyleHandle(int32_t row, int32_t column) const;
  // 0: no locked cell in the area, 1: all locked, 2: mixed.
  int32_t GetLockedStateOfCellsInArea(const Area& area) const;
  int32_t MergeCellStylesLockCount() const { return mergeCellStylesLockCount_; }
  void BeginMergeCellStyles() { ++mergeCellStylesLockCount_; }
  void EndMergeCellStyles() { --mergeCellStylesLockCount_; }

  // ---- Permissions -------------------------------------------------------------------------
  bool IsDeletingAllowed() const;
  bool IsInsertingAllowed() const;
  bool CanSort() const;

  // ---- Positions ---------------------------------------------------------------------------
  // The cell under an absolute pixel point; false outside the sheet.
  bool CellAtPoint(const core::Point& point, int32_t& row, int32_t& column);

  // ---- The formula engine's view -----------------------------------------------------------
  ISpreadSheetViewData* AsViewData() override { return this; }
  const ISpreadSheetCellData* GetCellData(int32_t row, int32_t column) override;
  void SetCellValue(int32_t row, int32_t column, SpreadSheetFormulaErrorCode error,
                    const core::Variant& value) override;
  int32_t GetNextColumnWithNonEmptyCell(int32_t row, int32_t column, bool forward) override;
  int32_t GetNextRowWithNonEmptyCell(int32_t row, int32_t column, bool forward) override;
  bool IsRowVisible(int32_t row) override;
  // Along the rows' links, one search for the first row.
  int32_t GetColumnCells(int32_t column, int32_t firstRow, int32_t lastRow, int32_t capacity,
                         int32_t* rows, const ISpreadSheetCellData** cells) override;
  void ForEachCell(const Area& area,
                   const std::function<void(int32_t, int32_t, const ISpreadSheetCellData&)>& proc,
                   bool forward) override;

  // ---- The conditional formatting's owner ------------------------------------------------
  SpreadSheetCellStyles& GetCellStyles() override { return CellStyles(); }
  SpreadSheetCustomFormulaController& GetFormulaController() override;
  void BeginUpdate() override { SpreadSheetCustomView::BeginUpdate(); }
  void EndUpdate() override { SpreadSheetCustomView::EndUpdate(); }
  Area GetSelectionArea() override;

  // ---- Called by rows, columns and cells ---------------------------------------------------
  // Inline: a load makes every row and cell through here.
  void RowAdded(int32_t row) {
    if (!dimensionsDirty_) dimensions_.Bottom = std::max(dimensions_.Bottom, row);
  }
  void CellAdded(int32_t row, int32_t column) {
    if (dimensionsDirty_) return;
    dimensions_.Bottom = std::max(dimensions_.Bottom, row);
    dimensions_.Right = std::max(dimensions_.Right, column);
  }
  // Rows or cells went: the used area is walked again when next asked.
  void DimensionChanged();
  // Display values made before this generation are stale.
  uint32_t DisplayGeneration() const { return displayGeneration_; }
  // The display values the cells keep, beside them (a cell is made by the million, and most
  // never keep one), by cell: made when missing, found (null when none), dropped. Under a
  // lock: the CSV writer's workers read the values of some cells while this thread makes or
  // drops those of others.
  SpreadSheetCellDisplayValue& CellDisplayValue(const SpreadSheetCell* cell);
  SpreadSheetCellDisplayValue* FindCellDisplayValue(const SpreadSheetCell* cell);
  void DropCellDisplayValue(const SpreadSheetCell* cell);

 protected:
  void ProcessChanges() override;

 private:
  void ProtectionChanged();
  void ChangeSelectedItemsVisibility(bool columns, bool visible);
  void CheckSingleArea() const;
  std::unique_ptr<SpreadSheetTableViewOptionsPrint> optionsPrint_;
  std::unique_ptr<SpreadSheetSheetProtectionOptions> optionsProtection_;
  std::unique_ptr<SpreadSheetTableRows> rows_;
  std::unique_ptr<SpreadSheetTableColumns> columns_;
  std::unique_ptr<SpreadSheetMergedCellList> mergedCells_;
  std::unique_ptr<SpreadSheetConditionalFormatting> conditionalFormatting_;
  std::unique_ptr<SpreadSheetHyperlinks> hyperlinks_;
  std::unique_ptr<SpreadSheetTableViewSelection> selection_;
  String guid_;
  int32_t frozenColumn_ = -1;
  int32_t frozenRow_ = -1;
  Area dimensions_{0, 0, 0, 0};
  bool dimensionsDirty_ = false;
  uint32_t displayGeneration_ = 1;
  std::mutex displayValuesLock_;
  std::unordered_map<const SpreadSheetCell*, std::unique_ptr<SpreadSheetCellDisplayValue>>
      displayValues_;
};

}  // namespace qv::sheet
