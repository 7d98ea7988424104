// Everything a script names is an item: variables, constants, types, parameters,
// procedures, registered functions and the members of arrays and texts; designators
// chain items (a.b[1].c(2)) and evaluate the chain step by step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"

namespace qv::script {

using core::String;
using core::StringView;
using core::Variant;

class Script;
class XMLItem;

// The value kinds of items.
enum class VarType : uint8_t {
  fvtInt,
  fvtBool,
  fvtFloat,
  fvtChar,
  fvtString,
  fvtClass,
  fvtArray,
  fvtVariant,
  fvtEnum,
  fvtConstructor,
  fvtInt64,
};

// "Integer", "Boolean", "Extended", "Char", "String", the type name for classes and
// enumerations, "Array", "Int64", else "Variant".
String FullTypeName(VarType typ, const String& typeName);
// Whether an expression of kind `source` may be assigned to an item of kind `target`
// (classes and enumerations are checked by name by the caller).
bool KindAssignable(VarType target, VarType source);

// Base of items and statements: an owned list.
class ItemList {
 public:
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  virtual ~ItemList();

  void Add(ItemList* item);  // takes ownership
  void Add(std::unique_ptr<ItemList> item) { Add(item.release()); }
  // Gives the item up without freeing it.
  void Remove(ItemList* item);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  ItemList* Item(int32_t index) const { return items_[static_cast<size_t>(index)]; }
  // Frees and removes every item.
  virtual void Clear();

 protected:
  std::vector<ItemList*> items_;  // owned
};

class ParamItem;
class ProcVariable;

// Asked for a variable's value; Null keeps the stored one.
using GetVariableValueEvent =
    std::function<Variant(const String& varName, VarType typ, const Variant& oldValue)>;
// Told of a write; setting `accept` false keeps the old value.
using SetVariableValueEvent =
    std::function<void(const String& varName, VarType typ, const Variant& oldValue,
                       const Variant& newValue, bool& accept)>;

// What an item is, for the interpreter's own dispatch.
enum class ItemKind : uint8_t {
  Other,
  Variable,
  StringVariable,
  TypeVariable,
  Param,
  Proc,
  Expression,
  Helper,
  ClassVariable,
  Designator,
  SetExpression,
};

// The base of all items: a name, a value kind, a Variant value and the parameters
// (ParamItem, owned). Reading or writing Value is the run-time operation: a procedure
// runs when it is read, a property is set when it is written.
class CustomVariable : public ItemList {
 public:
  CustomVariable(String name, VarType typ, String typeName);
  ~CustomVariable() override;

  ItemKind Kind() const { return kind_; }
  const String& Name() const { return name_; }
  const String& UppercaseName() const { return upperName_; }
  void SetName(String name);
  VarType Typ() const { return typ_; }
  void SetTyp(VarType typ) { typ_ = typ; }
  const String& TypeName() const { return typeName_; }
  void SetTypeName(String name) { typeName_ = std::move(name); }
  bool IsReadOnly() const { return isReadOnly_; }
  void SetIsReadOnly(bool on) { isReadOnly_ = on; }
  bool IsMacro() const { return isMacro_; }
  void SetIsMacro(bool on) { isMacro_ = on; }
  bool NeedResult() const { return needResult_; }
  void SetNeedResult(bool on) { needResult_ = on; }
  CustomVariable* RefItem() const { return refItem_; }
  void SetRefItem(CustomVariable* item) { refItem_ = item; }
  const String& SourcePos() const { return sourcePos_; }
  void SetSourcePos(String pos) { sourcePos_ = std::move(pos); }
  const String& SourceUnit() const { return sourceUnit_; }
  void SetSourceUnit(String unit) { sourceUnit_ = std::move(unit); }
  const void* AddedBy() const { return addedBy_; }
  void SetAddedBy(const void* owner) { addedBy_ = owner; }

  ParamItem* Params(int32_t index) const;
  int32_t ParamCount() const { return Count(); }
  void AddParam(ParamItem* param);
  int32_t GetNumberOfRequiredParams() const;
  String GetFullTypeName() const { return FullTypeName(typ_, typeName_); }

  // The stored value, without callbacks.
  Variant* PValue() { return &value_; }
  Variant Value() { return GetValue(); }
  void SetValueProp(const Variant& v) { SetValue(v); }

  virtual Variant GetValue();
  // Ignored when read-only; OnSetVarValue may veto.
  virtual void SetValue(const Variant& v);

  GetVariableValueEvent OnGetVarValue;
  SetVariableValueEvent OnSetVarValue;

 protected:
  // Stores `v`, letting OnSetVarValue veto the change.
  void StoreValue(Variant v);

  ItemKind kind_ = ItemKind::Other;
  String name_;
  String upperName_;
  VarType typ_;
  String typeName_;
  Variant value_ = Variant::Null();
  bool isReadOnly_ = false;
  bool isMacro_ = false;
  bool needResult_ = true;
  CustomVariable* refItem_ = nullptr;
  String sourcePos_;
  String sourceUnit_;
  const void* addedBy_ = nullptr;
};

// Variables and constants: writes convert by kind, reads ask OnGetVarValue.
class Variable : public CustomVariable {
 public:
  Variable(String name, VarType typ, String typeName);
  Variant GetValue() override;
  void SetValue(const Variant& v) override;
};

// Converts `v` to the kind of a variable of `typ` (other kinds unchanged).
Variant ConvertToKind(const Variant& v, VarType typ);

// A type name with its kind.
class TypeVariable : public CustomVariable {
 public:
  TypeVariable(String name, VarType typ, String typeName);
};

// Variables of kind fvtChar and fvtString: the text is kept as a native string.
class StringVariable : public Variable {
 public:
  StringVariable(String name, VarType typ, String typeName);
  Variant GetValue() override;
  void SetValue(const Variant& v) override;
  String& Str() { return str_; }

 private:
  String str_;
};

class ParamItem : public CustomVariable {
 public:
  ParamItem(String name, VarType typ, String typeName, bool isOptional, bool isVarParam);
  const Variant& DefValue() const { return defValue_; }
  void SetDefValue(Variant v) { defValue_ = std::move(v); }
  bool IsOptional() const { return isOptional_; }
  void SetIsOptional(bool on) { isOptional_ = on; }
  bool IsVarParam() const { return isVarParam_; }

 private:
  Variant defValue_ = Variant::Null();
  bool isOptional_;
  bool isVarParam_;
};

class DesignatorItem;

// A script procedure or function: reading it runs it. It owns its own script (the
// scope of its locals, whose parent is the declaring script).
class ProcVariable : public CustomVariable {
 public:
  ProcVariable(String name, VarType typ, String typeName, Script* parent, bool isFunc);
  ~ProcVariable() override;

  bool IsFunc() const { return isFunc_; }
  bool Executing() const { return executing_; }
  Script& Prog() { return *program_; }
  Variant GetValue() override;
  void SetValue(const Variant&) override {}

  // Pushes the values of the locals and parameters; answers the frame's index.
  int32_t SaveLocalVariables();
  // Writes a frame back and drops it (an index outside the stack does nothing). With
  // `skipVarParams` variable parameters keep their values; with a designator step the
  // variable parameters just produced are carried into its argument expressions.
  void RestoreLocalVariables(int32_t stackIndex, bool skipVarParams, DesignatorItem* dItem);

 private:
  struct LocalValue {
    CustomVariable* Item;
    Variant Value;
  };
  bool isFunc_;
  bool executing_ = false;
  std::unique_ptr<Script> program_;
  std::vector<std::vector<LocalValue>> varsStack_;
};

// Base of class members and of the array and string members.
class CustomHelper : public CustomVariable {
 public:
  CustomHelper(String name, VarType typ, String typeName);
  CustomVariable* ParentRef() const { return parentRef_; }
  const Variant& ParentValue() const { return parentValue_; }
  Script* Program() const { return program_; }
  void SetContext(CustomVariable* parentRef, const Variant& parentValue, Script* program) {
    parentRef_ = parentRef;
    parentValue_ = parentValue;
    program_ = program;
  }
  virtual bool IsAutoReference() const { return false; }
  virtual void ClearInternalReferences() {}

 protected:
  CustomVariable* parentRef_ = nullptr;
  Variant parentValue_;
  Script* program_ = nullptr;
};

// The element of the parent item's Variant array at the index parameters (one to three
// dimensions).
class ArrayHelper : public CustomHelper {
 public:
  // `dimCount` -1 gives three index parameters, the second and third optional.
  ArrayHelper(String name, int32_t dimCount, VarType typ, String typeName);
  Variant GetValue() override;
  void SetValue(const Variant& v) override;
};

// The character of the parent item's text at a 1-based index.
class StringHelper : public CustomHelper {
 public:
  StringHelper();
  Variant GetValue() override;
  void SetValue(const Variant& v) override;
};

class Expression;

// A set constructor or case selector list: expressions, a range being two expressions
// with an empty entry between them.
class SetExpression : public CustomVariable {
 public:
  SetExpression();
  void AddElement(Expression* e);  // null: a range marker
  int32_t ElementCount() const { return static_cast<int32_t>(elements_.size()); }
  Expression* GetItem(int32_t index) const { return elements_[static_cast<size_t>(index)]; }
  // Whether `value` equals an element or lies within a range.
  bool Check(const Variant& value);
  Variant GetValue() override;

 private:
  std::vector<Expression*> elements_;  // owned through the item list, null for markers
};

// One step of a designator: the item it reads or writes and its argument expressions.
class DesignatorItem : public ItemList {
 public:
  CustomVariable* Ref = nullptr;
  bool Flag = false;  // indexed: "[" was used
  String SourcePos;
  Expression* Arg(int32_t index) const;
};

enum class DesignatorKind : uint8_t { dkOther, dkVariable, dkStringArray, dkArray };

// A resolved name chain. Specialised kinds skip the chain: a plain variable, a character
// of a string variable, an element of an array variable.
class Designator : public CustomVariable {
 public:
  explicit Designator(Script* program);
  ~Designator() override;

  DesignatorItem* GetItem(int32_t index) const { return static_cast<DesignatorItem*>(Item(index)); }
  DesignatorItem* AddStep(CustomVariable* ref);
  DesignatorKind DKind() const { return dkind_; }
  Script* Program() const { return program_; }
  // The fragment kept for resolution on first use (owned).
  void SetLateBinding(std::unique_ptr<XMLItem> source);
  bool IsLateBound() const { return lateBindingSource_ != nullptr; }
  // Takes over the other designator's steps, kind, shortcuts, value kind and flags.
  void Borrow(Designator& other);
  // Kind, type name, read-only flag and access kind from the last step.
  void Finalize();

  Variant GetValue() override;
  void SetValue(const Variant& v) override;
  // Evaluates for a call statement: the last step's result is not needed.
  void Call();

  CustomVariable* Ref1() const { return ref1_; }
  DesignatorItem* Ref2() const { return ref2_; }

 private:
  void ResolveLateBinding();
  Variant Evaluate(bool write, const Variant& v, bool needResult);
  Variant AccessArray(bool write, const Variant& v);

  DesignatorKind dkind_ = DesignatorKind::dkOther;
  Script* program_;
  Script* mainProg_ = nullptr;
  CustomVariable* ref1_ = nullptr;
  DesignatorItem* ref2_ = nullptr;
  std::unique_ptr<XMLItem> lateBindingSource_;
};

}  // namespace qv::script
