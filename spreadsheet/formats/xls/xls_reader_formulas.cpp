// The formulas of the XLS reader: FORMULA cells, ARRAY formulas over their areas, SHRFMLA
// shared formulas read again for each cell that points at them, and the cached text a
// STRING record gives a formula that cannot be read; and what formulas refer to: sheets
// through EXTERNSHEET, names, other workbooks' names.
#include <cstring>
#include <span>

#include "spreadsheet/formats/xls/xls_formula_reader.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_name_token.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

namespace {

uint32_t XlsCellKey(uint32_t row, uint32_t column) {
  return (row << 8) | (column & 0xFF);
}

}  // namespace

bool SpreadSheetXLSReader::BeginFormula() {
  if (!currentSheet_) return false;
  if (formulaSheet_ != currentSheet_) {
    formulaSheet_ = currentSheet_;
    sharedFormulas_.clear();
    sharedMembers_.clear();
    arrayFormulas_.clear();
  }
  cachedTextCell_ = nullptr;
  cachedTextSlot_ = nullptr;
  return true;
}

void SpreadSheetXLSReader::ReadFormula() {
  if (!BeginFormula()) return;
  if (reader_->Size() < 22) XlsCorrupted();
  const uint16_t row = reader_->WordAt(0), column = reader_->WordAt(2);
  const uint16_t size = reader_->WordAt(20);
  SpreadSheetCell* cell = CreateCell(row, column, reader_->WordAt(4));
  if (!cell) return;
  const std::span<const uint8_t> data = std::span(record_->Data()).subspan(22);
  const XlsStoredResult stored = FormulaRecordResult();
  uint16_t firstRow, firstColumn;
  if (XLSFormulaReader::ExpressionAnchor(data, size, firstRow, firstColumn))
    return StoreFormulaMember(cell, row, column, firstRow, firstColumn, stored);
  auto formula = std::make_unique<SpreadSheetFormula>(cell);
  XLSFormulaReader tokens(*this);
  formulaScope_ = currentSheet_;
  if (tokens.Read(*formula, data, size, row, column)) {
    cell->SetAsFormula(formula.release());
    KeepStoredResult(cell, stored);
    return;
  }
  // Tokens nobody can read: the cell keeps the result the file holds for it.
  if (reader_->WordAt(12) != 0xFFFF) {
    cell->SetAsFloat(reader_->DoubleAt(6));
    return;
  }
  switch (reader_->ByteAt(6)) {
    case 0:
      cachedTextCell_ = cell;  // the text comes in the STRING record next
      break;
    case 1:
      cell->SetAsBoolean(reader_->ByteAt(8) != 0);
      break;
    case 2:
      cell->SetAsError(xls::ErrorFromCode(reader_->ByteAt(8)));
      break;
    default:
      break;
  }
}

void SpreadSheetXLSReader::StoreFormulaMember(SpreadSheetCell* cell, uint16_t row, uint16_t column,
                                              uint16_t firstRow, uint16_t firstColumn,
                                              const XlsStoredResult& stored) {
  // A cell of a shared formula (read now or when its SHRFMLA comes) or of an array formula
  // (which its first cell holds).
  const uint32_t key = XlsCellKey(firstRow, firstColumn);
  if (const auto array = arrayFormulas_.find(key); array != arrayFormulas_.end()) {
    // A cell of an array formula read before: its result goes with the formula's.
    const Area& bounds = array->second.Bounds;
    SpreadSheetStoredArrayResult& cells = *array->second.Cells;
    if (row < bounds.Top || row > bounds.Bottom || column < bounds.Left || column > bounds.Right ||
        !stored.Has)
      return;
    const size_t at =
        size_t(row - bounds.Top) * size_t(cells.Columns) + size_t(column - bounds.Left);
    cells.Values[at] = stored.Value;
    cells.Errors[at] = stored.Error;
    if (stored.TextFollows) cachedTextSlot_ = &cells.Values[at];
    return;
  }
  if (const auto shared = sharedFormulas_.find(key); shared != sharedFormulas_.end())
    ApplySharedFormula(row, column, shared->second, stored, cell);
  else if (sharedMembers_.size() < size_t(MaxCells))
    sharedMembers_[key].push_back({row, column, stored});
  // A text result comes next, for the cell of the shared formula.
  if (stored.TextFollows) cachedTextCell_ = cell;
}

SpreadSheetXLSReader::XlsStoredResult SpreadSheetXLSReader::FormulaRecordResult() const {
  return StoredResult(uint64_t(reader_->IntegerAt(6)) | (uint64_t(reader_->IntegerAt(10)) << 32));
}

SpreadSheetXLSReader::XlsStoredResult SpreadSheetXLSReader::StoredResult(uint64_t bytes) {
  XlsStoredResult result;
  result.Has = true;
  if ((bytes >> 48) != 0xFFFF) {
    double v;
    std::memcpy(&v, &bytes, 8);
    result.Value = core::Variant(v);
    return result;
  }
  const uint8_t value = uint8_t(bytes >> 16);
  switch (uint8_t(bytes)) {
    case 0:
      result.TextFollows = true;
      result.Value = core::Variant(core::String());
      break;
    case 1:
      result.Value = core::Variant(value != 0);
      break;
    case 2:
      result.Error = xls::ErrorFromCode(value);
      break;
    case 3:
      result.Value = core::Variant(core::String());
      break;
    default:
      result.Has = false;
      break;
  }
  return result;
}

void SpreadSheetXLSReader::KeepStoredResult(SpreadSheetCell* cell, const XlsStoredResult& result) {
  SpreadSheetFormula* formula = cell ? cell->GetAsFormula() : nullptr;
  if (!formula || !result.Has) return;
  formula->SetStoredResult(result.Value, result.Error);
  if (result.TextFollows) cachedTextCell_ = cell;
}

void SpreadSheetXLSReader::ReadString() {
  SpreadSheetCell* cell = cachedTextCell_;
  cachedTextCell_ = nullptr;
  if (core::Variant* slot = cachedTextSlot_) {
    // The text result of a cell of an array formula.
    cachedTextSlot_ = nullptr;
    *slot = core::Variant(reader_->ReadLongString());
    return;
  }
  if (!cell || !currentSheet_) return;
  const core::String text = reader_->ReadLongString();
  // The text result of a formula read, or the cell's value where its formula is unreadable.
  if (SpreadSheetFormula* formula = cell->GetAsFormula()) {
    formula->SetStoredResult(core::Variant(text));
    return;
  }
  cell->SetAsSharedString(AddSharedString(text));
}

void SpreadSheetXLSReader::ReadArray() {
  if (!currentSheet_) return;
  cachedTextCell_ = nullptr;
  cachedTextSlot_ = nullptr;
  const uint16_t top = reader_->WordAt(0), bottom = reader_->WordAt(2);
  const uint8_t left = reader_->ByteAt(4), right = reader_->ByteAt(5);
  const uint16_t size = reader_->WordAt(12);
  if (reader_->Size() < 14) XlsCorrupted();
  // The first cell's FORMULA record came before, with the result it stores.
  XlsStoredResult first;
  if (formulaSheet_ == currentSheet_) {
    const uint32_t key = XlsCellKey(top, left);
    if (const auto members = sharedMembers_.find(key); members != sharedMembers_.end())
      for (const XlsSharedMember& member : members->second)
        if (member.Row == top && member.Column == left) first = member.Result;
    sharedMembers_.erase(key);
  }
  if (bottom < top || right < left) return;
  CountArrayElements(Area{left, top, right, bottom});
  SpreadSheetCell* cell = CreateCell(top, left);
  if (!cell) return;
  auto formula = std::make_unique<SpreadSheetFormula>(cell);
  XLSFormulaReader tokens(*this);
  formulaScope_ = currentSheet_;
  if (!tokens.Read(*formula, std::span(record_->Data()).subspan(14), size, top, left)) return;
  SpreadSheetFormula* held = formula.release();
  cell->SetAsFormula(held);
  const Area bounds{left, top, right, bottom};
  currentSheet_->AddArrayFormula(held, bounds);
  // The results the array's cells store stand while the formula cannot be calculated.
  if (!first.Has || formulaSheet_ != currentSheet_) return;
  auto cells = std::make_shared<SpreadSheetStoredArrayResult>();
  cells->Rows = bottom - top + 1;
  cells->Columns = right - left + 1;
  cells->Values.resize(size_t(cells->Rows) * size_t(cells->Columns));
  cells->Errors.resize(cells->Values.size(), SpreadSheetFormulaErrorCode::ecNone);
  cells->Values[0] = first.Value;
  cells->Errors[0] = first.Error;
  held->SetStoredArrayResult(cells);
  if (first.TextFollows) cachedTextSlot_ = &cells->Values[0];
  arrayFormulas_[XlsCellKey(top, left)] = XlsArrayFormula{bounds, std::move(cells)};
}

void SpreadSheetXLSReader::ReadShrFmla() {
  if (!currentSheet_) return;
  if (formulaSheet_ != currentSheet_) {
    formulaSheet_ = currentSheet_;
    sharedFormulas_.clear();
    sharedMembers_.clear();
    arrayFormulas_.clear();
  }
  const uint16_t top = reader_->WordAt(0);
  const uint8_t left = reader_->ByteAt(4);
  reader_->Need(10);
  // The count and the tokens with their trailing data, for every cell pointing here.
  const std::span<const uint8_t> data = record_->Data();
  const uint32_t key = XlsCellKey(top, left);
  XlsSharedFormula& formula = sharedFormulas_[key];
  formula.Reset();
  formula.Data.assign(data.begin() + 8, data.end());
  const auto members = sharedMembers_.find(key);
  if (members == sharedMembers_.end()) return;
  const std::vector<XlsSharedMember> cells = std::move(members->second);
  sharedMembers_.erase(members);
  // The STRING record of the shared formula's first cell comes after this record.
  SpreadSheetCell* textCell = cachedTextCell_;
  for (const XlsSharedMember& member : cells)
    ApplySharedFormula(member.Row, member.Column, formula, member.Result);
  cachedTextCell_ = textCell;
}

SpreadSheetXLSReader::XlsSharedFormula::~XlsSharedFormula() {
  SpreadSheetFormulaToken::DestroyTokens(Tokens);
}

void SpreadSheetXLSReader::XlsSharedFormula::Reset() {
  SpreadSheetFormulaToken::DestroyTokens(Tokens);
  Measure = {};
  Placement = XLSFormulaPlacement();
  Read = false;
}

void SpreadSheetXLSReader::ApplySharedFormula(uint32_t row, uint32_t column,
                                              XlsSharedFormula& formula,
                                              const XlsStoredResult& result,
                                              SpreadSheetCell* cell) {
  if (!cell) cell = currentSheet_->CreateCell(int32_t(row), int32_t(column));
  auto cellFormula = std::make_unique<SpreadSheetFormula>(cell);
  bool made = false;
  // The tokens read once, shared or copied where they mean what reading them at this cell
  // gives.
  if (formula.Tokens && formula.Placement.Fits(int32_t(row), int32_t(column))) {
    if (formula.Tokens->IsShared()) {
      cellFormula->SetSharedTokens(formula.Tokens);
      made = true;
    } else if (SpreadSheetFormulaToken* copy =
                   SpreadSheetFormulaToken::CopyChain(formula.Tokens, formula.Measure)) {
      cellFormula->SetTokens(copy);
      cellFormula->OrderAreaCorners();
      made = true;
    }
  }
  if (!made) {
    const size_t size = size_t(formula.Data[0] | (formula.Data[1] << 8));
    XLSFormulaReader tokens(*this);
    formulaScope_ = currentSheet_;
    made = tokens.Read(*cellFormula, std::span(formula.Data).subspan(2), size, int32_t(row),
                       int32_t(column));
    if (made && !formula.Read && tokens.Placement().Movable) {
      // Tokens of a kind that does not copy (names, say) are read for every cell.
      // A chain without areas is shared by the cells as it stands (see ShareChain).
      const SpreadSheetFormulaToken* read = cellFormula->Tokens();
      formula.Measure = SpreadSheetFormulaToken::MeasureChain(read);
      formula.Tokens = SpreadSheetFormulaToken::ShareChain(read, formula.Measure);
      if (!formula.Tokens)
        formula.Tokens = SpreadSheetFormulaToken::CopyChain(read, formula.Measure);
      formula.Placement = tokens.Placement();
    }
    formula.Read = true;
  }
  if (!made) return;
  cell->SetAsFormula(cellFormula.release());
  KeepStoredResult(cell, result);
}

// ---- What formulas refer to -------------------------------------------------------------

CustomSpreadSheet& SpreadSheetXLSReader::FormulaBook() {
  return *SpreadSheet();
}

core::String SpreadSheetXLSReader::DecodeFormulaBytes(const uint8_t* bytes, size_t count) {
  return DecodeBytes(bytes, count);
}

SpreadSheetCustomView* SpreadSheetXLSReader::BoundSheet(uint32_t position) const {
  if (position >= boundSheets_.size() || boundSheets_[position] < 0) return nullptr;
  CustomSpreadSheet& book = *SpreadSheet();
  return boundSheets_[position] < book.SheetCount() ? book.Sheets(boundSheets_[position]) : nullptr;
}

std::unique_ptr<SpreadSheet3DReferenceCustomLink> SpreadSheetXLSReader::SheetLink(uint16_t index) {
  uint32_t sheet = index;
  if (index < externSheets_.size()) {
    const ExternSheet& entry = externSheets_[index];
    if (entry.Book < supBooks_.size() && supBooks_[entry.Book].Type == SupBook::Kind::External) {
      // A sheet of another workbook: a reference through its external link.
      const SupBook& book = supBooks_[entry.Book];
      return std::make_unique<SpreadSheet3DExternalReferenceLink>(
          book.Link, entry.First < book.Sheets.size() ? book.Sheets[entry.First] : core::String(),
          &SpreadSheet()->DefinedNames());
    }
    if (entry.Book < supBooks_.size() && supBooks_[entry.Book].Type == SupBook::Kind::AddIn)
      return std::make_unique<SpreadSheet3DReferenceLink>(SpreadSheetInvalidObject::Instance());
    sheet = entry.First;
  }
  // 0xFFFE and 0xFFFF stand for a deleted sheet.
  SpreadSheetCustomView* view = sheet < 0xFFFE ? BoundSheet(sheet) : nullptr;
  if (!view)
    return std::make_unique<SpreadSheet3DReferenceLink>(SpreadSheetInvalidObject::Instance());
  return std::make_unique<SpreadSheet3DReferenceLink>(view);
}

XLSFormulaName SpreadSheetXLSReader::Name(uint16_t index) {
  XLSFormulaName name;
  if (index == 0 || index > names_.size()) return name;
  const NameEntry& entry = names_[index - 1];
  name.Text = entry.Text;
  name.Function = entry.Function;
  // A sheet's name seen from elsewhere names its sheet.
  if (entry.Defined && entry.Defined->Scope() && entry.Defined->Scope() != formulaScope_)
    name.Link = std::make_unique<SpreadSheet3DReferenceLink>(entry.Defined->Scope());
  return name;
}

XLSFormulaName SpreadSheetXLSReader::ExternalName(uint16_t sheetIndex, uint16_t index) {
  XLSFormulaName name;
  if (sheetIndex >= externSheets_.size()) return name;
  const ExternSheet& entry = externSheets_[sheetIndex];
  if (entry.Book >= supBooks_.size()) return name;
  const SupBook& book = supBooks_[entry.Book];
  // Through the workbook's own link record: one of its own names.
  if (book.Type == SupBook::Kind::Self) return Name(index);
  if (index == 0 || index > book.Names.size()) return name;
  const NameEntry& external = book.Names[index - 1];
  name.Text = external.Text;
  name.Function = external.Function;
  if (book.Type == SupBook::Kind::External && !external.Function) {
    name.External = true;
    name.Link = std::make_unique<SpreadSheet3DExternalReferenceLink>(
        book.Link, core::String(), &SpreadSheet()->DefinedNames());
  }
  return name;
}

}  // namespace qv::sheet
