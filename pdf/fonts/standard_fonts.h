// The standard 14 fonts: their advance widths by base font name (for simple fonts without
// "Widths"), and the font descriptors built from their metrics for fonts without one.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/strings.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/referenced_object.h"

namespace qv::pdf {

class PDFDictionary;

// The width tables of the 14 fonts, each built once on first request (thread-safe), and
// the 72 base font names that select them (exact, case-sensitive).
class PDFSimpleFontDefaultWidths {
 public:
  static const PDFSimpleFontDefaultWidths& Instance();
  // The table for the base font name; null when the name selects none.
  const PDFWordDictionary* GetWidths(core::StringView fontName) const;

 private:
  PDFSimpleFontDefaultWidths();
  std::unordered_map<core::String, int32_t> tableByName_;
};

// Descriptors of the standard fonts and their aliases (Arial, Courier New, Times New Roman
// with their styles), from fixed metrics.
class PDFStandardFontDescriptor {
 public:
  static const PDFStandardFontDescriptor& Instance();
  // The standard font an alias stands for; the name itself when it is no alias.
  core::String MapName(core::StringView fontName) const;
  // A descriptor dictionary ("Type", "FontName" and the metrics) for the font name, or
  // null when the name is no standard font or alias.
  Ref<PDFDictionary> CreateDictionary(core::StringView fontName) const;

 private:
  PDFStandardFontDescriptor();
  std::unordered_map<core::String, core::String> standardFontNameMap_;
  std::unordered_map<core::String, int32_t> populationByName_;
};

}  // namespace qv::pdf
