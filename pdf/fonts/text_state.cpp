// The text state, the font width data and the character tests of text extraction.
#include "pdf/fonts/text_state.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "pdf/fonts/bidi.h"
#include "pdf/fonts/font_encoding.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/objects/utils.h"
#include "platform/text/character_classes.h"

namespace qv::pdf {

// Holds the numbers that place text on the page, works out the text and widths of a font's codes,
// and tests extracted text for scripts, separators and hyphens. CreateFontData picks the widths
// and the fallback width by the kind of font and hands them to the constructor, which keeps its
// own copy. SimpleCodeText and SpaceWidth fill mutable caches on their first call and answer from
// them afterwards, so a later change to the font's encoding does not reach them. The text tests
// are static and keep no state between calls.
void PDFTextState::Assign(const PDFTextState& other) {
  CharacterSpacing = other.CharacterSpacing;
  WordSpacing = other.WordSpacing;
  HorizontalScaling = other.HorizontalScaling;
  Leading = other.Leading;
  font_ = other.font_;
  fontResources_ = other.fontResources_;
  FontSize = other.FontSize;
  RenderingMode = other.RenderingMode;
  Rise = other.Rise;
  Knockout = other.Knockout;
}

// The sign is dropped because a negative size mirrors the text but leaves its extent the same;
// GetTextSpaceMatrix keeps the sign.
double PDFTextState::AbsoluteFontSize() const {
  return std::fabs(FontSize);
}
double PDFTextState::AbsoluteHorizontalScaling() const {
  return std::fabs(HorizontalScaling);
}

const PDFTransformationMatrix& PDFTextState::GetTextSpaceMatrix() {
  // Rebuilt on each call, since the size, scaling and rise are public fields that can change
  // without notice. Size 12, scaling 50 and rise 3 give [6 0 0 12 0 3]. The returned reference is
  // to the member, so the next call changes what an earlier caller holds.
  TextSpaceMatrix =
      PDFTransformationMatrix(static_cast<float>(FontSize * HorizontalScaling / 100), 0, 0,
                              static_cast<float>(FontSize), 0, static_cast<float>(Rise));
  return TextSpaceMatrix;
}

namespace {

// The names of the Dingbats glyphs: "a" and digits.
bool IsDingbatGlyphName(core::StringView name) {
  // At least one digit must follow: "a12" passes, while "a" and "acute" do not.
  return name.size() >= 2 && name[0] == u'a' &&
         std::all_of(name.begin() + 1, name.end(),
                     [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

// The font is kept as a plain pointer and must outlive this object. A missing width below 1 is
// raised to 1, so a fallback width of 0 turns into 1.
PDFFontData::PDFFontData(const PDFCustomFont* font, double missingWidth, std::vector<double> widths,
                         int32_t firstChar)
    : font_(font),
      metrics_(font ? font->Metrics() : PDFFontMetricsMetadata()),
      firstChar_(firstChar),
      widths_(std::move(widths)),
      missingWidth_(static_cast<float>(std::max(missingWidth, 1.0))) {}

std::unique_ptr<PDFFontData> PDFFontData::CreateFontData(const PDFCustomFont* font) {
  const PDFCustomFontDescriptor* descriptor = font ? font->FontDescriptor() : nullptr;
  if (const auto* simple = dynamic_cast<const PDFSimpleFont*>(font)) {
    double missing = 0;
    // A descriptor's MissingWidth of 0 counts as not given, and the average width stands in for
    // it.
    if (descriptor)
      missing = descriptor->MissingWidth != 0 ? descriptor->MissingWidth : descriptor->AvgWidth;
    return std::make_unique<PDFFontData>(font, missing, simple->Widths, simple->FirstChar);
  }
  if (const auto* type0 = dynamic_cast<const PDFType0Font*>(font)) {
    // Here the font's own default width comes first, and the descriptor is asked just when that is
    // 0. The widths start at code 0, hence the last argument below.
    double missing = type0->DefaultWidth;
    if (missing == 0 && descriptor) missing = descriptor->AvgWidth;
    return std::make_unique<PDFFontData>(font, missing, type0->Widths, 0);
  }
  // A null font ends here too, because both casts give null for it.
  PDFUtils::Abort();
}

const core::String& PDFFontData::SimpleCodeText(uint8_t code) const {
  // An empty table means not built yet; once built it has 256 entries, so a uint8_t code is always
  // a valid index.
  if (simpleTexts_.empty()) {
    simpleTexts_.resize(256);
    const auto* simple = dynamic_cast<const PDFSimpleFont*>(font_);
    const bool type3 = dynamic_cast<const PDFType3Font*>(font_) != nullptr;
    const PDFSimpleFontEncoding* encoding = simple ? simple->Encoding() : nullptr;
    const std::vector<core::String>* builtIn = nullptr;
    if (encoding && encoding->ShouldUseEmbeddedFontEncoding()) {
      const PDFFontProgramFacade* facade = nullptr;
      // A font program that cannot be loaded does not stop extraction: builtIn stays null and the
      // names come from the encoding.
      try {
        facade = font_->FontProgramFacade();
      } catch (const core::Exception&) {
      }
      if (facade && !facade->BuiltInGlyphNames().empty()) builtIn = &facade->BuiltInGlyphNames();
    }
    for (int32_t c = 0; c < 256; ++c) {
      core::String name;
      if (encoding) {
        const auto difference = encoding->Differences().find(c);
        // An entry of the differences wins over the program's own name. An empty or ".notdef"
        // built-in name says nothing about the code, so the encoding is asked instead.
        if (difference != encoding->Differences().end())
          name = difference->second;
        else if (builtIn && size_t(c) < builtIn->size() && !(*builtIn)[size_t(c)].empty() &&
                 (*builtIn)[size_t(c)] != u".notdef")
          name = (*builtIn)[size_t(c)];
        else
          name = encoding->GetGlyphName(c);
      }
      // A reference into the table: TryGetTeXGlyphText writes its result straight into the entry,
      // which is why its branch below has an empty body.
      core::String& text = simpleTexts_[size_t(c)];
      if (type3 && IsDingbatGlyphName(name)) {
        // A Type 3 font names its procedures as it likes: a1, a2 are no dingbats.
        text.assign(1, static_cast<char16_t>(c));
      } else if (!name.empty() && PDFUnicodeConverter::TryGetTeXGlyphText(name, text)) {
      } else if (uint16_t value = 0;
                 !name.empty() && PDFUnicodeConverter::TryGetGlyphCode(name, value)) {
        text.assign(1, static_cast<char16_t>(value));
      } else if (encoding) {
        // Reached when the code has no name or neither lookup knows the name.
        text.assign(1, static_cast<char16_t>(PDFUnicodeConverter::GetGlyphCode(*encoding, c)));
      } else {
        // Without an encoding the code is its own text, so 65 gives "A".
        text.assign(1, static_cast<char16_t>(c));
      }
    }
  }
  return simpleTexts_[code];
}

double PDFFontData::SpaceWidth() const {
  // -1 marks a width not worked out yet. A result of 0 is stored as well, so an unknown width is
  // not searched for again.
  if (spaceWidth_ >= 0) return spaceWidth_;
  spaceWidth_ = 0;
  if (const auto* simple = dynamic_cast<const PDFSimpleFont*>(font_)) {
    if (const PDFSimpleFontEncoding* encoding = simple->Encoding())
      for (int32_t c = 0; c < 256 && spaceWidth_ == 0; ++c)
        if (encoding->GetGlyphName(c) == u"space") {
          // Widths start at the first character: with firstChar_ 30, code 32 is entry 2. Codes
          // outside the list, or with a width of 0, are passed over and the search goes on, as
          // another code may also be named "space".
          const int64_t index = int64_t(c) - firstChar_;
          if (index >= 0 && index < int64_t(widths_.size()) && widths_[size_t(index)] > 0)
            spaceWidth_ = widths_[size_t(index)];
        }
  }
  // Type 0 fonts come straight here, as do simple fonts without a usable space.
  if (spaceWidth_ == 0 && font_) spaceWidth_ = font_->AvgGlyphWidth();
  return spaceWidth_;
}

bool PDFBaseTextUtils::IsCJK(char16_t c) {
  // Unified ideographs, then Hiragana and Katakana, then Hangul syllables. The test sees one
  // UTF-16 unit, so ideographs written as surrogate pairs do not match.
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3040 && c <= 0x30FF) ||
         (c >= 0xAC00 && c <= 0xD7A3);
}

bool PDFBaseTextUtils::HasCJKMarker(core::StringView text) {
  for (char16_t c : text)
    if (IsCJK(c)) return true;
  return false;
}

bool PDFBaseTextUtils::HasRTLMarker(core::StringView text) {
  const BiDiCharacterClasses& classes = BiDiCharacterClasses::Instance();
  for (char16_t c : text)
    if (classes.GetCharacterClass(c) == BiDiCharacterClass::bccRTL) return true;
  return false;
}

bool PDFBaseTextUtils::StartsRightToLeft(core::StringView text) {
  const BiDiCharacterClasses& classes = BiDiCharacterClasses::Instance();
  // Characters of neither class are passed over until one decides; text without a deciding
  // character counts as left to right.
  for (char16_t c : text) {
    const BiDiCharacterClass characterClass = classes.GetCharacterClass(c);
    if (characterClass == BiDiCharacterClass::bccLTR) return false;
    if (characterClass == BiDiCharacterClass::bccRTL) return true;
  }
  return false;
}

bool PDFBaseTextUtils::IsSeparator(core::StringView text) {
  // ASCII punctuation but the apostrophe and the tilde.
  static constexpr char16_t kSeparators[] = u"!\"#$%&()*+,-./:;<=>?@[\\]^_`{|}\\\"";
  // The first character alone decides, so ",abc" is a separator and "abc," is not.
  if (text.empty()) return false;
  return core::StringView(kSeparators).find(text[0]) != core::StringView::npos;
}

bool PDFBaseTextUtils::IsWhiteSpace(core::StringView text) {
  return !text.empty() && platform::text::IsSpaceChar(text[0]);
}

bool PDFBaseTextUtils::IsWrapSymbol(core::StringView text) {
  // Looks for a hyphen, a soft hyphen or a hyphen-minus anywhere in the text, unlike the two tests
  // above: "well-known" matches.
  return text.find_first_of(u"\u2010\u00AD\u002D") != core::StringView::npos;
}

core::PointF PDFBaseTextUtils::RotatePoint(core::PointF point, float angle) {
  return PDFUtils::RotatePoint(point, angle);
}

float PDFBaseTextUtils::GetOrientedDistance(core::PointF a, core::PointF b, float angle) {
  return PDFUtils::OrientedDistance(a, b, angle);
}

bool PDFBaseTextUtils::StartsWith(core::StringView text, core::StringView prefix) {
  return PDFUtils::StartsWith(text, prefix);
}

bool PDFBaseTextUtils::EndsWith(core::StringView text, core::StringView suffix) {
  return PDFUtils::EndsWith(text, suffix);
}

}  // namespace qv::pdf
