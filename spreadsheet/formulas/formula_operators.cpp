// How operators compute: arithmetic, concatenation and comparison of values (one result,
// or element by element in array mode), and the range, union and intersection of
// references.
#include <cfloat>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "spreadsheet/formulas/calculation_monitor.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_types.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

using core::Variant;
using core::VariantType;

namespace formula_operators_detail {

using Op = SpreadSheetFormulaOperation;

bool IsUnary(Op op) {
  return op == Op::opUplus || op == Op::opUminus || op == Op::opPercent || op == Op::opParen;
}

bool IsArrayConstantOperand(SpreadSheetFormulaToken* token) {
  return token && token->IsArrayConstant();
}

bool IsPlainNumber(const Variant& v) {
  return v.Type() != VariantType::Boolean && v.IsNumeric();
}

// Empty and null count as FALSE against a Boolean; numbers compare at 15 significant
// digits; otherwise the engine's ordering of values, texts without regard to case.
int CompareOperands(const Variant& left, const Variant& right) {
  double a = 0, b = 0;
  if (IsPlainNumber(left) && IsPlainNumber(right) && left.TryAsDouble(a) && right.TryAsDouble(b))
    return CompareAt15Digits(a, b);
  const bool leftEmpty = IsEmptyOrNullVariant(left), rightEmpty = IsEmptyOrNullVariant(right);
  if (leftEmpty && right.Type() == VariantType::Boolean)
    return CompareOperands(Variant(false), right);
  if (rightEmpty && left.Type() == VariantType::Boolean)
    return CompareOperands(left, Variant(false));
  return VarCompare(leftEmpty ? Variant() : left, rightEmpty ? Variant() : right, false);
}

// A number an operand stands for, as its value would give it.
struct PlainNumber {
  double Value = 0;
  bool Integer = false;  // a whole number of the integer kind
};

// A number result: integers stay integers while they fit; a fault gives `fault`.
void NumberResult(double value, bool integers, PlainNumber& out, FormulaError& error,
                  FormulaError fault = FormulaError::ecNUM) {
  if (!std::isfinite(value)) {
    error = fault;
    return;
  }
  if (integers && value >= INT32_MIN && value <= INT32_MAX)
    out = {static_cast<double>(static_cast<int32_t>(value)), true};
  else
    out = {value, false};
}

// The arithmetic of two numbers (the right one alone for a unary operator); `integers`
// when both are whole numbers, whose result stays whole while it fits. `out` is set only
// without an error.
void ComputeNumbers(Op op, double l, double r, bool integers, FormulaError& error,
                    PlainNumber& out) {
  switch (op) {
    case Op::opAdd:
      NumberResult(l + r, integers, out, error);
      return;
    case Op::opSub:
      NumberResult(l - r, integers, out, error);
      return;
    case Op::opMul:
      NumberResult(l * r, integers, out, error);
      return;
    case Op::opDiv:
      if (std::fabs(r) <= DBL_MIN) {
        error = FormulaError::ecDivByZero;
        return;
      }
      NumberResult(l / r, false, out, error, FormulaError::ecDivByZero);
      return;
    case Op::opPower:
      if (l == 0 && r == 0) {
        error = FormulaError::ecNUM;
        return;
      }
      NumberResult(std::pow(l, r), false, out, error);
      return;
    case Op::opUminus:
      NumberResult(-r, integers, out, error);
      return;
    case Op::opPercent:
      NumberResult(r / 100.0, false, out, error);
      return;
    default:
      error = FormulaError::ecValue;
      return;
  }
}

// The value of a number result: an integer one as an integer.
Variant NumberValue(const PlainNumber& number) {
  if (number.Integer) return Variant(static_cast<int32_t>(number.Value));
  return Variant(number.Value);
}

void ComputeNumbers(Op op, double l, double r, bool integers, FormulaError& error, Variant& out) {
  PlainNumber number;
  FormulaError fault = FormulaError::ecNone;
  ComputeNumbers(op, l, r, integers, fault, number);
  if (fault != FormulaError::ecNone)
    error = fault;
  else
    out = NumberValue(number);
}

// One result of the operation; `stack` lends its conversions (its error is kept).
void Compute(Op op, Variant left, Variant right, FormulaError& error, Variant& out,
             SpreadSheetFormulaResult& stack) {
  out = Variant();
  if (error != FormulaError::ecNone) return;
  switch (op) {
    case Op::opConcat: {
      const char16_t decimal = stack.FormatSettings().DecimalSeparator();
      out = Variant(FormulaValueToText(left, decimal) + FormulaValueToText(right, decimal));
      return;
    }
    case Op::opLT:
    case Op::opLE:
    case Op::opEQ:
    case Op::opGE:
    case Op::opGT:
    case Op::opNE: {
      const int c = CompareOperands(left, right);
      bool r = false;
      switch (op) {
        case Op::opLT:
          r = c < 0;
          break;
        case Op::opLE:
          r = c <= 0;
          break;
        case Op::opEQ:
          r = c == 0;
          break;
        case Op::opGE:
          r = c >= 0;
          break;
        case Op::opGT:
          r = c > 0;
          break;
        default:
          r = c != 0;
          break;
      }
      out = Variant(r);
      return;
    }
    case Op::opParen:
      out = Variant::Null();
      return;
    case Op::opUplus:
      out = IsEmptyOrNullVariant(right) ? Variant(int32_t{0}) : right;
      return;
    default:
      break;
  }
  if ((op == Op::opAdd || op == Op::opSub || op == Op::opMul) && IsEmptyOrNullVariant(left) &&
      IsEmptyOrNullVariant(right)) {
    out = Variant(int32_t{0});
    return;
  }
  const FormulaError saved = stack.ErrorCode();
  stack.SetError(FormulaError::ecNone);
  const bool binary = !IsUnary(op);
  const bool converted = stack.ConvertToNumeric(right, true, false) &&
                         (!binary || stack.ConvertToNumeric(left, true, false));
  stack.SetError(saved);
  if (!converted) {
    error = FormulaError::ecValue;
    return;
  }
  double l = 0, r = 0;
  left.TryAsDouble(l);
  right.TryAsDouble(r);
  const bool integers =
      right.Type() == VariantType::Integer && (!binary || left.Type() == VariantType::Integer);
  ComputeNumbers(op, l, r, integers, error, out);
}

SpreadSheetFormulaToken* ResultToken(const Variant& value, FormulaError error) {
  if (error != FormulaError::ecNone) return new SpreadSheetFormulaErrorValueToken(error);
  return new SpreadSheetFormulaVariantToken(value);
}

// Removes the top operand from the stack. A value token the stack made is handed to
// `spare` (when given and still empty) instead of being freed, so that the operator's
// result can take its place without a new allocation.
void DropOperand(SpreadSheetFormulaResult& stack,
                 std::unique_ptr<SpreadSheetFormulaVariantToken>* spare) {
  SpreadSheetFormulaToken* top = stack.LastItem();
  if (spare && !*spare && stack.IsOwned(stack.Count() - 1) &&
      typeid(*top) == typeid(SpreadSheetFormulaVariantToken)) {
    stack.ReleaseLast();
    spare->reset(static_cast<SpreadSheetFormulaVariantToken*>(top));
    return;
  }
  stack.Delete(stack.Count() - 1);
}

// Reads the top operand's value in place and removes it from the stack (see DropOperand).
void PopOperand(SpreadSheetFormulaResult& stack, Variant& value, FormulaError& error,
                std::unique_ptr<SpreadSheetFormulaVariantToken>* spare = nullptr) {
  SpreadSheetFormulaToken* top = stack.LastItem();
  value = Variant::Null();
  if (!top) return;
  FormulaError local = FormulaError::ecNone;
  SpreadSheetCustomFormula* owner = stack.Owner();
  const core::Point anchor = owner ? owner->Anchor() : core::Point{0, 0};
  top->GetValueRelatedWithCell(anchor, value, local);
  if (error == FormulaError::ecNone) error = local;
  DropOperand(stack, spare);
}

bool IsArithmetic(Op op) {
  return op == Op::opAdd || op == Op::opSub || op == Op::opMul || op == Op::opDiv ||
         op == Op::opPower;
}

using PlainCellReads = SpreadSheetFormulaResult::CellReads;

// The reads of a plain cell reference's formula `owner`: those at hand when they are its own.
void ReadsFor(PlainCellReads& reads, SpreadSheetCustomFormula* owner) {
  if (reads.Owner == owner && owner) return;
  reads.Owner = owner;
  // What the token's own view and controller give: its owner's.
  reads.Sheet = owner ? owner->View() : nullptr;
  reads.ViewData = ViewDataOf(reads.Sheet);
  reads.Controller = owner ? owner->Controller() : nullptr;
  reads.ArrayFormulas = reads.Controller && reads.Controller->HasArrayFormulas(reads.Sheet);
}

// Reads the number of an operand that is one without building its value: a number a value
// token or a constant holds, or the number a cell holds itself (not a formula's result)
// outside any array formula's area. False for every other operand, which is then read the
// general way: nothing was calculated or changed for it.
bool TryPlainNumberFor(SpreadSheetFormulaToken* token, SpreadSheetCustomFormula* owner,
                       PlainCellReads& reads, PlainNumber& number) {
  // Cell references first, then computed values: the kinds a calculation meets most (a
  // type that differs is told apart by comparing names).
  const std::type_info& type = typeid(*token);
  if (type == typeid(SpreadSheetFormulaReferenceToken)) {
    // What GetCellValue checks before it reads the cell, in the same order.
    auto* reference = static_cast<SpreadSheetFormulaReferenceToken*>(token);
    // The cell is the area's last corner (IsValidCell below checks it).
    Area place;
    reference->AreaAt(owner ? owner->AnchorRow() : 0, owner ? owner->AnchorColumn() : 0, place);
    const int32_t row = place.Bottom, column = place.Right;
    ReadsFor(reads, owner);
    if (!IsValidCell(row, column) || !reads.ViewData || !reads.Controller) return false;
    Area area;
    if (reads.ArrayFormulas &&
        reads.Controller->FindArrayFormulaCell(reads.Sheet, row, column, nullptr, area) != 0)
      return false;
    const ISpreadSheetCellData* cell = reads.ViewData->GetCellData(row, column);
    if (!cell) return false;
    const SpreadSheetCellDataType kind = cell->DataType();
    if (kind != SpreadSheetCellDataType::cdtInteger && kind != SpreadSheetCellDataType::cdtFloat &&
        kind != SpreadSheetCellDataType::cdtDateTime)
      return false;
    double value = 0;
    if (!cell->PlainNumber(value)) return false;
    number = {value, kind == SpreadSheetCellDataType::cdtInteger};
    return true;
  }
  if (type == typeid(SpreadSheetFormulaVariantToken)) {
    const Variant& value = static_cast<SpreadSheetFormulaVariantToken*>(token)->Value();
    if (value.Type() == VariantType::Integer)
      number = {static_cast<double>(value.AsInteger()), true};
    else if (value.Type() == VariantType::Double)
      number = {value.AsDouble(), false};
    else
      return false;
    return true;
  }
  if (type == typeid(SpreadSheetFormulaIntegerValueToken)) {
    number = {
        static_cast<double>(static_cast<SpreadSheetFormulaIntegerValueToken*>(token)->Value()),
        true};
    return true;
  }
  if (type == typeid(SpreadSheetFormulaFloatValueToken)) {
    number = {static_cast<SpreadSheetFormulaFloatValueToken*>(token)->Value(), false};
    return true;
  }
  return false;
}

bool TryPlainNumber(SpreadSheetFormulaToken* token, PlainCellReads& reads, PlainNumber& number) {
  return TryPlainNumberFor(token, token->Owner(), reads, number);
}

// The value of a flat chain of plain operands and binary arithmetic (see
// CalculatePlainArithmetic); false for any other. One pass after a look at the last token:
// an operand is read as it comes, and reading one changes nothing (see TryPlainNumber), so a
// chain found of another shape later has only read some cells.
bool ComputePlain(SpreadSheetFormulaToken* first, SpreadSheetCustomFormula* formula,
                  PlainCellReads& reads, Variant& value) {
  // Types are told apart by their type_info objects alone (no name comparison): a type
  // seen as another only sends the chain the general way.
  constexpr int kMaxTokens = 15, kMaxDepth = 8;
  // The numbers as the operators would read them, each result a value as they would make
  // it (whole while whole numbers give one that fits).
  // The last token gives the chain's value: unless it is a binary arithmetic operation the
  // chain goes the general way before any cell is read for it.
  if (!first) return false;
  SpreadSheetFormulaToken* last = first;
  for (int n = 1; last->Next(); last = last->Next())
    if (++n > kMaxTokens) return false;
  if (typeid(*last) != typeid(SpreadSheetFormulaOperationToken)) return false;
  const Op lastOp = static_cast<SpreadSheetFormulaOperationToken*>(last)->Operation();
  if (!IsArithmetic(lastOp) || IsUnary(lastOp)) return false;
  PlainNumber numbers[kMaxDepth];
  int count = 0, depth = 0;
  for (SpreadSheetFormulaToken* t = first; t; t = t->Next()) {
    if (count == kMaxTokens || t->FirstChild()) return false;
    ++count;
    const std::type_info* type = &typeid(*t);
    if (type == &typeid(SpreadSheetFormulaOperationToken)) {
      auto* operation = static_cast<SpreadSheetFormulaOperationToken*>(t);
      const Op op = operation->Operation();
      if (depth < 2 || !IsArithmetic(op) || IsUnary(op)) return false;
      SpreadSheetCustomFormula* owner = formula ? formula : operation->Owner();
      if (owner && (owner->IsArrayFormula() || owner->NeedCalculateParamsAsArray())) return false;
      const PlainNumber l = numbers[depth - 2], r = numbers[depth - 1];
      FormulaError error = FormulaError::ecNone;
      ComputeNumbers(op, l.Value, r.Value, l.Integer && r.Integer, error, numbers[depth - 2]);
      if (error != FormulaError::ecNone) return false;
      --depth;
    } else if (type == &typeid(SpreadSheetFormulaReferenceToken) ||
               type == &typeid(SpreadSheetFormulaIntegerValueToken) ||
               type == &typeid(SpreadSheetFormulaFloatValueToken) ||
               type == &typeid(SpreadSheetFormulaVariantToken)) {
      if (depth == kMaxDepth ||
          !TryPlainNumberFor(t, formula ? formula : t->Owner(), reads, numbers[depth]))
        return false;
      ++depth;
    } else {
      return false;
    }
  }
  // A lone operand stays a reference or constant on the stack: no value to compute.
  if (depth != 1 || count < 3) return false;
  value = NumberValue(numbers[0]);
  return true;
}

}  // namespace formula_operators_detail

bool SpreadSheetFormulaOperationToken::CalculatePlainArithmetic(SpreadSheetFormulaToken* first,
                                                                SpreadSheetFormulaResult& result) {
  Variant value;
  if (!formula_operators_detail::ComputePlain(first, nullptr, result.OperandCellReads(), value))
    return false;
  std::unique_ptr<SpreadSheetFormulaVariantToken> spare = result.TakeSpareValue();
  if (spare) {
    spare->SetValue(std::move(value));
    spare->ClearDimensionCache();
    spare->SetDirty(false);
    result.AddTemporary(std::move(spare));
  } else {
    result.AddTemporary(std::make_unique<SpreadSheetFormulaVariantToken>(std::move(value)));
  }
  return true;
}

bool SpreadSheetFormulaOperationToken::ComputePlainArithmetic(SpreadSheetFormulaToken* first,
                                                              Variant& value,
                                                              SpreadSheetCustomFormula* formula) {
  SpreadSheetFormulaResult::CellReads reads;
  return formula_operators_detail::ComputePlain(first, formula, reads, value);
}

void SpreadSheetFormulaOperationToken::Calculate(SpreadSheetFormulaResult& result) {
  using Op = SpreadSheetFormulaOperation;
  if (operation_ == Op::opIsect || operation_ == Op::opUnion || operation_ == Op::opRange)
    CalculateReferences(result);
  else
    CalculateValues(result);
}

void SpreadSheetFormulaOperationToken::CalculateValues(SpreadSheetFormulaResult& result) {
  using namespace formula_operators_detail;
  if (result.Count() == 0) {
    result.SetError(FormulaError::ecValue);
    return;
  }
  const bool binary = !IsUnary(operation_);
  SpreadSheetCustomFormula* owner = Owner();
  bool arrayMode = owner && (owner->IsArrayFormula() || owner->NeedCalculateParamsAsArray());
  SpreadSheetFormulaToken* right = result.LastItem();
  SpreadSheetFormulaToken* left =
      binary && result.Count() >= 2 ? result.Item(result.Count() - 2) : nullptr;
  SpreadSheetFormulaTokenDimension dimension;
  dimension.SetDimension(1, 1);
  FormulaError error = FormulaError::ecNone;
  if (arrayMode || IsArrayConstantOperand(right)) {
    arrayMode = true;
    const SpreadSheetFormulaTokenDimension d = right->GetDimension(error);
    if (error != FormulaError::ecNone) {
      result.SetError(error);
      return;
    }
    dimension = d;
  }
  if (left && (arrayMode || IsArrayConstantOperand(left))) {
    arrayMode = true;
    const SpreadSheetFormulaTokenDimension d = left->GetDimension(error);
    if (error != FormulaError::ecNone) {
      result.SetError(error);
      return;
    }
    dimension.SetDimension(std::max(dimension.RowCount, d.RowCount),
                           std::max(dimension.ColumnCount, d.ColumnCount));
  }

  if (!arrayMode) {
    std::unique_ptr<SpreadSheetFormulaVariantToken> spare;
    Variant value;
    PlainNumber l, r;
    PlainCellReads& reads = result.OperandCellReads();
    if (left && IsArithmetic(operation_) && TryPlainNumber(right, reads, r) &&
        TryPlainNumber(left, reads, l)) {
      // Two numbers (the common case of a calculation): the result Compute gives them,
      // without making their values.
      DropOperand(result, &spare);
      DropOperand(result, &spare);
      ComputeNumbers(operation_, l.Value, r.Value, l.Integer && r.Integer, error, value);
    } else {
      Variant rightValue, leftValue;
      PopOperand(result, rightValue, error, &spare);
      if (binary) {
        if (error == FormulaError::ecNone)
          PopOperand(result, leftValue, error, &spare);
        else if (result.Count() > 0)
          result.Delete(result.Count() - 1);
      }
      Compute(operation_, std::move(leftValue), std::move(rightValue), error, value, result);
    }
    if (error == FormulaError::ecNone && !spare) spare = result.TakeSpareValue();
    if (error != FormulaError::ecNone) {
      result.AddTemporary(std::make_unique<SpreadSheetFormulaErrorValueToken>(error));
      result.SetError(error);
    } else if (spare) {
      // An operand's value token holds the result: as a new one would, with no cache.
      spare->SetValue(std::move(value));
      spare->ClearDimensionCache();
      spare->SetDirty(false);
      result.AddTemporary(std::move(spare));
    } else {
      result.AddTemporary(std::make_unique<SpreadSheetFormulaVariantToken>(std::move(value)));
    }
    return;
  }

  // Element by element: rows x columns allocations are refused past a fixed count.
  if (dimension.Count() > kMaxFormulaArrayElements) {
    result.SetError(FormulaError::ecNUM);
    return;
  }
  auto array = std::make_unique<SpreadSheetFormulaArrayToken>();
  SpreadSheetFormulaArrayToken* out = array.get();
  result.AddTemporary(std::move(array));
  std::vector<SpreadSheetFormulaToken*> containers;
  containers.reserve(static_cast<size_t>(dimension.Count()));
  // A watched calculation hears of the elements in steps, and stops between them.
  constexpr size_t kElementsStep = 4096;
  SpreadSheetCalculationMonitor* monitor = CurrentCalculationMonitor();
  if (monitor) monitor->BeginElements(static_cast<int64_t>(dimension.Count()));
  for (int pass = 0; pass < 2; ++pass) {
    size_t index = 0;
    for (int32_t row = 0; row < dimension.RowCount; ++row) {
      if (pass == 0 && row > 0) out->AddRowSeparator();
      for (int32_t column = 0; column < dimension.ColumnCount; ++column) {
        if (monitor && index % kElementsStep == kElementsStep - 1)
          SpreadSheetCalculationElementsCheckpoint(monitor, pass == 0 ? kElementsStep : 0);
        Variant r, l;
        FormulaError elementError = FormulaError::ecNone;
        SpreadSheetFormulaToken::GetValueFromArray(right, row, column, r, elementError);
        if (binary && elementError == FormulaError::ecNone && left)
          SpreadSheetFormulaToken::GetValueFromArray(left, row, column, l, elementError);
        Variant value;
        Compute(operation_, std::move(l), std::move(r), elementError, value, result);
        SpreadSheetFormulaToken* element = ResultToken(value, elementError);
        if (pass == 0) {
          out->AddElement(element);
          containers.push_back(out->LastChild());
        } else {
          SpreadSheetFormulaToken* old = containers[index]->FirstChild();
          SpreadSheetFormulaToken::DestroyTokens(old);
          SpreadSheetFormulaToken::AddChild(containers[index], element);
        }
        ++index;
      }
    }
    out->SetOwner(owner);
    out->ClearDimensionCache();
    if (!out->IsDirty()) break;
    out->SetDirty(false);
  }
  // The operands lie below the result.
  result.Delete(result.Count() - 2);
  if (left) result.Delete(result.Count() - 2);
}

void SpreadSheetFormulaOperationToken::CalculateUnion(SpreadSheetFormulaResult& result) {
  // The two operands' areas (a union among them gives each of its own), left first.
  std::vector<std::pair<LinkedObject*, Area>> areas[2];
  LinkedObject* own = Owner() ? Owner()->View() : nullptr;
  for (int side = 1; side >= 0; --side) {
    SpreadSheetFormulaToken* top = result.LastItem();
    bool ok = top != nullptr;
    if (auto* list = dynamic_cast<SpreadSheetFormulaReferenceListToken*>(top)) {
      for (SpreadSheetFormulaToken* t = list->FirstChild(); t && ok; t = t->Next()) {
        auto* reference = dynamic_cast<SpreadSheetFormulaReferenceToken*>(t);
        LinkedObject* sheet = nullptr;
        Area area;
        ok = reference && reference->GetArea(sheet, area);
        if (ok) areas[side].emplace_back(sheet ? sheet : own, NormalizeArea(area));
      }
    } else if (auto* reference = dynamic_cast<SpreadSheetFormulaReferenceToken*>(top)) {
      LinkedObject* sheet = nullptr;
      Area area;
      ok = reference->GetArea(sheet, area);
      if (ok) areas[side].emplace_back(sheet ? sheet : own, NormalizeArea(area));
    } else {
      ok = false;
    }
    if (top) result.Delete(result.Count() - 1);
    if (!ok) {
      result.SetError(FormulaError::ecRefErr);
      return;
    }
  }
  auto list = std::make_unique<SpreadSheetFormulaReferenceListToken>();
  for (const auto& side : areas)
    for (const auto& [sheet, area] : side)
      SpreadSheetFormulaToken::AddChild(list.get(), MakeReferenceToken(sheet, area).release());
  result.AddTemporary(std::move(list));
}

void SpreadSheetFormulaOperationToken::CalculateReferences(SpreadSheetFormulaResult& result) {
  using Op = SpreadSheetFormulaOperation;
  if (!result.Validate()) return;
  if (operation_ == Op::opUnion) {
    CalculateUnion(result);
    return;
  }
  const auto take = [&result](LinkedObject*& sheet, Area& area) {
    SpreadSheetFormulaToken* top = result.LastItem();
    if (!top) return false;
    auto* reference = dynamic_cast<SpreadSheetFormulaReferenceToken*>(top);
    const bool ok = reference && reference->GetArea(sheet, area);
    result.Delete(result.Count() - 1);
    if (ok) area = NormalizeArea(area);
    return ok;
  };
  LinkedObject *rightSheet = nullptr, *leftSheet = nullptr;
  Area right, left;
  const bool rightOk = take(rightSheet, right);
  const bool leftOk = rightOk && take(leftSheet, left);
  if (!rightOk || !leftOk) {
    result.SetError(FormulaError::ecRefErr);
    return;
  }
  LinkedObject* sheet = leftSheet ? leftSheet : rightSheet;
  if (!sheet && Owner()) sheet = Owner()->View();
  Area area;
  switch (operation_) {
    case Op::opIsect:
      area = Area{std::max(left.Left, right.Left), std::max(left.Top, right.Top),
                  std::min(left.Right, right.Right), std::min(left.Bottom, right.Bottom)};
      if (area.Left > area.Right || area.Top > area.Bottom) {
        area = kInvalidArea;
        result.SetError(FormulaError::ecNull);
      }
      break;
    default:
      area = NormalizeArea(Area{left.Left, left.Top, right.Right, right.Bottom});
      break;
  }
  AddReferenceToResult(result, sheet, area);
}

}  // namespace qv::sheet
