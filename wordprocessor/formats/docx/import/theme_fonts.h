// The theme's fonts: the major (headings) and minor (body) faces of the package's theme part
// and the languages of the settings' w:themeFontLang, through which run fonts given as theme
// fonts (w:asciiTheme and its siblings) find their face.
#pragma once

#include <unordered_map>

#include "core/strings.h"

namespace qv::platform::storage {
class XmlReader;
}

namespace qv::wp {

// One of the font scheme's two collections (a:majorFont, a:minorFont).
struct ThemeFontCollection {
  core::String Latin;
  core::String EastAsian;
  core::String ComplexScript;
  // a:font entries: the face of a script ("Jpan", "Arab", ...).
  std::unordered_map<core::String, core::String> Scripts;
};

class OpenXmlThemeFonts {
 public:
  // Reads a:fontScheme of a theme part positioned anywhere before it; false when the part
  // holds no font scheme. Malformed XML is left to the reader's state.
  bool Read(platform::storage::XmlReader& reader);
  // The settings' theme font languages of East Asian and complex-script text (w:eastAsia,
  // w:bidi: "ja-JP", "ar-SA", ...).
  void SetLanguages(core::String eastAsian, core::String bidi);

  bool Empty() const { return !read_; }
  const ThemeFontCollection& Major() const { return major_; }
  const ThemeFontCollection& Minor() const { return minor_; }
  // The face of an ST_Theme value ("minorHAnsi", "majorEastAsia", "minorBidi", ...): the
  // collection's Latin, East Asian or complex-script face, the last two falling back to the
  // face the collection gives the script of the matching theme font language. Empty without a
  // theme, for an unknown value and where the theme names no face.
  core::String Resolve(core::StringView themeFont) const;
  // The four-letter script of a language tag, as a font scheme names it ("ja-JP": "Jpan");
  // empty for languages of the Latin script and unknown ones.
  static core::String ScriptOfLanguage(core::StringView language);

 private:
  ThemeFontCollection major_;
  ThemeFontCollection minor_;
  core::String eastAsianLanguage_;
  core::String bidiLanguage_;
  bool read_ = false;
};

}  // namespace qv::wp
