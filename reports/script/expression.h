// One expression as a tree of nodes: operands and operators arrive in source order and
// are arranged by priority as they come, brackets are removed, then the static kinds are
// computed and tested once (Finalize). Evaluation computes with the Variant rules.
#pragma once

#include <memory>

#include "reports/script/items.h"

namespace qv::script {

enum class OperatorType : uint8_t {
  opNone,
  opLeftBracket,
  opRightBracket,
  opGreat,
  opLess,
  opLessEq,
  opGreatEq,
  opNonEq,
  opEq,
  opIn,
  opIs,
  opPlus,
  opMinus,
  opOr,
  opXor,
  opMul,
  opDivFloat,
  opDivInt,
  opMod,
  opAnd,
  opShl,
  opShr,
  opNot,
  opUnMinus,
};

// A node: an operand (a constant, a designator, a set) or an operator with its children.
struct ExpressionNode {
  ExpressionNode() = default;
  ExpressionNode(const ExpressionNode&) = delete;
  ExpressionNode& operator=(const ExpressionNode&) = delete;
  // Frees the subtree without recursion, so a very deep tree cannot exhaust the stack.
  ~ExpressionNode();

  enum class NodeKind : uint8_t { Operand, Designator, Set, Operator };
  NodeKind Kind = NodeKind::Operand;
  OperatorType Op = OperatorType::opNone;
  bool StrCat = false;        // "strcat": joins texts when the left value is one
  bool OptimizeBool = false;  // "and" and "or" of Booleans evaluate lazily
  int8_t Priority = 0;
  VarType Typ = VarType::fvtVariant;
  String TypeName;
  String SourcePos;
  Variant Value;                       // an operand's constant
  std::unique_ptr<Designator> Dsgn;    // a designator operand
  CustomVariable* Var = nullptr;       // the variable itself, or the designator
  std::unique_ptr<SetExpression> Set;  // a set operand
  std::unique_ptr<ExpressionNode> Left, Right;
  ExpressionNode* Parent = nullptr;

  Variant Evaluate() const;
};

class Expression : public CustomVariable {
 public:
  explicit Expression(Script* script);
  ~Expression() override;

  void AddConst(const Variant& value);
  // A class-kind constant (nil as a default) counts as a Variant.
  void AddConstWithType(const Variant& value, VarType typ);
  void AddDesignator(std::unique_ptr<Designator> designator);
  void AddSet(std::unique_ptr<SetExpression> set);
  // Operator texts as the tree writes them ("+", "div", "unminus", "(" ...).
  void AddOperator(StringView op);
  // Kinds bottom-up; answers the source position of the first type error, or empty.
  // A tree deeper than the limit is refused as "Expression too complex" (thrown).
  String Finalize();

  // The position noted on the nodes that follow.
  void SetCurrentPos(String pos) { currentPos_ = std::move(pos); }
  const String& Source() const { return source_; }
  void SetSource(String s) { source_ = std::move(s); }

  Variant GetValue() override;
  // Written through the root's designator (to write back variable parameters).
  void SetValue(const Variant& v) override;
  // x := x op e becomes x op= e: answers the modificator (" " for none).
  char16_t Optimize(Designator& target);
  // The operand item when the whole expression is one operand (the variable itself for a
  // plain variable), else null.
  CustomVariable* SingleItem() const;
  ExpressionNode* Root() const { return node_.get(); }

 private:
  void Attach(std::unique_ptr<ExpressionNode> n);

  std::unique_ptr<ExpressionNode> node_;
  ExpressionNode* curNode_;
  String source_;
  String currentPos_;
};

}  // namespace qv::script
