// The tokens that stand for cells: a cell, an area, and both on another sheet (3-D),
// with implicit intersection, enumeration that skips empty cells, lazy vectors of rows
// and columns, and the updates that follow inserted, deleted or moved cells.
#pragma once

#include <memory>

#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/values/cell_references.h"

namespace qv::sheet {

class SpreadSheetEnumValues;

class SpreadSheetFormulaReferenceToken : public SpreadSheetFormulaToken {
 public:
  SpreadSheetFormulaReferenceToken(SpreadSheetReference row, SpreadSheetReference column)
      : row_(row), column_(column) {}
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;

  const SpreadSheetReference& Row() const { return row_; }
  const SpreadSheetReference& Column() const { return column_; }
  void SetRow(SpreadSheetReference r) { row_ = r; }
  void SetColumn(SpreadSheetReference c) { column_ = c; }
  int32_t AnchorColumn() const;
  int32_t AnchorRow() const;
  int32_t ActualColumn() const { return column_.ActualValue(AnchorColumn()); }
  int32_t ActualRow() const { return row_.ActualValue(AnchorRow()); }
  bool IsError() const;
  void SetIsError(bool value);

  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  bool ForEachValue(const SpreadSheetForEachCallBack& callback, SpreadSheetForEachData* data,
                    FormulaError& error) override;
  void OffsetReferences(int32_t rowDelta, int32_t columnDelta) override;
  bool SupportsIsect() const override { return true; }
  void UpdateReferences(LinkedObject* sheet, const Area& area, bool& modified,
                        SpreadSheetFormulaUpdateReferencesMode mode,
                        const core::Point& target) override;
  bool CanConvertStrToNumber() const override { return false; }
  void EnumReferences(const SpreadSheetFormulaEnumReferenceTokensProc& proc,
                      bool followDefinedNames) override;
  void GetValue(core::Variant& value, FormulaError& error) override;

  // The cell or area as a rectangle and its sheet (null for the formula's own sheet);
  // false when an index resolves negative or a link has no sheet.
  virtual bool GetArea(LinkedObject*& sheet, Area& area);
  // The cell as a rectangle for a formula anchored at (anchorRow, anchorColumn): what
  // GetArea gives a plain cell reference, for a chain whose tokens have no owner to ask.
  // False when an index resolves negative.
  bool AreaAt(int32_t anchorRow, int32_t anchorColumn, Area& area) const {
    const int32_t column = column_.ActualValue(anchorColumn), row = row_.ActualValue(anchorRow);
    area = Area{column_.GetIsAllItems() ? 0 : column, row_.GetIsAllItems() ? 0 : row, column, row};
    return area.Left >= 0 && area.Top >= 0 && column >= 0 && row >= 0;
  }
  virtual bool IsValid();
  virtual void BuildReferenceText(core::String& text);
  virtual void UpdateReferencesCore(LinkedObject* sheet, const Area& area,
                                    const core::Point& target,
                                    SpreadSheetFormulaUpdateReferencesMode mode, bool& modified);
  // The sheet whose cells the token reads (the link's for 3-D tokens).
  LinkedObject* ReferencedView() const { return GetView(); }
  // The link of 3-D tokens (the first corner's), or null.
  virtual SpreadSheet3DReferenceCustomLink* GetLink() const { return nullptr; }

  // A lazily read row or column from the token's cell.
  std::unique_ptr<SpreadSheetVector> ExtractVector(int32_t length, bool vertical);

 protected:
  SpreadSheetReference row_;
  SpreadSheetReference column_;
};

class SpreadSheetFormulaAreaReferenceToken : public SpreadSheetFormulaReferenceToken {
 public:
  SpreadSheetFormulaAreaReferenceToken(SpreadSheetReference row, SpreadSheetReference column,
                                       SpreadSheetReference row2, SpreadSheetReference column2)
      : SpreadSheetFormulaReferenceToken(row, column), row2_(row2), column2_(column2) {}
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;

  const SpreadSheetReference& Row2() const { return row2_; }
  const SpreadSheetReference& Column2() const { return column2_; }
  int32_t ActualColumn2() const { return column2_.ActualValue(AnchorColumn()); }
  int32_t ActualRow2() const { return row2_.ActualValue(AnchorRow()); }
  // Orders the corners (a tie keeps them as they are).
  void Check();
  // Puts the corners back in the order they were written, then orders them for the anchor:
  // a copy at another cell orders as its text parsed there does, ties as written.
  void OrderForAnchor() override;
  bool OrdersForAnchor() const override { return true; }
  // The cells the area stands for (whole rows and columns expanded).
  void GetBounds(int32_t& firstRow, int32_t& lastRow, int32_t& firstColumn,
                 int32_t& lastColumn) const;

  void CalculateDimension(SpreadSheetFormulaTokenDimension& dimension,
                          FormulaError& error) override;
  std::unique_ptr<SpreadSheetVector> ExtractColumn(int32_t index, FormulaError& error) override;
  std::unique_ptr<SpreadSheetVector> ExtractRow(int32_t index, FormulaError& error) override;
  bool ForEachValue(const SpreadSheetForEachCallBack& callback, SpreadSheetForEachData* data,
                    FormulaError& error) override;
  void OffsetReferences(int32_t rowDelta, int32_t columnDelta) override;
  bool IsEnumeration() const override { return true; }
  void GetValueAsArrayItem(int32_t row, int32_t column, core::Variant& value,
                           FormulaError& error) override;
  bool GetValueAsText(core::String& text) override;
  void GetValueRelatedWithCell(const core::Point& cell, core::Variant& value,
                               FormulaError& error) override;
  bool GetArea(LinkedObject*& sheet, Area& area) override;
  bool IsValid() override;
  void BuildReferenceText(core::String& text) override;
  void UpdateReferencesCore(LinkedObject* sheet, const Area& area, const core::Point& target,
                            SpreadSheetFormulaUpdateReferencesMode mode, bool& modified) override;

 protected:
  // ForEachValue for an accumulator taking range sums.
  bool SumByBlocks(LinkedObject* sheet, ISpreadSheetViewData* viewData,
                   SpreadSheetCustomFormulaController* controller, SpreadSheetEnumValues& values,
                   const SpreadSheetForEachCallBack& callback, int32_t fr, int32_t lr, int32_t fc,
                   int32_t lc, FormulaError& error);

  SpreadSheetReference row2_;
  SpreadSheetReference column2_;
  // Whether Check swapped the rows or the columns from the order they were written in.
  bool rowsSwapped_ = false;
  bool columnsSwapped_ = false;
};

class SpreadSheetFormula3DReferenceToken : public SpreadSheetFormulaReferenceToken {
 public:
  SpreadSheetFormula3DReferenceToken(std::unique_ptr<SpreadSheet3DReferenceCustomLink> link,
                                     SpreadSheetReference column, SpreadSheetReference row);
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;
  SpreadSheet3DReferenceCustomLink* Link() const { return link_.get(); }
  SpreadSheet3DReferenceCustomLink* GetLink() const override { return link_.get(); }
  LinkedObject* GetView() const override;
  void GetValue(core::Variant& value, FormulaError& error) override;
  bool GetArea(LinkedObject*& sheet, Area& area) override;
  bool IsValid() override;
  // False through a link into another workbook whose cells it cannot read (see the link).
  bool IsCalculable() override;
  void BuildReferenceText(core::String& text) override;

 private:
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> link_;
};

class SpreadSheetFormula3DAreaReferenceToken : public SpreadSheetFormulaAreaReferenceToken {
 public:
  // `link2` may be null (the same sheet as `link`).
  SpreadSheetFormula3DAreaReferenceToken(std::unique_ptr<SpreadSheet3DReferenceCustomLink> link,
                                         SpreadSheetReference column2, SpreadSheetReference row2,
                                         SpreadSheetReference column, SpreadSheetReference row,
                                         std::unique_ptr<SpreadSheet3DReferenceCustomLink> link2);
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;
  SpreadSheet3DReferenceCustomLink* Link() const { return link_.get(); }
  SpreadSheet3DReferenceCustomLink* Link2() const { return link2_.get(); }
  SpreadSheet3DReferenceCustomLink* GetLink() const override { return link_.get(); }
  LinkedObject* GetView() const override;
  void GetValue(core::Variant& value, FormulaError& error) override;
  bool GetArea(LinkedObject*& sheet, Area& area) override;
  bool IsValid() override;
  bool IsCalculable() override;
  void BuildReferenceText(core::String& text) override;
  // A deleted sheet's area is #REF! wherever it is read (a dimension kept from before the
  // deletion is not used).
  bool IsDimensionDynamic() const override { return !HasSheet(); }
  void CalculateDimension(SpreadSheetFormulaTokenDimension& dimension,
                          FormulaError& error) override;
  bool ForEachValue(const SpreadSheetForEachCallBack& callback, SpreadSheetForEachData* data,
                    FormulaError& error) override;

 private:
  bool HasSheet() const;

  std::unique_ptr<SpreadSheet3DReferenceCustomLink> link_;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> link2_;
};

// A lazily read row or column of a sheet.
class SpreadSheetReferenceVector : public SpreadSheetVector {
 public:
  // `sheet` null or the invalid marker: no sheet data (every item #REF!). A sheet
  // without cell data raises SpreadSheetError.
  SpreadSheetReferenceVector(LinkedObject* sheet, int32_t length, int32_t startIndex,
                             int32_t fixedIndex, bool isRow,
                             SpreadSheetCustomFormulaController* controller);
  SpreadSheetVectorValue GetItem(int32_t index) const override;
  int32_t GetLength() const override { return length_; }
  int32_t GetNextItemIndex(int32_t index, bool forward) const override;

 private:
  SpreadSheetCustomFormulaController* controller_;
  LinkedObject* sheet_ = nullptr;
  ISpreadSheetViewData* viewData_ = nullptr;
  int32_t length_;
  int32_t tableItemIndex_;
  bool isRow_;
};

// A reference to a rectangle of a sheet: a 3-D cell for one cell, else a 3-D area; every
// part absolute, so an edge at the sheet's end becomes whole rows or columns. Added to a
// result, it is a temporary one.
std::unique_ptr<SpreadSheetFormulaReferenceToken> MakeReferenceToken(LinkedObject* sheet,
                                                                     const Area& area);
void AddReferenceToResult(SpreadSheetFormulaResult& result, LinkedObject* sheet, const Area& area);

// The areas a union joins ("(A1,B2)"), each a reference of its own, in order: functions
// read the cells of each in turn; as one value it is #VALUE!.
class SpreadSheetFormulaReferenceListToken final : public SpreadSheetListToken {
 public:
  void Calculate(SpreadSheetFormulaResult& result) override {
    SpreadSheetFormulaToken::Calculate(result);
  }
  bool ForEachValue(const SpreadSheetForEachCallBack& callback, SpreadSheetForEachData* data,
                    FormulaError& error) override;
  void GetValue(core::Variant& value, FormulaError& error) override;
};

// The cell-data interface of a sheet; raises SpreadSheetError when it has none.
ISpreadSheetViewData* RequireViewData(LinkedObject* sheet);

// A reference written after a link's prefix.
void BuildLinkReference(core::String& out, const SpreadSheet3DReferenceCustomLink* link, bool r1c1,
                        int32_t columnOrigin, int32_t rowOrigin, const SpreadSheetReference& column,
                        const SpreadSheetReference& row);
void BuildLinkAreaReference(core::String& out, const SpreadSheet3DReferenceCustomLink* link,
                            const SpreadSheet3DReferenceCustomLink* link2, bool r1c1,
                            int32_t columnOrigin, int32_t rowOrigin,
                            const SpreadSheetReference& column1, const SpreadSheetReference& row1,
                            const SpreadSheetReference& column2, const SpreadSheetReference& row2);

}  // namespace qv::sheet
