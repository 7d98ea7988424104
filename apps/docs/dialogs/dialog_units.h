// Lengths and numbers as the dialogs show and read them: inches by default, with the units
// a user may type ("in" or a double quote, "cm", "mm", "pt", "pi").
#pragma once

#include <optional>

#include "core/strings.h"

namespace qv::apps::docs {

// Reads a length typed into a dialog as model units; nullopt when it is no number or its
// unit is unknown. A bare number is in inches, or in points with `pointsByDefault`.
std::optional<int32_t> ParseLength(core::StringView text, float unitsPerInch,
                                   bool pointsByDefault = false);
// The length in inches, as `0.5"`, with at most two decimals.
core::String FormatLength(int32_t modelUnits, float unitsPerInch);
// The length in points, as `12 pt`.
core::String FormatPoints(int32_t modelUnits, float unitsPerInch);
// A decimal number (a "." or "," separator); nullopt for anything else.
std::optional<double> ParseNumber(core::StringView text);
// At most two decimals, no trailing zeros.
core::String FormatNumber(double value);

}  // namespace qv::apps::docs
