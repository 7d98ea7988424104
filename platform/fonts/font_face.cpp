// Faces for layout: resolution through fontconfig's configuration (bindings tell a metric
// alias from the generic fallback), faces opened and shaped with HarfBuzz.
#include "platform/fonts/font_face.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

#include "platform/fonts/font_tables.h"
#include "platform/fonts/harfbuzz_library.h"

namespace qv::platform::fonts {

using harfbuzz_library::HarfBuzz;

namespace {

// Windows family names documents name that fontconfig may bind to installed families.
constexpr const char* kWindowsFamilyNames[] = {
    "Times New Roman",
    "Arial",
    "Courier New",
    "Calibri",
    "Cambria",
    "Symbol",
    "Tahoma",
    "Verdana",
    "Georgia",
    "Trebuchet MS",
    "Arial Narrow",
    "Garamond",
    "Century Gothic",
    "Book Antiqua",
    "Bookman Old Style",
    "Palatino Linotype",
    "Segoe UI",
    "Consolas",
    "Lucida Console",
    "Microsoft Sans Serif",
    "MS Sans Serif",
    "MS Serif",
    "Courier",
    "Helvetica",
    "Times",
    "MS Mincho",
    "MS Gothic",
    "MS PMincho",
    "MS PGothic",
    "MS Song",
    "SimSun",
    "NSimSun",
    "SimHei",
    "Gulim",
    "GulimChe",
    "Batang",
    "MingLiU",
    "PMingLiU",
    "New MingLiU",
    "Meiryo",
    "Yu Gothic",
    "Microsoft YaHei",
    "Malgun Gothic",
};

// Changes ASCII letters alone, whatever the locale; the bytes of other UTF-8 characters pass
// unchanged. Family names are compared and keyed in this form.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

// An empty result also means that the index is past the last name, which is how the loops over a
// font's names end.
std::string FamilyValue(FcPattern* pattern, int index) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, index, &family) != FcResultMatch || !family) return {};
  return reinterpret_cast<const char*>(family);
}

// What fontconfig knows, asked once per name and kept for the process.
class FaceResolver {
 public:
  // Never destroyed: threads that list fonts (the layout's font loader) may still run
  // while the process exits.
  static FaceResolver& Instance() {
    static FaceResolver* resolver = new FaceResolver();
    return *resolver;
  }

  bool Resolve(const std::string& family, bool bold, bool italic, FontFaceLocation& location) {
    std::lock_guard lock(mutex_);
    // The name is keyed in lower case, so "ARIAL" and "Arial" share one answer for the same style.
    const auto key = std::make_tuple(Lower(family), bold, italic);
    if (const auto found = resolved_.find(key); found != resolved_.end()) {
      if (!found->second.Found) return false;
      location = found->second.Location;
      return true;
    }
    // Enters the answer as not found before searching, so a failure is cached as well. `location`
    // is written on success alone.
    Resolution& result = resolved_[key];
    // The name itself is the first candidate, so an installed family wins over its substitutes.
    // The first installed candidate settles the matter: the loop stops there even if Match fails.
    for (const std::string& candidate : Candidates(family)) {
      if (!installed_.count(Lower(candidate))) continue;
      result.Found = Match(candidate, bold, italic, result.Location);
      break;
    }
    if (result.Found) location = result.Location;
    return result.Found;
  }

  // The family and style fontconfig reads from the face of a file.
  struct Description {
    bool Found = false;
    core::String Family;
    bool Bold = false, Italic = false;
  };
  Description Describe(const std::string& file, int32_t index) {
    std::lock_guard lock(mutex_);
    const auto key = std::make_pair(file, index);
    // Failures are cached too, so a file that could not be read the first time stays not found for
    // the process.
    if (const auto found = described_.find(key); found != described_.end()) return found->second;
    Description& result = described_[key];
    int count = 0;
    // Reads the file itself, so it need not be an installed font and config_ is not needed. A
    // negative index asks for face 0.
    if (FcPattern* face =
            FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()),
                            static_cast<unsigned>(std::max(index, 0)), nullptr, &count)) {
      const std::string family = FamilyValue(face, 0);
      // These defaults stand when the face does not state a weight or slant, as a failed get
      // leaves its output alone.
      int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(face, FC_SLANT, 0, &slant);
      FcPatternDestroy(face);
      result.Found = !family.empty();
      result.Family = core::U16(family);
      // Black faces count as bold, demi-bold ones do not; an oblique slant counts as italic.
      result.Bold = weight >= FC_WEIGHT_BOLD;
      result.Italic = slant != FC_SLANT_ROMAN;
    }
    return result;
  }

  std::vector<FontFaceStyle> Styles(const std::string& family) {
    std::lock_guard lock(mutex_);
    std::vector<FontFaceStyle> styles;
    std::string resolved;
    // The same choice of family as in Resolve, so the styles listed belong to the family Resolve
    // would search.
    for (const std::string& candidate : Candidates(family))
      if (installed_.count(Lower(candidate))) {
        resolved = candidate;
        break;
      }
    if (resolved.empty() || !config_) return styles;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(resolved.c_str()));
    // Listing by weight and slant alone merges the faces that agree in both. The pairs pushed
    // below can still repeat: a regular and a medium upright face both give {false, false}.
    FcObjectSet* objects = FcObjectSetBuild(FC_WEIGHT, FC_SLANT, nullptr);
    if (FcFontSet* set = FcFontList(config_, pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) {
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
        styles.push_back({weight >= FC_WEIGHT_BOLD, slant != FC_SLANT_ROMAN});
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return styles;
  }

  std::vector<InstalledFamily> List() {
    std::lock_guard lock(mutex_);
    return families_;
  }

 private:
  // A cached answer of Resolve; Found false records a miss, and Location then has no meaning.
  struct Resolution {
    bool Found = false;
    FontFaceLocation Location;
  };

  FaceResolver() : config_(FcInitLoadConfigAndFonts()) {
    // Without a configuration installed_ stays empty, so Resolve finds nothing and List returns an
    // empty list.
    if (!config_) return;
    FcPattern* pattern = FcPatternCreate();
    // Bitmap fonts are left out of the listing.
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_SPACING, nullptr);
    // Several faces share a family; this set lets the first one met make the family's entry.
    std::set<std::string> listed;
    if (FcFontSet* set = FcFontList(config_, pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* format = nullptr;
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format)
          continue;
        const std::string formatName = reinterpret_cast<const char*>(format);
        if (formatName != "TrueType" && formatName != "CFF") continue;
        // A font that states no spacing counts as proportional.
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        // A font can carry its family name in several languages. Each goes into installed_, so a
        // document may use any of them, but the first alone makes an entry in families_.
        for (int f = 0;; ++f) {
          const std::string family = FamilyValue(font, f);
          if (family.empty()) break;
          installed_.insert(Lower(family));
          if (f == 0 && listed.insert(Lower(family)).second)
            families_.push_back({core::U16(family), {}, spacing == FC_MONO, false});
        }
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Sorted before the aliases are added: those follow at the end, in the order of
    // kWindowsFamilyNames.
    std::sort(families_.begin(), families_.end(),
              [](const InstalledFamily& a, const InstalledFamily& b) { return a.Name < b.Name; });
    // The listed entries get their regular upright face in a second pass, or the nearest one the
    // family has.
    for (InstalledFamily& family : families_)
      Match(core::U8(family.Name), false, false, family.Face);
    for (const char* name : kWindowsFamilyNames) {
      // An installed family needs no alias, and it is in families_ already if this is its first
      // name.
      if (installed_.count(Lower(name))) continue;
      for (const std::string& candidate : Candidates(name)) {
        if (!installed_.count(Lower(candidate))) continue;
        InstalledFamily alias{core::U16(name), {}, false, true};
        if (Match(candidate, false, false, alias.Face)) {
          // The alias takes its pitch from the family it stands for. The search compares first
          // names, the ones families_ holds.
          for (const InstalledFamily& target : families_)
            if (Lower(core::U8(target.Name)) == Lower(candidate))
              alias.FixedPitch = target.FixedPitch;
          families_.push_back(std::move(alias));
        }
        // Like Resolve, stops at the first installed candidate, whether or not it matched.
        break;
      }
    }
  }
  ~FaceResolver() = default;  // fontconfig's state lives until the process ends

  // The families the configuration puts in place of the name, in order, up to the first
  // weakly bound one (the generic fallback that every name gets).
  std::vector<std::string> Candidates(const std::string& family) const {
    // The name itself is already in the result, so the loop below starts at the second value. If
    // the configuration binds Liberation Sans strongly to Arial and sans-serif weakly after it,
    // Arial gives {Arial, Liberation Sans}. Without a configuration the name is its own only
    // candidate.
    std::vector<std::string> result{family};
    if (!config_) return result;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return result;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcPatternIter iter;
    if (FcPatternFindIter(pattern, &iter, FC_FAMILY)) {
      const int count = FcPatternIterValueCount(pattern, &iter);
      for (int i = 1; i < count; ++i) {
        FcValue value;
        FcValueBinding binding = FcValueBindingWeak;
        if (FcPatternIterGetValue(pattern, &iter, i, &value, &binding) != FcResultMatch) break;
        // Stopping here is what makes an unknown name unresolved. Going on would take in the
        // generic fallback, and nearly any name would then resolve to some installed font.
        if (binding == FcValueBindingWeak) break;
        if (value.type == FcTypeString)
          result.emplace_back(reinterpret_cast<const char*>(value.u.s));
      }
    }
    FcPatternDestroy(pattern);
    return result;
  }

  // The installed face of the family nearest to the style.
  bool Match(const std::string& family, bool bold, bool italic, FontFaceLocation& location) const {
    if (!config_) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // The configuration's own substitution is left out on purpose of the search: the caller has
    // already chosen the family, and alias rules could bring in others. The defaults fill in the
    // remaining properties FcFontMatch compares.
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config_, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    bool found = false;
    // FcFontMatch returns the nearest font even when the family is absent, so the result counts
    // only if one of its names is the family asked for. The names are compared in any of the
    // font's languages.
    for (int f = 0; !found; ++f) {
      const std::string matched = FamilyValue(match, f);
      if (matched.empty()) break;
      found = Lower(matched) == Lower(family);
    }
    FcChar8* file = nullptr;
    if (found && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      location.File = reinterpret_cast<const char*>(file);
      // Index 0 stands if the font states none; in a collection file the index selects the face.
      location.Index = 0;
      FcPatternGetInteger(match, FC_INDEX, 0, &location.Index);
      // The font's first name, which can differ from the one asked for when that was a name in
      // another language.
      location.Family = core::U16(FamilyValue(match, 0));
    } else {
      found = false;
    }
    FcPatternDestroy(match);
    return found;
  }

  // Guards the two caches, which the public methods fill on demand. installed_ and families_ are
  // filled in the constructor and not changed afterwards.
  std::mutex mutex_;
  FcConfig* config_;
  std::set<std::string> installed_;  // lower-cased family names, every language's
  std::vector<InstalledFamily> families_;
  std::map<std::tuple<std::string, bool, bool>, Resolution> resolved_;
  std::map<std::pair<std::string, int32_t>, Description> described_;
};

// FontFace holds its HarfBuzz objects as void pointers; these three casts restore the types.
hb_blob_t* AsBlob(void* blob) {
  return static_cast<hb_blob_t*>(blob);
}
hb_face_t* AsFace(void* face) {
  return static_cast<hb_face_t*>(face);
}
hb_font_t* AsFont(void* font) {
  return static_cast<hb_font_t*>(font);
}

}  // namespace

bool ResolveInstalledFace(const core::String& family, bool bold, bool italic,
                          FontFaceLocation& location) {
  return FaceResolver::Instance().Resolve(core::U8(family), bold, italic, location);
}

bool DescribeFace(const std::string& file, int32_t index, core::String& family, bool& bold,
                  bool& italic) {
  // The outputs are left untouched when the face cannot be described.
  const auto d = FaceResolver::Instance().Describe(file, index);
  if (!d.Found) return false;
  family = d.Family;
  bold = d.Bold;
  italic = d.Italic;
  return true;
}

std::vector<FontFaceStyle> FamilyFaceStyles(const core::String& family) {
  return FaceResolver::Instance().Styles(core::U8(family));
}

std::vector<InstalledFamily> ListInstalledOutlineFamilies() {
  return FaceResolver::Instance().List();
}

std::shared_ptr<const FontFace> FontFace::Open(const FontFaceLocation& location) {
  hb_blob_t* blob = HarfBuzz().hb_blob_create_from_file_or_fail(location.File.c_str());
  if (!blob) return nullptr;
  // Owned from the start, so that a failing Init releases through the destructor whatever it had
  // created.
  std::shared_ptr<FontFace> face(new FontFace());
  const bool ok = face->Init(blob, location.Index);
  // The HarfBuzz face holds its own reference to the blob, so this one is dropped whether or not
  // Init succeeded.
  HarfBuzz().hb_blob_destroy(blob);
  face->file_ = location.File;
  return ok ? face : nullptr;
}

std::shared_ptr<const FontFace> FontFace::FromBytes(std::vector<uint8_t> bytes, int32_t index) {
  // Loaded before the bytes are handed over: a missing library throws with nothing to free.
  const auto& harfBuzz = HarfBuzz();
  // The vector moves to the heap because the blob points into its data without copying. HarfBuzz
  // calls the deleter when the last reference to the blob goes, which can be long after this
  // function returns.
  auto* owned = new std::vector<uint8_t>(std::move(bytes));
  hb_blob_t* blob = harfBuzz.hb_blob_create_or_fail(
      reinterpret_cast<const char*>(owned->data()), static_cast<unsigned>(owned->size()),
      HB_MEMORY_MODE_READONLY, owned,
      [](void* data) { delete static_cast<std::vector<uint8_t>*>(data); });
  if (!blob) return nullptr;  // HarfBuzz freed the bytes
  std::shared_ptr<FontFace> face(new FontFace());
  const bool ok = face->Init(blob, index);
  HarfBuzz().hb_blob_destroy(blob);
  return ok ? face : nullptr;
}

bool FontFace::Init(void* blob, int32_t index) {
  // Data that HarfBuzz cannot read as a font has a face count of 0, so it fails here for any
  // index. A file with a single face accepts index 0 alone.
  if (index < 0 || static_cast<unsigned>(index) >= HarfBuzz().hb_face_count(AsBlob(blob)))
    return false;
  index_ = index;
  hb_face_t* face = HarfBuzz().hb_face_create(AsBlob(blob), static_cast<unsigned>(index));
  // Stored before the checks below, so the destructor releases the face when they fail.
  face_ = face;
  glyphCount_ = HarfBuzz().hb_face_get_glyph_count(face);
  unitsPerEm_ = HarfBuzz().hb_face_get_upem(face);
  // A face without glyphs is refused. CharacterAdvance divides by unitsPerEm_, so that must not be
  // 0 either.
  if (glyphCount_ == 0 || unitsPerEm_ == 0) return false;
  // Its scale is left at HarfBuzz's default, the units per em, so advances read from font_ are in
  // font units. The scaled fonts come from FontAt.
  font_ = HarfBuzz().hb_font_create(face);
  // Needs face_ to be set, since GetTable reads from it.
  ranges_ = ReadCmapRanges(GetTable(kCmapTag));
  return true;
}

FontFace::~FontFace() {
  // Gives back the one reference held to each font and to the face. The fonts hold references to
  // the face themselves.
  for (auto& [em, font] : fonts_) HarfBuzz().hb_font_destroy(AsFont(font));
  if (font_) HarfBuzz().hb_font_destroy(AsFont(font_));
  if (face_) HarfBuzz().hb_face_destroy(AsFace(face_));
}

std::vector<uint8_t> FontFace::GetTable(uint32_t tag) const {
  // A missing table comes back as an empty blob, not null, so the result is then an empty vector.
  hb_blob_t* table = HarfBuzz().hb_face_reference_table(AsFace(face_), tag);
  unsigned length = 0;
  const char* data = HarfBuzz().hb_blob_get_data(table, &length);
  std::vector<uint8_t> bytes(data, data + length);
  HarfBuzz().hb_blob_destroy(table);
  return bytes;
}

bool FontFace::HasTable(uint32_t tag) const {
  hb_blob_t* table = HarfBuzz().hb_face_reference_table(AsFace(face_), tag);
  // Looks at the length without copying the data; a table of length 0 counts as absent.
  const bool present = HarfBuzz().hb_blob_get_length(table) > 0;
  HarfBuzz().hb_blob_destroy(table);
  return present;
}

void FontFace::BuildGlyphMap() const {
  // 0 marks a glyph that no character has claimed yet.
  glyphCharacters_.assign(glyphCount_, 0);
  for (const CharacterRange& range : ranges_) {
    // The counter is wider than 16 bits so that a range ending at 0xFFFF can end; a char16_t would
    // wrap to 0 there.
    for (int32_t c = range.Low; c <= range.High; ++c) {
      hb_codepoint_t glyph = 0;
      // A range may include characters that have no glyph, and a glyph index above 0xFFFF does not
      // fit the map. Both are skipped.
      if (!HarfBuzz().hb_font_get_nominal_glyph(AsFont(font_), hb_codepoint_t(c), &glyph) ||
          glyph > 0xFFFF)
        continue;
      characterGlyphs_.emplace_back(char16_t(c), uint16_t(glyph));
      // Characters can share a glyph. If U+0020 and then U+00A0 map to glyph 3, characterGlyphs_
      // gets both pairs, while glyph 3 keeps U+0020, the first one met.
      if (glyph < glyphCharacters_.size() && glyphCharacters_[glyph] == 0)
        glyphCharacters_[glyph] = char16_t(c);
    }
  }
}

const std::vector<std::pair<char16_t, uint16_t>>& FontFace::CharacterGlyphs() const {
  // The flag is shared with CharacterOfGlyph: whichever is called first builds both tables, and a
  // concurrent caller waits for it. They do not change afterwards, so the reference stays good as
  // long as the face.
  std::call_once(glyphMapOnce_, [this] { BuildGlyphMap(); });
  return characterGlyphs_;
}

char16_t FontFace::CharacterOfGlyph(uint16_t glyph) const {
  std::call_once(glyphMapOnce_, [this] { BuildGlyphMap(); });
  // 0 means either a glyph outside the face or one that no mapped character reaches.
  return glyph < glyphCharacters_.size() ? glyphCharacters_[glyph] : 0;
}

double FontFace::CharacterAdvance(char32_t character, double emSize) const {
  hb_codepoint_t glyph = 0;
  // A character the face lacks is measured as glyph 0, the missing-glyph shape.
  if (!HarfBuzz().hb_font_get_nominal_glyph(AsFont(font_), character, &glyph)) glyph = 0;
  const hb_position_t advance = HarfBuzz().hb_font_get_glyph_h_advance(AsFont(font_), glyph);
  // Scales from font units in floating point, without rounding: an advance of 1139 in a 2048-unit
  // em is about 8.9 at an em of 16.
  return advance * emSize / unitsPerEm_;
}

void* FontFace::FontAt(int32_t emSize) const {
  // The lock covers the map alone. The pointer can be used after it is released, because entries
  // stay until the destructor.
  std::lock_guard lock(fontsMutex_);
  void*& font = fonts_[emSize];
  if (!font) {
    hb_font_t* scaled = HarfBuzz().hb_font_create(AsFace(face_));
    // Makes positions come out as integers in units of emSize to the em: an advance of 1139 in a
    // 2048-unit em is 556 at an emSize of 1000.
    HarfBuzz().hb_font_set_scale(scaled, emSize, emSize);
    font = scaled;
  }
  return font;
}

int32_t FontFace::Shape(core::StringView text, int32_t emSize, std::span<int32_t> advances,
                        std::span<uint16_t> glyphs) const {
  // The shortest of the three spans sets the length. Text beyond it is neither shaped nor counted
  // in the width, and output entries beyond it are left as they were.
  const size_t n = std::min({text.size(), advances.size(), glyphs.size()});
  std::fill_n(advances.begin(), n, 0);
  std::fill_n(glyphs.begin(), n, uint16_t{0});
  if (n == 0 || emSize <= 0) return 0;
  hb_buffer_t* buffer = HarfBuzz().hb_buffer_create();
  HarfBuzz().hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()),
                                 static_cast<int>(n), 0, static_cast<int>(n));
  // Sets direction, script and language from the text; ShapeRun is the one that takes direction
  // and script from its caller.
  HarfBuzz().hb_buffer_guess_segment_properties(buffer);
  HarfBuzz().hb_shape(AsFont(FontAt(emSize)), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = HarfBuzz().hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = HarfBuzz().hb_buffer_get_glyph_positions(buffer, &count);
  int32_t width = 0;
  for (unsigned i = 0; i < count; ++i) {
    // HarfBuzz numbers clusters by UTF-16 unit here, so the cluster is an index into the output
    // spans; it is held to the last entry.
    const size_t cluster = std::min<size_t>(infos[i].cluster, n - 1);
    // Several glyphs of one cluster add up at its first unit. If "fi" becomes one ligature, entry
    // 0 takes the whole advance and entry 1 stays 0, so the advances still sum to the width.
    advances[cluster] += positions[i].x_advance;
    // The first nonzero glyph stands for the cluster; later ones show up in the advance alone.
    if (glyphs[cluster] == 0) glyphs[cluster] = static_cast<uint16_t>(infos[i].codepoint);
    width += positions[i].x_advance;
  }
  HarfBuzz().hb_buffer_destroy(buffer);
  return width;
}

}  // namespace qv::platform::fonts

namespace qv::platform::fonts {
namespace {

// A mark by the face's glyph classes, or by the character's category without them.
bool IsMarkOfFace(hb_face_t* face, hb_codepoint_t glyph, bool faceHasClasses, char32_t character) {
  // The face's own classes take precedence over Unicode. In the fallback, spacing marks do not
  // count, since they take up room of their own.
  if (faceHasClasses)
    return HarfBuzz().hb_ot_layout_get_glyph_class(face, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK;
  const hb_unicode_general_category_t category =
      HarfBuzz().hb_unicode_general_category(HarfBuzz().hb_unicode_funcs_get_default(), character);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

char32_t CodePointAtUnit(core::StringView text, size_t at) {
  // A position past the end gives 0; a surrogate pair gives its whole code point, and an unpaired
  // half gives itself.
  if (at >= text.size()) return 0;
  const char16_t c = text[at];
  if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
      text[at + 1] <= 0xDFFF)
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[at + 1] - 0xDC00);
  return c;
}

}  // namespace

std::vector<PlacedGlyph> FontFace::ShapeRun(core::StringView text, bool rightToLeft,
                                            uint32_t script, int32_t emSize) const {
  std::vector<PlacedGlyph> placed;
  if (text.empty() || emSize <= 0) return placed;
  hb_buffer_t* buffer = HarfBuzz().hb_buffer_create();
  HarfBuzz().hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()),
                                 static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  // Supplies the language, and the script when `script` is 0. The direction comes from the caller:
  // the guess would go by the text and could disagree with the run it belongs to.
  HarfBuzz().hb_buffer_guess_segment_properties(buffer);
  HarfBuzz().hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  if (script != 0)
    HarfBuzz().hb_buffer_set_script(buffer, HarfBuzz().hb_script_from_iso15924_tag(script));
  HarfBuzz().hb_shape(AsFont(FontAt(emSize)), buffer, nullptr, 0);
  unsigned count = 0;
  // Both arrays belong to the buffer, so everything needed is copied into `placed` before the
  // buffer is destroyed.
  const hb_glyph_info_t* infos = HarfBuzz().hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = HarfBuzz().hb_buffer_get_glyph_positions(buffer, &count);
  const bool classes = HarfBuzz().hb_ot_layout_has_glyph_classes(AsFace(face_));
  placed.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    PlacedGlyph g;
    // After shaping, codepoint holds a glyph index, no longer a character.
    g.Glyph = static_cast<uint16_t>(infos[i].codepoint);
    g.Advance = positions[i].x_advance;
    g.OffsetX = positions[i].x_offset;
    g.OffsetY = positions[i].y_offset;
    // There is one entry per glyph, in visual order, and this leads back to the text. Three
    // separate letters set right to left come out with clusters 2, 1, 0.
    g.Cluster = infos[i].cluster;
    g.Diacritic = IsMarkOfFace(AsFace(face_), infos[i].codepoint, classes,
                               CodePointAtUnit(text, infos[i].cluster));
    placed.push_back(g);
  }
  HarfBuzz().hb_buffer_destroy(buffer);
  return placed;
}

std::vector<PlacedGlyph> FontFace::PlaceGlyphs(std::span<const uint16_t> glyphs,
                                               int32_t emSize) const {
  std::vector<PlacedGlyph> placed;
  if (emSize <= 0) return placed;
  hb_font_t* font = AsFont(FontAt(emSize));
  const bool classes = HarfBuzz().hb_ot_layout_has_glyph_classes(AsFace(face_));
  placed.reserve(glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    PlacedGlyph g;
    g.Glyph = glyphs[i];
    // No shaping takes place: each glyph gets its plain advance, with no kerning and no offsets
    // set, and the glyphs keep the order given.
    g.Advance = HarfBuzz().hb_font_get_glyph_h_advance(font, glyphs[i]);
    // With no text to refer to, the cluster is the position in `glyphs`.
    g.Cluster = static_cast<uint32_t>(i);
    // There is no character to fall back on as in ShapeRun, so in a face without glyph classes
    // nothing is reported as a mark.
    g.Diacritic = classes && HarfBuzz().hb_ot_layout_get_glyph_class(AsFace(face_), glyphs[i]) ==
                                 HB_OT_LAYOUT_GLYPH_CLASS_MARK;
    placed.push_back(g);
  }
  return placed;
}

}  // namespace qv::platform::fonts
