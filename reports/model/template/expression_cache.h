// The report's expression cache: each distinct expression becomes one small function of
// the report's script language, compiled once into the cache's own script and run on
// every later evaluation.
#pragma once

#include <memory>
#include <unordered_map>

#include "core/exception.h"
#include "core/strings.h"
#include "core/variant.h"

namespace qv::script {
class Script;
class ProcVariable;
}  // namespace qv::script

namespace qv::report {

using core::String;
using core::StringView;

// An expression that failed to compile or to run.
class ReportScriptError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Keys are the expression, or the running script procedure's name, "." and the
// expression; case-sensitive unless set otherwise. The compiled functions stay valid
// until Clear.
class ExpressionCache {
 public:
  explicit ExpressionCache(script::Script* mainScript);
  ~ExpressionCache();
  ExpressionCache(const ExpressionCache&) = delete;
  ExpressionCache& operator=(const ExpressionCache&) = delete;

  // Forgets every compiled function.
  void Clear();
  // The value of the expression, with `script` (the report's script when null) as the
  // scope it sees. A compile or run failure leaves Null and its message in
  // `errorMessage`.
  core::Variant Calc(const String& expression, String& errorMessage,
                     script::Script* script = nullptr);

  bool CaseSensitive() const { return caseSensitive_; }
  // Changing it forgets the compiled functions (their keys would no longer match).
  void SetCaseSensitive(bool on);
  const String& ScriptLanguage() const { return scriptLanguage_; }
  void SetScriptLanguage(const String& language) { scriptLanguage_ = language; }
  // The number of compiled expressions.
  int32_t Count() const { return static_cast<int32_t>(expressions_.size()); }
  script::Script& CacheScript() const { return *script_; }

 private:
  script::Script* mainScript_;
  std::unique_ptr<script::Script> script_;
  std::unordered_map<String, script::ProcVariable*> expressions_;
  bool caseSensitive_ = true;
  String scriptLanguage_ = u"DiraruRizazu";
};

}  // namespace qv::report
