// What a field calculation answers: the calculated value and the update types under which
// it may replace the field's result.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "core/variant.h"
#include "wordprocessor/model/base/options_base.h"

namespace qv::wp {

// A set of update types, bit n for the type of value n.
class UpdateFieldOperationTypes {
 public:
  constexpr UpdateFieldOperationTypes() = default;
  constexpr UpdateFieldOperationTypes(std::initializer_list<UpdateFieldOperationType> types) {
    for (const UpdateFieldOperationType type : types) Include(type);
  }
  constexpr void Include(UpdateFieldOperationType type) {
    bits_ = static_cast<uint8_t>(bits_ | (1u << static_cast<unsigned>(type)));
  }
  constexpr bool Contains(UpdateFieldOperationType type) const {
    return (bits_ & (1u << static_cast<unsigned>(type))) != 0;
  }
  constexpr uint8_t Bits() const { return bits_; }
  friend constexpr bool operator==(UpdateFieldOperationTypes, UpdateFieldOperationTypes) = default;

 private:
  uint8_t bits_ = 0;
};

// The value a calculation produced.
class CalculatedFieldValue {
 public:
  explicit CalculatedFieldValue(core::Variant rawValue = {});

  const core::Variant& RawValue() const { return rawValue_; }
  void SetRawValue(core::Variant value);
  // The text of a string raw value, else empty.
  const core::String& Text() const { return text_; }
  bool ConvertedToString() const { return convertedToString_; }
  // The shared "no result" value (empty raw value); never freed by its users.
  static CalculatedFieldValue& Null();
  bool IsNull() const { return this == &Null(); }

 private:
  core::Variant rawValue_;
  core::String text_;
  bool convertedToString_ = false;
};

// Owns its value unless it is the shared null value.
class CalculateFieldResult {
 public:
  CalculateFieldResult(CalculatedFieldValue* value, UpdateFieldOperationTypes updateType);
  CalculateFieldResult(std::unique_ptr<CalculatedFieldValue> value,
                       UpdateFieldOperationTypes updateType);
  CalculateFieldResult(const CalculateFieldResult&) = delete;
  CalculateFieldResult& operator=(const CalculateFieldResult&) = delete;
  ~CalculateFieldResult();

  CalculatedFieldValue& Value() const { return *value_; }
  UpdateFieldOperationTypes UpdateType() const { return updateType_; }

 private:
  CalculatedFieldValue* value_;
  bool ownsValue_;
  UpdateFieldOperationTypes updateType_;
};

}  // namespace qv::wp
