// The cross-tab object: a summary table of row headers, column headers, a corner and
// cells, printed from a matrix through template memos the object owns and stores in
// its "Memos" property. CrossView is filled by scripts, DBCrossView from a dataset.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/components/string_list.h"
#include "reports/model/views/view.h"
#include "reports/objects/cross_matrix.h"

namespace qv::report {

class MemoView;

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

  // The template memos by index (null past the end of a list).
  MemoView* GetCellMemos(int32_t i) const { return At(cellMemos_, i); }
  MemoView* GetCellHeaderMemos(int32_t i) const { return At(cellHeaderMemos_, i); }
  MemoView* GetColumnMemos(int32_t i) const { return At(columnMemos_, i); }
  MemoView* GetColumnTotalMemos(int32_t i) const { return At(columnTotalMemos_, i); }
  MemoView* GetCornerMemos(int32_t i) const { return At(cornerMemos_, i); }
  MemoView* GetRowMemos(int32_t i) const { return At(rowMemos_, i); }
  MemoView* GetRowTotalMemos(int32_t i) const { return At(rowTotalMemos_, i); }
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
  // shows the header memos, and names them after the object ("Cross1Cell0").
  void NameMemos();

  // The "Memos" XML document ("cross" with the seven lists, functions and sorts).
  void WriteMemos(core::Stream& stream) const;
  // Reads it into the memo lists as they are (the level counts applied first).
  void ReadMemos(core::Stream& stream);

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

  std::vector<std::unique_ptr<MemoView>> cellMemos_, cellHeaderMemos_, columnMemos_,
      columnTotalMemos_, cornerMemos_, rowMemos_, rowTotalMemos_;

 private:
  static MemoView* At(const std::vector<std::unique_ptr<MemoView>>& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get()
                                                          : nullptr;
  }
  void GrowMemos();
  void UpdateVisibility();

  int32_t cellLevels_ = 1, columnLevels_ = 1, rowLevels_ = 1;
  CustomCrossView* nextCross_ = nullptr;
  CrossMatrix matrix_;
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
};

// Registers both classes for templates and offers them on the designer's palette.
void RegisterCrossObjects();

}  // namespace qv::report
