// Report variables as the template format needs them: named values in a collection,
// with the template section "Variables".
#pragma once

#include "core/variant.h"
#include "reports/foundation/lists.h"

namespace qv::report {

using core::String;
using core::StringView;

// A named value (Null when created). Variables never store a unique number.
class Variable : public foundation::CollectionItem {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String ClassName() const override { return u"TrpVariable"; }
  // Name, value and the inherited flag.
  void Assign(const platform::components::Persistent& source) override;

  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  const core::Variant& Value() const { return value_; }
  void SetValue(const core::Variant& value) { value_ = value; }
  bool IsStateStored() const { return isStateStored_; }
  void SetIsStateStored(bool on) { isStateStored_ = on; }
  // The name when there is one, else the base's internal name.
  String InheritedName() const override;

 private:
  String name_;
  core::Variant value_ = core::Variant::Null();
  bool isStateStored_ = false;
};

// The variables of a report.
class Variables : public foundation::Collection {
 public:
  Variables();
  core::String ClassName() const override { return u"TrpVariables"; }

  Variable* Add() { return static_cast<Variable*>(foundation::Collection::Add()); }
  Variable* Items(int32_t index) const {
    return static_cast<Variable*>(foundation::Collection::Items(index));
  }
  // The first variable of that name (without regard to case), or -1.
  int32_t IndexOf(StringView name) const;
  // The value of the variable of that name; Null when there is none.
  core::Variant GetVariable(StringView name) const;
  // Sets the value of the variable of that name, or appends one.
  void SetVariable(StringView name, const core::Variant& value);
};

}  // namespace qv::report
