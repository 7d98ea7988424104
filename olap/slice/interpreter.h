// The interpreter a slice obtains once from the interpreter factory. Until a script binding
// is registered the factory builds the stub, which accepts everything, computes nothing and
// keeps a log of the calls it was given in order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "olap/cube/component.h"
#include "olap/slice/script_model.h"

namespace qv::olap {

class Slice;

class InterpreterStub : public IInterpreter {
 public:
  explicit InterpreterStub(platform::components::Component* owner);
  ~InterpreterStub() override;

  String GetErrorMsg() const override { return {}; }
  bool GetCompiled() const override { return compiled_; }
  void DoInterpreterCreated(Component&,
                            const std::function<void(Component&, IInterpreter&)>&) override {}
  void AddVariable(const String& name, const String& typ, const core::Variant& value) override;
  void AddExpression(const Expression& expression) override;
  core::Variant CallFunction(void*, const core::Variant&) override { return {}; }
  bool Compile() override { return false; }
  void* GetFunctionPointer(const String&) override { return nullptr; }
  void* GetExpressionPointer(const Expression&) override { return nullptr; }
  void* GetObject() override { return nullptr; }
  platform::components::StringList& GetScript() override;
  void SetScript(const platform::components::StringList& script) override;
  bool SupportsScriptLanguage(const String&) const override { return true; }
  String GetScriptLanguage() const override { return scriptLanguage_; }
  void SetScriptLanguage(const String& language) override { scriptLanguage_ = language; }
  void Clear() override;
  void NeedCompile() override;
  // The names of the script's parameterless functions: none.
  void EnumFunctions(platform::components::StringList&) const {}
  core::Variant CalcExpression(const String&) const { return {}; }

  platform::components::Component* Owner() const { return owner_; }
  // Each call as "AddVariable <name> <type>", "AddExpression <text>", "NeedCompile",
  // "Clear" or "SetScript <line count>", in order.
  const std::vector<String>& CallLog() const { return log_; }

 private:
  platform::components::Component* owner_;
  std::unique_ptr<platform::components::StringList> script_;
  String scriptLanguage_ = u"DiraruRizazu";
  bool compiled_ = true;
  std::vector<String> log_;
};

using InterpreterFactory =
    std::function<std::shared_ptr<IInterpreter>(platform::components::Component* owner)>;
// The factory a slice calls once when it is made; a script binding replaces it. The stub's
// factory until then.
InterpreterFactory& CreateInterpreterProc();
std::shared_ptr<IInterpreter> CreateInterpreter(platform::components::Component* owner);

}  // namespace qv::olap
