// Formatted text as a view gives it to the exports that keep formatting in text (a
// spreadsheet cell's rich text): runs of one formatting each, in reading order.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::report {

enum class FormattedTextScript : uint8_t { Normal, Subscript, Superscript };

struct FormattedTextRun {
  core::String Text;  // a paragraph ends in a line feed (the last one in none)
  core::String FontName;
  long double Size = 10;  // points
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  uint32_t Color = 0x1FFFFFFF;  // a platform colour; the colour none for the automatic one
  FormattedTextScript Script = FormattedTextScript::Normal;

  // Everything but the text.
  bool SameFormatting(const FormattedTextRun& other) const {
    return FontName == other.FontName && Size == other.Size && Bold == other.Bold &&
           Italic == other.Italic && Underline == other.Underline && StrikeOut == other.StrikeOut &&
           Color == other.Color && Script == other.Script;
  }
};

}  // namespace qv::report
