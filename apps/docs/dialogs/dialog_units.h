// Lengths and numbers as the dialogs show and read them: in the unit shown (inches unless a
// window chose centimetres, as its rulers measure), with the units a user may type ("in" or
// a double quote, "cm", "mm", "pt", "pi").
#pragma once

#include <cstdint>
#include <optional>

#include "core/strings.h"

namespace qv::apps::docs {

// The unit the dialogs show lengths in and read a bare number in, for the whole program.
enum class DialogLengthUnit : uint8_t { Inch, Centimetre };
DialogLengthUnit DialogLengthUnitShown();
void SetDialogLengthUnit(DialogLengthUnit unit);

// Reads a length typed into a dialog as model units; nullopt when it is no number or its
// unit is unknown. A bare number is in the unit shown, or in points with `pointsByDefault`.
std::optional<int32_t> ParseLength(core::StringView text, float unitsPerInch,
                                   bool pointsByDefault = false);
// The length in the unit shown, as `0.5"` or `1.27 cm`, with at most two decimals.
core::String FormatLength(int32_t modelUnits, float unitsPerInch);
// "The <what> must be between <low> and <high>." with the bounds, given in inches, in the
// unit shown.
core::String LengthRangeMessage(core::StringView what, double lowInches, double highInches);
// The length in points, as `12 pt`.
core::String FormatPoints(int32_t modelUnits, float unitsPerInch);
// A decimal number (a "." or "," separator); nullopt for anything else.
std::optional<double> ParseNumber(core::StringView text);
// At most two decimals, no trailing zeros.
core::String FormatNumber(double value);

}  // namespace qv::apps::docs
