// Calculated field values and results.
#include "wordprocessor/model/fields/field_calculator.h"

#include <utility>

namespace qv::wp {

CalculatedFieldValue::CalculatedFieldValue(core::Variant rawValue) {
  SetRawValue(std::move(rawValue));
}

void CalculatedFieldValue::SetRawValue(core::Variant value) {
  rawValue_ = std::move(value);
  text_ = rawValue_.Type() == core::VariantType::String ? rawValue_.AsString() : core::String();
  convertedToString_ = !text_.empty();
}

CalculatedFieldValue& CalculatedFieldValue::Null() {
  static CalculatedFieldValue* const value = new CalculatedFieldValue();
  return *value;
}

CalculateFieldResult::CalculateFieldResult(CalculatedFieldValue* value,
                                           UpdateFieldOperationTypes updateType)
    : value_(value ? value : &CalculatedFieldValue::Null()),
      ownsValue_(false),
      updateType_(updateType) {}

CalculateFieldResult::CalculateFieldResult(std::unique_ptr<CalculatedFieldValue> value,
                                           UpdateFieldOperationTypes updateType)
    : value_(value ? value.release() : &CalculatedFieldValue::Null()),
      ownsValue_(!value_->IsNull()),
      updateType_(updateType) {}

CalculateFieldResult::~CalculateFieldResult() {
  if (ownsValue_) delete value_;
}

}  // namespace qv::wp
