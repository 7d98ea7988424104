// The expression cache: one function per distinct expression in the cache's script.
#include "reports/model/template/expression_cache.h"

#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/script/items.h"
#include "reports/script/script.h"

namespace qv::report {

namespace {

// The source of the function `name` returning the expression, in the language given.
String ExpressionFunctionSource(StringView language, const String& name, const String& expr) {
  // The language name is matched without regard to ASCII case, and the expression is pasted in
  // unescaped, so it has to be a valid expression of that language.
  if (core::AsciiEqualsIgnoreCase(language, u"R++Ivozor"))
    return u"Variant " + name + u"() { return " + expr + u"; } {}";
  if (core::AsciiEqualsIgnoreCase(language, u"RurazAzazoz"))
    return u"function " + name + u"\r\nreturn " + expr + u"\r\nend function";
  if (core::AsciiEqualsIgnoreCase(language, u"JScript"))
    return u"function " + name + u"() { return " + expr + u"; }";
  // The fallback for every other language name. With name "rf3f0" and expression "A+1" it gives
  // "function rf3f0: Variant; begin Result := A+1 end; begin end.", the last part being an empty
  // main program.
  return u"function " + name + u": Variant; begin Result := " + expr + u" end; begin end.";
}

}  // namespace

ExpressionCache::ExpressionCache(script::Script* mainScript)
    : mainScript_(mainScript), script_(std::make_unique<script::Script>()) {
  script_->SetExtendedCharset(true);
}

ExpressionCache::~ExpressionCache() = default;

// The map holds plain pointers to functions that live in the cache script, so both are emptied
// together. Numbering then starts again at "rf3f0".
void ExpressionCache::Clear() {
  expressions_.clear();
  script_->Clear();
}

void ExpressionCache::SetCaseSensitive(bool on) {
  if (on == caseSensitive_) return;
  caseSensitive_ = on;
  Clear();
}

core::Variant ExpressionCache::Calc(const String& expression, String& errorMessage,
                                    script::Script* script) {
  errorMessage.clear();
  script_->SetParent(script ? script : mainScript_);
  String key;
  // The same text evaluated inside a running procedure gets its own entry: "A+B" within "Calc1"
  // has the key "Calc1.A+B", or "CALC1.A+B" when case is ignored.
  if (mainScript_ && mainScript_->ProgRunning()) {
    const String procedure = mainScript_->ProgName();
    if (!procedure.empty()) key = procedure + u".";
  }
  key += expression;
  if (!caseSensitive_) key = platform::text::ToUpperBuffer(key);
  auto found = expressions_.find(key);
  if (found == expressions_.end()) {
    // The number is the count of cached expressions, so after two successes the next function is
    // "rf3f2". A failure adds no entry, and the same name is used again.
    const String name = u"rf3f" + core::IntToStr(static_cast<int64_t>(expressions_.size()));
    script_->SetSyntaxType(scriptLanguage_);
    // The source takes the expression as written, not the key, which may be upper-cased and
    // prefixed.
    script_->Lines().SetText(ExpressionFunctionSource(scriptLanguage_, name, expression));
    const bool compiled = script_->Compile();
    script::CustomVariable* made = script_->FindLocal(name);
    auto* function = made && made->Kind() == script::ItemKind::Proc
                         ? static_cast<script::ProcVariable*>(made)
                         : nullptr;
    if (!compiled || !function) {
      // A half-made function would be found first under the next expression's name.
      if (made) {
        script_->Remove(made);
        delete made;
      }
      // Nothing is cached for a failure, so the same bad expression is compiled again on its next
      // evaluation.
      errorMessage = foundation::ResourceString(u"clExprError") + u" '" + expression + u"': " +
                     script_->ErrorMsg();
      return core::Variant::Null();
    }
    found = expressions_.emplace(key, function).first;
  }
  // The main-program flag is switched on just for the call. Both handlers fall through to the line
  // that restores it, and a failed run leaves the result Null.
  const bool wasMain = script_->MainProg();
  script_->SetMainProg(true);
  core::Variant result = core::Variant::Null();
  try {
    result = script_->CallFunction2(found->second, core::Variant::Null());
  } catch (const core::Exception& e) {
    errorMessage = e.Message();
  } catch (const std::exception& e) {
    errorMessage = core::U16(e.what());
  }
  script_->SetMainProg(wasMain);
  return result;
}

}  // namespace qv::report
