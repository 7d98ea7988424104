// The program builder: turns the intermediate tree into items and statements in two
// passes (procedure heads first, so calls may precede declarations), resolves
// designators (late binding where the target is known only at run time) and tests types.
#include <algorithm>
#include <unordered_map>

#include "core/stream.h"
#include "platform/components/component.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/expression.h"
#include "reports/script/grammar.h"
#include "reports/script/il_parser.h"
#include "reports/script/messages.h"
#include "reports/script/script.h"
#include "reports/script/statements.h"

namespace qv::script {

namespace fd = report::foundation;

namespace program_builder {

String Quoted(const String& name) {
  return u"'" + name + u"'";
}

// Serves the messages whose text ends in ": ", where the name is appended instead of filled into a
// "%s": kUnknownType with Foo reads "Unknown type: 'Foo'".
[[noreturn]] void RaiseWithName(StringView message, const String& name) {
  throw ScriptException(ScriptMessage(message) + Quoted(name));
}

// Element names are compared without regard to ASCII case, so the grammar may spell them either
// way.
bool NameIs(const XMLItem& e, StringView lowerName) {
  return core::AsciiEqualsIgnoreCase(e.Name(), lowerName);
}

// Returns null past the end, which lets the builders test for optional children. Only the upper
// bound is checked, so the index must not be negative.
const XMLItem* Child(const XMLItem& e, int32_t index) {
  return index < e.Count() ? e.Items(index) : nullptr;
}

// A constant of the tree: a quoted string, an integer ("$" hexadecimal), else a float.
Variant ConstantOf(const String& text) {
  // Only the outer quotes are cut: 'abc' gives abc, and a lone quote gives an empty string. A
  // missing closing quote is tolerated and the rest of the text is taken.
  if (!text.empty() && text.front() == u'\'') {
    if (text.size() >= 2 && text.back() == u'\'') return Variant(text.substr(1, text.size() - 2));
    return Variant(text.substr(1));
  }
  int64_t i = 0;
  // The narrowest integer kind is chosen, since the kind takes part in later type tests: 5 becomes
  // a 32-bit value, 3000000000 stays 64-bit.
  if (core::TryStrToInt64(text, i))
    return i >= INT32_MIN && i <= INT32_MAX ? Variant(static_cast<int32_t>(i)) : Variant(i);
  double d = 0;
  // The decimal point is passed explicitly, so the source "1.5" does not depend on the regional
  // settings. Text that is no number at all is kept as a string.
  if (core::TryStrToFloat(text, d, u'.')) return Variant(d);
  return Variant(text);
}

// Tells DoDesignator whether it may ask an item for its value while building. For the remaining
// kinds, such as procedures and helpers, it works with Null instead of evaluating them.
bool ValueReadable(const CustomVariable& item) {
  switch (item.Kind()) {
    case ItemKind::Variable:
    case ItemKind::StringVariable:
    case ItemKind::Param:
    case ItemKind::TypeVariable:
      return true;
    default:
      return false;
  }
}

// The initial value of a variable of a kind.
Variant InitialValue(VarType typ) {
  // An object variable starts as integer 0, the nil reference that DoDesignator recognizes before
  // it looks for an object. Kinds not listed, variants among them, start as Null.
  switch (typ) {
    case VarType::fvtBool:
      return Variant(false);
    case VarType::fvtChar:
    case VarType::fvtString:
      return Variant(String());
    case VarType::fvtInt:
    case VarType::fvtClass:
      return Variant(0);
    case VarType::fvtFloat:
      return Variant(0.0);
    case VarType::fvtInt64:
      return Variant(int64_t{0});
    default:
      return Variant::Null();
  }
}

}  // namespace program_builder

using program_builder::Child;
using program_builder::NameIs;
using program_builder::RaiseWithName;

void ILParser::SetErrorPos(const XMLItem& element) {
  // An element without "pos" leaves the previous position standing, so an error raised inside it
  // is still reported at the nearest place visited before.
  if (element.PropExists(u"pos")) errorPos_ = element.Prop(u"pos");
}

// Clears what an earlier run may have left, builds the whole tree into program_ and turns a
// core::Exception into message, position and unit on the program. Other exception types pass
// through to the caller.
bool ILParser::ParseILScript() {
  withList_.clear();
  program_.SetErrorUnit(String());
  unitName_.clear();
  usesList_->Clear();
  errorPos_.clear();
  try {
    BuildProgram(ilScript_.Root(), program_);
  } catch (const core::Exception& e) {
    program_.SetErrorMsg(e.Message());
    program_.SetErrorPos(errorPos_);
    // When building a used unit fails, unitName_ still holds that unit's name, because BuildUses
    // restores it only after success. The error is therefore credited to the right source.
    program_.SetErrorUnit(unitName_);
    return false;
  }
  program_.SetErrorPos(String());
  return true;
}

// Runs for the main program, for each used unit and for each routine body, with scope being the
// script that receives the items. The calls nest, so the previous root and type table are put back
// on both the normal and the failing path.
void ILParser::BuildProgram(const XMLItem& element, Script& scope) {
  const XMLItem* savedRoot = progRoot_;
  const XMLItem* savedTypes = typesOfTree_;
  progRoot_ = &element;
  // Only a "program" element whose last child is "types" replaces the alias table. A routine body
  // is no "program", so it goes on using the table of the program around it.
  if (NameIs(element, u"program") && element.Count() > 0 &&
      NameIs(*element.Items(element.Count() - 1), u"types"))
    typesOfTree_ = element.Items(element.Count() - 1);
  try {
    // All heads must exist before the first statement is built: a call to a routine written
    // further down would otherwise be undeclared, and Routine expects to find the head already in
    // the scope.
    DeclareHeads(element, scope);
    for (int32_t i = 0; i < element.Count(); ++i)
      BuildStatement(*element.Items(i), scope, scope.MainStatement());
  } catch (...) {
    progRoot_ = savedRoot;
    typesOfTree_ = savedTypes;
    throw;
  }
  progRoot_ = savedRoot;
  typesOfTree_ = savedTypes;
}

// Descends into compound statements but not into routines. Heads nested in a procedure are
// declared later, when BuildProgram runs on that procedure with its own script as the scope.
void ILParser::DeclareHeads(const XMLItem& element, Script& scope) {
  for (int32_t i = 0; i < element.Count(); ++i) {
    const XMLItem& c = *element.Items(i);
    if (NameIs(c, u"procedure") || NameIs(c, u"function"))
      DeclareHead(c, scope);
    else if (NameIs(c, u"compoundstmt"))
      DeclareHeads(c, scope);
  }
}

// Maps a type name to its kind and puts the name to store into `resolved`. Raises kUnknownType
// with the name as written, not the alias target.
VarType ILParser::KindOfTypeName(const String& typeName, Script& scope, String& resolved) {
  resolved = typeName;
  auto alias = [&](const XMLItem* types) -> bool {
    if (!types) return false;
    const int32_t i = types->Find(typeName);
    if (i < 0) return false;
    resolved = types->Items(i)->Prop(u"type");
    return true;
  };
  // The aliases of the tree win over those of the grammar. One step is followed only: if A stands
  // for B and B for C, the name looked up next in the scope is B.
  if (!alias(typesOfTree_)) alias(grammar_ ? grammar_->Types() : nullptr);
  if (CustomVariable* item = scope.Find(resolved)) {
    if (item->Kind() == ItemKind::ClassVariable) {
      // Classes and enums are identified by type name later on, in FindClass and TypeTest, so the
      // declared name replaces the spelling used in the source.
      resolved = item->Name();
      return VarType::fvtClass;
    }
    if (item->Typ() == VarType::fvtEnum) resolved = item->TypeName();
    return item->Typ();
  }
  RaiseWithName(msg::kUnknownType, typeName);
}

// Creates the procedure item with its parameters but without a body; Routine fills the body in the
// second pass. The parts are collected first because they are recognized by element name rather
// than by position.
void ILParser::DeclareHead(const XMLItem& element, Script& scope) {
  SetErrorPos(element);
  String name, typeName;
  const XMLItem* params = nullptr;
  for (int32_t i = 0; i < element.Count(); ++i) {
    const XMLItem& c = *element.Items(i);
    if (NameIs(c, u"name"))
      name = c.Prop(u"text");
    else if (NameIs(c, u"type"))
      typeName = c.Prop(u"text");
    else if (NameIs(c, u"parameters"))
      params = &c;
  }
  // Only the same scope counts as a redeclaration, so a local routine may hide one of the same
  // name further out.
  if (scope.FindLocal(name)) RaiseWithName(msg::kIdentRedeclared, name);
  bool isFunc = NameIs(element, u"function");
  VarType typ = VarType::fvtVariant;
  String resolved;
  // A C-style function returning void is turned into a procedure here, before the type lookup, so
  // "void" need not exist as a type. A function with no type at all returns a Variant.
  if (isFunc && core::AsciiEqualsIgnoreCase(typeName, u"void")) isFunc = false;
  if (isFunc && !typeName.empty()) typ = KindOfTypeName(typeName, scope, resolved);
  auto* proc = new ProcVariable(name, isFunc ? typ : VarType::fvtVariant,
                                isFunc ? resolved : String(), &scope, isFunc);
  proc->SetSourcePos(element.Prop(u"pos"));
  proc->SetSourceUnit(unitName_);
  // The item is added before its parameters are built, and they go into the procedure's own
  // script, proc->Prog(), where the body will find them by name.
  scope.Add(name, proc);
  if (!params) return;
  bool varGroup = false;
  for (int32_t i = 0; i < params->Count(); ++i) {
    const XMLItem& c = *params->Items(i);
    // The marker applies to the one "var" group that follows it. In "var a, b: Integer; c:
    // Integer" a and b are passed by reference and c is not, because the flag is dropped after
    // each group.
    if (NameIs(c, u"varparams")) {
      varGroup = true;
    } else if (NameIs(c, u"var")) {
      BuildVar(c, proc->Prog(), nullptr, proc, varGroup);
      varGroup = false;
    }
  }
}

// Declares the names of one "var" element. With `params` set they become parameters of that
// procedure; otherwise they are variables, and their initial values become assignments appended to
// `list`.
void ILParser::BuildVar(const XMLItem& v, Script& scope, Statement* list, ProcVariable* params,
                        bool varParams) {
  int32_t typeIndex = -1;
  for (int32_t i = 0; i < v.Count(); ++i)
    if (NameIs(*v.Items(i), u"type")) {
      typeIndex = i;
      break;
    }
  // The type may stand before or after the names, so it is searched for first. A declaration
  // without a type is a Variant.
  const String typeName = typeIndex >= 0 ? v.Items(typeIndex)->Prop(u"text") : String(u"Variant");
  // Type first means the C order, where an array part or initial value belongs to the name just
  // before it: in "int a[3], b" only a is an array. With the type after the names, Pascal's order,
  // such a part applies to every name before it.
  const bool typeFirst = typeIndex == 0;
  String resolved;
  const VarType typ = KindOfTypeName(typeName, scope, resolved);
  if (typ == VarType::fvtClass && !scope.FindClass(resolved))
    RaiseWithName(msg::kUnknownType, typeName);
  bool nextIsVarParam = false;
  for (int32_t i = 0; i < v.Count(); ++i) {
    const XMLItem& c = *v.Items(i);
    if (NameIs(c, u"varparam")) {
      nextIsVarParam = true;
      continue;
    }
    if (!NameIs(c, u"ident")) continue;
    SetErrorPos(c);
    const String name = c.Prop(u"text");
    if (scope.FindLocal(name)) RaiseWithName(msg::kIdentRedeclared, name);
    VarType kind = typ;
    // Kind and value are worked out anew for each name, because an array part changes them and
    // must not leak into the next name.
    Variant value = program_builder::InitialValue(typ);
    const XMLItem* init = nullptr;
    ArrayHelper* arrayHelper = nullptr;
    for (int32_t j = i + 1; j < v.Count(); ++j) {
      const XMLItem& a = *v.Items(j);
      if (NameIs(a, u"ident")) {
        // In C order the next name ends this name's parts; in Pascal order the search runs on past
        // the other names to the shared part.
        if (typeFirst) break;
        continue;
      }
      if (NameIs(a, u"init")) init = &a;
      if (!NameIs(a, u"array")) continue;
      std::vector<core::VariantBound> bounds;
      int64_t count = 1;
      for (int32_t d = 0; d < a.Count(); ++d) {
        const XMLItem& dim = *a.Items(d);
        SetErrorPos(dim);
        core::VariantBound b;
        std::vector<int64_t> values;
        for (int32_t k = 0; k < dim.Count(); ++k)
          if (NameIs(*dim.Items(k), u"expr"))
            values.push_back(fd::VarToInt64(BuildExpression(*dim.Items(k), scope)->GetValue()));
        // A single value is an element count: 3 gives the bounds 0 to 2. Zero or a negative count
        // gives 0 to -1, an empty dimension.
        if (values.size() == 1) {
          b.Low = 0;
          b.High = static_cast<int32_t>(std::clamp<int64_t>(values[0] - 1, -1, INT32_MAX));
        } else if (values.size() >= 2) {
          // Both bounds have to fit 32 bits before they are narrowed; a cut-off value would
          // declare a quite different array.
          if (values[0] < INT32_MIN || values[0] > INT32_MAX || values[1] < INT32_MIN ||
              values[1] > INT32_MAX)
            RaiseScriptError(msg::kArrayTooLarge, {core::IntToStr(values[1] - values[0] + 1)});
          b.Low = static_cast<int32_t>(values[0]);
          // Reversed bounds become an empty dimension instead of a negative size: 5 and 1 give Low
          // 5 and High 4.
          b.High = static_cast<int32_t>(std::max<int64_t>(values[1], values[0] - 1));
        }
        count *= std::max<int64_t>(b.Count(), 0);
        // The product is checked after each dimension and before the vector is created, so a huge
        // declaration is refused without allocating its elements. Dimensions of 100 and 200 are
        // counted as 20000 elements.
        if (count > GetScriptLimits().MaxArrayElements)
          RaiseScriptError(msg::kArrayTooLarge, {core::IntToStr(count)});
        bounds.push_back(b);
      }
      // An array without dimensions gets a single element at index 0, matching the count that
      // started at 1.
      if (bounds.empty()) bounds.push_back({0, 0});
      value = Variant::FromArray(std::vector<Variant>(static_cast<size_t>(count)), bounds);
      kind = VarType::fvtArray;
      // The helper carries the number of dimensions and the element type, while the variable's own
      // kind becomes fvtArray. It is added under an empty name and reached through RefItem, which
      // is where DoDesignator looks when the array is indexed.
      arrayHelper = new ArrayHelper(String(), static_cast<int32_t>(bounds.size()), typ, resolved);
      scope.Add(String(), arrayHelper);
    }
    CustomVariable* item = nullptr;
    if (params) {
      // A parameter is passed by reference either through its group's marker or through a
      // "varparam" just before its own name; the latter covers one name only.
      auto* p = new ParamItem(name, kind, resolved, false, varParams || nextIsVarParam);
      *p->PValue() = value;
      item = p;
    } else if (kind == VarType::fvtChar || kind == VarType::fvtString) {
      item = new StringVariable(name, kind, resolved);
    } else {
      item = new Variable(name, kind, resolved);
      *item->PValue() = value;
    }
    nextIsVarParam = false;
    item->SetRefItem(arrayHelper);
    item->SetSourcePos(c.Prop(u"pos"));
    item->SetSourceUnit(unitName_);
    if (!params) {
      // Variables take over the program's read and write handlers as they are at this moment.
      // Parameters do not get them.
      item->OnGetVarValue = program_.OnGetVarValue;
      item->OnSetVarValue = program_.OnSetVarValue;
    }
    if (params) {
      params->AddParam(static_cast<ParamItem*>(item));
      scope.Add(name, item);  // named in the procedure's script, owned by its list
      if (init && init->Count() > 0) {
        auto* p = static_cast<ParamItem*>(item);
        p->SetIsOptional(true);
        // The default value is computed once, at declaration, and in the scope around the
        // procedure, so it cannot refer to the other parameters. DoDesignator puts it in where a
        // call leaves the argument out.
        p->SetDefValue(BuildExpression(*init->Items(0), *scope.Parent())->GetValue());
      }
    } else {
      // The name is added before its initial value is built, so the expression is resolved with
      // the new variable already in scope.
      scope.Add(name, item);
      if (init && init->Count() > 0 && list) {
        SetErrorPos(*init);
        // An initial value is built like a written assignment, with a target designator of one
        // step. It takes effect when the statement list runs, not at declaration.
        auto d = std::make_unique<Designator>(&scope);
        d->AddStep(item)->SourcePos = c.Prop(u"pos");
        d->Finalize();
        auto x = BuildExpression(*init->Items(0), scope);
        TypeTest(*d, *x);
        // Optimize may reduce the expression to a modifying operator on the target. A space means
        // it found none, and Set expects 0 for a plain assignment.
        const char16_t op = x->Optimize(*d);
        auto stmt = std::make_unique<AssignmentStmt>(&scope, unitName_, init->Prop(u"pos"));
        stmt->Set(std::move(d), std::move(x), op == u' ' ? 0 : op);
        NoteStatement(*stmt);
        list->Add(stmt.release());
      }
    }
  }
}

// Looks the name up through the scope and, where the language allows undeclared names, creates a
// Variant for it. Raises kUndeclaredIdent if declarations are required.
CustomVariable* ILParser::FindOrDeclare(const String& name, Script& scope) {
  if (CustomVariable* item = scope.Find(name)) return item;
  if (needDeclareVars_) RaiseWithName(msg::kUndeclaredIdent, name);
  auto* v = new Variable(name, VarType::fvtVariant, String());
  v->OnGetVarValue = program_.OnGetVarValue;
  v->OnSetVarValue = program_.OnSetVarValue;
  // The new variable goes into the program, not the current scope, so a name first used inside a
  // procedure is shared with the rest of the script.
  program_.Add(name, v);
  return v;
}

// Checks whether source may be assigned to target; it serves assignments, loop bounds and call
// arguments. The order of the two matters, since a derived object fits a base variable but not the
// reverse.
void ILParser::TypeTest(const CustomVariable& target, const CustomVariable& source) {
  bool ok = KindAssignable(target.Typ(), source.Typ());
  if (ok && target.Typ() == VarType::fvtClass && source.Typ() == VarType::fvtClass) {
    ClassVariable* s = program_.FindClass(source.TypeName());
    // Inheritance is tested only if both classes are known to the program. If either is unknown,
    // the result of the kind test stands.
    ok = !program_.FindClass(target.TypeName()) || !s || s->InheritsFrom(target.TypeName());
  }
  if (ok && target.Typ() == VarType::fvtEnum && source.Typ() == VarType::fvtEnum)
    ok = core::AsciiEqualsIgnoreCase(target.TypeName(), source.TypeName());
  if (!ok)
    throw ScriptException(ScriptMessage(msg::kIncompatibleTypes) + u": '" +
                          target.GetFullTypeName() + u"', '" + source.GetFullTypeName() + u"'");
}

void ILParser::NoteStatement(Statement& s) {
  program_.AddCodeLine(unitName_, s.SourcePos());
}

// Cuts the source text of an expression out of the parser's text, given two "line:column"
// positions. Whatever cannot be read or lies outside the text gives an empty string rather than an
// error.
String ILParser::SourceBetween(const String& pos, const String& pos1) const {
  auto point = [](const String& p, TextPoint& out) {
    const size_t colon = p.find(u':');
    if (colon == String::npos) return false;
    int32_t line = 0, column = 0;
    if (!core::TryStrToInt(StringView(p).substr(0, colon), line) ||
        !core::TryStrToInt(StringView(p).substr(colon + 1), column))
      return false;
    out.Line = line;
    out.Column = column;
    return true;
  };
  TextPoint a, b;
  if (!point(pos, a) || !point(pos1, b)) return String();
  const int32_t from = parser_.GetPlainPosition(a), to = parser_.GetPlainPosition(b);
  const String& text = parser_.Text();
  // Plain positions count from 1 and the end is exclusive: 5 and 9 take four characters starting
  // at offset 4. An end one past the last character is still valid and means up to the end of the
  // text.
  if (from < 1 || to < from || to - 1 > static_cast<int32_t>(text.size())) return String();
  return core::Trim(
      StringView(text).substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from)));
}

// Feeds operators, constants, designators and sets to one Expression in source order and lets
// Finalize put them together. Nested "expr" elements are flattened into the same expression.
std::unique_ptr<Expression> ILParser::BuildExpression(const XMLItem& element, Script& scope) {
  auto x = std::make_unique<Expression>(&scope);
  struct Frame {
    const XMLItem* E;
    int32_t Next;
  };
  // Nested expressions join this one; walked with a stack of their own.
  std::vector<Frame> stack{{&element, 0}};
  while (!stack.empty()) {
    // The reference into the vector becomes invalid when a frame is pushed. That is why Next is
    // advanced and lastChild taken beforehand, and why the push is the last act of an iteration.
    Frame& f = stack.back();
    if (f.Next >= f.E->Count()) {
      stack.pop_back();
      continue;
    }
    const XMLItem& c = *f.E->Items(f.Next++);
    const bool lastChild = f.Next == f.E->Count();
    SetErrorPos(c);
    if (c.PropExists(u"pos")) x->SetCurrentPos(c.Prop(u"pos"));
    if (NameIs(c, u"op")) {
      const String op = core::AsciiLower(c.Prop(u"text"));
      // An operator at the very end of the outermost element has no right operand and is dropped.
      // A closing parenthesis is kept, as it ends a group opened earlier.
      if (lastChild && op != u")" && stack.size() == 1) continue;
      x->AddOperator(op);
    } else if (NameIs(c, u"number") || NameIs(c, u"string")) {
      x->AddConst(program_builder::ConstantOf(c.Prop(u"text")));
    } else if (NameIs(c, u"dsgn")) {
      x->AddDesignator(DoDesignator(c, scope, EmitOp::emNone));
    } else if (NameIs(c, u"set")) {
      auto set = std::make_unique<SetExpression>();
      for (int32_t i = 0; i < c.Count(); ++i) {
        const XMLItem& s = *c.Items(i);
        if (NameIs(s, u"expr"))
          set->AddElement(BuildExpression(s, scope).release());
        else if (NameIs(s, u"range"))
          set->AddElement(nullptr);
      }
      x->AddSet(std::move(set));
    } else if (NameIs(c, u"new")) {
      // "new" wraps a designator, which is built with emCreate so that the constructor call is
      // added to the class name.
      if (c.Count() > 0) x->AddDesignator(DoDesignator(*c.Items(0), scope, EmitOp::emCreate));
    } else if (NameIs(c, u"expr")) {
      stack.push_back({&c, 0});
    }
  }
  if (element.PropExists(u"pos1"))
    x->SetSource(SourceBetween(element.Prop(u"pos"), element.Prop(u"pos1")));
  // Finalize reports a type conflict by returning its position, and an empty string means success.
  // The position replaces errorPos_, which by now points at the last element visited.
  const String errorAt = x->Finalize();
  if (!errorAt.empty()) {
    errorPos_ = errorAt;
    RaiseScriptError(msg::kIncompatibleTypes);
  }
  return x;
}

namespace program_builder {
enum class WithOutcome { NotFound, Resolved, LateBound };
}

// Tries the open "with" blocks for the first name of a designator. True means steps were added to
// d, possibly with late binding; false means the name is to be looked up in the usual way.
bool ILParser::WithResolve(const XMLItem& node, Script& prog, Designator& d, const XMLItem& xi) {
  const String name = node.Prop(u"text");
  // The innermost block is asked first, so its members hide those of the blocks around it.
  for (auto it = withList_.rbegin(); it != withList_.rend(); ++it) {
    // An entry counts only while its variable is local to the script being built, so a block
    // opened in one script does not affect names in another.
    if (prog.FindLocal(it->Name) != it->Variable) continue;
    CustomVariable* var = it->Variable;
    if (var->Typ() == VarType::fvtVariant) {
      // Nothing is known yet about the members of a Variant, so a name that the scope can resolve
      // is preferred, and the search ends here without asking the outer blocks.
      if (prog.Find(name)) return false;
      auto copy = std::make_unique<XMLItem>();
      copy->Assign(xi);
      auto* first = new XMLItem(u"node");
      first->SetProp(u"text", it->Name);
      first->SetProp(u"pos", node.Prop(u"pos"));
      // The block's variable is put in front of the copied path: "Caption" becomes "_WithList_0"
      // followed by "Caption". The insertion is made in a copy, so the tree itself stays as
      // parsed.
      copy->InsertItem(0, first);
      d.AddStep(var);
      d.SetLateBinding(std::move(copy));
      return true;
    }
    if (ClassVariable* cls = prog.FindClass(var->TypeName()))
      if (CustomVariable* member = cls->Find(name, true)) {
        // The name stands for two steps, the block's variable and then its member, both at the
        // position of the one name in the source.
        d.AddStep(var)->SourcePos = node.Prop(u"pos");
        d.AddStep(member)->SourcePos = node.Prop(u"pos");
        return true;
      }
  }
  return false;
}

// Walks the path of a name such as a.b[1].c and adds a step for each part, choosing the next from
// the kind of the previous one. If the kind is not known until run time, it returns early with a
// late-bound designator, without the argument checks at the end.
std::unique_ptr<Designator> ILParser::DoDesignator(const XMLItem& xi, Script& prog, EmitOp emitOp) {
  auto d = std::make_unique<Designator>(&prog);
  // Leaves the first step only and attaches a copy of the whole path, so that resolution can start
  // over at run time. The removed steps are deleted here because Remove only detaches them.
  auto lateBind = [&] {
    auto copy = std::make_unique<XMLItem>();
    copy->Assign(xi);
    while (d->Count() > 1) {
      ItemList* step = d->Item(d->Count() - 1);
      d->Remove(step);
      delete step;
    }
    d->SetLateBinding(std::move(copy));
  };
  bool addrUsed = false;
  for (int32_t i = 0; i < xi.Count(); ++i) {
    const XMLItem& c = *xi.Items(i);
    SetErrorPos(c);
    if (NameIs(c, u"addr")) {
      // The address operator is accepted before a single plain name only. The result is a
      // read-only string constant holding that name, not a reference to the routine.
      if (xi.Count() != 2 || !NameIs(*xi.Items(1), u"node"))
        RaiseScriptError(msg::kVariableRequired);
      auto* constant = new Variable(String(), VarType::fvtString, String());
      *constant->PValue() = Variant(xi.Items(1)->Prop(u"text"));
      constant->SetIsReadOnly(true);
      prog.Add(String(), constant);
      d->AddStep(constant)->SourcePos = c.Prop(u"pos");
      addrUsed = true;
      break;
    }
    if (NameIs(c, u"expr")) {
      if (d->Count() == 0) continue;
      // Arguments and indexes follow their node in the tree and join the latest step. For a[1] the
      // nodes are "a" and "[", then the expression 1, which ends up with the step made for "[".
      d->GetItem(d->Count() - 1)->Add(BuildExpression(c, prog).release());
      continue;
    }
    if (!NameIs(c, u"node")) continue;
    const String text = c.Prop(u"text");
    if (d->Count() == 0) {
      // Blocks opened by "with" come before the scope, so a member of the block's object hides a
      // variable of the same name.
      if (WithResolve(c, prog, *d, xi)) {
        if (d->IsLateBound()) return d;
        continue;
      }
      CustomVariable* ref = FindOrDeclare(text, prog);
      d->AddStep(ref)->SourcePos = c.Prop(u"pos");
      // The constructor becomes a second step after the class, so the arguments that follow attach
      // to Create: "new TFoo(5)" gives TFoo, then Create with the argument 5.
      if (emitOp == EmitOp::emCreate) {
        if (ref->Kind() != ItemKind::ClassVariable) RaiseScriptError(msg::kClassTypeRequired);
        CustomVariable* create = static_cast<ClassVariable*>(ref)->Find(u"Create");
        if (!create) RaiseWithName(msg::kUndeclaredIdent, u"Create");
        d->AddStep(create)->SourcePos = c.Prop(u"pos");
      }
      continue;
    }
    DesignatorItem* p = d->GetItem(d->Count() - 1);
    CustomVariable* pItem = p->Ref;
    const bool bracket = text == u"[";
    if (pItem->Kind() == ItemKind::Helper) {
      auto* m = dynamic_cast<MethodHelper*>(pItem);
      // An indexed method needs its brackets before anything else. The flag records that they were
      // seen; no step is added, so the index expressions join the method's own step.
      if (m && m->IndexMethod && !p->Flag) {
        if (!bracket) RaiseScriptError(msg::kIndexRequired);
        p->Flag = true;
        continue;
      }
    }
    VarType k = pItem->Typ();
    Variant current = program_builder::ValueReadable(*pItem) ? pItem->GetValue() : Variant::Null();
    if (k == VarType::fvtVariant) {
      // A Variant that holds nothing while the program is being built gives no clue about its
      // members, which makes this the usual case for late binding.
      if (current.IsNull() || current.IsEmpty()) {
        lateBind();
        return d;
      }
      // A Variant that already has a value is treated by what it holds: text as a string, an array
      // through its helper, an object by its class.
      if (current.IsText()) {
        k = VarType::fvtString;
      } else if (current.IsArray()) {
        if (!bracket) RaiseScriptError(msg::kIndexRequired);
        CustomVariable* helper = prog.Find(u"__ArrayHelper");
        if (!helper) RaiseWithName(msg::kUndeclaredIdent, u"__ArrayHelper");
        DesignatorItem* step = d->AddStep(helper);
        step->Flag = true;
        step->SourcePos = c.Prop(u"pos");
        continue;
      } else {
        HostObject* object = ObjectOfValue(current);
        if (!object) {
          lateBind();
          return d;
        }
        // The class name is stored on the item itself, since the class branch below finds the
        // class through pItem->TypeName().
        pItem->SetTypeName(object->ClassName());
        k = VarType::fvtClass;
      }
    }
    if (k == VarType::fvtString || k == VarType::fvtChar) {
      // Strings can be indexed but have no members, so any part other than "[" is an error. The
      // index goes through a helper item that must be present in the scope.
      if (!bracket) RaiseScriptError(msg::kStringHasNoMembers);
      CustomVariable* helper = prog.Find(u"__StringHelper");
      if (!helper) RaiseWithName(msg::kUndeclaredIdent, u"__StringHelper");
      DesignatorItem* step = d->AddStep(helper);
      step->Flag = true;
      step->SourcePos = c.Prop(u"pos");
      continue;
    }
    if (k == VarType::fvtClass) {
      ClassVariable* cls = prog.FindClass(pItem->TypeName());
      if (!cls) RaiseWithName(msg::kUnknownType, pItem->TypeName());
      if (bracket) {
        // Brackets right after an object mean its default property: "list[0]" becomes the list and
        // then that property with the index 0.
        if (!cls->DefProperty()) RaiseScriptError(msg::kNoDefaultProperty, {pItem->TypeName()});
        DesignatorItem* step = d->AddStep(cls->DefProperty());
        step->Flag = true;
        step->SourcePos = c.Prop(u"pos");
        continue;
      }
      CustomVariable* member = cls->Find(text, false);
      if (!member) {
        HostObject* object = nullptr;
        // Null, empty and the integer 0 all mean that there is no object yet, so none is looked up
        // for them.
        if (!current.IsNull() && !current.IsEmpty() &&
            !(current.IsOrdinal() && fd::VarToInt64(current) == 0))
          object = ObjectOfValue(current);
        auto* component = dynamic_cast<platform::components::Component*>(object);
        // A name the class does not know may be a component owned by the live object. It is added
        // to the class as a member, which makes it an ordinary step from here on.
        if (component && component->FindComponent(text)) {
          // Late binding is the fallback for unknown members only while building and only if the
          // program permits it. Once the program runs there is no later time to resolve the name,
          // so it is an error.
          member = cls->AddComponent(*component->FindComponent(text));
        } else if (!prog.IsRunning() && prog.UseClassLateBinding()) {
          lateBind();
          return d;
        } else {
          RaiseWithName(msg::kUndeclaredIdent, text);
        }
      }
      d->AddStep(member)->SourcePos = c.Prop(u"pos");
      continue;
    }
    if (k == VarType::fvtArray) {
      // The helper was attached by BuildVar. An fvtArray item without one has no known dimensions
      // and cannot be indexed.
      if (!pItem->RefItem()) RaiseScriptError(msg::kArrayTypeRequired);
      DesignatorItem* step = d->AddStep(pItem->RefItem());
      step->Flag = bracket;
      step->SourcePos = c.Prop(u"pos");
      continue;
    }
    RaiseScriptError(msg::kArrayTypeRequired);
  }
  if (d->Count() == 0) RaiseScriptError(msg::kVariableRequired);
  // "delete x" becomes a call of TObject's Free added as the last step. What precedes it must be
  // an object or a Variant.
  if (emitOp == EmitOp::emFree && !addrUsed) {
    const VarType k = d->GetItem(d->Count() - 1)->Ref->Typ();
    if (k != VarType::fvtClass && k != VarType::fvtVariant)
      RaiseScriptError(msg::kClassTypeRequired);
    ClassVariable* object = prog.FindClass(u"TObject");
    CustomVariable* free = object ? object->Find(u"Free") : nullptr;
    if (!free) RaiseWithName(msg::kUndeclaredIdent, u"Free");
    d->AddStep(free);
  }
  // The arguments can be checked only now, when every step has collected its own.
  d->Finalize();
  for (int32_t i = 0; i < d->Count(); ++i) {
    DesignatorItem* step = d->GetItem(i);
    CustomVariable* ref = step->Ref;
    if (ref->Kind() == ItemKind::Designator) continue;
    if (!step->SourcePos.empty()) errorPos_ = step->SourcePos;
    // The accepted count runs from the required to the declared number: with three parameters, one
    // of them optional, two or three arguments pass. errorPos_ was set to the step just above, so
    // the error points at the call concerned.
    if (step->Count() < ref->GetNumberOfRequiredParams()) RaiseScriptError(msg::kNotEnoughParams);
    if (step->Count() > ref->ParamCount()) RaiseScriptError(msg::kTooManyParams);
    // Omitted arguments are filled in as constants of the parameter's type, so each step ends up
    // with one argument per parameter and the test below covers the defaults too.
    for (int32_t a = step->Count(); a < ref->ParamCount(); ++a) {
      auto x = std::make_unique<Expression>(&prog);
      x->AddConstWithType(ref->Params(a)->DefValue(), ref->Params(a)->Typ());
      x->Finalize();
      step->Add(x.release());
    }
    for (int32_t a = 0; a < step->Count(); ++a) TypeTest(*ref->Params(a), *step->Arg(a));
  }
  return d;
}

// Stores each object of the "with" in a hidden variable through a WithStmt, then builds the body
// into the same list behind those statements. While the body is built, WithResolve finds the
// variables in withList_.
void ILParser::BuildWith(const XMLItem& element, Script& scope, Statement& list) {
  const size_t entries = withList_.size();
  const XMLItem* body = nullptr;
  for (int32_t i = 0; i < element.Count(); ++i) {
    const XMLItem& c = *element.Items(i);
    if (!NameIs(c, u"dsgn")) {
      body = &c;
      continue;
    }
    SetErrorPos(c);
    auto d = DoDesignator(c, scope, EmitOp::emNone);
    if (d->Typ() != VarType::fvtClass && d->Typ() != VarType::fvtVariant)
      RaiseScriptError(msg::kClassTypeRequired);
    String name;
    // Takes the lowest free number. The open blocks are checked besides the scope, because a block
    // in another script may already use the name; in nested blocks of one script the names are
    // _WithList_0, _WithList_1 and so on.
    for (int32_t n = 0;; ++n) {
      name = u"_WithList_" + core::IntToStr(n);
      bool taken = scope.FindLocal(name) != nullptr;
      for (const WithEntry& e : withList_)
        taken = taken || core::AsciiEqualsIgnoreCase(e.Name, name);
      if (!taken) break;
    }
    auto* var = new Variable(name, d->Typ(), d->TypeName());
    scope.Add(name, var);
    auto stmt = std::make_unique<WithStmt>(&scope, unitName_, c.Prop(u"pos"));
    stmt->DesignatorPtr = std::move(d);
    stmt->Variable = var;
    // The entry is pushed inside the loop, so in "with a, b do" the name b may already be a member
    // of a. The entry keeps a plain pointer to the statement, whose ownership passes to the list
    // on the next line.
    withList_.push_back({name, var, stmt.get()});
    list.Add(stmt.release());
  }
  try {
    if (body) BuildStatement(*body, scope, list);
  } catch (...) {
    // Cutting the list back to its former length closes the blocks opened here and keeps the outer
    // ones.
    withList_.resize(entries);
    throw;
  }
  withList_.resize(entries);
}

// Builds target and expression, tests their types and appends the statement. A null target stands
// for the function's Result, which is how Return uses it.
void ILParser::BuildAssignment(const XMLItem* dsgn, const XMLItem* modificator, const XMLItem& expr,
                               Script& scope, Statement& list) {
  std::unique_ptr<Designator> d;
  if (dsgn) {
    d = DoDesignator(*dsgn, scope, EmitOp::emNone);
  } else {
    d = std::make_unique<Designator>(&scope);
    d->AddStep(FindOrDeclare(u"Result", scope));
    d->Finalize();
  }
  if (d->IsReadOnly()) RaiseScriptError(msg::kLeftSideNotAssignable);
  auto x = BuildExpression(expr, scope);
  TypeTest(*d, *x);
  char16_t op = 0;
  if (modificator) {
    const String m = modificator->Prop(u"text");
    // The first character is the operator: "+=" gives '+'. Optimize is asked only when none was
    // written, so the two cannot be applied together.
    op = m.empty() ? 0 : m[0];
  } else {
    const char16_t o = x->Optimize(*d);
    op = o == u' ' ? 0 : o;
  }
  auto stmt = std::make_unique<AssignmentStmt>(&scope, unitName_, errorPos_);
  stmt->Set(std::move(d), std::move(x), op);
  NoteStatement(*stmt);
  list.Add(stmt.release());
}

std::unique_ptr<Statement> ILParser::BuildBlock(const XMLItem* element, Script& scope) {
  auto block = std::make_unique<Statement>(&scope, unitName_, errorPos_);
  if (element) BuildStatement(*element, scope, *block);
  return block;
}

// Builds a unit into the program itself, so its items are visible to the whole script wherever the
// "uses" stands. The host may supply the unit's tree as text; otherwise the programs nested in the
// element are built.
void ILParser::BuildUses(const XMLItem& element, Script& scope) {
  (void)scope;
  const String unit = element.Prop(u"unit");
  // The unit is listed before it is built, so units that use each other do not recurse forever,
  // and a unit named twice is built once.
  if (usesList_->Contains(unit)) return;
  usesList_->Add(unit);
  const String savedUnit = unitName_;
  unitName_ = unit;
  if (program_.OnGetILUnit) {
    String text;
    program_.OnGetILUnit(program_, unit, text);
    if (!text.empty()) {
      XMLDocument doc;
      core::MemoryStream stream;
      const std::string bytes = core::U8(text);
      stream.Write(bytes.data(), bytes.size());
      // Writing leaves the stream at its end, so it is rewound before loading.
      stream.SetPosition(0);
      doc.LoadFromStream(stream);
      // The document lives only in this block. BuildProgram puts progRoot_ and typesOfTree_ back
      // before returning, so neither is left pointing into it.
      BuildProgram(doc.Root(), program_);
      unitName_ = savedUnit;
      return;
    }
  }
  for (int32_t i = 0; i < element.Count(); ++i)
    if (NameIs(*element.Items(i), u"program")) BuildProgram(*element.Items(i), program_);
  unitName_ = savedUnit;
}

// The builders of the tree's statements, one a statement element; BuildStatement finds
// them by the element's name.
struct ILParser::StatementBuilders {
  using Builder = void (*)(ILParser& p, const XMLItem& e, Script& scope, Statement& list);

  // Notes the statement's position as a code line and hands it to the list. The note comes first,
  // while the pointer still owns the statement.
  static void Add(ILParser& p, Statement& list, std::unique_ptr<Statement> s) {
    p.NoteStatement(*s);
    list.Add(s.release());
  }

  // The children are the target, an optional modificator and the expression, whose index therefore
  // shifts from 1 to 2. An element lacking target or expression builds nothing.
  static void Assign(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    const XMLItem* dsgn = Child(e, 0);
    const XMLItem* mod =
        Child(e, 1) && NameIs(*Child(e, 1), u"modificator") ? Child(e, 1) : nullptr;
    const XMLItem* expr = Child(e, mod ? 2 : 1);
    if (!dsgn || !expr) return;
    p.BuildAssignment(dsgn, mod, *expr, scope, list);
  }

  static void Call(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    auto s = std::make_unique<CallStmt>(&scope, p.unitName_, e.Prop(u"pos"));
    s->DesignatorPtr = p.DoDesignator(*Child(e, 0), scope, EmitOp::emNone);
    // A second child marks a statement such as "i++", which changes its target; its operator is
    // the first character, here '+'. A read-only target is refused, as in an assignment.
    if (const XMLItem* mod = Child(e, 1)) {
      const String m = mod->Prop(u"text");
      s->Modificator = m.empty() ? 0 : m[0];
      if (s->DesignatorPtr->IsReadOnly()) RaiseScriptError(msg::kLeftSideNotAssignable);
    }
    Add(p, list, std::move(s));
  }

  static void If(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    auto s = std::make_unique<IfStmt>(&scope, p.unitName_, e.Prop(u"pos"));
    s->Condition = p.BuildExpression(*Child(e, 0), scope);
    for (int32_t i = 1; i < e.Count(); ++i) {
      const XMLItem& c = *e.Items(i);
      // The IfStmt is itself the list of the "then" part, while its ElseStmt collects the other
      // one.
      Statement& target = NameIs(c, u"elsestmt") ? *s->ElseStmt : *s;
      for (int32_t j = 0; j < c.Count(); ++j) p.BuildStatement(*c.Items(j), scope, target);
    }
    Add(p, list, std::move(s));
  }

  static void Case(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    auto s = std::make_unique<CaseStmt>(&scope, p.unitName_, e.Prop(u"pos"));
    s->Condition = p.BuildExpression(*Child(e, 0), scope);
    for (int32_t i = 1; i < e.Count(); ++i) {
      const XMLItem& c = *e.Items(i);
      // A selector is a pair of value set and statement. Any other element counts as the "else"
      // part, and only in last place.
      if (NameIs(c, u"caseselector") && c.Count() == 2) {
        auto sel = std::make_unique<CaseSelector>(&scope, p.unitName_, c.Prop(u"pos"));
        auto set = std::make_unique<SetExpression>();
        const XMLItem& se = *c.Items(0);
        for (int32_t j = 0; j < se.Count(); ++j) {
          if (NameIs(*se.Items(j), u"expr"))
            set->AddElement(p.BuildExpression(*se.Items(j), scope).release());
          else if (NameIs(*se.Items(j), u"range"))
            set->AddElement(nullptr);
        }
        sel->SetExpressionPtr = std::move(set);
        p.BuildStatement(*c.Items(1), scope, *sel);
        s->Add(sel.release());
      } else if (i == e.Count() - 1) {
        p.BuildStatement(c, scope, *s->ElseStmt);
      }
    }
    Add(p, list, std::move(s));
  }

  // Pascal's "for" (begin and end values, "downto") and Basic's (with a step).
  static void For(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    const bool pascal = NameIs(e, u"forstmt");
    const XMLItem* ident = Child(e, 0);
    p.SetErrorPos(*ident);
    CustomVariable* var = p.FindOrDeclare(ident->Prop(u"text"), scope);
    const VarType k = var->Typ();
    // The loop assigns to the variable directly, so it has to be a plain variable or a parameter
    // of a numeric kind or Variant. An undeclared name may have become a Variant just above.
    if ((var->Kind() != ItemKind::Variable && var->Kind() != ItemKind::Param) ||
        (k != VarType::fvtInt && k != VarType::fvtFloat && k != VarType::fvtVariant &&
         k != VarType::fvtInt64))
      RaiseScriptError(msg::kForLoopVarNotNumeric);
    std::vector<const XMLItem*> exprs;
    const XMLItem* body = nullptr;
    bool down = false;
    for (int32_t i = 1; i < e.Count(); ++i) {
      const XMLItem& c = *e.Items(i);
      // Pascal takes two values and Basic up to three, the third being the step. Once the values
      // are complete or a body was seen, a further element is taken as the body.
      if (NameIs(c, u"expr") && !body && exprs.size() < (pascal ? 2u : 3u))
        exprs.push_back(&c);
      else if (NameIs(c, u"downto"))
        down = true;
      else
        body = &c;
    }
    auto build = [&](const XMLItem* x) {
      auto ex = p.BuildExpression(*x, scope);
      // Start, end and step are each tested against the loop variable, which has to be able to
      // hold them.
      p.TypeTest(*var, *ex);
      return ex;
    };
    const String pos = e.Prop(u"pos");
    if (pascal) {
      auto s = std::make_unique<ForStmt>(&scope, p.unitName_, pos);
      s->Variable = var;
      s->BeginValue = build(exprs.at(0));
      s->EndValue = build(exprs.at(1));
      s->Down = down;
      if (body) p.BuildStatement(*body, scope, *s);
      Add(p, list, std::move(s));
    } else {
      auto s = std::make_unique<VbForStmt>(&scope, p.unitName_, pos);
      s->Variable = var;
      s->BeginValue = build(exprs.at(0));
      s->EndValue = build(exprs.at(1));
      if (exprs.size() > 2) s->Step = build(exprs[2]);
      if (body) p.BuildStatement(*body, scope, *s);
      Add(p, list, std::move(s));
    }
  }

  // The children are fixed by position: start statement, condition, step statement, body. The
  // start is built first, so a variable declared in it is known to the other three.
  static void CppFor(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    auto s = std::make_unique<CppForStmt>(&scope, p.unitName_, e.Prop(u"pos"));
    if (const XMLItem* first = Child(e, 0)) p.BuildStatement(*first, scope, *s->FirstStmt);
    s->Condition = p.BuildExpression(*Child(e, 1), scope);
    if (const XMLItem* second = Child(e, 2)) p.BuildStatement(*second, scope, *s->SecondStmt);
    if (const XMLItem* body = Child(e, 3)) p.BuildStatement(*body, scope, *s);
    Add(p, list, std::move(s));
  }

  static void While(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    auto s = std::make_unique<WhileStmt>(&scope, p.unitName_, e.Prop(u"pos"));
    s->Condition = p.BuildExpression(*Child(e, 0), scope);
    if (const XMLItem* body = Child(e, 1)) p.BuildStatement(*body, scope, *s);
    Add(p, list, std::move(s));
  }

  static void Repeat(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    auto s = std::make_unique<RepeatStmt>(&scope, p.unitName_, e.Prop(u"pos"));
    // The condition is the last child, or the one before a closing "inverse" mark. With the
    // children a, b, condition, inverse the index drops from 3 to 2, and a and b form the body.
    int32_t condition = e.Count() - 1;
    if (condition >= 0 && NameIs(*e.Items(condition), u"inverse")) {
      s->InverseCondition = true;
      --condition;
    }
    for (int32_t i = 0; i < condition; ++i) p.BuildStatement(*e.Items(i), scope, *s);
    // The condition is built after the body, so it can use names that the body declares.
    if (condition >= 0) s->Condition = p.BuildExpression(*e.Items(condition), scope);
    Add(p, list, std::move(s));
  }

  static void Try(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    auto s = std::make_unique<TryStmt>(&scope, p.unitName_, e.Prop(u"pos"));
    for (int32_t i = 0; i < e.Count(); ++i) {
      const XMLItem& c = *e.Items(i);
      if (NameIs(c, u"exceptstmt") || NameIs(c, u"finallystmt")) {
        // Both kinds of handler share ExceptStmt, and IsExcept tells them apart. Children outside
        // a handler form the protected part.
        if (NameIs(c, u"exceptstmt")) s->IsExcept = true;
        for (int32_t j = 0; j < c.Count(); ++j)
          p.BuildStatement(*c.Items(j), scope, *s->ExceptStmt);
      } else {
        p.BuildStatement(c, scope, *s);
      }
    }
    Add(p, list, std::move(s));
  }

  // Goes straight to the list instead of through Add, so a break is not noted as a code line; the
  // same holds for continue.
  static void Break(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    list.Add(new BreakStmt(&scope, p.unitName_, e.Prop(u"pos")));
  }

  static void Continue(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    list.Add(new ContinueStmt(&scope, p.unitName_, e.Prop(u"pos")));
  }

  static void Exit(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    Add(p, list, std::make_unique<ExitStmt>(&scope, p.unitName_, e.Prop(u"pos")));
  }

  // C and JScript's "return x": the assignment of Result, then the exit.
  static void Return(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    // The position is taken from the "return" itself, because building the value moves errorPos_
    // onwards.
    const String pos = e.Prop(u"pos");
    if (const XMLItem* x = Child(e, 0)) {
      p.SetErrorPos(*x);
      p.BuildAssignment(nullptr, nullptr, *x, scope, list);
    }
    Add(p, list, std::make_unique<ExitStmt>(&scope, p.unitName_, pos));
  }

  static void With(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    p.BuildWith(e, scope, list);
  }

  static void Delete(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    auto s = std::make_unique<CallStmt>(&scope, p.unitName_, e.Prop(u"pos"));
    s->DesignatorPtr = p.DoDesignator(*Child(e, 0), scope, EmitOp::emFree);
    Add(p, list, std::move(s));
  }

  // A block has no scope or list of its own: its statements and declarations go to those of the
  // surrounding code.
  static void Compound(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    for (int32_t i = 0; i < e.Count(); ++i) p.BuildStatement(*e.Items(i), scope, list);
  }

  static void Uses(ILParser& p, const XMLItem& e, Script& scope, Statement&) {
    p.BuildUses(e, scope);
  }

  static void Var(ILParser& p, const XMLItem& e, Script& scope, Statement& list) {
    p.BuildVar(e, scope, &list, nullptr, false);
  }

  static void Const(ILParser& p, const XMLItem& e, Script& scope, Statement&) {
    const XMLItem* ident = Child(e, 0);
    const XMLItem* expr = Child(e, 1);
    if (!ident || !expr) return;
    p.SetErrorPos(*ident);
    const String cname = ident->Prop(u"text");
    if (scope.FindLocal(cname)) RaiseWithName(msg::kIdentRedeclared, cname);
    auto x = p.BuildExpression(*expr, scope);
    // The constant takes its type from the expression and its value right now, so no statement is
    // added. Being evaluated during the build, it can serve in array bounds further down.
    auto* v = new Variable(cname, x->Typ(), x->TypeName());
    *v->PValue() = x->GetValue();
    v->SetIsReadOnly(true);
    v->SetSourcePos(ident->Prop(u"pos"));
    v->SetSourceUnit(p.unitName_);
    scope.Add(cname, v);
  }

  // A local procedure or function: its head was declared in the first pass.
  static void Routine(ILParser& p, const XMLItem& e, Script& scope, Statement&) {
    String pname;
    for (int32_t i = 0; i < e.Count(); ++i)
      if (NameIs(*e.Items(i), u"name")) pname = e.Items(i)->Prop(u"text");
    CustomVariable* item = scope.Find(pname);
    if (!item || item->Kind() != ItemKind::Proc) RaiseWithName(msg::kUndeclaredIdent, pname);
    // Runs both passes on the routine's element with the routine's own script, which declares its
    // nested heads and builds its body. The name and parameter elements have no builder and are
    // skipped.
    p.BuildProgram(e, static_cast<ProcVariable*>(item)->Prog());
  }

  // The builder of a statement element by its name in lower case; null for other elements.
  static Builder Find(const String& name) {
    // The keys are lower case, so the caller has to lower the name first. They view string
    // literals, which outlive the static map.
    static const std::unordered_map<StringView, Builder> builders = {
        {u"assignstmt", Assign}, {u"callstmt", Call},         {u"ifstmt", If},
        {u"casestmt", Case},     {u"forstmt", For},           {u"vbforstmt", For},
        {u"cppforstmt", CppFor}, {u"whilestmt", While},       {u"repeatstmt", Repeat},
        {u"trystmt", Try},       {u"break", Break},           {u"continue", Continue},
        {u"exit", Exit},         {u"return", Return},         {u"with", With},
        {u"delete", Delete},     {u"compoundstmt", Compound}, {u"uses", Uses},
        {u"var", Var},           {u"const", Const},           {u"procedure", Routine},
        {u"function", Routine},
    };
    const auto it = builders.find(name);
    return it == builders.end() ? nullptr : it->second;
  }
};

// The recursion point for nested statements. Elements without a builder, such as "types" or
// "parameters", are passed over silently, so callers can hand in every child without sorting them
// first.
void ILParser::BuildStatement(const XMLItem& e, Script& scope, Statement& list) {
  SetErrorPos(e);
  if (const StatementBuilders::Builder build = StatementBuilders::Find(core::AsciiLower(e.Name())))
    build(*this, e, scope, list);
}

}  // namespace qv::script
