// Variables and their collection.
#include "reports/model/template/variables.h"

#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"

namespace qv::report {

const platform::components::ClassInfo& Variable::StaticClassInfo() {
  static const platform::components::ClassInfo info(
      u"TrpVariable", &foundation::CollectionItem::StaticClassInfo(),
      platform::components::PropertyTable<Variable>()
          .String(u"Name", &Variable::Name, &Variable::SetName)
          .Variant(u"Value", &Variable::Value, &Variable::SetValue)
          .Take());
  return info;
}

void Variable::Assign(const platform::components::Persistent& source) {
  const auto* other = dynamic_cast<const Variable*>(&source);
  if (!other) {
    foundation::CollectionItem::Assign(source);
    return;
  }
  name_ = other->name_;
  value_ = other->value_;
  SetIsInherited(other->IsInherited());
}

String Variable::InheritedName() const {
  return name_.empty() ? foundation::CollectionItem::InheritedName() : name_;
}

Variables::Variables() : foundation::Collection([] { return std::make_unique<Variable>(); }) {}

int32_t Variables::IndexOf(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (platform::text::EqualsIgnoreCase(Items(i)->Name(), name)) return i;
  return -1;
}

core::Variant Variables::GetVariable(StringView name) const {
  const int32_t i = IndexOf(name);
  return i < 0 ? core::Variant::Null() : Items(i)->Value();
}

void Variables::SetVariable(StringView name, const core::Variant& value) {
  const int32_t i = IndexOf(name);
  Variable* v = i < 0 ? Add() : Items(i);
  if (i < 0) v->SetName(String(name));
  v->SetValue(value);
}

}  // namespace qv::report
