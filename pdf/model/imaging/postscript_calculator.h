// The PostScript calculator of type 4 functions: exactly the operators of ISO 32000-1
// §7.10.5, compiled once into a flat program in which "if" and "ifelse" are jumps, run
// on a stack of its own for each evaluation. There are no loops, and the stack holds
// at most 100 entries, so every program ends in a bounded number of steps.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/strings.h"

namespace qv::pdf {

class PDFPostScriptCalculator {
 public:
  static constexpr size_t kMaxStack = 100;

  // Compiles the program text ("{ ... }"); false when it is not one braced procedure
  // of known operators, numbers and nested procedures for "if" and "ifelse".
  bool Compile(std::span<const uint8_t> code);
  bool IsCompiled() const { return compiled_; }
  // Runs the program over the inputs and returns what it leaves, bottom first; empty
  // when it fails (a stack overflow or underflow, a type error).
  std::vector<double> Evaluate(std::span<const double> inputs) const;

 private:
  enum class Op : uint8_t {
    Push,
    PushBool,
    Jump,
    JumpIfFalse,
    Abs,
    Add,
    Atan,
    Ceiling,
    Cos,
    Cvi,
    Cvr,
    Div,
    Exp,
    Floor,
    Idiv,
    Ln,
    Log,
    Mod,
    Mul,
    Neg,
    Round,
    Sin,
    Sqrt,
    Sub,
    Truncate,
    And,
    Bitshift,
    Eq,
    False,
    Ge,
    Gt,
    Le,
    Lt,
    Ne,
    Not,
    Or,
    True,
    Xor,
    Copy,
    Dup,
    Exch,
    Index,
    Pop,
    Roll
  };
  struct Instruction {
    Op Code;
    double Value = 0;  // the number pushed, or the jump target
    bool IsInteger = false;
  };

  bool CompileProcedure(std::span<const uint8_t> code, size_t& position, int32_t depth);

  std::vector<Instruction> program_;
  bool compiled_ = false;
};

}  // namespace qv::pdf
