// The report engine's names for the dynamic-value rules of platform/text.
#pragma once

#include "platform/text/variant_rules.h"

namespace qv::report::foundation {

using core::String;
using core::Variant;

using platform::text::ThrowVariantConversion;
using platform::text::VarBinary;
using platform::text::VarCompare;
using platform::text::VarEquals;
using platform::text::VariantArithmeticError;
using platform::text::VariantConversionError;
using platform::text::VariantOp;
using platform::text::VariantRelation;
using platform::text::VariantTypeName;
using platform::text::VarNegate;
using platform::text::VarNot;
using platform::text::VarToBool;
using platform::text::VarToDouble;
using platform::text::VarToInt32;
using platform::text::VarToInt64;
using platform::text::VarToText;

}  // namespace qv::report::foundation
