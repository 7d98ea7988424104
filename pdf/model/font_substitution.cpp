// The substitution helper: family and style words of font names, installed families
// through fontconfig.
#include "pdf/model/font_substitution.h"

#include <array>
#include <string_view>

#include "pdf/fonts/pdf_font.h"
#include "platform/fonts/font_face.h"

namespace qv::pdf {

namespace {

constexpr std::array<std::u16string_view, 14> kSubstitutionStyles = {
    u"semibold", u"semilight", u"demi", u"light", u"black", u"bold", u"italic",
    u"oblique",  u"md",        u"sb",   u"bd",    u"it",    u"scn",  u"mt"};
constexpr std::array<std::u16string_view, 5> kSubstitutionBoldStyles = {u"demibold", u"demi",
                                                                        u"black", u"bold", u"bd"};
constexpr std::array<std::u16string_view, 3> kSubstitutionItalicStyles = {u"italic", u"oblique",
                                                                          u"it"};

core::String SubstitutionLower(core::StringView text) {
  core::String out(text);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

bool SubstitutionRemoveAll(core::String& text, std::u16string_view pattern) {
  bool found = false;
  for (size_t at = text.find(pattern); at != core::String::npos; at = text.find(pattern, at)) {
    text.erase(at, pattern.size());
    found = true;
  }
  return found;
}

// The patterns the name holds, in pattern order; each found pattern is taken out before
// the next is looked for, so "semibold" is found before "bold".
template <size_t N>
core::String SubstitutionExtract(core::StringView name,
                                 const std::array<std::u16string_view, N>& patterns) {
  core::String work = SubstitutionLower(name);
  core::String found;
  for (const std::u16string_view pattern : patterns)
    if (SubstitutionRemoveAll(work, pattern)) found += pattern;
  return found;
}

}  // namespace

core::String PDFGDIFontSubstitutionHelper::Normalize(core::StringView text) {
  core::String out;
  for (const char16_t c : SubstitutionLower(text))
    if (c != u' ' && c != u'-' && c != u',') out.push_back(c);
  return out;
}

core::String PDFGDIFontSubstitutionHelper::GetFontFamily(core::StringView fontName) {
  // Style words are taken out without regard to case, positions found in a lower-case copy.
  core::String name(fontName);
  for (const std::u16string_view pattern : kSubstitutionStyles) {
    core::String lower = SubstitutionLower(name);
    for (size_t at = lower.find(pattern); at != core::String::npos; at = lower.find(pattern, at)) {
      name.erase(at, pattern.size());
      lower.erase(at, pattern.size());
    }
  }
  while (!name.empty() && (name.back() == u' ' || name.back() == u',' || name.back() == u'-'))
    name.pop_back();
  if (name.empty()) name = core::String(fontName);
  core::String out;
  for (const char16_t c : name)
    if (c != u',') out.push_back(c);
  return out;
}

core::String PDFGDIFontSubstitutionHelper::GetNormalizedFontStyle(core::StringView fontName) {
  return Normalize(SubstitutionExtract(fontName, kSubstitutionStyles));
}

bool PDFGDIFontSubstitutionHelper::ContainsBoldStyle(core::StringView style) {
  return !style.empty() && !SubstitutionExtract(style, kSubstitutionBoldStyles).empty();
}

bool PDFGDIFontSubstitutionHelper::ContainsItalicStyle(core::StringView style) {
  return !style.empty() && !SubstitutionExtract(style, kSubstitutionItalicStyles).empty();
}

PDFFontRegistratorParameters PDFGDIFontSubstitutionHelper::GetSubstituteFontParameters(
    const PDFCustomFont& font, const PDFFontFamilyFilter& filter) const {
  core::String style;
  const core::String* descriptorName =
      font.FontDescriptor() ? &font.FontDescriptor()->FontName : nullptr;
  for (const core::String* candidate : {&font.Name(), &font.BaseFont(), descriptorName})
    if (candidate && !candidate->empty() && style.empty())
      style = GetNormalizedFontStyle(*candidate);
  PDFFontRegistratorParameters result;
  const bool found = false;
  result.Weight = (!found && ContainsBoldStyle(style)) || (!style.empty() && font.ForceBold())
                      ? 700
                      : (font.FontDescriptor() ? font.FontDescriptor()->FontWeight : 400);
  result.IsItalic = !found && ContainsItalicStyle(style);
  const core::String family = GetFontFamily(font.Name());
  platform::fonts::FontFaceLocation location;
  result.Name = family;
  if (platform::fonts::ResolveInstalledFace(family, result.Weight > 400, result.IsItalic,
                                            location) &&
      (!filter || filter(Normalize(family))))
    result.Name = location.Family;
  return result;
}

}  // namespace qv::pdf
