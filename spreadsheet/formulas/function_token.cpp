// Function calls: the normal call with its per-pass cache, the call's dimension and the
// element-by-element call over array arguments.
#include "spreadsheet/formulas/function_token.h"

#include <typeinfo>

#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/values/format_settings.h"

namespace qv::sheet {

using core::String;
using core::Variant;

namespace function_token_detail {

using Kind = SpreadSheetFunctionParamKind;

// Evaluates a function call inside a formula. Calculate chooses between one plain call of the
// procedure, whose value may be cached while a calculation runs, and a call repeated for each
// element of array arguments. For the repeated call, PrepareElementCall finds the arrays and the
// result's size, ElementCall swaps placeholder containers into the argument list, and
// RunElementLoop fills them and collects the results in a new array. The original arguments must
// be back under the token afterwards, which ElementCall's destructor ensures. CalculateDimension
// uses the same preparation without calling this function's procedure.
bool IsUnlimitedKind(Kind k) {
  return k == Kind::fpkUnlimited || k == Kind::fpkNonRequiredUnlimited;
}

// An area such as A1:A3 is spread over elements in an array formula alone; an array constant is
// spread in either case.
bool IsArrayLike(SpreadSheetFormulaToken* token, bool arrayFormula) {
  return dynamic_cast<SpreadSheetFormulaArrayToken*>(token) ||
         (arrayFormula && dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(token));
}

// A new array constant with the values and errors of an array-like token.
std::unique_ptr<SpreadSheetFormulaArrayToken> CopyAsArray(SpreadSheetFormulaToken* source,
                                                          FormulaError& error) {
  auto copy = std::make_unique<SpreadSheetFormulaArrayToken>();
  const SpreadSheetFormulaTokenDimension d = source->GetDimension(error);
  if (error != FormulaError::ecNone) return copy;
  // The size is checked before any element is created, so an oversized source costs no allocation
  // per element. Callers must test error, since the copy comes back empty here.
  if (d.Count() > kMaxFormulaArrayElements) {
    error = FormulaError::ecNUM;
    return copy;
  }
  for (int32_t r = 0; r < d.RowCount; ++r) {
    // Separators go between rows: a source of 2 rows and 2 columns is added as two elements, a
    // separator, then two more.
    if (r > 0) copy->AddRowSeparator();
    for (int32_t c = 0; c < d.ColumnCount; ++c) {
      Variant value;
      FormulaError itemError = FormulaError::ecNone;
      source->GetValueAsArrayItem(r, c, value, itemError);
      // An error in one item becomes an element of the copy and does not fail the copy as a whole.
      if (itemError != FormulaError::ecNone)
        copy->AddElement(new SpreadSheetFormulaErrorValueToken(itemError));
      else
        copy->AddElement(new SpreadSheetFormulaVariantToken(std::move(value)));
    }
  }
  return copy;
}

SpreadSheetFormulaToken* ElementOf(SpreadSheetFormulaResult& stack) {
  // The returned token is new and passes to the caller, who puts it into the result array. A
  // failed call becomes an error element, so the other elements are still computed.
  if (!stack.Validate()) return new SpreadSheetFormulaErrorValueToken(stack.ErrorCode());
  Variant value = stack.Value();
  // Reading the value can itself put the stack into error, so it is checked a second time.
  if (!stack.Validate()) return new SpreadSheetFormulaErrorValueToken(stack.ErrorCode());
  return new SpreadSheetFormulaVariantToken(std::move(value));
}

}  // namespace function_token_detail

// The state of one element-by-element call: the original argument containers, which
// positions take their elements from an array, the helper tokens, and the chain the
// procedure is called with. Restores the arguments on every way out.
struct SpreadSheetFormulaFunctionToken::ElementCall {
  explicit ElementCall(SpreadSheetFormulaFunctionToken* token) : Token(token) {}
  ~ElementCall() { Restore(); }
  ElementCall(const ElementCall&) = delete;
  ElementCall& operator=(const ElementCall&) = delete;

  // Takes the argument containers out of the token and links a chain for the procedure, with
  // placeholders where they exist. If only the second of three arguments is an array, the chain is
  // child 0, placeholder 1, child 2. First is where the procedure starts reading.
  void Detach() {
    SpreadSheetFormulaToken* prev = nullptr;
    for (size_t i = 0; i < Children.size(); ++i) {
      SpreadSheetFormulaToken::ExtractFromList(Children[i]);
      SpreadSheetFormulaToken* link = Placeholders[i] ? Placeholders[i] : Children[i];
      if (prev)
        SpreadSheetFormulaToken::Add(prev, link);
      else
        First = link;
      prev = link;
    }
    Detached = true;
  }

  // Unlinks the chain and adds the original containers back in index order, which restores the
  // argument order. The flag makes a second call harmless, so the destructor can run this after an
  // explicit call.
  void Restore() {
    if (!Detached) return;
    for (size_t i = 0; i < Children.size(); ++i) {
      SpreadSheetFormulaToken::ExtractFromList(Placeholders[i] ? Placeholders[i] : Children[i]);
      SpreadSheetFormulaToken::AddChild(Token, Children[i]);
    }
    Detached = false;
  }

  SpreadSheetFormulaFunctionToken* Token;
  std::vector<SpreadSheetFormulaToken*> Children;
  std::vector<SpreadSheetFormulaToken*> Sources;       // array to take elements from
  std::vector<SpreadSheetFormulaToken*> Placeholders;  // container in the chain, or null
  // Owns the placeholders, error containers and array copies that the raw pointers above refer to.
  // The destructor's body runs Restore before members are destroyed, so placeholders are unlinked
  // before they are freed.
  std::vector<std::unique_ptr<SpreadSheetFormulaToken>> Helpers;
  SpreadSheetFormulaToken* First = nullptr;
  bool Detached = false;
};

SpreadSheetFormulaFunctionToken::~SpreadSheetFormulaFunctionToken() = default;

// The parameter information is made again from the copied arguments when first asked.
SpreadSheetFormulaToken* SpreadSheetFormulaFunctionToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaFunctionToken>(information_);
}

std::size_t SpreadSheetFormulaFunctionToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaFunctionToken>(this);
}

void SpreadSheetFormulaFunctionToken::InitializeParamInfo() {
  isDirtyParamInfo_ = false;
  maxParamCount_ = 0;
  paramKind_.clear();
  if (information_ && information_->ParamInfo) information_->ParamInfo(maxParamCount_, paramKind_);
  if (maxParamCount_ < 0) maxParamCount_ = 0;
  // Brings the list to exactly maxParamCount_ entries, so that TakesValue can index it by any
  // position below that count.
  paramKind_.resize(static_cast<size_t>(maxParamCount_), SpreadSheetFunctionParamKind::fpkValue);
  const int32_t args = ChildCount();
  bool unlimited = false;
  for (auto k : paramKind_) unlimited |= function_token_detail::IsUnlimitedKind(k);
  // A function with an unlimited parameter accepts as many arguments as are present: with 2
  // declared parameters and 5 arguments the count becomes 5, and positions 2 to 4 are optional
  // values.
  if (unlimited && args > maxParamCount_) {
    maxParamCount_ = args;
    paramKind_.resize(static_cast<size_t>(args), SpreadSheetFunctionParamKind::fpkNonRequiredValue);
  }
}

int32_t SpreadSheetFormulaFunctionToken::MaxParamCount() {
  if (isDirtyParamInfo_) InitializeParamInfo();
  return maxParamCount_;
}

const SpreadSheetFunctionParamKindInfo& SpreadSheetFormulaFunctionToken::ParamKind() {
  if (isDirtyParamInfo_) InitializeParamInfo();
  return paramKind_;
}

bool SpreadSheetFormulaFunctionToken::TakesValue(int32_t position) {
  using Kind = SpreadSheetFunctionParamKind;
  // ParamKind must be called before maxParamCount_ is read below, because it refreshes both when
  // they are out of date.
  const SpreadSheetFunctionParamKindInfo& kinds = ParamKind();
  if (position < maxParamCount_) {
    const Kind k = kinds[position];
    return k == Kind::fpkValue || k == Kind::fpkNonRequiredValue;
  }
  return !kinds.empty() && function_token_detail::IsUnlimitedKind(kinds.back());
}

void SpreadSheetFormulaFunctionToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  String text;
  if (information_) {
    SpreadSheetCustomFormulaController* controller = Controller();
    // The prefix appears only while the controller is writing and for functions without a BIFF
    // number: BITAND is then written as "_xlfn.BITAND(" and otherwise shows no prefix.
    if (information_->Token == kNoBiffFunctionToken && information_->PrefixID > 0 && controller &&
        controller->IsWriting())
      text += information_->GetPrefix();
    text += information_->NamePtr.empty() ? information_->Name
                                          : FormatSettings().GetFunctionName(information_->NamePtr);
  }
  text += u"(";
  BuildListText(text);
  text += u")";
  stack.push_back(std::move(text));
}

bool SpreadSheetFormulaFunctionToken::IsEnumeration() const {
  return information_ && information_->ResultKind == SpreadSheetFunctionResultKind::frkArray;
}

// Looks through each argument and into nested calls, so an outer call sees the array in
// ABS(ABS({1,-2})) although its own argument is a call.
bool SpreadSheetFormulaFunctionToken::HasArrayArguments() const {
  for (auto* container = FirstChild(); container; container = container->Next())
    for (auto* t = container->FirstChild(); t; t = t->Next()) {
      if (dynamic_cast<SpreadSheetFormulaArrayToken*>(t)) return true;
      if (auto* call = dynamic_cast<SpreadSheetFormulaFunctionToken*>(t))
        if (call->HasArrayArguments()) return true;
    }
  return false;
}

void SpreadSheetFormulaFunctionToken::ClearCachedResults() {
  // The cached error code can stay, since CallNormal reads it only when this flag is set.
  isCachedResultPresent_ = false;
  cachedResultValue_ = Variant();
  SpreadSheetListToken::ClearCachedResults();
}

void SpreadSheetFormulaFunctionToken::CallProc(SpreadSheetFormulaResult& result,
                                               SpreadSheetFormulaToken* params) {
  // Proc must not be empty, because calling an empty std::function throws; Calculate tests it
  // before any path leads here.
  information_->Proc(result, params);
}

void SpreadSheetFormulaFunctionToken::PrepareElementCall(
    ElementCall& call, SpreadSheetFormulaTokenDimension& dimension, FormulaError& error) {
  dimension.SetDimension(1, 1);
  error = FormulaError::ecNone;
  SpreadSheetCustomFormula* owner = Owner();
  const bool arrayFormula = owner && owner->IsArrayFormula();
  for (auto* container = FirstChild(); container; container = container->Next())
    call.Children.push_back(container);
  call.Sources.assign(call.Children.size(), nullptr);
  call.Placeholders.assign(call.Children.size(), nullptr);
  for (size_t i = 0; i < call.Children.size() && error == FormulaError::ecNone; ++i) {
    // Parameters that accept whole arrays are passed through unchanged and do not affect the
    // result's size.
    if (!TakesValue(static_cast<int32_t>(i))) continue;
    SpreadSheetFormulaToken* first = call.Children[i]->FirstChild();
    if (!first) continue;
    // A single array token can be read directly. Several tokens form an expression, which has to
    // be evaluated before it is known whether it yields an array, as do calls and parentheses. Any
    // other single token keeps its original container.
    const bool single = !first->Next();
    SpreadSheetFormulaToken* source = nullptr;
    if (single && function_token_detail::IsArrayLike(first, arrayFormula)) {
      source = first;
    } else if (!single || dynamic_cast<SpreadSheetFormulaFunctionToken*>(first) ||
               dynamic_cast<SpreadSheetFormulaParenthesesToken*>(first)) {
      if (!owner) continue;
      std::unique_ptr<SpreadSheetFormulaResult> value = owner->EvaluateChain(first);
      // A failed argument is replaced by a container holding its error. Sources stays null for it,
      // so it adds nothing to the dimension and the loop leaves its content alone for every
      // element.
      if (!value->Validate()) {
        auto errorContainer =
            MakeContainerToken(new SpreadSheetFormulaErrorValueToken(value->ErrorCode()));
        errorContainer->SetOwner(owner);
        call.Placeholders[i] = errorContainer.get();
        call.Helpers.push_back(std::move(errorContainer));
        continue;
      }
      SpreadSheetFormulaToken* top = value->LastItem();
      if (!top || !function_token_detail::IsArrayLike(top, arrayFormula)) continue;
      // The evaluated result is destroyed at the end of this iteration, so its array is copied
      // into a helper that lives as long as the call.
      std::unique_ptr<SpreadSheetFormulaArrayToken> copy =
          function_token_detail::CopyAsArray(top, error);
      if (error != FormulaError::ecNone) break;
      copy->SetOwner(owner);
      source = copy.get();
      call.Helpers.push_back(std::move(copy));
    } else {
      continue;
    }
    const SpreadSheetFormulaTokenDimension d = source->GetDimension(error);
    if (error != FormulaError::ecNone) break;
    // The result covers the largest extent in each direction: a 1 by 3 row with a 2 by 1 column
    // gives 2 rows and 3 columns.
    dimension.SetDimension(std::max(dimension.RowCount, d.RowCount),
                           std::max(dimension.ColumnCount, d.ColumnCount));
    call.Sources[i] = source;
    auto placeholder = std::make_unique<SpreadSheetFormulaToken>();
    placeholder->SetOwner(owner);
    call.Placeholders[i] = placeholder.get();
    call.Helpers.push_back(std::move(placeholder));
  }
}

void SpreadSheetFormulaFunctionToken::CalculateDimension(
    SpreadSheetFormulaTokenDimension& dimension, FormulaError& error) {
  // Detach is not called here, so the arguments stay in place and the destructor frees just the
  // helpers.
  ElementCall call(this);
  PrepareElementCall(call, dimension, error);
}

void SpreadSheetFormulaFunctionToken::RunElementLoop(
    SpreadSheetFormulaResult& result, ElementCall& call,
    const SpreadSheetFormulaTokenDimension& dimension) {
  auto array = std::make_unique<SpreadSheetFormulaArrayToken>();
  SpreadSheetFormulaArrayToken* out = array.get();
  // Ownership moves to the result before the array is filled; out remains a plain pointer for
  // filling it.
  result.AddTemporary(std::move(array));
  SpreadSheetFormulaResult stack(Owner());
  std::vector<SpreadSheetFormulaToken*> elements;
  elements.reserve(static_cast<size_t>(dimension.Count()));
  // The first pass builds the array. If the array is dirty afterwards, a second pass computes each
  // element again and replaces it in place; otherwise the loop ends after one pass.
  for (int pass = 0; pass < 2; ++pass) {
    size_t element = 0;
    for (int32_t r = 0; r < dimension.RowCount; ++r) {
      if (pass == 0 && r > 0) out->AddRowSeparator();
      for (int32_t c = 0; c < dimension.ColumnCount; ++c) {
        for (size_t i = 0; i < call.Sources.size(); ++i) {
          if (!call.Sources[i]) continue;
          SpreadSheetFormulaToken* placeholder = call.Placeholders[i];
          SpreadSheetFormulaToken* old = placeholder->FirstChild();
          // The item from the previous element is removed first, so the procedure finds exactly
          // one token in the placeholder.
          SpreadSheetFormulaToken::DestroyTokens(old);
          Variant value;
          FormulaError itemError = FormulaError::ecNone;
          SpreadSheetFormulaToken::GetValueFromArray(call.Sources[i], r, c, value, itemError);
          SpreadSheetFormulaToken* item =
              itemError != FormulaError::ecNone
                  ? static_cast<SpreadSheetFormulaToken*>(
                        new SpreadSheetFormulaErrorValueToken(itemError))
                  : new SpreadSheetFormulaVariantToken(std::move(value));
          SpreadSheetFormulaToken::AddChild(placeholder, item);
          item->SetOwner(Owner());
        }
        // The procedure is called directly and not through CallNormal, whose cache would return
        // the first element's value for the later ones.
        CallProc(stack, call.First);
        SpreadSheetFormulaToken* value = function_token_detail::ElementOf(stack);
        if (pass == 0) {
          out->AddElement(value);
          elements.push_back(out->LastChild());
        } else {
          // Containers were recorded row by row: in a result of 2 rows and 3 columns, row 1 and
          // column 2 is index 5. Replacing the content keeps the array's layout.
          SpreadSheetFormulaToken* container = elements[element];
          SpreadSheetFormulaToken* oldValue = container->FirstChild();
          SpreadSheetFormulaToken::DestroyTokens(oldValue);
          SpreadSheetFormulaToken::AddChild(container, value);
        }
        ++element;
        // The stack is shared by all elements, so an error or value left on it would carry over
        // into the next call.
        stack.Clear();
      }
    }
    out->SetOwner(Owner());
    out->ClearDimensionCache();
    if (!out->IsDirty()) break;
    out->SetDirty(false);
  }
  for (size_t i = 0; i < call.Placeholders.size(); ++i) {
    // Placeholders without a source hold an argument's error token, which is left to go with its
    // container.
    if (!call.Sources[i]) continue;
    SpreadSheetFormulaToken* old = call.Placeholders[i]->FirstChild();
    SpreadSheetFormulaToken::DestroyTokens(old);
  }
}

void SpreadSheetFormulaFunctionToken::CallNormal(SpreadSheetFormulaResult& result) {
  SpreadSheetCustomFormulaController* controller = Controller();
  const bool calculating = controller && controller->CalculationInProcess();
  // The cache is used only while the controller is calculating. A cached error is reported again
  // just like a value, so a failing call is not repeated either.
  if (calculating && isCachedResultPresent_) {
    if (cachedResultErrorCode_ != FormulaError::ecNone)
      result.SetError(cachedResultErrorCode_);
    else
      result.AddValue(cachedResultValue_);
    return;
  }
  CallProc(result, FirstChild());
  if (!calculating) return;
  cachedResultErrorCode_ = result.ErrorCode();
  cachedResultValue_ = Variant();
  if (result.Validate() && result.Count() > 0) {
    SpreadSheetFormulaToken* top = result.LastItem();
    // Arrays and values that must not be cached leave before the flag is set, so the next call
    // runs the procedure again.
    if (top->IsEnumeration() || !top->CanCacheValue()) return;
    FormulaError error = FormulaError::ecNone;
    top->GetValue(cachedResultValue_, error);
    // If the top token cannot deliver its value, the error is cached in place of the value, and
    // later calls in this calculation report it.
    if (error != FormulaError::ecNone) cachedResultErrorCode_ = error;
  }
  isCachedResultPresent_ = true;
  if (SpreadSheetCustomFormula* owner = Owner()) owner->NoteCachedResults();
}

void SpreadSheetFormulaFunctionToken::Calculate(SpreadSheetFormulaResult& result) {
  // Covers both a call without an entry and a recognised name that has no procedure.
  if (!information_ || !information_->Proc) {
    result.SetError(FormulaError::ecName);
    return;
  }
  SpreadSheetCustomFormula* owner = Owner();
  // Only functions of result kind frkValue are spread over elements; the other kinds get their
  // arguments whole through CallNormal.
  if (information_->ResultKind == SpreadSheetFunctionResultKind::frkValue &&
      ((owner && owner->IsArrayFormula()) || HasArrayArguments())) {
    ElementCall call(this);
    SpreadSheetFormulaTokenDimension dimension;
    FormulaError error;
    PrepareElementCall(call, dimension, error);
    if (error == FormulaError::ecNone && dimension.Count() > kMaxFormulaArrayElements)
      error = FormulaError::ecNUM;
    if (error != FormulaError::ecNone) {
      call.Restore();
      result.SetError(error);
      CallProc(result, FirstChild());
      return;
    }
    // A size of 1 by 1 needs no loop. Detach has not run, so the call falls through to CallNormal
    // with its original arguments.
    if (dimension.RowCount != 1 || dimension.ColumnCount != 1) {
      call.Detach();
      RunElementLoop(result, call, dimension);
      return;
    }
  }
  CallNormal(result);
}

bool SpreadSheetFormulaFunctionToken::ForEachValue(const SpreadSheetForEachCallBack& callback,
                                                   SpreadSheetForEachData* data,
                                                   FormulaError& error) {
  if (!Owner()) {
    error = FormulaError::ecValue;
    return false;
  }
  // The function is calculated on a stack of its own, which also keeps an array result alive while
  // the callback visits its items.
  SpreadSheetFormulaResult stack(Owner());
  Calculate(stack);
  if (!stack.Validate()) {
    error = stack.ErrorCode();
    return false;
  }
  SpreadSheetFormulaToken* top = stack.LastItem();
  if (top && top->IsEnumeration()) return top->ForEachValue(callback, data, error);
  Variant value = stack.Value();
  if (!stack.Validate()) {
    error = stack.ErrorCode();
    return false;
  }
  // A single value gives one callback. The result is false if the callback asks to stop or if
  // error is set.
  const bool goOn = callback(value, CanConvertStrToNumber(), error, data, nullptr);
  return goOn && error == FormulaError::ecNone;
}

}  // namespace qv::sheet
