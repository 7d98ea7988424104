// Content scale options: template properties and copies.
#include "reports/model/views/content_scale.h"

#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// Publishes the scaling options and their limits as named properties, and copies both between
// objects. Each class description is built on first use in a function-local static, so later calls
// return the same object. The options own their constraints from construction on: the property
// table hands them out as a nested object, and copying writes into them. The limits go through
// their setters in the table and in the copy alike, so the rules for each pair apply on both
// paths.
const pc::EnumInfo& ContentAutoScaleInfo() {
  static const pc::EnumInfo info{u"TrpContentAutoScale", {u"casNone", u"casStatic", u"casDynamic"}};
  return info;
}

const pc::EnumInfo& ContentAutoScaleTypesInfo() {
  static const pc::EnumInfo info{u"TrpContentAutoScaleTypes", {u"cstShrink", u"cstGrow"}};
  return info;
}

}  // namespace

const pc::ClassInfo& ContentScaleConstraints::StaticClassInfo() {
  using C = ContentScaleConstraints;
  // The defaults 4, 32, 0 and 0 repeat the field initialisers in the header, so a change to one
  // has to be made in the other.
  static const pc::ClassInfo info(
      u"TrpContentScaleConstraints", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<C>()
          .Integer(u"MinStepValue", &C::MinStepValue, &C::SetMinStepValue)
          .Default(4)
          .Integer(u"MaxStepValue", &C::MaxStepValue, &C::SetMaxStepValue)
          .Default(32)
          .Integer(u"MinIterationValue", &C::MinIterationValue, &C::SetMinIterationValue)
          .Default(0)
          .Integer(u"MaxIterationValue", &C::MaxIterationValue, &C::SetMaxIterationValue)
          .Default(0)
          .Take());
  return info;
}

// A source of another type leaves the limits as they are.
void ContentScaleConstraints::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const ContentScaleConstraints*>(&source);
  if (!s) return;
  SetMinStepValue(s->minStep_);
  SetMaxStepValue(s->maxStep_);
  SetMinIterationValue(s->minIteration_);
  SetMaxIterationValue(s->maxIteration_);
}

// Created here so that Constraints(), which dereferences the pointer without a test, has an object
// from the start.
ContentScaleOptions::ContentScaleOptions()
    : constraints_(std::make_unique<ContentScaleConstraints>()) {}

ContentScaleOptions::~ContentScaleOptions() = default;

const pc::ClassInfo& ContentScaleOptions::StaticClassInfo() {
  using O = ContentScaleOptions;
  // The default of ScaleType is a bit mask: Shrink is bit 0 and Grow bit 1, so 1 + 2 = 3 means
  // both, as in the field's initialiser.
  static const pc::ClassInfo info(
      u"TrpContentScaleOptions", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<O>()
          .Enumeration(u"AutoScale", ContentAutoScaleInfo(), &O::AutoScale,
                       pc::FieldSetter<&O::AutoScale>)
          .Default(0)
          .Object(u"Constraints", [](O& o) -> pc::Persistent* { return &o.Constraints(); })
          .Integer(u"StepValue", &O::StepValue, pc::FieldSetter<&O::StepValue>)
          .Default(2)
          .Set(u"ScaleType", ContentAutoScaleTypesInfo(), &O::ScaleType,
               pc::FieldSetter<&O::ScaleType>)
          .Default(3)
          .Take());
  return info;
}

void ContentScaleOptions::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const ContentScaleOptions*>(&source);
  if (!s) return;
  AutoScale = s->AutoScale;
  StepValue = s->StepValue;
  ScaleType = s->ScaleType;
  // Copies values, not the pointer, so two options objects never share their limits.
  constraints_->Assign(*s->constraints_);
}

}  // namespace qv::report
