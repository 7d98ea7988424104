// The report's expressions and script: Calc with its lookup of plain names, the
// functions the report answers for its script, preparing and compiling the script, and
// the calls that run script event handlers.
#include <iterator>

#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/resources.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/field_defs.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/expression_cache.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/variables.h"
#include "reports/model/tree/aggregate_list.h"
#include "reports/model/tree/report_component.h"
#include "reports/model/tree/type_casts.h"
#include "reports/script/bindings.h"
#include "reports/script/items.h"
#include "reports/script/script.h"

namespace qv::report {

namespace {

// A report variable holding an expression that names itself would otherwise recurse
// without end: past this depth its text is taken as it stands.
constexpr int32_t kMaxNestedCalc = 32;

// The values are positions in sysVariables_: ResolveValueByName casts the index found there to
// this enum. Changing the order of one without the other would return the wrong variable's value.
enum class ReportSysVariable : int32_t {
  Date,
  Time,
  Page,
  PageNo,
  TotalPages,
  TotalPagesNo,
  Line,
  LineNo,
  CopyNameNo,
  TableRow,
  TableColumn
};

// The functions the report answers in its script, in the order they are added.
constexpr const char16_t* kReportScriptMethods[] = {
    u"function Get(Name: String): Variant",
    u"procedure Set(Name: String; Value: Variant)",
    u"macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant",
    u"macrofunction SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
    u"macrofunction AVG(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
    u"macrofunction MIN(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
    u"macrofunction MAX(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
    u"macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"};

// The comparison is exact and in upper case, so callers must convert the name first.
bool IsAggregateName(StringView name) {
  for (const char16_t* n : {u"SUM", u"AVG", u"MIN", u"MAX", u"COUNT"})
    if (name == n) return true;
  return false;
}

// The handler of a function the host added: its OnUserFunction answers.
script::CallMethodEvent UserFunctionCall(Report* target) {
  // OnUserFunction is read at each call, so the host may assign it after adding the function. The
  // lambda holds a plain pointer, so the report must outlive the methods made here. Without a host
  // callback the result is an empty Variant.
  return [target](script::HostObject*, const String&, const String& method,
                  std::vector<core::Variant>& params) -> core::Variant {
    return target->OnUserFunction ? target->OnUserFunction(method, params) : core::Variant();
  };
}

// Counts one level of nested Calc for the guard above.
struct CalcDepthScope {
  // Refers to the report's own counter, and the destructor lowers it even when Calc leaves by an
  // exception.
  int32_t& Depth;
  explicit CalcDepthScope(int32_t& depth) : Depth(depth) { ++Depth; }
  ~CalcDepthScope() { --Depth; }
};

}  // namespace

// Tries the whole text as a plain name first and hands it to the expression cache only when no
// source knows it. An evaluation error ends as an empty value, as the expression's own text or as
// a ReportScriptError, depending on the engine options.
core::Variant Report::Calc(const String& expression, script::Script* script,
                           bool fromRunningScript) {
  CalcDepthScope depth(calcDepth_);
  core::Variant value;
  if (ResolveValueByName(expression, value)) return value;
  String error;
  value = expressionCache_->Calc(expression, error, script ? script : script_.get());
  if (error.empty()) return value;
  // The error is recognised by its exact text, so a change in that wording would turn this option
  // off. It is tested before IgnoreExprError, so with both options on a division by zero gives an
  // empty value, not the expression text.
  if (error == u"Floating point division by zero" && engineOptions_->IgnoreDevByZero)
    return core::Variant();
  if (engineOptions_->IgnoreExprError) return core::Variant(expression);
  String message = error;
  // Inside a running script the message is only prefixed and thrown. Otherwise it gets the current
  // object's name, if there is one, and is also added to the report's errors.
  if (fromRunningScript) {
    message = foundation::ResourceString(u"clErrorInExp") + error;
  } else {
    if (!CurObject.empty()) message = CurObject + u": " + error;
    AddError(message);
  }
  throw ReportScriptError(message);
}

// The first source that knows the name wins: dataset field, system variable, the two host
// callbacks, report variables, global variables, then the script's own items. Changing this order
// changes which value a shared name gives. On false, value is left untouched.
bool Report::ResolveValueByName(const String& name, core::Variant& value) {
  report::DataSet* dataSet = nullptr;
  String field;
  // Only a whole name of the form alias."field" (not an expression that holds one).
  if (!name.empty() && name.back() == u'"') GetDatasetAndField(name, dataSet, field);
  if (dataSet) {
    value = dataSet->GetValue(field);
    // With ConvertNulls a null becomes 0, an empty string or false according to the field type; a
    // field of another type stays null.
    if (value.IsNull() && engineOptions_->ConvertNulls) {
      switch (dataSet->GetFieldType(field)) {
        case FieldType::fftNumeric:
        case FieldType::fftDateTime:
          value = core::Variant(0);
          break;
        case FieldType::fftString:
          value = core::Variant(String());
          break;
        case FieldType::fftBoolean:
          value = core::Variant(false);
          break;
      }
    }
    return true;
  }
  const int32_t sys = SysVariableIndex(name);
  if (sys >= 0) {
    CustomPreviewPages* pages = PreviewPages();
    switch (static_cast<ReportSysVariable>(sys)) {
      case ReportSysVariable::Date:
        // Without an engine or preview pages the date, time, page, line and table values fall back
        // to 0, so such names still resolve.
        value = core::Variant::FromDate(engine_ ? engine_->StartDate : 0);
        break;
      case ReportSysVariable::Time:
        value = core::Variant::FromDate(engine_ ? engine_->StartTime : 0);
        break;
      case ReportSysVariable::Page:
        value = core::Variant(pages ? pages->GetLogicalPageNo() : 0);
        break;
      case ReportSysVariable::PageNo:
        // CurPage counts from zero: the first page has CurPage 0 and prints as 1.
        value = core::Variant(pages ? pages->CurPage + 1 : 0);
        break;
      case ReportSysVariable::TotalPages:
        value = core::Variant(pages ? pages->GetLogicalTotalPages() : 0);
        break;
      case ReportSysVariable::TotalPagesNo:
        value = core::Variant(engine_ ? engine_->TotalPages : 0);
        break;
      case ReportSysVariable::Line:
        value = core::Variant(engine_ ? engine_->CurLine : 0);
        break;
      case ReportSysVariable::LineNo:
        value = core::Variant(engine_ ? engine_->CurLineThrough : 0);
        break;
      case ReportSysVariable::CopyNameNo:
        value = GlobalVariables().GetVariable(u"CopyName0");
        break;
      case ReportSysVariable::TableRow:
        value = core::Variant(engine_ ? engine_->CurTableRow : 0);
        break;
      case ReportSysVariable::TableColumn:
        value = core::Variant(engine_ ? engine_->CurTableColumn : 0);
        break;
    }
    return true;
  }
  if (OnGetValue) {
    core::Variant host;
    OnGetValue(name, host);
    // An empty answer means the host does not know the name, and the search goes on with the next
    // source.
    if (!host.IsEmpty()) {
      value = host;
      return true;
    }
  }
  if (OnNewGetValue) {
    core::Variant host;
    OnNewGetValue(*this, name, host);
    if (!host.IsEmpty()) {
      value = host;
      return true;
    }
  }
  if (const Variable* v = variables_->FindVariable(name)) {
    value = v->Value();
    // A string in a report variable is itself evaluated as an expression. If variable A holds the
    // text A, each round enters Calc again and raises calcDepth_ by one; when it reaches 32 the
    // text A is returned as the value. Global variables are not evaluated this way.
    if (value.Type() == core::VariantType::String && calcDepth_ < kMaxNestedCalc) {
      const String text = value.AsString();
      // Text with a line break is taken as plain text, never as an expression.
      if (text.find(u"\r\n") == String::npos) value = Calc(text);
    }
    return true;
  }
  if (const Variable* v = GlobalVariables().FindVariable(name)) {
    value = v->Value();
    return true;
  }
  script::CustomVariable* item = script_->FindLocal(name);
  // Procedures and methods have no plain value to read here, so such a name counts as unresolved
  // and Calc passes it on to the expression cache.
  if (item && item->Kind() != script::ItemKind::Proc &&
      !dynamic_cast<script::MethodHelper*>(item)) {
    value = item->GetValue();
    return true;
  }
  return false;
}

// Keeps recent answers in a small ring, because this runs for every name that is not a dataset
// field. Misses are kept too, as a negative index, so the lookup relies on sysVariables_ keeping
// its order and content.
int32_t Report::SysVariableIndex(const String& name) {
  // An empty name is never kept, so an empty slot matches nothing.
  for (const SysVariableLookup& lookup : sysLookups_)
    if (!lookup.Name.empty() && lookup.Name == name) return lookup.Index;
  const int32_t index = sysVariables_->IndexOf(name);
  if (!name.empty()) {
    // The next slot is overwritten in turn, and the index wraps to 0 after the last one, so the
    // oldest entry goes first.
    sysLookups_[nextSysLookup_] = {name, index};
    nextSysLookup_ = (nextSysLookup_ + 1) % std::size(sysLookups_);
  }
  return index;
}

// Answers the script's Get. Unlike Calc it does not throw for an unknown name: it returns the name
// itself under IgnoreExprError, or else records an error and returns Null.
core::Variant Report::GetForScript(const String& name) {
  core::Variant value;
  if (ResolveValueByName(name, value)) return value;
  const size_t bracket = name.find(u'(');
  // Lets Get accept an aggregate call as text. For "sum (x)" the part before the bracket is
  // trimmed and upper-cased to SUM, so the whole text goes to Calc; other calls are treated as
  // unknown names.
  if (bracket != String::npos &&
      IsAggregateName(platform::text::ToUpperBuffer(core::Trim(name.substr(0, bracket)))))
    return Calc(name);
  if (engineOptions_->IgnoreExprError) return core::Variant(name);
  AddError(foundation::ResourceString(u"clUnknownVar") + u" " + name);
  return core::Variant::Null();
}

// Arguments arrive as expression text, not as values, and are evaluated here with Calc. That is
// why IIF computes just the branch it returns, and why an aggregate can pass its expression on to
// the engine unevaluated.
core::Variant Report::EvaluateMacroFunction(const String& name,
                                            const std::vector<core::Variant>& args) {
  // A missing argument or one that is not a string reads as empty text.
  auto arg = [&args](size_t i) {
    return i < args.size() && args[i].Type() == core::VariantType::String ? args[i].AsString()
                                                                          : String();
  };
  // Passed to Calc, where it decides how an error is reported.
  const bool running = script_->ProgRunning() != nullptr;
  if (name == u"IIF") {
    try {
      const core::Variant condition = Calc(arg(0), nullptr, running);
      // A condition that is not Boolean, such as the number 1, counts as false and selects the
      // third argument.
      const bool truth = condition.Type() == core::VariantType::Boolean && condition.AsBoolean();
      return Calc(arg(truth ? 1 : 2), nullptr, running);
    } catch (const std::exception&) {
      // A failure in the condition or in the chosen branch gives an empty value instead of
      // stopping the caller.
      return core::Variant();
    }
  }
  // The aggregate's key must not carry the procedure that happens to run.
  if (!script_->ProgName().empty()) script_->SetProgName(String());
  auto evaluated = [&](const String& text) {
    // Blank text stands for 0, matching the defaults declared for Band and Flags.
    return core::Trim(text).empty() ? core::Variant(0) : Calc(text, nullptr, running);
  };
  auto component = [](const core::Variant& v) -> Component* {
    // Objects travel through Variants as integers; a value of another type, or an object that is
    // not a Component, means no band.
    if (v.Type() != core::VariantType::Integer) return nullptr;
    return dynamic_cast<Component*>(script::ObjectOfValue(v));
  };
  auto flags = [](const core::Variant& v) {
    return v.Type() == core::VariantType::Integer ? v.AsInteger() : 0;
  };
  if (!engine_) return core::Variant::Null();
  // COUNT has no expression, so its band is argument 0 and its flags argument 1, one place earlier
  // than in the other aggregates.
  if (name == u"COUNT")
    return engine_->GetAggregateValue(name, String(), component(evaluated(arg(0))),
                                      static_cast<int32_t>(flags(evaluated(arg(1)))));
  // When Self is an aggregate object and the second argument is blank, the single argument names
  // the band. In SUM(X), X is then evaluated as a component, and the engine gets an empty
  // expression and flags 0.
  if (dynamic_cast<IAggregateObject*>(SelfValue()) && core::Trim(arg(1)).empty())
    return engine_->GetAggregateValue(name, String(), component(evaluated(arg(0))), 0);
  return engine_->GetAggregateValue(name, arg(0), component(evaluated(arg(1))),
                                    static_cast<int32_t>(flags(evaluated(arg(2)))));
}

// Adds the functions to this report's script but lets the given report answer them. While a
// parent's script is prepared, that is the active report, so Get and Set work on its variables.
void Report::AddReportMethods(Report& handler) {
  Report* target = &handler;
  auto call = [target](script::HostObject*, const String&, const String& method,
                       std::vector<core::Variant>& params) -> core::Variant {
    auto text = [&params](size_t i) {
      return i < params.size() && params[i].Type() == core::VariantType::String
                 ? params[i].AsString()
                 : String();
    };
    if (method == u"GET") return target->GetForScript(text(0));
    if (method == u"SET") {
      // With fewer than two arguments Set does nothing.
      if (params.size() >= 2) target->GetVariables().SetVariable(text(0), params[1]);
      return core::Variant();
    }
    // Whatever is neither GET nor SET goes on as a macro function, with its name in the upper case
    // that the comparisons there expect.
    return target->EvaluateMacroFunction(method, params);
  };
  for (const char16_t* declaration : kReportScriptMethods) {
    script::MethodHelper* method = script_->AddMethod(declaration, call);
    // The script classes declare functions of these names that answer nothing; found
    // first, they would hide the report's own (every aggregate would print 0).
    while (script::CustomVariable* other = script_->FindLocal(method->Name())) {
      // The loop ends once the lookup finds the method just added; until then each pass takes out
      // one older item of that name.
      if (other == method) break;
      // Remove only detaches the item, so it is deleted here, and in this order, so that the
      // script never holds a freed pointer.
      script_->Remove(other);
      delete other;
    }
  }
}

// The declaration is also remembered, because PrepareScript adds it again to the script of a
// parent report.
void Report::AddFunction(const String& declaration, const String& category,
                         const String& description) {
  hostFunctions_.push_back({declaration, category, description});
  script_->AddMethod(declaration, UserFunctionCall(this), category, description);
}

// Prepares the chain of parent reports from the top down, then fills and compiles this report's
// script. The active report is the one the first call started from; it is handed up unchanged so
// that every script in the chain is bound to its objects. False means that this script or a
// parent's did not compile.
bool Report::PrepareScript(Report* activeReport) {
  Report* active = activeReport ? activeReport : this;
  // The original parent script is saved just once, before SetParent below can replace it. A later
  // run without a parent report can then restore it.
  if (!firstParentKept_) {
    firstParentScript_ = script_->Parent();
    firstParentKept_ = true;
  }
  if (Report* parent = parentReportObject_.get()) {
    // The parent's script must know this report's host functions too.
    for (const HostFunction& f : hostFunctions_)
      parent->GetScript().AddMethod(f.Declaration, UserFunctionCall(this), f.Category,
                                    f.Description);
    // The parent must be ready first, since this script is then linked to it. On failure this
    // report's own script is left as it was.
    if (!parent->PrepareScript(active)) {
      AddError(core::Format(
          foundation::ResourceString(u"clScrError"),
          {u"Parent report: " + parentReport_ + u" Line: " + parent->GetScript().ErrorPos(),
           parent->GetScript().ErrorMsg()}));
      return false;
    }
  }
  // Cached expressions are dropped before the script's items are rebuilt, and the cache takes the
  // current script language.
  expressionCache_->Clear();
  expressionCache_->SetScriptLanguage(scriptLanguage_);
  if (engine_) engine_->NotifyList().clear();
  script_->ClearItems(active);
  // The mark covers the adding and compiling below and is reset after Compile, whether or not that
  // succeeded.
  script_->SetAddedBy(active);
  script_->SetMainProg(true);
  script_->SetParent(parentReportObject_ ? &parentReportObject_->GetScript() : firstParentScript_);
  for (Component* c : AllObjects()) {
    Component* object = c;
    // In a parent's script a component is replaced by the active report's component of the same
    // name, so that script code works on the object actually in use. Names are compared again
    // after FindObject, so only an exact match is swapped.
    if (active != this)
      if (Component* own = active->FindObject(c->Name()); own && own->Name() == c->Name())
        object = own;
    object->SetIsDesigning(false);
    object->BeforeStartReport();
    // Inherited and unnamed components are still made ready above, but are not added as script
    // names.
    if (!c->IsAncestor() && !c->Name().empty()) script_->AddObject(c->Name(), object);
  }
  script_->AddObject(u"Report", active);
  CustomPreviewPages* pages = active->PreviewPages();
  script_->AddObject(u"PreviewPages", pages);
  script_->AddObject(u"Engine", active->GetEngine());
  script_->AddObject(u"Outline", pages ? pages->Outline() : nullptr);
  // Value and Self start as Null and are filled later by SetLocalValue and SetSelfValue, which do
  // nothing while these items do not exist.
  script_->AddVariable(u"Value", u"Variant", core::Variant::Null());
  script_->AddVariable(u"Self", u"TrpView", core::Variant::Null());
  // The objects, variables and functions must be in place before Compile, because the script text
  // may refer to them.
  AddReportMethods(*active);
  script_->Lines().Assign(*scriptText_);
  script_->SetSyntaxType(scriptLanguage_);
  const bool compiled = script_->Compile();
  script_->SetAddedBy(nullptr);
  if (!compiled)
    AddError(core::Format(foundation::ResourceString(u"clScrError"),
                          {script_->ErrorPos(), script_->ErrorMsg()}));
  isScriptObjectsAdded_ = compiled;
  return compiled;
}

// Unless runAlways is set, a handler runs only while the engine is running. The object is the
// single argument, and nothing is handed back.
void Report::DoNotifyEvent(platform::components::Object* object, const String& handler,
                           bool runAlways) {
  if (handler.empty() || !(runAlways || (engine_ && engine_->Running))) return;
  script_->CallFunction(handler, core::Variant::FromArray({script::ValueOfObject(object)}), true);
}

// Follows the same rule as DoNotifyEvent, but the array is the caller's own, so changes made by
// the handler can be read from params afterwards. If the call is skipped, params stays as it was.
void Report::DoParamEvent(const String& handler, core::Variant& params, bool runAlways) {
  if (handler.empty() || !(runAlways || (engine_ && engine_->Running))) return;
  script_->CallFunction1(handler, params, true);
}

// The host's callback comes before the script handler, and only a ReportComponent has a script
// handler to run.
void Report::DoBeforePrint(Component* object) {
  if (!object) return;
  if (OnBeforePrint) OnBeforePrint(*object);
  if (auto* c = CastOnceAType<ReportComponent>(object)) DoNotifyEvent(c, c->OnBeforePrint());
}

void Report::DoAfterPrint(Component* object) {
  if (!object) return;
  if (OnAfterPrint) OnAfterPrint(*object);
  if (auto* c = CastOnceAType<ReportComponent>(object)) DoNotifyEvent(c, c->OnAfterPrint());
}

core::Variant Report::LocalValue() const {
  script::CustomVariable* v = script_->FindLocal(u"Value");
  return v ? v->GetValue() : core::Variant::Null();
}

// Saves a search by name on each call. The kept pointer is valid only for the same script and the
// same ItemsVersion, so that version must change whenever items are added or removed. A failed
// search is kept as well.
script::CustomVariable* Report::FindScriptLocal(ScriptLocalLookup& lookup, const char16_t* name) {
  if (lookup.Script != script_.get() || lookup.Version != script_->ItemsVersion())
    lookup = {script_.get(), script_->ItemsVersion(), script_->FindLocal(name)};
  return lookup.Variable;
}

void Report::SetLocalValue(const core::Variant& value) {
  if (script::CustomVariable* v = FindScriptLocal(valueLookup_, u"Value")) v->SetValue(value);
}

// Self holds the object as an integer. Before a view is set it is Null, which gives a null pointer
// here.
platform::components::Object* Report::SelfValue() const {
  script::CustomVariable* v = script_->FindLocal(u"Self");
  if (!v) return nullptr;
  const core::Variant value = v->GetValue();
  return value.Type() == core::VariantType::Integer ? script::ObjectOfValue(value) : nullptr;
}

void Report::SetSelfValue(platform::components::Object* view) {
  if (script::CustomVariable* v = FindScriptLocal(selfLookup_, u"Self"))
    v->SetValue(script::ValueOfObject(view));
}

bool Report::CaseSensitiveExpressions() const {
  return expressionCache_->CaseSensitive();
}

void Report::SetCaseSensitiveExpressions(bool on) {
  expressionCache_->SetCaseSensitive(on);
}

}  // namespace qv::report
