// The theme's fonts read from a:fontScheme, and theme font values resolved to faces.
#include "wordprocessor/formats/docx/import/theme_fonts.h"

#include <string_view>

#include "platform/storage/xml_reader.h"

namespace qv::wp {

namespace {

using platform::storage::XmlNodeType;
using platform::storage::XmlReader;

// Read compares each element's namespace with this exact text, so an element with a familiar local
// name from another namespace is passed over.
constexpr std::string_view kDrawingNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/main";

// Languages (their first subtag, or the whole tag where the region decides) and the script
// a font scheme names their face by.
struct ThemeLanguageScript {
  std::u16string_view Language;
  std::u16string_view Script;
};
// ScriptOfLanguage takes the first match, so the longer Chinese tags must stay ahead of plain zh,
// which would otherwise claim zh-tw and give Hans. Keys must be lower case, since the tag is
// lowered before it is compared.
constexpr ThemeLanguageScript kThemeLanguageScripts[] = {
    {u"zh-tw", u"Hant"}, {u"zh-hk", u"Hant"}, {u"zh-mo", u"Hant"}, {u"zh-hant", u"Hant"},
    {u"zh", u"Hans"},    {u"ja", u"Jpan"},    {u"ko", u"Hang"},    {u"ar", u"Arab"},
    {u"fa", u"Arab"},    {u"ur", u"Arab"},    {u"ps", u"Arab"},    {u"sd", u"Arab"},
    {u"ug", u"Uigh"},    {u"he", u"Hebr"},    {u"yi", u"Hebr"},    {u"th", u"Thai"},
    {u"hi", u"Deva"},    {u"mr", u"Deva"},    {u"ne", u"Deva"},    {u"sa", u"Deva"},
    {u"kok", u"Deva"},   {u"bn", u"Beng"},    {u"as", u"Beng"},    {u"gu", u"Gujr"},
    {u"pa", u"Guru"},    {u"ta", u"Taml"},    {u"te", u"Telu"},    {u"kn", u"Knda"},
    {u"ml", u"Mlym"},    {u"or", u"Orya"},    {u"si", u"Sinh"},    {u"km", u"Khmr"},
    {u"lo", u"Laoo"},    {u"my", u"Mymr"},    {u"bo", u"Tibt"},    {u"dv", u"Thaa"},
    {u"syr", u"Syrc"},   {u"am", u"Ethi"},    {u"ti", u"Ethi"},    {u"ka", u"Geor"},
    {u"mn", u"Mong"},    {u"iu", u"Cans"},    {u"chr", u"Cher"},   {u"ii", u"Yiii"},
    {u"vi", u"Viet"},
};

core::String LowerAscii(core::StringView text) {
  core::String lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

}  // namespace

// Makes one forward pass, tracking its place by depth alone: it finds fontScheme at any level,
// then takes majorFont and minorFont as its direct children and the faces as theirs. With the
// scheme at depth 2, the collections are at 3 and the faces at 4. The reader is left at the end of
// the scheme, or at the end of the input if there is none.
bool OpenXmlThemeFonts::Read(XmlReader& reader) {
  ThemeFontCollection* current = nullptr;
  int32_t collectionDepth = -1;
  int32_t schemeDepth = -1;
  while (reader.Read()) {
    const XmlNodeType type = reader.NodeType();
    if (type == XmlNodeType::EndElement) {
      if (reader.Depth() == collectionDepth) current = nullptr;
      if (reader.Depth() == schemeDepth) break;
      continue;
    }
    if (type != XmlNodeType::Element || reader.NamespaceUriUtf8() != kDrawingNamespace) continue;
    const std::string_view name = reader.LocalNameUtf8();
    if (schemeDepth < 0) {
      if (name != "fontScheme") continue;
      // Set before the empty check, so that a scheme without children still counts as read.
      read_ = true;
      if (reader.IsEmptyElement()) break;
      schemeDepth = reader.Depth();
      continue;
    }
    if (current && reader.Depth() <= collectionDepth) current = nullptr;
    if (!current) {
      if (reader.Depth() != schemeDepth + 1) continue;
      if (name == "majorFont")
        current = &major_;
      else if (name == "minorFont")
        current = &minor_;
      else
        continue;
      collectionDepth = reader.Depth();
      if (reader.IsEmptyElement()) current = nullptr;
      continue;
    }
    // Anything nested deeper than a direct child of the collection is ignored.
    if (reader.Depth() != collectionDepth + 1) continue;
    const core::String typeface = reader.GetAttribute(u"typeface");
    if (name == "latin")
      current->Latin = typeface;
    else if (name == "ea")
      current->EastAsian = typeface;
    else if (name == "cs")
      current->ComplexScript = typeface;
    else if (name == "font")
      if (const core::String script = reader.GetAttribute(u"script"); !script.empty())
        current->Scripts.emplace(script, typeface);
  }
  return read_;
}

void OpenXmlThemeFonts::SetLanguages(core::String eastAsian, core::String bidi) {
  eastAsianLanguage_ = std::move(eastAsian);
  bidiLanguage_ = std::move(bidi);
}

// Matches whole subtags, ignoring ASCII case. zh-CN passes the regional keys and matches zh,
// giving Hans; kok-IN does not match ko, because a k follows instead of a separator, and goes on
// to kok and Deva. A language not in the table gives an empty string.
core::String OpenXmlThemeFonts::ScriptOfLanguage(core::StringView language) {
  const core::String tag = LowerAscii(language);
  const core::StringView view(tag);
  for (const ThemeLanguageScript& entry : kThemeLanguageScripts) {
    const core::StringView key(entry.Language.data(), entry.Language.size());
    // Equality with the key proves the tag is at least as long, and the size test comes before the
    // index, so the separator lookup stays in range.
    if (view.substr(0, key.size()) == key &&
        (view.size() == key.size() || view[key.size()] == u'-' || view[key.size()] == u'_'))
      return core::String(entry.Script);
  }
  return {};
}

// Splits the value into a collection prefix and a slot, both case-sensitive. For minorEastAsia
// with an empty East Asian face and the language ja-JP, the result is the minor collection's Jpan
// face. An empty result means that no face was found.
core::String OpenXmlThemeFonts::Resolve(core::StringView themeFont) const {
  if (!read_) return {};
  const ThemeFontCollection* collection = nullptr;
  core::StringView slot;
  if (themeFont.substr(0, 5) == u"major") {
    collection = &major_;
    slot = themeFont.substr(5);
  } else if (themeFont.substr(0, 5) == u"minor") {
    collection = &minor_;
    slot = themeFont.substr(5);
  } else {
    return {};
  }
  // The face of the language's script when the collection names no face for the kind.
  const auto byLanguage = [collection](const core::String& face, const core::String& language) {
    if (!face.empty() || language.empty()) return face;
    // An unlisted language looks up an empty script, which Read never stores, so the empty face is
    // returned.
    const auto found = collection->Scripts.find(ScriptOfLanguage(language));
    return found == collection->Scripts.end() ? face : found->second;
  };
  // The Latin face is returned as it stands, even when empty; the languages play no part here.
  if (slot == u"Ascii" || slot == u"HAnsi") return collection->Latin;
  if (slot == u"EastAsia") return byLanguage(collection->EastAsian, eastAsianLanguage_);
  if (slot == u"Bidi") return byLanguage(collection->ComplexScript, bidiLanguage_);
  return {};
}

}  // namespace qv::wp
