// The statements of a compiled program. Control flow (break, continue, exit,
// termination) is carried by flags of the script that owns the running statements;
// exceptions pass through statements, recording where they happened.
#pragma once

#include <memory>

#include "reports/script/items.h"

namespace qv::script {

class Expression;
class SetExpression;

// A block: runs its list (the sub-statements, owned).
class Statement : public ItemList {
 public:
  Statement(Script* program, String unitName, String sourcePos);
  Script* Program() const { return program_; }
  const String& SourcePos() const { return sourcePos_; }
  const String& UnitName() const { return unitName_; }
  Statement* Stmt(int32_t index) const { return static_cast<Statement*>(Item(index)); }
  virtual void Execute();

 protected:
  // Tells the nearest script with OnRunLine; answers whether the work may go on (not
  // terminated).
  bool Notify();
  Script* program_;
  String unitName_;
  String sourcePos_;
};

class AssignmentStmt : public Statement {
 public:
  using Statement::Statement;
  ~AssignmentStmt() override;
  // Owned; `op` is 0 for a plain assignment, else '+', '-', '*' or '/'.
  void Set(std::unique_ptr<Designator> d, std::unique_ptr<Expression> e, char16_t op);
  void Execute() override;

 private:
  std::unique_ptr<Designator> designator_;
  std::unique_ptr<Expression> expression_;
  CustomVariable* var_ = nullptr;   // the variable of a plain-variable target
  CustomVariable* expr_ = nullptr;  // a single-operand right side
  char16_t op_ = 0;
};

class CallStmt : public Statement {
 public:
  using Statement::Statement;
  ~CallStmt() override;
  std::unique_ptr<Designator> DesignatorPtr;
  char16_t Modificator = 0;  // '+' or '-': increment or decrement by 1
  void Execute() override;
};

class IfStmt : public Statement {
 public:
  IfStmt(Script* program, String unitName, String sourcePos);
  ~IfStmt() override;
  std::unique_ptr<Expression> Condition;
  std::unique_ptr<Statement> ElseStmt;
  void Execute() override;
};

class CaseSelector : public Statement {
 public:
  using Statement::Statement;
  ~CaseSelector() override;
  std::unique_ptr<SetExpression> SetExpressionPtr;
};

class CaseStmt : public Statement {
 public:
  CaseStmt(Script* program, String unitName, String sourcePos);
  ~CaseStmt() override;
  std::unique_ptr<Expression> Condition;
  std::unique_ptr<Statement> ElseStmt;
  void Execute() override;
};

class RepeatStmt : public Statement {
 public:
  using Statement::Statement;
  ~RepeatStmt() override;
  std::unique_ptr<Expression> Condition;
  bool InverseCondition = false;
  void Execute() override;
};

class WhileStmt : public Statement {
 public:
  using Statement::Statement;
  ~WhileStmt() override;
  std::unique_ptr<Expression> Condition;
  void Execute() override;
};

class ForStmt : public Statement {
 public:
  using Statement::Statement;
  ~ForStmt() override;
  CustomVariable* Variable = nullptr;
  std::unique_ptr<Expression> BeginValue, EndValue;
  bool Down = false;
  void Execute() override;
};

class VbForStmt : public Statement {
 public:
  using Statement::Statement;
  ~VbForStmt() override;
  CustomVariable* Variable = nullptr;
  std::unique_ptr<Expression> BeginValue, EndValue, Step;
  void Execute() override;
};

class CppForStmt : public Statement {
 public:
  CppForStmt(Script* program, String unitName, String sourcePos);
  ~CppForStmt() override;
  std::unique_ptr<Statement> FirstStmt, SecondStmt;
  std::unique_ptr<Expression> Condition;
  void Execute() override;
};

class TryStmt : public Statement {
 public:
  TryStmt(Script* program, String unitName, String sourcePos);
  ~TryStmt() override;
  bool IsExcept = false;
  std::unique_ptr<Statement> ExceptStmt;
  void Execute() override;
};

class BreakStmt : public Statement {
 public:
  using Statement::Statement;
  void Execute() override;
};
class ContinueStmt : public Statement {
 public:
  using Statement::Statement;
  void Execute() override;
};
class ExitStmt : public Statement {
 public:
  using Statement::Statement;
  void Execute() override;
};

class WithStmt : public Statement {
 public:
  using Statement::Statement;
  ~WithStmt() override;
  std::unique_ptr<Designator> DesignatorPtr;
  CustomVariable* Variable = nullptr;  // the hidden variable
  void Execute() override;
};

}  // namespace qv::script
