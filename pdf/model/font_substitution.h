// Choosing an installed font for a PDF font that is drawn without its own program: the
// family and style read from the font's names, matched against the installed families,
// their faces by style and a table of aliases for the usual PDF and Windows names.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "pdf/fonts/font_registrator.h"

namespace qv::pdf {

// One installed family under its normalized name: the family to use and its faces by
// normalized style ("black" → "Arial Black").
struct PDFFontFamilyInfo {
  std::map<core::String, core::String> AdditionalStyles;
  core::String SystemFontName;
};

// The installed families by normalized family name, built once from the family list.
// Windows names the aliases lead to ("Arial", "Times New Roman", "Courier New") are
// taken as the resolver gives them: on Linux fontconfig binds them to metric-compatible
// families (Liberation Sans, Serif and Mono).
class PDFFontFamilyInfos {
 public:
  // The installed family that draws a name, empty when none does (no generic fallback).
  using FamilyResolver = std::function<core::String(const core::String& family)>;
  // The installed families (fontconfig) and fontconfig's resolution.
  PDFFontFamilyInfos();
  PDFFontFamilyInfos(std::vector<core::String> families, FamilyResolver resolver);

  // The exact name is an installed family.
  bool Contains(const core::String& family) const;
  const PDFFontFamilyInfo* TryGetValue(const core::String& normalizedFamily) const;
  const std::vector<core::String>& Families() const { return families_; }
  // A family of the list, else the installed family the resolver gives, else the name.
  core::String Resolve(const core::String& family) const;

  // Spaces, hyphens and commas removed, lower case.
  static core::String Normalize(core::StringView text);
  // The name with every style word ("semibold", "bold", "italic", "mt", ...) taken off,
  // ignoring case, and trailing spaces, commas and hyphens dropped, then commas removed.
  static core::String GetFontFamily(core::StringView fontName);
  static core::String GetNormalizedFontFamily(core::StringView fontName);
  // The style words the name holds, in the pattern's order, joined and normalized.
  static core::String GetNormalizedFontStyle(core::StringView fontName);
  static bool ContainsBoldStyle(core::StringView style);
  static bool ContainsItalicStyle(core::StringView style);
  // The face styles ("semibold", "black", "italic", ...) a style holds, in pattern order.
  static std::vector<core::String> ExtractAdditionalStyles(core::StringView style);

 private:
  void Populate();
  void AddAlias(core::StringView fontName, const core::String& family);

  std::vector<core::String> families_;
  FamilyResolver resolver_;
  std::map<core::String, PDFFontFamilyInfo> infos_;
  bool segoeUIPresent_ = false;
};

// The substitution helper of a document over its family infos.
class PDFGDIFontSubstitutionHelper : public PDFFontSubstitutionHelper {
 public:
  PDFGDIFontSubstitutionHelper();
  explicit PDFGDIFontSubstitutionHelper(std::shared_ptr<const PDFFontFamilyInfos> infos);

  // The family of the font's name: a face of the installed family for the style when
  // there is one (weight then from the descriptor, not italic), else the family's
  // installed name; a family the filter refuses or that is not installed is the name
  // with its style words taken off. Weight 700 for a bold style word (or a style word
  // and ForceBold), italic for an italic one.
  PDFFontRegistratorParameters GetSubstituteFontParameters(
      const PDFCustomFont& font, const PDFFontFamilyFilter& filter) const override;
  const PDFFontFamilyInfos& FontFamilyInfos() const { return *infos_; }

 private:
  std::shared_ptr<const PDFFontFamilyInfos> infos_;
};

}  // namespace qv::pdf
