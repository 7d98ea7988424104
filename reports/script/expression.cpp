// Expressions: the arrangement by priority as operands and operators arrive, bracket
// removal, the kind rules of Finalize, the x := x op e optimisation and evaluation.
#include "reports/script/expression.h"

#include "platform/components/persistent.h"
#include "platform/components/type_info.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/bindings.h"
#include "reports/script/messages.h"
#include "reports/script/script.h"

namespace qv::script {

namespace fd = report::foundation;
using Node = ExpressionNode;
using NodeKind = ExpressionNode::NodeKind;

namespace script_expression {

struct OperatorEntry {
  const char16_t* Text;
  OperatorType Op;
  int8_t Priority;
};

constexpr OperatorEntry kOperators[] = {
    {u"(", OperatorType::opLeftBracket, 6}, {u")", OperatorType::opRightBracket, 5},
    {u">", OperatorType::opGreat, 4},       {u"<", OperatorType::opLess, 4},
    {u"<=", OperatorType::opLessEq, 4},     {u">=", OperatorType::opGreatEq, 4},
    {u"<>", OperatorType::opNonEq, 4},      {u"=", OperatorType::opEq, 4},
    {u"in", OperatorType::opIn, 4},         {u"is", OperatorType::opIs, 4},
    {u"+", OperatorType::opPlus, 3},        {u"strcat", OperatorType::opPlus, 3},
    {u"-", OperatorType::opMinus, 3},       {u"or", OperatorType::opOr, 3},
    {u"xor", OperatorType::opXor, 3},       {u"*", OperatorType::opMul, 2},
    {u"/", OperatorType::opDivFloat, 2},    {u"div", OperatorType::opDivInt, 2},
    {u"mod", OperatorType::opMod, 2},       {u"and", OperatorType::opAnd, 2},
    {u"shl", OperatorType::opShl, 2},       {u"shr", OperatorType::opShr, 2},
    {u"not", OperatorType::opNot, 1},       {u"unminus", OperatorType::opUnMinus, 1},
};

bool IsComparison(OperatorType op) {
  return op >= OperatorType::opGreat && op <= OperatorType::opEq;
}

void AttachChild(Node* parent, std::unique_ptr<Node> child) {
  child->Parent = parent;
  if (!parent->Left)
    parent->Left = std::move(child);
  else
    parent->Right = std::move(child);
}

// The owning slot of a node in its parent.
std::unique_ptr<Node>& SlotOf(Node* n) {
  return n->Parent->Left.get() == n ? n->Parent->Left : n->Parent->Right;
}

bool ExpressionAssignable(VarType l, VarType r) {
  if (l == VarType::fvtInt && r == VarType::fvtFloat) return true;
  return KindAssignable(l, r);
}

// The class description test of "is": the object's class is the named class or
// descends from it.
bool ObjectIsA(Script* script, HostObject* object, const String& className) {
  if (!object) return false;
  const String own = object->ClassName();
  if (ClassVariable* cls = script ? script->FindClass(own) : nullptr)
    return cls->InheritsFrom(className);
  if (auto* p = dynamic_cast<platform::components::Persistent*>(object))
    for (const platform::components::ClassInfo* c = &p->GetClassInfo(); c; c = c->Parent())
      if (core::AsciiEqualsIgnoreCase(c->Name(), className)) return true;
  return core::AsciiEqualsIgnoreCase(own, className);
}

fd::VariantOp BinaryOf(OperatorType op) {
  switch (op) {
    case OperatorType::opPlus:
      return fd::VariantOp::Add;
    case OperatorType::opMinus:
      return fd::VariantOp::Subtract;
    case OperatorType::opMul:
      return fd::VariantOp::Multiply;
    case OperatorType::opDivFloat:
      return fd::VariantOp::Divide;
    case OperatorType::opDivInt:
      return fd::VariantOp::IntDivide;
    case OperatorType::opMod:
      return fd::VariantOp::Modulus;
    case OperatorType::opAnd:
      return fd::VariantOp::And;
    case OperatorType::opOr:
      return fd::VariantOp::Or;
    case OperatorType::opXor:
      return fd::VariantOp::Xor;
    case OperatorType::opShl:
      return fd::VariantOp::Shl;
    default:
      return fd::VariantOp::Shr;
  }
}

}  // namespace script_expression

using script_expression::AttachChild;
using script_expression::BinaryOf;
using script_expression::ExpressionAssignable;
using script_expression::IsComparison;
using script_expression::kOperators;
using script_expression::ObjectIsA;
using script_expression::OperatorEntry;
using script_expression::SlotOf;

ExpressionNode::~ExpressionNode() {
  std::vector<std::unique_ptr<ExpressionNode>> pending;
  if (Left) pending.push_back(std::move(Left));
  if (Right) pending.push_back(std::move(Right));
  while (!pending.empty()) {
    std::unique_ptr<ExpressionNode> n = std::move(pending.back());
    pending.pop_back();
    if (n->Left) pending.push_back(std::move(n->Left));
    if (n->Right) pending.push_back(std::move(n->Right));
  }
}

Variant ExpressionNode::Evaluate() const {
  switch (Kind) {
    case NodeKind::Operand:
      return Value;
    case NodeKind::Designator:
      return Var->GetValue();
    case NodeKind::Set:
      return Set->GetValue();
    case NodeKind::Operator:
      break;
  }
  auto leftValue = [&] { return Left ? Left->Evaluate() : Variant::Null(); };
  auto rightValue = [&] { return Right ? Right->Evaluate() : Variant::Null(); };
  switch (Op) {
    case OperatorType::opNone:
    case OperatorType::opLeftBracket:
    case OperatorType::opRightBracket:
      return leftValue();
    case OperatorType::opNot:
      return fd::VarNot(leftValue());
    case OperatorType::opUnMinus:
      return fd::VarNegate(leftValue());
    case OperatorType::opAnd:
    case OperatorType::opOr:
      if (OptimizeBool) {
        Variant l = leftValue();
        const bool b = fd::VarToBool(l);
        if (Op == OperatorType::opAnd ? !b : b) return l;
        return rightValue();
      }
      break;
    case OperatorType::opIn: {
      const Variant l = leftValue();
      if (Right && Right->Kind == NodeKind::Set) return Variant(Right->Set->Check(l));
      const Variant r = rightValue();
      if (!r.IsArray()) return Variant(fd::VarEquals(l, r));
      const auto& items = r.AsArray();
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].IsNull()) continue;
        if (fd::VarEquals(l, items[i])) return Variant(true);
        if (i + 2 < items.size() && items[i + 1].IsNull()) {
          if (fd::VarCompare(items[i], l) != fd::VariantRelation::Greater &&
              fd::VarCompare(l, items[i + 2]) != fd::VariantRelation::Greater)
            return Variant(true);
          i += 2;
        }
      }
      return Variant(false);
    }
    case OperatorType::opIs: {
      HostObject* object = ObjectOfValue(leftValue());
      if (!Right || Right->Kind != NodeKind::Designator || !Right->Dsgn ||
          Right->Dsgn->Count() == 0)
        return Variant(false);
      CustomVariable* cls = Right->Dsgn->GetItem(Right->Dsgn->Count() - 1)->Ref;
      return Variant(ObjectIsA(Right->Dsgn->Program(), object, cls->Name()));
    }
    default:
      break;
  }
  const Variant l = leftValue();
  const Variant r = rightValue();
  if (IsComparison(Op)) {
    const fd::VariantRelation rel = fd::VarCompare(l, r);
    switch (Op) {
      case OperatorType::opGreat:
        return Variant(rel == fd::VariantRelation::Greater);
      case OperatorType::opLess:
        return Variant(rel == fd::VariantRelation::Less);
      case OperatorType::opLessEq:
        return Variant(rel != fd::VariantRelation::Greater);
      case OperatorType::opGreatEq:
        return Variant(rel != fd::VariantRelation::Less);
      case OperatorType::opNonEq:
        return Variant(rel != fd::VariantRelation::Equal);
      default:
        return Variant(rel == fd::VariantRelation::Equal);
    }
  }
  if (StrCat && l.IsText()) return Variant(l.AsString() + fd::VarToText(r));
  return fd::VarBinary(BinaryOf(Op), l, r);
}

Expression::Expression(Script*) : CustomVariable(String(), VarType::fvtVariant, String()) {
  kind_ = ItemKind::Expression;
  node_ = std::make_unique<Node>();
  node_->Kind = NodeKind::Operator;
  node_->Op = OperatorType::opNone;
  node_->Priority = 7;
  curNode_ = node_.get();
}

Expression::~Expression() = default;

void Expression::Attach(std::unique_ptr<Node> n) {
  n->SourcePos = currentPos_;
  Node* raw = n.get();
  AttachChild(curNode_, std::move(n));
  curNode_ = raw;
}

void Expression::AddConst(const Variant& value) {
  auto n = std::make_unique<Node>();
  n->Value = value;
  switch (value.Type()) {
    case core::VariantType::Boolean:
      n->Typ = VarType::fvtBool;
      break;
    case core::VariantType::Single:
    case core::VariantType::Double:
    case core::VariantType::Currency:
      n->Typ = VarType::fvtFloat;
      break;
    case core::VariantType::Int64:
      n->Typ = VarType::fvtInt64;
      break;
    case core::VariantType::String:
    case core::VariantType::ByteString:
      n->Typ = VarType::fvtString;
      break;
    case core::VariantType::Null:
    case core::VariantType::Empty:
    case core::VariantType::Array:
    case core::VariantType::Date:
      n->Typ = VarType::fvtVariant;
      break;
    default:
      n->Typ = VarType::fvtInt;
      break;
  }
  Attach(std::move(n));
}

void Expression::AddConstWithType(const Variant& value, VarType typ) {
  AddConst(value);
  curNode_->Typ = typ == VarType::fvtClass ? VarType::fvtVariant : curNode_->Typ;
  if (value.IsNull()) curNode_->Typ = VarType::fvtVariant;
}

void Expression::AddDesignator(std::unique_ptr<Designator> designator) {
  auto n = std::make_unique<Node>();
  n->Kind = NodeKind::Designator;
  n->Typ = designator->Typ();
  n->TypeName = designator->TypeName();
  n->Var =
      designator->DKind() == DesignatorKind::dkVariable ? designator->RefItem() : designator.get();
  n->Dsgn = std::move(designator);
  Attach(std::move(n));
}

void Expression::AddSet(std::unique_ptr<SetExpression> set) {
  auto n = std::make_unique<Node>();
  n->Kind = NodeKind::Set;
  n->Typ = VarType::fvtVariant;
  n->Set = std::move(set);
  Attach(std::move(n));
}

void Expression::AddOperator(StringView op) {
  const OperatorEntry* entry = nullptr;
  for (const OperatorEntry& e : kOperators)
    if (core::AsciiEqualsIgnoreCase(op, e.Text)) {
      entry = &e;
      break;
    }
  if (!entry) return;
  auto n = std::make_unique<Node>();
  n->Kind = NodeKind::Operator;
  n->Op = entry->Op;
  n->Priority = entry->Priority;
  n->StrCat = core::AsciiEqualsIgnoreCase(op, u"strcat");
  n->SourcePos = currentPos_;
  if (entry->Op == OperatorType::opLeftBracket || entry->Op == OperatorType::opNot ||
      entry->Op == OperatorType::opUnMinus) {
    Node* raw = n.get();
    AttachChild(curNode_, std::move(n));
    curNode_ = raw;
    return;
  }
  if (entry->Op == OperatorType::opRightBracket) {
    Node* b = curNode_;
    while (b->Parent && b->Priority <= 5) b = b->Parent;
    if (b->Op != OperatorType::opLeftBracket || !b->Parent) return;
    std::unique_ptr<Node> content = std::move(b->Left);
    std::unique_ptr<Node>& slot = SlotOf(b);
    Node* parent = b->Parent;
    if (content) {
      content->Parent = parent;
      curNode_ = content.get();
      slot = std::move(content);  // frees the bracket node
    } else {
      curNode_ = parent;
      slot.reset();
    }
    return;
  }
  if (curNode_ == node_.get()) {
    Node* raw = n.get();
    AttachChild(curNode_, std::move(n));
    curNode_ = raw;
    return;
  }
  Node* c;
  Node* s;
  if (curNode_->Op == OperatorType::opLeftBracket && curNode_->Kind == NodeKind::Operator) {
    c = curNode_;
    s = nullptr;
  } else {
    c = curNode_->Parent;
    s = curNode_;
  }
  while (c->Parent && n->Priority >= c->Priority) {
    s = c;
    c = c->Parent;
  }
  Node* raw = n.get();
  if (s) {
    std::unique_ptr<Node>& slot = SlotOf(s);
    std::unique_ptr<Node> detached = std::move(slot);
    n->Parent = c;
    detached->Parent = raw;
    n->Left = std::move(detached);
    slot = std::move(n);
  } else {
    AttachChild(c, std::move(n));
  }
  curNode_ = raw;
}

String Expression::Finalize() {
  if (node_->Op == OperatorType::opNone && node_->Kind == NodeKind::Operator) {
    std::unique_ptr<Node> root = std::move(node_->Left);
    if (!root) {
      root = std::make_unique<Node>();
      root->Value = Variant::Null();
      root->Typ = VarType::fvtVariant;
    }
    root->Parent = nullptr;
    node_ = std::move(root);
    curNode_ = node_.get();
  }
  // Post-order without recursion, so a deep tree is measured before anything recurses.
  const int32_t maxDepth = GetScriptLimits().MaxExpressionDepth;
  String errorAt;
  struct Visit {
    Node* N;
    int32_t Depth;
    bool Done;
  };
  std::vector<Visit> stack{{node_.get(), 1, false}};
  while (!stack.empty()) {
    Visit v = stack.back();
    stack.pop_back();
    if (v.Depth > maxDepth) RaiseScriptError(msg::kExpressionTooComplex);
    Node* n = v.N;
    if (n->Kind != NodeKind::Operator) continue;
    if (!v.Done) {
      stack.push_back({n, v.Depth, true});
      if (n->Right) stack.push_back({n->Right.get(), v.Depth + 1, false});
      if (n->Left) stack.push_back({n->Left.get(), v.Depth + 1, false});
      continue;
    }
    const VarType l = n->Left ? n->Left->Typ : VarType::fvtVariant;
    const VarType r = n->Right ? n->Right->Typ : VarType::fvtVariant;
    const OperatorType op = n->Op;
    if (l == VarType::fvtBool && r == VarType::fvtBool) n->OptimizeBool = true;
    bool error = false;
    if (!(op == OperatorType::opIs && l == VarType::fvtClass && r == VarType::fvtClass)) {
      if (!n->StrCat && !ExpressionAssignable(l, r)) error = true;
      if (l == VarType::fvtBool && op != OperatorType::opNonEq && op != OperatorType::opEq &&
          op != OperatorType::opOr && op != OperatorType::opXor && op != OperatorType::opAnd &&
          op != OperatorType::opNot)
        error = true;
      if ((l == VarType::fvtChar || l == VarType::fvtString) && !IsComparison(op) &&
          op != OperatorType::opPlus && op != OperatorType::opIn)
        error = true;
      if ((l == VarType::fvtClass || l == VarType::fvtArray) && op != OperatorType::opNonEq &&
          op != OperatorType::opEq)
        error = true;
    }
    if (error && errorAt.empty()) errorAt = n->SourcePos.empty() ? String(u"0:0") : n->SourcePos;
    n->Typ = l;
    n->TypeName = n->Left ? n->Left->TypeName : String();
    auto either = [&](VarType a, VarType b) { return (l == a && r == b) || (l == b && r == a); };
    if (either(VarType::fvtInt, VarType::fvtFloat) || either(VarType::fvtFloat, VarType::fvtInt64))
      n->Typ = VarType::fvtFloat;
    if (op == OperatorType::opDivFloat && (l == VarType::fvtInt || l == VarType::fvtInt64) &&
        (r == VarType::fvtInt || r == VarType::fvtInt64))
      n->Typ = VarType::fvtFloat;
    if (IsComparison(op) || op == OperatorType::opIn || op == OperatorType::opIs)
      n->Typ = VarType::fvtBool;
    if (n->Typ != VarType::fvtClass && n->Typ != VarType::fvtEnum) n->TypeName.clear();
  }
  typ_ = node_->Typ;
  typeName_ = node_->TypeName;
  isReadOnly_ = !(node_->Kind == NodeKind::Designator && !node_->Dsgn->IsReadOnly());
  return errorAt;
}

Variant Expression::GetValue() {
  return node_->Evaluate();
}

void Expression::SetValue(const Variant& v) {
  if (isReadOnly_ || node_->Kind != NodeKind::Designator) return;
  node_->Dsgn->SetValue(v);
}

char16_t Expression::Optimize(Designator& target) {
  if (target.DKind() != DesignatorKind::dkVariable || node_->Kind != NodeKind::Operator ||
      node_->StrCat)
    return u' ';
  char16_t answer;
  switch (node_->Op) {
    case OperatorType::opPlus:
      answer = u'+';
      break;
    case OperatorType::opMinus:
      answer = u'-';
      break;
    case OperatorType::opMul:
      answer = u'*';
      break;
    case OperatorType::opDivFloat:
      answer = u'/';
      break;
    default:
      return u' ';
  }
  CustomVariable* var = target.RefItem();
  auto same = [&](const std::unique_ptr<Node>& n) {
    return n && n->Kind == NodeKind::Designator && n->Var == var;
  };
  if (same(node_->Left) && node_->Right) {
    std::unique_ptr<Node> right = std::move(node_->Right);
    right->Parent = nullptr;
    node_ = std::move(right);
    return answer;
  }
  if ((answer == u'+' || answer == u'*') && same(node_->Right) && node_->Left &&
      var->Typ() != VarType::fvtString && var->Typ() != VarType::fvtVariant &&
      var->Typ() != VarType::fvtChar) {
    std::unique_ptr<Node> left = std::move(node_->Left);
    left->Parent = nullptr;
    node_ = std::move(left);
    return answer;
  }
  return u' ';
}

CustomVariable* Expression::SingleItem() const {
  return node_->Kind == NodeKind::Designator ? node_->Var : nullptr;
}

}  // namespace qv::script
