// The PostScript calculator.
#include "pdf/model/imaging/postscript_calculator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace qv::pdf {

namespace calculator_detail {

// Turns a braced calculator program into a flat list of instructions and runs that list on a stack
// of numbers and booleans. Compile skips leading space, checks the opening brace and hands over to
// CompileProcedure, which calls itself for a nested brace and appends to the shared program_.
// Conditionals become jumps to higher indices, so the loop in Evaluate needs no call stack and
// comes to an end. Evaluate changes no member and keeps its stack local to the call; its results
// mean something only after Compile has succeeded.
bool IsCalculatorSpace(uint8_t c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

// A value on the stack: a number (integer or real) or a boolean.
struct CalculatorValue {
  // A boolean is held here as 1 or 0, so one comparison of this field serves eq and ne for both
  // kinds.
  double Number = 0;
  // Tracks the type, not the value: 4.0 stays real until cvi marks it as an integer. The operators
  // idiv, mod, bitshift, copy, index and roll reject operands without this flag.
  bool IsInteger = false;
  bool IsBoolean = false;
};

}  // namespace calculator_detail

namespace cd = calculator_detail;

// Discards the former program first, so a failed call leaves the object empty and not compiled.
// Bytes after the brace that closes the outer procedure are not looked at.
bool PDFPostScriptCalculator::Compile(std::span<const uint8_t> code) {
  program_.clear();
  compiled_ = false;
  size_t position = 0;
  while (position < code.size() && cd::IsCalculatorSpace(code[position])) ++position;
  if (position >= code.size() || code[position] != '{') return false;
  ++position;
  if (!CompileProcedure(code, position, 0)) {
    // Instructions may already have been appended when the error is met, so the partial program is
    // dropped.
    program_.clear();
    return false;
  }
  compiled_ = true;
  return true;
}

// Compiles up to the closing brace. A nested procedure must be followed by "if", or by
// a second procedure and "ifelse": they become a conditional jump over the first body
// (and a jump over the second).
bool PDFPostScriptCalculator::CompileProcedure(std::span<const uint8_t> code, size_t& position,
                                               int32_t depth) {
  // Built once and shared by the recursion and by all calculators. The names "if" and "ifelse" are
  // absent because they are resolved into jumps below.
  static const std::unordered_map<std::string, Op> kOperators = {{"abs", Op::Abs},
                                                                 {"add", Op::Add},
                                                                 {"atan", Op::Atan},
                                                                 {"ceiling", Op::Ceiling},
                                                                 {"cos", Op::Cos},
                                                                 {"cvi", Op::Cvi},
                                                                 {"cvr", Op::Cvr},
                                                                 {"div", Op::Div},
                                                                 {"exp", Op::Exp},
                                                                 {"floor", Op::Floor},
                                                                 {"idiv", Op::Idiv},
                                                                 {"ln", Op::Ln},
                                                                 {"log", Op::Log},
                                                                 {"mod", Op::Mod},
                                                                 {"mul", Op::Mul},
                                                                 {"neg", Op::Neg},
                                                                 {"round", Op::Round},
                                                                 {"sin", Op::Sin},
                                                                 {"sqrt", Op::Sqrt},
                                                                 {"sub", Op::Sub},
                                                                 {"truncate", Op::Truncate},
                                                                 {"and", Op::And},
                                                                 {"bitshift", Op::Bitshift},
                                                                 {"eq", Op::Eq},
                                                                 {"false", Op::False},
                                                                 {"ge", Op::Ge},
                                                                 {"gt", Op::Gt},
                                                                 {"le", Op::Le},
                                                                 {"lt", Op::Lt},
                                                                 {"ne", Op::Ne},
                                                                 {"not", Op::Not},
                                                                 {"or", Op::Or},
                                                                 {"true", Op::True},
                                                                 {"xor", Op::Xor},
                                                                 {"copy", Op::Copy},
                                                                 {"dup", Op::Dup},
                                                                 {"exch", Op::Exch},
                                                                 {"index", Op::Index},
                                                                 {"pop", Op::Pop},
                                                                 {"roll", Op::Roll}};
  // Bounds the recursion: the outer procedure has depth 0, so 64 levels may be nested in it and
  // one more fails the compilation.
  if (depth > 64) return false;
  // Start of the procedures met since the last operator: (jump instruction index).
  std::vector<size_t> pending;
  for (;;) {
    while (position < code.size() && cd::IsCalculatorSpace(code[position])) ++position;
    if (position >= code.size()) return false;
    const uint8_t c = code[position];
    if (c == '}') {
      ++position;
      // A procedure left without its operator, as in { 1 { 2 } }, makes the enclosing one invalid.
      return pending.empty();
    }
    if (c == '{') {
      ++position;
      // A placeholder jump over the body, patched by "if" or "ifelse".
      pending.push_back(program_.size());
      program_.push_back({Op::JumpIfFalse});
      if (!CompileProcedure(code, position, depth + 1)) return false;
      continue;
    }
    std::string token;
    // A brace ends a token as a space does, so "dup{" gives dup and leaves the brace for the next
    // turn.
    while (position < code.size() && !cd::IsCalculatorSpace(code[position]) &&
           code[position] != '{' && code[position] != '}')
      token.push_back(static_cast<char>(code[position++]));
    if (token == "if") {
      if (pending.size() != 1) return false;
      // The target is the index after the body. In { dup 0 lt { neg } if } the placeholder is
      // instruction 3 and neg is 4, so a false test goes on at 5, the end of the program.
      program_[pending[0]].Value = static_cast<double>(program_.size());
      pending.clear();
      continue;
    }
    if (token == "ifelse") {
      if (pending.size() != 2) return false;
      // The first body ends in a jump over the second; the test jumps to the second.
      const size_t second = pending[1];
      // The placeholder in front of the second body is reused as the end of the first. In { true {
      // 1 } { 2 } ifelse } instruction 1 jumps to 4 when the test is false, and instruction 3,
      // reached after pushing 1, jumps to 5.
      program_[second].Code = Op::Jump;
      program_[pending[0]].Value = static_cast<double>(second + 1);
      program_[second].Value = static_cast<double>(program_.size());
      pending.clear();
      continue;
    }
    // Only another procedure, "if" or "ifelse" may follow a procedure; a different token fails
    // here.
    if (!pending.empty()) return false;
    if (const auto it = kOperators.find(token); it != kOperators.end()) {
      program_.push_back({it->second});
      continue;
    }
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    // The number must take up the whole token, which turns away unknown names, and infinities and
    // NaN are refused so that the program holds finite constants.
    if (token.empty() || !end || *end != 0 || !std::isfinite(value)) return false;
    // A point or an exponent makes a real: 3 is an integer, 3.0 and 3e0 are not.
    const bool isInteger = token.find_first_of(".eE") == std::string::npos;
    program_.push_back({Op::Push, value, isInteger});
  }
}

// A failure and a program that leaves nothing both give an empty vector. With no instructions, as
// after a failed Compile, up to kMaxStack inputs come back unchanged, so callers have to ask
// IsCompiled first.
std::vector<double> PDFPostScriptCalculator::Evaluate(std::span<const double> inputs) const {
  std::vector<cd::CalculatorValue> stack;
  stack.reserve(kMaxStack);
  for (const double input : inputs) {
    if (stack.size() >= kMaxStack) return {};
    // Inputs enter as reals even when they are whole, so a program has to apply cvi before it uses
    // them with idiv, mod or index.
    stack.push_back({input, false, false});
  }
  const auto pop = [&](cd::CalculatorValue& value) {
    if (stack.empty()) return false;
    value = stack.back();
    stack.pop_back();
    return true;
  };
  const auto push = [&](cd::CalculatorValue value) {
    if (stack.size() >= kMaxStack) return false;
    // Overflow and undefined powers become 0 and do not stop the program: 0 -1 exp would be
    // infinite and leaves 0.
    if (!value.IsBoolean && !std::isfinite(value.Number)) value.Number = 0;
    stack.push_back(value);
    return true;
  };
  const auto number = [](double v, bool integer) { return cd::CalculatorValue{v, integer, false}; };
  const auto boolean = [](bool v) { return cd::CalculatorValue{v ? 1.0 : 0.0, false, true}; };
  for (size_t pc = 0; pc < program_.size(); ++pc) {
    const Instruction& in = program_[pc];
    cd::CalculatorValue a, b;
    bool ok = true;
    switch (in.Code) {
      case Op::Push:
        ok = push(number(in.Value, in.IsInteger));
        break;
      case Op::PushBool:
        ok = push(boolean(in.Value != 0));
        break;
      case Op::Jump:
        // One less than the target, because the loop header adds one before the next instruction
        // is fetched.
        pc = static_cast<size_t>(in.Value) - 1;
        break;
      case Op::JumpIfFalse:
        // The test must be a boolean; a number, even 0 or 1, fails the run. The value is consumed
        // on both paths.
        ok = pop(a) && a.IsBoolean;
        if (ok && a.Number == 0) pc = static_cast<size_t>(in.Value) - 1;
        break;
      case Op::True:
        ok = push(boolean(true));
        break;
      case Op::False:
        ok = push(boolean(false));
        break;
      case Op::Abs:
      case Op::Neg:
      case Op::Ceiling:
      case Op::Floor:
      case Op::Round:
      case Op::Truncate:
      case Op::Cvi:
      case Op::Cvr:
      case Op::Sqrt:
      case Op::Sin:
      case Op::Cos:
      case Op::Ln:
      case Op::Log:
        // One pop and one push serve this whole group. The operators that change only a.Number
        // keep the operand's type, so 2.5 floor is the real 2.
        ok = pop(a) && !a.IsBoolean;
        if (!ok) break;
        switch (in.Code) {
          case Op::Abs:
            a.Number = std::fabs(a.Number);
            break;
          case Op::Neg:
            a.Number = -a.Number;
            break;
          case Op::Ceiling:
            a.Number = std::ceil(a.Number);
            break;
          case Op::Floor:
            a.Number = std::floor(a.Number);
            break;
          case Op::Round:
            // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2, where std::round
            // would give -3.
            a.Number = std::floor(a.Number + 0.5);
            break;
          case Op::Truncate:
            a.Number = std::trunc(a.Number);
            break;
          case Op::Cvi:
            a = number(std::trunc(a.Number), true);
            break;
          case Op::Cvr:
            a.IsInteger = false;
            break;
          case Op::Sqrt:
            ok = a.Number >= 0;
            a = number(std::sqrt(a.Number), false);
            break;
          case Op::Sin:
            a = number(std::sin(a.Number * M_PI / 180), false);
            break;
          case Op::Cos:
            a = number(std::cos(a.Number * M_PI / 180), false);
            break;
          case Op::Ln:
            ok = a.Number > 0;
            a = number(std::log(a.Number), false);
            break;
          case Op::Log:
            ok = a.Number > 0;
            a = number(std::log10(a.Number), false);
            break;
          default:
            break;
        }
        ok = ok && push(a);
        break;
      case Op::Add:
      case Op::Sub:
      case Op::Mul:
      case Op::Div:
      case Op::Idiv:
      case Op::Mod:
      case Op::Exp:
      case Op::Atan:
        // The right operand lies on top and is popped first: in 7 2 sub, b is 2 and a is 7.
        ok = pop(b) && pop(a) && !a.IsBoolean && !b.IsBoolean;
        if (!ok) break;
        switch (in.Code) {
          case Op::Add:
            a = number(a.Number + b.Number, a.IsInteger && b.IsInteger);
            break;
          case Op::Sub:
            a = number(a.Number - b.Number, a.IsInteger && b.IsInteger);
            break;
          case Op::Mul:
            a = number(a.Number * b.Number, a.IsInteger && b.IsInteger);
            break;
          case Op::Div:
            // A zero divisor fails the run. The quotient is real even when it is whole, so 4 2 div
            // cannot serve as an index without cvi.
            ok = b.Number != 0;
            a = number(ok ? a.Number / b.Number : 0, false);
            break;
          case Op::Idiv:
          case Op::Mod: {
            ok = a.IsInteger && b.IsInteger && std::trunc(b.Number) != 0;
            if (!ok) break;
            const auto x = static_cast<int64_t>(a.Number);
            const auto y = static_cast<int64_t>(b.Number);
            // Both operations cut towards zero, and the remainder takes the sign of the dividend:
            // -7 2 idiv gives -3 and -7 2 mod gives -1.
            a = number(static_cast<double>(in.Code == Op::Idiv ? x / y : x % y), true);
            break;
          }
          case Op::Exp:
            a = number(std::pow(a.Number, b.Number), false);
            break;
          case Op::Atan: {
            double angle = std::atan2(a.Number, b.Number) * 180 / M_PI;
            // atan2 answers between -180 and 180 degrees; negative angles are moved up by a full
            // turn, so -1 0 atan gives 270.
            if (angle < 0) angle += 360;
            a = number(angle, false);
            break;
          }
          default:
            break;
        }
        ok = ok && push(a);
        break;
      case Op::Eq:
      case Op::Ne:
        // Comparing a number with a boolean fails the run, while an integer and a real compare by
        // value: 1 1.0 eq is true.
        ok = pop(b) && pop(a) && a.IsBoolean == b.IsBoolean;
        ok = ok && push(boolean((a.Number == b.Number) == (in.Code == Op::Eq)));
        break;
      case Op::Ge:
      case Op::Gt:
      case Op::Le:
      case Op::Lt:
        ok = pop(b) && pop(a) && !a.IsBoolean && !b.IsBoolean;
        if (!ok) break;
        ok = push(boolean(in.Code == Op::Ge   ? a.Number >= b.Number
                          : in.Code == Op::Gt ? a.Number > b.Number
                          : in.Code == Op::Le ? a.Number <= b.Number
                                              : a.Number < b.Number));
        break;
      case Op::And:
      case Op::Or:
      case Op::Xor:
        // Two booleans give a boolean, two integers are combined bit by bit, and a real or a mixed
        // pair fails: 6 3 and gives 2, 6 3 xor gives 5.
        ok = pop(b) && pop(a) && a.IsBoolean == b.IsBoolean;
        if (!ok) break;
        if (a.IsBoolean) {
          const bool x = a.Number != 0, y = b.Number != 0;
          ok = push(boolean(in.Code == Op::And ? x && y : in.Code == Op::Or ? x || y : x != y));
        } else {
          ok = a.IsInteger && b.IsInteger;
          const auto x = static_cast<int64_t>(a.Number), y = static_cast<int64_t>(b.Number);
          ok = ok && push(number(static_cast<double>(in.Code == Op::And  ? x & y
                                                     : in.Code == Op::Or ? x | y
                                                                         : x ^ y),
                                 true));
        }
        break;
      case Op::Not:
        ok = pop(a);
        if (!ok) break;
        // Logical for a boolean, bitwise for an integer: 5 not gives -6. A real fails.
        ok = a.IsBoolean
                 ? push(boolean(a.Number == 0))
                 : a.IsInteger &&
                       push(number(static_cast<double>(~static_cast<int64_t>(a.Number)), true));
        break;
      case Op::Bitshift: {
        ok = pop(b) && pop(a) && a.IsInteger && b.IsInteger;
        if (!ok) break;
        const auto x = static_cast<int64_t>(a.Number);
        const auto shift = static_cast<int64_t>(b.Number);
        const int64_t value =
            shift >= 0 ? (shift < 63 ? x << shift : 0) : (shift > -63 ? x >> -shift : 0);
        // The result is cut to 32 bits with a sign: 1 31 bitshift gives -2147483648 and 1 32
        // bitshift gives 0.
        ok = push(number(static_cast<double>(static_cast<int32_t>(value)), true));
        break;
      }
      case Op::Dup:
        ok = !stack.empty() && push(stack.back());
        break;
      case Op::Exch:
        ok = stack.size() >= 2;
        if (ok) std::swap(stack[stack.size() - 1], stack[stack.size() - 2]);
        break;
      case Op::Pop:
        ok = pop(a);
        break;
      case Op::Copy: {
        // The count is popped before it is compared with the depth, so 1 2 2 copy is allowed and
        // leaves 1 2 1 2.
        ok =
            pop(a) && a.IsInteger && a.Number >= 0 && a.Number <= static_cast<double>(stack.size());
        if (!ok) break;
        const auto n = static_cast<size_t>(a.Number);
        const size_t start = stack.size() - n;
        // The pushes add above the copied entries, so the positions counted from start stay valid
        // while the stack grows.
        for (size_t i = 0; i < n && ok; ++i) ok = push(stack[start + i]);
        break;
      }
      case Op::Index: {
        // Counts from the top once the argument is gone: 0 index repeats the top entry as dup
        // does.
        ok = pop(a) && a.IsInteger && a.Number >= 0 && a.Number < static_cast<double>(stack.size());
        if (ok) ok = push(stack[stack.size() - 1 - static_cast<size_t>(a.Number)]);
        break;
      }
      case Op::Roll: {
        ok = pop(b) && pop(a) && a.IsInteger && b.IsInteger && a.Number >= 0 &&
             a.Number <= static_cast<double>(stack.size());
        if (!ok) break;
        const auto n = static_cast<int64_t>(a.Number);
        // There is nothing to move, and the remainder below needs a divisor other than zero.
        if (n == 0) break;
        int64_t j = static_cast<int64_t>(b.Number) % n;
        // The C++ remainder keeps the sign of the dividend; adding n turns a downward roll into
        // the equal upward one, -1 of 3 into 2.
        if (j < 0) j += n;
        // The top j entries go below the other n - j: 1 2 3 followed by 3 1 roll gives 3 1 2, and
        // by 3 -1 roll gives 2 3 1.
        std::rotate(stack.end() - n, stack.end() - j, stack.end());
        break;
      }
    }
    if (!ok) return {};
  }
  std::vector<double> result;
  result.reserve(stack.size());
  // The type is lost here: a boolean leaves as 1 or 0.
  for (const cd::CalculatorValue& value : stack) result.push_back(value.Number);
  return result;
}

}  // namespace qv::pdf
