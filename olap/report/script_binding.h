// The slice's interpreter over the report script engine: it keeps the slice script,
// compiles it under the cube's common script, turns bracketed expressions into generated
// functions and calls them; and the registration of the slice's script classes.
#pragma once

#include <memory>
#include <vector>

#include "olap/cube/component.h"

namespace qv::script {
class Script;
}

namespace qv::olap {

class SliceFieldScriptItem;

class FSInterpreter : public IInterpreter {
 public:
  explicit FSInterpreter(platform::components::Component* owner);
  ~FSInterpreter() override;

  String GetErrorMsg() const override;
  bool GetCompiled() const override { return compiled_; }
  void DoInterpreterCreated(Component& sender,
                            const std::function<void(Component&, IInterpreter&)>& event) override;
  void AddVariable(const String& name, const String& typ, const core::Variant& value) override;
  void AddExpression(const Expression& expression) override;
  // Null `function` gives empty. Otherwise the function runs with the elements of an array
  // `params` in its parameters; the result is its first parameter afterwards. Script
  // errors travel on as core::Exception.
  core::Variant CallFunction(void* function, const core::Variant& params) override;
  bool Compile() override;
  void* GetFunctionPointer(const String& name) override;
  void* GetExpressionPointer(const Expression& expression) override;
  void* GetObject() override;
  platform::components::StringList& GetScript() override;
  void SetScript(const platform::components::StringList& script) override;
  bool SupportsScriptLanguage(const String& language) const override;
  String GetScriptLanguage() const override;
  void SetScriptLanguage(const String& language) override;
  void Clear() override;
  void NeedCompile() override { compiled_ = false; }

  // The names of the script's parameterless functions of type Variant (after compiling).
  void EnumFunctions(platform::components::StringList& list);
  bool ScriptChanged() const;
  // The lines the last compile ran (the script with the generated functions).
  const platform::components::StringList& CompiledLines() const;

  // The literal of `text` in a language's string syntax.
  static String QuoteText(const String& language, const String& text);
  // An expression's text with every bracketed name replaced by the reader of the slice
  // field, measure or dimension of that name (the bare name when it is none of them).
  String RewriteExpression(const Expression& expression) const;

 private:
  olap::Component* OwnerComponent() const;
  static String CacheKey(const Expression& expression);

  platform::components::Component* owner_;
  std::unique_ptr<script::Script> commonInterpreter_;
  std::unique_ptr<script::Script> interpreter_;
  std::unique_ptr<ScriptStringList> script_;
  std::vector<String> expressionCache_;
  uint32_t commonScriptChangedTick_ = 0;
  bool compiled_ = false;
  bool permanent_ = false;
};

// Adds the registered modules and the slice's script classes to a script engine.
void RegisterScriptClasses(script::Script& script);

// Makes every slice made from now on use FSInterpreter; Unregister restores the stub.
void RegisterSliceScriptBinding();
void UnregisterSliceScriptBinding();

}  // namespace qv::olap
