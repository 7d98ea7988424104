// Statement execution: blocks record where an exception passed, loops honour the break,
// continue and exit flags of their script, and notifying statements tell the host's
// run-line event first.
#include "reports/script/statements.h"

#include "reports/foundation/variant_rules.h"
#include "reports/script/expression.h"
#include "reports/script/script.h"

namespace qv::script {

namespace fd = report::foundation;

Statement::Statement(Script* program, String unitName, String sourcePos)
    : program_(program), unitName_(std::move(unitName)), sourcePos_(std::move(sourcePos)) {}

// The search for a handler starts at the program's own scope and climbs through the parents. The
// first scope with a handler gets the call and ends the search, so a nested script's handler hides
// its parent's. The return value is computed after the handler returns, so a handler that calls
// Terminate stops the statement before it runs.
bool Statement::Notify() {
  for (Script* s = program_; s; s = s->Parent())
    if (s->OnRunLine) {
      s->OnRunLine(*program_, unitName_, sourcePos_);
      break;
    }
  return !program_->Terminated();
}

// Runs the child statements in order. The statement classes below call this with the Statement::
// qualifier to run their own body, since an unqualified call would re-enter their override.
void Statement::Execute() {
  Script& s = *program_;
  s.SetErrorPos(String());
  for (ItemList* item : items_) {
    if (s.Terminated()) break;
    auto* stmt = static_cast<Statement*>(item);
    s.SetLastSourcePos(stmt->sourcePos_);
    try {
      stmt->Execute();
    } catch (...) {
      // Nested lists each catch the same exception on its way out. The innermost one fills the
      // position and the outer ones find it non-empty, so the deepest statement is the one
      // reported.
      if (s.ErrorPos().empty()) s.SetErrorPos(s.LastSourcePos());
      throw;
    }
    // The flags are only read here, so every enclosing list stops in turn until a loop clears
    // break or continue. Exit passes through the loops as well.
    if (s.BreakCalled() || s.ContinueCalled() || s.ExitCalled()) break;
  }
}

AssignmentStmt::~AssignmentStmt() = default;

void AssignmentStmt::Set(std::unique_ptr<Designator> d, std::unique_ptr<Expression> e,
                         char16_t op) {
  designator_ = std::move(d);
  expression_ = std::move(e);
  op_ = op;
  // Stays null unless the target is a plain variable; Execute then goes through the designator and
  // never takes the in-place append.
  var_ = designator_->DKind() == DesignatorKind::dkVariable ? designator_->RefItem() : nullptr;
  expr_ = expression_->SingleItem();
}

void AssignmentStmt::Execute() {
  if (!Notify()) return;
  CustomVariable& target = var_ ? *var_ : static_cast<CustomVariable&>(*designator_);
  // The right side is evaluated before the target is read, so in x += f() a change that f makes to
  // x is included in the sum.
  Variant value = expr_ ? expr_->GetValue() : expression_->GetValue();
  // Appending to a text variable changes it in place, so building a long text stays
  // linear.
  if (op_ == u'+' && var_ && value.Type() == core::VariantType::String && !var_->IsReadOnly() &&
      !var_->OnGetVarValue && !var_->OnSetVarValue) {
    if (var_->Kind() == ItemKind::StringVariable) {
      static_cast<StringVariable*>(var_)->Str() += value.AsString();
      return;
    }
    if (var_->Kind() == ItemKind::Variable && var_->PValue()->Type() == core::VariantType::String) {
      var_->PValue()->MutableString() += value.AsString();
      return;
    }
  }
  // Zero means plain assignment and leaves the value as it is. With x at 10, x -= 3 gives
  // VarBinary(Subtract, 10, 3), and 7 is stored.
  if (op_) {
    fd::VariantOp op = fd::VariantOp::Add;
    switch (op_) {
      case u'-':
        op = fd::VariantOp::Subtract;
        break;
      case u'*':
        op = fd::VariantOp::Multiply;
        break;
      case u'/':
        op = fd::VariantOp::Divide;
        break;
      default:
        break;
    }
    value = fd::VarBinary(op, target.GetValue(), value);
  }
  target.SetValue(value);
}

CallStmt::~CallStmt() = default;

void CallStmt::Execute() {
  if (!Notify()) return;
  // Without a modifier this is an ordinary call whose result is dropped. Otherwise the designator
  // is read, changed by one and written back: '-' turns 5 into 4, any other modifier turns it into
  // 6.
  if (!Modificator) {
    DesignatorPtr->Call();
    return;
  }
  const Variant v = DesignatorPtr->GetValue();
  DesignatorPtr->SetValue(fd::VarBinary(
      Modificator == u'-' ? fd::VariantOp::Subtract : fd::VariantOp::Add, v, Variant(1)));
}

IfStmt::IfStmt(Script* program, String unitName, String sourcePos)
    : Statement(program, unitName, sourcePos),
      ElseStmt(std::make_unique<Statement>(program, unitName, sourcePos)) {}
IfStmt::~IfStmt() = default;

void IfStmt::Execute() {
  if (!Notify()) return;
  if (fd::VarToBool(Condition->GetValue()))
    Statement::Execute();
  else
    ElseStmt->Execute();
}

CaseSelector::~CaseSelector() = default;

CaseStmt::CaseStmt(Script* program, String unitName, String sourcePos)
    : Statement(program, unitName, sourcePos),
      ElseStmt(std::make_unique<Statement>(program, unitName, sourcePos)) {}
CaseStmt::~CaseStmt() = default;

void CaseStmt::Execute() {
  const Variant value = Condition->GetValue();
  if (!Notify()) return;
  for (ItemList* item : items_) {
    auto* selector = static_cast<CaseSelector*>(item);
    // The first selector that accepts the value wins and there is no fall-through, so the order of
    // overlapping selectors matters.
    if (selector->SetExpressionPtr->Check(value)) {
      selector->Execute();
      return;
    }
  }
  ElseStmt->Execute();
}

RepeatStmt::~RepeatStmt() = default;

void RepeatStmt::Execute() {
  if (!Notify()) return;
  Script& s = *program_;
  for (;;) {
    Statement::Execute();
    if (s.StopRequested()) break;
    // Must be cleared before the next pass, or the body's list would stop after its first
    // statement.
    s.SetContinueCalled(false);
    const bool c = Condition ? fd::VarToBool(Condition->GetValue()) : true;
    // With InverseCondition off the loop ends once the condition is true; with it on, once the
    // condition is false. A missing condition counts as true: one pass when off, and when on,
    // repetition until break, exit or termination.
    if (c == !InverseCondition) break;
  }
  // The break ends at this loop; left set, it would also stop the list that contains the loop.
  s.SetBreakCalled(false);
}

WhileStmt::~WhileStmt() = default;

void WhileStmt::Execute() {
  if (!Notify()) return;
  Script& s = *program_;
  while (!s.Terminated() && fd::VarToBool(Condition->GetValue())) {
    Statement::Execute();
    if (s.StopRequested()) break;
    s.SetContinueCalled(false);
  }
  s.SetBreakCalled(false);
}

ForStmt::~ForStmt() = default;

void ForStmt::Execute() {
  int32_t first = 0, last = 0;
  try {
    first = fd::VarToInt32(BeginValue->GetValue());
    last = fd::VarToInt32(EndValue->GetValue());
  } catch (...) {
    // A failing bound would otherwise throw before the host is told of this line.
    Notify();
    throw;
  }
  if (!Notify()) return;
  Script& s = *program_;
  Variant* stored = Variable->PValue();
  if (!Down) {
    // The counter is wider than the bounds so that a last value of 2147483647 can be passed and
    // the loop ends. It is also separate from the script variable, so assignments in the body do
    // not alter the number of passes.
    for (int64_t i = first; i <= last; ++i) {
      *stored = Variant(static_cast<int32_t>(i));
      Statement::Execute();
      if (s.StopRequested()) break;
      s.SetContinueCalled(false);
    }
  } else {
    for (int64_t i = first; i >= last; --i) {
      *stored = Variant(static_cast<int32_t>(i));
      Statement::Execute();
      if (s.StopRequested()) break;
      s.SetContinueCalled(false);
    }
  }
  s.SetBreakCalled(false);
}

VbForStmt::~VbForStmt() = default;

void VbForStmt::Execute() {
  Variant counter = BeginValue->GetValue();
  const Variant last = EndValue->GetValue();
  const Variant step = Step ? Step->GetValue() : Variant(1);
  if (!Notify()) return;
  Script& s = *program_;
  // The direction is fixed once, before the first pass, and a zero step counts as upward. From 10
  // to 1 with step -4 the body sees 10, 6 and 2; the next value, -2, ends the loop without being
  // stored.
  const bool up = fd::VarCompare(step, Variant(0)) != fd::VariantRelation::Less;
  Variant* stored = Variable->PValue();
  for (;;) {
    const fd::VariantRelation rel = fd::VarCompare(counter, last);
    if (up ? rel == fd::VariantRelation::Greater : rel == fd::VariantRelation::Less) break;
    *stored = counter;
    Statement::Execute();
    if (s.StopRequested()) break;
    s.SetContinueCalled(false);
    counter = fd::VarBinary(fd::VariantOp::Add, counter, step);
  }
  s.SetBreakCalled(false);
}

CppForStmt::CppForStmt(Script* program, String unitName, String sourcePos)
    : Statement(program, unitName, sourcePos),
      FirstStmt(std::make_unique<Statement>(program, unitName, sourcePos)),
      SecondStmt(std::make_unique<Statement>(program, unitName, sourcePos)) {}
CppForStmt::~CppForStmt() = default;

void CppForStmt::Execute() {
  if (!Notify()) return;
  Script& s = *program_;
  FirstStmt->Execute();
  if (s.Terminated()) return;
  while (!s.Terminated() && fd::VarToBool(Condition->GetValue())) {
    Statement::Execute();
    if (s.StopRequested()) break;
    // Cleared before the second statement, which is a list itself: with the flag still set, it
    // would stop after its first item, so i++, j-- would skip j--.
    s.SetContinueCalled(false);
    SecondStmt->Execute();
  }
  s.SetBreakCalled(false);
}

TryStmt::TryStmt(Script* program, String unitName, String sourcePos)
    : Statement(program, unitName, sourcePos),
      ExceptStmt(std::make_unique<Statement>(program, unitName, sourcePos)) {}
TryStmt::~TryStmt() = default;

namespace {
void SetExceptionVariable(Script& s, StringView name, const String& value) {
  if (CustomVariable* v = s.Find(name))
    v->SetValue(Variant(value));
  else
    s.SetVariable(name, Variant(value));
}

String ExceptionClassNameOf(const core::Exception& e) {
  // The script's own errors and those raised by RaiseException are of class Exception;
  // conversion and arithmetic faults keep the platform's class names.
  if (dynamic_cast<const report::foundation::VariantConversionError*>(&e))
    return u"EVariantTypeCastError";
  if (dynamic_cast<const report::foundation::VariantArithmeticError*>(&e)) return u"EMathError";
  return u"Exception";
}
}  // namespace

void TryStmt::Execute() {
  if (!Notify()) return;
  Script& s = *program_;
  if (IsExcept) {
    try {
      Statement::Execute();
    } catch (const core::Exception& e) {
      SetExceptionVariable(s, u"ExceptionClassName", ExceptionClassNameOf(e));
      SetExceptionVariable(s, u"ExceptionMessage", e.Message());
      s.SetErrorPos(s.LastSourcePos());
      ExceptStmt->Execute();
    }
    return;
  }
  // A pending exit is lifted while the finally list runs, or that list would stop after its first
  // statement. It is restored afterwards so the procedure still ends; an exit called inside the
  // finally list stays set too.
  auto runFinally = [&] {
    const bool exitCalled = s.ExitCalled();
    s.SetExitCalled(false);
    ExceptStmt->Execute();
    if (exitCalled) s.SetExitCalled(true);
  };
  try {
    Statement::Execute();
  } catch (...) {
    runFinally();
    throw;
  }
  runFinally();
}

void BreakStmt::Execute() {
  program_->SetBreakCalled(true);
}

void ContinueStmt::Execute() {
  program_->SetContinueCalled(true);
}

void ExitStmt::Execute() {
  Notify();
  program_->SetExitCalled(true);
}

WithStmt::~WithStmt() = default;

void WithStmt::Execute() {
  *Variable->PValue() = DesignatorPtr->GetValue();
}

}  // namespace qv::script
