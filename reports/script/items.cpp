// Items: variables with their kind conversions, parameters, procedures with their local
// frames, the array and string members, set expressions and designators.
#include "reports/script/items.h"

#include <algorithm>

#include "platform/text/case_mapping.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/bindings.h"
#include "reports/script/expression.h"
#include "reports/script/il_parser.h"
#include "reports/script/messages.h"
#include "reports/script/script.h"
#include "reports/script/statements.h"
#include "reports/script/xml_document.h"

namespace qv::script {

namespace fd = report::foundation;

// A class or enum gives the declared name in `typeName`; the built-in kinds ignore that argument.
// A kind without its own case, fvtConstructor for example, falls to "Variant".
String FullTypeName(VarType typ, const String& typeName) {
  switch (typ) {
    case VarType::fvtInt:
      return u"Integer";
    case VarType::fvtBool:
      return u"Boolean";
    case VarType::fvtFloat:
      return u"Extended";
    case VarType::fvtChar:
      return u"Char";
    case VarType::fvtString:
      return u"String";
    case VarType::fvtClass:
    case VarType::fvtEnum:
      return typeName;
    case VarType::fvtArray:
      return u"Array";
    case VarType::fvtInt64:
      return u"Int64";
    default:
      return u"Variant";
  }
}

// The table is directional, so the order of the arguments matters: a Float target takes an Int
// source, but an Int target refuses a Float, while Int64 accepts one. For classes only the kind is
// compared, not the class names. A target kind without a case accepts nothing.
bool KindAssignable(VarType target, VarType source) {
  using V = VarType;
  switch (target) {
    case V::fvtInt:
      return source == V::fvtInt || source == V::fvtVariant || source == V::fvtEnum ||
             source == V::fvtInt64;
    case V::fvtInt64:
      return source == V::fvtInt || source == V::fvtFloat || source == V::fvtVariant ||
             source == V::fvtEnum || source == V::fvtInt64;
    case V::fvtFloat:
      return source == V::fvtInt || source == V::fvtFloat || source == V::fvtVariant ||
             source == V::fvtInt64;
    case V::fvtBool:
      return source == V::fvtBool || source == V::fvtVariant;
    case V::fvtChar:
    case V::fvtString:
      return source == V::fvtChar || source == V::fvtString || source == V::fvtVariant;
    case V::fvtClass:
      return source == V::fvtVariant || source == V::fvtClass;
    case V::fvtArray:
      return source == V::fvtArray || source == V::fvtVariant;
    case V::fvtEnum:
      return source == V::fvtInt || source == V::fvtVariant || source == V::fvtInt64 ||
             source == V::fvtEnum;
    case V::fvtVariant:
      return true;
    default:
      return false;
  }
}

// ---- item list -------------------------------------------------------------------------

ItemList::~ItemList() {
  // The list owns its items. They are deleted last to first, so an item goes before those added
  // ahead of it.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) delete *it;
}

void ItemList::Add(ItemList* item) {
  items_.push_back(item);
}

// Takes the first match out without deleting it, so ownership passes back to the caller;
// ~ProcVariable relies on this. An item that is not in the list is ignored.
void ItemList::Remove(ItemList* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it != items_.end()) items_.erase(it);
}

void ItemList::Clear() {
  // The items are moved to a local list first, so the member list is already empty while their
  // destructors run, and a destructor that reaches back into it finds nothing to delete twice.
  std::vector<ItemList*> items;
  items.swap(items_);
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
}

// ---- variables -------------------------------------------------------------------------

CustomVariable::CustomVariable(String name, VarType typ, String typeName)
    : name_(std::move(name)), typ_(typ), typeName_(std::move(typeName)) {
  // The upper-case form is cached beside the name, so whatever changes name_ must recompute it, as
  // SetName does.
  upperName_ = platform::text::ToUpperBuffer(name_);
}

CustomVariable::~CustomVariable() = default;

void CustomVariable::SetName(String name) {
  name_ = std::move(name);
  upperName_ = platform::text::ToUpperBuffer(name_);
}

// The cast is unchecked. Parameters live in the general child list, so this is valid only for
// items whose children are ParamItems; a set expression or a designator keeps other types in the
// same list.
ParamItem* CustomVariable::Params(int32_t index) const {
  return static_cast<ParamItem*>(Item(index));
}

void CustomVariable::AddParam(ParamItem* param) {
  Add(param);
}

int32_t CustomVariable::GetNumberOfRequiredParams() const {
  int32_t n = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (!Params(i)->IsOptional()) ++n;
  return n;
}

Variant CustomVariable::GetValue() {
  return value_;
}

// The hook sees the old and the new value before anything is stored and can veto the change by
// clearing `accept`; the old value then stays and the caller gets no error.
void CustomVariable::StoreValue(Variant v) {
  if (OnSetVarValue) {
    Variant old = value_;
    bool accept = true;
    OnSetVarValue(name_, typ_, old, v, accept);
    if (!accept) return;
  }
  value_ = std::move(v);
}

void CustomVariable::SetValue(const Variant& v) {
  // Writing to a read-only item is silently ignored, not raised. The value is stored here as it
  // comes; Variable overrides this to convert it first.
  if (isReadOnly_) return;
  StoreValue(v);
}

// Brings a value to the representation of a declared kind. Kinds without a case, such as class,
// enum, array and Variant, pass through unchanged. Char is treated like String, so longer text is
// not cut to one character here.
Variant ConvertToKind(const Variant& v, VarType typ) {
  switch (typ) {
    case VarType::fvtInt:
      return Variant(fd::VarToInt32(v));
    case VarType::fvtBool:
      return Variant(fd::VarToBool(v));
    case VarType::fvtFloat:
      // A Date is kept as a Date instead of being turned into a plain Double, so a variable of
      // Float kind does not lose the fact that it holds a date.
      if (v.Type() == core::VariantType::Date || v.Type() == core::VariantType::Double) return v;
      return Variant(fd::VarToDouble(v));
    case VarType::fvtChar:
    case VarType::fvtString:
      return v.Type() == core::VariantType::String ? v : Variant(fd::VarToText(v));
    case VarType::fvtInt64:
      return Variant(fd::VarToInt64(v));
    default:
      return v;
  }
}

Variable::Variable(String name, VarType typ, String typeName)
    : CustomVariable(std::move(name), typ, std::move(typeName)) {
  kind_ = ItemKind::Variable;
}

Variant Variable::GetValue() {
  if (OnGetVarValue) {
    Variant answer = OnGetVarValue(name_, typ_, value_);
    // A Null answer from the hook means that it has nothing to say, and the stored value is used.
    // A hook therefore cannot make a variable read as Null while another value is stored.
    if (!answer.IsNull()) return answer;
  }
  return value_;
}

void Variable::SetValue(const Variant& v) {
  if (isReadOnly_) return;
  // Conversion comes before StoreValue, so the set hook is shown the value in the variable's own
  // kind, exactly as it would be stored.
  StoreValue(ConvertToKind(v, typ_));
}

TypeVariable::TypeVariable(String name, VarType typ, String typeName)
    : CustomVariable(std::move(name), typ, std::move(typeName)) {
  kind_ = ItemKind::TypeVariable;
}

// The text is held in str_, not in the Variant behind PValue(). Code that saves, clears or
// restores variables must therefore test for this kind and use Str(), as the procedure code below
// does.
StringVariable::StringVariable(String name, VarType typ, String typeName)
    : Variable(std::move(name), typ, std::move(typeName)) {
  kind_ = ItemKind::StringVariable;
}

Variant StringVariable::GetValue() {
  if (OnGetVarValue) {
    Variant answer = OnGetVarValue(name_, typ_, Variant(str_));
    if (!answer.IsNull()) return answer;
  }
  return Variant(str_);
}

void StringVariable::SetValue(const Variant& v) {
  if (isReadOnly_) return;
  String text = v.Type() == core::VariantType::String ? v.AsString() : fd::VarToText(v);
  // The hook runs while str_ still has the old text, so a veto needs no undo.
  if (OnSetVarValue) {
    bool accept = true;
    OnSetVarValue(name_, typ_, Variant(str_), Variant(text), accept);
    if (!accept) return;
  }
  str_ = std::move(text);
}

ParamItem::ParamItem(String name, VarType typ, String typeName, bool isOptional, bool isVarParam)
    : CustomVariable(std::move(name), typ, std::move(typeName)),
      isOptional_(isOptional),
      isVarParam_(isVarParam) {
  kind_ = ItemKind::Param;
}

// ---- procedures ------------------------------------------------------------------------

namespace {
// Counts the procedure bodies now running on this thread, across all procedures and scripts, so
// mutual recursion is limited as well as direct recursion.
thread_local int32_t scriptCallDepth = 0;

struct ScriptCallDepthGuard {
  ScriptCallDepthGuard() {
    // The check comes before the increment: if it throws, the guard was never constructed, its
    // destructor does not run and the count stays balanced. With a limit of 100, a hundred nested
    // calls pass and the next one raises.
    if (scriptCallDepth >= GetScriptLimits().MaxCallDepth)
      RaiseScriptError(msg::kCallDepthExceeded, {core::IntToStr(GetScriptLimits().MaxCallDepth)});
    ++scriptCallDepth;
  }
  ~ScriptCallDepthGuard() { --scriptCallDepth; }
};

// The search starts with `s` itself and goes outward through the parents. It returns null when
// none is marked as a main program, so callers must test the result.
Script* MainProgramOf(Script* s) {
  for (Script* p = s; p; p = p->Parent())
    if (p->MainProg()) return p;
  return nullptr;
}
}  // namespace

// A procedure holds a Script of its own for its body and locals, linked to the enclosing one. A
// function also gets a Result variable there; refItem_ points to it, and GetValue reads the return
// value from it.
ProcVariable::ProcVariable(String name, VarType typ, String typeName, Script* parent, bool isFunc)
    : CustomVariable(std::move(name), typ, std::move(typeName)),
      isFunc_(isFunc),
      program_(std::make_unique<Script>()) {
  kind_ = ItemKind::Proc;
  isReadOnly_ = true;
  program_->SetParent(parent);
  program_->SetSyntaxType(parent ? parent->SyntaxType() : String(u"DiraruRizazu"));
  if (parent) program_->SetUseClassLateBinding(parent->UseClassLateBinding());
  if (isFunc_) {
    auto* result = new Variable(u"Result", typ, typeName_);
    program_->Add(u"Result", result);
    refItem_ = result;
  }
}

ProcVariable::~ProcVariable() {
  // The parameter list owns the parameters; the script only names them.
  for (int32_t i = 0; i < Count(); ++i) program_->Remove(Item(i));
  // The script is destroyed here, while the parameters are still alive; the base list's destructor
  // deletes them afterwards.
  program_.reset();
}

Variant ProcVariable::GetValue() {
  // The guard stands before any state is changed, so a call refused for its depth leaves nothing
  // to put back.
  ScriptCallDepthGuard depth;
  const bool wasExecuting = executing_;
  // Evaluate reads this flag to see that a call is recursive and that the locals need saving. The
  // former value is restored at the end, so when an inner call returns, the outer one still counts
  // as executing.
  executing_ = true;
  // Result is reset at the start, so a function that assigns nothing does not hand back the value
  // of its previous call.
  if (isFunc_ && refItem_) refItem_->SetValue(Variant());
  Script* main = MainProgramOf(program_.get());
  Script* oldRunning = main ? main->ProgRunning() : nullptr;
  if (main) main->SetProgRunning(program_.get());
  Script& s = *program_;
  // Shared by the normal and the throwing exit, so the run flags, the running program and the
  // executing mark are restored either way.
  auto finish = [&] {
    s.SetExitCalled(false);
    s.SetTerminated(false);
    s.SetIsRunning(false);
    s.SetOwnProgName(String());
    if (main) main->SetProgRunning(oldRunning);
    executing_ = wasExecuting;
    if (main && main->ClearLocalVars()) {
      for (int32_t i = 0; i < s.Count(); ++i) {
        auto* item = dynamic_cast<CustomVariable*>(s.GetItem(i));
        if (!item || item == refItem_) continue;
        // Parameters are left alone on purpose: Evaluate still reads the variable parameters after
        // this call returns, to copy them to the caller's arguments.
        if (item->Kind() != ItemKind::Variable && item->Kind() != ItemKind::StringVariable)
          continue;
        // Values are written straight into storage, so neither the set hooks nor the read-only
        // check take part. In a recursive call this clears the shared variables of the outer call
        // too, and RestoreLocalVariables then brings their values back.
        switch (item->Typ()) {
          case VarType::fvtInt:
          case VarType::fvtFloat:
            *item->PValue() = Variant(0);
            break;
          case VarType::fvtChar:
          case VarType::fvtString:
            if (item->Kind() == ItemKind::StringVariable)
              static_cast<StringVariable*>(item)->Str().clear();
            else
              *item->PValue() = Variant(String());
            break;
          case VarType::fvtVariant:
            *item->PValue() = Variant::Null();
            break;
          default:
            break;
        }
      }
    }
  };
  s.SetExitCalled(false);
  s.SetTerminated(false);
  s.SetIsRunning(true);
  s.SetOwnProgName(name_);
  try {
    s.MainStatement().Execute();
  } catch (...) {
    finish();
    throw;
  }
  // A procedure that is not a function yields Null.
  Variant result = isFunc_ && refItem_ ? refItem_->GetValue() : Variant::Null();
  finish();
  return result;
}

// Locals exist once per procedure, not once per call, so recursion works by copying them aside.
// The frame covers local variables, parameters and Result. The returned index is what
// RestoreLocalVariables needs to find the frame again.
int32_t ProcVariable::SaveLocalVariables() {
  std::vector<LocalValue> frame;
  for (int32_t i = 0; i < program_->Count(); ++i) {
    auto* item = dynamic_cast<CustomVariable*>(program_->GetItem(i));
    if (!item) continue;
    const ItemKind k = item->Kind();
    if (k == ItemKind::Variable || k == ItemKind::Param)
      frame.push_back({item, *item->PValue()});
    else if (k == ItemKind::StringVariable)
      frame.push_back({item, Variant(static_cast<StringVariable*>(item)->Str())});
  }
  varsStack_.push_back(std::move(frame));
  return static_cast<int32_t>(varsStack_.size()) - 1;
}

void ProcVariable::RestoreLocalVariables(int32_t stackIndex, bool skipVarParams,
                                         DesignatorItem* dItem) {
  // An index of -1, or one whose frame is already gone, does nothing.
  if (stackIndex < 0 || stackIndex >= static_cast<int32_t>(varsStack_.size())) return;
  // The variable parameters just produced are carried over the restore.
  std::vector<std::pair<int32_t, Variant>> produced;
  // These values must be read now, because the restore below overwrites the parameters with those
  // of the outer call.
  if (dItem)
    for (int32_t i = 0; i < Count() && i < dItem->Count(); ++i)
      if (Params(i)->IsVarParam()) produced.emplace_back(i, *Params(i)->PValue());
  std::vector<LocalValue> frame = std::move(varsStack_[static_cast<size_t>(stackIndex)]);
  // Cuts off this frame and those above it: with three frames and index 1, only frame 0 remains.
  varsStack_.resize(static_cast<size_t>(stackIndex));
  for (LocalValue& local : frame) {
    if (skipVarParams && local.Item->Kind() == ItemKind::Param &&
        static_cast<ParamItem*>(local.Item)->IsVarParam())
      continue;
    if (local.Item->Kind() == ItemKind::StringVariable)
      static_cast<StringVariable*>(local.Item)->Str() = local.Value.AsString();
    else
      *local.Item->PValue() = std::move(local.Value);
  }
  // The arguments are written after the restore because they may be locals of the same procedure.
  // If the outer call passes its local n = 1 and the inner call sets the parameter to 7, the
  // restore puts n back to 1 and this line then makes it 7. In the other order the 7 would be
  // lost.
  for (auto& [index, value] : produced)
    if (Expression* arg = dItem->Arg(index)) arg->SetValue(value);
}

// ---- array and string members ----------------------------------------------------------

CustomHelper::CustomHelper(String name, VarType typ, String typeName)
    : CustomVariable(std::move(name), typ, std::move(typeName)) {
  kind_ = ItemKind::Helper;
}

ArrayHelper::ArrayHelper(String name, int32_t dimCount, VarType typ, String typeName)
    : CustomHelper(std::move(name), typ, std::move(typeName)) {
  // A negative count means that the number of dimensions is not known: three index parameters are
  // made, the first required and the other two optional. A count of 2 gives exactly two required
  // ones.
  const int32_t n = dimCount < 0 ? 3 : dimCount;
  for (int32_t i = 0; i < n; ++i)
    AddParam(new ParamItem(u"", VarType::fvtInt, u"", dimCount < 0 && i > 0, false));
}

namespace {
// The flat index of the element at the given indexes, or -1 outside the array.
int64_t ScriptArrayOffset(const Variant& array, const std::vector<int64_t>& indexes) {
  const int32_t dims = array.ArrayDimCount();
  // A wrong number of indexes is reported like an index out of range, through the same -1.
  if (static_cast<int32_t>(indexes.size()) != dims) return -1;
  int64_t offset = 0;
  for (int32_t d = 0; d < dims; ++d) {
    const core::VariantBound b = array.ArrayBound(d);
    const int64_t i = indexes[static_cast<size_t>(d)];
    if (i < b.Low || i > b.High) return -1;
    // The last index varies fastest. With bounds 0..2 and 1..4, the indexes (2, 3) give 0 * 3 + 2
    // = 2, then 2 * 4 + (3 - 1) = 10.
    offset = offset * b.Count() + (i - b.Low);
  }
  return offset;
}

[[noreturn]] void ScriptArrayIndexError() {
  RaiseScriptError(msg::kArrayIndexOutOfBounds);
}

std::vector<int64_t> ArrayHelperIndexes(CustomVariable& helper) {
  std::vector<int64_t> indexes;
  for (int32_t i = 0; i < helper.ParamCount(); ++i) {
    const Variant& v = *helper.Params(i)->PValue();
    // The first Null or empty parameter ends the list, which is how omitted optional indexes are
    // recognised: parameters 2, 5, Null give the two indexes 2 and 5.
    if (v.IsNull() || v.IsEmpty()) break;
    indexes.push_back(fd::VarToInt64(v));
  }
  return indexes;
}
}  // namespace

Variant ArrayHelper::GetValue() {
  const std::vector<int64_t> indexes = ArrayHelperIndexes(*this);
  // The parameters are cleared once their values are copied out, so a later access with fewer
  // indexes does not pick up a leftover one from this access.
  for (int32_t i = 0; i < ParamCount(); ++i) *Params(i)->PValue() = Variant::Null();
  // Indexing something that is not an array reads as Null; only a bad index into a real array
  // raises an error.
  if (!parentValue_.IsArray() || indexes.empty() || indexes.size() > 3) return Variant::Null();
  const int64_t offset = ScriptArrayOffset(parentValue_, indexes);
  if (offset < 0) ScriptArrayIndexError();
  return parentValue_.AsArray()[static_cast<size_t>(offset)];
}

void ArrayHelper::SetValue(const Variant& v) {
  const std::vector<int64_t> indexes = ArrayHelperIndexes(*this);
  for (int32_t i = 0; i < ParamCount(); ++i) *Params(i)->PValue() = Variant::Null();
  if (!parentRef_ || indexes.empty() || indexes.size() > 3) return;
  // The parent's own storage is changed in place when it is a plain variable.
  Variant* target =
      parentRef_->Kind() == ItemKind::Variable || parentRef_->Kind() == ItemKind::Param
          ? parentRef_->PValue()
          : nullptr;
  Variant copy;
  // Other parents, such as a property-like item, offer no storage to change directly. A copy is
  // altered instead and handed back through the parent's SetValue at the end, so the parent's own
  // write logic runs.
  if (!target) {
    copy = parentValue_;
    target = &copy;
  }
  parentValue_ = Variant();  // drop the evaluation's reference, so no copy is made
  if (!target->IsArray()) return;
  const int64_t offset = ScriptArrayOffset(*target, indexes);
  if (offset < 0) ScriptArrayIndexError();
  target->MutableArray()[static_cast<size_t>(offset)] = v;
  if (target == &copy) parentRef_->SetValue(copy);
}

StringHelper::StringHelper() : CustomHelper(u"__StringHelper", VarType::fvtChar, String()) {
  AddParam(new ParamItem(u"", VarType::fvtInt, u"", false, false));
}

Variant StringHelper::GetValue() {
  const String text = fd::VarToText(parentValue_);
  const int64_t index = fd::VarToInt64(*Params(0)->PValue());
  // Script strings count from 1: index 1 is the first character, and 0 is out of bounds, as is
  // anything past the length.
  if (index < 1 || index > static_cast<int64_t>(text.size()))
    RaiseScriptError(msg::kStringIndexOutOfBounds);
  return Variant(String(1, text[static_cast<size_t>(index - 1)]));
}

void StringHelper::SetValue(const Variant& v) {
  String text = fd::VarToText(parentValue_);
  const int64_t index = fd::VarToInt64(*Params(0)->PValue());
  if (index < 1 || index > static_cast<int64_t>(text.size()))
    RaiseScriptError(msg::kStringIndexOutOfBounds);
  const String c = fd::VarToText(v);
  // Empty text leaves the string as it was, but only after the index check, so a bad index still
  // raises. Of longer text only the first character is used: assigning "xyz" writes "x".
  if (c.empty()) return;
  text[static_cast<size_t>(index - 1)] = c[0];
  // The change was made on a copy of the text, so it reaches the variable only through this
  // assignment.
  if (parentRef_) parentRef_->SetValue(Variant(std::move(text)));
}

// ---- set expressions -------------------------------------------------------------------

SetExpression::SetExpression() : CustomVariable(String(), VarType::fvtVariant, String()) {
  kind_ = ItemKind::SetExpression;
}

// A null element is the range mark between two bounds, so [1, 5..8] is held as 1, 5, null, 8.
// elements_ keeps the marks and the order, while the child list owns just the real expressions.
void SetExpression::AddElement(Expression* e) {
  elements_.push_back(e);
  if (e) Add(e);
}

bool SetExpression::Check(const Variant& value) {
  for (size_t i = 0; i < elements_.size(); ++i) {
    if (!elements_[i]) continue;
    // For 1, 5, null, 8 and the value 6, the element 1 is compared for equality and fails; at 5
    // the null that follows makes it a range, and 5 to 8 contains 6. Both bounds belong to the
    // range.
    if (i + 2 < elements_.size() && !elements_[i + 1] && elements_[i + 2]) {
      const Variant low = elements_[i]->GetValue();
      const Variant high = elements_[i + 2]->GetValue();
      if (fd::VarCompare(low, value) != fd::VariantRelation::Greater &&
          fd::VarCompare(value, high) != fd::VariantRelation::Greater)
        return true;
      // Skips the mark and the upper bound; the loop's own increment then moves to the next
      // element.
      i += 2;
      continue;
    }
    if (fd::VarEquals(elements_[i]->GetValue(), value)) return true;
  }
  return false;
}

Variant SetExpression::GetValue() {
  std::vector<Variant> values;
  values.reserve(elements_.size());
  // Range marks stay in the array as Null, so positions match those of elements_.
  for (Expression* e : elements_) values.push_back(e ? e->GetValue() : Variant::Null());
  return Variant::FromArray(std::move(values));
}

// ---- designators -----------------------------------------------------------------------

Expression* DesignatorItem::Arg(int32_t index) const {
  return index >= 0 && index < Count() ? static_cast<Expression*>(Item(index)) : nullptr;
}

Designator::Designator(Script* program)
    : CustomVariable(String(), VarType::fvtVariant, String()), program_(program) {
  kind_ = ItemKind::Designator;
  for (Script* p = program; p; p = p->Parent())
    if (p->MainProg()) {
      mainProg_ = p;
      break;
    }
  // Without a main program among the parents, the designator's own program takes that place.
  if (!mainProg_) mainProg_ = program;
}

Designator::~Designator() = default;

DesignatorItem* Designator::AddStep(CustomVariable* ref) {
  auto* step = new DesignatorItem;
  step->Ref = ref;
  Add(step);
  return step;
}

// The type is unknown until the element is resolved, so it stays Variant. The kind must be
// dkOther, because only Evaluate resolves the source; the direct kinds would use references that
// are not set yet.
void Designator::SetLateBinding(std::unique_ptr<XMLItem> source) {
  lateBindingSource_ = std::move(source);
  typ_ = VarType::fvtVariant;
  typeName_.clear();
  dkind_ = DesignatorKind::dkOther;
}

void Designator::Borrow(Designator& other) {
  Clear();
  // The steps change owner by the swap, and `other` is left with the emptied list, so destroying
  // it does not delete them. Its references may point into those steps, which stay valid for that
  // reason.
  items_.swap(other.items_);
  dkind_ = other.dkind_;
  ref1_ = other.ref1_;
  ref2_ = other.ref2_;
  typ_ = other.typ_;
  typeName_ = other.typeName_;
  isReadOnly_ = other.isReadOnly_;
  refItem_ = other.refItem_;
}

// Must run after the last step is added: it takes the type from that step and picks a direct
// access kind for simple shapes. Everything else stays dkOther and goes through Evaluate.
void Designator::Finalize() {
  if (Count() == 0) return;
  DesignatorItem* last = GetItem(Count() - 1);
  CustomVariable* ref = last->Ref;
  typ_ = ref->Typ();
  typeName_ = ref->TypeName();
  if (typ_ == VarType::fvtConstructor) {
    typ_ = VarType::fvtClass;
    // A constructor call yields an object, so the class name comes from the step before it: in
    // TFoo.Create, the type name of the TFoo step.
    typeName_ = Count() > 1 ? GetItem(Count() - 2)->Ref->TypeName() : String();
  }
  isReadOnly_ = ref->IsReadOnly();
  dkind_ = DesignatorKind::dkOther;
  CustomVariable* first = GetItem(0)->Ref;
  const ItemKind k = first->Kind();
  const bool variable =
      k == ItemKind::Variable || k == ItemKind::StringVariable || k == ItemKind::Param;
  if (Count() == 1 && variable && !first->OnGetVarValue && !first->OnSetVarValue) {
    dkind_ = DesignatorKind::dkVariable;
    refItem_ = first;
  } else if (Count() == 2 && k == ItemKind::StringVariable && GetItem(1)->Count() == 1 &&
             !first->OnGetVarValue && !first->OnSetVarValue) {
    dkind_ = DesignatorKind::dkStringArray;
    refItem_ = first;
    ref1_ = GetItem(1)->Arg(0);
  } else if (Count() == 2 && variable && first->Typ() == VarType::fvtArray && first->RefItem() &&
             GetItem(1)->Ref == first->RefItem()) {
    dkind_ = DesignatorKind::dkArray;
    refItem_ = first;
    ref1_ = first->RefItem();
    ref2_ = GetItem(1);
  }
}

void Designator::ResolveLateBinding() {
  // The source is moved out before it is resolved, so later evaluations reuse the borrowed steps.
  // Borrow also takes over the access kind, so they may even use a direct one.
  std::unique_ptr<XMLItem> source = std::move(lateBindingSource_);
  ILParser parser(*program_);
  std::unique_ptr<Designator> d = parser.DoDesignator(*source, *program_, EmitOp::emNone);
  Borrow(*d);
}

Variant Designator::GetValue() {
  switch (dkind_) {
    case DesignatorKind::dkVariable:
      return refItem_->GetValue();
    case DesignatorKind::dkStringArray: {
      auto* var = static_cast<StringVariable*>(refItem_);
      const int64_t index = fd::VarToInt64(ref1_->GetValue());
      if (index < 1 || index > static_cast<int64_t>(var->Str().size()))
        RaiseScriptError(msg::kStringIndexOutOfBounds);
      return Variant(String(1, var->Str()[static_cast<size_t>(index - 1)]));
    }
    case DesignatorKind::dkArray:
      return AccessArray(false, Variant());
    default:
      return Evaluate(false, Variant(), true);
  }
}

Variant Designator::AccessArray(bool write, const Variant& v) {
  auto* helper = static_cast<CustomHelper*>(ref1_);
  const int32_t n = std::min(helper->ParamCount(), ref2_->Count());
  for (int32_t a = 0; a < n; ++a) helper->Params(a)->SetValue(ref2_->Arg(a)->GetValue());
  // A write changes the variable's own array, so the context holds no second reference.
  helper->SetContext(refItem_, write ? Variant() : *refItem_->PValue(), program_);
  if (write) {
    helper->SetValue(v);
    return Variant();
  }
  return helper->GetValue();
}

void Designator::Call() {
  // Tells the last step that its result is not needed. The direct kinds have no call to make, so
  // they are simply read.
  if (dkind_ == DesignatorKind::dkOther || lateBindingSource_)
    Evaluate(false, Variant(), false);
  else
    GetValue();
}

void Designator::SetValue(const Variant& v) {
  switch (dkind_) {
    case DesignatorKind::dkVariable:
      refItem_->SetValue(v);
      return;
    case DesignatorKind::dkStringArray: {
      auto* var = static_cast<StringVariable*>(refItem_);
      const int64_t index = fd::VarToInt64(ref1_->GetValue());
      if (index < 1 || index > static_cast<int64_t>(var->Str().size()))
        RaiseScriptError(msg::kStringIndexOutOfBounds);
      const String c = fd::VarToText(v);
      // An empty value or a read-only variable leaves the text untouched, again only after the
      // index has been checked.
      if (!c.empty() && !var->IsReadOnly()) var->Str()[static_cast<size_t>(index - 1)] = c[0];
      return;
    }
    case DesignatorKind::dkArray:
      AccessArray(true, v);
      return;
    default:
      Evaluate(true, v, true);
  }
}

// Walks the steps from left to right. `o` carries the value of one step to the next, where a
// helper receives it as its context together with the item it came from. A write reaches just the
// last step; those before it are read to get there.
Variant Designator::Evaluate(bool write, const Variant& v, bool needResult) {
  if (lateBindingSource_) ResolveLateBinding();
  Variant o = Variant::Null();
  CustomVariable* previous = nullptr;
  std::vector<CustomHelper*> noted;
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i) {
    DesignatorItem* step = GetItem(i);
    CustomVariable* item = step->Ref;
    const bool last = i == n - 1;
    if (item->Kind() == ItemKind::Designator) {
      if (last && write) {
        item->SetValue(v);
        break;
      }
      o = item->GetValue();
      previous = item;
      continue;
    }
    ProcVariable* proc =
        item->Kind() == ItemKind::Proc ? static_cast<ProcVariable*>(item) : nullptr;
    // The frame is saved before the new arguments overwrite the parameters. It stays -1 for a call
    // that is not recursive, and the later steps use that to tell the cases apart.
    const int32_t frame = proc && proc->Executing() ? proc->SaveLocalVariables() : -1;
    try {
      if (item->ParamCount() > 0) {
        // Arguments are evaluated first, then written, so a recursive argument sees the
        // caller's parameters.
        std::vector<Variant> args;
        const int32_t count = std::min(item->ParamCount(), step->Count());
        args.reserve(static_cast<size_t>(count));
        for (int32_t a = 0; a < count; ++a) {
          Expression* arg = step->Arg(a);
          // A macro receives the source text of its argument instead of the evaluated value.
          args.push_back(item->IsMacro() ? Variant(arg->Source()) : arg->GetValue());
        }
        for (int32_t a = 0; a < count; ++a) item->Params(a)->SetValue(args[static_cast<size_t>(a)]);
      }
      if (item->Kind() == ItemKind::Helper) {
        auto* helper = static_cast<CustomHelper*>(item);
        helper->SetContext(previous, o, program_);
        if (helper->IsAutoReference()) noted.push_back(helper);
      }
      if (last && write) {
        o = Variant();  // the step writes through its context; no extra reference
        item->SetValue(v);
      } else {
        // Steps in the middle must produce a value for the one that follows; only the last may be
        // told that nobody uses it.
        item->SetNeedResult(!last || needResult);
        o = item->GetValue();
      }
      // Variable parameters are copied back here only when no frame was saved. In a recursive call
      // RestoreLocalVariables does it, since the copy has to come after the restore.
      if (frame < 0)
        for (int32_t a = 0; a < item->ParamCount() && a < step->Count(); ++a)
          if (item->Params(a)->IsVarParam()) step->Arg(a)->SetValue(*item->Params(a)->PValue());
    } catch (...) {
      // With no designator item passed, the outer call gets its locals back but no variable
      // parameter of the failed call reaches the arguments.
      if (frame >= 0) proc->RestoreLocalVariables(frame, false, nullptr);
      throw;
    }
    if (frame >= 0) proc->RestoreLocalVariables(frame, false, step);
    previous = item;
  }
  // References are released last to first and only after the whole path has run, since a later
  // step may still work on what an earlier helper supplied.
  for (auto it = noted.rbegin(); it != noted.rend(); ++it) (*it)->ClearInternalReferences();
  return o;
}

}  // namespace qv::script
