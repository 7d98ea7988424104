// The cross-tab object: a summary table of row headers, column headers, a corner and
// cells, printed from a matrix through template memos the object owns and stores in
// its "Memos" property. CrossView is filled by scripts, DBCrossView from a dataset.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/components/string_list.h"
#include "reports/model/views/view.h"
#include "reports/objects/cross_matrix.h"
#include "reports/objects/cut_bands.h"

namespace qv::report {

class CustomEngine;
class CustomMemoView;
class CustomPreviewPages;
class Styles;

// The memo templates of a cross table, by role; the source page of the prepared pages
// takes them in the order AddCrossTemplatesToSourcePage gives.
using CrossMemoTemplates = std::vector<std::unique_ptr<CustomMemoView>>;
struct CrossTemplateLists {
  const CrossMemoTemplates& CellHeaders;
  const CrossMemoTemplates& Cells;
  const CrossMemoTemplates& Columns;
  const CrossMemoTemplates& ColumnTotals;
  const CrossMemoTemplates& Corners;
  const CrossMemoTemplates& Rows;
  const CrossMemoTemplates& RowTotals;
};
// Cell headers, cells, each column template followed by its total, corners, each row
// template followed by its total.
void AddCrossTemplatesToSourcePage(CustomPreviewPages& pages, const CrossTemplateLists& lists);

class CustomCrossView : public View {
 public:
  static constexpr int32_t kMaxLevels = 64;

  explicit CustomCrossView(platform::components::Component* owner);
  ~CustomCrossView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void DefineProperties(platform::components::Filer& filer) override;

  long double AddHeight = 0, AddWidth = 0, NextCrossGap = 0;
  bool AllowDuplicates = true, AutoSize = true, Border = true, DownThenAcross = false;
  bool JoinEqualCells = false, KeepTogether = false, KeepRowsTogether = false;
  bool PlainCells = false, RepeatHeaders = true, SuppressNullRecords = true;
  bool ShowColumnHeader = true, ShowColumnTotal = true, ShowCorner = true, ShowCellBreak = true;
  bool ShowRowHeader = true, ShowRowTotal = true, ShowTitle = true;
  bool ClearBeforePrint = true;
  int32_t DefHeight = 0, GapX = 3, GapY = 3, MaxWidth = 200, MinWidth = 0;
  String OnCalcHeight, OnCalcWidth, OnPrintCell, OnPrintColumnHeader, OnPrintRowHeader;

  int32_t CellLevels() const { return cellLevels_; }
  int32_t ColumnLevels() const { return columnLevels_; }
  int32_t RowLevels() const { return rowLevels_; }
  // A value outside 0..64 (1..64 for cell levels) is ignored; the memo lists grow to
  // the new counts and never shrink.
  virtual void SetCellLevels(int32_t value);
  virtual void SetColumnLevels(int32_t value);
  virtual void SetRowLevels(int32_t value);

  CustomCrossView* NextCross() const { return nextCross_; }
  // Watched for destruction: a removed neighbour clears the reference.
  void SetNextCross(CustomCrossView* view);

  CrossFunction GetCellFunctions(int32_t level) const;
  void SetCellFunctions(int32_t level, CrossFunction value);
  CrossSortOrder GetColumnSort(int32_t level) const;
  void SetColumnSort(int32_t level, CrossSortOrder value);
  CrossSortOrder GetRowSort(int32_t level) const;
  void SetRowSort(int32_t level, CrossSortOrder value);

  // The template memos by index (null past the end of a list): text objects, or
  // dot-matrix text objects on a dot-matrix page.
  CustomMemoView* GetCellMemos(int32_t i) const { return At(cellMemos_, i); }
  CustomMemoView* GetCellHeaderMemos(int32_t i) const { return At(cellHeaderMemos_, i); }
  CustomMemoView* GetColumnMemos(int32_t i) const { return At(columnMemos_, i); }
  CustomMemoView* GetColumnTotalMemos(int32_t i) const { return At(columnTotalMemos_, i); }
  CustomMemoView* GetCornerMemos(int32_t i) const { return At(cornerMemos_, i); }
  CustomMemoView* GetRowMemos(int32_t i) const { return At(rowMemos_, i); }
  CustomMemoView* GetRowTotalMemos(int32_t i) const { return At(rowTotalMemos_, i); }
  int32_t CellMemoCount() const { return static_cast<int32_t>(cellMemos_.size()); }
  int32_t CellHeaderMemoCount() const { return static_cast<int32_t>(cellHeaderMemos_.size()); }
  int32_t ColumnMemoCount() const { return static_cast<int32_t>(columnMemos_.size()); }
  int32_t CornerMemoCount() const { return static_cast<int32_t>(cornerMemos_.size()); }
  int32_t RowMemoCount() const { return static_cast<int32_t>(rowMemos_.size()); }

  // The matrix: begun (with the visibility of headers, totals and corner updated),
  // filled by AddValue, ended (headers built, totals calculated).
  void BeginMatrix();
  void AddValue(std::span<const core::Variant> rows, std::span<const core::Variant> columns,
                std::span<const core::Variant> cells);
  void EndMatrix();
  CrossMatrix& Matrix() { return matrix_; }
  virtual void FillMatrix() {}
  virtual bool IsCrossValid() const { return true; }

  // Copies gaps and mirror mode into every memo, frees the memos to be sized and moved,
  // shows the header memos, and names them after the object ("Cross1Cell0"); with
  // registerInScript the memos and their inner objects become named script objects.
  void NameMemos(bool registerInScript = false);

  // The report run: names the memos at the start; begins the matrix before each print
  // (with ClearBeforePrint); fills, ends, lays out and prints it into the prepared pages.
  void BeforeStartReport() override;
  void BeforePrint() override;
  void GetData() override;
  // Every template memo goes to the prepared pages' source page.
  void AddSourceObjects() override;
  // At design time: a sample matrix of the field-list names laid out as at report time,
  // the object sized to it and every memo drawn.
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  bool IsAcceptAsChild(Component* parent) const override;
  // The memos laid out by the last design-time drawing.
  const std::vector<Component*>& AllMemos() const { return allMemos_; }
  GridLines& GridX() { return gridX_; }
  GridLines& GridY() { return gridY_; }

  // Styles by role: "cellheader", "cell", "column", "colgrand", "coltotal", "row",
  // "rowgrand", "rowtotal", "corner".
  using View::ApplyStyle;
  void ApplyStyle(Styles& styles);
  void GetStyle(Styles& styles);

  // Sizing: cell-level nodes added, headers and cells measured, the width and height
  // events run, every header node positioned.
  void CalcLayout();
  long double ColumnHeaderHeight() const;
  long double RowHeaderWidth() const;
  // Set when the object is made on a dot-matrix page: its memos are dot-matrix text
  // objects, its gaps 0, and every measured size holds one extra character cell that
  // the printed memos give back.
  bool IsDotMatrix() const { return dotMatrix_; }

  // Writes the laid-out table into the prepared pages at the engine's position, cut at
  // the page edges.
  void PrintCross();
  // The pieces of the laid-out table at the engine's page width and free space (PrintCross
  // makes them and clears them when done).
  void CutColumns(CustomEngine& engine);
  void CutRows(CustomEngine& engine);
  CutBands& ColumnBands() { return columnBands_; }
  CutBands& RowBands() { return rowBands_; }

  // The events: the script handler named by the property, then the application's.
  void FireCalcWidth(int32_t columnIndex, long double& width);
  void FireCalcHeight(int32_t rowIndex, long double& height);
  void FirePrintCell(CustomMemoView& memo, int32_t rowIndex, int32_t columnIndex, int32_t cellIndex,
                     const core::Variant& value);
  void FirePrintColumnHeader(CustomMemoView& memo, const CrossHeader& node);
  void FirePrintRowHeader(CustomMemoView& memo, const CrossHeader& node);
  std::function<void(int32_t rowIndex, const core::Variant& rowValues, long double& height)>
      OnBeforeCalcHeight;
  std::function<void(int32_t columnIndex, const core::Variant& columnValues, long double& width)>
      OnBeforeCalcWidth;
  std::function<void(CustomMemoView& memo, int32_t rowIndex, int32_t columnIndex, int32_t cellIndex,
                     const core::Variant& rowValues, const core::Variant& columnValues,
                     const core::Variant& value)>
      OnBeforePrintCell;
  std::function<void(CustomMemoView&memo, const core::Variant&headerIndexes,
                     const core::Variant&headerValues, const core::Variant&value)>
      OnBeforePrintColumnHeader, OnBeforePrintRowHeader;

  // The "Memos" XML document ("cross" with the seven lists, functions and sorts).
  void WriteMemos(core::Stream& stream) const;
  // Reads it into the memo lists as they are (the level counts applied first).
  void ReadMemos(core::Stream& stream);

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;
  // The record of the design-time sample: the field-list entries in brackets.
  virtual void SampleKeys(std::vector<core::Variant>& rows, std::vector<core::Variant>& columns,
                          std::vector<core::Variant>& cells) const;

  using MemoList = std::vector<std::unique_ptr<CustomMemoView>>;
  MemoList cellMemos_, cellHeaderMemos_, columnMemos_, columnTotalMemos_, cornerMemos_, rowMemos_,
      rowTotalMemos_;

 private:
  static CustomMemoView* At(const MemoList& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get()
                                                          : nullptr;
  }
  void GrowMemos();
  void UpdateVisibility();
  std::unique_ptr<CustomMemoView> NewTemplateMemo() const;

  // ---- cross_layout.cpp ----
  void MeasureCell(CustomMemoView& memo, CrossHeader& columnLeaf, int32_t columnIndex,
                   int32_t level, const core::Variant& value, long double& sizeX,
                   long double& sizeY);

  // ---- cross_output.cpp ----
  std::unique_ptr<Band> NewPieceBand() const;
  std::unique_ptr<CustomMemoView> NewPrintMemo(Band& band, CustomMemoView& source) const;
  void FillScratch(Band& scratch, CrossHeader& tree, bool skipTitle, bool columns);
  void ShowPiecePair(CustomEngine& engine, int32_t rowPiece, int32_t columnPiece, long double y,
                     const std::vector<CrossHeader*>& columnLeaves,
                     const std::vector<CrossHeader*>& rowLeaves, long double& rightmost);
  void PrintCorner(CustomEngine& engine, long double x, long double y);
  std::unique_ptr<Band> MakeCellBand(int32_t rowLeaf, int32_t columnPiece, long double cellsLeft,
                                     const std::vector<CrossHeader*>& columnLeaves,
                                     const std::vector<CrossHeader*>& rowLeaves,
                                     long double& rightmost);

  int32_t cellLevels_ = 1, columnLevels_ = 1, rowLevels_ = 1;
  CustomCrossView* nextCross_ = nullptr;
  bool dotMatrix_ = false;
  CrossMatrix matrix_;
  CutBands columnBands_, rowBands_;
  GridLines gridX_, gridY_;
  int32_t prevCrossLastPage_ = -1;
  std::vector<Component*> allMemos_;
  std::vector<std::unique_ptr<Component>> designMemos_;
};

// Filled by script calls to AddValue; its field lists only label the design-time sample.
class CrossView : public CustomCrossView {
 public:
  explicit CrossView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;
  void SetCellLevels(int32_t value) override;
  void SetColumnLevels(int32_t value) override;
  void SetRowLevels(int32_t value) override;
  bool IsCrossValid() const override;

  platform::components::StringList CellFields, ColumnFields, RowFields;

 protected:
  void SampleKeys(std::vector<core::Variant>& rows, std::vector<core::Variant>& columns,
                  std::vector<core::Variant>& cells) const override;
};

// Fills itself from its dataset: each field-list entry is a field name or an expression.
class DBCrossView : public CustomCrossView {
 public:
  explicit DBCrossView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;
  void FillMatrix() override;
  bool IsCrossValid() const override;

  platform::components::StringList CellFields, ColumnFields, RowFields;

 protected:
  void SampleKeys(std::vector<core::Variant>& rows, std::vector<core::Variant>& columns,
                  std::vector<core::Variant>& cells) const override;
};

// Registers both classes for templates and offers them on the designer's palette, and
// the prototypes of the script events ("TrpPrintCellEvent", "TrpPrintHeaderEvent",
// "TrpCalcWidthEvent", "TrpCalcHeightEvent": one parameter list per script language).
void RegisterCrossObjects();
// The parameter list of a registered event prototype in one script language (empty when
// either is unknown).
String CrossEventPrototype(StringView prototype, StringView language);

}  // namespace qv::report
