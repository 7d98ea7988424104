// The script object: the source and its language, the items visible to the script (host
// objects, variables, registered classes and functions, the compiled program's own
// items), the main statement list and the run state. Scripts form a chain of scopes
// through Parent.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "reports/foundation/lists.h"
#include "reports/script/bindings.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class StringList;
class Component;
}  // namespace qv::platform::components

namespace qv::script {

using core::String;
using core::StringView;
using core::Variant;

class Script;
class Statement;

// Asked for the text of an included unit by name.
using GetUnitEvent = std::function<void(Script& sender, const String& unitName, String& unitText)>;
// Told the unit and position ("line:column") of a statement about to run.
using RunLineEvent =
    std::function<void(Script& sender, const String& unitName, const String& sourcePos)>;

// Limits that keep hostile scripts from exhausting the stack or the memory; each breach
// is a script error. Process-wide settings.
struct ScriptLimits {
  int32_t MaxCallDepth = 400;          // nested script procedure calls
  int32_t MaxExpressionDepth = 1000;   // nesting of one expression's tree
  int64_t MaxArrayElements = 4000000;  // elements of one array
  int64_t MaxStringLength = 64 << 20;  // characters SetLength may give a text
};
ScriptLimits GetScriptLimits();
void SetScriptLimits(const ScriptLimits& limits);

// The marker stamped on items added while the registration modules run.
const void* RegistrationMarker();

// Work a host defers to the end of a script run: when the outermost run of a thread
// (Execute, or a CallFunction from the host) returns or throws, every handler runs on
// that thread, so that changes a script made one by one are settled once. One handler
// per key, for the whole process.
void AddScriptRunEndHandler(const void* key, std::function<void()> handler);
// A script runs on this thread.
bool ScriptRunning();

class Script : public report::foundation::CustomComponent {
 public:
  explicit Script(platform::components::Component* owner = nullptr);
  ~Script() override;

  core::String ClassName() const override { return u"TscScript"; }

  platform::components::StringList& Lines() { return *lines_; }
  const platform::components::StringList& Lines() const { return *lines_; }
  void SetLines(const platform::components::StringList& lines);
  const String& SyntaxType() const { return syntaxType_; }
  void SetSyntaxType(String syntaxType) { syntaxType_ = std::move(syntaxType); }
  platform::components::StringList& Macros() { return *macros_; }

  const String& ErrorMsg() const { return errorMsg_; }
  void SetErrorMsg(String text) { errorMsg_ = std::move(text); }
  const String& ErrorPos() const { return errorPos_; }
  void SetErrorPos(String text) { errorPos_ = std::move(text); }
  const String& ErrorUnit() const { return errorUnit_; }
  void SetErrorUnit(String text) { errorUnit_ = std::move(text); }
  // The last Evaluate failed to compile.
  bool EvaluteRiseError() const { return evaluteRiseError_; }

  bool ExtendedCharset() const { return extendedCharset_; }
  void SetExtendedCharset(bool on) { extendedCharset_ = on; }
  bool UseClassLateBinding() const { return useClassLateBinding_; }
  void SetUseClassLateBinding(bool on) { useClassLateBinding_ = on; }
  bool ClearLocalVars() const { return clearLocalVars_; }
  void SetClearLocalVars(bool on) { clearLocalVars_ = on; }
  platform::components::StringList& IncludePath() { return *includePath_; }

  // Scopes and run state.
  Script* Parent() const { return parent_; }
  void SetParent(Script* parent) { parent_ = parent; }
  Script* ProgRunning() const { return progRunning_; }
  void SetProgRunning(Script* s) { progRunning_ = s; }
  bool MainProg() const { return mainProg_; }
  void SetMainProg(bool on) { mainProg_ = on; }
  // The name of the procedure running in the innermost running script.
  String ProgName() const;
  void SetProgName(const String& name);
  void SetOwnProgName(String name) { progName_ = std::move(name); }
  bool IsRunning() const { return isRunning_; }
  void SetIsRunning(bool on) { isRunning_ = on; }
  // Terminated here or in an enclosing script (Terminate may come from another thread).
  bool Terminated() const;
  void SetTerminated(bool on) { terminated_.store(on, std::memory_order_relaxed); }
  bool ExitCalled() const { return exitCalled_.load(std::memory_order_relaxed); }
  void SetExitCalled(bool on) { exitCalled_.store(on, std::memory_order_relaxed); }
  bool BreakCalled() const { return breakCalled_; }
  void SetBreakCalled(bool on) { breakCalled_ = on; }
  bool ContinueCalled() const { return continueCalled_; }
  void SetContinueCalled(bool on) { continueCalled_ = on; }
  // A loop or list must stop: break, exit or termination.
  bool StopRequested() const { return breakCalled_ || ExitCalled() || Terminated(); }
  const String& LastSourcePos() const { return lastSourcePos_; }
  void SetLastSourcePos(const String& pos) { lastSourcePos_ = pos; }
  Statement& MainStatement() { return *statement_; }

  // Items. Names compare without regard to case; duplicates are kept (a lookup finds
  // the first).
  void Add(const String& name, ItemList* item);  // takes ownership
  void Remove(ItemList* item);                   // gives it up without freeing
  CustomVariable* FindLocal(StringView name) const;
  CustomVariable* Find(StringView name) const;
  ClassVariable* FindClass(StringView name) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // A number that changes whenever an item is added or removed, unique among all scripts
  // (so that a caller may keep what it found by name until the items change).
  uint64_t ItemsVersion() const { return itemsVersion_; }
  ItemList* GetItem(int32_t index) const;
  Variant GetVariable(StringView name) const;
  void SetVariable(StringView name, const Variant& value);
  const void* AddedBy() const { return addedBy_; }
  void SetAddedBy(const void* owner) { addedBy_ = owner; }

  // Registrations.
  ClassVariable* AddClass(StringView className, StringView ancestor,
                          const platform::components::ClassInfo* info = nullptr);
  ClassVariable* AddClass(const platform::components::ClassInfo& info, StringView ancestor);
  MethodHelper* AddMethod(StringView syntax, CallMethodEvent callEvent, StringView category = {},
                          StringView description = {});
  MethodHelper* AddMethod(StringView syntax, CallMethodNewEvent callEvent, StringView category = {},
                          StringView description = {});
  TypeVariable* AddType(StringView typeName, VarType parentType);
  Variable* AddConst(StringView name, StringView typ, const Variant& value);
  Variable* AddVariable(StringView name, StringView typ, const Variant& value);
  void AddEnum(StringView typ, StringView names);
  void AddEnumSet(StringView typ, StringView names);
  Variable* AddObject(StringView name, HostObject* object);
  void AddComponent(platform::components::Component& form);
  void AddForm(platform::components::Component& form) { AddComponent(form); }
  // Registers every module of the process-wide list (once).
  void AddRTTI();
  void ClearRTTI();
  bool RTTIAdded() const { return rttiAdded_; }
  // The kind a type name stands for (types, classes, enumerations and variables of that
  // name; fvtClass for a name no item defines).
  VarType KindOfType(StringView typeName) const;

  // Life cycle.
  void Clear();
  void ClearItems(const void* owner);
  void RemoveItems(const void* owner);
  bool Compile();
  void Execute();
  bool Run();
  bool GetILCode(core::Stream& stream, bool ignoreScriptErrors = false);
  bool SetILCode(core::Stream& stream);
  void Terminate();

  Variant CallFunction(StringView name, const Variant& params, bool global = true);
  Variant CallFunction1(StringView name, Variant& params, bool global = true);
  Variant CallFunction2(ProcVariable* func, const Variant& params);
  Variant Evaluate(StringView expression);

  void AddCodeLine(const String& unitName, const String& pos);
  bool IsExecutableLine(int32_t line, const String& unitName = String()) const;

  GetUnitEvent OnGetUnit;
  GetUnitEvent OnGetILUnit;
  RunLineEvent OnRunLine;
  GetVariableValueEvent OnGetVarValue;
  SetVariableValueEvent OnSetVarValue;

 private:
  void FreeItem(ItemList* item);
  void ClearRunState();

  std::unique_ptr<platform::components::StringList> lines_;
  std::unique_ptr<platform::components::StringList> macros_;
  std::unique_ptr<platform::components::StringList> includePath_;
  String syntaxType_ = u"DiraruRizazu";
  String errorMsg_;
  String errorPos_;
  String errorUnit_;
  bool evaluteRiseError_ = false;
  bool extendedCharset_ = false;
  bool useClassLateBinding_ = false;
  bool clearLocalVars_ = false;

  static uint64_t NextItemsVersion();
  std::multimap<String, ItemList*> items_;  // upper-cased name; owned
  uint64_t itemsVersion_ = NextItemsVersion();
  std::unique_ptr<Statement> statement_;
  std::map<String, std::vector<int32_t>> unitLines_;
  Script* parent_ = nullptr;
  Script* progRunning_ = nullptr;
  bool mainProg_ = false;
  String progName_;
  bool isRunning_ = false;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> exitCalled_{false};
  bool breakCalled_ = false;
  bool continueCalled_ = false;
  String lastSourcePos_;
  const void* addedBy_ = nullptr;
  bool rttiAdded_ = false;
};

}  // namespace qv::script
