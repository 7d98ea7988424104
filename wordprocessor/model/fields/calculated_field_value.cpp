// Calculated field values and results.
#include "wordprocessor/model/fields/calculated_field_value.h"

#include <utility>

#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

// The member is filled through SetRawValue rather than an initializer, so a string passed here
// also gets its Text and its converted flag.
CalculatedFieldValue::CalculatedFieldValue(core::Variant rawValue, FieldResultOptions options)
    : options_(options) {
  SetRawValue(std::move(rawValue));
}

CalculatedFieldValue::CalculatedFieldValue(std::unique_ptr<DocumentModel> documentModel,
                                           FieldResultOptions options)
    : options_(options) {
  SetRawValue(std::move(documentModel));
}

// Defined here because the owned DocumentModel is an incomplete type in the header.
CalculatedFieldValue::~CalculatedFieldValue() = default;

// The address is the identity: IsNull and IsInvalid compare pointers, so this object and the one
// from Invalid stay distinct although their contents are equal. Neither is destroyed at program
// exit.
CalculatedFieldValue& CalculatedFieldValue::Null() {
  static CalculatedFieldValue* const value = new CalculatedFieldValue();
  return *value;
}

CalculatedFieldValue& CalculatedFieldValue::Invalid() {
  static CalculatedFieldValue* const value = new CalculatedFieldValue();
  return *value;
}

void CalculatedFieldValue::SetRawValue(core::Variant value) {
  rawValue_ = std::move(value);
  documentModel_.reset();
  // The string "abc" gives that text and counts as converted; the number 5 or an empty string
  // gives empty text and does not.
  text_ = rawValue_.Type() == core::VariantType::String ? rawValue_.AsString() : core::String();
  convertedToString_ = !text_.empty();
}

void CalculatedFieldValue::SetRawValue(std::unique_ptr<DocumentModel> documentModel) {
  rawValue_.Clear();
  documentModel_ = std::move(documentModel);
  text_.clear();
  convertedToString_ = false;
}

void CalculatedFieldValue::SetValueConvertedToString(core::String text) {
  documentModel_.reset();
  // The raw value takes its copy first, since the next line moves the text away.
  rawValue_ = core::Variant(text);
  text_ = std::move(text);
  convertedToString_ = true;
}

CalculatedFieldValue& CalculatedFieldValue::AddOptions(FieldResultOptions options) {
  options_ = options_ | options;
  return *this;
}

}  // namespace qv::wp
