// The conditional counts, sums and averages: COUNTIF, COUNTIFS, AVERAGEIF, AVERAGEIFS,
// SUMIF and SUMIFS. A condition range is walked cell by cell, skipping runs of empty
// cells in bulk wherever every range involved is empty along the run; in an array
// formula each element of the criteria argument gives one element of the result.
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/functions/statistical_registration.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using core::Variant;
using Op = SpreadSheetFormulaOperation;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;
using Kind = SpreadSheetFunctionParamKind;

enum class CondForm : uint8_t { Count, Sum, Average };

// A range or array argument read by offsets from its top-left corner; positions outside
// an array read as empty.
struct CondGrid {
  Token* Source = nullptr;
  LinkedObject* Sheet = nullptr;
  ISpreadSheetViewData* Data = nullptr;  // null: an array or a value
  int32_t Top = 0;
  int32_t Left = 0;
  int32_t Rows = 0;
  int32_t Columns = 0;

  void Get(int32_t row, int32_t column, Variant& value, FormulaError& error) const {
    error = FormulaError::ecNone;
    value = Variant();
    if (Data) {
      Source->GetCellValueAsOrdinal(Sheet, Top + row, Left + column, value, error);
    } else if (row < Rows && column < Columns) {
      Source->GetValueAsArrayItem(row, column, value, error);
    }
  }

  // The first row at or after `row` whose cell may hold a value: `Rows` when none, past
  // every row when `row` is already outside.
  int32_t NextUsedRow(int32_t row, int32_t column) const {
    if (row >= Rows) return INT32_MAX;
    if (!Data) return row;
    const ISpreadSheetCellData* cell = Data->GetCellData(Top + row, Left + column);
    if (cell && !cell->IsEmpty()) return row;
    const int64_t next =
        static_cast<int64_t>(Data->GetNextRowWithNonEmptyCell(Top + row, Left + column, true)) -
        Top;
    if (next <= row || next > Rows) return Rows;
    return static_cast<int32_t>(next);
  }
};

// The value of an argument as a token to read from: a reference as it stands, anything
// else evaluated onto `holder`. False with `error` set when there is no usable token.
bool CondArgument(Result& sender, Token* params, int32_t index, Result& holder, Token*& token,
                  bool& isReference, FormulaError& error) {
  Token* param = Result::GetParam(params, index);
  token = param ? param->FirstChild() : nullptr;
  if (!token) {
    error = FormulaError::ecNA;
    return false;
  }
  (void)sender;
  if (!dynamic_cast<SpreadSheetFormulaReferenceToken*>(token) || token->Next()) {
    CalculateChain(token, holder, false);
    if (!holder.Validate()) {
      error = holder.ErrorCode();
      return false;
    }
    token = holder.Count() > 0 ? holder.LastItem() : nullptr;
    if (!token) {
      error = FormulaError::ecValue;
      return false;
    }
  }
  isReference = dynamic_cast<SpreadSheetFormulaReferenceToken*>(token) != nullptr;
  return true;
}

bool CondGridFrom(Token* token, bool isReference, CondGrid& grid, FormulaError& error) {
  grid.Source = token;
  if (!isReference) {
    const SpreadSheetFormulaTokenDimension d = token->GetDimension(error);
    if (error != FormulaError::ecNone) return false;
    grid.Rows = d.RowCount;
    grid.Columns = d.ColumnCount;
    return true;
  }
  auto* reference = static_cast<SpreadSheetFormulaReferenceToken*>(token);
  int32_t fr, lr, fc, lc;
  if (auto* area = dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(reference)) {
    area->GetBounds(fr, lr, fc, lc);
  } else {
    fr = lr = reference->ActualRow();
    fc = lc = reference->ActualColumn();
  }
  grid.Sheet = reference->ReferencedView();
  grid.Data = ViewDataOf(grid.Sheet);
  if (fr < 0 || lr < 0 || fc < 0 || lc < 0 || fr > kMaxRowIndex || fc > kMaxColumnIndex ||
      !grid.Data || !reference->IsValid()) {
    error = FormulaError::ecRefErr;
    return false;
  }
  grid.Top = fr;
  grid.Left = fc;
  grid.Rows = std::min(lr, kMaxRowIndex) - fr + 1;
  grid.Columns = std::min(lc, kMaxColumnIndex) - fc + 1;
  return true;
}

// One condition: its range and criterion.
struct CondTest {
  CondGrid Grid;
  Op Operation = Op::opEQ;
  Variant Criterion;
};

// The state of one call: the main condition, the further ones, the result range and the
// running figures.
struct CondRun {
  CondForm Form = CondForm::Count;
  const SpreadSheetFormatSettings* Settings = nullptr;
  SpreadSheetCustomFormulaController* Controller = nullptr;
  CondTest Main;
  std::vector<CondTest> Further;
  CondGrid ResultGrid;
  bool ResultIsMain = true;
  // The grids other than the main one whose cells vary along a run of empty main cells.
  std::vector<const CondGrid*> Others;

  long double Sum = 0;
  int64_t Taken = 0;  // cells counted, or numbers summed
  FormulaError Error = FormulaError::ecNone;

  void Reset() {
    Sum = 0;
    Taken = 0;
    Error = FormulaError::ecNone;
  }

  bool Matches(const CondTest& test, Variant value, FormulaError error) const {
    if (error != FormulaError::ecNone) value = Variant(ErrorCodeToText(error));
    return MatchCriterion(value, test.Operation, test.Criterion, *Settings);
  }

  bool FurtherMatch(int32_t row, int32_t column) const {
    for (const CondTest& test : Further) {
      Variant value;
      FormulaError error;
      test.Grid.Get(row, column, value, error);
      if (!Matches(test, value, error)) return false;
    }
    return true;
  }

  // An error in a summed or averaged cell that matches is the result.
  void Take(const Variant& value, FormulaError error) {
    if (error != FormulaError::ecNone) {
      Error = error;
      return;
    }
    if (value.Type() == core::VariantType::Boolean || !value.IsNumeric()) return;
    double d = 0;
    if (!value.TryAsDouble(d)) return;
    Sum += d;
    ++Taken;
  }

  // One cell of the main range with its value; false stops the walk. An error in a
  // condition cell only matches its own text as a criterion.
  bool Visit(int32_t row, int32_t column, const Variant& value, FormulaError error) {
    if (!Matches(Main, value, error) || !FurtherMatch(row, column)) return true;
    if (Form == CondForm::Count) {
      ++Taken;
    } else if (ResultIsMain) {
      Take(value, error);
    } else {
      Variant result;
      FormulaError resultError;
      ResultGrid.Get(row, column, result, resultError);
      Take(result, resultError);
    }
    return Error == FormulaError::ecNone;
  }

  // Rows `from` to `to` of a column whose main cells are empty.
  void VisitEmptyRun(int32_t from, int32_t to, int32_t column, bool emptyMatches) {
    if (!emptyMatches || from > to) return;
    if (Others.empty()) {
      if (Form == CondForm::Count) Taken += to - from + 1;
      return;
    }
    int32_t row = from;
    while (row <= to) {
      int32_t used = to + 1;
      for (const CondGrid* grid : Others) used = std::min(used, grid->NextUsedRow(row, column));
      // Every range is empty from `row` to `used` - 1: one test stands for them all.
      if (used > row && Form == CondForm::Count && FurtherMatch(row, column)) Taken += used - row;
      if (used > to) break;
      if (!Visit(used, column, Variant(), FormulaError::ecNone)) return;
      row = used + 1;
    }
  }

  void Walk() {
    const bool emptyMatches = MatchCriterion(Variant(), Main.Operation, Main.Criterion, *Settings);
    const CondGrid& grid = Main.Grid;
    for (int32_t column = 0; column < grid.Columns; ++column) {
      int32_t row = 0;
      while (row < grid.Rows) {
        Variant value;
        FormulaError error;
        grid.Get(row, column, value, error);
        if (Controller && Controller->CircularReferenceDetected()) return;
        if (!Visit(row, column, value, error)) return;
        const int32_t next = std::min(grid.NextUsedRow(row + 1, column), grid.Rows);
        VisitEmptyRun(row + 1, next - 1, column, emptyMatches);
        if (Error != FormulaError::ecNone) return;
        row = next;
      }
    }
  }

  // The function's value after a walk.
  void Push(Result& sender) const {
    if (Error != FormulaError::ecNone) {
      sender.SetError(Error);
    } else if (Form == CondForm::Count) {
      sender.AddValue(static_cast<double>(Taken));
    } else if (Form == CondForm::Sum) {
      sender.AddValue(static_cast<double>(Sum));
    } else if (Taken == 0) {
      sender.SetError(FormulaError::ecDivByZero);
    } else {
      sender.AddValue(static_cast<double>(Sum / Taken));
    }
  }
};

// The argument positions of the six functions.
struct CondLayout {
  int32_t Condition;
  int32_t Criterion;
  int32_t ResultRange;  // -1: none
  int32_t FirstPair;    // -1: no further pairs
  int32_t MaxCount;
};

// A criterion text from any value (an empty value is 0).
void CondParse(const Result& sender, Variant value, Op& operation, Variant& criterion) {
  if (IsEmptyOrNullVariant(value)) value = Variant(int32_t{0});
  const SpreadSheetFormatSettings& settings = sender.FormatSettings();
  ParseCriterion(FormulaValueToText(value, settings.DecimalSeparator()), settings, criterion,
                 operation);
}

// The criteria argument as an array source in an array formula; null for a single value.
Token* CondCriteriaArray(Result& sender, Token* params, int32_t index, Result& holder,
                         FormulaError& error) {
  Token* param = Result::GetParam(params, index);
  Token* first = param ? param->FirstChild() : nullptr;
  if (!first) return nullptr;
  Token* source = first;
  if (first->Next() || !(dynamic_cast<SpreadSheetFormulaArrayToken*>(first) ||
                         dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(first))) {
    (void)sender;
    CalculateChain(first, holder, false);
    if (!holder.Validate()) {
      error = holder.ErrorCode();
      return nullptr;
    }
    source = holder.Count() > 0 ? holder.LastItem() : nullptr;
    if (!source || !(dynamic_cast<SpreadSheetFormulaArrayToken*>(source) ||
                     dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(source)))
      return nullptr;
  }
  const SpreadSheetFormulaTokenDimension d = source->GetDimension(error);
  if (error != FormulaError::ecNone) return nullptr;
  if (d.RowCount == 1 && d.ColumnCount == 1) return nullptr;
  if (d.Count() > kMaxFormulaArrayElements) {
    error = FormulaError::ecNUM;
    return nullptr;
  }
  return source;
}

void CondCalculate(Result& sender, Token* params, CondForm form, bool ifs) {
  const int32_t count = Result::GetParamsCount(params);
  CondLayout layout;
  if (form == CondForm::Count)
    layout = ifs ? CondLayout{0, 1, -1, 2, 254} : CondLayout{0, 1, -1, -1, 2};
  else
    layout = ifs ? CondLayout{1, 2, 0, 3, 255} : CondLayout{0, 1, -1, -1, 3};
  // An omitted average or sum range is no range.
  if (!ifs && form != CondForm::Count && count > 2) {
    Token* third = Result::GetParam(params, 2)->FirstChild();
    if (third && !dynamic_cast<SpreadSheetFormulaNullToken*>(third)) layout.ResultRange = 2;
  }
  if (ifs && (form == CondForm::Count ? count % 2 != 0 : (count < 3 || count % 2 == 0))) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  if (count > layout.MaxCount) {
    sender.SetError(FormulaError::ecValue);
    return;
  }

  CondRun run;
  run.Form = form;
  run.Settings = &sender.FormatSettings();
  SpreadSheetCustomFormula* owner = sender.Owner();
  run.Controller = owner ? owner->Controller() : nullptr;
  std::vector<std::unique_ptr<Result>> holders;
  auto argument = [&](int32_t index, bool requireReference, CondGrid& grid) {
    holders.push_back(std::make_unique<Result>(owner));
    Token* token = nullptr;
    bool isReference = false;
    FormulaError error = FormulaError::ecNone;
    bool good = CondArgument(sender, params, index, *holders.back(), token, isReference, error);
    if (good && requireReference && !isReference) {
      error = FormulaError::ecNA;
      good = false;
    }
    if (good) good = CondGridFrom(token, isReference, grid, error);
    if (!good) sender.SetError(error);
    return good;
  };

  if (!argument(layout.Condition, form == CondForm::Count, run.Main.Grid)) return;
  // In an array formula an array of criteria gives an array of results.
  Token* source = nullptr;
  Result criteriaHolder(owner);
  if (owner && owner->IsArrayFormula()) {
    FormulaError error = FormulaError::ecNone;
    source = CondCriteriaArray(sender, params, layout.Criterion, criteriaHolder, error);
    if (error != FormulaError::ecNone) {
      sender.SetError(error);
      return;
    }
  }
  if (!source && !sender.ExtractCondition(params, layout.MaxCount, run.Main.Operation,
                                          run.Main.Criterion, layout.Criterion))
    return;
  const int32_t rows = run.Main.Grid.Rows, columns = run.Main.Grid.Columns;
  if (layout.ResultRange >= 0) {
    if (!argument(layout.ResultRange, false, run.ResultGrid)) return;
    if (ifs && (run.ResultGrid.Rows != rows || run.ResultGrid.Columns != columns)) {
      sender.SetError(FormulaError::ecValue);
      return;
    }
    // Only the top-left corner of a result range of the single-condition forms counts.
    run.ResultGrid.Rows = rows;
    run.ResultGrid.Columns = columns;
    if (run.ResultGrid.Data) {
      run.ResultGrid.Rows = std::min(rows, kMaxRowIndex - run.ResultGrid.Top + 1);
      run.ResultGrid.Columns = std::min(columns, kMaxColumnIndex - run.ResultGrid.Left + 1);
    }
    run.ResultIsMain = false;
  }
  if (layout.FirstPair >= 0) {
    for (int32_t i = layout.FirstPair; i < count; i += 2) {
      CondTest test;
      if (!argument(i, true, test.Grid)) return;
      if (test.Grid.Rows != rows || test.Grid.Columns != columns) {
        sender.SetError(FormulaError::ecValue);
        return;
      }
      if (!sender.ExtractCondition(params, layout.MaxCount, test.Operation, test.Criterion, i + 1))
        return;
      run.Further.push_back(std::move(test));
    }
  }
  for (const CondTest& test : run.Further) run.Others.push_back(&test.Grid);
  if (!run.ResultIsMain && form != CondForm::Count) run.Others.push_back(&run.ResultGrid);

  if (!source) {
    run.Walk();
    run.Push(sender);
    return;
  }

  // One element per criterion of the array, row by row.
  FormulaError error = FormulaError::ecNone;
  const SpreadSheetFormulaTokenDimension d = source->GetDimension(error);
  auto array = std::make_unique<SpreadSheetFormulaArrayToken>();
  for (int32_t r = 0; r < d.RowCount; ++r) {
    if (r > 0) array->AddRowSeparator();
    for (int32_t c = 0; c < d.ColumnCount; ++c) {
      Variant value;
      FormulaError itemError = FormulaError::ecNone;
      Token::GetValueFromArray(source, r, c, value, itemError);
      run.Reset();
      if (itemError == FormulaError::ecNone) {
        CondParse(sender, value, run.Main.Operation, run.Main.Criterion);
        run.Walk();
        itemError = run.Error;
        if (itemError == FormulaError::ecNone && form == CondForm::Average && run.Taken == 0)
          itemError = FormulaError::ecDivByZero;
      }
      if (itemError != FormulaError::ecNone) {
        array->AddElement(new SpreadSheetFormulaErrorValueToken(itemError));
      } else {
        const long double figure = form == CondForm::Count ? static_cast<long double>(run.Taken)
                                   : form == CondForm::Sum ? run.Sum
                                                           : run.Sum / run.Taken;
        array->AddElement(new SpreadSheetFormulaVariantToken(Variant(static_cast<double>(figure))));
      }
    }
  }
  array->SetOwner(owner);
  sender.AddTemporary(std::move(array));
}

void fnCountIf(Result& sender, Token* params) {
  CondCalculate(sender, params, CondForm::Count, false);
}
void fnCountIfs(Result& sender, Token* params) {
  CondCalculate(sender, params, CondForm::Count, true);
}
void fnAverageIf(Result& sender, Token* params) {
  CondCalculate(sender, params, CondForm::Average, false);
}
void fnAverageIfs(Result& sender, Token* params) {
  CondCalculate(sender, params, CondForm::Average, true);
}
void fnSumIf(Result& sender, Token* params) {
  CondCalculate(sender, params, CondForm::Sum, false);
}
void fnSumIfs(Result& sender, Token* params) {
  CondCalculate(sender, params, CondForm::Sum, true);
}

void CondRangeAndCriterion(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 2;
  kinds = {Kind::fpkArray, Kind::fpkValue};
}
void CondRangeCriterionAndResult(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkArray, Kind::fpkValue, Kind::fpkNonRequiredArray};
}
void CondRangeCriterionAndPairs(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkArray, Kind::fpkValue, Kind::fpkNonRequiredUnlimited};
}
void CondResultRangeCriterionAndPairs(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 4;
  kinds = {Kind::fpkArray, Kind::fpkArray, Kind::fpkValue, Kind::fpkNonRequiredUnlimited};
}

struct CondEntry {
  const char16_t* Resource;
  const char16_t* Name;
  uint16_t Biff;
  void (*Proc)(Result&, Token*);
  SpreadSheetFunctionParamInfo Params;
};

void CondRegister(std::initializer_list<CondEntry> entries, SpreadSheetFunctionType type) {
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  for (const CondEntry& e : entries) {
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    repository.Add(e.Resource, e.Proc, e.Params, SpreadSheetFunctionResultKind::frkNonArrayValue,
                   e.Biff, type, {}, 0, false);
  }
}

}  // namespace

void AppendConditionalStatisticalEntries(std::vector<StatFunctionEntry>& entries) {
  using RK = SpreadSheetFunctionResultKind;
  static const StatFunctionEntry kEntries[] = {
      {u"sfnAVERAGEIF", u"AVERAGEIF", 255, 0, fnAverageIf, CondRangeCriterionAndResult,
       RK::frkNonArrayValue, false},
      {u"sfnAVERAGEIFS", u"AVERAGEIFS", 255, 0, fnAverageIfs, CondResultRangeCriterionAndPairs,
       RK::frkNonArrayValue, false},
      {u"sfnCOUNTIF", u"COUNTIF", 346, 0, fnCountIf, CondRangeAndCriterion, RK::frkNonArrayValue,
       false},
      {u"sfnCOUNTIFS", u"COUNTIFS", 255, 0, fnCountIfs, CondRangeCriterionAndPairs,
       RK::frkNonArrayValue, false},
  };
  entries.insert(entries.end(), std::begin(kEntries), std::end(kEntries));
}

void RegisterConditionalSumFunctions() {
  CondRegister(
      {
          {u"sfnSUMIF", u"SUMIF", 345, fnSumIf, CondRangeCriterionAndResult},
          {u"sfnSUMIFS", u"SUMIFS", 255, fnSumIfs, CondResultRangeCriterionAndPairs},
      },
      SpreadSheetFunctionType::ftMath);
}

}  // namespace qv::sheet
