// The export font: shaping through platform/fonts, the used-glyph lists, metrics and data.
#include "reports/export/common/export_fonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>

#include "platform/fonts/font_face.h"
#include "platform/fonts/font_tables.h"
#include "platform/fonts/text_runs.h"
#include "platform/text/case_mapping.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/truetype_collection.h"

namespace qv::report {

using core::String;
namespace fonts = platform::fonts;

namespace {

// The code points of a text with the UTF-16 position each starts at.
struct CodePoint {
  char32_t Value;
  size_t Start;
  // 1, or 2 for a surrogate pair, in UTF-16 units, so Start and Length can cut the character out
  // of the text.
  size_t Length;
};

// Splits UTF-16 into code points that cover the text without gaps. A surrogate with no partner,
// also one at the very end, becomes a point of its own with length 1.
std::vector<CodePoint> CodePoints(core::StringView text) {
  std::vector<CodePoint> points;
  points.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // For 0xD83D 0xDE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      points.push_back(
          {0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00), i, 2});
      i += 2;
    } else {
      points.push_back({c, i, 1});
      ++i;
    }
  }
  return points;
}

// The text each shaped glyph shows, from the text positions of the clusters the glyphs belong
// to: a cluster with as many glyphs as code points (a letter and its marks) gives each glyph
// one, in reading order (a right-to-left run's glyphs come last character first, whatever
// the paragraph's direction); any other cluster (a ligature, a character drawn by several
// glyphs) gives all its text to its first glyph and none to the others.
std::vector<core::String> ExportGlyphTexts(core::StringView text,
                                           const std::vector<uint32_t>& clusters,
                                           const std::vector<bool>& rightToLeft) {
  const size_t n = clusters.size();
  std::vector<core::String> texts(n);
  // The glyphs by cluster, each cluster's in glyph order.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  // The sort has to be stable: glyphs of one cluster must keep their shaping order, because the
  // steps below treat the front of a cluster as its first glyph.
  std::stable_sort(order.begin(), order.end(),
                   [&clusters](size_t a, size_t b) { return clusters[a] < clusters[b]; });
  std::vector<size_t> members;
  for (size_t first = 0; first < n;) {
    const uint32_t at = clusters[order[first]];
    size_t last = first;
    while (last < n && clusters[order[last]] == at) ++last;
    // A cluster's text runs from its own position to the next higher cluster's, or to the end of
    // the text. In "office" with an ffi ligature the clusters are 0, 1, 4, 5, so the second covers
    // 1 to 4, "ffi": three code points for one glyph, which takes them all. Both ends are clamped
    // to the text, so the substr below stays in range.
    const size_t start = std::min<size_t>(at, text.size());
    const size_t end =
        last < n ? std::min<size_t>(clusters[order[last]], text.size()) : text.size();
    members.assign(order.begin() + static_cast<std::ptrdiff_t>(first),
                   order.begin() + static_cast<std::ptrdiff_t>(last));
    first = last;
    // After this the front is the first glyph in reading order for both directions, which matters
    // for either branch below.
    if (rightToLeft[members.front()]) std::reverse(members.begin(), members.end());
    const core::StringView cluster = text.substr(start, end - start);
    const std::vector<CodePoint> points = CodePoints(cluster);
    if (points.size() == members.size()) {
      for (size_t k = 0; k < members.size(); ++k)
        texts[members[k]] = core::String(cluster.substr(points[k].Start, points[k].Length));
    } else {
      texts[members.front()] = core::String(cluster);
    }
  }
  return texts;
}

// The no-break kinds and U+2060 count as spaces; tabs and other wide or thin spaces do not.
bool IsSpaceCharacter(char16_t c) {
  return c == 0x0020 || c == 0x00A0 || c == 0x202F || c == 0x2060;
}

// Big-endian, as font tables are stored. Reading past the end gives 0, so a table that is absent
// or short yields zero metrics instead of a bad access.
uint16_t ReadU16(std::span<const uint8_t> b, size_t at) {
  return at + 2 <= b.size() ? static_cast<uint16_t>((b[at] << 8) | b[at + 1]) : 0;
}
// Reinterprets the 16 bits as signed: 0xFF38 becomes -200.
int16_t ReadS16(std::span<const uint8_t> b, size_t at) {
  return static_cast<int16_t>(ReadU16(b, at));
}

// The table of ligature-less and corrected fonts, keyed by case-folded name.
class ExportFontsTable {
 public:
  // The static's initialisation is thread-safe, and since the table is not destroyed, code running
  // during program shutdown can still use it.
  static ExportFontsTable& Instance() {
    static ExportFontsTable* table = new ExportFontsTable();  // lives until the program ends
    return *table;
  }
  struct Features {
    bool IsLigatureless = false;
    ExportFontCorrection CorrCJK;
  };
  // Runs f on the entry for the name while the lock is held and returns its result by value. With
  // add false an unknown name passes null to f and leaves the table as it was. f must not keep the
  // pointer for later, nor call With again, because the mutex is not recursive.
  template <typename F>
  auto With(const String& name, bool add, F&& f) {
    std::lock_guard lock(mutex_);
    const String key = platform::text::FoldCase(name);
    auto it = features_.find(key);
    if (it == features_.end()) {
      if (!add) return f(static_cast<Features*>(nullptr));
      it = features_.emplace(key, Features()).first;
    }
    return f(&it->second);
  }

 private:
  // Fills the table without the lock, which is enough because only Instance creates the object,
  // inside a static initialiser. A correction set on one axis leaves the other at 1.
  ExportFontsTable() {
    for (const char16_t* name :
         {u"Calibri", u"Calibri Light", u"CADiagram", u"Carlito", u"EmojiOne Color", u"Gabriola",
          u"OpenSymbol", u"Segoe Script", u"ZWAdobeF", u"IBM Plex Sans Condensed", u"Gotham Light"})
      Set(name).IsLigatureless = true;
    Set(u"@Malgun Gothic").CorrCJK = {0.8L, 1.5L};
    Set(u"@Meiryo UI").CorrCJK.Y = 1.5L;
    Set(u"@Microsoft JhengHei").CorrCJK.X = 0;
    Set(u"@Microsoft YaHei").CorrCJK.X = -0.5L;
    Set(u"@NSimSun").CorrCJK.X = 1.5L;
    Set(u"@SimSun").CorrCJK.X = 1.5L;
    Set(u"@Yu Gothic").CorrCJK.X = 0;
  }
  Features& Set(const String& name) { return features_[platform::text::FoldCase(name)]; }

  std::mutex mutex_;
  std::map<String, Features> features_;
};

}  // namespace

// Widths of 500, -1 and 250 give 750.
int32_t RemapedString::SingleWidth() const {
  int32_t sum = 0;
  for (int32_t w : SingleCharWidth)
    if (w != -1) sum += w;
  return sum;
}

// Sets the work font's size first, then looks for its face. At 96 pixels per inch dpiFX_ is 1, the
// size 750 and the divider 1/750; at 192 they are 0.5, 375 and 1/375. When no face opens, face_
// stays null and faceFile_ empty: shaping then yields no glyphs and no font data is loaded.
ExportFont::ExportFont(const fonts::Font& font) : sourceFont_(std::make_unique<fonts::Font>()) {
  sourceFont_->Assign(font);
  const int32_t ppi = std::max(1, sourceFont_->PixelsPerInch());
  dpiFX_ = 96.0 / ppi;
  pdfDpiDivider_ = 1.0 / (dpiFX_ * 750);
  sourceFont_->SetSize(static_cast<int32_t>(std::lround(750 * dpiFX_)));
  // The sign of Height is dropped, and the minimum of 1 keeps the em usable as a scale.
  emPixels_ = std::max(1, std::abs(sourceFont_->Height()));
  // The work font's face; a name that fontconfig cannot serve falls back to Arial's.
  String family = sourceFont_->Name();
  // Only the local copy loses the "@" mark. The work font keeps it, since IsVertical reads it
  // there and the CJK corrections are keyed by names that include it.
  if (IsVertical()) family.erase(0, 1);
  const bool bold = sourceFont_->Style().Has(fonts::FontStyle::Bold);
  const bool italic = sourceFont_->Style().Has(fonts::FontStyle::Italic);
  fonts::FontFaceLocation location;
  if (fonts::ResolveInstalledFace(family, bold, italic, location) ||
      fonts::ResolveInstalledFace(u"Arial", bold, italic, location)) {
    face_ = fonts::FontFace::Open(location);
    if (face_) {
      // File and family come from the face actually found, which may be Arial's, so that
      // LoadFontDataLocked searches the file for a family it holds.
      faceFile_ = location.File;
      faceFamily_ = location.Family;
    }
  }
}

ExportFont::~ExportFont() = default;

// A hook for derived classes that does nothing here. It runs with mutex_ held; the mutex is
// recursive, so an override may call back into this font from the same thread. RemapGlyphs calls
// it too, with the joined texts of its glyphs.
void ExportFont::RegisterText(core::StringView) {}

bool ExportFont::IsVertical() const {
  return !sourceFont_->Name().empty() && sourceFont_->Name()[0] == u'@';
}

// Tests for the sfnt version 0x00010000. A collection ("ttcf"), CFF outlines ("OTTO") and data not
// loaded yet all give false.
bool ExportFont::IsTrueTypeData() const {
  return FontData.size() >= 4 && FontData[0] == 0 && FontData[1] == 1 && FontData[2] == 0 &&
         FontData[3] == 0;
}

// The separate flag, not the pointer, records that the read took place, so a font without metrics
// is not searched for again. The returned object belongs to this font.
const ExportTextMetric* ExportFont::TextMetric() {
  std::lock_guard lock(mutex_);
  if (!textMetricRead_) ReadTextMetric();
  return textMetric_.get();
}

// The share of the line height that is the em. With a height of 1117 and an internal leading of
// 117 it is 1000 / 1117, about 0.895.
double ExportFont::FontHeightToPointSizeFactor() {
  const ExportTextMetric* metric = TextMetric();
  if (!metric || metric->Height == 0) return 1;
  return static_cast<double>(metric->Height - metric->InternalLeading) / metric->Height;
}

void ExportFont::ReadTextMetric() {
  // Set before the early return below, so a failed read also counts as done.
  textMetricRead_ = true;
  std::shared_ptr<const fonts::FontFace> face = face_;
  const auto hasOutlineMetrics = [](const fonts::FontFace& f) {
    return f.HasTable(fonts::kHheaTag) && f.HasTable(fonts::kHeadTag);
  };
  if (!face || !hasOutlineMetrics(*face)) {
    fonts::FontFaceLocation location;
    // The substitute is regular Arial even for a bold or italic work font, and it serves the
    // metrics only: face_ is left alone, so shaping does not change.
    face = fonts::ResolveInstalledFace(u"Arial", false, false, location)
               ? fonts::FontFace::Open(location)
               : nullptr;
    if (!face || !hasOutlineMetrics(*face)) return;
  }
  const std::vector<uint8_t> headBytes = face->GetTable(fonts::kHeadTag);
  const std::vector<uint8_t> os2Bytes = face->GetTable(fonts::kOs2Tag);
  const std::vector<uint8_t> postBytes = face->GetTable(fonts::kPostTag);
  fonts::HheaTable hhea;
  fonts::Os2Table os2;
  fonts::PostTable post;
  fonts::ReadHheaTable(face->GetTable(fonts::kHheaTag), hhea);
  const bool hasOs2 = fonts::ReadOs2Table(os2Bytes, os2);
  fonts::ReadPostTable(postBytes, post);
  const double upem = face->UnitsPerEm();
  // Design units to work pixels: with 2048 units per em and an em of 1000, 1854 units become 905.
  const double scale = emPixels_ / upem;
  const auto px = [scale](double units) {
    return static_cast<int32_t>(std::lround(units * scale));
  };

  auto m = std::make_unique<ExportTextMetric>();
  m->EmSquare = face->UnitsPerEm();
  // The OS/2 Windows values win when their sum is positive; otherwise hhea's are used, whose
  // descender is negative below the baseline and so changes sign.
  const double ascent =
      hasOs2 && os2.WinAscent + os2.WinDescent > 0 ? os2.WinAscent : hhea.Ascender;
  const double descent =
      hasOs2 && os2.WinAscent + os2.WinDescent > 0 ? os2.WinDescent : -hhea.Descender;
  m->Ascent = px(ascent);
  m->Descent = px(descent);
  // Added from the rounded parts, so that Height equals Ascent plus Descent exactly.
  m->Height = m->Ascent + m->Descent;
  m->InternalLeading = std::max(0, m->Height - emPixels_);
  // Only the part of hhea's line spacing that ascent and descent do not already cover, and not
  // below 0.
  m->ExternalLeading =
      std::max(0, px(hhea.LineGap + (hhea.Ascender - hhea.Descender) - (ascent + descent)));
  m->AveCharWidth = px(os2.AvgCharWidth);
  m->Weight = hasOs2 && os2.WeightClass ? os2.WeightClass : 400;
  m->Italic = (os2.FsSelection & 1) != 0;
  m->TypoAscent = px(hasOs2 ? os2.TypoAscender : hhea.Ascender);
  m->TypoDescent = px(hasOs2 ? os2.TypoDescender : hhea.Descender);
  m->LineGap = px(hasOs2 ? os2.TypoLineGap : hhea.LineGap);
  // post: italicAngle is a 16.16 number at offset 4.
  const int32_t angle = static_cast<int32_t>((static_cast<uint32_t>(ReadU16(postBytes, 4)) << 16) |
                                             ReadU16(postBytes, 6));
  m->ItalicAngle = static_cast<int32_t>(std::lround(angle / 65536.0 * 10));
  m->UnderscoreSize = px(post.UnderlineThickness);
  m->UnderscorePosition = px(post.UnderlinePosition);
  m->StrikeoutSize = px(os2.StrikeoutSize);
  m->StrikeoutPosition = px(os2.StrikeoutPosition);
  m->FsType = ReadU16(os2Bytes, 8);
  // These two fields exist from version 2 of the OS/2 table on; for older tables both heights stay
  // 0.
  if (os2.Version >= 2) {
    m->XHeight = px(ReadS16(os2Bytes, 86));
    m->CapEmHeight = px(ReadS16(os2Bytes, 88));
  }
  // The box values are signed, as glyphs may reach left of the origin or below the baseline.
  m->FontBoxLeft = px(ReadS16(headBytes, 36));
  m->FontBoxBottom = px(ReadS16(headBytes, 38));
  m->FontBoxRight = px(ReadS16(headBytes, 40));
  m->FontBoxTop = px(ReadS16(headBytes, 42));
  // The widest advance is hhea's advanceWidthMax at offset 10.
  m->MaxCharWidth = px(ReadU16(face->GetTable(fonts::kHheaTag), 10));
  textMetric_ = std::move(m);
}

void ExportFont::LoadFontData() {
  std::lock_guard lock(mutex_);
  LoadFontDataLocked();
}

// Expects mutex_ to be held. A non-null ttf marks the work as done, and an empty faceFile_ means
// that the constructor opened no face.
void ExportFont::LoadFontDataLocked() {
  if (ttf || faceFile_.empty()) return;
  FontData.clear();
  std::ifstream in(faceFile_, std::ios::binary);
  if (in) {
    try {
      FontData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::bad_alloc&) {
      // Drops a partly read file, so the check below sees either the whole content or nothing.
      FontData.clear();
    }
  }
  if (!PackFont || FontData.empty()) return;
  auto tables = std::make_unique<TrueTypeCollection>();
  try {
    tables->Initialize(FontData.data(), FontData.size());
  } catch (const TrueTypeFontException&) {
    // Data that cannot be parsed leaves ttf null, while the raw bytes stay in FontData.
    TrueTypeTables.reset();
    return;
  }
  TrueTypeTables = std::move(tables);
  ttf = TrueTypeTables->LoadFont(faceFamily_, sourceFont_->Style().Has(fonts::FontStyle::Bold),
                                 sourceFont_->Style().Has(fonts::FontStyle::Italic));
}

// Appends the run's glyphs to `shaped` in the order they were placed and returns how many there
// were, 0 without a face.
int32_t ExportFont::ShapeRun(core::StringView text, const fonts::TextRun& run, bool isIndices,
                             ShapedGlyphs& shaped) {
  if (!face_) return 0;
  const core::StringView part =
      text.substr(static_cast<size_t>(run.Start), static_cast<size_t>(run.Length));
  std::vector<fonts::PlacedGlyph> placed;
  if (isIndices) {
    std::vector<uint16_t> units(part.begin(), part.end());
    placed = face_->PlaceGlyphs(units, emPixels_);
  } else {
    placed = face_->ShapeRun(part, run.RightToLeft(), run.Script, emPixels_);
  }
  const bool rtl = run.RightToLeft();
  // A right-to-left run counts as having ligatures even when each character gave one glyph.
  if (rtl) ligatureFound_ = true;
  // A glyph placed with an offset, or a mark, widens the glyph before it in the walk to
  // cover it; it then takes no width of its own (-1) left to right, or loses its offset
  // right to left.
  const size_t n = placed.size();
  // n stands for "no glyph before this one yet".
  size_t previous = n;
  for (size_t step = 0; step < n; ++step) {
    // Walks in reading order, which for a right-to-left run means from the last placed glyph to
    // the first.
    const size_t i = rtl ? n - 1 - step : step;
    fonts::PlacedGlyph& g = placed[i];
    if (g.OffsetX != 0 || g.Diacritic) {
      // The first glyph of the walk has none before it and stands in for itself, which keeps the
      // index in range. Left to right, a base of 500 followed by a mark with offset 450 and
      // advance 100 grows to 550, and the mark gets -1.
      fonts::PlacedGlyph& before = placed[previous < n ? previous : i];
      before.Advance = std::max(before.Advance, g.OffsetX + g.Advance);
      if (rtl)
        g.Advance -= g.OffsetX;
      else
        g.Advance = -1;
      ligatureFound_ = true;
    }
    previous = i;
  }
  for (const fonts::PlacedGlyph& g : placed) {
    shaped.Glyphs.push_back(g.Glyph);
    shaped.Advances.push_back(g.Advance);
    // Cluster positions count from the run's start; adding it makes them positions in the whole
    // text, as ExportGlyphTexts needs.
    shaped.Clusters.push_back(static_cast<uint32_t>(run.Start) + g.Cluster);
    shaped.RightToLeft.push_back(rtl);
  }
  return static_cast<int32_t>(n);
}

int32_t ExportFont::ShapeText(core::StringView text, bool isIndices, bool rtl,
                              ShapedGlyphs& shaped) {
  if (text.empty()) return 0;
  int32_t total = 0;
  if (isIndices) {
    fonts::TextRun whole;
    whole.Length = static_cast<int32_t>(text.size());
    // Odd BiDi levels run right to left.
    whole.Level = rtl ? 1 : 0;
    return ShapeRun(text, whole, true, shaped);
  }
  // Runs are shaped in display order, so the glyphs of mixed-direction text are appended as they
  // appear on the line.
  for (const fonts::TextRun& run : fonts::ReorderRuns(fonts::ItemizeText(text, rtl)))
    total += ShapeRun(text, run, false, shaped);
  return total;
}

// Shapes the text and records glyphs met for the first time. The caller must hold mutex_, because
// the shared glyph lists and ligatureFound_ change here.
RemapedString ExportFont::RemapString(core::StringView text, bool rtl, bool isIndices) {
  RemapedString result;
  ligatureFound_ = false;
  ShapedGlyphs shaped;
  const int32_t n = ShapeText(text, isIndices, rtl, shaped);
  const std::vector<int32_t>& advances = shaped.Advances;
  const std::vector<uint16_t>& glyphs = shaped.Glyphs;
  // Characters are code points (glyph indexes are units): a character outside the Basic
  // Multilingual Plane is one character, not a ligature.
  const std::vector<CodePoint> characters = CodePoints(text);
  const size_t characterCount = isIndices ? text.size() : characters.size();
  result.IsHasLigatures = static_cast<size_t>(n) != characterCount || ligatureFound_;
  // Leaves before any glyph is recorded, so the joined forms do not enter the used lists;
  // SoftRemapString then maps the characters one by one.
  if (isLigatureless_ && result.IsHasLigatures) return result;
  result.SingleCharWidth.assign(static_cast<size_t>(n), 0);
  result.CurrentCharWidth.assign(static_cast<size_t>(n), 0);
  result.Data.reserve(static_cast<size_t>(n));
  // A glyph shows the characters of its cluster, not those at its own position: after a
  // ligature the two differ.
  std::vector<core::String> shown;
  if (!isIndices) shown = ExportGlyphTexts(text, shaped.Clusters, shaped.RightToLeft);
  for (int32_t k = 1; k <= n; ++k) {
    // Right to left the widths are stored in reverse: with n = 3 the first glyph's width goes to
    // the third place. Data keeps the shaping order.
    const size_t p = static_cast<size_t>(rtl ? n - k + 1 : k);
    const int32_t advance = advances[static_cast<size_t>(k - 1)];
    const uint16_t glyph = glyphs[static_cast<size_t>(k - 1)];
    if (advance > 65534) result.IsInvalidCharWidth = true;
    // The index is the list's size before the glyph is added, thus its place to be. UsedAlphabet,
    // Widths and UsedAlphabetUnicode must grow together, as one index serves all three.
    auto [it, added] = usedIndex_.emplace(glyph, UsedAlphabet.size());
    if (added) {
      UsedAlphabet.push_back(glyph);
      Widths.push_back(advance);
      core::String glyphText;
      if (isIndices) {
        if (p - 1 < text.size()) glyphText = core::String(1, text[p - 1]);
      } else if (static_cast<size_t>(k - 1) < shown.size()) {
        glyphText = std::move(shown[static_cast<size_t>(k - 1)]);
      }
      if (forceAnsi_)
        for (char16_t& c : glyphText) c = static_cast<char16_t>(c & 0xFF);
      UsedAlphabetUnicode.push_back(std::move(glyphText));
    }
    // The advance from the glyph's first use. If that was 500 and the glyph is now placed with
    // 480, SingleCharWidth gets 500 and CurrentCharWidth 480, or 500 as well in single-width mode.
    const int32_t recorded = Widths[it->second];
    result.SingleCharWidth[p - 1] = recorded;
    result.CurrentCharWidth[p - 1] = isSingleCharacterWidth_ ? recorded : advance;
    result.Data.push_back(static_cast<char16_t>(glyph));
  }
  LoadFontDataLocked();
  return result;
}

RemapedString ExportFont::SoftRemapString(core::StringView str, bool rtl, bool isIndices) {
  std::lock_guard lock(mutex_);
  if (str.empty()) return {};
  const std::vector<CodePoint> characters = CodePoints(str);
  const auto character = [&](const CodePoint& c) { return str.substr(c.Start, c.Length); };
  // Maps each character alone first, only for the side effect: the width recorded for a new glyph
  // is then its stand-alone one, not one changed by its neighbours. Devanagari is left out, since
  // its glyphs depend on the surrounding characters.
  if (isSingleCharacterWidth_ && !HasDevanagariCharacters(str))
    for (const CodePoint& c : characters) RemapString(character(c), rtl, isIndices);
  // Looked up on each call, because SetLigaturelessFont can change the table at any time.
  isLigatureless_ = IsLigaturelessFont(sourceFont_->Name());
  RemapedString result = RemapString(str, rtl, isIndices);
  bool spacesCleared = false;
  if (isLigatureless_ && result.IsHasLigatures) {
    RemapedString joined;
    for (const CodePoint& c : characters) {
      RemapedString single = RemapString(character(c), rtl, isIndices);
      // Once a character gives other than one glyph, text positions and glyph positions no longer
      // match, so no spaces are marked at all.
      if (single.Data.size() != 1) spacesCleared = true;
      joined.Data += single.Data;
      joined.IsInvalidCharWidth = joined.IsInvalidCharWidth || single.IsInvalidCharWidth;
      joined.SingleCharWidth.insert(joined.SingleCharWidth.end(), single.SingleCharWidth.begin(),
                                    single.SingleCharWidth.end());
    }
    joined.CurrentCharWidth = joined.SingleCharWidth;
    joined.IsHasLigatures = false;
    result = std::move(joined);
  }
  RegisterText(str);
  result.IsSpace.assign(str.size(), false);
  result.SpacesCount = 0;
  if (!spacesCleared)
    for (size_t i = 0; i < str.size(); ++i)
      if (IsSpaceCharacter(str[i])) {
        result.IsSpace[i] = true;
        ++result.SpacesCount;
      }
  return result;
}

// Takes glyphs as given, without shaping, but records them in the same used lists as RemapString.
// IsSpace stays empty, so EqualizeSpaceWidths leaves the widths of such a result unchanged.
RemapedString ExportFont::RemapGlyphs(std::span<const uint16_t> glyphs,
                                      std::span<const core::String> shown) {
  std::lock_guard lock(mutex_);
  RemapedString result;
  if (!face_ || glyphs.empty()) return result;
  const std::vector<fonts::PlacedGlyph> placed = face_->PlaceGlyphs(glyphs, emPixels_);
  result.Data.reserve(placed.size());
  result.SingleCharWidth.reserve(placed.size());
  core::String text;
  for (size_t i = 0; i < placed.size(); ++i) {
    const uint16_t glyph = placed[i].Glyph;
    const int32_t advance = placed[i].Advance;
    if (advance > 65534) result.IsInvalidCharWidth = true;
    auto [it, added] = usedIndex_.emplace(glyph, UsedAlphabet.size());
    if (added) {
      UsedAlphabet.push_back(glyph);
      Widths.push_back(advance);
      // `shown` may be shorter than `glyphs`; the glyphs beyond it are recorded with no text.
      UsedAlphabetUnicode.push_back(i < shown.size() ? shown[i] : core::String());
    }
    if (i < shown.size()) text += shown[i];
    result.Data.push_back(static_cast<char16_t>(glyph));
    result.SingleCharWidth.push_back(Widths[it->second]);
  }
  result.CurrentCharWidth = result.SingleCharWidth;
  RegisterText(text);
  LoadFontDataLocked();
  return result;
}

// Looks up without adding. The whole name must match apart from case, including a leading "@".
bool IsLigaturelessFont(const String& name) {
  return ExportFontsTable::Instance().With(
      name, false, [](ExportFontsTable::Features* f) { return f && f->IsLigatureless; });
}

// With add set, the entry exists by the time the function runs, so its pointer needs no null
// check. The same holds for the two correction setters.
void SetLigaturelessFont(const String& name) {
  ExportFontsTable::Instance().With(
      name, true, [](ExportFontsTable::Features* f) { f->IsLigatureless = true; });
}

// Returns a copy, with both factors 1 for a name not in the table.
ExportFontCorrection GetCJKFontCorrection(const String& name) {
  return ExportFontsTable::Instance().With(name, false, [](ExportFontsTable::Features* f) {
    return f ? f->CorrCJK : ExportFontCorrection();
  });
}

void SetCJKFontXCorrection(const String& name, long double value) {
  ExportFontsTable::Instance().With(
      name, true, [value](ExportFontsTable::Features* f) { f->CorrCJK.X = value; });
}

void SetCJKFontYCorrection(const String& name, long double value) {
  ExportFontsTable::Instance().With(
      name, true, [value](ExportFontsTable::Features* f) { f->CorrCJK.Y = value; });
}

// Adds each entry as it is, negative ones too, unlike SingleWidth; no widths give 0.
double SumOfWidths(std::span<const double> widths) {
  double sum = 0;
  for (double w : widths) sum += w;
  return sum;
}

// Widths 10, 20, 5, 30 with a space in the third place become 20, 20, 5, 20: the total is kept and
// the space is untouched. Entry i of the text belongs to widths[offset + i], and positions past
// the end of `widths` are skipped.
void EqualizeSpaceWidths(const RemapedString& text, std::span<double> widths, size_t offset) {
  std::vector<size_t> places;
  double sum = 0;
  for (size_t i = 0; i < text.IsSpace.size(); ++i) {
    if (text.IsSpace[i] || offset + i >= widths.size()) continue;
    places.push_back(offset + i);
    sum += widths[offset + i];
  }
  // One width is its own mean, and with none the division below would be by zero.
  if (places.size() < 2) return;
  const double mean = sum / static_cast<double>(places.size());
  for (size_t at : places) widths[at] = mean;
}

}  // namespace qv::report
