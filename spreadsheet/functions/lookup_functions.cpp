// The lookup and reference functions: VLOOKUP, HLOOKUP, LOOKUP and MATCH over one exact and
// two approximate searches of a vector; INDEX, OFFSET, INDIRECT, ADDRESS, ROW, COLUMN, ROWS,
// COLUMNS, AREAS and FORMULATEXT over the argument tokens themselves; CHOOSE and TRANSPOSE.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/text/case_mapping.h"
#include "spreadsheet/formulas/formula_parser.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using core::Variant;
using core::VariantType;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;
using function_helpers::ArgumentNumber;
using Kind = SpreadSheetFunctionParamKind;

// ---- Arguments as tokens ------------------------------------------------------------

// An argument taken as a token: a lone reference as it stands, anything else evaluated on
// a stack of its own that lives as long as the token is read.
struct LookupOperand {
  // Stays null for a lone reference. Value then points into the formula's own tokens, otherwise at
  // an item of this stack, so Value must not be read after the operand is gone.
  std::unique_ptr<Result> Stack;
  Token* Value = nullptr;
};

// A null token gives null too, so a caller may pass a token it has not checked.
SpreadSheetFormulaReferenceToken* LookupReferenceOf(Token* token) {
  return dynamic_cast<SpreadSheetFormulaReferenceToken*>(token);
}

// False with the stack's error set when the argument is missing or its evaluation fails.
bool LookupOperandOfChain(Result& sender, Token* first, LookupOperand& out) {
  // An empty argument, as in ROWS(,), has no child token and arrives here as null. The owner is
  // checked as well because it does the evaluating below, so a result without one fails even for a
  // lone reference.
  if (!first || !sender.Owner()) {
    sender.SetError(FormulaError::ecValue);
    return false;
  }
  // A lone reference is kept unevaluated because ROW, OFFSET and INDEX need its place on the
  // sheet, not the values in its cells.
  if (!first->Next() && LookupReferenceOf(first)) {
    out.Value = first;
    return true;
  }
  // An expression such as A1:A3*2 is calculated on a separate stack, which keeps its intermediate
  // items off the sender's stack. The operand owns that stack.
  out.Stack = sender.Owner()->EvaluateChain(first);
  if (!out.Stack->Validate()) {
    sender.SetError(out.Stack->ErrorCode());
    return false;
  }
  // What the expression leaves on top of the stack is its value; an empty stack counts as #VALUE!.
  out.Value = out.Stack->LastItem();
  if (!out.Value) {
    sender.SetError(FormulaError::ecValue);
    return false;
  }
  return true;
}

// Takes a 0-based argument index. An argument past the end and an empty one both become a null
// chain, so both end as #VALUE!.
bool LookupOperandOf(Result& sender, Token* params, int32_t index, LookupOperand& out) {
  Token* param = index < Result::GetParamsCount(params) ? Result::GetParam(params, index) : nullptr;
  return LookupOperandOfChain(sender, param ? param->FirstChild() : nullptr, out);
}

// Moves the error of GetDimension onto the sender; on false the dimension must not be used and the
// caller returns at once.
bool LookupDimension(Result& sender, Token* token, SpreadSheetFormulaTokenDimension& dimension) {
  FormulaError error = FormulaError::ecNone;
  dimension = token->GetDimension(error);
  if (error != FormulaError::ecNone) {
    sender.SetError(error);
    return false;
  }
  return true;
}

// The members of a union written in parentheses, (A1:A2,C1:C2); null for anything else.
Token* LookupUnionOf(Token* first) {
  // The list has to be the whole argument: a token after it means a larger expression, which the
  // callers evaluate instead. A null argument also gives null.
  Token* t = first;
  if (!t || t->Next()) return nullptr;
  // One level of parentheses is removed. With ((A1,B1)) the step ends on the inner parentheses,
  // which are no list, so the result is null.
  if (dynamic_cast<SpreadSheetFormulaParenthesesToken*>(t) && t->FirstChild() &&
      !t->FirstChild()->Next())
    t = t->FirstChild();
  // The exact type is compared, so a token of a class derived from the list token does not count
  // as a union.
  return typeid(*t) == typeid(SpreadSheetListToken) ? t : nullptr;
}

// The numeric arguments: `absent` past the last argument, `omitted` for an empty one.
bool LookupNumberArg(Result& sender, Token* params, int32_t index, double absent, double omitted,
                     double& out) {
  // The two defaults differ where the functions need it: MATCH(5,A1:A9) passes absent 1 and
  // searches ascending, while MATCH(5,A1:A9,) passes omitted 0 and searches exactly.
  Variant value;
  if (!sender.ExtractNumericParameterDef(value, Variant(absent), index, params, Variant(omitted)))
    return false;
  out = ArgumentNumber(value);
  return true;
}

// ---- Searches ---------------------------------------------------------------------------

bool LookupIsNull(const Variant& v) {
  return v.IsEmpty() || v.IsNull();
}

bool LookupIsNumber(const Variant& v) {
  return v.IsNumeric();
}

// Reduces a difference to its sign. A raw 5 - 7 would give -2, which the callers of Compare read
// as an item to skip.
int LookupSign(double d) {
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// How the lookup value compares with an item: -1 below, 0 equal, 1 above, -2 an item of
// another kind (skipped).
class LookupComparer {
 public:
  // Settles the kind of the lookup value once, so that Compare only switches on it. Booleans are
  // tested before numbers, so TRUE gets its own kind whatever the numeric test says of it. A value
  // that fits no branch stays KindNone.
  explicit LookupComparer(const Variant& value) : value_(value) {
    if (LookupIsNull(value))
      kind_ = KindNull;
    else if (value.Type() == VariantType::Boolean)
      kind_ = KindBoolean;
    else if (LookupIsNumber(value))
      kind_ = KindNumber;
    else if (value.IsText()) {
      kind_ = KindText;
      // The lookup text is put in upper case once here; each item's text is converted as it is
      // compared, which makes the order ignore case.
      text_ = platform::text::ToUpperBuffer(value.AsString());
    }
  }
  // An error value has no order: nothing is found.
  bool CanCompare() const { return kind_ != KindNone; }

  // Gives the position of the lookup value relative to the item, not the reverse: looking up 25
  // against an item of 20 returns 1. The searches below depend on this direction.
  int Compare(const SpreadSheetVectorValue& item) const {
    const Variant& v = item.Value;
    switch (kind_) {
      case KindNull:
        // An empty lookup value is compared as zero, so against an item of 3 it gives the sign of
        // 0 - 3, which is -1.
        return LookupIsNumber(v) ? LookupSign(0 - ArgumentNumber(v)) : -2;
      case KindBoolean:
        if (v.Type() != VariantType::Boolean) return -2;
        // FALSE sorts below TRUE. The operands are 0 or 1, so the difference is already within -1
        // to 1 and needs no reduction.
        return static_cast<int>(value_.AsBoolean()) - static_cast<int>(v.AsBoolean());
      case KindNumber:
        return LookupIsNumber(v) ? LookupSign(ArgumentNumber(value_) - ArgumentNumber(v)) : -2;
      case KindText: {
        // An item in error is skipped even when its value is a text, so an error's wording never
        // takes part in the order.
        if (!v.IsText() || item.IsError()) return -2;
        const int c =
            platform::text::CompareStr(text_, platform::text::ToUpperBuffer(v.AsString()));
        // The text comparison promises no more than a sign, and a plain -2 from it would be taken
        // for a skipped item.
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      default:
        return -2;
    }
  }

 private:
  enum ValueKind { KindNone, KindNull, KindBoolean, KindNumber, KindText };
  Variant value_;
  ValueKind kind_ = KindNone;
  // Upper-case form of the lookup text, filled only for KindText.
  core::String text_;
};

// Whether a text holds a "?" or "*" that no "~" escapes.
bool LookupHasWildcards(const Variant& value) {
  // Numbers, booleans and empty values have no wildcards and are searched as they are.
  if (!value.IsText()) return false;
  const core::String text = value.AsString();
  for (size_t i = 0; i < text.size(); ++i) {
    // The character after a "~" is passed over whatever it is: "a~*" has no wildcard, while "a~**"
    // has one in its second star. A "~" at the very end steps past the text and the loop stops.
    if (text[i] == u'~') {
      ++i;
      continue;
    }
    if (text[i] == u'?' || text[i] == u'*') return true;
  }
  return false;
}

// Numbers that a double holds exactly as the comparison of values sees them.
bool LookupIsPlainNumber(const Variant& value) {
  // The index below uses a double as its key, so two different numbers must not fall on the same
  // one. A wider integer such as 2^53 + 1 would become 2^53; types not listed here are therefore
  // refused.
  switch (value.Type()) {
    case VariantType::Integer:
    case VariantType::Int8:
    case VariantType::Int16:
    case VariantType::Byte:
    case VariantType::Word:
    case VariantType::Double:
    case VariantType::Single:
    case VariantType::Date:
      return true;
    default:
      return false;
  }
}

// The first item equal to each number of a range's first column or row, kept for one
// calculation pass so that many exact searches of numbers over the same range read it once.
// It finds what the scan finds: items in the scan's order, the first of equal numbers kept;
// ranges holding formulas (calculated as the scan reaches them) or numbers a double does not
// hold exactly are scanned instead.
struct LookupNumberIndex {
  // Pass, Sheet and Bounds together are the key of the index. A change in one of them makes the
  // stored numbers stale.
  uint64_t Pass = 0;
  LinkedObject* Sheet = nullptr;
  Area Bounds;
  // False is a remembered answer too: a range found unfit is not examined again while the key
  // stays the same.
  bool Usable = false;
  // Maps a number to its 0-based position in the vector, the same kind of index that the scan
  // returns.
  std::unordered_map<double, int32_t> First;
};

// Returns the index for the range, building it if needed, or null when the caller has to scan. The
// pointer leads to the thread's single index, and a call for another range overwrites it, so it
// must be read straight away.
const LookupNumberIndex* LookupIndexFor(Result& sender, Token* source, bool row,
                                        const SpreadSheetVector& vector) {
  SpreadSheetCustomFormula* owner = sender.Owner();
  SpreadSheetCustomFormulaController* controller = owner ? owner->Controller() : nullptr;
  auto* reference = dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(source);
  // An index is kept for the length of one calculation pass, so outside a calculation there is
  // nothing to tie it to. Arrays and computed operands have no sheet area to serve as a key and
  // are scanned.
  if (!controller || !controller->CalculationInProcess() || !reference) return nullptr;
  int32_t fr, lr, fc, lc;
  reference->GetBounds(fr, lr, fc, lc);
  // Without a valid first row and column there is no area to index.
  if (fr < 0 || fc < 0) return nullptr;
  // The keys of a search are cut from the first row or column, so only that strip is the key. For
  // A2:D9 searched by column it is Left 0, Top 1, Right 0, Bottom 8. Whole rows and columns are
  // cut at the sheet's limits.
  const Area bounds = row ? Area{fc, fr, std::min(lc, kMaxColumnIndex), fr}
                          : Area{fc, fr, fc, std::min(lr, kMaxRowIndex)};
  LinkedObject* sheet = reference->ReferencedView();
  // One index per thread needs no locking. Only the latest range is held, so formulas that
  // alternate between two ranges rebuild it at each change.
  static thread_local LookupNumberIndex index;
  if (index.Pass == controller->CalculationPass() && index.Sheet == sheet && index.Bounds == bounds)
    return index.Usable ? &index : nullptr;
  // The key is stored and Usable cleared before the range is examined, so each early return below
  // leaves a refusal that the test above finds next time.
  index.Pass = controller->CalculationPass();
  index.Sheet = sheet;
  index.Bounds = bounds;
  index.Usable = false;
  index.First.clear();
  auto* view = ViewDataOf(sheet);
  if (!view) return nullptr;
  bool formulas = false;
  // The strip is checked for formulas before the vector is read, so no formula cell is reached
  // through GetItem while the index is being built.
  view->ForEachCell(
      bounds,
      [&](int32_t, int32_t, const ISpreadSheetCellData& cell) {
        formulas = formulas || cell.DataType() == SpreadSheetCellDataType::cdtFormula;
      },
      true);
  if (formulas) return nullptr;
  const int32_t length = vector.Length();
  // The walk goes through the vector's own successor function, as the approximate search does, and
  // a negative index ends it.
  for (int32_t i = 0; i >= 0 && i < length; i = vector.GetNextItemIndex(i, true)) {
    const SpreadSheetVectorValue item = vector.GetItem(i);
    // Errors, texts and other items that are not numbers cannot equal the number looked up, so
    // leaving them out does not change the result.
    if (item.IsError() || !item.Value.IsNumeric()) continue;
    if (!LookupIsPlainNumber(item.Value)) {
      // One unfit number spoils the whole index, because a miss in it has to mean that the number
      // is not there. Usable is still false, so the range is scanned for the rest of the pass.
      index.First.clear();
      return nullptr;
    }
    // emplace leaves an existing key alone, which keeps the first of equal numbers: items 5, 7, 5
    // are stored as 5 at 0 and 7 at 1.
    index.First.emplace(ArgumentNumber(item.Value), i);
  }
  // Set last, when each item has been read and accepted.
  index.Usable = true;
  return &index;
}

// `source` and `row`: the argument the vector was cut from, for the index.
int32_t LookupExact(Result& sender, Token* source, bool row, const SpreadSheetVector& vector,
                    const Variant& value) {
  // An empty lookup value is matched as a zero, through the vector's own search for one.
  if (LookupIsNull(value)) return vector.GetFirstZeroValueIndex();
  // Zero also equals empty items, which the index leaves out.
  if (LookupIsPlainNumber(value) && ArgumentNumber(value) != 0)
    if (const LookupNumberIndex* index = LookupIndexFor(sender, source, row, vector)) {
      // A miss is final and needs no scan: a usable index holds each number of the strip.
      const auto it = index->First.find(ArgumentNumber(value));
      return it == index->First.end() ? -1 : it->second;
    }
  // Texts, booleans, zero and ranges without an index end here. The wildcard flag can be set only
  // for a text.
  return vector.GetItemIndex(value, LookupHasWildcards(value));
}

// Binary search for sorted items that may be mixed with items of another kind. Looking up 25 in
// 10, 20, 30, 40: the middle is index 1, where 20 is a candidate; the right half starts with 30,
// which is too large, and yields -1; the larger of 1 and -1 gives index 1. The object keeps
// references, so vector and comparer must outlive it.
class LookupApproximate {
 public:
  LookupApproximate(const SpreadSheetVector& vector, const LookupComparer& comparer)
      : vector_(vector), comparer_(comparer) {}

  // Reads the item anew at each call; the searches repeat some comparisons instead of storing
  // items.
  int Compare(int32_t index) const { return comparer_.Compare(vector_.GetItem(index)); }

  // The largest item not above the value; the last of a run of equal items.
  int32_t Ascending() {
    const int32_t length = vector_.Length();
    // The binary search may stop on any of several equal items. Looking up 20 in 10, 20, 20, 20,
    // 30 it stops at index 2, and the loop then moves on to index 3.
    int32_t i = AscendingIn(0, length - 1);
    if (i < 0) return -1;
    while (i < length - 1 && Compare(i + 1) == 0) ++i;
    return i;
  }

  // The smallest item not below the value; the first of a run of equal items.
  int32_t Descending() {
    // The mirror case: looking up 20 in 30, 20, 20, 20, 10 stops at index 2 and moves back to
    // index 1. The loop ends at the first item that is not equal, a skipped one included.
    int32_t i = DescendingIn(0, vector_.Length() - 1);
    if (i < 0) return -1;
    while (i > 0 && Compare(i - 1) == 0) --i;
    return i;
  }

 private:
  // The first index after `from`, up to `to`, whose item compares; -1 when none.
  int32_t NextComparing(int32_t from, int32_t to) const {
    // Stays within `to` so that a half already ruled out by the caller is not entered again.
    for (int32_t d = vector_.GetNextItemIndex(from, true); d >= 0 && d <= to;
         d = vector_.GetNextItemIndex(d, true))
      if (Compare(d) != -2) return d;
    return -1;
  }
  int32_t PreviousComparing(int32_t from) const {
    for (int32_t d = from - 1; d >= 1; --d)
      if (Compare(d) != -2) return d;
    return -1;
  }

  // Both ends are inclusive, and -1 means that no item from lo to hi is at or below the value.
  // That -1 is smaller than any index, which lets std::max combine a candidate with the result of
  // the right half.
  int32_t AscendingIn(int32_t lo, int32_t hi) {
    if (lo > hi) return -1;
    // Written as an offset from lo so that the sum of two large indexes cannot overflow.
    const int32_t mid = lo + (hi - lo) / 2;
    switch (Compare(mid)) {
      case -1:
        // The item is above the value, and with ascending order so is what follows it.
        return AscendingIn(lo, mid - 1);
      case 0:
        return mid;
      case 1:
        // The item at mid is below the value and would do, but a later one may be closer. If the
        // right half finds nothing, mid stands.
        return std::max(mid, AscendingIn(mid + 1, hi));
      default: {
        // The middle item is of another kind and tells nothing about the direction, so the next
        // item that compares decides. Looking up 20 in 10, "x", "y", 30: the middle is "x", the
        // next is 30 at index 3, too large, and the left half then gives index 0.
        const int32_t d = NextComparing(mid, hi);
        // Nothing from mid to hi compares, so only the left half can hold the answer.
        if (d < 0) return AscendingIn(lo, mid - 1);
        switch (Compare(d)) {
          case -1:
            // The items between mid and d were all skipped, so the left part may end before mid
            // rather than before d.
            return AscendingIn(lo, mid - 1);
          case 0:
            return d;
          default:
            return vector_.IsAllItems() ? d : std::max(d, AscendingIn(d + 1, hi));
        }
      }
    }
  }

  // The same scheme for descending items, where the candidate is the smallest item not below the
  // value. Looking up 25 in 40, 30, 20, 10: 30 at index 1 is above the value and is kept, the
  // right half starts with 20, which is too small, and the result is index 1.
  int32_t DescendingIn(int32_t lo, int32_t hi) {
    if (lo > hi) return -1;
    // Testing the lower end first returns at once when the range begins with an equal item, which
    // is also the earliest one in it.
    if (Compare(lo) == 0) return lo;
    const int32_t mid = lo + (hi - lo) / 2;
    switch (Compare(mid)) {
      case -1:
        // The item at mid is above the value and qualifies; items further right are smaller and
        // may be nearer to the value.
        return std::max(mid, DescendingIn(mid + 1, hi));
      case 0:
        return mid;
      case 1:
        // The item is already below the value, as are those after it, so only earlier ones can
        // qualify.
        return DescendingIn(lo, mid - 1);
      default: {
        const int32_t d = PreviousComparing(mid);
        if (d < 0) return DescendingIn(mid + 1, hi);
        switch (Compare(d)) {
          case -1:
            return vector_.IsAllItems() ? d : std::max(d, DescendingIn(mid + 1, hi));
          case 0:
            return d;
          default:
            return DescendingIn(lo, d - 1);
        }
      }
    }
  }

  // Borrowed from LookupFind, which holds both for the length of the search.
  const SpreadSheetVector& vector_;
  const LookupComparer& comparer_;
};

// Exact takes items in any order. The other two halve the vector and so give a meaningful position
// only when the items are sorted in the named direction.
enum class LookupMode { Exact, Ascending, Descending };

// The single entry to the three searches. The result is a 0-based position in the vector, or -1,
// which the callers turn into #N/A; no error is set here for a miss.
int32_t LookupFind(Result& sender, Token* source, bool row, const SpreadSheetVector& vector,
                   const Variant& value, LookupMode mode) {
  if (mode == LookupMode::Exact) return LookupExact(sender, source, row, vector, value);
  const LookupComparer comparer(value);
  // An empty vector is turned away here, as is a value without an order, before any index into the
  // vector is computed.
  if (!comparer.CanCompare() || vector.Length() == 0) return -1;
  LookupApproximate search(vector, comparer);
  return mode == LookupMode::Ascending ? search.Ascending() : search.Descending();
}

// Pushes an item found: its error, 0 for an empty item, else its value.
void LookupPushItem(Result& sender, const SpreadSheetVectorValue& item) {
  // The error is tested before the value, since an item in error may carry a value as well.
  if (item.IsError()) {
    sender.SetError(item.ErrorCode);
    return;
  }
  if (LookupIsNull(item.Value)) {
    // This is why a lookup that lands on a blank cell shows 0 and not an empty text.
    sender.AddValue(int32_t{0});
    return;
  }
  sender.AddValue(item.Value);
}

// `index` is the 0-based row or column within the range, not on the sheet. The callers give up as
// soon as they get null.
std::unique_ptr<SpreadSheetVector> LookupCut(Result& sender, Token* token, int32_t index,
                                             bool row) {
  FormulaError error = FormulaError::ecNone;
  std::unique_ptr<SpreadSheetVector> vector =
      row ? sender.ExtractRowFromRange(token, index, error)
          : sender.ExtractColumnFromRange(token, index, error);
  if (error != FormulaError::ecNone) {
    sender.SetError(error);
    return nullptr;
  }
  return vector;
}

// VLOOKUP (`horizontal` off) and HLOOKUP.
void LookupTable(Result& sender, Token* params, bool horizontal) {
  Variant value;
  // An error in the lookup value ends the function before the table is looked at.
  if (!sender.ExtractParameter(value, params, 0)) return;
  LookupOperand table;
  if (!LookupOperandOf(sender, params, 1, table)) return;
  SpreadSheetFormulaTokenDimension dimension;
  if (!LookupDimension(sender, table.Value, dimension)) return;
  double index, approximate;
  // The last argument defaults to an approximate search when it is not there, but an empty one
  // means exact: VLOOKUP(5,A1:C9,2) is ascending and VLOOKUP(5,A1:C9,2,) is exact.
  if (!LookupNumberArg(sender, params, 2, 0, 0, index) ||
      !LookupNumberArg(sender, params, 3, 1, 0, approximate))
    return;
  // The keys are the table's first column for VLOOKUP and its first row for HLOOKUP.
  std::unique_ptr<SpreadSheetVector> keys = LookupCut(sender, table.Value, 0, horizontal);
  if (!keys) return;
  const int32_t found = LookupFind(sender, table.Value, horizontal, *keys, value,
                                   approximate != 0 ? LookupMode::Ascending : LookupMode::Exact);
  // Tested before the result index, so a key that is not found gives #N/A even when the index is
  // out of range as well.
  if (found < 0) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  // A fraction is dropped before the index becomes 0-based: 2.9 gives offset 1, the second column.
  const double offset = std::trunc(index) - 1;
  // Written as a negated comparison so that a value which is not a number is refused too. An index
  // of 0 gives offset -1 and ends here.
  if (!(offset >= 0)) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  // Compared as a double, before the cast below, so a huge index is refused instead of overflowing
  // the integer.
  if (offset >= (horizontal ? dimension.RowCount : dimension.ColumnCount)) {
    sender.SetError(FormulaError::ecRefErr);
    return;
  }
  std::unique_ptr<SpreadSheetVector> results =
      LookupCut(sender, table.Value, static_cast<int32_t>(offset), horizontal);
  if (!results) return;
  // The result vector can be shorter than the key vector, so the position is checked against its
  // own length.
  if (found >= results->Length()) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  LookupPushItem(sender, results->GetItem(found));
}

void fnVLookup(Result& sender, Token* params) {
  LookupTable(sender, params, false);
}
void fnHLookup(Result& sender, Token* params) {
  LookupTable(sender, params, true);
}

// Two forms share one ascending search. With a third argument the result comes from that vector,
// without it from the last row or column of the source.
void fnLookup(Result& sender, Token* params) {
  Variant value;
  if (!sender.ExtractParameter(value, params, 0)) return;
  LookupOperand source;
  if (!LookupOperandOf(sender, params, 1, source)) return;
  SpreadSheetFormulaTokenDimension dimension;
  if (!LookupDimension(sender, source.Value, dimension)) return;
  // A source with more columns than rows is searched along its first row; a square one counts as
  // tall and is searched down its first column.
  const bool wide = dimension.RowCount < dimension.ColumnCount;
  std::unique_ptr<SpreadSheetVector> keys = LookupCut(sender, source.Value, 0, wide);
  if (!keys) return;
  std::unique_ptr<SpreadSheetVector> results;
  // Declared outside the branch because `results` may read tokens on this operand's stack, which
  // has to exist until the item is pushed.
  LookupOperand target;
  if (Result::GetParamsCount(params) > 2) {
    if (!LookupOperandOf(sender, params, 2, target)) return;
    SpreadSheetFormulaTokenDimension d;
    if (!LookupDimension(sender, target.Value, d)) return;
    // The result argument has to be a single row or a single column; a block gives #N/A.
    if (d.RowCount > 1 && d.ColumnCount > 1) {
      sender.SetError(FormulaError::ecNA);
      return;
    }
    const bool row = d.RowCount == 1;
    // A reference is asked for as many items as there are keys, whatever its own length; an array
    // can give no more than it holds.
    if (auto* reference = LookupReferenceOf(target.Value))
      results = reference->ExtractVector(keys->Length(), !row);
    else
      results = LookupCut(sender, target.Value, 0, row);
  } else {
    // The smaller dimension counts the lines across the search direction, so its last index is the
    // result line. A source of 3 rows and 2 columns takes column 1, one of 2 rows and 5 columns
    // takes row 1.
    results = LookupCut(sender, source.Value,
                        std::min(dimension.ColumnCount, dimension.RowCount) - 1, wide);
  }
  if (!results) return;
  // The search comes after the result vector is cut, so an error in that argument is reported
  // ahead of #N/A.
  const int32_t found = LookupFind(sender, source.Value, wide, *keys, value, LookupMode::Ascending);
  if (found < 0 || found >= results->Length()) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  LookupPushItem(sender, results->GetItem(found));
}

void fnMatch(Result& sender, Token* params) {
  Variant value;
  // A lookup value left out is searched for as 0.
  if (!sender.ExtractParameterDef(value, Variant(int32_t{0}), 0, params)) return;
  LookupOperand source;
  if (!LookupOperandOf(sender, params, 1, source)) return;
  SpreadSheetFormulaTokenDimension dimension;
  if (!LookupDimension(sender, source.Value, dimension)) return;
  // A position in a block would be ambiguous, so one dimension has to be 1.
  if (dimension.RowCount > 1 && dimension.ColumnCount > 1) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  double type;
  if (!LookupNumberArg(sender, params, 2, 1, 0, type)) return;
  std::unique_ptr<SpreadSheetVector> keys =
      LookupCut(sender, source.Value, 0, dimension.RowCount < dimension.ColumnCount);
  if (!keys) return;
  // Only the sign of the type counts, and it is not truncated: 0.5 searches ascending just as 1
  // does.
  const LookupMode mode =
      type == 0 ? LookupMode::Exact : (type > 0 ? LookupMode::Ascending : LookupMode::Descending);
  const int32_t found = LookupFind(sender, source.Value, dimension.RowCount < dimension.ColumnCount,
                                   *keys, value, mode);
  if (found < 0) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  // The position is relative to the range and starts at 1: a match in A5 of A5:A9 is index 0 and
  // gives 1.
  sender.AddValue(found + 1);
}

// ---- References -------------------------------------------------------------------------

// The cells a reference stands for, whole rows and columns expanded.
bool LookupBounds(SpreadSheetFormulaReferenceToken* reference, Area& area) {
  if (auto* a = dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(reference)) {
    // The bounds arrive as first row, last row, first column, last column, while an Area is filled
    // as left, top, right, bottom.
    int32_t fr, lr, fc, lc;
    a->GetBounds(fr, lr, fc, lc);
    area = Area{fc, fr, std::min(lc, kMaxColumnIndex), std::min(lr, kMaxRowIndex)};
  } else {
    // A single cell becomes an area of one cell, so callers treat both kinds of reference alike.
    area = Area{reference->ActualColumn(), reference->ActualRow(), reference->ActualColumn(),
                reference->ActualRow()};
  }
  // A relative reference can end up outside the sheet. Checking the left and top edges is enough,
  // because the right and bottom are already clipped or equal to them.
  return area.Left >= 0 && area.Top >= 0 && area.Left <= kMaxColumnIndex &&
         area.Top <= kMaxRowIndex;
}

// The number of areas of the first argument (AREAS); false with the error set.
bool LookupAreaCount(Result& sender, Token* first, int32_t& count) {
  if (!first) {
    sender.SetError(FormulaError::ecNA);
    return false;
  }
  // Each member is evaluated in turn, so an error in any of them becomes the error of the whole
  // function and no count is given.
  if (Token* list = LookupUnionOf(first)) {
    count = 0;
    for (Token* member = list->FirstChild(); member; member = member->Next()) {
      LookupOperand operand;
      if (!LookupOperandOfChain(sender, member->FirstChild(), operand)) return false;
      // A member that is a plain value, such as the 5 in (A1:A2,5), is no area.
      if (!LookupReferenceOf(operand.Value) &&
          !dynamic_cast<SpreadSheetFormulaArrayToken*>(operand.Value) &&
          !dynamic_cast<SpreadSheetFormulaCustomDefinedNameToken*>(operand.Value)) {
        sender.SetError(FormulaError::ecNA);
        return false;
      }
      ++count;
    }
    return true;
  }
  if (dynamic_cast<SpreadSheetFormulaArrayToken*>(first) ||
      dynamic_cast<SpreadSheetFormulaCustomDefinedNameToken*>(first)) {
    // An array or a name counts only when it stands alone; followed by an operator it is part of a
    // calculation.
    if (first->Next()) {
      sender.SetError(FormulaError::ecNA);
      return false;
    }
    count = 1;
    return true;
  }
  LookupOperand operand;
  if (!LookupOperandOfChain(sender, first, operand)) return false;
  // A union by its operator ("A1~B1", as XLS and OpenDocument files store it): its areas.
  if (auto* list = dynamic_cast<SpreadSheetFormulaReferenceListToken*>(operand.Value)) {
    count = 0;
    for (Token* member = list->FirstChild(); member; member = member->Next()) ++count;
    return true;
  }
  // The expression gave a value and not a reference, as in AREAS(5).
  if (!LookupReferenceOf(operand.Value)) {
    sender.SetError(FormulaError::ecNA);
    return false;
  }
  count = 1;
  return true;
}

// On failure LookupAreaCount has already set the error, so nothing is pushed.
void fnAreas(Result& sender, Token* params) {
  int32_t count = 0;
  if (LookupAreaCount(sender, params ? params->FirstChild() : nullptr, count))
    sender.AddValue(count);
}

// A whole number of a value (Int), refused past the 32-bit range.
bool LookupWhole(Result& sender, const Variant& value, double& out) {
  // An empty value keeps this 0, which INDEX reads as a whole row or column.
  double d = 0;
  if (!LookupIsNull(value)) {
    // Converted in a copy, because the conversion writes to its argument.
    Variant v = value;
    if (!sender.ConvertToNumeric(v, true, false)) return false;
    d = ArgumentNumber(v);
  }
  // Truncation goes towards zero: -1.5 gives -1, and -0.5 gives 0.
  out = std::trunc(d);
  // After this test the callers may cast to int32_t without overflow. The negated form also
  // refuses a value that is not a number.
  if (!(std::fabs(out) <= 2147483647.0)) {
    sender.SetError(FormulaError::ecNUM);
    return false;
  }
  return true;
}

// First counts the areas, then reads the three numbers, picks the area and cuts the cell, row or
// column from it. A reference source gives a reference back, so the result can still be used where
// a position is needed; arrays and single values give values.
void fnIndex(Result& sender, Token* params) {
  Token* first = params ? params->FirstChild() : nullptr;
  int32_t areas = 0;
  if (!LookupAreaCount(sender, first, areas)) return;
  Variant rowValue, columnValue, areaValue;
  // Row and column default to 0, meaning the whole extent, and the area to 1, so INDEX(A1:C3,2) is
  // the second row, A2:C2.
  if (!sender.ExtractParameterDef(rowValue, Variant(int32_t{0}), 1, params) ||
      !sender.ExtractParameterDef(columnValue, Variant(int32_t{0}), 2, params) ||
      !sender.ExtractParameterDef(areaValue, Variant(int32_t{1}), 3, params))
    return;
  double row, column, area;
  if (!LookupWhole(sender, rowValue, row) || !LookupWhole(sender, columnValue, column) ||
      !LookupWhole(sender, areaValue, area))
    return;
  // The upper limit of the area is tested before its lower one, and the errors differ: an area too
  // high is #REF!, one below 1 is #VALUE!.
  if (row < 0 || column < 0 || area > areas) {
    sender.SetError(FormulaError::ecRefErr);
    return;
  }
  if (area < 1) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  LookupOperand operand;
  if (Token* list = LookupUnionOf(first)) {
    // The area number starts at 1 and GetParam at 0. The member is a parameter token, and the
    // expression to evaluate is its child.
    Token* member = Result::GetParam(list->FirstChild(), static_cast<int32_t>(area) - 1);
    if (!member) {
      sender.SetError(FormulaError::ecRefErr);
      return;
    }
    if (!LookupOperandOfChain(sender, member->FirstChild(), operand)) return;
  } else {
    if (!LookupOperandOfChain(sender, first, operand)) return;
    // An area of a union by its operator; the list stays on the operand's stack.
    if (auto* list = dynamic_cast<SpreadSheetFormulaReferenceListToken*>(operand.Value)) {
      operand.Value = Result::GetParam(list->FirstChild(), static_cast<int32_t>(area) - 1);
      if (!operand.Value) {
        sender.SetError(FormulaError::ecRefErr);
        return;
      }
    }
  }
  auto* array = dynamic_cast<SpreadSheetFormulaArrayToken*>(operand.Value);
  // Reached when the chosen member of a union is an array, as with area 2 of (A1:A2,{1,2}).
  if (array && area > 1) {
    sender.SetError(FormulaError::ecRefErr);
    return;
  }
  SpreadSheetFormulaTokenDimension dimension;
  if (!LookupDimension(sender, operand.Value, dimension)) return;
  auto* reference = LookupReferenceOf(operand.Value);
  // With both numbers 0 the source is returned whole, as a reference, or as the evaluated token
  // itself.
  if (row == 0 && column == 0) {
    if (reference) {
      Area bounds;
      if (!LookupBounds(reference, bounds)) {
        sender.SetError(FormulaError::ecRefErr);
        return;
      }
      AddReferenceToResult(sender, reference->ReferencedView(), bounds);
    } else if (operand.Stack) {
      bool owned = false;
      // The token lives on the operand's stack, which ends with this function, so it is taken off
      // first. `owned` tells whether the sender must take over its lifetime or only refer to it.
      Token* token = operand.Stack->ExtractToken(operand.Value, owned);
      if (owned)
        sender.AddTemporary(std::unique_ptr<Token>(token));
      else
        sender.Add(token);
    } else {
      sender.Add(operand.Value);
    }
    return;
  }
  // Still compared as doubles; the casts that follow are within the dimension and so within range.
  if (row > dimension.RowCount || column > dimension.ColumnCount) {
    sender.SetError(FormulaError::ecRefErr);
    return;
  }
  const int32_t r = static_cast<int32_t>(row), c = static_cast<int32_t>(column);
  if (reference) {
    Area bounds;
    if (!LookupBounds(reference, bounds)) {
      sender.SetError(FormulaError::ecRefErr);
      return;
    }
    Area target = bounds;
    // A zero leaves that direction at full extent. INDEX(B2:D5,2,0) sets Top and Bottom to 1 + 2 -
    // 1 = 2 and leaves the columns, which is B3:D3.
    if (r >= 1) target.Top = target.Bottom = bounds.Top + r - 1;
    if (c >= 1) target.Left = target.Right = bounds.Left + c - 1;
    AddReferenceToResult(sender, reference->ReferencedView(), target);
    return;
  }
  if (array) {
    FormulaError error = FormulaError::ecNone;
    // Both numbers are given, so a single element is read, with the 1-based numbers turned into
    // 0-based ones.
    if (r >= 1 && c >= 1) {
      Variant value;
      array->GetValueAsArrayItem(r - 1, c - 1, value, error);
      if (error != FormulaError::ecNone)
        sender.SetError(error);
      else
        sender.AddValue(value);
      return;
    }
    // Exactly one of r and c is 0 here, since the case of both was handled above, so the index
    // that is used is at least 0.
    std::unique_ptr<SpreadSheetFormulaArrayToken> part =
        r == 0 ? array->ExtractColumnAsArray(c - 1, error) : array->ExtractRowAsArray(r - 1, error);
    if (error != FormulaError::ecNone) {
      sender.SetError(error);
      return;
    }
    sender.AddTemporary(std::move(part));
    return;
  }
  // A single value counts as a 1 x 1 array.
  Variant value;
  FormulaError error = FormulaError::ecNone;
  operand.Value->GetValue(value, error);
  if (error != FormulaError::ecNone)
    sender.SetError(error);
  else
    sender.AddValue(value);
}

// Moves and resizes a reference without reading its cells. The offsets are counted from the top
// left cell of the first argument.
void fnOffset(Result& sender, Token* params) {
  Token* first = params ? params->FirstChild() : nullptr;
  // Of a union only the first area is used; the second step goes from the parameter token to its
  // expression.
  if (Token* list = LookupUnionOf(first))
    first = list->FirstChild() ? list->FirstChild()->FirstChild() : nullptr;
  LookupOperand operand;
  if (!LookupOperandOfChain(sender, first, operand)) return;
  SpreadSheetFormulaTokenDimension dimension;
  if (!LookupDimension(sender, operand.Value, dimension)) return;
  double rows, columns, height, width;
  // Height and width fall back to the size of the reference both when absent and when empty, so
  // OFFSET(A1:B3,1,0) keeps 3 rows and 2 columns.
  if (!LookupNumberArg(sender, params, 1, 0, 0, rows) ||
      !LookupNumberArg(sender, params, 2, 0, 0, columns) ||
      !LookupNumberArg(sender, params, 3, dimension.RowCount, dimension.RowCount, height) ||
      !LookupNumberArg(sender, params, 4, dimension.ColumnCount, dimension.ColumnCount, width))
    return;
  rows = std::trunc(rows);
  columns = std::trunc(columns);
  height = std::trunc(height);
  width = std::trunc(width);
  // Tested after truncation, so a height of 0.5 is refused as well.
  if (height == 0 || width == 0) {
    sender.SetError(FormulaError::ecRefErr);
    return;
  }
  auto* reference = LookupReferenceOf(operand.Value);
  Area bounds;
  // An array or a value has no place on a sheet to move from.
  if (!reference || !LookupBounds(reference, bounds)) {
    sender.SetError(FormulaError::ecRefErr);
    return;
  }
  // The corners are worked out in doubles, so large offsets cannot overflow before the limits are
  // checked.
  const double left = bounds.Left + columns, top = bounds.Top + rows;
  // A negative size extends to the left or upwards and includes the starting cell.
  // OFFSET(D4,0,0,-2,1) has top 3 and bottom 3 - 2 + 1 = 2, which after ordering is D3:D4.
  const double right = width > 0 ? left + width - 1 : left + width + 1;
  const double bottom = height > 0 ? top + height - 1 : top + height + 1;
  const double l = std::min(left, right), r = std::max(left, right);
  const double t = std::min(top, bottom), b = std::max(top, bottom);
  // A rectangle off the sheet is a reference error.
  if (l < 0 || t < 0 || r > kMaxColumnIndex || b > kMaxRowIndex) {
    sender.SetError(FormulaError::ecRefErr);
    return;
  }
  // The corners are whole numbers within the sheet by now, so the casts are exact.
  AddReferenceToResult(sender, reference->ReferencedView(),
                       Area{static_cast<int32_t>(l), static_cast<int32_t>(t),
                            static_cast<int32_t>(r), static_cast<int32_t>(b)});
}

// Parses the text as a small formula and accepts it only when it is one reference and nothing
// else.
void fnIndirect(Result& sender, Token* params) {
  const core::String text = sender.ExtractStringParameter(params, 0);
  if (!sender.Validate()) return;
  double a1;
  if (!LookupNumberArg(sender, params, 1, 1, 0, a1)) return;
  if (text.empty()) {
    sender.SetError(FormulaError::ecRefErr);
    return;
  }
  // A text that spells an error value returns that error itself, so INDIRECT("#N/A") gives #N/A
  // and not #REF!.
  for (FormulaError code :
       {FormulaError::ecNull, FormulaError::ecDivByZero, FormulaError::ecValue,
        FormulaError::ecRefErr, FormulaError::ecName, FormulaError::ecNUM, FormulaError::ecNA})
    if (platform::text::CompareText(text, ErrorCodeToText(code)) == 0) {
      sender.SetError(code);
      return;
    }
  SpreadSheetCustomFormula* owner = sender.Owner();
  SpreadSheetCustomFormulaController* controller = owner ? owner->Controller() : nullptr;
  // The parser comes from the controller of the formula, so without an owner or a controller there
  // is none and the result is #REF!.
  std::unique_ptr<SpreadSheetAbstractFormulaParser> parser =
      controller ? controller->CreateParser() : nullptr;
  if (!parser) {
    sender.SetError(FormulaError::ecRefErr);
    return;
  }
  // The notation has to be set before parsing. A second argument of FALSE, or an empty one,
  // selects R1C1.
  parser->FormatSettings().R1C1Reference = a1 == 0;
  // A reference without a sheet name is on the formula's own sheet.
  SpreadSheetFakeFormula formula(controller, owner->View());
  // Relative parts such as R[1]C are counted from the cell of the calling formula, so the
  // temporary formula takes over its anchor.
  formula.SetAnchor(owner->AnchorRow(), owner->AnchorColumn());
  auto* reference = parser->ParseFormula(u"=" + text, &formula) && formula.ErrorIndex() == 0
                        ? LookupReferenceOf(formula.Tokens())
                        : nullptr;
  LinkedObject* sheet = nullptr;
  Area area;
  // A1+1 parses without error but has more than one token and is refused. GetArea then supplies
  // the sheet and the cells.
  if (!reference || reference->Next() || reference->HasChildren() ||
      !reference->GetArea(sheet, area)) {
    sender.SetError(FormulaError::ecRefErr);
    return;
  }
  // The reference is added with its own sheet and area and not as a token, since the parsed tokens
  // belong to the temporary formula.
  AddReferenceToResult(sender, sheet ? sheet : owner->View(), area);
}

// ADDRESS within the sheet's limits of 1,048,576 rows and 16,384 columns.
void fnAddress(Result& sender, Token* params) {
  // Row and column default to 0, which the range check below refuses, so leaving one out gives
  // #VALUE!.
  double row, column, kind, a1;
  if (!LookupNumberArg(sender, params, 0, 0, 0, row) ||
      !LookupNumberArg(sender, params, 1, 0, 0, column) ||
      !LookupNumberArg(sender, params, 2, 1, 1, kind) ||
      !LookupNumberArg(sender, params, 3, 1, 1, a1))
    return;
  Variant sheetValue;
  if (!sender.ExtractParameterDef(sheetValue, Variant(core::String()), 4, params)) return;
  row = std::trunc(row);
  column = std::trunc(column);
  kind = std::trunc(kind);
  // The negated ranges also refuse values that are not numbers, and they make the casts below
  // exact.
  if (!(row >= 1 && row <= kMaxRowIndex + 1) || !(column >= 1 && column <= kMaxColumnIndex + 1) ||
      !(kind >= 1 && kind <= 4)) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  const bool r1c1 = a1 == 0;
  const bool rowAbsolute = kind <= 2;
  // For row 2 and column 3 the kinds 1 to 4 give $C$2, C$2, $C2 and C2.
  const bool columnAbsolute = kind == 1 || kind == 3;
  const int32_t r = static_cast<int32_t>(row) - 1, c = static_cast<int32_t>(column) - 1;
  // Relative parts are offsets from origin 0; R1C1 writes them as the numbers given.
  const SpreadSheetReference rowRef =
      rowAbsolute ? SpreadSheetReference(r, true) : SpreadSheetReference(r1c1 ? r + 1 : r, false);
  // A relative column 3 is stored as 2 for A1 notation, two columns from the origin and so C, but
  // as 3 for R1C1, which writes the offset itself as C[3].
  const SpreadSheetReference columnRef = columnAbsolute
                                             ? SpreadSheetReference(c, true)
                                             : SpreadSheetReference(r1c1 ? c + 1 : c, false);
  // A sheet given as a number is turned into text with the decimal separator of the formula's
  // settings.
  const core::String sheetText =
      LookupIsNull(sheetValue)
          ? core::String()
          : FormulaValueToText(sheetValue, sender.FormatSettings().DecimalSeparator());
  // A sheet name with a space has to be quoted in a reference, so the presence of a space is
  // passed along with the name.
  const core::String prefix = SpreadSheetReferenceAsString::BuildViewReference(
      sheetText,
      sheetText.find(u' ') != core::String::npos ? DefaultBoolean::bTrue : DefaultBoolean::bFalse);
  core::String text;
  SpreadSheetReferenceAsString::Build(text, prefix, r1c1, 0, 0, columnRef, rowRef);
  sender.AddValue(std::move(text));
}

// ROW (`column` off) and COLUMN.
void LookupRowColumn(Result& sender, Token* params, bool column) {
  SpreadSheetCustomFormula* owner = sender.Owner();
  // Without an argument the formula's own cell is meant: COLUMN() in C5 gives 3.
  if (Result::GetParamsCount(params) == 0 || !params->FirstChild()) {
    if (!owner) {
      sender.SetError(FormulaError::ecValue);
      return;
    }
    sender.AddValue((column ? owner->AnchorColumn() : owner->AnchorRow()) + 1);
    return;
  }
  LookupOperand operand;
  if (!LookupOperandOf(sender, params, 0, operand)) return;
  auto* reference = LookupReferenceOf(operand.Value);
  Area bounds;
  // A computed value or an array has no position, so ROW(5) is #VALUE!.
  if (!reference || !LookupBounds(reference, bounds)) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  // A range answers with its first row or column: ROW(B3:C9) gives 3.
  sender.AddValue((column ? bounds.Left : bounds.Top) + 1);
}

void fnRow(Result& sender, Token* params) {
  LookupRowColumn(sender, params, false);
}
void fnColumn(Result& sender, Token* params) {
  LookupRowColumn(sender, params, true);
}

// ROWS (`columns` off) and COLUMNS.
void LookupCount(Result& sender, Token* params, bool columns) {
  LookupOperand operand;
  if (!LookupOperandOf(sender, params, 0, operand)) return;
  // A plain value has no dimension to read, so it counts as one row and one column if it is a
  // number: ROWS(5) is 1 and ROWS("a") is #VALUE!.
  if (!LookupReferenceOf(operand.Value) &&
      !dynamic_cast<SpreadSheetFormulaArrayToken*>(operand.Value)) {
    Variant value;
    FormulaError error = FormulaError::ecNone;
    operand.Value->GetValue(value, error);
    if (error != FormulaError::ecNone) {
      sender.SetError(error);
      return;
    }
    if (!LookupIsNumber(value)) {
      sender.SetError(FormulaError::ecValue);
      return;
    }
    sender.AddValue(int32_t{1});
    return;
  }
  SpreadSheetFormulaTokenDimension dimension;
  if (!LookupDimension(sender, operand.Value, dimension)) return;
  sender.AddValue(columns ? dimension.ColumnCount : dimension.RowCount);
}

void fnRows(Result& sender, Token* params) {
  LookupCount(sender, params, false);
}
void fnColumns(Result& sender, Token* params) {
  LookupCount(sender, params, true);
}

void fnFormulaText(Result& sender, Token* params) {
  Token* first = params ? params->FirstChild() : nullptr;
  // The argument is not evaluated, so an expression that would yield a reference, such as
  // OFFSET(A1,1,0), gives #N/A.
  auto* reference = first && !first->Next() ? LookupReferenceOf(first) : nullptr;
  Area bounds;
  auto* view = reference ? ViewDataOf(reference->ReferencedView()) : nullptr;
  // The view is tested first: it is null whenever the reference is, and LookupBounds must not be
  // given a null reference.
  if (!view || !LookupBounds(reference, bounds)) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  // Only the top left cell of a range is looked at. The call takes the row first, whereas an Area
  // lists the column side first.
  const ISpreadSheetCellData* cell = view->GetCellData(bounds.Top, bounds.Left);
  if (!cell || cell->DataType() != SpreadSheetCellDataType::cdtFormula || !cell->Formula()) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  sender.AddValue(cell->Formula()->AsText());
}

// ---- CHOOSE and TRANSPOSE ---------------------------------------------------------------

// A value of an evaluated operand at a position, single rows and columns repeated; #N/A
// past a longer dimension.
void LookupBroadcast(Token* token, const SpreadSheetFormulaTokenDimension& dimension, int32_t row,
                     int32_t column, Variant& value, FormulaError& error) {
  error = FormulaError::ecNone;
  // A single value fills each position of the result.
  if (dimension.Count() == 1) {
    token->GetValueAsArrayItem(0, 0, value, error);
    return;
  }
  // Each direction is repeated on its own: a 1 x 3 operand read at row 4, column 2 gives its
  // element 0, 2.
  const int32_t r = dimension.RowCount == 1 ? 0 : row;
  const int32_t c = dimension.ColumnCount == 1 ? 0 : column;
  // Only a dimension of 1 is repeated. An operand of 2 rows read at row 2 has no element there.
  if (r >= dimension.RowCount || c >= dimension.ColumnCount) {
    value = Variant(ErrorCodeToText(FormulaError::ecNA));
    error = FormulaError::ecNA;
    return;
  }
  token->GetValueAsArrayItem(r, c, value, error);
}

// Makes a new token for one array element, with an empty value turned into 0. The caller becomes
// responsible for it; both callers hand it straight to AddElement.
Token* LookupElementToken(const Variant& value, FormulaError error) {
  if (error != FormulaError::ecNone) return new SpreadSheetFormulaErrorValueToken(error);
  if (LookupIsNull(value)) return new SpreadSheetFormulaVariantToken(Variant(int32_t{0}));
  return new SpreadSheetFormulaVariantToken(value);
}

// CHOOSE in an array formula with an index of several elements.
bool LookupChooseArray(Result& sender, Token* params, int32_t valueCount) {
  // False means that nothing was pushed and fnChoose should go on with a single index; true means
  // that a result or an error is on the sender.
  SpreadSheetCustomFormula* owner = sender.Owner();
  if (!owner || !owner->IsArrayFormula()) return false;
  std::unique_ptr<Result> indexStack = owner->EvaluateChain(params->FirstChild());
  // A failed index is not reported here. The ordinary path evaluates it again and sets the error.
  if (!indexStack->Validate() || !indexStack->LastItem()) return false;
  FormulaError error = FormulaError::ecNone;
  Token* index = indexStack->LastItem();
  const SpreadSheetFormulaTokenDimension indexDimension = index->GetDimension(error);
  if (error != FormulaError::ecNone || indexDimension.Count() < 2) return false;
  // Holds one evaluated choice. Its error is kept apart and not raised, so it shows only in the
  // elements that select this choice.
  struct Choice {
    std::unique_ptr<Result> Stack;
    FormulaError Error = FormulaError::ecNone;
    SpreadSheetFormulaTokenDimension Dimension;
  };
  std::vector<Choice> choices(static_cast<size_t>(valueCount));
  SpreadSheetFormulaTokenDimension dimension = indexDimension;
  Token* param = params->Next();
  // Every choice is evaluated, selected or not, since the size of the result is the largest row
  // count and column count among the index and the choices.
  for (Choice& choice : choices) {
    choice.Stack = owner->EvaluateChainAsArray(param->FirstChild());
    param = param->Next();
    choice.Error = choice.Stack->ErrorCode();
    if (choice.Error == FormulaError::ecNone && !choice.Stack->LastItem())
      choice.Error = FormulaError::ecValue;
    if (choice.Error != FormulaError::ecNone) continue;
    choice.Dimension = choice.Stack->LastItem()->GetDimension(choice.Error);
    if (choice.Error != FormulaError::ecNone) continue;
    dimension.RowCount = std::max(dimension.RowCount, choice.Dimension.RowCount);
    dimension.ColumnCount = std::max(dimension.ColumnCount, choice.Dimension.ColumnCount);
  }
  // The size is checked before any element is created.
  if (dimension.Count() > kMaxFormulaArrayElements) {
    sender.SetError(FormulaError::ecNUM);
    return true;
  }
  const int32_t limit = std::min(254, valueCount);
  auto array = std::make_unique<SpreadSheetFormulaArrayToken>();
  for (int32_t r = 0; r < dimension.RowCount; ++r) {
    if (r > 0) array->AddRowSeparator();
    for (int32_t c = 0; c < dimension.ColumnCount; ++c) {
      Variant value;
      FormulaError elementError;
      // The index and the choice are both stretched to the result's size.
      // CHOOSE({1,2},A1:A3,B1:B3) gives 3 rows and 2 columns; at row 2, column 1 the index repeats
      // its row and gives 2, and the second choice repeats its column and gives B3.
      LookupBroadcast(index, indexDimension, r, c, value, elementError);
      double i = 0;
      if (elementError == FormulaError::ecNone) {
        // TRUE selects the first choice. A text is not converted here and gives #VALUE! in its
        // element.
        if (value.Type() == VariantType::Boolean || LookupIsNumber(value) || LookupIsNull(value))
          i = std::trunc(ArgumentNumber(value));
        else
          elementError = FormulaError::ecValue;
      }
      // An index out of range spoils its own element only; the rest of the array is still filled.
      if (elementError == FormulaError::ecNone && !(i >= 1 && i <= limit))
        elementError = FormulaError::ecValue;
      if (elementError == FormulaError::ecNone) {
        // The index starts at 1 and the vector at 0.
        const Choice& choice = choices[static_cast<size_t>(i) - 1];
        if (choice.Error != FormulaError::ecNone)
          elementError = choice.Error;
        else
          LookupBroadcast(choice.Stack->LastItem(), choice.Dimension, r, c, value, elementError);
      }
      array->AddElement(LookupElementToken(value, elementError));
    }
  }
  sender.AddTemporary(std::move(array));
  return true;
}

void fnChoose(Result& sender, Token* params) {
  // The first parameter is the index and not a choice.
  const int32_t valueCount = Result::GetParamsCount(params) - 1;
  // The array form is tried first and declines when the formula is no array formula or the index
  // is a single value.
  if (valueCount >= 1 && LookupChooseArray(sender, params, valueCount)) return;
  double index;
  if (!LookupNumberArg(sender, params, 0, 0, 0, index)) return;
  const double i = std::floor(index);
  // Refuses an index of 0 or below, one past the last choice, and one that is not a number.
  if (!(i >= 1 && i <= 254 && i <= valueCount)) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  // Parameter 0 is the index itself, so choice number i is parameter i with no adjustment.
  Token* param = Result::GetParam(params, static_cast<int32_t>(i));
  // A choice left empty, as in CHOOSE(1,,5), gives 0.
  if (!param->FirstChild()) {
    sender.AddValue(int32_t{0});
    return;
  }
  // Only the selected choice is evaluated, directly on the sender's stack, unlike in the array
  // form.
  CalculateChain(param->FirstChild(), sender, true);
}

void fnTranspose(Result& sender, Token* params) {
  SpreadSheetCustomFormula* owner = sender.Owner();
  // The result covers several cells, so outside an array formula the function gives #VALUE!.
  if (!owner || !owner->IsArrayFormula()) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  LookupOperand operand;
  if (!LookupOperandOf(sender, params, 0, operand)) return;
  SpreadSheetFormulaTokenDimension dimension;
  if (!LookupDimension(sender, operand.Value, dimension)) return;
  if (dimension.Count() > kMaxFormulaArrayElements) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  auto array = std::make_unique<SpreadSheetFormulaArrayToken>();
  // The outer loop runs over the source's columns, which become the rows of the result, and the
  // reads below swap the two indexes. A source of 2 rows and 3 columns gives 3 rows and 2 columns,
  // with element 2, 0 taken from source 0, 2.
  for (int32_t r = 0; r < dimension.ColumnCount; ++r) {
    if (r > 0) array->AddRowSeparator();
    for (int32_t c = 0; c < dimension.RowCount; ++c) {
      Variant value;
      FormulaError error = FormulaError::ecNone;
      operand.Value->GetValueAsArrayItem(c, r, value, error);
      // An error in one cell becomes an error element and does not stop the others.
      array->AddElement(LookupElementToken(value, error));
    }
  }
  sender.AddTemporary(std::move(array));
}

// ---- Registration -----------------------------------------------------------------------

// The parameter declarations of the family.
void LookupKinds(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds,
                 std::initializer_list<Kind> list) {
  // The count is taken from the list, so the two cannot disagree.
  kinds.assign(list.begin(), list.end());
  count = static_cast<int32_t>(kinds.size());
}
void LookupAddressParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  LookupKinds(count, kinds,
              {Kind::fpkValue, Kind::fpkValue, Kind::fpkNonRequiredValue, Kind::fpkNonRequiredValue,
               Kind::fpkNonRequiredValue});
}
// Shared by AREAS, COLUMNS, ROWS and TRANSPOSE.
void LookupOneArray(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  LookupKinds(count, kinds, {Kind::fpkArray});
}
// The index is followed by an open number of choices; fnChoose itself refuses an index above 254.
void LookupChooseParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  LookupKinds(count, kinds, {Kind::fpkValue, Kind::fpkUnlimited});
}
// The argument is optional because ROW() and COLUMN() refer to the formula's own cell.
void LookupOptionalValue(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  LookupKinds(count, kinds, {Kind::fpkNonRequiredValue});
}
void LookupOneValue(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  LookupKinds(count, kinds, {Kind::fpkValue});
}
// VLOOKUP and HLOOKUP take the same arguments, the last of which may be left out.
void LookupTableParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  LookupKinds(count, kinds,
              {Kind::fpkValue, Kind::fpkArray, Kind::fpkValue, Kind::fpkNonRequiredValue});
}
void LookupIndexParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  LookupKinds(
      count, kinds,
      {Kind::fpkArray, Kind::fpkValue, Kind::fpkNonRequiredValue, Kind::fpkNonRequiredValue});
}
void LookupIndirectParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  LookupKinds(count, kinds, {Kind::fpkValue, Kind::fpkNonRequiredValue});
}
// The optional third array selects the form of LOOKUP with a separate result vector.
void LookupLookupParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  LookupKinds(count, kinds, {Kind::fpkValue, Kind::fpkArray, Kind::fpkNonRequiredArray});
}
void LookupMatchParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  LookupKinds(count, kinds, {Kind::fpkValue, Kind::fpkArray, Kind::fpkNonRequiredValue});
}
void LookupOffsetParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  LookupKinds(count, kinds,
              {Kind::fpkValue, Kind::fpkValue, Kind::fpkValue, Kind::fpkNonRequiredValue,
               Kind::fpkNonRequiredValue});
}

// One row of the registration table. The rows are filled by position, so a change in the order of
// the fields has to be made in each of them.
struct LookupEntry {
  const char16_t* Resource;
  const char16_t* Name;
  uint16_t Biff;
  int32_t Prefix;
  // Null for a function that is registered by name but has no calculation here; its Params are
  // null as well.
  void (*Proc)(Result&, Token*);
  SpreadSheetFunctionParamInfo Params;
  SpreadSheetFunctionResultKind ResultKind;
  bool Available;
};

}  // namespace

// Adds the whole family to the repository, which is a single shared instance.
void RegisterLookupFunctions() {
  using RK = SpreadSheetFunctionResultKind;
  static const LookupEntry kEntries[] = {
      {u"sfnADDRESS", u"ADDRESS", 219, 0, fnAddress, LookupAddressParams, RK::frkValue, false},
      {u"sfnAREAS", u"AREAS", 75, 0, fnAreas, LookupOneArray, RK::frkValue, false},
      {u"sfnCHOOSE", u"CHOOSE", 100, 0, fnChoose, LookupChooseParams, RK::frkParamValue, true},
      {u"sfnCOLUMN", u"COLUMN", 9, 0, fnColumn, LookupOptionalValue, RK::frkValue, false},
      {u"sfnCOLUMNS", u"COLUMNS", 77, 0, fnColumns, LookupOneArray, RK::frkValue, false},
      {u"sfnFORMULATEXT", u"FORMULATEXT", kNoBiffFunctionToken, 1, fnFormulaText, LookupOneValue,
       RK::frkValue, false},
      {u"sfnGETPIVOTDATA", u"GETPIVOTDATA", 358, 0, nullptr, nullptr, RK::frkValue, true},
      {u"sfnHLOOKUP", u"HLOOKUP", 101, 0, fnHLookup, LookupTableParams, RK::frkValue, false},
      {u"sfnHYPERLINK", u"HYPERLINK", 359, 0, nullptr, nullptr, RK::frkValue, true},
      {u"sfnINDEX", u"INDEX", 29, 0, fnIndex, LookupIndexParams, RK::frkValue, false},
      {u"sfnINDIRECT", u"INDIRECT", 148, 0, fnIndirect, LookupIndirectParams, RK::frkValue, false},
      {u"sfnLOOKUP", u"LOOKUP", 28, 0, fnLookup, LookupLookupParams, RK::frkValue, false},
      {u"sfnMATCH", u"MATCH", 64, 0, fnMatch, LookupMatchParams, RK::frkValue, false},
      {u"sfnOFFSET", u"OFFSET", 78, 0, fnOffset, LookupOffsetParams, RK::frkArray, false},
      {u"sfnROW", u"ROW", 8, 0, fnRow, LookupOptionalValue, RK::frkValue, false},
      {u"sfnROWS", u"ROWS", 76, 0, fnRows, LookupOneArray, RK::frkValue, false},
      {u"sfnRTD", u"RTD", 379, 0, nullptr, nullptr, RK::frkValue, true},
      {u"sfnTRANSPOSE", u"TRANSPOSE", 83, 0, fnTranspose, LookupOneArray, RK::frkArray, false},
      {u"sfnVLOOKUP", u"VLOOKUP", 102, 0, fnVLookup, LookupTableParams, RK::frkValue, false},
  };
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  for (const LookupEntry& e : kEntries) {
    // The displayed name is registered under the same resource key that the repository entry uses,
    // before that entry is added.
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    repository.Add(e.Resource, e.Proc, e.Params, e.ResultKind, e.Biff,
                   SpreadSheetFunctionType::ftLookupAndReference, {}, e.Prefix, e.Available);
  }
}

}  // namespace qv::sheet
