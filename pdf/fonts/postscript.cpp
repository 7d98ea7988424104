// The PostScript subset: stacks, dictionaries, the tokenizer, the operators and the
// interpreter.
#include "pdf/fonts/postscript.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/type1_program.h"
#include "pdf/objects/containers.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/syntax.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace {

// --- Values ---------------------------------------------------------------------------

bool PsIsNumber(const PDFReferencedObject* object) {
  // A null object fails the cast, so an operand popped from an empty stack counts as no number and
  // needs no test of its own.
  return dynamic_cast<const PDFNumericObject*>(object) != nullptr;
}

bool PsIsInteger(const PDFReferencedObject* object) {
  const auto* base = dynamic_cast<const PDFBase*>(object);
  return base && base->ObjectType() == PDFBaseType::Integer;
}

// Anything that is not a number, null included, reads as kNotSetValue. Operators that must tell a
// missing operand from a real value test with PsIsNumber first.
double PsNumber(const PDFReferencedObject* object) {
  const auto* number = dynamic_cast<const PDFNumericObject*>(object);
  return number ? number->AsDouble() : kNotSetValue;
}

// The cast is unchecked: call this only after PsIsInteger has said yes for the same object.
int32_t PsInteger(const PDFReferencedObject* object) {
  return static_cast<const PDFInteger*>(object)->Value();
}

// A real taken as an integer: truncated and clamped to 32 bits (NaN gives 0).
int32_t PsClampToInt(double value) {
  // NaN fails both comparisons below and would reach the cast, where converting it is undefined
  // behaviour.
  if (std::isnan(value)) return 0;
  // The bounds are tested before the cast because converting a double outside the 32-bit range is
  // undefined. 3e9 gives 2147483647, and -3.7 passes both tests and truncates to -3.
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

const PDFString* PsString(const PDFReferencedObject* object) {
  return dynamic_cast<const PDFString*>(object);
}

// Dropping null here lets operators pass on the result of a peek or lookup unchecked: when nothing
// was found, nothing is pushed.
void PsPush(PostScriptInterpreter& ps, PDFReferencedObject* object) {
  if (object) ps.Stack().Push(object);
}

void PsPushInteger(PostScriptInterpreter& ps, int32_t value) {
  ps.Stack().Push(new PDFInteger(value));
}

void PsPushReal(PostScriptInterpreter& ps, double value) {
  ps.Stack().Push(new PDFDouble(value));
}

void PsPushBoolean(PostScriptInterpreter& ps, bool value) {
  ps.Stack().Push(new PDFBoolean(value));
}

// Values other than arrays are ignored without an error, so the callers need not check what they
// popped.
void PsExecuteProcedure(PostScriptInterpreter& ps, const PDFReferencedObject* proc) {
  if (const auto* array = dynamic_cast<const PDFArray*>(proc)) ps.Execute(array);
}

// Keeps the low 8 bits of each UTF-16 unit, so only characters up to U+00FF come through
// unchanged.
std::vector<uint8_t> PsBytes(core::StringView text) {
  std::vector<uint8_t> bytes(text.size());
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<uint8_t>(text[i]);
  return bytes;
}

// --- Composites -----------------------------------------------------------------------

// The objects whose references a program can change, and so make into cycles.
enum class PsCompositeKind : uint8_t { None, Dictionary, Array, FontProgram };

// Decides which objects the composite log tracks and which references the cycle breaking follows.
// A new object type whose references a program can change needs a kind here and a case in
// PsSlotCount, PsSlot and PsDropSlot, or cycles through it are never freed.
PsCompositeKind PsKindOf(const PDFBase* base) {
  if (!base) return PsCompositeKind::None;
  switch (base->ObjectType()) {
    // The values that hold nothing are told without a cast.
    case PDFBaseType::Boolean:
    case PDFBaseType::Double:
    case PDFBaseType::Integer:
    case PDFBaseType::Name:
    case PDFBaseType::String:
    case PDFBaseType::Comment:
      return PsCompositeKind::None;
    default:
      break;
  }
  if (dynamic_cast<const PDFArray*>(base)) return PsCompositeKind::Array;
  if (dynamic_cast<const PostScriptDictionary*>(base)) return PsCompositeKind::Dictionary;
  if (dynamic_cast<const PDFType1FontClassicFontProgram*>(base))
    return PsCompositeKind::FontProgram;
  return PsCompositeKind::None;
}

// A composite's references as numbered slots: a dictionary's values, an array's elements,
// a font program's character strings and metrics.
int32_t PsSlotCount(const PDFBase* node, PsCompositeKind kind) {
  switch (kind) {
    case PsCompositeKind::Dictionary:
      return static_cast<const PostScriptDictionary*>(node)->Count();
    case PsCompositeKind::Array:
      return static_cast<const PDFArray*>(node)->Count();
    case PsCompositeKind::FontProgram:
      // Slot 0 is the character strings and slot 1 the metrics; PsSlot and PsDropSlot use the same
      // numbering.
      return 2;
    case PsCompositeKind::None:
      break;
  }
  return 0;
}

// May return null for an empty reference. PsKindOf reports null as None, so the walks pass over
// it.
PDFBase* PsSlot(const PDFBase* node, PsCompositeKind kind, int32_t slot) {
  switch (kind) {
    case PsCompositeKind::Dictionary:
      return static_cast<const PostScriptDictionary*>(node)->GetItem(slot).Value.get();
    case PsCompositeKind::Array:
      return static_cast<const PDFArray*>(node)->Elements(slot);
    case PsCompositeKind::FontProgram: {
      const auto* program = static_cast<const PDFType1FontClassicFontProgram*>(node);
      return slot == 0 ? program->CharStrings() : program->Metrics();
    }
    case PsCompositeKind::None:
      break;
  }
  return nullptr;
}

// Puts the null object into the slot (a font program keeps no dictionary there).
void PsDropSlot(PDFBase* node, PsCompositeKind kind, int32_t slot, PDFBase* null) {
  // Replaces the reference but never removes the slot, so the slot count and the numbers of the
  // later slots stay valid for a walk that is under way.
  switch (kind) {
    case PsCompositeKind::Dictionary:
      static_cast<PostScriptDictionary*>(node)->SetItemValue(slot, null);
      break;
    case PsCompositeKind::Array:
      static_cast<PDFArray*>(node)->SetElements(slot, null);
      break;
    case PsCompositeKind::FontProgram: {
      auto* program = static_cast<PDFType1FontClassicFontProgram*>(node);
      if (slot == 0)
        program->SetCharStrings(nullptr);
      else
        program->SetMetrics(nullptr);
      break;
    }
    case PsCompositeKind::None:
      break;
  }
}

}  // namespace

// Every composite an operand stack has held, each kept until the interpreter ends (or
// until nothing else holds it), so that the cycles among them can be broken.
class PostScriptCompositeLog {
 public:
  // A composite enters the list once, however often it is pushed, so the log holds exactly one
  // reference to it. Prune and BreakReferenceCycles both rely on that when they compare reference
  // counts.
  void Note(PDFBase* object) {
    if (PsKindOf(object) != PsCompositeKind::None && known_.insert(object).second)
      objects_.emplace_back(object);
  }

  // Once the log has doubled, lets go of the composites only the log still holds: they
  // are in no cycle. Each composite it still holds keeps the ones it refers to alive,
  // so freeing one never runs down a long chain.
  void Prune() {
    // The threshold is twice what survived the last pass, so the cost of scanning stays in
    // proportion to the number of composites noted. If 3000 survive, the next pass waits until the
    // log holds 6000.
    if (objects_.size() < pruneAt_) return;
    std::vector<Ref<PDFBase>> kept, dropped;
    kept.reserve(objects_.size());
    for (Ref<PDFBase>& object : objects_) {
      // A count of 1 is the log's own reference. More than that means that a stack slot, another
      // composite or some other holder still refers to the object.
      if (object->ReferenceCount() > 1) {
        kept.push_back(std::move(object));
      } else {
        // The pointer has to leave the set before the object is freed. Otherwise a new composite
        // allocated at the same address would be taken for a known one and never be logged.
        known_.erase(object.get());
        dropped.push_back(std::move(object));
      }
    }
    objects_ = std::move(kept);
    // The objects are freed only after the list of survivors is in place, so the log is consistent
    // while their destructors run. What they referred to had a count above 1 and so was kept for a
    // later pass.
    dropped.clear();
    pruneAt_ = std::max(kFirstPrune, 2 * objects_.size());
  }

  // Hands over the log's references and leaves it empty, with the first threshold restored.
  std::vector<Ref<PDFBase>> Take() {
    known_.clear();
    pruneAt_ = kFirstPrune;
    std::vector<Ref<PDFBase>> taken;
    taken.swap(objects_);
    return taken;
  }

 private:
  static constexpr size_t kFirstPrune = 1024;
  std::vector<Ref<PDFBase>> objects_;
  // Holds raw pointers, which stay valid because objects_ keeps a reference to each of the same
  // composites.
  std::unordered_set<const PDFBase*> known_;
  size_t pruneAt_ = kFirstPrune;
};

namespace {

// --- Operators ------------------------------------------------------------------------

using PsOperatorProc = void (*)(PostScriptInterpreter&);

// A built-in operator: its name and what it does.
class PDFPostScriptBuiltinOperator : public PDFPostScriptOperator {
 public:
  // The name is kept as a pointer and not copied, so it must outlive the operator. The table below
  // passes string literals.
  PDFPostScriptBuiltinOperator(const char16_t* name, PsOperatorProc proc)
      : name_(name), proc_(proc) {}
  core::String GetName() const override { return name_; }
  void Execute(PostScriptInterpreter& interpreter) override { proc_(interpreter); }

 private:
  const char16_t* name_;
  PsOperatorProc proc_;
};

void PsPop(PostScriptInterpreter& ps) {
  ps.Stack().Pop();
}
void PsExch(PostScriptInterpreter& ps) {
  ps.Stack().Exchange();
}
void PsDup(PostScriptInterpreter& ps) {
  // Pushes the same object again, not a copy: a later put through either reference shows through
  // both.
  PsPush(ps, ps.Stack().Peek());
}

void PsIndex(PostScriptInterpreter& ps) {
  // The count itself is popped first, so 0 means the element that was just below it. A negative
  // count or one past the bottom finds nothing and pushes nothing.
  const auto n = ps.Stack().Pop();
  if (!PsIsNumber(n.get())) return;
  PsPush(ps, ps.Stack().PeekAtIndex(PsClampToInt(PsNumber(n.get()))));
}

void PsRoll(PostScriptInterpreter& ps) {
  // The operands are n and then j on top. For "a b c 3 1 roll" the shift is 1, and the elements
  // are pushed back from indices 2, 0, 1, which gives "c a b".
  const auto j = ps.Stack().Pop();
  const auto n = ps.Stack().Pop();
  if (!PsIsNumber(j.get()) || !PsIsNumber(n.get())) return;
  const int32_t count = PsClampToInt(PsNumber(n.get()));
  // An n beyond the stack does nothing.
  if (count <= 0 || count > ps.Stack().Count()) return;
  // The remainder takes the sign of j, so a negative shift is moved into 0 to count - 1 on the
  // next line. For n = 3, j = -1 becomes 2, and "a b c" turns into "b c a".
  int64_t shift = PsClampToInt(PsNumber(j.get())) % count;
  if (shift < 0) shift += count;
  if (shift == 0) return;
  // The work is charged before it is done, so a short loop around a large roll cannot run far past
  // the step budget.
  ps.Step(count);
  std::vector<Ref<PDFReferencedObject>> items(static_cast<size_t>(count));
  for (int32_t i = count - 1; i >= 0; --i) items[static_cast<size_t>(i)] = ps.Stack().Pop();
  for (int32_t i = 0; i < count; ++i)
    ps.Stack().Push(items[static_cast<size_t>((i - shift + count) % count)].get());
}

// Repeats the top n elements in their order: "a b 2 copy" leaves "a b a b". Unlike index and roll
// it takes only an integer count.
void PsCopy(PostScriptInterpreter& ps) {
  const auto n = ps.Stack().Pop();
  if (!PsIsInteger(n.get())) return;
  const int32_t count = PsInteger(n.get());
  if (count <= 0 || count > ps.Stack().Count()) return;
  ps.Step(count);
  // The elements are collected before any is pushed, because each push would shift the peek
  // indices. Raw pointers are enough, since the stack's own slots keep holding the objects.
  std::vector<PDFReferencedObject*> items;
  for (int32_t i = count - 1; i >= 0; --i) items.push_back(ps.Stack().PeekAtIndex(i));
  for (PDFReferencedObject* item : items) ps.Stack().Push(item);
}

void PsMark(PostScriptInterpreter& ps) {
  ps.Stack().Push(new PDFPostScriptMark());
}

// Two integers give an integer, and any other pair of numbers gives a real. If either operand is
// no number, both are consumed and nothing is pushed.
template <bool Add>
void PsAddSub(PostScriptInterpreter& ps) {
  const auto b = ps.Stack().Pop();
  const auto a = ps.Stack().Pop();
  if (!PsIsNumber(a.get()) || !PsIsNumber(b.get())) return;
  if (PsIsInteger(a.get()) && PsIsInteger(b.get())) {
    // Integer arithmetic wraps around in 32 bits.
    const auto x = static_cast<uint32_t>(PsInteger(a.get()));
    // Unsigned arithmetic is used because signed overflow is undefined in C++. 2147483647 plus 1
    // comes out as -2147483648.
    const auto y = static_cast<uint32_t>(PsInteger(b.get()));
    PsPushInteger(ps, static_cast<int32_t>(Add ? x + y : x - y));
  } else {
    const double x = PsNumber(a.get()), y = PsNumber(b.get());
    PsPushReal(ps, Add ? x + y : x - y);
  }
}

template <bool Mul>
void PsMulDiv(PostScriptInterpreter& ps) {
  const auto b = ps.Stack().Pop();
  const auto a = ps.Stack().Pop();
  if (!PsIsNumber(a.get()) || !PsIsNumber(b.get())) return;
  // Both operands are computed as doubles, even two integers, so 1 divided by 2 is 0.5. A zero
  // divisor gives an infinity or NaN, which PsClampToInt later turns into a range limit or 0.
  const double x = PsNumber(a.get()), y = PsNumber(b.get());
  ps.Stack().Push(new PDFNumericObject(Mul ? x * y : x / y));
}

void PsAbs(PostScriptInterpreter& ps) {
  const auto a = ps.Stack().Pop();
  if (!a) return;
  const double value = PsNumber(a.get());
  // The result is a real even for an integer operand. The kNotSetValue marker, which PsNumber
  // gives for an operand that is no number, passes through unchanged so that it can still be
  // recognised.
  PsPushReal(ps, value == kNotSetValue ? value : std::fabs(value));
}

void PsExp(PostScriptInterpreter& ps) {
  const auto exponent = ps.Stack().Pop();
  const auto base = ps.Stack().Pop();
  if (!PsIsNumber(base.get()) || !PsIsNumber(exponent.get())) return;
  const double result = std::pow(PsNumber(base.get()), PsNumber(exponent.get()));
  // Overflow or an undefined power, such as a negative base with a fractional exponent, pushes
  // nothing, though both operands are gone.
  if (std::isfinite(result)) PsPushReal(ps, result);
}

void PsCvi(PostScriptInterpreter& ps) {
  // A real is truncated toward zero and clamped: 3.7 gives 3 and -3.7 gives -3. An operand that is
  // no number still yields a result, the kNotSetValue marker, while an empty stack yields none.
  const auto a = ps.Stack().Pop();
  if (!a) return;
  if (PsIsInteger(a.get()))
    PsPushInteger(ps, PsInteger(a.get()));
  else if (PsIsNumber(a.get()))
    PsPushInteger(ps, PsClampToInt(PsNumber(a.get())));
  else
    PsPushInteger(ps, kNotSetValue);
}

void PsCvr(PostScriptInterpreter& ps) {
  const auto a = ps.Stack().Pop();
  if (a) PsPushReal(ps, PsNumber(a.get()));
}

void PsDTransform(PostScriptInterpreter& ps) {
  // The distance comes back with its values unchanged, converted to reals, and no matrix operand
  // is taken from the stack.
  const double dy = ps.Stack().PopAsDouble();
  const double dx = ps.Stack().PopAsDouble();
  PsPushReal(ps, dx);
  PsPushReal(ps, dy);
}

// Kind selects the test: 0 for ge, 1 for gt, 2 for le and 3 for lt, matching the operator table.
template <int Kind>
void PsCompare(PostScriptInterpreter& ps) {
  // The right operand lies on top, so "3 5 lt" compares 3 < 5 and pushes true. A missing operand
  // or one that is no number takes part as kNotSetValue, so a boolean is pushed in any case.
  const double b = ps.Stack().PopAsDouble();
  const double a = ps.Stack().PopAsDouble();
  PsPushBoolean(ps, Kind == 0 ? a >= b : Kind == 1 ? a > b : Kind == 2 ? a <= b : a < b);
}

// Negates a boolean and inverts the bits of an integer, so 5 gives -6. Other operands are consumed
// without a result.
void PsNot(PostScriptInterpreter& ps) {
  const auto a = ps.Stack().Pop();
  if (const auto* boolean = dynamic_cast<const PDFBoolean*>(a.get()))
    PsPushBoolean(ps, !boolean->Value());
  else if (PsIsInteger(a.get()))
    PsPushInteger(ps, ~PsInteger(a.get()));
}

void PsIf(PostScriptInterpreter& ps) {
  // The popped reference is held in a local for the whole call, which keeps the procedure alive
  // while it runs, whatever it does to the stack.
  const auto proc = ps.Stack().Pop();
  const auto condition = ps.Stack().Pop();
  const auto* boolean = dynamic_cast<const PDFBoolean*>(condition.get());
  if (boolean && boolean->Value()) PsExecuteProcedure(ps, proc.get());
}

void PsIfElse(PostScriptInterpreter& ps) {
  const auto proc2 = ps.Stack().Pop();
  const auto proc1 = ps.Stack().Pop();
  const auto condition = ps.Stack().Pop();
  const auto* boolean = dynamic_cast<const PDFBoolean*>(condition.get());
  // Both branches must be procedures even though only one will run; otherwise neither does.
  if (!boolean || !dynamic_cast<const PDFArray*>(proc1.get()) ||
      !dynamic_cast<const PDFArray*>(proc2.get()))
    return;
  PsExecuteProcedure(ps, boolean->Value() ? proc1.get() : proc2.get());
}

void PsFor(PostScriptInterpreter& ps) {
  const auto proc = ps.Stack().Pop();
  const auto limit = ps.Stack().Pop();
  const auto increment = ps.Stack().Pop();
  const auto initial = ps.Stack().Pop();
  if (!dynamic_cast<const PDFArray*>(proc.get()) || !PsIsNumber(limit.get()) ||
      !PsIsNumber(increment.get()) || !PsIsNumber(initial.get()))
    return;
  // One real among the three operands makes the values pushed real, even if it is only the limit.
  const bool real =
      !PsIsInteger(initial.get()) || !PsIsInteger(increment.get()) || !PsIsInteger(limit.get());
  const double step = PsNumber(increment.get()), last = PsNumber(limit.get());
  // With a zero increment the loop condition could never change, so the body does not run at all.
  // Otherwise "0 1 3" pushes 0, 1, 2, 3 and "10 -5 0" pushes 10, 5, 0, each before one run of the
  // procedure. Counting in double also lets the value step past a limit of 2147483647 and end the
  // loop.
  if (step == 0) return;
  // Each round counts against the step budget, so a loop whose increment no longer
  // changes its value stops with the budget.
  for (double value = PsNumber(initial.get()); step > 0 ? value <= last : value >= last;
       value += step) {
    ps.Step();
    if (real)
      PsPushReal(ps, value);
    else
      PsPushInteger(ps, PsClampToInt(value));
    PsExecuteProcedure(ps, proc.get());
  }
}

void PsExec(PostScriptInterpreter& ps) {
  const auto proc = ps.Stack().Pop();
  PsExecuteProcedure(ps, proc.get());
}

// A size operand: an integer, negative giving 0, beyond the run's bound an error.
bool PsSizeOperand(PostScriptInterpreter& ps, int32_t& size) {
  // The caller must return when this gives false, because size is then left unset.
  const auto n = ps.Stack().Pop();
  if (!PsIsInteger(n.get())) return false;
  size = std::max(PsInteger(n.get()), 0);
  if (size > ps.SizeLimit()) PostScriptInterpreter::Error("the size exceeds the program");
  // Charged before the caller allocates, so repeated large arrays or strings use up the budget and
  // not the memory.
  ps.Step(size);
  return true;
}

void PsDict(PostScriptInterpreter& ps) {
  // Takes a real as well as an integer, which is why it does not go through PsSizeOperand. The
  // size is only a hint for the new dictionary, which grows beyond it when needed.
  const auto n = ps.Stack().Pop();
  if (!PsIsNumber(n.get())) return;
  const int32_t size = std::max(PsClampToInt(PsNumber(n.get())), 0);
  if (size > ps.SizeLimit()) PostScriptInterpreter::Error("the size exceeds the program");
  ps.Step(size);
  ps.Stack().Push(new PostScriptDictionary(size));
}

void PsBegin(PostScriptInterpreter& ps) {
  const auto dict = ps.Stack().Pop();
  // Any other operand is consumed and ignored, so a later end would then pop an outer dictionary.
  if (dynamic_cast<PostScriptDictionary*>(dict.get())) ps.DictionaryStack().Push(dict.get());
}

void PsEnd(PostScriptInterpreter& ps) {
  // The popped dictionary stays in its slot, where the shorthand operators can still find it.
  if (ps.DictionaryStack().Count() > 0) ps.DictionaryStack().Pop();
}

void PsCurrentDict(PostScriptInterpreter& ps) {
  PsPush(ps, ps.DictionaryStack().Peek());
}

void PsDef(PostScriptInterpreter& ps) {
  auto* dict = dynamic_cast<PostScriptDictionary*>(ps.DictionaryStack().Peek());
  // Without a current dictionary it returns before popping, so key and value stay on the stack.
  if (!dict) return;
  const auto value = ps.Stack().Pop();
  const auto key = ps.Stack().Pop();
  const auto* name = dynamic_cast<const PDFName*>(key.get());
  auto* base = dynamic_cast<PDFBase*>(value.get());
  if (name && base) dict->Add(name->Value(), base);
}

// Stores into an array by integer index or into a dictionary by string key. An index outside the
// array ends the program with an error, while operands of the wrong type are consumed and ignored.
void PsPut(PostScriptInterpreter& ps) {
  const auto value = ps.Stack().Pop();
  const auto key = ps.Stack().Pop();
  const auto container = ps.Stack().Pop();
  auto* base = dynamic_cast<PDFBase*>(value.get());
  if (auto* array = dynamic_cast<PDFArray*>(container.get())) {
    if (!PsIsInteger(key.get()) || !base) return;
    const int32_t index = PsInteger(key.get());
    if (index < 0 || index >= array->Count())
      PostScriptInterpreter::Error("put: index out of range");
    array->SetElements(index, base);
  } else if (auto* dict = dynamic_cast<PostScriptDictionary*>(container.get())) {
    const PDFString* string = PsString(key.get());
    if (string && base) dict->Add(string->Value(), base);
  }
}

void PsGet(PostScriptInterpreter& ps) {
  const auto key = ps.Stack().Pop();
  const PDFString* string = PsString(key.get());
  // A key that is no string ends the operator before the container is popped, so the container
  // stays on the stack.
  if (!string) return;
  const auto container = ps.Stack().Pop();
  if (const auto* program = dynamic_cast<const PDFType1FontClassicFontProgram*>(container.get())) {
    // A font program answers any string key with its character strings, so a program can take a
    // font that definefont returned and look up its glyph dictionary as it would in a plain font
    // dictionary.
    PsPush(ps, program->CharStrings());
  } else if (const auto* dict = dynamic_cast<const PostScriptDictionary*>(container.get())) {
    PDFBase* value = nullptr;
    if (dict->TryGetValue(string->Value(), value)) PsPush(ps, value);
  }
}

void PsKnown(PostScriptInterpreter& ps) {
  const auto key = ps.Stack().Pop();
  const auto container = ps.Stack().Pop();
  const auto* dict = dynamic_cast<const PostScriptDictionary*>(container.get());
  // A container that is no dictionary leaves no boolean behind; a dictionary with a key that is no
  // string gives false.
  if (!dict) return;
  const PDFString* string = PsString(key.get());
  PsPushBoolean(ps, string && dict->ContainsKey(string->Value()));
}

void PsArray(PostScriptInterpreter& ps) {
  int32_t size;
  if (!PsSizeOperand(ps, size)) return;
  Ref<PDFArray> array = MakeRef<PDFArray>();
  // All elements share one zero object. That works because put replaces an element's reference and
  // does not change the integer.
  const Ref<PDFInteger> zero = MakeRef<PDFInteger>(0);
  for (int32_t i = 0; i < size; ++i) array->Add(zero.get());
  ps.Stack().Push(array.get());
}

void PsString(PostScriptInterpreter& ps) {
  int32_t size;
  if (!PsSizeOperand(ps, size)) return;
  // The new string is filled with zero bytes; readstring later uses only its length.
  const std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
  ps.Stack().Push(new PDFPostScriptString(bytes));
}

void PsNoOp(PostScriptInterpreter&) {}
void PsSystemDict(PostScriptInterpreter& ps) {
  ps.Stack().Push(ps.SystemDictionary());
}
void PsUserDict(PostScriptInterpreter& ps) {
  ps.Stack().Push(ps.UserDictionary());
}

void PsStandardEncoding(PostScriptInterpreter& ps) {
  // A fresh array is built on each call, and charged for, so a program that changes its encoding
  // with put does not alter what the next call returns.
  ps.Step(256);
  Ref<PDFArray> array = MakeRef<PDFArray>();
  for (int32_t code = 0; code < 256; ++code) {
    const core::String& name = PostScriptStandardEncodingName(code);
    // Codes without a name come back empty from the table and are stored as ".notdef", so all 256
    // elements are usable glyph names.
    array->Add(new PDFString(PsBytes(name.empty() ? core::String(u".notdef") : name)));
  }
  ps.Stack().Push(array.get());
}

void PsCurrentFile(PostScriptInterpreter& ps) {
  PsPush(ps, ps.Parser());
}

// Takes raw bytes from where the parser stands, which is just after the token being executed. The
// string operand only says how many bytes to read; the result is a new string followed by a
// boolean that is true when all were there. With 3 bytes left and a length of 5 it pushes a 3-byte
// string and false.
void PsReadString(PostScriptInterpreter& ps) {
  const auto string = ps.Stack().Pop();
  const auto file = ps.Stack().Pop();
  const PDFString* buffer = PsString(string.get());
  auto* parser = dynamic_cast<PostScriptFileParser*>(file.get());
  if (!buffer || !parser) return;
  ps.Step(static_cast<int64_t>(buffer->Value().size()));
  std::vector<uint8_t> bytes(buffer->Value().size());
  const int32_t read = parser->ReadString(bytes);
  bytes.resize(static_cast<size_t>(read));
  ps.Stack().Push(new PDFPostScriptString(bytes));
  PsPushBoolean(ps, static_cast<size_t>(read) == buffer->Value().size());
}

void PsCloseFile(PostScriptInterpreter& ps) {
  const auto file = ps.Stack().Pop();
  if (file && !dynamic_cast<PostScriptFileParser*>(file.get()))
    PostScriptInterpreter::Error("closefile: not a file");
  // An empty stack closes the current file as well. A parser other than the current one is
  // consumed without effect.
  if (!file || file.get() == ps.Parser()) ps.CloseFile();
}

void PsDefineFont(PostScriptInterpreter& ps) {
  // With fewer than two operands it does nothing and leaves the stack as it is. Beyond that, a
  // wrong key or dictionary is an error and not ignored, unlike in most operators here.
  if (ps.Stack().Count() < 2) return;
  const auto dict = ps.Stack().Pop();
  const auto key = ps.Stack().Pop();
  const PDFString* name = PsString(key.get());
  const auto* fontDict = dynamic_cast<const PostScriptDictionary*>(dict.get());
  if (!name) PostScriptInterpreter::Error("definefont: the key is not a string");
  if (!fontDict) PostScriptInterpreter::Error("definefont: not a dictionary");
  Ref<PDFType1FontClassicFontProgram> program = MakeRef<PDFType1FontClassicFontProgram>();
  // The dictionary is converted to a font program at this moment. The program object goes into the
  // font directory and onto the stack in place of the dictionary.
  program->Read(*fontDict);
  ps.FontDirectory()->Add(name->Value(), program.get());
  ps.Stack().Push(program.get());
}

void PsFindFont(PostScriptInterpreter& ps) {
  const auto key = ps.Stack().Pop();
  const PDFString* name = PsString(key.get());
  if (!name) return;
  PDFBase* value = nullptr;
  // Only an entry that is a font program counts, because a PostScript program can put other values
  // into the font directory through FontDirectory. An unknown font pushes nothing.
  if (ps.FontDirectory()->TryGetValue(name->Value(), value) &&
      dynamic_cast<PDFType1FontClassicFontProgram*>(value))
    ps.Stack().Push(value);
}

void PsFontDirectory(PostScriptInterpreter& ps) {
  ps.Stack().Push(ps.FontDirectory());
}

struct PsOperatorEntry {
  const char16_t* Name;
  PsOperatorProc Proc;
};

// Names are matched exactly, case included. An entry that maps to PsNoOp leaves its operands on
// the stack; for eexec this means that the parser simply goes on with the bytes that follow.
constexpr PsOperatorEntry kPsOperators[] = {
    {u"pop", PsPop},
    {u"exch", PsExch},
    {u"dup", PsDup},
    {u"index", PsIndex},
    {u"roll", PsRoll},
    {u"copy", PsCopy},
    {u"mark", PsMark},
    {u"add", PsAddSub<true>},
    {u"sub", PsAddSub<false>},
    {u"mul", PsMulDiv<true>},
    {u"div", PsMulDiv<false>},
    {u"abs", PsAbs},
    {u"exp", PsExp},
    {u"cvi", PsCvi},
    {u"cvr", PsCvr},
    {u"dtransform", PsDTransform},
    {u"ge", PsCompare<0>},
    {u"gt", PsCompare<1>},
    {u"le", PsCompare<2>},
    {u"lt", PsCompare<3>},
    {u"not", PsNot},
    {u"if", PsIf},
    {u"ifelse", PsIfElse},
    {u"for", PsFor},
    {u"exec", PsExec},
    {u"dict", PsDict},
    {u"begin", PsBegin},
    {u"end", PsEnd},
    {u"currentdict", PsCurrentDict},
    {u"def", PsDef},
    {u"put", PsPut},
    {u"get", PsGet},
    {u"known", PsKnown},
    {u"array", PsArray},
    {u"string", PsString},
    {u"readonly", PsNoOp},
    {u"executeonly", PsNoOp},
    {u"noaccess", PsNoOp},
    {u"systemdict", PsSystemDict},
    {u"userdict", PsUserDict},
    {u"StandardEncoding", PsStandardEncoding},
    {u"currentfile", PsCurrentFile},
    {u"readstring", PsReadString},
    {u"closefile", PsCloseFile},
    {u"eexec", PsNoOp},
    {u"definefont", PsDefineFont},
    {u"findfont", PsFindFont},
    {u"FontDirectory", PsFontDirectory},
};

using PsCreator = std::function<PDFPostScriptOperator*()>;

// Built on first use, which C++ makes safe across threads, and never deleted, so it stays usable
// while other static objects are destroyed. The creators return a new operator object for each
// call.
PDFFactory<PsCreator>& PsOperatorRegistry() {
  static PDFFactory<PsCreator>* registry = [] {
    auto* factory = new PDFFactory<PsCreator>();
    for (const PsOperatorEntry& entry : kPsOperators)
      factory->Register(entry.Name, [entry] {
        return static_cast<PDFPostScriptOperator*>(
            new PDFPostScriptBuiltinOperator(entry.Name, entry.Proc));
      });
    // Each group lists the spellings of one shorthand. An operator gets its whole group, so a
    // program that writes RD but defines "-|" still finds the procedure.
    const std::vector<std::vector<core::String>> shorthands = {
        {u"RD", u"-|"}, {u"ND", u"|-"}, {u"NP", u"|"}};
    for (const auto& tokens : shorthands)
      for (const core::String& name : tokens)
        factory->Register(name, [name, tokens] {
          return static_cast<PDFPostScriptOperator*>(
              new PDFPostScriptType1FontCustomOperator(name, tokens));
        });
    return factory;
  }();
  return *registry;
}

// --- Tokenizer helpers ----------------------------------------------------------------

bool PsIsWhite(uint8_t c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

// The characters "<" and ">" are not listed, so they count as regular and hexadecimal strings go
// through ReadWord.
bool PsIsDelimiter(uint8_t c) {
  return c == '%' || c == '/' || c == '(' || c == ')' || c == '[' || c == ']' || c == '{' ||
         c == '}';
}

bool PsIsRegular(uint8_t c) {
  return !PsIsWhite(c) && !PsIsDelimiter(c);
}

int PsDigitValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Larger than any base ReadWord accepts, so its "less than base" test stops at this character.
  return 99;
}

// A decimal integer or real word; false for anything else.
bool PsParseNumber(std::string_view word, bool& isInteger, double& value) {
  // Accepts forms such as "+5", "-.5", "1." and "2e-3". A lone sign or point and an exponent
  // without digits, such as "1e", are rejected and end up as names.
  size_t i = 0;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  size_t digits = 0, fraction = 0;
  while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++digits;
  isInteger = true;
  if (i < word.size() && word[i] == '.') {
    isInteger = false;
    ++i;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++fraction;
  }
  if (digits + fraction == 0) return false;
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    isInteger = false;
    ++i;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++exponent;
    if (exponent == 0) return false;
  }
  // Characters left over make the whole word a name: "12ab" is no number.
  if (i != word.size()) return false;
  value = std::strtod(std::string(word).c_str(), nullptr);
  // A whole number outside 32 bits is kept as a real instead of being cut off: 3000000000 becomes
  // a double.
  if (isInteger && (value > 2147483647.0 || value < -2147483648.0)) isInteger = false;
  return true;
}

}  // namespace

// --- The shorthands -------------------------------------------------------------------

void PDFPostScriptType1FontCustomOperator::Execute(PostScriptInterpreter& interpreter) {
  const PostScriptStack& dicts = interpreter.DictionaryStack();
  // The first spelling is looked up in all the dictionaries before the second one is tried, and
  // the first entry found decides, even if it is no procedure.
  for (const core::String& token : tokens_) {
    // The dictionary stack from the bottom slot up, popped slots included, then the
    // user dictionary.
    for (int32_t i = 0; i <= dicts.SlotCount(); ++i) {
      const auto* dict = dynamic_cast<const PostScriptDictionary*>(
          i < dicts.SlotCount() ? dicts.Slot(i) : interpreter.UserDictionary());
      PDFBase* proc = nullptr;
      if (dict && dict->TryGetValue(token, proc)) {
        // The procedure may change or drop the dictionary entry it came from while it runs, so a
        // reference is held here.
        const Ref<PDFBase> keep(proc);
        PsExecuteProcedure(interpreter, proc);
        return;
      }
    }
  }
}

// --- Stack ----------------------------------------------------------------------------

void PostScriptStack::Push(PDFReferencedObject* object) {
  // Logging happens on push because operands and results pass through here, which puts the
  // composites a program handles on record before it can link them into a cycle. A stack without a
  // log skips this.
  if (log_ && object) log_->Note(dynamic_cast<PDFBase*>(object));
  Place(object);
}

void PostScriptStack::Push(PDFBase* object) {
  if (log_ && object) log_->Note(object);
  Place(object);
}

// A slot left behind by a pop is reused, and only then is the reference it held released. count_
// is the live height and never exceeds the list's size.
void PostScriptStack::Place(PDFReferencedObject* object) {
  if (static_cast<size_t>(count_) < list_.size())
    list_[static_cast<size_t>(count_)].Reset(object);
  else
    list_.emplace_back(object);
  ++count_;
}

Ref<PDFReferencedObject> PostScriptStack::Pop() {
  if (count_ == 0) return nullptr;
  // Copies the reference and lowers the height, so the slot keeps its own reference until a push
  // overwrites it or Clear runs. PDFPostScriptType1FontCustomOperator depends on this to see
  // dictionaries that were already ended.
  return list_[static_cast<size_t>(--count_)];
}

PDFReferencedObject* PostScriptStack::PeekAtIndex(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  // Index 0 is the top, and count_ - 1 is the bottom.
  return list_[static_cast<size_t>(count_ - 1 - index)].get();
}

void PostScriptStack::Exchange() {
  if (count_ < 2) return;
  std::swap(list_[static_cast<size_t>(count_ - 1)], list_[static_cast<size_t>(count_ - 2)]);
}

// Also releases the references in popped slots, which lowering the height alone would not do.
// BreakReferenceCycles needs this for its counts to be right.
void PostScriptStack::Clear() {
  list_.clear();
  count_ = 0;
}

double PostScriptStack::PopAsDouble() {
  const auto top = Pop();
  return PsNumber(top.get());
}

// --- Dictionary -----------------------------------------------------------------------

PostScriptDictionary::PostScriptDictionary(int32_t capacity) {
  // The capacity is only a reservation. It is capped so that a huge size operand does not allocate
  // memory for entries that may never come.
  items_.reserve(static_cast<size_t>(std::clamp(capacity, 0, 4096)));
}

int32_t PostScriptDictionary::Find(core::StringView key) const {
  const auto it = first_.find(key);
  return it == first_.end() ? -1 : it->second;
}

bool PostScriptDictionary::TryGetValue(core::StringView key, PDFBase*& value) const {
  const int32_t i = Find(key);
  // value is always written, with null when the key is missing, so callers need not set it
  // beforehand.
  value = i >= 0 ? items_[static_cast<size_t>(i)].Value.get() : nullptr;
  return i >= 0;
}

PDFBase* PostScriptDictionary::GetObject(core::StringView key) const {
  PDFBase* value = nullptr;
  TryGetValue(key, value);
  return value;
}

bool PostScriptDictionary::GetBoolean(core::StringView key) const {
  const auto* value = dynamic_cast<const PDFBoolean*>(GetObject(key));
  return value && value->Value();
}

int32_t PostScriptDictionary::GetInteger(core::StringView key, int32_t defaultValue) const {
  const PDFBase* value = GetObject(key);
  // A real stored under the key gives the default; it is not rounded.
  return PsIsInteger(value) ? PsInteger(value) : defaultValue;
}

double PostScriptDictionary::GetDouble(core::StringView key, double defaultValue) const {
  const auto* value = dynamic_cast<const PDFDouble*>(GetObject(key));
  return value ? value->Value() : defaultValue;
}

core::String PostScriptDictionary::GetString(core::StringView key) const {
  const PDFString* value = PsString(GetObject(key));
  return value ? value->Value() : core::String();
}

std::vector<double> PostScriptDictionary::GetMatrix(core::StringView key) const {
  const auto* array = dynamic_cast<const PDFArray*>(GetObject(key));
  // A missing, short or partly non-numeric array gives the identity matrix. Elements after the
  // sixth are ignored.
  if (!array || array->Count() < 6) return {1, 0, 0, 1, 0, 0};
  std::vector<double> matrix;
  for (int32_t i = 0; i < 6; ++i) {
    if (!PsIsNumber(array->Elements(i))) return {1, 0, 0, 1, 0, 0};
    matrix.push_back(PsNumber(array->Elements(i)));
  }
  return matrix;
}

core::RectF PostScriptDictionary::GetRectangle(core::StringView key) const {
  return PDFUtils::ArrayToRectF(dynamic_cast<const PDFArray*>(GetObject(key)));
}

void PostScriptDictionary::Add(core::StringView key, PDFBase* value) {
  items_.push_back({core::String(key), Ref<PDFBase>(value)});
  // Entries with a repeated key are all kept in items_, but the map goes on pointing at the first,
  // so lookups by key return the earliest value while walks by position see each one.
  first_.try_emplace(items_.back().Key, static_cast<int32_t>(items_.size() - 1));
}
void PostScriptDictionary::Add(core::StringView key, core::StringView text) {
  Add(key, new PDFString(core::String(text)));
}
void PostScriptDictionary::Add(core::StringView key, bool value) {
  Add(key, new PDFBoolean(value));
}
void PostScriptDictionary::Add(core::StringView key, std::span<const uint8_t> bytes) {
  Add(key, new PDFString(bytes));
}
void PostScriptDictionary::Add(core::StringView key, double value) {
  Add(key, new PDFDouble(value));
}
void PostScriptDictionary::Add(core::StringView key, int32_t value) {
  Add(key, new PDFInteger(value));
}
void PostScriptDictionary::Add(PDFBase* key, PDFBase* value) {
  if (const PDFString* string = PsString(key)) Add(string->Value(), value);
}
bool PostScriptDictionary::Contains(const PDFBase* key) const {
  const PDFString* string = PsString(key);
  return string && ContainsKey(string->Value());
}
void PostScriptDictionary::Remove(core::StringView key) {
  const int32_t i = Find(key);
  if (i < 0) return;
  // Erasing moves the later entries down by one, so the map is rebuilt. Only the first entry with
  // the key goes: after removing A from A, B, A, the list is B, A and A is found again at index 1.
  items_.erase(items_.begin() + i);
  first_.clear();
  for (size_t k = 0; k < items_.size(); ++k)
    first_.try_emplace(items_[k].Key, static_cast<int32_t>(k));
}

// --- Tokenizer ------------------------------------------------------------------------

PostScriptFileParser::PostScriptFileParser(std::span<const uint8_t> data, int64_t position)
    : PDFBaseParser(data, position), position_(position) {}

std::vector<Ref<PDFBase>> PostScriptFileParser::Read() {
  std::vector<Ref<PDFBase>> objects;
  for (;;) {
    bool closed = false;
    Ref<PDFBase> object = ReadToken(closed);
    // Null means either the end of the data or a closing bracket without an opening one; reading
    // stops at both.
    if (!object) break;
    objects.push_back(std::move(object));
  }
  return objects;
}

Ref<PDFBase> PostScriptFileParser::ReadNextObject() {
  bool closed = false;
  return ReadToken(closed);
}

int32_t PostScriptFileParser::ReadString(std::span<uint8_t> buffer) {
  const auto data = Data();
  const auto size = static_cast<int64_t>(data.size());
  // Skips the one separator after the token that started the read. It must be no more than one,
  // because the data may itself begin with a byte that looks like white space.
  if (position_ < size && PsIsWhite(data[static_cast<size_t>(position_)])) ++position_;
  const int64_t count = std::min<int64_t>(static_cast<int64_t>(buffer.size()), size - position_);
  if (count <= 0) return 0;
  std::copy_n(data.begin() + position_, count, buffer.begin());
  position_ += count;
  return static_cast<int32_t>(count);
}

// Returns null at the end of the data and on a closing bracket; closed is set to true only for the
// bracket. The position is left right behind the token with nothing read ahead, which readstring
// needs to find its bytes.
Ref<PDFBase> PostScriptFileParser::ReadToken(bool& closed) {
  const auto data = Data();
  const auto size = static_cast<int64_t>(data.size());
  auto at = [&](int64_t i) { return data[static_cast<size_t>(i)]; };
  while (position_ < size && PsIsWhite(at(position_))) ++position_;
  if (position_ >= size) return nullptr;
  const uint8_t c = at(position_);
  switch (c) {
    case '%': {
      core::String text;
      ++position_;
      while (position_ < size && at(position_) != '\r' && at(position_) != '\n')
        text.push_back(at(position_++));
      return MakeRef<PDFPostScriptComment>(std::move(text));
    }
    case '(':
      return ReadLiteral();
    case '/': {
      // A slash followed by a delimiter or white space gives an empty name and not an error.
      ++position_;
      core::String name;
      while (position_ < size && PsIsRegular(at(position_))) name.push_back(at(position_++));
      return MakeRef<PDFName>(std::move(name));
    }
    case '{':
    case '[':
      // Both bracket kinds become arrays of unexecuted tokens, so an operator inside runs only
      // when the array is executed as a procedure.
      ++position_;
      return ReadNested(c == '{' ? '}' : ']');
    case '}':
    case ']':
    case ')':
      ++position_;
      closed = true;
      return nullptr;
    default:
      return ReadWord();
  }
}

Ref<PDFArray> PostScriptFileParser::ReadNested(uint8_t closing) {
  (void)closing;
  // Nested arrays are read by recursion, so the limit protects the native stack here and again
  // when the nested arrays are freed.
  if (++depth_ > kMaxNestingDepth) PostScriptInterpreter::Error("procedures nested too deeply");
  Ref<PDFArray> array = MakeRef<PDFArray>();
  for (;;) {
    bool closed = false;
    Ref<PDFBase> object = ReadToken(closed);
    // Any closing bracket, or the end of the data, ends the array whatever opened it: "{1 2]"
    // gives the elements 1 and 2.
    if (!object) break;
    array->Add(object.get());
  }
  --depth_;
  return array;
}

Ref<PDFBase> PostScriptFileParser::ReadLiteral() {
  std::vector<uint8_t> bytes;
  position_ = static_cast<int64_t>(
      syntax::ReadLiteralEscaped(Data(), static_cast<size_t>(position_) + 1, bytes, false));
  return MakeRef<PDFPostScriptString>(bytes);
}

Ref<PDFBase> PostScriptFileParser::ReadWord() {
  const auto data = Data();
  const auto size = static_cast<int64_t>(data.size());
  auto at = [&](int64_t i) { return data[static_cast<size_t>(i)]; };
  // ReadToken calls this on a regular character, so at least one byte is consumed and the reader
  // always moves on.
  const int64_t start = position_;
  // A word ends after its first ">" (so a hexadecimal string reads as one word).
  while (position_ < size && PsIsRegular(at(position_))) {
    if (at(position_++) == '>') break;
  }
  const std::string word(reinterpret_cast<const char*>(data.data()) + start,
                         static_cast<size_t>(position_ - start));
  // A radix number: base 2, 8 or 16 with the digits that follow; any other base gives 0
  // and the digits after "#" are read as the next token.
  const size_t hash = word.find('#');
  if (hash != std::string::npos && hash > 0 &&
      std::all_of(word.begin(), word.begin() + static_cast<ptrdiff_t>(hash),
                  [](char ch) { return ch >= '0' && ch <= '9'; })) {
    // At most two digits are converted, so the conversion cannot overflow. A longer prefix such as
    // "016" counts as an unsupported base.
    const int base = hash <= 2 ? std::stoi(word.substr(0, hash)) : 0;
    // Goes back to just behind the "#", because the word may run past the valid digits. "16#FF"
    // gives 255, while "8#19" gives 1 and leaves "9" as the next token. The value wraps in 32
    // bits, so "16#FFFFFFFF" is -1.
    position_ = start + static_cast<int64_t>(hash) + 1;
    uint32_t value = 0;
    if (base == 2 || base == 8 || base == 16) {
      while (position_ < size && PsDigitValue(at(position_)) < base)
        value = value * static_cast<uint32_t>(base) +
                static_cast<uint32_t>(PsDigitValue(at(position_++)));
    }
    return MakeRef<PDFInteger>(static_cast<int32_t>(value));
  }
  if (word == "-|") return Ref<PDFBase>(PostScriptOperatorFactory::Create(u"-|").get());
  bool isInteger = false;
  double value = 0;
  if (PsParseNumber(word, isInteger, value)) {
    // PsParseNumber reports an integer only when the value fits 32 bits, so this cast is in range.
    if (isInteger) return MakeRef<PDFInteger>(static_cast<int32_t>(value));
    return MakeRef<PDFDouble>(value);
  }
  if (word == "true") return MakeRef<PDFBoolean>(true);
  if (word == "false") return MakeRef<PDFBoolean>(false);
  if (word == "null") return MakeRef<PDFNull>();
  core::String name(word.begin(), word.end());
  // Where char is signed, the copy above would turn bytes from 0x80 up into units such as 0xFFE9.
  // Going through unsigned char keeps them as 0x00E9.
  for (size_t i = 0; i < word.size(); ++i) name[i] = static_cast<unsigned char>(word[i]);
  // Registered names are bound to their operators while reading, so defining an entry named "pop"
  // in a dictionary does not change what the word "pop" does.
  if (Ref<PDFPostScriptOperator> op = PostScriptOperatorFactory::Create(name))
    return Ref<PDFBase>(op.get());
  return MakeRef<PDFPostScriptGetDictionaryElementOperator>(std::move(name));
}

// --- Registry -------------------------------------------------------------------------

bool PostScriptOperatorFactory::RegisterOperator(core::StringView name,
                                                 PostScriptOperatorCreator creator) {
  return PsOperatorRegistry().Register(name, [creator] { return creator(); });
}

void PostScriptOperatorFactory::UnregisterOperator(core::StringView name) {
  PsOperatorRegistry().UnregisterClass(name);
}

Ref<PDFPostScriptOperator> PostScriptOperatorFactory::Create(core::StringView name) {
  PsCreator creator;
  // An unknown name gives null, which ReadWord takes as a sign to treat the word as an ordinary
  // name.
  if (!PsOperatorRegistry().TryGetClass(name, creator)) return nullptr;
  return Ref<PDFPostScriptOperator>(creator());
}

// --- Interpreter ----------------------------------------------------------------------

PostScriptInterpreter::PostScriptInterpreter()
    : composites_(std::make_unique<PostScriptCompositeLog>()),
      stack_(composites_.get()),
      fontDirectory_(MakeRef<PostScriptDictionary>()),
      systemDictionary_(MakeRef<PostScriptDictionary>()),
      userDictionary_(MakeRef<PostScriptDictionary>()) {}

PostScriptInterpreter::~PostScriptInterpreter() {
  BreakReferenceCycles();
}

// Reference counting alone would never free a loop such as a dictionary stored inside itself. This
// gives up the interpreter's own references and then cuts the links that form cycles. Nothing may
// be executed afterwards, as the dictionaries and the parser are gone.
void PostScriptInterpreter::BreakReferenceCycles() {
  // The built-in dictionaries can be filled without ever being pushed, as definefont does with the
  // font directory, so they are logged here. It has to happen before the resets below, while the
  // pointers are still valid.
  composites_->Note(fontDirectory_.get());
  composites_->Note(systemDictionary_.get());
  composites_->Note(userDictionary_.get());
  // The interpreter's references are dropped before any counting; otherwise they would look like
  // holders outside the run and keep garbage alive.
  stack_.Clear();
  dictionaryStack_.Clear();
  fontDirectory_.Reset();
  systemDictionary_.Reset();
  userDictionary_.Reset();
  parser_.Reset();

  // The composites of the run and the ones they hold. This list holds each once; every
  // other reference to one either comes from a slot of another or from outside.
  std::vector<Ref<PDFBase>> nodes = composites_->Take();
  std::vector<PsCompositeKind> kinds;
  std::unordered_map<const PDFBase*, size_t> indexOf;
  for (const Ref<PDFBase>& node : nodes) {
    indexOf.emplace(node.get(), kinds.size());
    kinds.push_back(PsKindOf(node.get()));
  }
  std::vector<int32_t> inner(nodes.size(), 0);
  // The list grows during this loop, so composites found through a slot are scanned in turn and
  // the result covers all that can be reached from the log.
  for (size_t i = 0; i < nodes.size(); ++i) {
    // A plain pointer is taken because adding a child below may move the list's storage.
    PDFBase* node = nodes[i].get();
    const PsCompositeKind kind = kinds[i];
    for (int32_t slot = 0, count = PsSlotCount(node, kind); slot < count; ++slot) {
      PDFBase* child = PsSlot(node, kind, slot);
      const PsCompositeKind childKind = PsKindOf(child);
      if (childKind == PsCompositeKind::None) continue;
      const auto [it, added] = indexOf.emplace(child, nodes.size());
      if (added) {
        nodes.emplace_back(child);
        kinds.push_back(childKind);
        inner.push_back(0);
      }
      // Counts slots and not parents: an array that holds the same dictionary twice adds 2.
      ++inner[it->second];
    }
  }
  // A composite is held outside if its count exceeds the slots that refer to it plus this list's
  // one reference. With a count of 3 and one referring slot, 3 > 2, so someone outside holds it.
  std::vector<bool> heldOutside(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i)
    heldOutside[i] = nodes[i]->ReferenceCount() > inner[i] + 1;

  // Depth first from what is held outside: a slot that refers to a composite on the
  // current path closes a cycle and gets the null object.
  enum : uint8_t { kUnseen, kOnPath, kDone };
  std::vector<uint8_t> state(nodes.size(), kUnseen);
  struct PsPathStep {
    size_t Node;
    int32_t Slot;
  };
  // An explicit path is used instead of recursion, so a very long chain of composites cannot
  // exhaust the native stack.
  std::vector<PsPathStep> path;
  std::vector<size_t> finished;
  const Ref<PDFBase> null = MakeRef<PDFNull>();
  for (size_t root = 0; root < nodes.size(); ++root) {
    if (!heldOutside[root] || state[root] != kUnseen) continue;
    state[root] = kOnPath;
    path.push_back({root, 0});
    while (!path.empty()) {
      const size_t at = path.back().Node;
      PDFBase* node = nodes[at].get();
      // Moves on to the next slot before descending, so the walk resumes there when the child is
      // done. The values are copied out first, because pushing onto the path may move its steps.
      const int32_t slot = path.back().Slot++;
      if (slot >= PsSlotCount(node, kinds[at])) {
        state[at] = kDone;
        finished.push_back(at);
        path.pop_back();
        continue;
      }
      const auto it = indexOf.find(PsSlot(node, kinds[at], slot));
      // Null references and simple values are not in the map and cannot be part of a cycle.
      if (it == indexOf.end()) continue;
      if (state[it->second] == kOnPath) {
        // For A referring to B and B back to A, with A held outside, the slot in B is cleared. A
        // child that is already done is only shared, not in a cycle, and its reference stays.
        PsDropSlot(node, kinds[at], slot, null.get());
      } else if (state[it->second] == kUnseen) {
        state[it->second] = kOnPath;
        path.push_back({it->second, 0});
      }
    }
  }

  // What is left is nested no deeper than the parser reads, as freeing it recurses: in
  // an order that puts each composite after all that refer to it (the reverse of the
  // finishing order), a slot that would lie deeper gets the null object.
  std::vector<int32_t> depth(nodes.size(), -1);
  for (size_t i = 0; i < nodes.size(); ++i)
    if (heldOutside[i]) depth[i] = 0;
  // With the cycles gone, this order visits each composite after all its reached parents, so its
  // depth is final by then: the longest path from anything held outside.
  for (auto at = finished.rbegin(); at != finished.rend(); ++at) {
    if (depth[*at] < 0) continue;
    PDFBase* node = nodes[*at].get();
    for (int32_t slot = 0, count = PsSlotCount(node, kinds[*at]); slot < count; ++slot) {
      const auto it = indexOf.find(PsSlot(node, kinds[*at], slot));
      if (it == indexOf.end()) continue;
      // A composite reachable only through slots dropped here keeps the depth -1 and is emptied by
      // the last loop.
      if (depth[*at] >= PDFBaseParser::kMaxNestingDepth)
        PsDropSlot(node, kinds[*at], slot, null.get());
      else
        depth[it->second] = std::max(depth[it->second], depth[*at] + 1);
    }
  }

  // Nothing outside reaches the rest: emptied, each is then held by this list alone and
  // goes with it.
  for (size_t i = 0; i < nodes.size(); ++i) {
    // Composites still held outside, and what they can reach within the depth limit, keep their
    // contents.
    if (depth[i] >= 0) continue;
    PDFBase* node = nodes[i].get();
    if (kinds[i] == PsCompositeKind::Dictionary) {
      static_cast<PostScriptDictionary*>(node)->Clear();
      continue;
    }
    for (int32_t slot = 0, count = PsSlotCount(node, kinds[i]); slot < count; ++slot)
      PsDropSlot(node, kinds[i], slot, nullptr);
  }
}

// Always throws, so the code after a call to it may rely on the check that led there.
void PostScriptInterpreter::Error(const char* what) {
  throw PDFException(u"PostScript error: " + core::String(what, what + std::strlen(what)));
}

void PostScriptInterpreter::Step(int64_t count) {
  // The count adds up over the whole life of the interpreter, across all the programs it runs, and
  // so does the budget.
  steps_ += count;
  if (steps_ > stepBudget_) Error("the program runs too long");
}

void PostScriptInterpreter::AddProgramLength(size_t length) {
  // Both bounds grow with the input, so larger programs may do more work. A 50,000-byte program
  // adds 50,000 to the size limit and 200,000 steps to the budget.
  sizeLimit_ += static_cast<int64_t>(length);
  stepBudget_ += 4 * static_cast<int64_t>(length);
}

void PostScriptInterpreter::ExecuteObject(PDFBase* object) {
  if (!object) return;
  Step();
  composites_->Prune();
  if (auto* op = dynamic_cast<PDFPostScriptOperator*>(object)) {
    // The operator may sit in a procedure that changes itself with put, which could free the
    // operator in the middle of its own call.
    const Ref<PDFBase> keep(object);
    op->Execute(*this);
  } else {
    // Arrays are pushed like any other value. A procedure runs only when an operator such as if,
    // for or exec asks for it.
    stack_.Push(object);
  }
}

void PostScriptInterpreter::Execute(const std::vector<Ref<PDFBase>>& objects) {
  for (const Ref<PDFBase>& object : objects) ExecuteObject(object.get());
}

void PostScriptInterpreter::Execute(const PDFArray* array) {
  if (!array) return;
  if (++depth_ > kMaxExecutionDepth) {
    // The throw skips the decrement in each of the enclosing calls, so the count is reset here.
    depth_ = 0;
    Error("procedures run inside each other too deeply");
  }
  // Keeps the procedure alive if it removes the last other reference to itself while running.
  const Ref<PDFArray> keep(const_cast<PDFArray*>(array));
  for (int32_t i = 0; i < array->Count(); ++i) ExecuteObject(array->Elements(i));
  --depth_;
}

void PostScriptInterpreter::Execute(std::span<const uint8_t> data) {
  // The bounds are raised before the first object runs, since the steps and sizes it uses are
  // measured against them.
  AddProgramLength(data.size());
  parser_ = MakeRef<PostScriptFileParser>(data, 0);
  fileIsClosed_ = false;
  while (!fileIsClosed_) {
    // Each object is executed before the next one is read, because operators such as readstring
    // move the parser's position. Reading ahead would break binary data up into tokens.
    Ref<PDFBase> object = parser_->ReadNextObject();
    if (!object) break;
    ExecuteObject(object.get());
  }
}

const core::String& PostScriptStandardEncodingName(int32_t code) {
  // The table is built once, on the first call, and the references returned stay valid until the
  // program ends.
  static const std::vector<core::String> names = [] {
    std::vector<core::String> table(256);
    const auto& standard = qeFontFileStandardEncoding();
    for (int32_t c = 0; c < 256; ++c)
      if (const core::String* name = standard.Find(static_cast<uint8_t>(c)))
        table[static_cast<size_t>(c)] = *name;
    const std::pair<int, const char16_t*> changes[] = {
        {144, u"dotlessi"},    {145, u"grave"},       {146, u"acute"},
        {147, u"circumflex"},  {148, u"tilde"},       {149, u"macron"},
        {150, u"breve"},       {151, u"dotaccent"},   {152, u"dieresis"},
        {154, u"ring"},        {155, u"cedilla"},     {157, u"hungarumlaut"},
        {158, u"ogonek"},      {159, u"caron"},       {160, u"space"},
        {176, u"degree"},      {181, u"mu"},          {190, u"threequarters"},
        {192, u"Agrave"},      {197, u"Aring"},       {201, u"Eacute"},
        {202, u"degree"},      {204, u"Igrave"},      {209, u"Ntilde"},
        {210, u"Ograve"},      {211, u"Oacute"},      {212, u"Ocircumflex"},
        {213, u"Otilde"},      {214, u"Odieresis"},   {215, u"multiply"},
        {216, u"Oslash"},      {217, u"Ugrave"},      {218, u"Uacute"},
        {219, u"Ucircumflex"}, {220, u"Udieresis"},   {221, u"Yacute"},
        {222, u"Thorn"},       {223, u"germandbls"},  {224, u"agrave"},
        {226, u"acircumflex"}, {228, u"adieresis"},   {229, u"aring"},
        {230, u"ae"},          {231, u"ccedilla"},    {236, u"igrave"},
        {237, u"iacute"},      {238, u"icircumflex"}, {239, u"idieresis"},
        {240, u"eth"},         {242, u"ograve"},      {243, u"oacute"},
        {244, u"ocircumflex"}, {245, u"onesuperior"}, {246, u"odieresis"},
        {247, u"divide"},      {252, u"udieresis"},   {253, u"yacute"},
        {254, u"thorn"},       {255, u"ydieresis"}};
    // These entries win over the standard ones loaded above where both give a name for a code.
    for (const auto& [c, name] : changes) table[static_cast<size_t>(c)] = name;
    return table;
  }();
  // Only the low 8 bits count, so any integer is a valid index: 256 reads entry 0. A code without
  // a name gives an empty string.
  return names[static_cast<size_t>(code & 0xFF)];
}

}  // namespace qv::pdf
