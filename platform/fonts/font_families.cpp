// Font-family enumeration over fontconfig.
#include "platform/fonts/font_families.h"

#include <fontconfig/fontconfig.h>

#include <set>
#include <string>

namespace qv::platform::fonts {

// Queries fontconfig for the installed outline fonts, once as distinct family names and once as
// pairs of PostScript name and family. Each call loads a configuration of its own and destroys it
// before returning, so the two share no state. The result is empty when the configuration, pattern
// or object set cannot be created.
std::vector<core::String> InstalledFontFamilies() {
  std::vector<core::String> out;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return out;
  FcPattern* pattern = FcPatternCreate();
  // Listed patterns carry only the properties requested here, so without FC_SCALABLE the loop
  // would skip every font.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr);
  FcFontSet* set = pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
  std::set<std::string> seen;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
      continue;
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family)
      continue;
    std::string name(reinterpret_cast<const char*>(family));
    // Faces with the family lists "A" and "A, A Light" arrive as separate patterns, yet both give
    // "A" at index 0; the set keeps the first.
    if (seen.insert(name).second) out.push_back(core::U16(name));
  }
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return out;
}

std::vector<std::pair<core::String, core::String>> InstalledPostScriptNames() {
  std::vector<std::pair<core::String, core::String>> out;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return out;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_SCALABLE, nullptr);
  FcFontSet* set = pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcBool scalable = FcFalse;
    FcChar8* family = nullptr;
    FcChar8* postScript = nullptr;
    // The null test on the PostScript name must come before the dereference that rejects an empty
    // one.
    if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable ||
        FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family ||
        FcPatternGetString(set->fonts[i], FC_POSTSCRIPT_NAME, 0, &postScript) != FcResultMatch ||
        !postScript || !*postScript)
      continue;
    // Both strings belong to the set's patterns, so they are converted before the set is
    // destroyed. A family repeats here, once for each differently named face.
    out.emplace_back(core::U16(reinterpret_cast<const char*>(postScript)),
                     core::U16(reinterpret_cast<const char*>(family)));
  }
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return out;
}

}  // namespace qv::platform::fonts
