// The expression parser and calculator.
#include "wordprocessor/model/fields/mathematical_calculator.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "core/exception.h"
#include "platform/text/character_classes.h"

namespace qv::wp {

namespace {

using platform::text::UnicodeCategory;

// The listed blanks are skipped before an operand and after one. Another space character, such as
// U+00A0, is not in the list: it reaches StartState or WaitOperatorState and ends as a syntax
// error.
bool IsBlank(char16_t c) {
  static constexpr char16_t kSkippedCharacters[] = {u' ',      u'\t',     u'\n',    u'\r',
                                                    u'\u2003', u'\u2002', u'\u2005'};
  for (char16_t skipped : kSkippedCharacters)
    if (c == skipped) return true;
  return false;
}

// The category lookup runs only above 0xFF, because the only decimal digits below that are 0 to 9.
// A superscript two (U+00B2) is therefore not a digit here.
bool IsDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return true;
  return c > 0xFF && platform::text::GetUnicodeCategory(c) == UnicodeCategory::DecimalNumber;
}

bool IsPunctuationOrSymbol(char16_t c) {
  // The soft hyphen is a format character by Unicode category, so the switch below would not
  // accept it.
  if (c == 0x00AD) return true;
  switch (platform::text::GetUnicodeCategory(c)) {
    case UnicodeCategory::ConnectorPunctuation:
    case UnicodeCategory::DashPunctuation:
    case UnicodeCategory::OpenPunctuation:
    case UnicodeCategory::ClosePunctuation:
    case UnicodeCategory::InitialPunctuation:
    case UnicodeCategory::FinalPunctuation:
    case UnicodeCategory::OtherPunctuation:
    case UnicodeCategory::CurrencySymbol:
    case UnicodeCategory::ModifierSymbol:
    case UnicodeCategory::MathSymbol:
    case UnicodeCategory::OtherSymbol:
      return true;
    default:
      return false;
  }
}

// An integral exponent by repeated squaring (a negative one through the reciprocal), any
// other through the library's power.
double Power(double base, double exponent) {
  // The bounds keep the cast to long long defined, and a NaN or infinite exponent fails them and
  // goes to std::pow. The wider type also lets INT_MIN be negated without overflow.
  if (exponent == std::trunc(exponent) && exponent >= INT_MIN && exponent <= INT_MAX) {
    long long n = static_cast<long long>(exponent);
    const bool negative = n < 0;
    if (negative) n = -n;
    double result = 1;
    double factor = base;
    // Each turn squares the factor and multiplies it in where the exponent has a set bit. For 2^10
    // (binary 1010) the factors are 2, 4, 16 and 256, and the result is 4 * 256 = 1024. An
    // exponent of 0 skips the loop and gives 1.
    while (n > 0) {
      if (n & 1) result *= factor;
      factor *= factor;
      n >>= 1;
    }
    return negative ? 1 / result : result;
  }
  return std::pow(base, exponent);
}

using OperandStack = std::vector<double>;

// An operator short of operands is found here and not while parsing: "2+" parses to the tokens 2
// and +, and the second Pop meets an empty stack. The throw also keeps back() from running on an
// empty vector.
double Pop(OperandStack& stack) {
  if (stack.empty()) FieldFormatter::ThrowUnexpectedEndOfFormulaError();
  const double value = stack.back();
  stack.pop_back();
  return value;
}

// The right operand was pushed last, so it comes off first. Swapping the two pops would turn 7-2
// into 2-7 and invert divisions and powers.
template <typename F>
void Binary(OperandStack& stack, F f) {
  const double b = Pop(stack);
  const double a = Pop(stack);
  stack.push_back(f(a, b));
}

using OperationCalculator = void (*)(OperandStack&);

// Indexed by the operation type.
const OperationCalculator kOperationCalculators[] = {
    [](OperandStack& s) { Binary(s, [](double a, double b) { return a + b; }); },
    [](OperandStack& s) { Binary(s, [](double a, double b) { return a - b; }); },
    [](OperandStack& s) { Binary(s, [](double a, double b) { return a * b; }); },
    [](OperandStack& s) {
      // Tested before dividing, since a floating-point division by zero would give an infinity or
      // NaN and raise nothing. Negative zero also compares equal to 0.
      Binary(s, [](double a, double b) {
        if (b == 0) FieldFormatter::ThrowZeroDivideError();
        return a / b;
      });
    },
    [](OperandStack& s) { Binary(s, Power); },
    [](OperandStack& s) { s.push_back(Pop(s) / 100); },
    [](OperandStack& s) { s.push_back(-Pop(s)); },
};

}  // namespace

// %g keeps six significant digits, so 1234567 is shown as 1.23457e+06. The text is not an exact
// copy of the value.
String Constant::ToString() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Constant: %g", value_);
  return core::U16(buffer);
}

// The names are indexed by the operation type, like kOperationCalculators, so a new or moved
// operation type has to be matched in both tables.
String OperationBase::ToString() const {
  static const char16_t* const kNames[] = {u"Addition", u"Subtraction", u"Multiplication",
                                           u"Division", u"Power",       u"Percentage",
                                           u"Negation"};
  return kNames[static_cast<int>(GetOperationType())];
}

// States.

class InfixNotationParserStateBase {
 public:
  explicit InfixNotationParserStateBase(InfixNotationParser& parser) : parser_(parser) {}
  virtual ~InfixNotationParserStateBase() = default;
  InfixNotationParser& Parser() const { return parser_; }
  const CultureInfo& Culture() const { return parser_.Culture(); }
  // Whether the character at `position` was consumed; when not, the state has changed and
  // the new state reads it again.
  virtual bool ProcessChar(StringView notation, size_t position) = 0;

 protected:
  // The separator belongs to the culture. Where it is a comma, the point in "1.5" ends the number,
  // is then read as an unknown operator, and the 5 after it raises a syntax error for the point.
  bool IsDecimalSeparator(char16_t c) const {
    return c == Culture().GetNumberFormatInfo().DecimalSeparator();
  }

 private:
  // The parser owns its states through state_ and retired_, so this reference stays valid for the
  // life of the state.
  InfixNotationParser& parser_;
};

namespace {

// The numbers ChangeState turns into state objects. An operand leads to kAfterOperand, then
// through kWaitOperator and kOperator back to kOperand, or through kCloseBracket to kAfterOperand
// again.
enum State : int32_t {
  kStart = 0,
  kConstant = 1,
  kAfterOperand = 2,
  kAfterPercentage = 3,
  kWaitOperator = 4,
  kOperator = 5,
  kOperand = 6,
  kOpenBracket = 7,
  kCloseBracket = 8
};

// Expects an operand at the start of the text or of a bracket. Apart from blanks it consumes
// nothing: it picks the state that reads the same character again. A leading plus, or the closing
// bracket of "()", is a syntax error.
class StartState : public InfixNotationParserStateBase {
 public:
  using InfixNotationParserStateBase::InfixNotationParserStateBase;
  bool ProcessChar(StringView notation, size_t position) override {
    const char16_t c = notation[position];
    if (IsBlank(c)) return true;
    if (c == u'-') return Change(kOperand);
    if (IsDigit(c) || IsDecimalSeparator(c)) return Change(kConstant);
    if (c == u'(') return Change(kOpenBracket);
    FieldFormatter::ThrowSyntaxError(c);
  }

 protected:
  bool Change(int32_t state) {
    Parser().ChangeState(state);
    return false;
  }
};

class OperandState : public StartState {
 public:
  using StartState::StartState;
  bool ProcessChar(StringView notation, size_t position) override {
    // Has to be handled before the inherited code, which would answer a minus by changing to
    // kOperand again without consuming it, and ParseCore would never advance. The state stays the
    // same, so each further minus adds another negation.
    if (notation[position] == u'-') {
      Parser().AddOperation(std::make_shared<NegationOperation>());
      return true;
    }
    return StartState::ProcessChar(notation, position);
  }
};

// Gathers one number. Repeated separators are collected too, as in "1.2.3", and the decision on
// the whole text is left to TryTextToFloat.
class ConstantState : public InfixNotationParserStateBase {
 public:
  using InfixNotationParserStateBase::InfixNotationParserStateBase;
  bool ProcessChar(StringView notation, size_t position) override {
    const char16_t c = notation[position];
    if (IsDigit(c) || IsDecimalSeparator(c)) {
      number_ += c;
      // At the end of the text no further character arrives to close the number, so the last digit
      // has to do it. In "12+3" the plus finishes 12, while 3 is finished here.
      if (position + 1 == notation.size()) Finish();
      return true;
    }
    Finish();
    Parser().ChangeState(kAfterOperand);
    return false;
  }

 private:
  void Finish() {
    double value = 0;
    if (!Culture().TryTextToFloat(number_, value))
      throw core::ConvertException(u"'" + number_ + u"' is not a valid floating point value");
    Parser().AddToken(std::make_shared<Constant>(value));
  }

  String number_;
};

class AfterOperandState : public InfixNotationParserStateBase {
 public:
  using InfixNotationParserStateBase::InfixNotationParserStateBase;
  bool ProcessChar(StringView notation, size_t position) override {
    const char16_t c = notation[position];
    if (IsBlank(c)) return true;
    // Two operands need an operator between them: "1 2", "(2)3" and "5%3" all end here.
    if (IsDigit(c)) FieldFormatter::ThrowMissingOperatorError();
    Parser().ChangeState(c == u')' ? kCloseBracket : kWaitOperator);
    return false;
  }
};

class AfterPercentageState : public AfterOperandState {
 public:
  using AfterOperandState::AfterOperandState;
  bool ProcessChar(StringView notation, size_t position) override {
    // A blank leaves the state unchanged, so "5% %" is refused like "5%%". In "(5%)%" the bracket
    // leads to kAfterOperand instead, and the second percent sign is accepted.
    if (notation[position] == u'%') FieldFormatter::ThrowSyntaxError(u'%');
    return AfterOperandState::ProcessChar(notation, position);
  }
};

class WaitOperatorState : public InfixNotationParserStateBase {
 public:
  using InfixNotationParserStateBase::InfixNotationParserStateBase;
  bool ProcessChar(StringView notation, size_t position) override {
    const char16_t c = notation[position];
    // Letters stop here. OperatorState thus starts on a character it will accept, which ensures
    // operation_ is not empty when its error path calls front().
    if (!IsPunctuationOrSymbol(c)) FieldFormatter::ThrowSyntaxError(c);
    Parser().ChangeState(kOperator);
    return false;
  }
};

class OperatorState : public InfixNotationParserStateBase {
 public:
  using InfixNotationParserStateBase::InfixNotationParserStateBase;
  bool ProcessChar(StringView notation, size_t position) override {
    const char16_t c = notation[position];
    if (!IsPunctuationOrSymbol(c)) FieldFormatter::ThrowSyntaxError(operation_.front());
    operation_ += c;
    std::shared_ptr<IOperationBase> operation;
    if (operation_ == u"+")
      operation = std::make_shared<AdditionOperation>();
    else if (operation_ == u"-")
      operation = std::make_shared<SubtractionOperation>();
    else if (operation_ == u"*")
      operation = std::make_shared<MultiplicationOperation>();
    else if (operation_ == u"/")
      operation = std::make_shared<DivisionOperation>();
    else if (operation_ == u"^")
      operation = std::make_shared<PowerOperation>();
    else if (operation_ == u"%")
      operation = std::make_shared<PercentageOperation>();
    // An unmatched text keeps the state and grows with the next punctuation or symbol. In "2(3"
    // the opening bracket is collected this way, and the 3 then raises a syntax error naming the
    // bracket.
    if (operation) {
      InfixNotationParser& parser = Parser();
      parser.AddOperation(operation);
      // The percent sign follows its operand, so an operator or a closing bracket comes next; the
      // other operators need an operand.
      parser.ChangeState(operation_ == u"%" ? kAfterPercentage : kOperand);
    }
    return true;
  }

 private:
  String operation_;
};

class OpenBracketState : public InfixNotationParserStateBase {
 public:
  using InfixNotationParserStateBase::InfixNotationParserStateBase;
  bool ProcessChar(StringView, size_t) override {
    InfixNotationParser& parser = Parser();
    parser.OpenBracket();
    parser.ChangeState(kStart);
    return true;
  }
};

class CloseBracketState : public InfixNotationParserStateBase {
 public:
  using InfixNotationParserStateBase::InfixNotationParserStateBase;
  bool ProcessChar(StringView, size_t) override {
    InfixNotationParser& parser = Parser();
    parser.CloseBracket();
    // A closed bracket counts as a finished operand.
    parser.ChangeState(kAfterOperand);
    return true;
  }
};

}  // namespace

// Parser.

InfixNotationParser::InfixNotationParser(CultureInfo culture) : culture_(std::move(culture)) {}

// Defined here because destroying the owned states needs the complete
// InfixNotationParserStateBase.
InfixNotationParser::~InfixNotationParser() = default;

void InfixNotationParser::ChangeState(int32_t state) {
  std::unique_ptr<InfixNotationParserStateBase> next;
  switch (state) {
    case kStart:
      next = std::make_unique<StartState>(*this);
      break;
    case kConstant:
      next = std::make_unique<ConstantState>(*this);
      break;
    case kAfterOperand:
      next = std::make_unique<AfterOperandState>(*this);
      break;
    case kAfterPercentage:
      next = std::make_unique<AfterPercentageState>(*this);
      break;
    case kWaitOperator:
      next = std::make_unique<WaitOperatorState>(*this);
      break;
    case kOperator:
      next = std::make_unique<OperatorState>(*this);
      break;
    case kOperand:
      next = std::make_unique<OperandState>(*this);
      break;
    case kOpenBracket:
      next = std::make_unique<OpenBracketState>(*this);
      break;
    case kCloseBracket:
      next = std::make_unique<CloseBracketState>(*this);
      break;
    default:
      // Thrown before state_ is touched, so the current state stays in place.
      throw core::Exception(u"An internal error occurred");
  }
  // The state asking for the change is still running: it is freed once it has returned.
  retired_.push_back(std::move(state_));
  state_ = std::move(next);
}

// Resets everything a former run may have left, including tokens_, whose content was moved out by
// Parse.
void InfixNotationParser::BeginParse() {
  parsingError_ = false;
  tokens_.clear();
  currentExpression_.clear();
  outerExpressions_.clear();
  ChangeState(kStart);
}

void InfixNotationParser::ParseCore(StringView notation) {
  size_t position = 0;
  while (position < notation.size()) {
    // One character may pass through several states before it is consumed. In "2+3" the plus is
    // read by ConstantState, AfterOperandState, WaitOperatorState and OperatorState, and only the
    // last returns true.
    const bool consumed = state_->ProcessChar(notation, position);
    retired_.clear();
    if (consumed) ++position;
  }
}

void InfixNotationParser::EndParse() {
  struct Cleanup {
    InfixNotationParser& parser;
    // Runs on a normal return and on a throw alike, so a failed parse leaves no partial tokens or
    // open brackets behind.
    ~Cleanup() {
      if (parser.parsingError_) parser.tokens_.clear();
      parser.currentExpression_.clear();
      parser.outerExpressions_.clear();
    }
  } cleanup{*this};
  PopAllOperations();
  // A saved outer expression means a bracket was never closed, as in "(2+3".
  if (!outerExpressions_.empty()) {
    parsingError_ = true;
    FieldFormatter::ThrowUnexpectedEndOfFormulaError();
  }
}

// Returns the tokens in postfix order, operands before their operation.
MathTokenList InfixNotationParser::Parse(StringView notation) {
  BeginParse();
  try {
    ParseCore(notation);
  } catch (...) {
    // The exception skipped the clearing in ParseCore. The state that threw has been left by now,
    // so it can be freed.
    retired_.clear();
    parsingError_ = true;
    try {
      EndParse();
    } catch (...) {  // the first error is the one reported
    }
    throw;
  }
  EndParse();
  return std::move(tokens_);
}

void InfixNotationParser::AddToken(std::shared_ptr<IMathToken> token) {
  tokens_.push_back(std::move(token));
}

// Needs a non-empty currentExpression_; AddOperation checks that first.
const IOperationBase& InfixNotationParser::PeekOperation() const {
  return *currentExpression_.back();
}

// Decides whether the waiting operation is emitted before the new one. At equal priority only a
// right-associative newcomer leaves it waiting. Grouped to the left, 8-3-2 becomes 8 3 - 2 - and
// gives 3; grouped to the right it would be 8 3 2 - - and give 7.
bool InfixNotationParser::ShouldPopOperation(const IOperationBase& operation) const {
  const OperationPriority top = PeekOperation().GetPriority();
  if (operation.GetAssociation() == Association::Right) return operation.GetPriority() < top;
  return top >= operation.GetPriority();
}

void InfixNotationParser::AddOperation(std::shared_ptr<IOperationBase> operation) {
  while (!currentExpression_.empty() && ShouldPopOperation(*operation)) {
    AddToken(std::move(currentExpression_.back()));
    currentExpression_.pop_back();
  }
  currentExpression_.push_back(std::move(operation));
}

// Emits the operations of the current bracket level from the newest to the oldest; those in
// outerExpressions_ stay untouched.
void InfixNotationParser::PopAllOperations() {
  while (!currentExpression_.empty()) {
    AddToken(std::move(currentExpression_.back()));
    currentExpression_.pop_back();
  }
}

// Sets the waiting operations aside so that those inside the bracket cannot pop them. For
// "2*(3+4)" the multiplication is saved here, CloseBracket emits the addition and restores it, and
// the tokens become 2 3 4 + *, which gives 14.
void InfixNotationParser::OpenBracket() {
  outerExpressions_.push_back(std::move(currentExpression_));
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  currentExpression_.clear();
}

void InfixNotationParser::CloseBracket() {
  PopAllOperations();
  // A closing bracket without an opening one, as in "2)", raises the same error as an unclosed
  // bracket.
  if (outerExpressions_.empty()) FieldFormatter::ThrowUnexpectedEndOfFormulaError();
  currentExpression_ = std::move(outerExpressions_.back());
  outerExpressions_.pop_back();
}

// Calculator.

MathTokenList MathematicalCalculator::ParseInfixNotation(StringView notation,
                                                         const CultureInfo& culture) {
  InfixNotationParser parser(culture);
  return parser.Parse(notation);
}

double MathematicalCalculator::Calculate(StringView notation, const CultureInfo& culture) {
  const MathTokenList tokens = ParseInfixNotation(notation, culture);
  OperandStack stack;
  // Constants are pushed, and an operation replaces its operands with its result. The casts rely
  // on the parser adding only Constant objects and operations to the list.
  for (const auto& token : tokens) {
    if (token->IsOperation())
      kOperationCalculators[static_cast<int>(
          static_cast<const IOperationBase&>(*token).GetOperationType())](stack);
    else
      stack.push_back(static_cast<const Constant&>(*token).Value());
  }
  // A single remaining value is its own sum, and an empty or blank notation yields 0 without an
  // error.
  double sum = 0;
  for (double value : stack) sum += value;
  return sum;
}

}  // namespace qv::wp
