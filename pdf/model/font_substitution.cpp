// The substitution helper: family and style words of font names, the installed families by
// normalized name with their faces by style, and the aliases of the usual PDF names.
#include "pdf/model/font_substitution.h"

#include <array>
#include <cmath>
#include <string_view>

#include "pdf/fonts/font_encoding.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/standard_fonts.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_families.h"

namespace qv::pdf {

namespace {

constexpr std::array<std::u16string_view, 14> kSubstitutionStyles = {
    u"semibold", u"semilight", u"demi", u"light", u"black", u"bold", u"italic",
    u"oblique",  u"md",        u"sb",   u"bd",    u"it",    u"scn",  u"mt"};
constexpr std::array<std::u16string_view, 11> kSubstitutionAdditionalStyles = {
    u"semibold", u"semilight", u"demibold", u"demi", u"light", u"black",
    u"md",       u"bd",        u"italic",   u"sb",   u"scn"};
constexpr std::array<std::u16string_view, 5> kSubstitutionBoldStyles = {u"demibold", u"demi",
                                                                        u"black", u"bold", u"bd"};
constexpr std::array<std::u16string_view, 3> kSubstitutionItalicStyles = {u"italic", u"oblique",
                                                                          u"it"};

// A name of the usual PDF fonts and the family that draws it: the first of the families
// that is installed, else the resolution of the last. The standard 14 names go to the URW
// base 35 faces, whose metrics are those of the standard fonts; the Windows names keep
// their own families (fontconfig binds them to Liberation).
struct SubstitutionAlias {
  std::u16string_view FontName;
  std::u16string_view Family;
  std::u16string_view Fallback;
};
constexpr SubstitutionAlias kSubstitutionAliases[] = {
    {u"Courier", u"Nimbus Mono PS", u"Courier New"},
    {u"CourierNew", u"Courier New", {}},
    {u"CourierNewPS", u"Courier New", {}},
    {u"CourierNewPSMT", u"Courier New", {}},
    {u"Times-Roman", u"Nimbus Roman", u"Times New Roman"},
    {u"Times", u"Nimbus Roman", u"Times New Roman"},
    {u"TimesNewRomanPS", u"Times New Roman", {}},
    {u"TimesNewRomanPSMT", u"Times New Roman", {}},
    {u"ArialMT", u"Arial", {}},
    {u"TallPaul", u"Gabriola", {}},
    {u"CenturyGothic", u"Century Gothic", {}},
    {u"GothicText", u"MS Gothic", {}},
    {u"Flama", u"Tahoma", {}},
    {u"FlamaBook", u"Tahoma", {}},
    {u"Helvetica", u"Nimbus Sans", u"Arial"},
    {u"ZapfDingbats", u"D050000L", u"MS Gothic"},
};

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
std::vector<std::u16string_view> SubstitutionExtractList(
    core::StringView name, const std::array<std::u16string_view, N>& patterns) {
  core::String work = SubstitutionLower(name);
  std::vector<std::u16string_view> found;
  for (const std::u16string_view pattern : patterns)
    if (SubstitutionRemoveAll(work, pattern)) found.push_back(pattern);
  return found;
}

template <size_t N>
core::String SubstitutionExtract(core::StringView name,
                                 const std::array<std::u16string_view, N>& patterns) {
  core::String out;
  for (const std::u16string_view pattern : SubstitutionExtractList(name, patterns)) out += pattern;
  return out;
}

core::String FontconfigFamilyOf(const core::String& family) {
  platform::fonts::FontFaceLocation location;
  return platform::fonts::ResolveInstalledFace(family, false, false, location) ? location.Family
                                                                               : core::String();
}

// The installed families are read once per run: later installations are not seen.
std::shared_ptr<const PDFFontFamilyInfos> InstalledFamilyInfos() {
  static const std::shared_ptr<const PDFFontFamilyInfos> infos =
      std::make_shared<const PDFFontFamilyInfos>();
  return infos;
}

// A simple font whose widths are those of the standard Helvetica (or that has none of its
// own): Arial set with Helvetica's metrics.
bool SubstitutionHasHelveticaWidths(const PDFCustomFont& font) {
  const auto* simple = dynamic_cast<const PDFSimpleFont*>(&font);
  if (!simple) return false;
  if (simple->UseDefaultWidths) return true;
  const PDFWordDictionary* standard =
      PDFSimpleFontDefaultWidths::Instance().GetWidths(u"Helvetica");
  const PDFSimpleFontEncoding* encoding = simple->Encoding();
  if (!standard || !encoding) return false;
  int32_t compared = 0;
  for (size_t i = 0; i < simple->Widths.size(); ++i) {
    const double width = simple->Widths[i];
    if (width <= 0) continue;
    const auto it = standard->find(encoding->GetGlyphName(simple->FirstChar + int32_t(i)));
    if (it == standard->end()) continue;
    if (std::fabs(width - it->second) > 1) return false;
    ++compared;
  }
  return compared > 0;
}

}  // namespace

PDFFontFamilyInfos::PDFFontFamilyInfos()
    : PDFFontFamilyInfos(platform::fonts::InstalledFontFamilies(), FontconfigFamilyOf) {}

PDFFontFamilyInfos::PDFFontFamilyInfos(std::vector<core::String> families, FamilyResolver resolver)
    : families_(std::move(families)), resolver_(std::move(resolver)) {
  Populate();
}

bool PDFFontFamilyInfos::Contains(const core::String& family) const {
  for (const core::String& installed : families_)
    if (installed == family) return true;
  return false;
}

const PDFFontFamilyInfo* PDFFontFamilyInfos::TryGetValue(
    const core::String& normalizedFamily) const {
  const auto it = infos_.find(normalizedFamily);
  return it == infos_.end() ? nullptr : &it->second;
}

core::String PDFFontFamilyInfos::Resolve(const core::String& family) const {
  if (Contains(family)) return family;
  if (resolver_)
    if (core::String resolved = resolver_(family); !resolved.empty()) return resolved;
  return family;
}

void PDFFontFamilyInfos::Populate() {
  // The first family seen for a key is its system font; a later face of the same style
  // replaces an earlier one.
  for (const core::String& family : families_) {
    PDFFontFamilyInfo& info = infos_[GetNormalizedFontFamily(family)];
    if (info.SystemFontName.empty()) info.SystemFontName = family;
    if (const core::String style = GetNormalizedFontStyle(family); !style.empty())
      info.AdditionalStyles[style] = family;
    if (family.find(u"Segoe UI") != core::String::npos) segoeUIPresent_ = true;
  }
  for (const SubstitutionAlias& alias : kSubstitutionAliases)
    AddAlias(alias.FontName,
             core::String(alias.Fallback.empty() || Contains(core::String(alias.Family))
                              ? alias.Family
                              : alias.Fallback));
  // Symbol is drawn with the URW face of its own encoding, else always with a Unicode
  // font that has its characters, even where a family of that name is installed.
  core::String symbol;
  if (Contains(u"Standard Symbols PS"))
    symbol = u"Standard Symbols PS";
  else if (segoeUIPresent_)
    symbol = u"Segoe UI";
  else if (Contains(u"Arial Unicode MS"))
    symbol = u"Arial Unicode MS";
  else if (resolver_)
    symbol = resolver_(u"Symbol");
  if (symbol.empty()) symbol = u"Arial Unicode MS";
  infos_[GetNormalizedFontFamily(u"Symbol")] = PDFFontFamilyInfo{{}, symbol};
}

void PDFFontFamilyInfos::AddAlias(core::StringView fontName, const core::String& family) {
  const core::String key = GetNormalizedFontFamily(fontName);
  if (!infos_.contains(key)) infos_[key] = PDFFontFamilyInfo{{}, Resolve(family)};
}

core::String PDFFontFamilyInfos::Normalize(core::StringView text) {
  core::String out;
  for (const char16_t c : SubstitutionLower(text))
    if (c != u' ' && c != u'-' && c != u',') out.push_back(c);
  return out;
}

core::String PDFFontFamilyInfos::GetFontFamily(core::StringView fontName) {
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
  // A name that is all style words keeps them as its family.
  if (name.empty()) name = core::String(fontName);
  core::String out;
  for (const char16_t c : name)
    if (c != u',') out.push_back(c);
  return out;
}

core::String PDFFontFamilyInfos::GetNormalizedFontFamily(core::StringView fontName) {
  return Normalize(GetFontFamily(fontName));
}

core::String PDFFontFamilyInfos::GetNormalizedFontStyle(core::StringView fontName) {
  return Normalize(SubstitutionExtract(fontName, kSubstitutionStyles));
}

bool PDFFontFamilyInfos::ContainsBoldStyle(core::StringView style) {
  return !style.empty() && !SubstitutionExtract(style, kSubstitutionBoldStyles).empty();
}

bool PDFFontFamilyInfos::ContainsItalicStyle(core::StringView style) {
  return !style.empty() && !SubstitutionExtract(style, kSubstitutionItalicStyles).empty();
}

std::vector<core::String> PDFFontFamilyInfos::ExtractAdditionalStyles(core::StringView style) {
  std::vector<core::String> out;
  for (const std::u16string_view found :
       SubstitutionExtractList(style, kSubstitutionAdditionalStyles))
    out.emplace_back(found);
  return out;
}

PDFGDIFontSubstitutionHelper::PDFGDIFontSubstitutionHelper() : infos_(InstalledFamilyInfos()) {}

PDFGDIFontSubstitutionHelper::PDFGDIFontSubstitutionHelper(
    std::shared_ptr<const PDFFontFamilyInfos> infos)
    : infos_(infos ? std::move(infos) : InstalledFamilyInfos()) {}

PDFFontRegistratorParameters PDFGDIFontSubstitutionHelper::GetSubstituteFontParameters(
    const PDFCustomFont& font, const PDFFontFamilyFilter& filter) const {
  core::String family = PDFFontFamilyInfos::GetNormalizedFontFamily(font.Name());
  // Arial drawn with Helvetica's widths takes Helvetica's face.
  if ((family == u"arial" || family == u"arialmt") && infos_->TryGetValue(u"helvetica") &&
      SubstitutionHasHelveticaWidths(font))
    family = u"helvetica";
  core::String style;
  const core::String* descriptorName =
      font.FontDescriptor() ? &font.FontDescriptor()->FontName : nullptr;
  for (const core::String* candidate : {&font.Name(), &font.BaseFont(), descriptorName})
    if (candidate && !candidate->empty() && style.empty())
      style = PDFFontFamilyInfos::GetNormalizedFontStyle(*candidate);

  PDFFontRegistratorParameters result;
  result.Name = font.Name();
  bool found = false;
  if (const PDFFontFamilyInfo* info = infos_->TryGetValue(family)) {
    if (!filter || filter(family)) {
      for (const core::String& additional : PDFFontFamilyInfos::ExtractAdditionalStyles(style))
        if (const auto face = info->AdditionalStyles.find(additional);
            face != info->AdditionalStyles.end()) {
          result.Name = face->second;
          found = true;
          break;
        }
      if (!found) result.Name = info->SystemFontName;
    } else {
      result.Name = PDFFontFamilyInfos::GetFontFamily(font.Name());
    }
  } else {
    result.Name = PDFFontFamilyInfos::GetFontFamily(font.Name());
  }
  const bool bold = (!found && PDFFontFamilyInfos::ContainsBoldStyle(style)) ||
                    (!style.empty() && font.ForceBold());
  result.Weight = bold ? 700 : (font.FontDescriptor() ? font.FontDescriptor()->FontWeight : 400);
  result.IsItalic = !found && PDFFontFamilyInfos::ContainsItalicStyle(style);
  return result;
}

}  // namespace qv::pdf
