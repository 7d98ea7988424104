// Formulas (limits, evaluation, results, array cells) and the controller (the list, the
// recalculation pass, circular chains, iteration, array formulas and cell reads).
#include "spreadsheet/formulas/formulas.h"

#include <atomic>
#include <stdexcept>
#include <typeinfo>

#include "core/resource_strings.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formulas/calculation_monitor.h"
#include "spreadsheet/formulas/formula_parser.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

using core::String;
using core::StringView;
using core::Variant;

namespace formulas_detail {

// Passes are numbered across every controller of the process, so a number seen once never
// comes back with another workbook.
uint64_t NextCalculationPass() {
  // The pre-increment makes the first number 1, so 0 is not handed out until the counter wraps.
  // The atomic add gives two threads that ask at the same moment different numbers.
  static std::atomic<uint64_t> next{0};
  return ++next;
}

// The keys are looked up by name in this file: the first by CheckCircularReferences, the second by
// CircularReferencePathsAsString and the last by ParseFormulaOrRaise. A key changed here has to
// change there too.
const core::ResourceStringEntry kFormulaTexts[] = {
    {u"sqeErrorCircularMessage",
     u"Warning\r\nOne or more formulas contain a circular reference and may not calculate "
     u"correctly. Circular references are any references within a formula that depend upon the "
     u"results of that same formula. For example, a cell that refers to its own value or a cell "
     u"that refers to another cell which depends on the original cell's value both contain "
     u"circular references.\r\n\r\nClick OK to create a circular reference and continue."},
    {u"sqeErrorCircularPathPrefix", u"The "},
    {u"sqeErrorInvalidReference", u"The \"%s\" reference at position %d is invalid"},
};

// The static initializer runs its lambda once per process, however many callers there are. Both
// the controller's constructor and ParseFormulaOrRaise call it, since the second can be reached
// without a controller and still needs the texts for its error.
void RegisterFormulaTexts() {
  static const bool done = [] {
    SpreadSheetResources().Register(kFormulaTexts, std::size(kFormulaTexts));
    return true;
  }();
  (void)done;
}

// Past this many nested formula reads, the formula that is needed is calculated first
// from the controller's work list and the outer evaluation is retried, so a long chain
// of formulas never exhausts the native stack.
constexpr int32_t kMaxNativeFormulaDepth = 400;

// Thrown to unwind to the work list; never leaves the controller.
struct FormulaDeferral {
  // The formula whose read was refused at the depth bound. RunWorkList puts it on top of its list,
  // so it is calculated before the evaluation that was unwound is tried again.
  SpreadSheetCustomFormula* Formula;
};

// The largest iteration count whose nested evaluations stay within the native stack.
constexpr int32_t kMaxIterationCount = 1001;

// Used by a formula that has no controller. The object is allocated once and never deleted, so
// formulas destroyed late in the shutdown of the process can still refer to it.
const SpreadSheetFormatSettings& DefaultSettings() {
  static const SpreadSheetFormatSettings* settings = new SpreadSheetFormatSettings;
  return *settings;
}

// The casts also accept derived classes, so the exact type thrown need not be listed. Faults of
// range, size or memory give the number error, while the rest falls through: std::out_of_range
// becomes ecNUM, but std::invalid_argument becomes ecValue.
FormulaError ErrorOfException(const std::exception& e) {
  if (dynamic_cast<const std::range_error*>(&e) || dynamic_cast<const std::overflow_error*>(&e) ||
      dynamic_cast<const std::underflow_error*>(&e) || dynamic_cast<const std::out_of_range*>(&e) ||
      dynamic_cast<const std::length_error*>(&e) || dynamic_cast<const std::domain_error*>(&e) ||
      dynamic_cast<const std::bad_alloc*>(&e) ||
      dynamic_cast<const core::ArgumentOutOfRangeException*>(&e))
    return FormulaError::ecNUM;
  return FormulaError::ecValue;
}

}  // namespace formulas_detail

// ---- Formula ------------------------------------------------------------------------------

SpreadSheetCustomFormula::SpreadSheetCustomFormula(SpreadSheetCustomFormulaController* controller)
    : controller_(controller) {
  UpdateAnchorAndBounds();
}

SpreadSheetCustomFormula::~SpreadSheetCustomFormula() {
  // The result goes before the tokens because it can hold items it does not own (StoreResult asks
  // IsOwned), which may belong to the chain. A controller destroyed earlier has set controller_ to
  // null, so the removal is skipped then.
  resultValue_.reset();
  DestroyTokens();
  if (controller_) controller_->Remove(this);
}

// The side part holds what few formulas need and is made on first use. A reference taken from here
// dies when DropEmptyExtra frees the part, so it must not be kept across a call that may do so.
SpreadSheetCustomFormula::Extra& SpreadSheetCustomFormula::MakeExtra() {
  if (!extra_) extra_ = std::make_unique<Extra>();
  return *extra_;
}

void SpreadSheetCustomFormula::DropEmptyExtra() {
  // An array formula keeps its side part even when empty: during an evaluation EvaluateChain holds
  // a reference to the CalculatingSubResult slot inside it, and freeing the part would leave that
  // reference dangling.
  if (extra_ && !isArrayFormula_ && extra_->Empty()) extra_.reset();
}

void SpreadSheetCustomFormula::SetSourceText(String text) {
  sourceTextPrinted_ = false;
  // Clearing a text that was never kept needs no side part. Without this test one would be
  // allocated here only to be dropped again two lines below.
  if (text.empty() && !extra_) return;
  MakeExtra().SourceText = std::move(text);
  DropEmptyExtra();
}

// The stored value lives in one of two places: in cachedResultValue_ while storedInCache_ is set,
// otherwise in the side part. Read it through this method, since a look at either place alone
// misses the other case.
const Variant& SpreadSheetCustomFormula::StoredValue() const {
  static const Variant empty;
  if (storedInCache_) return cachedResultValue_;
  return extra_ ? extra_->StoredValue : empty;
}

// Has to run before a calculated value is written to cachedResultValue_. Otherwise the stored
// value would be lost and, with storedInCache_ still set, StoredValue would hand out the
// calculated value in its place.
void SpreadSheetCustomFormula::MoveStoredValueAside() {
  if (!storedInCache_) return;
  storedInCache_ = false;
  MakeExtra().StoredValue = std::move(cachedResultValue_);
  cachedResultValue_ = Variant();
}

// Forgets only what was calculated. The stored result and its error survive, so the next
// CalculateResult can give them again, and the count returns to 0 so that the next evaluation
// counts as the outermost one.
void SpreadSheetCustomFormula::ResetResult() {
  cachedResultValueIsValid_ = false;
  // A stored value held there stays.
  if (!storedInCache_) cachedResultValue_ = Variant();
  iteration_ = 0;
  resultValue_.reset();
  compactResult_ = false;
}

// Takes ownership of the chain. It must be a different chain from the one held, which is destroyed
// before the new one is put in its place. The stored result goes as well, as it belonged to the
// old tokens.
void SpreadSheetCustomFormula::SetTokens(SpreadSheetFormulaToken* tokens) {
  DropStoredResult();
  DestroyTokens();
  tokens_ = tokens;
  // Tokens given are made afresh (parsed, read or copied): none keeps a result yet.
  mayHoldCachedResults_ = false;
  if (tokens_) tokens_->SetOwner(this);
  if (controller_) controller_->NoteFullCalculation();
}

void SpreadSheetCustomFormula::SetSharedTokens(SpreadSheetFormulaToken* shared) {
  DropStoredResult();
  // The share is taken first: the chain given may be the one held, as its last share.
  if (shared) SpreadSheetFormulaToken::AddShare(shared);
  DestroyTokens();
  // No SetOwner here, unlike in SetTokens: several formulas hold this chain at once, so it cannot
  // name one of them as its owner.
  tokens_ = shared;
  mayHoldCachedResults_ = false;
  if (controller_) controller_->NoteFullCalculation();
}

// Turns a shared chain into the formula's own copy. The copy comes first because giving up the
// share may free the chain being copied. The method is const since the formula still reads the
// same; only the holder of its tokens changes.
void SpreadSheetCustomFormula::OwnTokens() const {
  SpreadSheetFormulaToken* own = SpreadSheetFormulaToken::CopyChain(tokens_);
  SpreadSheetFormulaToken::ReleaseShare(tokens_);
  tokens_ = own;
  if (tokens_) tokens_->SetOwner(const_cast<SpreadSheetCustomFormula*>(this));
}

void SpreadSheetCustomFormula::DestroyTokens() {
  SpreadSheetFormulaToken::DestroyTokens(tokens_);
}

void SpreadSheetCustomFormula::SetAnchor(int32_t row, int32_t column) {
  anchorRow_ = row;
  anchorColumn_ = column;
  UpdateAnchorAndBounds();
}

void SpreadSheetCustomFormula::SetError(FormulaError code, int32_t position) {
  // A formula with an error position prints its kept text: the print of the tokens it has
  // now is kept first.
  if (position != 0 && sourceTextPrinted_) SetSourceText(AsText());
  // Written after the text is kept. Once errorIndex_ is not 0, AsText returns the kept text
  // instead of printing the tokens, and a formula marked by PrintSourceText has no kept text to
  // return.
  errorCode_ = code;
  errorIndex_ = position;
}

// Lets the formula drop its text and print it from the tokens on request. A formula with an error
// position cannot do so, because AsText reads the kept text for it, so that one keeps its text,
// with the prefix added.
void SpreadSheetCustomFormula::PrintSourceText() {
  if (errorIndex_ != 0) {
    SetSourceText(AsText());
    return;
  }
  if (extra_) {
    extra_->SourceText = core::String();
    DropEmptyExtra();
  }
  sourceTextPrinted_ = true;
}

void SpreadSheetCustomFormula::SetIsArrayFormula(bool value) {
  if (isArrayFormula_ == value) return;
  // Set before the side part is made or dropped: DropEmptyExtra refuses to free it as long as this
  // flag says the formula is an array formula.
  isArrayFormula_ = value;
  // An array formula's evaluation keeps its partial result in the side part.
  if (value)
    MakeExtra();
  else
    DropEmptyExtra();
  ResetResult();
  if (controller_) controller_->ArrayFormulaAreasChanged();
}

void SpreadSheetCustomFormula::SetArrayFormulaSize(const core::Size& size) {
  // The size is stored first, so the area is already right when the controller is told that areas
  // changed. The last call repeats that notice because SetIsArrayFormula returns at once for a
  // formula that already is an array, and a mere resize would go unnoticed.
  MakeExtra().ArraySize = size;
  SetIsArrayFormula(true);
  UpdateAnchorAndBounds();
}

void SpreadSheetCustomFormula::UpdateAnchorAndBounds() {
  // The array's area follows from the anchor and the size (ArrayFormulaArea).
  if (isArrayFormula_ && controller_) controller_->ArrayFormulaAreasChanged();
}

const SpreadSheetFormatSettings& SpreadSheetCustomFormula::FormatSettings() const {
  SpreadSheetCustomFormulaController* controller = Controller();
  return controller ? controller->FormatSettings() : formulas_detail::DefaultSettings();
}

// Gives a whole result object, calculating when there is none and expanding a value that was kept
// alone. The formula keeps ownership, and the pointer dies with the next ResetResult or newly
// stored result.
SpreadSheetFormulaResult* SpreadSheetCustomFormula::ResultValue() {
  if (!resultValue_ && !compactResult_) CalculateResult();
  if (compactResult_) RestoreCompactResult();
  return resultValue_.get();
}

// Unlike ResultValue this does not expand a value kept alone: it then returns null, and the caller
// has to read cachedResultValue_. GetValue relies on this to avoid making a result object for each
// number it reads.
SpreadSheetFormulaResult* SpreadSheetCustomFormula::CalculatedResult() {
  if (!keepsValueResults_) return ResultValue();
  if (!HasResult()) CalculateResult();
  return resultValue_.get();
}

void SpreadSheetCustomFormula::RestoreCompactResult() {
  auto result = std::make_unique<SpreadSheetFormulaResult>(this);
  // The value is copied into the token, not moved, because cachedResultValue_ stays marked valid
  // and GetValue goes on returning it.
  result->AddTemporary(std::make_unique<SpreadSheetFormulaVariantToken>(cachedResultValue_));
  resultValue_ = std::move(result);
  compactResult_ = false;
}

// While an array formula is being evaluated, a cell of its own array sees the partial result
// collected so far. An empty partial result has nothing to read, so that case goes on to
// ResultValue, where the nested evaluation is counted.
SpreadSheetFormulaResult* SpreadSheetCustomFormula::CurrentResult() {
  SpreadSheetFormulaResult* sub = CalculatingSubResult();
  if (sub && sub->Count() > 0) return sub;
  return ResultValue();
}

// Only looks and never starts a calculation: a formula without a result answers false.
// GetCellDataValue can therefore ask before it reads the value.
bool SpreadSheetCustomFormula::CurrentResultIsCircular() {
  if (!HasResult()) return false;
  if (SpreadSheetFormulaResult* sub = CalculatingSubResult(); sub && sub->Count() > 0)
    return sub->HasCircularReferences();
  // A value kept alone cannot be circular. StoreResult refuses to shorten a circular result, and
  // the places that set the mark first expand a shortened one.
  return !compactResult_ && resultValue_->HasCircularReferences();
}

FormulaError SpreadSheetCustomFormula::CurrentResultError() {
  if (!HasResult()) return FormulaError::ecNone;
  if (SpreadSheetFormulaResult* sub = CalculatingSubResult(); sub && sub->Count() > 0)
    return sub->ErrorCode();
  // StoreResult shortens a result only when it validates, so a value kept alone stands for no
  // error. With neither form present the method has already returned above.
  return compactResult_ ? FormulaError::ecNone : resultValue_->ErrorCode();
}

// Counts one more entry into this formula and says whether it may evaluate. With a maximum of 1,
// the first entry passes and the second is a circle, which is marked and noted. With 3, entries
// with an outer count of 0 and 1 pass (1 + 1 < 3) and the one with 2 is refused, quietly: callers
// then use 0 and no circle is reported.
bool SpreadSheetCustomFormula::EnterIteration(int32_t& outerCount) {
  outerCount = iteration_;
  ++iteration_;
  const int32_t maxCount = controller_ ? controller_->MaxIterationCount() : 1;
  const bool allowed = outerCount == 0 || outerCount + 1 < maxCount;
  if (!allowed && maxCount == 1 && controller_) {
    controller_->circularReference_ = true;
    if (compactResult_) RestoreCompactResult();
    if (resultValue_) resultValue_->SetHasCircularReferences(true);
    controller_->NoteIterationCircle(this);
  }
  return allowed;
}

namespace formulas_detail {

// Puts the nesting count back when the outermost evaluation ends, also on an exception.
class IterationRestore {
 public:
  IterationRestore(int32_t& iteration, int32_t outer) : iteration_(iteration), outer_(outer) {}
  ~IterationRestore() {
    // Inner evaluations leave the count raised, so it tells how often the formula was entered
    // since the outermost evaluation began, not how deep it is now. A circle that branches uses up
    // one common allowance.
    if (outer_ == 0) iteration_ = 0;
  }
  IterationRestore(const IterationRestore&) = delete;
  IterationRestore& operator=(const IterationRestore&) = delete;

 private:
  int32_t& iteration_;
  int32_t outer_;
};

}  // namespace formulas_detail

void SpreadSheetCustomFormula::StoreResult(std::unique_ptr<SpreadSheetFormulaResult> result) {
  // Most results are one value an operator or function computed: the value alone is kept
  // (no stack, no token), a whole result made again only when one is asked for. The value
  // is then the one token's own, taken from it.
  SpreadSheetFormulaToken* only =
      result->Count() == 1 && result->IsOwned(0) ? result->Item(0) : nullptr;
  // The typeid test asks for the exact class: a derived token would also pass a cast, yet it may
  // carry more than its bare value. Errors, circular marks and array formulas keep the whole
  // result too.
  compactResult_ = keepsValueResults_ && !isArrayFormula_ && result->Validate() &&
                   !result->HasCircularReferences() && only &&
                   typeid(*only) == typeid(SpreadSheetFormulaVariantToken);
  if (compactResult_) {
    MoveStoredValueAside();
    cachedResultValue_ = static_cast<SpreadSheetFormulaVariantToken*>(only)->TakeValue();
    cachedResultValueIsValid_ = true;
  } else if (result->IsSingleValue()) {
    MoveStoredValueAside();
    cachedResultValue_ = result->Value();
    cachedResultValueIsValid_ = true;
  } else {
    // A result of several values leaves the cache invalid. GetValue then works the single value
    // out of the whole result when it is asked for.
    cachedResultValueIsValid_ = false;
  }
  if (compactResult_) {
    resultValue_.reset();
    if (controller_ && !controller_->spareResult_) {
      // TakeValue has emptied this result, so the object itself can serve again. The controller
      // keeps at most one, detached from this formula, and EvaluateChain attaches it to the next
      // formula instead of allocating.
      result->Reuse(nullptr);
      controller_->spareResult_ = std::move(result);
    }
  } else {
    // Kept until the next calculation: without the room the evaluation reserved.
    result->ShrinkToFit();
    resultValue_ = std::move(result);
  }
}

// The short way for a value known to be free of errors and circles, as plain arithmetic yields it.
// It leaves the formula in the same state as a shortened result in StoreResult.
void SpreadSheetCustomFormula::StoreValueResult(Variant value) {
  MoveStoredValueAside();
  compactResult_ = true;
  cachedResultValue_ = std::move(value);
  cachedResultValueIsValid_ = true;
  resultValue_.reset();
}

void SpreadSheetCustomFormula::SetStoredResult(const Variant& value, FormulaError error) {
  // The unnoted form does not tell the controller. A formula given its result that way before it
  // is added is still noticed, since Add checks HasStoredResult.
  SetStoredResultUnnoted(value, error);
  if (hasStoredResult_ && controller_) controller_->NoteStoredResult();
}

void SpreadSheetCustomFormula::SetStoredResultUnnoted(const Variant& value, FormulaError error) {
  // One value cannot fill the cells of an array, so array formulas take their stored results
  // through SetStoredArrayResult only.
  if (isArrayFormula_) return;
  hasStoredResult_ = true;
  storedError_ = error;
  // A formula without a result (one just read) keeps the value where its result goes.
  if (!cachedResultValueIsValid_) {
    if (extra_) extra_->StoredValue = Variant();
    cachedResultValue_ = value;
    // cachedResultValueIsValid_ stays false here, which is how a stored value is told from a
    // calculated one in the same field. The side part was emptied just above, so there are never
    // two stored values.
    storedInCache_ = true;
  } else {
    storedInCache_ = false;
    MakeExtra().StoredValue = value;
  }
}

void SpreadSheetCustomFormula::SetStoredArrayResult(
    std::shared_ptr<const SpreadSheetStoredArrayResult> cells) {
  if (!isArrayFormula_ || !cells) return;
  hasStoredResult_ = true;
  storedError_ = FormulaError::ecNone;
  MakeExtra().StoredArray = std::move(cells);
  if (controller_) controller_->NoteStoredResult();
}

// Forgets the stored result wherever it lies, but not a result that CalculateResult has already
// made from it. That one stays until ResetResult, so a formula whose value must change needs both.
void SpreadSheetCustomFormula::DropStoredResult() {
  hasStoredResult_ = false;
  if (extra_ && extra_->StoredArray) {
    extra_->StoredArray.reset();
    DropEmptyExtra();
  }
  if (storedInCache_) {
    storedInCache_ = false;
    cachedResultValue_ = Variant();
  } else if (extra_ && !extra_->StoredValue.IsEmpty()) {
    extra_->StoredValue = Variant();
    DropEmptyExtra();
  }
  storedError_ = FormulaError::ecNone;
}

// With neither tokens nor an error position the answer is true. One token that cannot be
// calculated, at any depth, makes the whole formula not calculable.
bool SpreadSheetCustomFormula::IsCalculable() {
  // A text that did not parse.
  if (!tokens_ && errorIndex_ != 0) return false;
  // A walk by the tree's links, depth first: no stack to allocate for each formula.
  SpreadSheetFormulaToken* t = tokens_;
  while (t) {
    if (!t->IsCalculable()) return false;
    // For a chain A, D where A has the children B and C, the walk visits A, B, C, climbs back to
    // A, and goes on to D. After D the climb runs past the top level, t becomes null and the loop
    // ends.
    if (t->FirstChild()) {
      t = t->FirstChild();
      continue;
    }
    while (t && !t->Next()) t = t->Parent();
    if (t) t = t->Next();
  }
  return true;
}

// The result comes from the first source that applies: the stored value or error, the stored
// array, an evaluation of the tokens, or 0 when the iteration count refuses another round. A
// formula that turns out to be calculable loses its stored result first, so stored results serve
// only formulas that cannot be calculated here.
void SpreadSheetCustomFormula::CalculateResult() {
  int32_t outer;
  const bool allowed = EnterIteration(outer);
  formulas_detail::IterationRestore restore(iteration_, outer);
  std::unique_ptr<SpreadSheetFormulaResult> result;
  // A formula found calculable is calculated from then on: its stored result goes, so
  // neither this walk over its tokens nor the following of its inputs is repeated.
  if (hasStoredResult_ && tokens_ && IsCalculable()) DropStoredResult();
  if (hasStoredResult_ && !isArrayFormula_) {
    result = std::make_unique<SpreadSheetFormulaResult>(this);
    if (storedError_ != FormulaError::ecNone)
      result->SetError(storedError_);
    else
      result->AddValue(StoredValue());
  } else if (hasStoredResult_ && extra_ && extra_->StoredArray) {
    // The array of its cells' stored results, which its cells are given again.
    const SpreadSheetStoredArrayResult& cells = *extra_->StoredArray;
    result = std::make_unique<SpreadSheetFormulaResult>(this);
    auto array = std::make_unique<SpreadSheetFormulaArrayToken>();
    for (int32_t r = 0; r < cells.Rows; ++r) {
      if (r > 0) array->AddRowSeparator();
      for (int32_t c = 0; c < cells.Columns; ++c) {
        // Cells are stored row by row: with 3 columns, row 1 and column 2 give 1 * 3 + 2 = 5.
        // Either list may be shorter than the array, in which case a missing error counts as none
        // and a missing value as empty.
        const size_t i = static_cast<size_t>(r) * static_cast<size_t>(cells.Columns) + c;
        const FormulaError error = i < cells.Errors.size() ? cells.Errors[i] : FormulaError::ecNone;
        if (error != FormulaError::ecNone)
          array->AddElement(new SpreadSheetFormulaErrorValueToken(error));
        else
          array->AddElement(new SpreadSheetFormulaVariantToken(
              i < cells.Values.size() ? cells.Values[i] : core::Variant()));
      }
    }
    result->AddTemporary(std::move(array));
  } else if (allowed) {
    // Arithmetic on numbers in cells (most formulas) has its value kept alone, as a
    // one-value result is (see StoreResult), with no stack made for it.
    bool plainTried = false;
    // Left out once a circle has been met, because the result must then carry the circular mark,
    // and a value kept alone cannot.
    if (keepsValueResults_ && !isArrayFormula_ && controller_ && !controller_->circularReference_)
      try {
        Variant value;
        // A chain shared with like formulas is calculated as it stands, for this formula.
        if (SpreadSheetFormulaOperationToken::ComputePlainArithmetic(tokens_, value, this)) {
          StoreValueResult(std::move(value));
          if (outer == 0) iteration_ = 0;
          return;
        }
        // Set only when the attempt declined, so that EvaluateChain does not repeat it. After an
        // exception it stays false: EvaluateChain tries the arithmetic again inside its own try
        // block, where the same fault becomes the formula's error.
        plainTried = true;
      } catch (const std::exception&) {
        // Calculated the general way, which makes the fault the formula's error.
      }
    result = EvaluateChain(Tokens(), plainTried);
  } else {
    result = std::make_unique<SpreadSheetFormulaResult>(this);
    result->AddValue(int32_t{0});
  }
  // The flag belongs to the controller, so each formula still under evaluation when a circle is
  // met ends with 0 and the circular mark on its way out, whatever it had computed.
  if (controller_ && controller_->circularReference_) {
    result->Clear();
    result->SetHasCircularReferences(true);
    result->AddValue(int32_t{0});
  }
  StoreResult(std::move(result));
  if (outer == 0) {
    // The guard above would do this only on return. WriteArrayValues reads this formula again for
    // each cell, and by then it must no longer count as being evaluated.
    iteration_ = 0;
    WriteArrayValues();
  }
}

// Works in three ways: a cached value is returned at once, during a calculation the formula is
// calculated as needed, and outside one nothing is calculated for a formula without a result,
// which gives its stored value or 0.
Variant SpreadSheetCustomFormula::GetValue() {
  if (cachedResultValueIsValid_) return cachedResultValue_;
  SpreadSheetCustomFormulaController* controller = Controller();
  if (controller && controller->CalculationInProcess()) {
    SpreadSheetFormulaResult* result = CalculatedResult();
    // Set while the value is being taken from the result further down, which can lead back to this
    // cell. The inner read ends here with 0 instead of recursing without end, and it counts as a
    // circle only when iteration is off.
    if (readingValue_) {
      // Back through its own cell (an area holding it, met by implicit intersection).
      if (controller->MaxIterationCount() == 1) {
        controller->circularReference_ = true;
        // A null result means the value was kept alone. It is expanded first, because only a whole
        // result can carry the circular mark.
        if (!result) {
          RestoreCompactResult();
          result = resultValue_.get();
        }
        result->SetHasCircularReferences(true);
        controller->NoteIterationCircle(this);
      }
      return Variant(int32_t{0});
    }
    readingValue_ = true;
    struct ReadingEnd {
      bool& Flag;
      ~ReadingEnd() { Flag = false; }
    } readingEnd{readingValue_};
    // A null result stands for a value kept alone, already in the cache. In the other case Value
    // may read further cells, which is why readingValue_ is up until this statement has finished.
    return result ? result->Value() : cachedResultValue_;
  }
  // Not calculated yet (a workbook calculated by hand): the result the file stored.
  if (!HasResult())
    return hasStoredResult_ && !isArrayFormula_ ? StoredValue() : Variant(int32_t{0});
  int32_t outer;
  const bool allowed = EnterIteration(outer);
  formulas_detail::IterationRestore restore(iteration_, outer);
  Variant value = allowed ? ResultValue()->Value() : Variant(int32_t{0});
  // Other code may still ask for the stored value, so it is moved to the side part before the
  // cache takes the calculated one. The next read then returns at the first line of this method.
  MoveStoredValueAside();
  cachedResultValue_ = std::move(value);
  cachedResultValueIsValid_ = true;
  return cachedResultValue_;
}

// The order decides which error shows: for a formula without tokens, the result made from its
// stored value; then the formula's own error code; then, before any result exists, the stored
// error; last, the error of the result. A value kept alone has no result object and counts as no
// error.
FormulaError SpreadSheetCustomFormula::ActualErrorCode() {
  // A text that did not parse shows the result stored for it, when there is one.
  const FormulaError resultError = resultValue_ ? resultValue_->ErrorCode() : FormulaError::ecNone;
  if (hasStoredResult_ && HasResult() && !tokens_) return resultError;
  if (errorCode_ != FormulaError::ecNone) return errorCode_;
  if (!HasResult()) return hasStoredResult_ ? storedError_ : errorCode_;
  return resultError;
}

// An empty value becomes 0, so a formula that only refers to an empty cell yields 0 and not an
// empty cell. GetCellDataValue reads formulas through this method, so other formulas see the same
// 0.
Variant SpreadSheetCustomFormula::ActualValue() {
  Variant value = GetValue();
  if (IsEmptyOrNullVariant(value)) return Variant(int32_t{0});
  return value;
}

String SpreadSheetCustomFormula::GetResultValueAsText() {
  if (resultValue_) return resultValue_->ValueAsText();
  // A kept value alone reads as its stack of one value token would.
  if (compactResult_)
    return FormulaValueToText(cachedResultValue_, FormatSettings().DecimalSeparator());
  return FormulaValueToText(GetValue(), FormatSettings().DecimalSeparator());
}

String SpreadSheetCustomFormula::AsText() {
  // With an error position the tokens do not represent what was typed, so the kept text is
  // returned, given the formula prefix.
  if (errorIndex_ != 0) return AddFormulaPrefix(KeptSourceText());
  String text = FormatSettings().Operation(SpreadSheetFormulaOperation::opEQ);
  if (!SharedTokens()) return text + SpreadSheetFormulaToken::ChainText(Tokens());
  // A shared chain is printed from a copy made for the print alone, so that the formula
  // goes on sharing it (a save prints every formula).
  struct Print {
    SpreadSheetFormulaToken* Tokens;
    ~Print() { SpreadSheetFormulaToken::DestroyTokens(Tokens); }
  } print{SpreadSheetFormulaToken::CopyChain(tokens_)};
  if (print.Tokens) print.Tokens->SetOwner(this);
  return text + SpreadSheetFormulaToken::ChainText(print.Tokens);
}

// Throws when the formula is over one of the limits and otherwise changes only the kept text.
// Limits are checked on the text length, the references in the whole tree, the tokens in one chain
// and the nesting of chains.
void SpreadSheetCustomFormula::Validate() {
  // A formula without a text of its own keeps the print it is checked with (one printed
  // from its tokens prints them when asked).
  String text = KeptSourceText();
  if (text.empty()) {
    text = AsText();
    if (!sourceTextPrinted_) SetSourceText(text);
  }
  bool fails = exceedsLimits_ || static_cast<int64_t>(text.size()) > kMaxFormulaTextLength;
  if (!fails && tokens_) {
    int32_t references = 0, longest = 0, depth = 0;
    struct Level {
      SpreadSheetFormulaToken* Chain;
      int32_t Depth;
    };
    // An explicit list replaces recursion, so even a tree nested far beyond the limit can be
    // measured. The limits are tested after each chain, which ends the walk early on a formula
    // that is much too large.
    std::vector<Level> pending{{tokens_, 0}};
    while (!pending.empty() && !fails) {
      const Level level = pending.back();
      pending.pop_back();
      // Levels are counted from 0 but depth from 1: a function with one plain argument has its own
      // chain at level 0 and the argument's at level 1, which makes a depth of 2.
      depth = std::max(depth, level.Depth + 1);
      int32_t length = 0;
      for (auto* t = level.Chain; t; t = t->Next()) {
        ++length;
        if (dynamic_cast<SpreadSheetFormulaReferenceToken*>(t)) ++references;
        if (t->FirstChild()) pending.push_back({t->FirstChild(), level.Depth + 1});
      }
      longest = std::max(longest, length);
      fails = references > kMaxFormulaReferenceTokens || longest > kMaxFormulaChainLength ||
              depth > kMaxFormulaDepth;
    }
  }
  if (fails) throw SpreadSheetFormulaIsTooLongError(text);
}

void SpreadSheetCustomFormula::EnumReferences(const SpreadSheetFormulaEnumReferenceTokensProc& proc,
                                              bool followDefinedNames) {
  for (auto* t = Tokens(); t; t = t->Next()) t->EnumReferences(proc, followDefinedNames);
}

namespace formulas_detail {

// Shifts a chain and, by recursion, the chains below each token. A token without children passes
// null, for which the loop does not run, so that ends the recursion.
void OffsetTree(SpreadSheetFormulaToken* chain, int32_t rowDelta, int32_t columnDelta) {
  for (auto* t = chain; t; t = t->Next()) {
    t->OffsetReferences(rowDelta, columnDelta);
    OffsetTree(t->FirstChild(), rowDelta, columnDelta);
  }
}

void OrderAreaCornersOfTree(SpreadSheetFormulaToken* chain) {
  for (auto* t = chain; t; t = t->Next()) {
    t->OrderForAnchor();
    OrderAreaCornersOfTree(t->FirstChild());
  }
}

}  // namespace formulas_detail

void SpreadSheetCustomFormula::OffsetReferences(int32_t rowDelta, int32_t columnDelta) {
  // The shift comes first, so that the corners of areas are put in order for the positions they
  // have afterwards. The dependency index still knows the old references, hence the full
  // calculation noted at the end.
  formulas_detail::OffsetTree(Tokens(), rowDelta, columnDelta);
  OrderAreaCorners();
  if (controller_) controller_->NoteFullCalculation();
}

void SpreadSheetCustomFormula::OrderAreaCorners() {
  // A shared chain holds no corners to order.
  if (!SharedTokens()) formulas_detail::OrderAreaCornersOfTree(tokens_);
}

void SpreadSheetCustomFormula::ClearCachedResults() {
  // The controller calls this for each formula at the end of a whole calculation. The flag spares
  // the walk over chains in which no token kept anything.
  if (!mayHoldCachedResults_) return;
  for (auto* t = Tokens(); t; t = t->Next()) t->ClearCachedResults();
  mayHoldCachedResults_ = false;
}

bool SpreadSheetCustomFormula::UpdateReferences(LinkedObject* sheet, const Area& area,
                                                SpreadSheetFormulaUpdateReferencesMode mode,
                                                const core::Point& target) {
  bool modified = false;
  if (!SharedTokens()) {
    for (auto* t = Tokens(); t; t = t->Next())
      t->UpdateReferences(sheet, area, modified, mode, target);
  } else {
    // A shared chain is updated on a copy, which becomes the formula's own only when a
    // reference changed: cells inserted or deleted that move the formula together with
    // what it reads (or leave both) change none, and the formula goes on sharing.
    SpreadSheetFormulaToken* copy = SpreadSheetFormulaToken::CopyChain(tokens_);
    struct Update {
      SpreadSheetFormulaToken*& Tokens;
      ~Update() { SpreadSheetFormulaToken::DestroyTokens(Tokens); }
    } update{copy};
    if (copy) copy->SetOwner(this);
    for (auto* t = copy; t; t = t->Next()) t->UpdateReferences(sheet, area, modified, mode, target);
    if (modified) {
      SpreadSheetFormulaToken::ReleaseShare(tokens_);
      tokens_ = copy;
      // The guard above holds a reference to this pointer, so null tells it that the chain now
      // belongs to the formula. When nothing was modified the pointer stays and the guard destroys
      // the copy.
      copy = nullptr;
    }
  }
  if (modified && controller_) controller_->NoteFullCalculation();
  return modified;
}

void SpreadSheetCustomFormula::DropByHolder() {
  if (controller_) controller_->Remove(this);
}

// Runs a chain on a result stack and turns faults into the formula's error, so callers always get
// a result object. It does not store that result: CalculateResult hands it to StoreResult.
std::unique_ptr<SpreadSheetFormulaResult> SpreadSheetCustomFormula::EvaluateChain(
    SpreadSheetFormulaToken* first, bool plainTried) {
  std::unique_ptr<SpreadSheetFormulaResult> result;
  if (controller_ && controller_->spareResult_) {
    result = std::move(controller_->spareResult_);
    result->Reuse(this);
  } else {
    result = std::make_unique<SpreadSheetFormulaResult>(this);
  }
  struct Registration {
    SpreadSheetFormulaResult*& Slot;
    bool Registered;
    ~Registration() {
      if (Registered) Slot = nullptr;
    }
  };
  // Only an array formula registers its partial result (it has the side part for it).
  SpreadSheetFormulaResult* unused = nullptr;
  // Only the outermost evaluation of an array formula takes the slot. A nested one finds it filled
  // and leaves it alone, and its guard then does not clear it either, so cells read during the
  // outer evaluation keep seeing the right partial result.
  const bool registers = isArrayFormula_ && !CalculatingSubResult();
  Registration registration{registers ? MakeExtra().CalculatingSubResult : unused, registers};
  if (registration.Registered) registration.Slot = result.get();
  // Without tokens there is nothing to run, so the formula's own error code, as set by SetError,
  // becomes the error of the result.
  if (!first) {
    result->SetError(errorCode_);
    return result;
  }
  try {
    // Most formulas are arithmetic on numbers in cells: computed without a stack of tokens.
    if (plainTried || !SpreadSheetFormulaOperationToken::CalculatePlainArithmetic(first, *result))
      for (auto* t = first; t && result->Validate(); t = t->Next()) t->Calculate(*result);
    result->CheckValue();
  } catch (const std::exception& e) {
    // A fault inside a token or function becomes the formula's error. (The work list's
    // deferral is no std::exception and passes through to the controller.)
    result->SetError(formulas_detail::ErrorOfException(e));
  }
  return result;
}

std::unique_ptr<SpreadSheetFormulaResult> SpreadSheetCustomFormula::EvaluateChainAsArray(
    SpreadSheetFormulaToken* first) {
  // The earlier value is put back rather than false, since calls can nest. The guard also does so
  // when a deferral unwinds through here; otherwise the retried formula would start in array mode.
  const bool previous = needCalculateParamsAsArray_;
  needCalculateParamsAsArray_ = true;
  struct Restore {
    bool& Flag;
    bool Value;
    ~Restore() { Flag = Value; }
  } restore{needCalculateParamsAsArray_, previous};
  return EvaluateChain(first);
}

// Copies the array's result into the cells it covers. It runs after StoreResult, because each cell
// value is read back from the stored result through GetArrayFormulaCellValue.
void SpreadSheetCustomFormula::WriteArrayValues() {
  const core::Size size = ArrayFormulaSize();
  if (!isArrayFormula_ || size.Width <= 0 || size.Height <= 0) return;
  const Area area = ArrayFormulaArea();
  SpreadSheetCustomFormulaController* controller = controller_;
  if (!controller) return;
  // A circle met with no path being recorded means the first try of this formula: the controller
  // is about to reset and calculate it once more, so writing its zeros now would be wasted. In the
  // second try the path exists and the cells are written.
  if (controller->circularReference_ && !controller->circularPath_) return;
  LinkedObject* sheet = View();
  if (!sheet) return;
  ISpreadSheetViewData* viewData = RequireViewData(sheet);
  struct Flag {
    bool& Value;
    ~Flag() { Value = false; }
  } flag{controller->updatingSlaveCells_};
  // Marks the writes below as coming from the array itself and not from a user's edit. The guard
  // lowers the flag even when a write throws.
  controller->updatingSlaveCells_ = true;
  for (int32_t row = area.Top; row <= area.Bottom; ++row)
    for (int32_t column = area.Left; column <= area.Right; ++column) {
      // The anchor cell holds the formula itself; a value written there would take its place.
      if (row == anchorRow_ && column == anchorColumn_) continue;
      if (!IsValidCell(row, column)) continue;
      Variant value;
      FormulaError error = FormulaError::ecNone;
      controller->GetArrayFormulaCellValue(this, row, column, value, error);
      if (IsEmptyOrNullVariant(value)) value = Variant(int32_t{0});
      viewData->SetCellValue(row, column, error, value);
    }
}

// ---- Controller -----------------------------------------------------------------------

struct SpreadSheetCustomFormulaController::SheetArrayFormulas {
  // The position in this list is also the rank: where two arrays cover one cell,
  // FindArrayFormulaCell picks the lower position. Blocks and Wide hold these positions, so any
  // change of the list requires a rebuild.
  std::vector<SpreadSheetCustomFormula*> Items;  // in order of addition
  bool Dirty = true;
  // Positions of the formulas touching each block of 64 x 64 cells, and of those that
  // span too many blocks to be listed in each.
  std::unordered_map<uint64_t, std::vector<int32_t>> Blocks;
  std::vector<int32_t> Wide;
};

namespace formulas_detail {

constexpr int kBlockShift = 6;
// Keeps large areas from flooding the index. One column of 20,000 rows starting at row 0 touches
// 313 blocks of 64 rows, more than 256, so it goes to the Wide list that each lookup scans.
constexpr int64_t kMaxBlocksPerFormula = 256;

// Packs the block's row into the upper half and its column into the lower: row 130 and column 70
// lie in block row 2 and block column 1. RebuildArrayIndex builds its keys in the same layout, and
// the two must stay alike.
uint64_t BlockKey(int32_t row, int32_t column) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(row >> kBlockShift)) << 32) |
         static_cast<uint32_t>(column >> kBlockShift);
}

}  // namespace formulas_detail

SpreadSheetCustomFormulaController::SpreadSheetCustomFormulaController() {
  formulas_detail::RegisterFormulaTexts();
  // A new language or new regional settings may change how formulas read: the kept
  // parser is made again.
  languageToken_ = SpreadSheetResources().OnLanguageChanged.Add([this] {
    // A parser that is in the middle of a parse must not be destroyed under it. It stays then, and
    // ParseWithKeptParser replaces it at its next use if the settings no longer match.
    if (!keptParserBusy_) keptParser_.reset();
    UpdateFormatSettings();
    SpreadSheetFunctionsRepository::Instance().TranslationChanged(&FormatSettings());
  });
  regionalToken_ = platform::text::RegionalSettingsChanged().Add([this] {
    if (!keptParserBusy_) keptParser_.reset();
    UpdateFormatSettings();
  });
}

namespace {

// Whether a parser made with `made` reads formulas as one made with `now` would: the
// separators, the characters that end a name, the operator texts and the reference style.
bool SameFormulaLanguage(const SpreadSheetFormatSettings& made,
                         const SpreadSheetFormatSettings& now) {
  // Any further setting that changes how a text is parsed has to join this comparison, or the kept
  // parser would go on reading by the old setting.
  return made.DecimalSeparator() == now.DecimalSeparator() &&
         made.ListSeparator() == now.ListSeparator() && made.ArraySeparator == now.ArraySeparator &&
         made.BreakChars == now.BreakChars && made.Operations == now.Operations &&
         made.R1C1Reference == now.R1C1Reference;
}

}  // namespace

bool SpreadSheetCustomFormulaController::ParseWithKeptParser(core::StringView text,
                                                             SpreadSheetCustomFormula* formula) {
  // A parse can start while another is running. The kept parser is in use then, so the inner parse
  // gets one of its own that lives only for this call.
  if (keptParserBusy_) {
    std::unique_ptr<SpreadSheetAbstractFormulaParser> own = CreateParser();
    return own && own->ParseFormula(text, formula);
  }
  if (!keptParser_ || !SameFormulaLanguage(keptParser_->FormatSettings(), FormatSettings()))
    keptParser_ = CreateParser();
  if (!keptParser_) return false;
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(keptParserBusy_);
  return keptParser_->ParseFormula(text, formula);
}

SpreadSheetCustomFormulaController::~SpreadSheetCustomFormulaController() {
  // Both handlers capture this controller, so they have to be removed before it goes.
  SpreadSheetResources().OnLanguageChanged.Remove(languageToken_);
  platform::text::RegionalSettingsChanged().Remove(regionalToken_);
  for (SpreadSheetCustomFormula* f : items_)
    if (f) {
      f->controllerSlot_ = -1;
      f->controller_ = nullptr;
    }
  // An array formula is registered by AddArrayFormula, which does not put it in items_. The loop
  // above may therefore miss it, and its pointer to this controller is cleared here.
  for (auto& [sheet, list] : arrayFormulas_)
    for (SpreadSheetCustomFormula* f : list->Items)
      if (f) {
        f->arrayRegistered_ = false;
        f->controller_ = nullptr;
      }
}

void SpreadSheetCustomFormulaController::SetMaxIterationCount(int32_t count) {
  // A count of 0 or less becomes 1, which turns iteration off and makes circles reported. A count
  // of 5000 becomes 1001.
  maxIterationCount_ = std::clamp(count, 1, formulas_detail::kMaxIterationCount);
}

void SpreadSheetCustomFormulaController::ResetResults() {
  for (SpreadSheetCustomFormula* f : items_)
    if (f) f->ResetResult();
}

void SpreadSheetCustomFormulaController::UpdateFormatSettings() {
  FormatSettings().UpdateSettings();
}

void SpreadSheetCustomFormulaController::Add(SpreadSheetCustomFormula* formula) {
  if (!formula) return;
  // The slot decides, not the controller alone: the constructor and AddArrayFormula set
  // controller_ without entering the formula in this list, and such a formula must still be added.
  if (formula->controllerSlot_ >= 0 && formula->controller_ == this) return;
  if (formula->controller_ && formula->controller_ != this) formula->controller_->Remove(formula);
  formula->controller_ = this;
  formula->controllerSlot_ = static_cast<int32_t>(items_.size());
  items_.push_back(formula);
  if (formula->HasStoredResult()) followStoredResults_ = true;
  // A formula added between calculations is calculated with the formulas reading its
  // cell; the index takes its references.
  constexpr size_t kMaxFreshFormulas = 4096;
  if (fullCalculationPending_ || calculationInProcess_ ||
      freshFormulas_.size() >= kMaxFreshFormulas) {
    NoteFullCalculation();
    return;
  }
  freshFormulas_.push_back(formula);
  if (dependencies_) dependencies_->Add(formula);
}

void SpreadSheetCustomFormulaController::Remove(SpreadSheetCustomFormula* formula) {
  if (!formula) return;
  // arrayRegistered_ spares ordinary formulas the search through all sheets. The break after a
  // match is required, since erasing the map entry invalidates the iterator.
  for (auto it = arrayFormulas_.begin(); formula->arrayRegistered_ && it != arrayFormulas_.end();
       ++it) {
    auto& items = it->second->Items;
    auto found = std::find(items.begin(), items.end(), formula);
    if (found == items.end()) continue;
    items.erase(found);
    formula->arrayRegistered_ = false;
    if (items.empty())
      arrayFormulas_.erase(it);
    else
      it->second->Dirty = true;
    break;
  }
  if (formula->controllerSlot_ >= 0 &&
      formula->controllerSlot_ < static_cast<int32_t>(items_.size()) &&
      items_[formula->controllerSlot_] == formula) {
    // The entry becomes a hole instead of being erased, so the slots of the other formulas stay
    // right and a calculation walking the list by index does not skip one.
    items_[formula->controllerSlot_] = nullptr;
    ++holes_;
  }
  formula->controllerSlot_ = -1;
  NoteFullCalculation();
  // Closing up waits until holes are both many and the majority: with 100 entries it takes 65
  // holes, with 1000 it takes 501. During a calculation it must not happen, as entries would move
  // under the running loop.
  if (holes_ > 64 && holes_ * 2 > static_cast<int32_t>(items_.size()) && !calculationInProcess_)
    Compact();
}

bool SpreadSheetCustomFormulaController::FindRangeSum(LinkedObject* sheet, int32_t column,
                                                      int32_t block, long double& sum) const {
  // Sums are kept for one column and one block of rows on a sheet. The same key serves
  // KeepRangeSum and DropRangeSumCore, which turns a row into its block by the shift, so one
  // changed cell costs only the sum of its own block.
  const auto it = rangeSums_.find({sheet, column, block});
  if (it == rangeSums_.end()) return false;
  sum = it->second;
  return true;
}

void SpreadSheetCustomFormulaController::KeepRangeSum(LinkedObject* sheet, int32_t column,
                                                      int32_t block, long double sum) {
  rangeSums_[{sheet, column, block}] = sum;
}

void SpreadSheetCustomFormulaController::DropRangeSumCore(LinkedObject* sheet, int32_t row,
                                                          int32_t column) {
  rangeSums_.erase({sheet, column, row >> kRangeSumBlockShift});
}

void SpreadSheetCustomFormulaController::EndRangeSumsOfCalculation() {
  // Sums read while a circle was calculated may hold results calculated again after it.
  if (circleMet_ || !circularReferencePaths_.empty()) DropRangeSums();
  circleMet_ = false;
}

void SpreadSheetCustomFormulaController::DropRangeSums() {
  if (!rangeSums_.empty()) rangeSums_.clear();
}

void SpreadSheetCustomFormulaController::NoteChangedCellCore(LinkedObject* sheet, int32_t row,
                                                             int32_t column) {
  // Whatever the calculation does with the change, the block's kept sum is gone.
  DropRangeSum(sheet, row, column);
  // This list is separate from changedCells_ and is filled even when a full calculation is
  // pending, because stored results that depend on the cell have to be dropped before any kind of
  // calculation.
  if (followStoredResults_ && !calculationInProcess_) {
    if (storedResultInputs_.size() < kMaxStoredResultInputs)
      storedResultInputs_.push_back({sheet, row, column});
    else
      storedResultInputsOverflow_ = true;
  }
  // A calculation's own writes (array results) are its business, not a change to follow.
  if (calculationInProcess_ || fullCalculationPending_) return;
  // Past this many cells one whole calculation is cheaper than following them.
  constexpr size_t kMaxNotedCells = 4096;
  if (changedCells_.size() >= kMaxNotedCells) {
    NoteFullCalculation();
    return;
  }
  changedCells_.push_back({sheet, row, column});
}

bool SpreadSheetCustomFormulaController::IsFreshFormula(
    const SpreadSheetCustomFormula* formula) const {
  // The formula a cell just took was added last.
  return std::find(freshFormulas_.rbegin(), freshFormulas_.rend(), formula) !=
         freshFormulas_.rend();
}

void SpreadSheetCustomFormulaController::NoteFullCalculation() {
  // The index holds the formulas: any change of the list or of a formula's references
  // drops it, also in the middle of a calculation.
  if (dependencies_) dependencies_->Clear();
  DropRangeSums();
  fullCalculationPending_ = true;
  // A full calculation covers these changes, so the lists are no longer needed.
  // storedResultInputs_ is left alone on purpose: DropStoredResultsOfChangedInputs still has to
  // follow it.
  changedCells_.clear();
  freshFormulas_.clear();
}

// Finds the stored results that changed cells have made out of date, so that formulas which cannot
// be calculated do not go on showing them. Whichever way the method ends, the guard empties the
// list of changes, so each is followed once.
void SpreadSheetCustomFormulaController::DropStoredResultsOfChangedInputs() {
  if (storedResultInputs_.empty() && !storedResultInputsOverflow_) return;
  Compact();
  struct Clear {
    SpreadSheetCustomFormulaController* Owner;
    ~Clear() {
      Owner->storedResultInputs_.clear();
      Owner->storedResultInputsOverflow_ = false;
    }
  } clear{this};
  std::vector<SpreadSheetCustomFormula*> holders;
  for (SpreadSheetCustomFormula* f : items_)
    if (f && f->HasStoredResult()) holders.push_back(f);
  if (holders.empty()) return;
  // More cells changed than were noted, so it is unknown which stored results still hold, and all
  // of them go.
  if (storedResultInputsOverflow_) {
    for (SpreadSheetCustomFormula* f : holders) f->DropStoredResult();
    return;
  }
  // What changed: the cells, and the results of the formulas that read them, one from
  // another (formulas whose inputs the index cannot tell are left out: they read names
  // or unknown functions, and their results seldom change with any one cell).
  std::unique_ptr<SpreadSheetFormulaDependencies> own;
  SpreadSheetFormulaDependencies* index = dependencies_.get();
  // The controller's index is empty after NoteFullCalculation. A temporary one is then built for
  // this question alone and goes when the method returns.
  if (!index || !index->Built()) {
    own = std::make_unique<SpreadSheetFormulaDependencies>();
    own->Build(items_);
    index = own.get();
  }
  struct Changed {
    LinkedObject* Sheet;
    Area Cells;
  };
  std::vector<Changed> changed;
  for (const SpreadSheetChangedCell& c : storedResultInputs_)
    changed.push_back({c.Sheet, Area{c.Column, c.Row, c.Column, c.Row}});
  for (SpreadSheetCustomFormula* f : index->Dependents(storedResultInputs_, {}, false))
    changed.push_back(
        {f->View(), Area{f->AnchorColumn(), f->AnchorRow(), f->AnchorColumn(), f->AnchorRow()}});
  for (SpreadSheetCustomFormula* f : holders) {
    bool reads = false;
    f->EnumReferences(
        [&](const Area& area, LinkedObject* sheet, SpreadSheetFormulaToken*) {
          // A reference that names no sheet means the sheet of the formula itself. Areas overlap
          // when each starts no later than the other ends: a change at column 1, row 1 lies in an
          // area spanning columns and rows 0 to 2.
          if (!sheet) sheet = f->View();
          for (const Changed& c : changed)
            reads = reads ||
                    (c.Sheet == sheet && c.Cells.Left <= area.Right && area.Left <= c.Cells.Right &&
                     c.Cells.Top <= area.Bottom && area.Top <= c.Cells.Bottom);
        },
        true);
    if (reads) f->DropStoredResult();
  }
}

// Calculates only the formulas that the noted changes reach, and falls back to Calculate when that
// set cannot be relied on. Stored results are dropped first, as both ways would otherwise use them
// again.
void SpreadSheetCustomFormulaController::CalculateChanges() {
  DropStoredResultsOfChangedInputs();
  // Array formulas and circles keep their own bookkeeping over every formula: they have
  // the whole calculation.
  if (fullCalculationPending_ || !arrayFormulas_.empty() || !circularReferencePaths_.empty() ||
      calculationInProcess_) {
    Calculate();
    return;
  }
  Compact();
  if (!dependencies_) dependencies_ = std::make_unique<SpreadSheetFormulaDependencies>();
  if (!dependencies_->Built()) dependencies_->Build(items_);
  // A new formula that the index does not hold could be read by others without their being found,
  // so the whole workbook is calculated.
  for (SpreadSheetCustomFormula* formula : freshFormulas_)
    if (!dependencies_->Contains(formula)) {
      Calculate();
      return;
    }
  const std::vector<SpreadSheetCustomFormula*> dirty =
      dependencies_->Dependents(changedCells_, freshFormulas_);
  changedCells_.clear();
  freshFormulas_.clear();
  lastCalculatedCount_ = static_cast<int32_t>(dirty.size());
  if (dirty.empty()) return;
  struct End {
    SpreadSheetCustomFormulaController* Owner;
    const std::vector<SpreadSheetCustomFormula*>& Dirty;
    ~End() {
      for (SpreadSheetCustomFormula* f : Dirty) f->ClearCachedResults();
      Owner->calculationInProcess_ = false;
      Owner->circularPath_.reset();
      Owner->EndRangeSumsOfCalculation();
    }
  };
  calculationInProcess_ = true;
  calculationPass_ = formulas_detail::NextCalculationPass();
  End end{this, dirty};
  circularPath_.reset();
  // All results are reset before the first formula is calculated. Calculating one reads others on
  // the way, and one not yet reset would hand over its old value.
  for (SpreadSheetCustomFormula* formula : dirty) {
    formula->ResetResult();
    // Its result may change the kept sum of its block.
    DropRangeSum(formula->View(), formula->AnchorRow(), formula->AnchorColumn());
  }
  SpreadSheetCalculationMonitor* monitor = CurrentCalculationMonitor();
  if (monitor) monitor->BeginFormulas(static_cast<int64_t>(dirty.size()));
  for (SpreadSheetCustomFormula* formula : dirty) {
    if (formula != dirty.front()) SpreadSheetCalculationFormulaCheckpoint(monitor);
    circularReference_ = false;
    CalculateFormula(formula);
    // From here a formula in a circle is calculated a second time with its path recorded, in the
    // same steps as in Calculate.
    if (!circularReference_) continue;
    circleMet_ = true;
    formula->ResetResult();
    formula->ClearCachedResults();
    calculationPass_ = formulas_detail::NextCalculationPass();
    circularReference_ = false;
    circularPath_ = std::make_unique<SpreadSheetReferencePath>(
        formula->AnchorRow(), formula->AnchorColumn(), formula->View());
    CalculateFormula(formula);
    if (circularReference_) circularReferencePaths_.push_back(std::move(circularPath_));
    circularPath_.reset();
  }
  circularReference_ = false;
}

// Closes the holes in place and keeps the order. The write position never passes the read
// position, and each formula's slot is updated, because Remove finds its entry by the slot.
void SpreadSheetCustomFormulaController::Compact() {
  if (holes_ == 0) return;
  size_t out = 0;
  for (SpreadSheetCustomFormula* f : items_)
    if (f) {
      f->controllerSlot_ = static_cast<int32_t>(out);
      items_[out++] = f;
    }
  items_.resize(out);
  holes_ = 0;
}

int32_t SpreadSheetCustomFormulaController::Count() {
  if (!calculationInProcess_) Compact();
  return static_cast<int32_t>(items_.size()) - holes_;
}

SpreadSheetCustomFormula* SpreadSheetCustomFormulaController::GetItem(int32_t index) {
  // During a calculation the holes stay, so an index within the list can give null there.
  if (!calculationInProcess_) Compact();
  if (index < 0 || index >= static_cast<int32_t>(items_.size())) return nullptr;
  return items_[index];
}

void SpreadSheetCustomFormulaController::UpdateAnchorsAndBounds() {
  for (SpreadSheetCustomFormula* f : items_)
    if (f) f->UpdateAnchorAndBounds();
}

bool SpreadSheetCustomFormulaController::UpdateReferences(
    LinkedObject* sheet, const Area& area, SpreadSheetFormulaUpdateReferencesMode mode,
    const core::Point& target) {
  bool any = false;
  // The non-short-circuit operator matters: each formula has to be updated, also after one has
  // already reported a change.
  for (SpreadSheetCustomFormula* f : items_)
    if (f) any |= f->UpdateReferences(sheet, area, mode, target);
  return any;
}

// Records a path with a single node, the formula's own cell. It makes the circle count for
// CheckCircularReferences even when no longer path was traced.
void SpreadSheetCustomFormulaController::NoteIterationCircle(SpreadSheetCustomFormula* formula) {
  circularReferencePaths_.push_back(std::make_unique<SpreadSheetReferencePath>(
      formula->AnchorRow(), formula->AnchorColumn(), formula->View()));
}

void SpreadSheetCustomFormulaController::RunWorkList(SpreadSheetCustomFormula* formula) {
  // A run is already active further out, so the formula is calculated directly, within the depth
  // counted so far. Its deferrals travel on to the outer loop.
  if (workListActive_) {
    formula->CalculatedResult();
    return;
  }
  workListActive_ = true;
  struct Reset {
    SpreadSheetCustomFormulaController* Owner;
    std::vector<SpreadSheetCustomFormula*>& Work;
    ~Reset() {
      // When an exception leaves the loop, formulas may still be waiting. A flag left up would
      // make GetCellDataValue take them for a circle in the next calculation.
      for (SpreadSheetCustomFormula* f : Work) f->pendingInWorkList_ = false;
      Work.clear();
      Owner->workListActive_ = false;
      Owner->nativeDepth_ = 0;
    }
  };
  // The list of the outermost run (an inner one returns above) keeps its room for the next.
  std::vector<SpreadSheetCustomFormula*>& work = workList_;
  work.assign(1, formula);
  formula->pendingInWorkList_ = true;
  Reset reset{this, work};
  // Take 1000 formulas, each reading the next, and start with number 1. At 400 nested reads number
  // 402 is deferred and pushed, then number 803 in the same way. Number 803 reaches the end, so it
  // is popped; 402 is tried again and stops at the finished 803, and last 1 is tried again and
  // stops at 402.
  while (!work.empty()) {
    SpreadSheetCustomFormula* next = work.back();
    try {
      nativeDepth_ = 0;
      next->CalculatedResult();
      next->pendingInWorkList_ = false;
      work.pop_back();
    } catch (const formulas_detail::FormulaDeferral& deferral) {
      deferral.Formula->pendingInWorkList_ = true;
      work.push_back(deferral.Formula);
    }
  }
}

void SpreadSheetCustomFormulaController::CalculateFormula(SpreadSheetCustomFormula* formula) {
  RunWorkList(formula);
}

void SpreadSheetCustomFormulaController::Calculate() {
  struct End {
    SpreadSheetCustomFormulaController* Owner;
    ~End() {
      for (SpreadSheetCustomFormula* f : Owner->items_)
        if (f) f->ClearCachedResults();
      Owner->calculationInProcess_ = false;
      Owner->circularPath_.reset();
      Owner->EndRangeSumsOfCalculation();
      Owner->Compact();
    }
  };
  DropStoredResultsOfChangedInputs();
  Compact();
  // Cleared before the pass and not after it: a formula removed or changed while the pass runs
  // raises the flag again, and the next calculation then does everything anew.
  fullCalculationPending_ = false;
  changedCells_.clear();
  freshFormulas_.clear();
  DropRangeSums();
  lastCalculatedCount_ = static_cast<int32_t>(items_.size());
  calculationInProcess_ = true;
  calculationPass_ = formulas_detail::NextCalculationPass();
  // From here on each way out, also a stop by the monitor, clears the tokens' kept results and the
  // calculation flag. Without that, later changes would be taken for the calculation's own writes.
  End end{this};
  circularReferencePaths_.clear();
  circularReferencePaths_.reserve(items_.size());
  circularPath_.reset();
  // All formulas lose their results before any is calculated, so a read that runs ahead in the
  // list calculates the formula instead of finding its old value.
  ResetResults();
  UpdateAnchorsAndBounds();
  // A watched calculation tells how far it got after each formula, and stops there or
  // within an array when asked.
  SpreadSheetCalculationMonitor* monitor = CurrentCalculationMonitor();
  if (monitor) monitor->BeginFormulas(static_cast<int64_t>(items_.size()));
  // The size is read afresh on each turn, because a formula added during the pass lands at the end
  // of the list and is then calculated too.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) SpreadSheetCalculationFormulaCheckpoint(monitor);
    SpreadSheetCustomFormula* formula = items_[i];
    if (!formula) continue;
    // Without array formulas none covers the formula's cell (its sheet is not looked up).
    if (!formula->IsArrayFormula() && !arrayFormulas_.empty()) {
      Area area;
      if (FindArrayFormulaCell(formula->View(), formula->AnchorRow(), formula->AnchorColumn(),
                               nullptr, area) == 2) {
        // The answer 2 means the cell lies inside another formula's array and is not its anchor,
        // so the array supplies its value. The formula leaves the list, its entry becomes a hole,
        // and the index i stays right.
        formula->DropByHolder();
        continue;
      }
    }
    circularReference_ = false;
    CalculateFormula(formula);
    // The first try only finds out that there is a circle. The formula is then reset and
    // calculated again with a path that starts at its cell, to which GetCellDataValue adds each
    // formula cell it enters. The path is kept only when the circle shows again.
    if (!circularReference_) continue;
    circleMet_ = true;
    formula->ResetResult();
    formula->ClearCachedResults();
    calculationPass_ = formulas_detail::NextCalculationPass();
    circularReference_ = false;
    circularPath_ = std::make_unique<SpreadSheetReferencePath>(
        formula->AnchorRow(), formula->AnchorColumn(), formula->View());
    CalculateFormula(formula);
    if (circularReference_) circularReferencePaths_.push_back(std::move(circularPath_));
    circularPath_.reset();
  }
  circularReference_ = false;
}

String SpreadSheetCustomFormulaController::CircularReferencePathsAsString() const {
  String text;
  // Each path makes one line: the prefix, then its cells joined by arrows. Lines are separated by
  // a break, with none after the last.
  for (size_t i = 0; i < circularReferencePaths_.size(); ++i) {
    if (i > 0) text += u"\r\n";
    text += SpreadSheetText(u"sqeErrorCircularPathPrefix");
    for (const SpreadSheetReferencePath* node = circularReferencePaths_[i].get(); node;
         node = node->Next()) {
      if (node != circularReferencePaths_[i].get()) text += u" -> ";
      text += node->ToString();
    }
  }
  return text;
}

void SpreadSheetCustomFormulaController::CheckCircularReferences() {
  // The error is thrown once when circles appear, not at each later check while they last. A check
  // that finds no circle clears the flag, so the next circle is reported again.
  if (hasCircularReferences_ && !circularReferencePaths_.empty()) return;
  hasCircularReferences_ = !circularReferencePaths_.empty();
  if (hasCircularReferences_)
    throw SpreadSheetCircularReferencesError(SpreadSheetText(u"sqeErrorCircularMessage"));
}

// ---- Array formulas -------------------------------------------------------------------

void SpreadSheetCustomFormulaController::AddArrayFormula(SpreadSheetCustomFormula* formula) {
  if (!formula) return;
  // The formula is filed under the sheet it belongs to now. This does not enter it in the list of
  // formulas to calculate, which is the work of Add.
  auto& list = arrayFormulas_[formula->View()];
  if (!list) list = std::make_unique<SheetArrayFormulas>();
  list->Items.push_back(formula);
  list->Dirty = true;
  formula->arrayRegistered_ = true;
  if (!formula->controller_) formula->controller_ = this;
}

void SpreadSheetCustomFormulaController::EnumArrayFormulas(
    LinkedObject* sheet, const std::function<bool(SpreadSheetCustomFormula*)>& func) {
  auto it = arrayFormulas_.find(sheet);
  if (it == arrayFormulas_.end()) return;
  // The walk goes over a copy of the list, because func may remove the formula it is given, which
  // changes the list or erases it altogether.
  const std::vector<SpreadSheetCustomFormula*> items = it->second->Items;
  for (SpreadSheetCustomFormula* f : items)
    if (!func(f)) break;
}

void SpreadSheetCustomFormulaController::RebuildArrayIndex(SheetArrayFormulas& list) {
  using namespace formulas_detail;
  list.Blocks.clear();
  list.Wide.clear();
  for (size_t i = 0; i < list.Items.size(); ++i) {
    const Area& a = list.Items[i]->ArrayFormulaArea();
    // Areas that are empty or end before the first row or column cover no cell and are left out of
    // the index. The others are cut to the sheet below, so the block numbers are never negative.
    if (a.Right < a.Left || a.Bottom < a.Top || a.Right < 0 || a.Bottom < 0) continue;
    const int32_t top = std::clamp(a.Top, 0, kMaxRowIndex) >> kBlockShift;
    const int32_t bottom = std::clamp(a.Bottom, 0, kMaxRowIndex) >> kBlockShift;
    const int32_t left = std::clamp(a.Left, 0, kMaxColumnIndex) >> kBlockShift;
    const int32_t right = std::clamp(a.Right, 0, kMaxColumnIndex) >> kBlockShift;
    // An area of rows 60 to 70 and columns 0 to 3 runs from block row 0 to 1 in block column 0,
    // which makes 2 blocks. The 64-bit product cannot overflow for an area spanning a whole sheet.
    const int64_t blocks = (int64_t{bottom} - top + 1) * (int64_t{right} - left + 1);
    if (blocks > kMaxBlocksPerFormula) {
      list.Wide.push_back(static_cast<int32_t>(i));
      continue;
    }
    // Formulas are taken in list order, so the positions in each block rise. FindArrayFormulaCell
    // depends on that to stop at the first match.
    for (int32_t r = top; r <= bottom; ++r)
      for (int32_t c = left; c <= right; ++c)
        list.Blocks[(static_cast<uint64_t>(static_cast<uint32_t>(r)) << 32) |
                    static_cast<uint32_t>(c)]
            .push_back(static_cast<int32_t>(i));
  }
  list.Dirty = false;
}

SpreadSheetCustomFormulaController::SheetArrayFormulas*
SpreadSheetCustomFormulaController::ArrayFormulasOf(LinkedObject* sheet) {
  if (arrayFormulas_.empty()) return nullptr;
  if (arrayIndexDirty_) {
    // One flag stands for a change on any sheet. It is passed on to each list here, but only the
    // list asked for is rebuilt; the others wait until they are needed.
    for (auto& [key, list] : arrayFormulas_) list->Dirty = true;
    arrayIndexDirty_ = false;
  }
  auto it = arrayFormulas_.find(sheet);
  if (it == arrayFormulas_.end()) return nullptr;
  if (it->second->Dirty) RebuildArrayIndex(*it->second);
  return it->second.get();
}

bool SpreadSheetCustomFormulaController::HasArrayFormulas(LinkedObject* sheet) {
  SheetArrayFormulas* list = ArrayFormulasOf(sheet);
  return list && !list->Items.empty();
}

// Returns 0 when no array covers the cell, 1 for the anchor of one and 2 for any other cell in it.
// With 0 the area is invalid and the formula null. A null formula pointer is accepted when the
// caller only needs the area.
int32_t SpreadSheetCustomFormulaController::FindArrayFormulaCell(LinkedObject* sheet, int32_t row,
                                                                 int32_t column,
                                                                 SpreadSheetCustomFormula** formula,
                                                                 Area& area) {
  area = kInvalidArea;
  if (formula) *formula = nullptr;
  SheetArrayFormulas* list = ArrayFormulasOf(sheet);
  if (!list || row < 0 || column < 0) return 0;
  int32_t best = -1;
  const auto scan = [&](const std::vector<int32_t>& positions) {
    for (int32_t p : positions) {
      // Positions rise, so once one is not below the best so far, no later one can win. This lets
      // the scan of Wide stop early after a match in the block.
      if (best >= 0 && p >= best) return;
      if (AreaContainsCell(list->Items[p]->ArrayFormulaArea(), row, column)) {
        best = p;
        return;
      }
    }
  };
  auto block = list->Blocks.find(formulas_detail::BlockKey(row, column));
  if (block != list->Blocks.end()) scan(block->second);
  scan(list->Wide);
  if (best < 0) return 0;
  SpreadSheetCustomFormula* found = list->Items[best];
  area = found->ArrayFormulaArea();
  if (formula) *formula = found;
  return row == found->AnchorRow() && column == found->AnchorColumn() ? 1 : 2;
}

// ---- Cell reads ---------------------------------------------------------------------------

void SpreadSheetCustomFormulaController::GetCellValue(ISpreadSheetViewData* viewData, int32_t row,
                                                      int32_t column, Variant& value,
                                                      FormulaError& error) {
  // A position outside the sheet is a reference error, which differs from an existing but empty
  // cell: that one gives an empty value and no error.
  if (!IsValidCell(row, column)) {
    value = Variant();
    error = FormulaError::ecRefErr;
    return;
  }
  GetCellValueCore(viewData, dynamic_cast<LinkedObject*>(viewData), row, column, value, error);
}

// Counts the nested formula reads and, past the bound, defers the needed formula to the
// work list; a formula that waits on the work list is met again only through a circle.
class SpreadSheetCustomFormulaController::NativeDepthGuard {
 public:
  NativeDepthGuard(SpreadSheetCustomFormulaController* owner, SpreadSheetCustomFormula* formula)
      : owner_(owner) {
    // Deferral makes sense only when the work list is there to catch it and the formula has yet to
    // start. A formula with a result needs no deeper nesting, and one being evaluated is already
    // on the stack, where calculating it first is impossible.
    if (owner->workListActive_ && !formula->HasResult() && formula->Iteration() == 0 &&
        owner->nativeDepth_ >= formulas_detail::kMaxNativeFormulaDepth)
      throw formulas_detail::FormulaDeferral{formula};
    // Comes after the throw, because the destructor does not run for an object whose constructor
    // threw: counting earlier would leave the depth one too high.
    ++owner_->nativeDepth_;
  }
  ~NativeDepthGuard() { --owner_->nativeDepth_; }
  NativeDepthGuard(const NativeDepthGuard&) = delete;
  NativeDepthGuard& operator=(const NativeDepthGuard&) = delete;

 private:
  SpreadSheetCustomFormulaController* owner_;
};

void SpreadSheetCustomFormulaController::GetCellValueCore(ISpreadSheetViewData* viewData,
                                                          LinkedObject* sheet, int32_t row,
                                                          int32_t column, Variant& value,
                                                          FormulaError& error) {
  GetCellDataValue(viewData ? viewData->GetCellData(row, column) : nullptr, sheet, row, column,
                   value, error);
}

// Gives the value and error of one cell, calculating its formula if needed. A missing cell is
// empty without an error, and an error cell gives the error's text as its value along with the
// code.
void SpreadSheetCustomFormulaController::GetCellDataValue(const ISpreadSheetCellData* cell,
                                                          LinkedObject* sheet, int32_t row,
                                                          int32_t column, Variant& value,
                                                          FormulaError& error) {
  value = Variant();
  error = FormulaError::ecNone;
  if (!cell) return;
  switch (cell->DataType()) {
    case SpreadSheetCellDataType::cdtError:
      error = cell->ErrorCode();
      value = Variant(ErrorCodeToText(error));
      return;
    case SpreadSheetCellDataType::cdtDateTime:
      value = Variant(cell->AsDateTime());
      return;
    case SpreadSheetCellDataType::cdtFormula:
      break;
    default:
      value = cell->Value();
      return;
  }
  SpreadSheetCustomFormula* formula = cell->Formula();
  if (!formula) return;
  if (circularPath_) circularPath_->Add(row, column, sheet);
  struct PathRemoval {
    SpreadSheetCustomFormulaController* Owner;
    int32_t Row, Column;
    LinkedObject* Sheet;
    // On a normal return the cell leaves the path again, so the path holds just the cells being
    // read at the moment. Once a circle is met nothing is removed, and the trail that led to it
    // remains for the report.
    ~PathRemoval() {
      if (!Owner->circularReference_ && Owner->circularPath_)
        Owner->circularPath_->Remove(Row, Column, Sheet);
    }
  } removal{this, row, column, sheet};
  if (formula->pendingInWorkList_ && formula->Iteration() == 0) {
    // The formula waits for this one to be calculated: the two form a circle.
    if (maxIterationCount_ == 1) {
      circularReference_ = true;
      NoteIterationCircle(formula);
    }
    value = Variant(int32_t{0});
    return;
  }
  NativeDepthGuard depth(this, formula);
  // Asked before the value is read: a formula finished earlier as part of a circle passes the mark
  // on to the one reading it now.
  if (formula->CurrentResultIsCircular()) circularReference_ = true;
  value = formula->ActualValue();
  // Read after the value, since ActualValue is what calculates the formula; before it there may be
  // no result and so no error to report.
  error = formula->CurrentResultError();
}

void SpreadSheetCustomFormulaController::GetArrayFormulaCellValue(SpreadSheetCustomFormula* formula,
                                                                  int32_t row, int32_t column,
                                                                  Variant& value,
                                                                  FormulaError& error) {
  value = Variant();
  error = FormulaError::ecNone;
  if (!formula) return;
  SpreadSheetFormulaResult* current;
  {
    // The guard covers only the step that may calculate the formula. Picking the cell out of the
    // finished array below does not count as nesting.
    NativeDepthGuard depth(this, formula);
    current = formula->CurrentResult();
  }
  if (!current) return;
  if (!current->Validate()) {
    error = current->ErrorCode();
    value = Variant(ErrorCodeToText(error));
    return;
  }
  SpreadSheetFormulaToken* top = current->LastItem();
  if (!top) return;
  FormulaError dimensionError;
  if (top->GetDimension(dimensionError).RowCount == 0) top->SetDirty(true);
  // The cell is addressed relative to the anchor: with the anchor at row 4, column 1, the cell at
  // row 6, column 2 takes the array's element at row 2, column 1.
  SpreadSheetFormulaToken::GetValueFromArray(top, row - formula->AnchorRow(),
                                             column - formula->AnchorColumn(), value, error);
}

// ---- Parsing helpers ------------------------------------------------------------------

void ParseFormulaOrRaise(StringView text, std::unique_ptr<SpreadSheetCustomFormula>& formula) {
  formulas_detail::RegisterFormulaTexts();
  String source = core::Trim(text);
  // The equals sign may be left out by the caller. The error below shows the text with the sign,
  // so the reported position fits the text shown.
  if (source.empty() || source[0] != u'=') source.insert(source.begin(), u'=');
  SpreadSheetCustomFormulaController* controller = formula ? formula->Controller() : nullptr;
  bool parsed = false;
  if (controller)
    parsed = controller->ParseWithKeptParser(source, formula.get()) && formula->ErrorIndex() == 0;
  if (parsed) return;
  // Read before the reset, which destroys the formula. On failure the caller is left with a null
  // pointer as well as the exception; a missing formula or controller ends here too.
  const int32_t position = formula ? formula->ErrorIndex() : 0;
  formula.reset();
  throw SpreadSheetError(core::Format(SpreadSheetText(u"sqeErrorInvalidReference"),
                                      {source, core::IntToStr(position)}));
}

bool TryParseReference(StringView text, SpreadSheetCustomFormulaController* controller,
                       LinkedObject*& sheet, Area& area) {
  sheet = nullptr;
  area = kInvalidArea;
  const String source = core::Trim(text);
  if (source.empty() || !controller) return false;
  // A temporary formula takes the tokens of the text and goes when the function returns. Only the
  // sheet and the area leave the function, and both are preset so that a text that does not parse
  // gives null and an invalid area.
  SpreadSheetFakeFormula formula(controller);
  if (!controller->ParseWithKeptParser(u"=" + source, &formula) || formula.ErrorIndex() != 0)
    return false;
  auto* reference = dynamic_cast<SpreadSheetFormulaReferenceToken*>(formula.Tokens());
  // The first token must be a plain reference. A function call such as SUM(A1) parses well but is
  // no reference, so it gives false.
  if (!reference || reference->HasChildren()) return false;
  return reference->GetArea(sheet, area);
}

}  // namespace qv::sheet
