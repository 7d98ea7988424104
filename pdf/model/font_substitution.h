// Choosing an installed font for a PDF font that is drawn without its own program: the
// family and style read from the font's names, matched against the installed families.
#pragma once

#include "core/strings.h"
#include "pdf/fonts/font_registrator.h"

namespace qv::pdf {

// The substitution helper of a document. The family comes from the font's name with its
// style words taken off; fontconfig tells whether it is installed (Windows names count
// where fontconfig binds them to a metric-compatible family) and gives the face for the
// style.
class PDFGDIFontSubstitutionHelper : public PDFFontSubstitutionHelper {
 public:
  PDFFontRegistratorParameters GetSubstituteFontParameters(
      const PDFCustomFont& font, const PDFFontFamilyFilter& filter) const override;

  // The name with every style word ("semibold", "bold", "italic", "mt", ...) taken off and
  // trailing spaces, commas and hyphens dropped, then commas removed.
  static core::String GetFontFamily(core::StringView fontName);
  // Spaces, hyphens and commas removed, lower case.
  static core::String Normalize(core::StringView text);
  // The style words the name holds, in the pattern's order, joined.
  static core::String GetNormalizedFontStyle(core::StringView fontName);
  static bool ContainsBoldStyle(core::StringView style);
  static bool ContainsItalicStyle(core::StringView style);
};

}  // namespace qv::pdf
