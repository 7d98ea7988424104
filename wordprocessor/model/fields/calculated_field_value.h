// What a field calculation produces: the value (text, number, date-time or a whole
// document model) with the options that tell the result replacement how to apply it, and
// the result handed to the updater: the value with the update types under which it may
// replace the field's result.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "core/strings.h"
#include "core/variant.h"
#include "platform/components/enum_set.h"
#include "wordprocessor/model/base/options_base.h"

namespace qv::wp {

class DocumentModel;

// A set of update types, bit n for the type of value n.
class UpdateFieldOperationTypes {
 public:
  constexpr UpdateFieldOperationTypes() = default;
  constexpr UpdateFieldOperationTypes(std::initializer_list<UpdateFieldOperationType> types) {
    for (const UpdateFieldOperationType type : types) Include(type);
  }
  static constexpr UpdateFieldOperationTypes FromBits(uint8_t bits) {
    UpdateFieldOperationTypes result;
    result.bits_ = bits;
    return result;
  }
  constexpr void Include(UpdateFieldOperationType type) {
    bits_ = static_cast<uint8_t>(bits_ | (1u << static_cast<unsigned>(type)));
  }
  constexpr bool Contains(UpdateFieldOperationType type) const {
    return (bits_ & (1u << static_cast<unsigned>(type))) != 0;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint8_t Bits() const { return bits_; }
  friend constexpr bool operator==(UpdateFieldOperationTypes, UpdateFieldOperationTypes) = default;

 private:
  uint8_t bits_ = 0;
};

// Every update type: the kinds whose value may replace the result under any of them.
inline constexpr UpdateFieldOperationTypes kAllUpdateFieldOperationTypes{
    UpdateFieldOperationType::Load, UpdateFieldOperationType::Copy,
    UpdateFieldOperationType::Normal, UpdateFieldOperationType::PasteFromIE,
    UpdateFieldOperationType::CreateModelForExport};

// How the result replacement applies a value.
enum class FieldResultOption : uint8_t {
  // Carry the old result's formatting over to the new result.
  MergeFormat,
  CharFormat,
  // The value comes from merge data; a final merge replaces the whole field by it.
  MailMergeField,
  // Leave the result as it is.
  KeepOldResult,
  // The kind handled the field itself; only the view goes back to results.
  HyperlinkField,
  // New plain text does not take the formatting of the field code.
  DoNotApplyFieldCodeFormatting,
  // The fields nested in the new result are not updated.
  SuppressUpdateInnerCodeFields,
  // The editing option MergeUseFirstParagraphStyle is off while the old result goes.
  SuppressMergeUseFirstParagraphStyle
};
using FieldResultOptions = platform::components::EnumSet<FieldResultOption>;

// The value a calculation produced. A document model held as the value is owned by it.
// The shared null ("no result") and invalid values live for the whole program and are
// never changed or freed by their users.
class CalculatedFieldValue {
 public:
  explicit CalculatedFieldValue(core::Variant rawValue = {}, FieldResultOptions options = {});
  // A formatted result built in a model of its own.
  explicit CalculatedFieldValue(std::unique_ptr<DocumentModel> documentModel,
                                FieldResultOptions options = {});
  CalculatedFieldValue(const CalculatedFieldValue&) = delete;
  CalculatedFieldValue& operator=(const CalculatedFieldValue&) = delete;
  ~CalculatedFieldValue();

  static CalculatedFieldValue& Null();
  static CalculatedFieldValue& Invalid();
  bool IsNull() const { return this == &Null(); }
  bool IsInvalid() const { return this == &Invalid(); }

  // Empty while the value is a document model.
  const core::Variant& RawValue() const { return rawValue_; }
  // The text of a string raw value (or the converted text), else empty.
  const core::String& Text() const { return text_; }
  bool ConvertedToString() const { return convertedToString_; }
  DocumentModel* GetDocumentModel() const { return documentModel_.get(); }
  FieldResultOptions Options() const { return options_; }

  // A plain raw value; a document model held before is freed. The value counts as
  // converted when its text is not empty.
  void SetRawValue(core::Variant value);
  void SetRawValue(std::unique_ptr<DocumentModel> documentModel);
  // The final text: a document model held before is freed.
  void SetValueConvertedToString(core::String text);
  CalculatedFieldValue& AddOptions(FieldResultOptions options);

  bool IsDateTimeValue() const { return rawValue_.Type() == core::VariantType::Date; }
  bool IsDocumentModelValue() const { return documentModel_ != nullptr; }

 private:
  core::Variant rawValue_;
  core::String text_;
  std::unique_ptr<DocumentModel> documentModel_;
  FieldResultOptions options_;
  bool convertedToString_ = false;
};

// Frees a calculated value unless it is one of the shared values.
struct CalculatedFieldValueDeleter {
  void operator()(CalculatedFieldValue* value) const {
    if (value && !value->IsNull() && !value->IsInvalid()) delete value;
  }
};
// A calculated value as the kinds hand it on: owned, or one of the shared values.
using CalculatedFieldValuePtr = std::unique_ptr<CalculatedFieldValue, CalculatedFieldValueDeleter>;

inline CalculatedFieldValuePtr NullFieldValue() {
  return CalculatedFieldValuePtr(&CalculatedFieldValue::Null());
}
inline CalculatedFieldValuePtr InvalidFieldValue() {
  return CalculatedFieldValuePtr(&CalculatedFieldValue::Invalid());
}

// Owns its value unless it is the shared null or invalid value; no value is the null value.
class CalculateFieldResult {
 public:
  CalculateFieldResult(CalculatedFieldValuePtr value, UpdateFieldOperationTypes updateType)
      : value_(value ? std::move(value) : NullFieldValue()), updateType_(updateType) {}

  CalculatedFieldValue& Value() const { return *value_; }
  UpdateFieldOperationTypes UpdateType() const { return updateType_; }

  FieldResultOptions Options() const { return value_->Options(); }
  bool MergeFormat() const { return Options().Has(FieldResultOption::MergeFormat); }
  bool CharFormat() const { return Options().Has(FieldResultOption::CharFormat); }
  bool MailMergeField() const { return Options().Has(FieldResultOption::MailMergeField); }
  bool KeepOldResult() const { return Options().Has(FieldResultOption::KeepOldResult); }
  bool ApplyFieldCodeFormatting() const {
    return !Options().Has(FieldResultOption::DoNotApplyFieldCodeFormatting);
  }
  bool SuppressMergeUseFirstParagraphStyle() const {
    return Options().Has(FieldResultOption::SuppressMergeUseFirstParagraphStyle);
  }

 private:
  CalculatedFieldValuePtr value_;
  UpdateFieldOperationTypes updateType_;
};

}  // namespace qv::wp
