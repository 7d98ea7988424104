// Formula text records and their resolution after loading.
#include "spreadsheet/model/formula_text_records.h"

#include <algorithm>

#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// An area a shared or array record may cover: inside the sheet and not too many cells.
void CheckFormulaRecordArea(const Area& area, StringView formula) {
  const bool inside = area.Left >= 0 && area.Top >= 0 && area.Right <= kMaxColumnIndex &&
                      area.Bottom <= kMaxRowIndex && area.Left <= area.Right &&
                      area.Top <= area.Bottom;
  if (!inside || static_cast<int64_t>(area.Right - area.Left + 1) *
                         static_cast<int64_t>(area.Bottom - area.Top + 1) >
                     kMaxFormulaRecordCells)
    throw SpreadSheetFormatError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetFormulaAreaTooLarge"), {formula}));
}

// The cell's value (or error) as the stored result of the formula it is to take, when it
// has one and none was given (`has`).
void TakeCellResult(SpreadSheetCell* cell, bool& has, core::Variant& value,
                    SpreadSheetFormulaErrorCode& error) {
  if (has || !cell || cell->IsFormula() || cell->IsEmptyValue()) return;
  has = true;
  if (cell->DataType() == SpreadSheetCellDataType::cdtError)
    error = cell->GetAsError();
  else
    value = cell->GetAsVariant();
}

}  // namespace

SpreadSheetFormulaAsTextInfo::SpreadSheetFormulaAsTextInfo(SpreadSheetCustomFormula* formula) {
  if (!formula) return;
  Formula = formula->AsText();
  FormulaResult = formula->ActualValue();
  Anchor = formula->Anchor();
  IsArray = formula->IsArrayFormula();
  // The area goes along so that an array formula read back covers its cells again.
  if (IsArray) Reference = formula->ArrayFormulaArea();
}

void SpreadSheetFormulaAsTextInfo::ResolveReferences(SpreadSheetFormulaParser& parser) {
  if (!Cell || Formula.empty()) return;
  if (IsArray || IsShared) CheckFormulaRecordArea(Reference, Formula);
  if (!parser.ParseFormulaReusing(Formula, Cell, &LikeKey) || !Cell->GetAsFormula())
    throw SpreadSheetFormulaTextError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetFormulaIsInvalid"), {Formula}));
  SpreadSheetFormula* formula = Cell->GetAsFormula();
  const int32_t rowDelta = Cell->RowIndex() - Anchor.Y,
                columnDelta = Cell->ColumnIndex() - Anchor.X;
  const bool moved = !parser.R1C1Reference() && (rowDelta != 0 || columnDelta != 0);
  // A record at its own cell needs no move: its cell's binding ordered its areas already.
  if (moved) formula->OffsetReferences(rowDelta, columnDelta);
  formula->SetIsArrayFormula(IsArray);
  // A formula neither moved nor made an array has the text its cell took it with; one that
  // moved or became an array prints its tokens as they stand, also after later reference
  // updates (a copy of the print made here would go stale when rows are inserted).
  if (moved || IsArray) formula->PrintSourceText();
  SpreadSheetTableView* view = Cell->View();
  if (IsArray) view->AddArrayFormula(formula, Reference);
  if (IsShared) {
    const int32_t row = Cell->RowIndex(), column = Cell->ColumnIndex();
    for (int32_t r = Reference.Top; r <= Reference.Bottom; ++r)
      for (int32_t c = Reference.Left; c <= Reference.Right; ++c) {
        if (r == row && c == column) continue;
        view->CreateCell(r, c)->SetAsFormula(formula->Clone().release());
      }
  }
}

void SpreadSheetFormulaAsTextInfo::TakeStoredResultFromCell() {
  TakeCellResult(Cell, HasStoredResult, StoredValue, StoredError);
  if (!IsArray || !HasStoredResult || !Cell || StoredArray) return;
  // An array's cells hold the results cached for them (its anchor, the one taken above).
  const Area& a = Reference;
  if (a.Right < a.Left || a.Bottom < a.Top || a.Left != Cell->ColumnIndex() ||
      a.Top != Cell->RowIndex() ||
      (int64_t{a.Right} - a.Left + 1) * (int64_t{a.Bottom} - a.Top + 1) > kMaxFormulaRecordCells)
    return;
  auto cells = std::make_shared<SpreadSheetStoredArrayResult>();
  cells->Rows = a.Bottom - a.Top + 1;
  cells->Columns = a.Right - a.Left + 1;
  const size_t count = static_cast<size_t>(cells->Rows) * static_cast<size_t>(cells->Columns);
  cells->Values.resize(count);
  cells->Errors.resize(count, SpreadSheetFormulaErrorCode::ecNone);
  SpreadSheetTableView* view = Cell->View();
  for (int32_t r = a.Top; r <= a.Bottom; ++r)
    for (int32_t c = a.Left; c <= a.Right; ++c) {
      const size_t i =
          static_cast<size_t>(r - a.Top) * static_cast<size_t>(cells->Columns) + (c - a.Left);
      if (r == a.Top && c == a.Left) {
        cells->Values[i] = StoredValue;
        cells->Errors[i] = StoredError;
        continue;
      }
      bool has = false;
      if (SpreadSheetCell* cell = view->GetCell(r, c))
        TakeCellResult(cell, has, cells->Values[i], cells->Errors[i]);
    }
  StoredArray = std::move(cells);
}

void SpreadSheetFormulaAsTextInfo::ApplyStoredResult() {
  if (!HasStoredResult || !Cell) return;
  SpreadSheetFormula* formula = Cell->GetAsFormula();
  if (!formula) return;
  if (formula->IsArrayFormula())
    formula->SetStoredArrayResult(StoredArray);
  else
    formula->SetStoredResult(StoredValue, StoredError);
}

void SpreadSheetFormulaAsTextInfo::ResolveValue() {
  if (Cell) Cell->SetAsVariant(FormulaResult);
}

void SpreadSheetFormulaAsTextInfo::SaveFormulaToStream(SpreadSheetCustomFormula* formula,
                                                       Writer& writer) {
  SpreadSheetFormulaAsTextInfo(formula).SaveToStream(writer);
}

void SpreadSheetFormulaAsTextInfo::SaveToStream(Writer& writer) const {
  if (writer.Version() > 7) writer.WriteVariant(FormulaResult);
  writer.WritePoint(Anchor);
  writer.WriteWideString(Formula);
  writer.WriteBoolean(IsArray);
  writer.WriteBoolean(IsShared);
  writer.WriteRect(Reference);
}

void SpreadSheetFormulaAsTextInfo::LoadFromStream(Reader& reader) {
  if (reader.Version() < 4)
    throw SpreadSheetFormatError(SpreadSheetText(u"sqeSpreadSheetUnsupportedOperation"));
  FormulaResult = reader.Version() < 8 ? core::Variant::Null() : reader.ReadVariant();
  Anchor = reader.ReadPoint();
  Formula = reader.ReadWideString();
  IsArray = reader.ReadBoolean();
  IsShared = reader.ReadBoolean();
  Reference = reader.ReadRect();
}

// ---- The list ---------------------------------------------------------------------------

SpreadSheetFormulaAsTextInfoList::~SpreadSheetFormulaAsTextInfoList() = default;

std::unique_ptr<SpreadSheetFormulaAsTextInfo> SpreadSheetFormulaAsTextInfoList::CreateItem() {
  return std::make_unique<SpreadSheetFormulaAsTextInfo>();
}

std::unique_ptr<SpreadSheetFormulaParser> SpreadSheetFormulaAsTextInfoList::CreateParser() {
  return std::make_unique<SpreadSheetFormulaParser>(spreadSheet_);
}

SpreadSheetFormulaAsTextInfo* SpreadSheetFormulaAsTextInfoList::Append(
    std::unique_ptr<SpreadSheetFormulaAsTextInfo> item) {
  MakePlainRecords();
  items_.push_back(std::move(item));
  return items_.back().get();
}

void SpreadSheetFormulaAsTextInfoList::AppendPlain(SpreadSheetCell* cell, StringView formula,
                                                   SpreadSheetLikeFormulaKey&& key) {
  if (!items_.empty() || formula.empty() || formula.size() > UINT32_MAX) {
    // After a record, or a text no plain formula has: a record of its own.
    std::unique_ptr<SpreadSheetFormulaAsTextInfo> item = CreateItem();
    item->Formula = String(formula);
    item->LikeKey = std::move(key);
    Append(std::move(item), cell, Area{}, false, false);
    return;
  }
  // A new block when the last is full, its formulas or its texts.
  if (plain_.empty() || plain_.back().Formulas.size() == kPlainPerBlock ||
      plain_.back().Room - plain_.back().Used < formula.size()) {
    PlainBlock& block = plain_.emplace_back();
    block.Formulas.reserve(kPlainPerBlock);
    block.Room = std::max(kPlainPerBlock * kPlainUnitsPerFormula, formula.size());
    block.Texts = std::make_unique_for_overwrite<char16_t[]>(block.Room);
  }
  PlainBlock& block = plain_.back();
  char16_t* text = block.Texts.get() + block.Used;
  std::copy(formula.begin(), formula.end(), text);
  block.Used += formula.size();
  block.Formulas.push_back(PlainFormula{cell, text, static_cast<uint32_t>(formula.size()),
                                        cell->RowIndex(), cell->ColumnIndex(), std::move(key)});
}

void SpreadSheetFormulaAsTextInfoList::MakePlainRecords() {
  if (plain_.empty()) return;
  std::vector<PlainBlock> plain = std::move(plain_);
  plain_.clear();
  for (PlainBlock& block : plain)
    for (PlainFormula& formula : block.Formulas) {
      std::unique_ptr<SpreadSheetFormulaAsTextInfo> item = CreateItem();
      item->Cell = formula.Cell;
      item->Anchor = core::Point{formula.AnchorColumn, formula.AnchorRow};
      item->Formula = String(formula.Text, formula.Size);
      item->LikeKey = std::move(formula.Key);
      items_.push_back(std::move(item));
    }
}

void SpreadSheetFormulaAsTextInfoList::ResolvePlain(const PlainFormula& plain,
                                                    SpreadSheetFormulaParser& parser) {
  SpreadSheetCell* cell = plain.Cell;
  const StringView text(plain.Text, plain.Size);
  if (cell->RowIndex() != plain.AnchorRow || cell->ColumnIndex() != plain.AnchorColumn) {
    // The cell moved since: its references move with it, as a record's do.
    std::unique_ptr<SpreadSheetFormulaAsTextInfo> item = CreateItem();
    item->Cell = cell;
    item->Anchor = core::Point{plain.AnchorColumn, plain.AnchorRow};
    item->Formula = String(text);
    item->LikeKey = plain.Key;
    ResolveRecord(*item, parser);
    return;
  }
  try {
    ResolvePlainFormula(cell, text, &plain.Key, parser);
  } catch (const SpreadSheetFormulaTextError& e) {
    ReportInvalidFormula(e.Message());
  }
}

void SpreadSheetFormulaAsTextInfoList::ResolvePlainFormula(SpreadSheetCell* cell,
                                                           StringView formula,
                                                           const SpreadSheetLikeFormulaKey* key,
                                                           SpreadSheetFormulaParser& parser) {
  if (!parser.ParseFormulaReusing(formula, cell, key) || !cell->GetAsFormula())
    throw SpreadSheetFormulaTextError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetFormulaIsInvalid"), {String(formula)}));
  cell->GetAsFormula()->SetIsArrayFormula(false);
}

SpreadSheetFormulaAsTextInfo* SpreadSheetFormulaAsTextInfoList::Append(
    std::unique_ptr<SpreadSheetFormulaAsTextInfo> item, SpreadSheetCell* cell,
    const Area& reference, bool isShared, bool isArray) {
  item->Cell = cell;
  item->Anchor = core::Point{cell->ColumnIndex(), cell->RowIndex()};
  item->Reference = reference;
  item->IsShared = isShared;
  item->IsArray = isArray;
  return Append(std::move(item));
}

SpreadSheetFormulaAsTextInfo* SpreadSheetFormulaAsTextInfoList::Add(SpreadSheetCell* cell,
                                                                    StringView formula,
                                                                    const Area& reference,
                                                                    bool isShared, bool isArray) {
  return Add(cell, core::Point{cell->ColumnIndex(), cell->RowIndex()}, reference, isShared, isArray,
             formula);
}

SpreadSheetFormulaAsTextInfo* SpreadSheetFormulaAsTextInfoList::Add(SpreadSheetCell* cell,
                                                                    const core::Point& anchor,
                                                                    const Area& reference,
                                                                    bool isShared, bool isArray,
                                                                    StringView formula) {
  std::unique_ptr<SpreadSheetFormulaAsTextInfo> item = CreateItem();
  item->Cell = cell;
  item->Anchor = anchor;
  item->Reference = reference;
  item->IsShared = isShared;
  item->IsArray = isArray;
  item->Formula = String(formula);
  return Append(std::move(item));
}

SpreadSheetFormulaAsTextInfo* SpreadSheetFormulaAsTextInfoList::AddFromStream(SpreadSheetCell* cell,
                                                                              Reader& reader) {
  std::unique_ptr<SpreadSheetFormulaAsTextInfo> item = CreateItem();
  item->Cell = cell;
  item->LoadFromStream(reader);
  return Append(std::move(item));
}

SpreadSheetFormulaAsTextInfoList::SpreadSheetFormulaAsTextInfoList(CustomSpreadSheet* spreadSheet)
    : MaxCells(kMaxCellsPerLoad), spreadSheet_(spreadSheet) {}

void SpreadSheetFormulaAsTextInfoList::ResolveReferences() {
  // Each shared record fills its area with copies of its formula: the areas are counted
  // before any is filled.
  int64_t sharedCells = 0;
  for (const auto& item : items_) {
    const Area& a = item->Reference;
    if (!item->IsShared || !item->Cell || a.Right < a.Left || a.Bottom < a.Top) continue;
    sharedCells += (int64_t{a.Right} - a.Left + 1) * (int64_t{a.Bottom} - a.Top + 1);
    if (sharedCells > MaxCells)
      throw SpreadSheetFormatError(
          core::Format(SpreadSheetText(u"sqeSpreadSheetTooManyCells"), {core::IntToStr(MaxCells)}));
  }
  std::unique_ptr<SpreadSheetFormulaParser> parser = CreateParser();
  if (ResolveEachAlone(*parser, KeepStoredResults)) return;
  MakePlainRecords();
  if (KeepStoredResults) TakeStoredResults();
  for (auto& item : items_)
    if (item) ResolveRecord(*item, *parser);
  if (KeepStoredResults) ApplyStoredResults();
  RaiseInvalidFormula();
}

bool SpreadSheetFormulaAsTextInfoList::ResolveEachAlone(SpreadSheetFormulaParser& parser,
                                                        bool keepStoredResults) {
  for (const auto& item : items_)
    if (!item || item->IsShared || item->IsArray) return false;
  // The stored results go to the formulas at the end, as after resolving them together:
  // given earlier, the controller would follow the cells the later records change as
  // their inputs. Where no record's cell holds a formula yet (a file read), each formula
  // takes its result at once, unnoted, and the controller is told after the last: the
  // same, with no list of the results kept meanwhile. A formula met in a record's cell
  // then is one this walk made (a cell written twice): the record that replaces it takes
  // over its result unless it has one.
  bool formulasBefore = false;
  if (keepStoredResults) {
    for (const auto& item : items_)
      formulasBefore = formulasBefore || (item->Cell && item->Cell->IsFormula());
    for (const PlainBlock& block : plain_)
      for (const PlainFormula& plain : block.Formulas)
        formulasBefore = formulasBefore || plain.Cell->IsFormula();
  }
  struct StoredResult {
    SpreadSheetCell* Cell;
    core::Variant Value;
    SpreadSheetFormulaErrorCode Error;
  };
  std::vector<StoredResult> stored;
  bool given = false;
  // A record's or plain formula's cell: the result given with the record or else the
  // cell's value taken, the formula resolved, and the result given to it.
  const auto resolve = [&](SpreadSheetCell* cell, CellResult& result, const auto& resolveFormula) {
    if (!keepStoredResults) {
      resolveFormula();
      return;
    }
    TakeCellResult(cell, result.Has, result.Value, result.Error);
    if (formulasBefore) {
      resolveFormula();
      if (result.Has && cell) stored.push_back({cell, std::move(result.Value), result.Error});
      return;
    }
    SpreadSheetFormula* before = cell ? cell->GetAsFormula() : nullptr;
    if (before && before->HasStoredResult() && !result.Has) {
      result.Has = true;
      result.Value = before->StoredValue();
      result.Error = before->StoredError();
    }
    resolveFormula();
    // A cell whose formula did not parse has no formula to take its result.
    if (result.Has && cell)
      if (SpreadSheetFormula* formula = cell->GetAsFormula()) {
        formula->SetStoredResultUnnoted(result.Value, result.Error);
        given = given || formula->HasStoredResult();
      }
  };
  // Either list is empty: a record appended after plain formulas made them records.
  for (auto& item : items_) {
    CellResult result{item->HasStoredResult, std::move(item->StoredValue), item->StoredError};
    resolve(item->Cell, result, [&] { ResolveRecord(*item, parser); });
    item.reset();
  }
  for (PlainBlock& block : plain_) {
    for (const PlainFormula& plain : block.Formulas) {
      CellResult result;
      resolve(plain.Cell, result, [&] { ResolvePlain(plain, parser); });
    }
    // Each block goes as it is done.
    block = PlainBlock();
  }
  plain_.clear();
  if (given) spreadSheet_->FormulaController().NoteStoredResult();
  for (StoredResult& result : stored)
    if (SpreadSheetFormula* formula = result.Cell->GetAsFormula())
      formula->SetStoredResult(result.Value, result.Error);
  RaiseInvalidFormula();
  return true;
}

void SpreadSheetFormulaAsTextInfoList::ResolveRecord(SpreadSheetFormulaAsTextInfo& item,
                                                     SpreadSheetFormulaParser& parser) {
  try {
    item.ResolveReferences(parser);
  } catch (const SpreadSheetFormulaTextError& e) {
    ReportInvalidFormula(e.Message());
  }
}

void SpreadSheetFormulaAsTextInfoList::ReportInvalidFormula(String message) {
  if (OnInvalidFormula)
    OnInvalidFormula(message);
  else if (!invalidFormula_)
    invalidFormula_ = std::move(message);
}

void SpreadSheetFormulaAsTextInfoList::RaiseInvalidFormula() {
  if (!invalidFormula_) return;
  String message = std::move(*invalidFormula_);
  invalidFormula_.reset();
  throw SpreadSheetFormulaTextError(message);
}

void SpreadSheetFormulaAsTextInfoList::TakeStoredResults() {
  MakePlainRecords();
  for (auto& item : items_)
    if (item) item->TakeStoredResultFromCell();
}

void SpreadSheetFormulaAsTextInfoList::ApplyStoredResults() {
  MakePlainRecords();
  for (auto& item : items_)
    if (item) item->ApplyStoredResult();
}

void SpreadSheetFormulaAsTextInfoList::ResolveValues() {
  MakePlainRecords();
  for (auto& item : items_)
    if (item) item->ResolveValue();
}

bool SpreadSheetFormulaAsTextInfoList::HasCell(const SpreadSheetCell* cell) const {
  for (const auto& item : items_)
    if (item && item->Cell == cell) return true;
  for (const PlainBlock& block : plain_)
    for (const PlainFormula& plain : block.Formulas)
      if (plain.Cell == cell) return true;
  return false;
}

void SpreadSheetFormulaAsTextInfoList::Clear() {
  items_.clear();
  plain_.clear();
}

}  // namespace qv::sheet
