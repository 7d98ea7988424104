// The script object: items and scopes, registrations, compiling from source or from an
// intermediate tree, running, calling script functions and evaluating expressions.
#include "reports/script/script.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "core/stream.h"
#include "platform/components/component.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/script/il_parser.h"
#include "reports/script/messages.h"
#include "reports/script/statements.h"

namespace qv::script {

namespace pc = platform::components;

namespace script_object {
std::mutex& LimitsLock() {
  static std::mutex lock;
  return lock;
}
ScriptLimits& LimitsSlot() {
  static ScriptLimits limits;
  return limits;
}
const char kRegistrationMarker = 0;

int32_t LineOf(const String& pos) {
  const size_t colon = pos.find(u':');
  int32_t line = 0;
  if (!core::TryStrToInt(StringView(pos).substr(0, colon == String::npos ? pos.size() : colon),
                         line))
    return -1;
  return line;
}
}  // namespace script_object

ScriptLimits GetScriptLimits() {
  std::lock_guard lock(script_object::LimitsLock());
  return script_object::LimitsSlot();
}

void SetScriptLimits(const ScriptLimits& limits) {
  std::lock_guard lock(script_object::LimitsLock());
  script_object::LimitsSlot() = limits;
}

const void* RegistrationMarker() {
  return &script_object::kRegistrationMarker;
}

namespace script_object {
// Recursive: a handler may run a script of its own.
struct RunEndHandlers {
  std::recursive_mutex Lock;
  std::vector<std::pair<const void*, std::function<void()>>> List;
};
RunEndHandlers& RunEndHandlerSlot() {
  static RunEndHandlers handlers;
  return handlers;
}
thread_local int32_t runDepth = 0;

// Counts the nested runs of the thread; the outermost one runs the handlers as it ends.
class ScriptRunScope {
 public:
  ScriptRunScope() { ++runDepth; }
  ~ScriptRunScope() {
    if (--runDepth > 0) return;
    RunEndHandlers& handlers = RunEndHandlerSlot();
    std::lock_guard lock(handlers.Lock);
    for (const auto& [key, handler] : handlers.List) {
      // The run may be unwinding: a handler's failure cannot stop it.
      try {
        handler();
      } catch (...) {
      }
    }
  }
  ScriptRunScope(const ScriptRunScope&) = delete;
  ScriptRunScope& operator=(const ScriptRunScope&) = delete;
};
}  // namespace script_object

void AddScriptRunEndHandler(const void* key, std::function<void()> handler) {
  script_object::RunEndHandlers& handlers = script_object::RunEndHandlerSlot();
  std::lock_guard lock(handlers.Lock);
  for (const auto& entry : handlers.List)
    if (entry.first == key) return;
  handlers.List.emplace_back(key, std::move(handler));
}

bool ScriptRunning() {
  return script_object::runDepth > 0;
}

Script::Script(pc::Component* owner)
    : CustomComponent(owner),
      lines_(std::make_unique<pc::StringList>()),
      macros_(std::make_unique<pc::StringList>()),
      includePath_(std::make_unique<pc::StringList>()),
      statement_(std::make_unique<Statement>(this, String(), String())) {
  includePath_->Add(String());
}

Script::~Script() {
  Clear();
  ClearRTTI();
  statement_.reset();
  std::vector<ItemList*> rest;
  for (auto& [name, item] : items_) rest.push_back(item);
  items_.clear();
  for (auto it = rest.rbegin(); it != rest.rend(); ++it) delete *it;
}

void Script::SetLines(const pc::StringList& lines) {
  lines_->Assign(lines);
}

// ---- items -----------------------------------------------------------------------------

uint64_t Script::NextItemsVersion() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

void Script::Add(const String& name, ItemList* item) {
  if (auto* v = dynamic_cast<CustomVariable*>(item))
    v->SetAddedBy(addedBy_ ? addedBy_ : v->AddedBy());
  items_.emplace(platform::text::ToUpperBuffer(name), item);
  itemsVersion_ = NextItemsVersion();
}

void Script::Remove(ItemList* item) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->second == item) {
      items_.erase(it);
      itemsVersion_ = NextItemsVersion();
      return;
    }
}

void Script::FreeItem(ItemList* item) {
  Remove(item);
  delete item;
}

CustomVariable* Script::FindLocal(StringView name) const {
  if (name.empty()) return nullptr;
  const auto range = items_.equal_range(platform::text::ToUpperBuffer(name));
  for (auto it = range.first; it != range.second; ++it)
    if (auto* v = dynamic_cast<CustomVariable*>(it->second)) return v;
  return nullptr;
}

CustomVariable* Script::Find(StringView name) const {
  if (name.empty()) return nullptr;
  const String upper = platform::text::ToUpperBuffer(name);
  for (const Script* s = this; s; s = s->parent_) {
    const auto range = s->items_.equal_range(upper);
    for (auto it = range.first; it != range.second; ++it)
      if (auto* v = dynamic_cast<CustomVariable*>(it->second)) return v;
  }
  return nullptr;
}

ClassVariable* Script::FindClass(StringView name) const {
  CustomVariable* v = Find(name);
  return v && v->Kind() == ItemKind::ClassVariable ? static_cast<ClassVariable*>(v) : nullptr;
}

ItemList* Script::GetItem(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  auto it = items_.begin();
  std::advance(it, index);
  return it->second;
}

Variant Script::GetVariable(StringView name) const {
  CustomVariable* v = Find(name);
  return v ? v->GetValue() : Variant::Null();
}

void Script::SetVariable(StringView name, const Variant& value) {
  if (CustomVariable* v = Find(name)) {
    v->SetValue(value);
    return;
  }
  auto* v = new Variable(String(name), VarType::fvtVariant, String());
  v->OnGetVarValue = OnGetVarValue;
  v->OnSetVarValue = OnSetVarValue;
  *v->PValue() = value;
  Add(String(name), v);
}

VarType Script::KindOfType(StringView typeName) const {
  if (CustomVariable* item = Find(typeName)) {
    if (item->Kind() == ItemKind::ClassVariable) return VarType::fvtClass;
    return item->Typ();
  }
  return VarType::fvtClass;
}

// ---- registrations ---------------------------------------------------------------------

ClassVariable* Script::AddClass(StringView className, StringView ancestor,
                                const pc::ClassInfo* info) {
  if (Find(className)) return nullptr;
  auto* cls = new ClassVariable(String(className), String(ancestor), info, this);
  if (ClassVariable* a = FindClass(ancestor)) cls->SetDefProperty(a->DefProperty());
  Add(String(className), cls);
  return cls;
}

ClassVariable* Script::AddClass(const pc::ClassInfo& info, StringView ancestor) {
  return AddClass(info.Name(), ancestor, &info);
}

MethodHelper* Script::AddMethod(StringView syntax, CallMethodEvent callEvent, StringView category,
                                StringView description) {
  auto* m = new MethodHelper(String(), VarType::fvtVariant, String(), String());
  ParseDeclaration(*this, syntax, *m);
  m->OnCall = std::move(callEvent);
  m->Category = String(category);
  m->Description = description.empty() ? m->Name() : String(description);
  Add(m->Name(), m);
  return m;
}

MethodHelper* Script::AddMethod(StringView syntax, CallMethodNewEvent callEvent,
                                StringView category, StringView description) {
  auto* m = new MethodHelper(String(), VarType::fvtVariant, String(), String());
  ParseDeclaration(*this, syntax, *m);
  m->OnCallNew = std::move(callEvent);
  m->Category = String(category);
  m->Description = description.empty() ? m->Name() : String(description);
  Add(m->Name(), m);
  return m;
}

TypeVariable* Script::AddType(StringView typeName, VarType parentType) {
  if (Find(typeName)) return nullptr;
  auto* t = new TypeVariable(String(typeName), parentType, String(typeName));
  Add(String(typeName), t);
  return t;
}

Variable* Script::AddConst(StringView name, StringView typ, const Variant& value) {
  if (Find(name)) return nullptr;
  const VarType kind = KindOfType(typ);
  auto* v = new Variable(String(name), kind, String(typ));
  *v->PValue() = value;
  v->SetIsReadOnly(true);
  Add(String(name), v);
  return v;
}

Variable* Script::AddVariable(StringView name, StringView typ, const Variant& value) {
  if (Find(name)) return nullptr;
  const VarType kind = KindOfType(typ);
  Variable* v = kind == VarType::fvtString || kind == VarType::fvtChar
                    ? new StringVariable(String(name), kind, String(typ))
                    : new Variable(String(name), kind, String(typ));
  v->OnGetVarValue = OnGetVarValue;
  v->OnSetVarValue = OnSetVarValue;
  if (v->Kind() == ItemKind::StringVariable)
    static_cast<StringVariable*>(v)->Str() = value.IsText() ? value.AsString() : String();
  else
    *v->PValue() = value;
  Add(String(name), v);
  return v;
}

namespace script_object {
void AddEnumValues(Script& s, StringView typ, StringView names, bool bits) {
  auto* type = new Variable(String(typ), VarType::fvtEnum, String(typ));
  s.Add(String(typ), type);
  int32_t index = 0;
  size_t start = 0;
  while (start <= names.size()) {
    size_t comma = names.find(u',', start);
    if (comma == StringView::npos) comma = names.size();
    const String name = core::Trim(names.substr(start, comma - start));
    if (!name.empty()) {
      auto* v = new Variable(name, VarType::fvtEnum, String(typ));
      *v->PValue() = Variant(bits ? static_cast<int32_t>(1u << (index & 31)) : index);
      v->SetIsReadOnly(true);
      s.Add(name, v);
      ++index;
    }
    start = comma + 1;
  }
}
}  // namespace script_object

void Script::AddEnum(StringView typ, StringView names) {
  script_object::AddEnumValues(*this, typ, names, false);
}

void Script::AddEnumSet(StringView typ, StringView names) {
  script_object::AddEnumValues(*this, typ, names, true);
}

Variable* Script::AddObject(StringView name, HostObject* object) {
  return AddVariable(name, object ? object->ClassName() : String(u"TObject"),
                     ValueOfObject(object));
}

void Script::AddComponent(pc::Component& form) {
  const String className = form.ClassName();
  if (!FindClass(className)) {
    const char16_t* ancestor = nullptr;
    switch (form.GetContainerKind()) {
      case pc::ContainerKind::Form:
        ancestor = u"TForm";
        break;
      case pc::ContainerKind::DataModule:
        ancestor = u"TDataModule";
        break;
      case pc::ContainerKind::Frame:
        ancestor = u"TFrame";
        break;
      default:
        return;
    }
    AddClass(className, ancestor, &form.GetClassInfo());
  }
  ClassVariable* cls = FindClass(className);
  if (!cls) return;
  for (int32_t i = 0; i < form.ComponentCount(); ++i) cls->AddComponent(*form.Components(i));
  AddObject(form.Name(), &form);
}

void Script::AddRTTI() {
  if (rttiAdded_) return;
  const void* saved = addedBy_;
  addedBy_ = RegistrationMarker();
  try {
    for (const RTTIModuleFactory& factory : RTTIModuleList())
      if (std::unique_ptr<RTTIModule> module = factory(*this)) Add(String(), module.release());
  } catch (...) {
    addedBy_ = saved;
    throw;
  }
  addedBy_ = saved;
  rttiAdded_ = true;
}

void Script::ClearRTTI() {
  std::vector<ItemList*> marked;
  for (auto& [name, item] : items_) {
    auto* v = dynamic_cast<CustomVariable*>(item);
    if ((v && v->AddedBy() == RegistrationMarker()) || dynamic_cast<RTTIModule*>(item))
      marked.push_back(item);
  }
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) FreeItem(*it);
  rttiAdded_ = false;
}

// ---- life cycle ------------------------------------------------------------------------

void Script::Clear() {
  std::vector<ItemList*> doomed;
  for (auto& [name, item] : items_) {
    auto* v = dynamic_cast<CustomVariable*>(item);
    if (dynamic_cast<RTTIModule*>(item) || (v && v->AddedBy() == RegistrationMarker())) continue;
    doomed.push_back(item);
  }
  statement_->Clear();
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) FreeItem(*it);
  unitLines_.clear();
  errorPos_.clear();
  errorMsg_.clear();
  errorUnit_.clear();
}

void Script::RemoveItems(const void* owner) {
  std::vector<ItemList*> doomed;
  for (auto& [name, item] : items_)
    if (auto* v = dynamic_cast<CustomVariable*>(item); v && v->AddedBy() == owner)
      doomed.push_back(item);
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) FreeItem(*it);
}

void Script::ClearItems(const void* owner) {
  RemoveItems(owner);
  statement_->Clear();
  unitLines_.clear();
}

bool Script::Compile() {
  errorMsg_.clear();
  ILParser parser(*this);
  parser.SelectLanguage(syntaxType_);
  if (parser.MakeILScript(lines_->Text())) parser.ParseILScript();
  if (!errorMsg_.empty()) return false;
  errorPos_.clear();
  return true;
}

void Script::ClearRunState() {
  exitCalled_ = false;
  terminated_ = false;
  isRunning_ = false;
}

void Script::Execute() {
  const script_object::ScriptRunScope run;
  exitCalled_ = false;
  terminated_ = false;
  isRunning_ = true;
  mainProg_ = true;
  try {
    statement_->Execute();
  } catch (...) {
    ClearRunState();
    throw;
  }
  ClearRunState();
}

bool Script::Run() {
  if (!Compile()) return false;
  Execute();
  return true;
}

bool Script::GetILCode(core::Stream& stream, bool ignoreScriptErrors) {
  errorMsg_.clear();
  ILParser parser(*this);
  parser.SelectLanguage(syntaxType_);
  const bool built = parser.MakeILScript(lines_->Text(), ignoreScriptErrors);
  if (built) {
    parser.ILScript().SaveToStream(stream);
    if (errorMsg_.empty()) errorPos_.clear();
  }
  return built && errorMsg_.empty();
}

bool Script::SetILCode(core::Stream& stream) {
  errorMsg_.clear();
  ILParser parser(*this);
  parser.SelectLanguage(syntaxType_);
  try {
    parser.ILScript().LoadFromStream(stream);
  } catch (const core::Exception& e) {
    errorMsg_ = e.Message();
    return false;
  }
  parser.ParseILScript();
  if (!errorMsg_.empty()) return false;
  errorPos_.clear();
  return true;
}

bool Script::Terminated() const {
  for (const Script* s = this; s; s = s->parent_)
    if (s->terminated_.load(std::memory_order_relaxed)) return true;
  return false;
}

void Script::Terminate() {
  exitCalled_ = true;
  terminated_ = true;
}

String Script::ProgName() const {
  const Script* s = this;
  while (s->progRunning_ && s->progRunning_ != s) s = s->progRunning_;
  return s->progName_;
}

void Script::SetProgName(const String& name) {
  if (progRunning_)
    progRunning_->progName_ = name;
  else
    progName_ = name;
}

// ---- calls -----------------------------------------------------------------------------

namespace script_object {
Variant CallProc(ProcVariable& proc, Variant* params, bool writeBack) {
  const int32_t frame = proc.Executing() ? proc.SaveLocalVariables() : -1;
  Variant result;
  try {
    if (params && params->IsArray()) {
      const auto& values = params->AsArray();
      for (size_t i = 0; i < values.size() && static_cast<int32_t>(i) < proc.ParamCount(); ++i)
        proc.Params(static_cast<int32_t>(i))->SetValue(values[i]);
    }
    result = proc.GetValue();
    if (writeBack && params && params->IsArray()) {
      std::vector<Variant>& values = params->MutableArray();
      for (size_t i = 0; i < values.size() && static_cast<int32_t>(i) < proc.ParamCount(); ++i)
        values[i] = *proc.Params(static_cast<int32_t>(i))->PValue();
    }
  } catch (...) {
    if (frame >= 0) proc.RestoreLocalVariables(frame, true, nullptr);
    throw;
  }
  if (frame >= 0) proc.RestoreLocalVariables(frame, true, nullptr);
  return result;
}
}  // namespace script_object

Variant Script::CallFunction(StringView name, const Variant& params, bool global) {
  CustomVariable* item = global ? Find(name) : FindLocal(name);
  if (!item || item->Kind() != ItemKind::Proc) return Variant::Null();
  const script_object::ScriptRunScope run;
  Variant copy = params;
  return script_object::CallProc(*static_cast<ProcVariable*>(item), &copy, false);
}

Variant Script::CallFunction1(StringView name, Variant& params, bool global) {
  CustomVariable* item = global ? Find(name) : FindLocal(name);
  if (!item || item->Kind() != ItemKind::Proc) return Variant::Null();
  const script_object::ScriptRunScope run;
  return script_object::CallProc(*static_cast<ProcVariable*>(item), &params, true);
}

Variant Script::CallFunction2(ProcVariable* func, const Variant& params) {
  if (!func) return Variant::Null();
  const script_object::ScriptRunScope run;
  Variant copy = params;
  return script_object::CallProc(*func, &copy, false);
}

Variant Script::Evaluate(StringView expression) {
  evaluteRiseError_ = false;
  Variant result = Variant::Null();
  Script* context = progRunning_ ? progRunning_ : this;
  Script temp;
  temp.SetParent(context);
  temp.OnGetVarValue = context->OnGetVarValue;
  temp.OnSetVarValue = context->OnSetVarValue;
  temp.SetSyntaxType(syntaxType_);
  bool registered = false;
  for (const Script* s = context; s; s = s->parent_) registered = registered || s->rttiAdded_;
  if (!registered) temp.AddRTTI();
  RunLineEvent savedRunLine = std::move(OnRunLine);
  OnRunLine = nullptr;
  const String e(expression);
  String text;
  if (core::AsciiEqualsIgnoreCase(syntaxType_, u"DiraruRizazu"))
    text = u"function scEvaluateFUNC: Variant; begin Result := " + e + u" end; begin end.";
  else if (core::AsciiEqualsIgnoreCase(syntaxType_, u"R++Ivozor"))
    text = u"Variant scEvaluateFUNC() { return " + e + u"; } {}";
  else if (core::AsciiEqualsIgnoreCase(syntaxType_, u"RurazAzazoz"))
    text = u"function scEvaluateFUNC\r\nreturn " + e + u"\r\nend function";
  else if (core::AsciiEqualsIgnoreCase(syntaxType_, u"JScript"))
    text = u"function scEvaluateFUNC() { return (" + e + u"); }";
  temp.Lines().SetText(text);
  try {
    if (temp.Compile()) {
      result = temp.CallFunction(u"scEvaluateFUNC", Variant::Null(), false);
    } else {
      result = Variant(temp.ErrorMsg());
      evaluteRiseError_ = true;
    }
  } catch (...) {
    OnRunLine = std::move(savedRunLine);
    throw;
  }
  OnRunLine = std::move(savedRunLine);
  return result;
}

void Script::AddCodeLine(const String& unitName, const String& pos) {
  const int32_t line = script_object::LineOf(pos);
  if (line < 0) return;
  std::vector<int32_t>& lines = unitLines_[platform::text::ToUpperBuffer(unitName)];
  auto it = std::lower_bound(lines.begin(), lines.end(), line);
  if (it == lines.end() || *it != line) lines.insert(it, line);
}

bool Script::IsExecutableLine(int32_t line, const String& unitName) const {
  auto it = unitLines_.find(platform::text::ToUpperBuffer(unitName));
  return it != unitLines_.end() && std::binary_search(it->second.begin(), it->second.end(), line);
}

}  // namespace qv::script
