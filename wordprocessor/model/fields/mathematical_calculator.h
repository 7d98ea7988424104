// The calculator of the expressions that field texts may hold, for the number keywords of
// the \* switch: numbers, + - * / ^ %, unary minus, brackets and blanks. The parser turns
// the text into tokens in postfix order; the calculator evaluates them on a stack.
#pragma once

#include <memory>
#include <vector>

#include "wordprocessor/model/fields/field_formatter.h"

namespace qv::wp {

class IMathToken {
 public:
  virtual ~IMathToken() = default;
  // True for an operation, false for a constant.
  virtual bool IsOperation() const = 0;
  virtual String ToString() const = 0;
};

using MathTokenList = std::vector<std::shared_ptr<IMathToken>>;

enum class OperationType {
  Addition,
  Subtraction,
  Multiplication,
  Division,
  Power,
  Percentage,
  Negation
};
enum class OperationPriority { Lowest, Low, Medium, High, Highest };
enum class Association { Left, Right };

class IOperationBase : public IMathToken {
 public:
  virtual OperationType GetOperationType() const = 0;
  virtual OperationPriority GetPriority() const = 0;
  virtual Association GetAssociation() const = 0;
};

class Constant : public IMathToken {
 public:
  explicit Constant(double value) : value_(value) {}
  double Value() const { return value_; }
  bool IsOperation() const override { return false; }
  String ToString() const override;

 private:
  double value_;
};

class OperationBase : public IOperationBase {
 public:
  bool IsOperation() const override { return true; }
  // The name of the operation type.
  String ToString() const override;
};

// One class per operation: its type, priority and association.
template <OperationType Type, OperationPriority Prio, Association Assoc>
class SimpleOperation : public OperationBase {
 public:
  OperationType GetOperationType() const override { return Type; }
  OperationPriority GetPriority() const override { return Prio; }
  Association GetAssociation() const override { return Assoc; }
};

using AdditionOperation =
    SimpleOperation<OperationType::Addition, OperationPriority::Low, Association::Left>;
using SubtractionOperation =
    SimpleOperation<OperationType::Subtraction, OperationPriority::Low, Association::Left>;
using MultiplicationOperation =
    SimpleOperation<OperationType::Multiplication, OperationPriority::Medium, Association::Left>;
using DivisionOperation =
    SimpleOperation<OperationType::Division, OperationPriority::Medium, Association::Left>;
using PowerOperation =
    SimpleOperation<OperationType::Power, OperationPriority::High, Association::Right>;
using PercentageOperation =
    SimpleOperation<OperationType::Percentage, OperationPriority::Highest, Association::Right>;
using NegationOperation =
    SimpleOperation<OperationType::Negation, OperationPriority::Highest, Association::Right>;

// The pending operators of one bracket level.
using OperationStack = std::vector<std::shared_ptr<IOperationBase>>;

class InfixNotationParserStateBase;

// Infix text to postfix tokens: a state machine over the characters and the shunting-yard
// rule with one pending-operator stack per bracket level.
class InfixNotationParser {
 public:
  explicit InfixNotationParser(CultureInfo culture);
  virtual ~InfixNotationParser();
  InfixNotationParser(const InfixNotationParser&) = delete;
  InfixNotationParser& operator=(const InfixNotationParser&) = delete;

  const CultureInfo& Culture() const { return culture_; }
  InfixNotationParserStateBase& State() const { return *state_; }

  // The tokens in postfix order; raises the calculator's errors (no tokens then).
  virtual MathTokenList Parse(StringView notation);

  // For the states.
  virtual void ChangeState(int32_t state);
  virtual void AddOperation(std::shared_ptr<IOperationBase> operation);
  virtual void AddToken(std::shared_ptr<IMathToken> token);
  virtual void OpenBracket();
  virtual void CloseBracket();

 protected:
  virtual void ParseCore(StringView notation);
  virtual void BeginParse();
  virtual void EndParse();
  virtual bool ShouldPopOperation(const IOperationBase& operation) const;
  virtual const IOperationBase& PeekOperation() const;
  virtual void PopAllOperations();

 private:
  CultureInfo culture_;
  OperationStack currentExpression_;
  std::vector<OperationStack> outerExpressions_;
  bool parsingError_ = false;
  std::unique_ptr<InfixNotationParserStateBase> state_;
  // States replaced while their ProcessChar still runs.
  std::vector<std::unique_ptr<InfixNotationParserStateBase>> retired_;
  MathTokenList tokens_;
};

// Stateless. Raises the formatters' errors: "Syntax Error, %s.", "!Missing operator.",
// "!Unexpected end of formula.", "!Zero divide.", and the conversion error for a malformed
// number.
class MathematicalCalculator {
 public:
  virtual ~MathematicalCalculator() = default;
  // Numbers use the culture's decimal separator. Blank text gives 0.
  virtual double Calculate(StringView notation, const CultureInfo& culture);
  static MathTokenList ParseInfixNotation(StringView notation, const CultureInfo& culture);
};

}  // namespace qv::wp
