// A small workbook for formula tests and benchmarks: sheets with cells kept in ordered
// maps behind the engine's sheet interfaces, cell formulas owned by their cells, a
// controller with its own settings and a parser that finds the sheets by name.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/variant.h"
#include "spreadsheet/formulas/formula_parser.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/sheet_data.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet::testing_sheet {

// Keeps a workbook in memory on which the formula engine can read, write and navigate cells.
// Setting a formula creates it, parses it with the controller's shared parser, adds it to the
// controller and then gives it to its cell, while storing a plain value discards the cell's
// formula. Each sheet indexes its positions twice, by column with the cells themselves and by row
// with keys only, so that neighbours are found quickly in both directions. Sheets, formulas and
// parsers hold raw pointers back to their owners, so the workbook must outlive whatever is taken
// from it.
class TestSheet;
class TestWorkbook;

// A formula owned by its cell.
class TestCellFormula : public SpreadSheetCustomFormula {
 public:
  TestCellFormula(SpreadSheetCustomFormulaController* controller, TestSheet* sheet, int32_t row,
                  int32_t column)
      : SpreadSheetCustomFormula(controller), sheet_(sheet) {
    // The anchor is how DropByHolder() later finds the cell that owns this formula.
    SetAnchor(row, column);
  }
  LinkedObject* GetView() const override;
  bool IsLinkedToCell() const override { return true; }
  void DropByHolder() override;

 private:
  TestSheet* sheet_;
};

class TestCell final : public ISpreadSheetCellData {
 public:
  // Emptiness follows Type, not presence in the sheet's map: a cell that was blanked keeps its
  // entry.
  bool IsEmpty() const override { return Type == SpreadSheetCellDataType::cdtBlank; }
  SpreadSheetCellDataType DataType() const override { return Type; }
  SpreadSheetFormulaErrorCode ErrorCode() const override { return Error; }
  // Gives 0 when the stored value does not convert. AsFloat() shares it, as dates and numbers are
  // both read as doubles.
  double AsDateTime() const override {
    double d = 0;
    Stored.TryAsDouble(d);
    return d;
  }
  // The pointer is only lent: it dangles once the cell takes a plain value, another formula or a
  // DropFormula().
  SpreadSheetCustomFormula* Formula() const override { return FormulaObject.get(); }
  core::Variant Value() const override { return Stored; }
  bool IsNumeric() const override { return Stored.IsNumeric(); }
  double AsFloat() const override { return AsDateTime(); }

  SpreadSheetCellDataType Type = SpreadSheetCellDataType::cdtBlank;
  SpreadSheetFormulaErrorCode Error = SpreadSheetFormulaErrorCode::ecNone;
  core::Variant Stored;
  std::unique_ptr<TestCellFormula> FormulaObject;
};

class TestSheet final : public LinkableObject,
                        public ISpreadSheetViewData,
                        public ISpreadSheetViewCaption {
 public:
  TestSheet(TestWorkbook* book, core::String caption) : book_(book), caption_(std::move(caption)) {}

  ISpreadSheetViewData* AsViewData() override { return this; }
  core::String Caption() const override { return caption_; }
  DefaultBoolean EscapeSetting() const override {
    return SpreadSheetReferenceAsString::CheckIfViewNameMustBeEscaped(caption_, u" !:'()")
               ? DefaultBoolean::bTrue
               : DefaultBoolean::bFalse;
  }

  // Null for a position never written. A returned pointer lasts as long as the sheet, because
  // std::map does not move its nodes and nothing here erases one.
  const ISpreadSheetCellData* GetCellData(int32_t row, int32_t column) override {
    auto it = cells_.find(Key(column, row));
    return it == cells_.end() ? nullptr : &it->second;
  }
  void SetCellValue(int32_t row, int32_t column, SpreadSheetFormulaErrorCode error,
                    const core::Variant& value) override {
    // Cell() creates the position when it is absent, so even storing an empty value adds an entry.
    TestCell& cell = Cell(row, column);
    if (error != SpreadSheetFormulaErrorCode::ecNone) {
      cell.Type = SpreadSheetCellDataType::cdtError;
      cell.Error = error;
    } else {
      SetStored(cell, value);
    }
  }
  int32_t GetNextColumnWithNonEmptyCell(int32_t row, int32_t column, bool forward) override {
    if (forward) {
      // upper_bound leaves out the starting column itself. The next key may belong to a later row,
      // hence the test of the high half. With row 2 holding columns 1 and 5, going forward from 1
      // gives 5, and from 5 gives kMaxColumnIndex + 1.
      auto it = byRow_.upper_bound(Key(row, column));
      return it != byRow_.end() && (*it >> 32) == static_cast<uint64_t>(row)
                 ? static_cast<int32_t>(*it & 0xFFFFFFFF)
                 : kMaxColumnIndex + 1;
    }
    // lower_bound finds the first key at or after the start, so the one before it is the nearest
    // to the left. The begin() test must come before the decrement. With columns 1 and 5 in the
    // row, going back from 5 gives 1 and from 1 gives -1.
    auto it = byRow_.lower_bound(Key(row, column));
    if (it == byRow_.begin()) return -1;
    --it;
    return (*it >> 32) == static_cast<uint64_t>(row) ? static_cast<int32_t>(*it & 0xFFFFFFFF) : -1;
  }
  int32_t GetNextRowWithNonEmptyCell(int32_t row, int32_t column, bool forward) override {
    if (forward) {
      // The same search as for columns, but over cells_, where the column is the high half and the
      // row the low one.
      auto it = cells_.upper_bound(Key(column, row));
      return it != cells_.end() && (it->first >> 32) == static_cast<uint64_t>(column)
                 ? static_cast<int32_t>(it->first & 0xFFFFFFFF)
                 : kMaxRowIndex + 1;
    }
    auto it = cells_.lower_bound(Key(column, row));
    if (it == cells_.begin()) return -1;
    --it;
    return (it->first >> 32) == static_cast<uint64_t>(column)
               ? static_cast<int32_t>(it->first & 0xFFFFFFFF)
               : -1;
  }
  bool IsRowVisible(int32_t row) override { return hiddenRows_.count(row) == 0; }
  void SetRowHidden(int32_t row, bool hidden) {
    if (hidden)
      hiddenRows_.insert(row);
    else
      hiddenRows_.erase(row);
  }
  void ForEachCell(const Area& area,
                   const std::function<void(int32_t, int32_t, const ISpreadSheetCellData&)>& proc,
                   bool) override {
    // Goes column by column, rows downwards. lower_bound jumps to the first stored row of the
    // area, so the cost depends on its width and stored cells, not its height: a full column with
    // three entries makes three calls. Blanked entries are passed to `proc` too.
    for (int32_t c = area.Left; c <= area.Right; ++c)
      for (auto it = cells_.lower_bound(Key(c, area.Top));
           it != cells_.end() && (it->first >> 32) == static_cast<uint64_t>(c) &&
           static_cast<int32_t>(it->first & 0xFFFFFFFF) <= area.Bottom;
           ++it)
        proc(static_cast<int32_t>(it->first & 0xFFFFFFFF), c, it->second);
  }

  void SetValue(int32_t row, int32_t column, const core::Variant& value) {
    SetStored(Cell(row, column), value);
  }
  void SetValue(core::StringView a1, const core::Variant& value) {
    int32_t row, column;
    // The text must be a valid cell reference such as B3, since `row` and `column` get their
    // values only here.
    ReferenceTextToCell(a1, row, column);
    SetValue(row, column, value);
  }
  void SetError(core::StringView a1, SpreadSheetFormulaErrorCode error) {
    int32_t row, column;
    ReferenceTextToCell(a1, row, column);
    // With ecNone this takes the value branch and blanks the cell.
    SetCellValue(row, column, error, core::Variant());
  }
  // Parses the text into the cell's formula and lists it with the controller.
  TestCellFormula* SetFormula(int32_t row, int32_t column, core::StringView text);
  TestCellFormula* SetFormula(core::StringView a1, core::StringView text) {
    int32_t row, column;
    ReferenceTextToCell(a1, row, column);
    return SetFormula(row, column, text);
  }
  TestCellFormula* FormulaAt(core::StringView a1) {
    int32_t row, column;
    ReferenceTextToCell(a1, row, column);
    // Uses find instead of Cell() so that asking does not create an entry. Null means either no
    // entry or a cell without a formula.
    auto it = cells_.find(Key(column, row));
    return it == cells_.end() ? nullptr : it->second.FormulaObject.get();
  }
  void DropFormula(int32_t row, int32_t column) {
    auto it = cells_.find(Key(column, row));
    if (it != cells_.end()) {
      // Destroys the formula but keeps the entry in both indexes, so CellCount() does not change.
      it->second.FormulaObject.reset();
      it->second.Type = SpreadSheetCellDataType::cdtBlank;
    }
  }
  size_t CellCount() const { return cells_.size(); }

 private:
  // Packs two indexes so that keys sort by `high`, then `low`: Key(2, 5) is 2 * 2^32 + 5 =
  // 8589934597. Going through uint32_t keeps a negative `low` from spilling into the high half.
  // Indexes should not be negative, as -1 would sort after every real one.
  static uint64_t Key(int32_t high, int32_t low) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
  }
  // The one place that adds positions. Every write must go through it to keep both indexes in
  // step; note the swapped arguments of the two keys.
  TestCell& Cell(int32_t row, int32_t column) {
    byRow_.insert(Key(row, column));
    return cells_[Key(column, row)];
  }
  static void SetStored(TestCell& cell, const core::Variant& value) {
    cell.FormulaObject.reset();
    cell.Error = SpreadSheetFormulaErrorCode::ecNone;
    cell.Stored = value;
    switch (value.Type()) {
      case core::VariantType::Empty:
      case core::VariantType::Null:
        cell.Type = SpreadSheetCellDataType::cdtBlank;
        break;
      case core::VariantType::Boolean:
        cell.Type = SpreadSheetCellDataType::cdtBoolean;
        break;
      case core::VariantType::Integer:
        cell.Type = SpreadSheetCellDataType::cdtInteger;
        break;
      case core::VariantType::String:
        cell.Type = SpreadSheetCellDataType::cdtString;
        break;
      case core::VariantType::Date:
        cell.Type = SpreadSheetCellDataType::cdtDateTime;
        break;
      // Every type not listed, doubles included, is stored as a float cell.
      default:
        cell.Type = SpreadSheetCellDataType::cdtFloat;
        break;
    }
  }

  TestWorkbook* book_;
  core::String caption_;
  std::map<uint64_t, TestCell> cells_;  // by column, then row
  std::set<uint64_t> byRow_;            // by row, then column
  std::set<int32_t> hiddenRows_;
};

class TestParser final : public SpreadSheetCustomFormulaParser {
 public:
  TestParser(const SpreadSheetFormatSettings* settings, TestWorkbook* book)
      : SpreadSheetCustomFormulaParser(settings), book_(book) {}

 protected:
  bool TryGetSheetByName(const core::String& name, LinkedObject*& sheet) override;

 private:
  TestWorkbook* book_;
};

class TestController final : public SpreadSheetCustomFormulaController {
 public:
  explicit TestController(TestWorkbook* book) : book_(book) {}
  std::unique_ptr<SpreadSheetAbstractFormulaParser> CreateParser() override {
    return std::make_unique<TestParser>(&settings_, book_);
  }
  SpreadSheetFormatSettings& FormatSettings() override { return settings_; }
  bool IsWriting() const override { return Writing; }
  // One parser kept for the sheets' formulas (made again after a settings change).
  SpreadSheetAbstractFormulaParser& SharedParser() {
    // Made on first use, then reused for each formula set on the sheets.
    if (!parser_) parser_ = CreateParser();
    return *parser_;
  }
  // Must be called by whoever changes the settings, since FormatSettings() hands out a plain
  // reference and notices nothing. A reference taken from SharedParser() earlier is dead
  // afterwards.
  void ResetParser() { parser_.reset(); }
  bool Writing = false;

 private:
  TestWorkbook* book_;
  // Declared before parser_, so the parser is destroyed while the settings it was given still
  // exist.
  SpreadSheetFormatSettings settings_;
  std::unique_ptr<SpreadSheetAbstractFormulaParser> parser_;
};

class TestWorkbook {
 public:
  TestWorkbook() : controller_(this) {}
  // The sheets go first, and their formulas with them, while the controller those formulas were
  // added to is still alive.
  ~TestWorkbook() { sheets_.clear(); }
  TestSheet* AddSheet(core::String caption) {
    // The sheet's address stays fixed as the vector grows, because only the owning pointers move.
    // Captions are not checked for duplicates; FindSheet() returns the first match.
    sheets_.push_back(std::make_unique<TestSheet>(this, std::move(caption)));
    return sheets_.back().get();
  }
  void DeleteSheet(TestSheet* sheet) {
    for (auto it = sheets_.begin(); it != sheets_.end(); ++it)
      if (it->get() == sheet) {
        // Destroys the sheet with its cells and formulas. The loop must end here, as the erase
        // invalidates `it`; a sheet not in the list changes nothing.
        sheets_.erase(it);
        return;
      }
  }
  TestSheet* FindSheet(core::StringView caption) {
    for (auto& s : sheets_)
      if (CompareNames(s->Caption(), caption) == 0) return s.get();
    return nullptr;
  }
  TestController& Controller() { return controller_; }
  SpreadSheetFormatSettings& Settings() { return controller_.FormatSettings(); }

 private:
  TestController controller_;
  std::vector<std::unique_ptr<TestSheet>> sheets_;
};

inline LinkedObject* TestCellFormula::GetView() const {
  return sheet_;
}

inline void TestCellFormula::DropByHolder() {
  // This destroys the formula it is called on, as the cell holds the only owning pointer, so no
  // member may be touched afterwards.
  sheet_->DropFormula(AnchorRow(), AnchorColumn());
}

inline TestCellFormula* TestSheet::SetFormula(int32_t row, int32_t column, core::StringView text) {
  TestCell& cell = Cell(row, column);
  // The old formula is destroyed before its successor is made, so the cell never owns two.
  cell.FormulaObject.reset();
  auto formula = std::make_unique<TestCellFormula>(&book_->Controller(), this, row, column);
  book_->Controller().SharedParser().ParseFormula(text, formula.get());
  // The controller gets a raw pointer. It stays good after the move into the cell below, which
  // transfers ownership without moving the object.
  book_->Controller().Add(formula.get());
  cell.Type = SpreadSheetCellDataType::cdtFormula;
  cell.Error = SpreadSheetFormulaErrorCode::ecNone;
  cell.Stored = core::Variant();
  cell.FormulaObject = std::move(formula);
  return cell.FormulaObject.get();
}

inline bool TestParser::TryGetSheetByName(const core::String& name, LinkedObject*& sheet) {
  // An unknown name leaves `sheet` null and returns false.
  sheet = book_->FindSheet(name);
  return sheet != nullptr;
}

}  // namespace qv::sheet::testing_sheet
