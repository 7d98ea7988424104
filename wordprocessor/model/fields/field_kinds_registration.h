// The field kinds the program registers at start, in registration order.
#pragma once

#include <span>

#include "wordprocessor/model/fields/field_calculator.h"

namespace qv::wp {

struct FieldKindRegistration {
  const char16_t* TypeWord;
  CreateFieldDelegate Create;
};

// The registry fills itself from these on first use, before any other registration.
std::span<const FieldKindRegistration> BuiltInFieldKinds();

}  // namespace qv::wp
