// The interpreter stub and the factory.
#include "olap/slice/interpreter.h"

#include "platform/components/string_list.h"

namespace qv::olap {

InterpreterStub::InterpreterStub(platform::components::Component* owner)
    : owner_(owner), script_(std::make_unique<platform::components::StringList>()) {}

InterpreterStub::~InterpreterStub() = default;

// The value is dropped: only name and type reach the log, so a variable x of type Integer is
// logged as "AddVariable x Integer".
void InterpreterStub::AddVariable(const String& name, const String& typ, const core::Variant&) {
  log_.push_back(u"AddVariable " + name + u" " + typ);
}

void InterpreterStub::AddExpression(const Expression& expression) {
  log_.push_back(u"AddExpression " + expression.Text);
}

// Edits made through this reference leave no log entry; only SetScript and Clear log script
// changes.
platform::components::StringList& InterpreterStub::GetScript() {
  return *script_;
}

void InterpreterStub::SetScript(const platform::components::StringList& script) {
  // Assigning first makes the logged count that of the stub's own script.
  script_->Assign(script);
  log_.push_back(u"SetScript " + core::IntToStr(script_->Count()));
}

// The call log survives, so the entry follows all earlier ones.
void InterpreterStub::Clear() {
  script_->Clear();
  log_.push_back(u"Clear");
}

void InterpreterStub::NeedCompile() {
  log_.push_back(u"NeedCompile");
}

std::shared_ptr<IInterpreter> CreateInterpreter(platform::components::Component* owner) {
  return std::make_shared<InterpreterStub>(owner);
}

// Assigning through the returned reference replaces the factory for all later callers; the static
// is set once, on the first call.
InterpreterFactory& CreateInterpreterProc() {
  static InterpreterFactory proc = CreateInterpreter;
  return proc;
}

}  // namespace qv::olap
