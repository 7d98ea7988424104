// Word, line and range-text building of recognized page text.
#include "pdf/model/text/recognized_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "pdf/fonts/bidi.h"
#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/font_encoding.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/predefined_cmaps.h"
#include "pdf/model/content/graphics_state.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/text/recognition_ahead.h"
#include "pdf/objects/exceptions.h"

namespace qv::pdf {
namespace {

// The smallest positive normal single: no offset yet on the line.
constexpr float kNoLineOffset = std::numeric_limits<float>::min();

// Text drawn twice to look bold lies within a tenth of its height of itself (at least 1,
// at most half a cell of the grid its words are found in by).
constexpr float kDuplicateCell = 16;

// Gives 1.2 for a height of 12, 1 for a height of 5 and 8 for a height of 200. The cap at half a
// cell matters to Populate: a coordinate plus and minus the tolerance then spans at most one
// cell's width, so it touches no more than two cells per axis.
float DuplicateTolerance(float height) {
  return std::clamp(0.1f * height, 1.0f, kDuplicateCell / 2);
}

// floor rather than a cast keeps negative coordinates in cells of their own: 35 falls in cell 2,
// and -1 in cell -1, not 0. The clamp comes before the cast because converting a double that
// int64_t cannot hold is undefined; NaN and the infinities go to cell 0.
int64_t DuplicateCell(float coordinate) {
  const double cell = std::floor(double(coordinate) / kDuplicateCell);
  return std::isfinite(cell) ? static_cast<int64_t>(std::clamp(cell, -1e12, 1e12)) : 0;
}

// The mix depends on the order of the two cells, so (1, 2) and (2, 1) give different keys as a
// rule. Two different words meeting on one key costs only time, as Overlap still compares them in
// full.
size_t DuplicateKey(size_t textHash, int64_t left, int64_t top) {
  size_t key = textHash;
  for (const int64_t cell : {left, top})
    key ^= std::hash<int64_t>()(cell) + 0x9E3779B97F4A7C15u + (key << 6) + (key >> 2);
  return key;
}

// Angles are in radians. The tolerance is 1e-4 up to a magnitude of 1 and grows with the smaller
// angle beyond that, to 3e-4 at 3.
bool AnglesEqual(float a, float b) {
  const float tolerance = std::max(1e-4f, 1e-4f * std::min(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= tolerance;
}

core::PointF Rotated(core::PointF point, float angle) {
  return PDFBaseTextUtils::RotatePoint(point, angle);
}

// Bottom and top of a character's rectangle in the frame rotated by minus `angle`.
void VerticalRange(const PDFOrientedRect& r, float angle, float& bottom, float& top) {
  // In the turned frame the character stands upright and Y grows upward, so one corner and the
  // height give the whole range.
  top = Rotated(r.GetTopLeft(), -angle).Y;
  bottom = top - r.Height;
}

// The comparisons include equality, so rectangles that only touch count as intersecting. Top is
// the smaller Y here and Bottom the larger, as in the rectangles GetBounds returns.
bool BoundsIntersect(const core::RectF& a, const core::RectF& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// A template because both the plain bidirectional builder and RangeTextBuilder are fed through it.
// A `to` beyond the last character is cut to the size of the span.
template <typename Builder>
void AppendCharacters(Builder& builder, std::span<const PDFTextCharacter> characters, size_t from,
                      size_t to) {
  for (size_t i = from; i < to && i < characters.size(); ++i) builder.Append(characters[i].Text);
}

// The text the bidirectional builder makes of the characters as one line. Without a
// right-to-left character that is their texts in order, a lone NUL read as a space, without the
// white space and control characters at either end; only other characters need the builder.
core::String CharactersText(std::span<const PDFTextCharacter> characters) {
  const BiDiCharacterClasses& classes = BiDiCharacterClasses::Instance();
  size_t length = 0;
  for (const PDFTextCharacter& c : characters) {
    // One right-to-left unit is enough to send all the characters through the builder, since it
    // may reorder the left-to-right ones around it too.
    if (std::any_of(c.Text.begin(), c.Text.end(), [&](char16_t unit) {
          return classes.GetCharacterClass(unit) == BiDiCharacterClass::bccRTL;
        })) {
      BiDiStringBuilder builder;
      AppendCharacters(builder, characters, 0, characters.size());
      return builder.EndCurrentLineAndGetString();
    }
    length += c.Text.size();
  }
  core::String text;
  text.reserve(length);
  for (const PDFTextCharacter& c : characters) {
    // Only a character whose whole text is a single NUL becomes a space; a NUL inside a longer
    // text is copied as it is.
    if (c.Text.size() == 1 && c.Text[0] == 0)
      text += u' ';
    else
      text += c.Text;
  }
  // Every unit up to U+0020 is cut at both ends, so a text of nothing but spaces and controls
  // comes out empty. White space inside the text stays.
  size_t first = 0, last = text.size();
  while (first < last && text[first] <= 0x20) ++first;
  while (last > first && text[last - 1] <= 0x20) --last;
  // The tail goes first: erasing the head would shift the text and make `last` point to the wrong
  // unit.
  if (last < text.size()) text.erase(last);
  if (first > 0) text.erase(0, first);
  return text;
}

}  // namespace

// --- Recognized objects ----------------------------------------------------------------

PDFImage::PDFImage(PDFDocumentImage* image, const core::RectF& bounds)
    : bounds_(bounds), documentImage_(image) {}

PDFImage::~PDFImage() = default;

// The part copies no characters. It holds a share of the page's store and names its run there by
// first index and count, so the store lives as long as any part of it. `wrapOffset` is where this
// part begins within its word, 0 for the word's first part.
PDFTextWordPart::PDFTextWordPart(const PDFOrientedRect& bounds,
                                 std::shared_ptr<const PDFRecognizedTextStore> store, size_t first,
                                 size_t count, int32_t wrapOffset, bool wordEnded)
    : store_(std::move(store)),
      first_(first),
      count_(count),
      wordEnded_(wordEnded),
      wrapOffset_(wrapOffset) {
  bounds_ = bounds;
}

core::String PDFTextWordPart::Text() const {
  return CachedText();
}

// The text is made on the first call and kept. A flag of its own marks it as made, because an
// empty text is a valid result and must not be computed again. The reference stays good as long as
// the part does.
const core::String& PDFTextWordPart::CachedText() const {
  if (!textComputed_) {
    text_ = CharactersText(Characters());
    textComputed_ = true;
  }
  return text_;
}

// Both ends are included, so the position behind the last character still belongs to the part. For
// a word split into parts at offsets 0 and 5, the first with a length of 5, offset 5 therefore
// matches both of them.
bool PDFTextWordPart::Same(int32_t wordIndex, int32_t offset) const {
  return wordIndex == wordIndex_ && offset >= wrapOffset_ && offset <= wrapOffset_ + Length();
}

// Builds a word from copies of the parts. Setting the word index on the originals would change it
// for the lines that share them. The word's bounds are those of its first part only, also when it
// goes on in further lines.
PDFTextWord::PDFTextWord(const PDFTextWordPartList& parts) {
  for (const auto& part : parts) {
    parts_.push_back(std::make_shared<PDFTextWordPart>(*part));
    parts_.back()->SetWordIndex(0);
  }
  if (!parts_.empty()) bounds_ = parts_.front()->Bounds();
}

// Takes the part objects over as they are, without resetting their word index; the lines will hold
// the same objects, so a later SetIndex reaches them there.
PDFTextWord::PDFTextWord(PDFTextWordPartList&& parts) : parts_(std::move(parts)) {
  if (!parts_.empty()) bounds_ = parts_.front()->Bounds();
}

core::String PDFTextWord::Text() const {
  return CachedText();
}

const core::String& PDFTextWord::CachedText() const {
  if (!textComputed_) {
    text_.clear();
    // A part before a line's end loses its hyphen; a soft hyphen of no width is not in the
    // part at all.
    for (size_t i = 0; i < parts_.size(); ++i) {
      // A view is shortened here, so the part's own text keeps its hyphen: "exam-" and "ple" join
      // to "example", while the second part still has wrap offset 5. Offsets within a word thus
      // count the hyphens that the joined text leaves out.
      core::StringView part = parts_[i]->CachedText();
      if (i + 1 < parts_.size() && !part.empty() &&
          PDFBaseTextUtils::IsWrapSymbol(part.substr(part.size() - 1)))
        part.remove_suffix(1);
      text_ += part;
    }
    textComputed_ = true;
  }
  return text_;
}

// The parts need the index as well, because positions are looked up through the parts of a line
// and not through the words.
void PDFTextWord::SetIndex(int32_t index) {
  index_ = index;
  for (const auto& part : parts_) part->SetWordIndex(index);
}

// Tells whether the other word is the same text drawn again in nearly the same place. Texts are
// compared character by character and the parts pairwise, so a word split across lines matches
// only one split in the same way.
bool PDFTextWord::Overlap(const PDFTextWord& other) const {
  if (parts_.size() != other.parts_.size()) return false;
  for (size_t i = 0; i < parts_.size(); ++i) {
    const PDFTextWordPart& a = *parts_[i];
    const PDFTextWordPart& b = *other.parts_[i];
    if (a.Characters().size() != b.Characters().size()) return false;
    for (size_t c = 0; c < a.Characters().size(); ++c)
      if (a.Characters()[c].Text != b.Characters()[c].Text) return false;
    const PDFOrientedRect& ra = a.Bounds();
    const PDFOrientedRect& rb = b.Bounds();
    // The larger of the two heights sets the tolerance, which makes the result independent of
    // which word is asked. The angles must be exactly equal; only position and size have slack.
    const float tolerance = DuplicateTolerance(std::max(ra.Height, rb.Height));
    if (ra.Angle != rb.Angle || std::fabs(ra.Left - rb.Left) >= tolerance ||
        std::fabs(ra.Top - rb.Top) >= tolerance || std::fabs(ra.Width - rb.Width) >= tolerance ||
        std::fabs(ra.Height - rb.Height) >= tolerance)
      return false;
  }
  return true;
}

// A line may have parts without words: the middle part of a word split over three or more lines
// forms such a line. A line without parts keeps its default bounds.
PDFTextLine::PDFTextLine(PDFTextWordList words, PDFTextWordPartList parts)
    : words_(std::move(words)), parts_(std::move(parts)) {
  if (parts_.empty()) return;
  // The parts' rectangles merged in the frame of the first part.
  const float angle = parts_.front()->Bounds().Angle;
  // The limits start inside out, left at the largest value and right at the smallest, so the first
  // part sets all four without a special case.
  float left = std::numeric_limits<float>::max(), right = -left, top = -left, bottom = left;
  for (const auto& part : parts_) {
    const PDFOrientedRect& r = part->Bounds();
    const core::PointF corner = Rotated(r.GetTopLeft(), -angle);
    left = std::min(left, corner.X);
    right = std::max(right, corner.X + r.Width);
    top = std::max(top, corner.Y);
    bottom = std::min(bottom, corner.Y - r.Height);
  }
  // The merged box was measured upright, so its top left corner is turned back to page coordinates
  // while width and height are kept as lengths along the line.
  bounds_ = PDFOrientedRect(Rotated({left, top}, angle), right - left, top - bottom, angle);
}

// The start uses the first part's wrap offset, because a line can begin with the rest of a word
// from the line above. The end offset -1 stands for the end of the last word; only this line's own
// parts are walked, so the part of that word on the next line is not included.
core::String PDFTextLine::Text() const {
  if (!textComputed_) {
    text_ = parts_.empty()
                ? core::String()
                : PDFRecognizedTextUtils::ConvertToString(
                      PDFPageTextPosition::Create(parts_.front()->WordIndex(),
                                                  parts_.front()->WrapOffset()),
                      PDFPageTextPosition::Create(parts_.back()->WordIndex(), -1), *this);
    textComputed_ = true;
  }
  return text_;
}

// Built from the lines on first use. A word split across lines appears once, under the line it
// begins on, as the later lines hold only its parts.
const PDFTextWordList& PDFTextLineList::WordList() const {
  if (words_.empty())
    for (const auto& line : lines_)
      words_.insert(words_.end(), line->WordList().begin(), line->WordList().end());
  return words_;
}

// The copy has its own list but shares the line objects with this one. Its word list starts empty
// and is gathered again when asked for.
PDFTextLineList PDFTextLineList::Clone() const {
  PDFTextLineList copy;
  copy.lines_ = lines_;
  return copy;
}

// --- Code texts --------------------------------------------------------------------------

namespace {

// Stands in a range's length for an entry not made yet. Zero would not do, as a code with an empty
// text has a length of 0.
constexpr uint32_t kNoRange = ~uint32_t(0);

}  // namespace

// Remembers the text of each code of one font. The texts go to a buffer shared with the other
// fonts of the page, and the ranges handed out name places in it. Without font data both kind
// flags stay false, and MakeText is left with reading the bytes themselves.
PDFTextCodeTexts::PDFTextCodeTexts(const PDFFontData* fontData, std::vector<char16_t>& buffer)
    : fontData_(fontData), buffer_(buffer) {
  font_ = fontData ? fontData->Font() : nullptr;
  if (font_) {
    simple_ = dynamic_cast<const PDFSimpleFont*>(font_) != nullptr;
    composite_ = dynamic_cast<const PDFType0Font*>(font_) != nullptr;
  }
  singleBytes_.fill({0, kNoRange});
}

PDFTextCodeTexts::~PDFTextCodeTexts() = default;

// Must run before the codes of a string are looked up. The remembered texts hold for one ToUnicode
// mapping, so they are forgotten when the font now has another one. Their characters stay in the
// buffer, which keeps the ranges already handed out valid.
void PDFTextCodeTexts::BeginString() {
  PDFCharacterMapping* cmap = font_ ? font_->GetCMap() : nullptr;
  if (cmap == cmap_.get()) return;
  cmap_ = cmap;
  singleBytes_.fill({0, kNoRange});
  others_.clear();
}

// Worked out once when a text is stored and then carried by its range, so the cursor tests bits
// instead of examining the same text for every character of the page.
uint8_t PDFTextCodeTexts::FlagsOf(core::StringView text) {
  uint8_t flags = 0;
  if (PDFBaseTextUtils::HasRTLMarker(text)) flags |= kRightToLeft;
  if (PDFBaseTextUtils::HasCJKMarker(text)) flags |= kCJK;
  if (PDFBaseTextUtils::IsWhiteSpace(text)) flags |= kWhiteSpace;
  if (PDFBaseTextUtils::IsSeparator(text)) flags |= kSeparator;
  if (PDFBaseTextUtils::IsWrapSymbol(text)) flags |= kWrapSymbol;
  // A lone white space character (a space, a tab, an en or an ideographic space) is no
  // part of a word.
  if (text.size() == 1 && (flags & kWhiteSpace)) flags |= kBlank;
  return flags;
}

// An offset and a length are kept instead of a view, because the buffer still grows and may move
// its contents. PDFTextBlock::ResolveTexts turns them into views once the buffer is complete.
PDFTextCodeTexts::Range PDFTextCodeTexts::Store(core::StringView text) {
  const Range range{static_cast<uint32_t>(buffer_.size()), static_cast<uint32_t>(text.size()),
                    FlagsOf(text)};
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  return range;
}

PDFTextCodeTexts::Range PDFTextCodeTexts::TextOf(std::span<const uint8_t> code, int32_t value) {
  // The table is indexed by the byte alone, which is enough when the text depends on the code
  // only. For a composite font the text may also depend on `value`, the CID, so its one-byte codes
  // take the map below.
  if (code.size() == 1 && !composite_) {
    Range& range = singleBytes_[code[0]];
    if (range.Length == kNoRange) range = Store(MakeText(code, value));
    return range;
  }
  // Longer codes do not fit the packed key; their text is made and stored anew at each use.
  if (code.size() > 4) return Store(MakeText(code, value));
  // Starting from the length keeps codes with leading zeros apart: the byte 41 gives key 0x141 and
  // the bytes 00 41 give 0x20041. Without it both would be 0x41.
  uint64_t key = code.size();
  for (const uint8_t byte : code) key = (key << 8) | byte;
  // The CID goes into the upper half because MakeText falls back on it when the mapping has no
  // text for the code.
  if (composite_) key |= uint64_t(uint32_t(value)) << 32;
  const auto [it, added] = others_.try_emplace(key);
  if (added) it->second = Store(MakeText(code, value));
  return it->second;
}

// Tries the sources in order of trustworthiness for text: the font's ToUnicode mapping, then the
// simple font's own code text or the composite font's CID, and last the code's bytes. An empty
// answer from the mapping counts as none and lets the next source try.
core::String PDFTextCodeTexts::MakeText(std::span<const uint8_t> code, int32_t value) const {
  if (font_) {
    if (cmap_) {
      core::String text = cmap_->MapCode(code);
      if (!text.empty()) return text;
    }
    // A simple font's answer is final even when it is empty, so the bytes of its codes are not
    // read as UTF-16.
    if (simple_ && !code.empty()) return fontData_->SimpleCodeText(code.back());
    // A code that ToUnicode does not reach, its CID known (the encoding is no predefined
    // CMap that is not installed) and not a Unicode value itself (no Unicode CMap): the
    // CID's text in its collection, else the character of its glyph in the embedded
    // program.
    if (const auto* type0 = composite_ ? static_cast<const PDFType0Font*>(font_) : nullptr) {
      const auto* predefined =
          dynamic_cast<const PDFPredefinedCompositeFontEncoding*>(type0->GetEncoding());
      if (!predefined || (predefined->Mapping() && !predefined->Name().starts_with(u"Uni"))) {
        if (type0->SystemInfo()) {
          core::String text = PDFPredefinedCMaps::Instance().TextOfCID(
              type0->SystemInfo()->Ordering, uint32_t(value));
          if (!text.empty()) return text;
        }
        // A zero character means that the program gave none, and the bytes are used instead.
        if (const char16_t c = type0->ProgramCharacterOfCID(value)) return core::String(1, c);
      }
    }
  }
  // The bytes are read as big-endian UTF-16 units, so 00 41 gives "A". An odd last byte is
  // dropped, which leaves a one-byte code with an empty text.
  core::String text;
  for (size_t i = 0; i + 1 < code.size(); i += 2)
    text += static_cast<char16_t>((code[i] << 8) | code[i + 1]);
  return text;
}

// --- Text blocks -------------------------------------------------------------------------

PDFTextBlock::PDFTextBlock(const PDFStringData& data, PDFGraphicsState& state,
                           const PDFFontData* fontData, PDFTextCodeTexts& texts)
    : fontData_(fontData) {
  PDFTextState& text = state.TextState();
  // Takes text space to the page. The factor k below is the length on the page of one unit along
  // the baseline, with the horizontal scaling percentage in it; the widths and spacings taken from
  // the text state are multiplied by it.
  const PDFTransformationMatrix m =
      PDFTransformationMatrix::Multiply(text.TextMatrix, state.TransformMatrix());
  const double k = std::hypot(m.GetA(), m.GetB()) * text.HorizontalScaling / 100;
  // Measured along the vertical axis, unlike the widths, so text condensed or stretched sideways
  // keeps its size for the line tests in IsNewLine.
  fontSize_ = std::hypot(m.GetC(), m.GetD()) * text.AbsoluteFontSize();
  characterSpacing_ = static_cast<float>(text.CharacterSpacing * k);
  // With a font size of 12 and k of 1 the limits are 2 and about 2.18, the word break width 1.32
  // and the em 12. IsGapSpace uses the larger limit within a string and the smaller one between
  // two strings.
  minSpaceWidth_ = std::fabs(text.FontSize * k) / 6;
  maxSpaceWidth_ = std::fabs(text.FontSize * k) / 5.5;
  wordBreakWidth_ = std::fabs(text.FontSize * k) * 0.11;
  emSize_ = std::fabs(text.FontSize * k);
  const PDFCustomFont* font = fontData ? fontData->Font() : nullptr;
  const auto* type3 = dynamic_cast<const PDFType3Font*>(font);
  // The font's space width is in thousandths of the em. Type 3 glyphs are measured by a matrix of
  // their own, so for them, as for fonts without a space width, a quarter of the em is taken: 3 at
  // size 12.
  const double space = fontData && !type3 ? fontData->SpaceWidth() : 0;
  spaceWidth_ = std::fabs(text.FontSize * k) * (space > 0 ? space / 1000 : 0.25);
  const PDFTransformationMatrix fontMatrix =
      type3 ? type3->Matrix : PDFTransformationMatrix::CreateScale(0.001f, 0.001f);
  // f takes glyph space to text space and g goes on to the page. They are kept apart because each
  // glyph's advance is applied between the two, in text space. The angle is the direction that the
  // glyph's x axis takes on the page.
  const PDFTransformationMatrix f =
      PDFTransformationMatrix::Multiply(fontMatrix, text.GetTextSpaceMatrix());
  const PDFTransformationMatrix g = PDFTransformationMatrix::Multiply(f, m);
  angle_ = std::atan2(g.GetB(), g.GetA());
  const bool vertical = font && font->IsVertical();
  vertical_ = vertical;
  double ascentValue = fontData ? fontData->Metrics().Ascent : 1;
  // A negative ascent is not usable as a height above the baseline and is replaced before the
  // extent is checked.
  if (ascentValue < 0) ascentValue = 1;
  double descentValue = fontData ? fontData->Metrics().Descent : 0;
  // A font that tells no extent (no program's box, a descriptor of zeros or none): three
  // quarters of the em above the baseline and a quarter below, so its characters have
  // boxes.
  if (!(ascentValue > descentValue) && fontMatrix.GetD() != 0) {
    // The em in glyph units is the inverse of the font matrix's vertical scale: 0.001 gives 1000,
    // and so an ascent of 750 and a descent of -250. The check for a zero scale above prevents a
    // division by zero.
    const double em = 1 / std::fabs(fontMatrix.GetD());
    ascentValue = 0.75 * em;
    descentValue = -0.25 * em;
  }
  const float ascent = static_cast<float>(ascentValue);
  const float descent = static_cast<float>(descentValue);
  const bool sameSign = (g.GetA() >= 0) == (g.GetD() >= 0);
  const PDFBytesDynArray& codes = data.GetCharCodes();
  // Comes before the first TextOf, so that this string's codes are not answered from an earlier
  // mapping.
  texts.BeginString();
  // One character, one range and one set of flags are stored per code, so the three lists share
  // their indexes.
  characters_.reserve(codes.size());
  textRanges_.reserve(codes.size());
  flags_.reserve(codes.size());
  double advance = 0;
  bool first = true;
  // The widths the interpreter gave the glyphs (from the font's widths or its program's
  // advances), back in glyph space.
  const double widthScale = font ? text.FontSize * font->WidthFactor() : 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    // A code without a value in the string counts as 0 instead of ending the loop, so that each
    // code still gets a character.
    const int32_t code = i < data.GetStr().size() ? data.GetStr()[i] : 0;
    // The width given by the interpreter is preferred; the font's table serves when there is none,
    // when the scale is zero (no font or a font size of 0), or when the division does not give a
    // finite number.
    const float w = static_cast<float>(i < data.Widths.size() && widthScale != 0 &&
                                               std::isfinite(data.Widths[i] / widthScale)
                                           ? data.Widths[i] / widthScale
                                           : CalculateCharacterWidth(code));
    // The advance so far moves the glyph along x, or along y in a vertical font.
    const PDFTransformationMatrix shift(1, 0, 0, 1, vertical ? 0 : static_cast<float>(advance),
                                        vertical ? static_cast<float>(advance) : 0);
    const PDFTransformationMatrix place =
        PDFTransformationMatrix::Multiply(PDFTransformationMatrix::Multiply(f, shift), m);
    const core::PointF p0 = place.Transform(core::PointF{0, ascent});
    const core::PointF p1 = place.Transform(core::PointF{w, ascent});
    const core::PointF p2 = place.Transform(core::PointF{0, descent});
    // The rectangle needs the corner that is top left on the page. A vertical flip brings the
    // descent side uppermost, so p2 is taken; a horizontal flip swaps left and right, so p1 is
    // taken. When both axes keep or both change their sign, p0 is right, as in text turned by 180
    // degrees.
    const core::PointF origin = sameSign ? p0 : (g.GetD() < 0 ? p2 : p1);
    const PDFOrientedRect rect(origin, std::hypot(p1.X - p0.X, p1.Y - p0.Y),
                               std::hypot(p2.X - p0.X, p2.Y - p0.Y), angle_);
    // The text is left empty until ResolveTexts. The last member is the glyph's origin on the
    // page, which the line and gap tests use in place of the box.
    characters_.push_back(
        {rect, static_cast<float>(fontSize_), {}, place.Transform(core::PointF{0, 0})});
    textRanges_.push_back(texts.TextOf(codes[i], code));
    flags_.push_back(textRanges_.back().Flags);
    const core::RectF b = rect.GetBounds();
    if (first) {
      // The y axis changes its naming here: the Top of a RectF is the smaller Y and becomes the
      // Bottom of the PDFRectangle.
      bounds_ = PDFRectangle(b.Left, b.Top, b.Right, b.Bottom);
      first = false;
    } else {
      bounds_.Left = std::min(bounds_.Left, b.Left);
      bounds_.Bottom = std::min(bounds_.Bottom, b.Top);
      bounds_.Right = std::max(bounds_.Right, b.Right);
      bounds_.Top = std::max(bounds_.Top, b.Bottom);
    }
    // Added after the glyph is placed, so the first one sits at the string's origin. When there
    // are fewer advances than codes, the remaining characters stay at the last position reached.
    if (i < data.Advances.size()) advance += data.Advances[i];
  }
}

// The table begins at FirstChar: with a first character of 32, code 65 reads entry 33, and code 10
// gives -22 and so the missing width. The subtraction is done in 64 bits so that it cannot
// overflow.
double PDFTextBlock::CalculateCharacterWidth(int32_t code) const {
  if (!fontData_) return 0;
  const int64_t index = int64_t(code) - fontData_->FirstChar();
  if (index >= 0 && index < static_cast<int64_t>(fontData_->Widths().size()))
    return fontData_->Widths()[static_cast<size_t>(index)];
  return fontData_->MissingWidth();
}

// To be called once, after the last string of the page was added: the views point into the buffer,
// which must neither grow nor go away afterwards. The ranges are released, so there is nothing
// left for a second call to read.
void PDFTextBlock::ResolveTexts(const std::vector<char16_t>& buffer) {
  for (size_t i = 0; i < characters_.size(); ++i)
    characters_[i].Text =
        core::StringView(buffer.data() + textRanges_[i].Offset, textRanges_[i].Length);
  textRanges_ = {};
}

// --- The cursor --------------------------------------------------------------------------

PDFTextParserState::PDFTextParserState(const PDFTextBlockList& blocks,
                                       const core::RectF& pageCropBox)
    : blocks_(blocks), pageCropBox_(pageCropBox) {
  // Without blocks the cursor is finished from the start and has no current block, which is how
  // Build knows that there is nothing to read.
  if (blocks_.empty()) {
    finished_ = true;
    return;
  }
  // Previous and current begin as the same character, so both are set before the first MoveNext.
  // Taking the first character needs no check because AddBlock makes no block for a string without
  // codes.
  previousBlock_ = currentBlock_ = blocks_.front().get();
  previous_ = current_ = &currentBlock_->Characters().front();
  previousFlags_ = currentFlags_ = currentBlock_->CharacterFlags(0);
}

const PDFTextCharacter& PDFTextParserState::CurrentCharacter() const {
  return *current_;
}

// Steps to the next character and describes its relation to the one before: new line, space,
// separator, wrap. At the end only the finished flag changes; the current character and the
// answers stay those of the last step.
void PDFTextParserState::MoveNext() {
  if (finished_) return;
  if (characterIndex_ + 1 < currentBlock_->Characters().size()) {
    ++characterIndex_;
    previousBlock_ = currentBlock_;
  } else if (blockIndex_ + 1 < blocks_.size()) {
    previousBlock_ = currentBlock_;
    currentBlock_ = blocks_[++blockIndex_].get();
    characterIndex_ = 0;
  } else {
    finished_ = true;
    return;
  }
  // The old current character must be saved before it is replaced, as each test below compares the
  // two.
  previous_ = current_;
  previousFlags_ = currentFlags_;
  current_ = &currentBlock_->Characters()[characterIndex_];
  currentFlags_ = currentBlock_->CharacterFlags(characterIndex_);
  rtl_ = ((currentFlags_ | previousFlags_) & PDFTextCodeTexts::kRightToLeft) != 0;
  cjkWord_ = (currentFlags_ & PDFTextCodeTexts::kCJK) != 0;
  // Text at another angle starts a new line at once, since baselines can be compared only in one
  // frame.
  lineStart_ = AnglesEqual(previousBlock_->Angle(), currentBlock_->Angle()) ? IsNewLine() : true;
  // The order matters: IsGapSpace also adds to the running average of letter gaps, so it is asked
  // only when neither a line start nor a white space character has settled the question.
  space_ = lineStart_ || (currentFlags_ & PDFTextCodeTexts::kWhiteSpace) != 0 || IsGapSpace();
  // Looks at the previous character, so a separator stays at the end of its word and the break
  // comes after it. The CJK test above looks at the current one, so the break comes before each
  // such character.
  separator_ = (previousFlags_ & PDFTextCodeTexts::kSeparator) != 0;
  // A word may go on in this line when the string before ended in a hyphen and the new string
  // starts no higher on the page than that one. The second condition keeps a jump up, as to the
  // top of another column, from joining words.
  wrap_ = lineStart_ && !previousBlock_->Characters().empty() &&
          (previousBlock_->CharacterFlags(previousBlock_->Characters().size() - 1) &
           PDFTextCodeTexts::kWrapSymbol) != 0 &&
          currentBlock_->Characters().front().BaseLineLocation.Y <=
              previousBlock_->Characters().front().BaseLineLocation.Y;
}

// Only the first characters of the two strings are compared, each turned by its own string's
// angle; a string never starts a new line within itself.
bool PDFTextParserState::IsNewLine() const {
  if (previousBlock_ == currentBlock_) return false;
  const PDFTextCharacter& a = previousBlock_->Characters().front();
  const PDFTextCharacter& b = currentBlock_->Characters().front();
  const double ya = Rotated(a.BaseLineLocation, -previousBlock_->Angle()).Y;
  const double yb = Rotated(b.BaseLineLocation, -currentBlock_->Angle()).Y;
  // Each string's baseline and its own font size, not its font's box: the box of a CJK
  // font reaches far above and below the baseline, into the lines next to it.
  const double ea = previousBlock_->FontSize(), eb = currentBlock_->FontSize();
  const double e = std::min(ea, eb);
  // Small shifts count as the same baseline: with two strings of size 10, up to 3 units.
  if (std::fabs(ya - yb) <= 0.3 * e) return false;
  // Raised or lowered text of another size on the same line: the ems (a quarter below the
  // baseline, three quarters above) overlap.
  if (std::max(ea, eb) > 1.3 * e) {
    // A size 6 string raised by 4 next to size 10 text: the ems reach from 2.5 to 8.5 and from
    // -2.5 to 7.5, the overlap is 5, and 0.35 * 6 = 2.1 is enough, so it stays on the line as a
    // superscript.
    const double overlap =
        std::min(ya + 0.75 * ea, yb + 0.75 * eb) - std::max(ya - 0.25 * ea, yb - 0.25 * eb);
    if (overlap >= 0.35 * e) return false;
  }
  return true;
}

// Decides whether the distance to the previous character separates words. Beyond its answer it
// collects the gaps found inside the current word, which later calls use; Build clears them for
// each word.
bool PDFTextParserState::IsGapSpace() {
  // Down a vertical string: a step longer than the em by a tenth of it parts words.
  if (previousBlock_ == currentBlock_ && currentBlock_->Vertical()) {
    const double step = std::hypot(current_->BaseLineLocation.X - previous_->BaseLineLocation.X,
                                   current_->BaseLineLocation.Y - previous_->BaseLineLocation.Y);
    return step - currentBlock_->EmSize() >= currentBlock_->WordBreakWidth();
  }
  const float previousWidth = previous_->Bounds.Width;
  const double w = 0.3 * (previousWidth + current_->Bounds.Width) / 2;
  const float angle = previousBlock_->Angle();
  // Right-to-left text may be drawn in either order, so the character is measured against both
  // ends of the word so far and not against its predecessor. AddCharacter keeps those ends up to
  // date.
  if (rtl_) {
    const core::PointF currentLeft = current_->Bounds.GetTopLeft();
    const core::PointF currentRight = current_->Bounds.GetTopRight();
    return PDFBaseTextUtils::GetOrientedDistance(currentRight, wordLeft_, angle) > w ||
           PDFBaseTextUtils::GetOrientedDistance(wordRight_, currentLeft, angle) > w;
  }
  const double s = previousBlock_ == currentBlock_
                       ? currentBlock_->MaxSpaceWidth()
                       : (previousBlock_->MinSpaceWidth() + currentBlock_->MinSpaceWidth()) / 2;
  const double wordBreak =
      previousBlock_ == currentBlock_
          ? currentBlock_->WordBreakWidth()
          : (previousBlock_->WordBreakWidth() + currentBlock_->WordBreakWidth()) / 2;
  // At size 12 with two characters 6 wide in one string, w is 1.8 and s about 2.18; their mean of
  // 1.99 is cut to the word break width 1.32. With the factor 1.1 below, a gap of about 1.2 is
  // enough for a candidate.
  const double t = std::min((w + s) / 2, wordBreak);
  // The distance between the origins less the previous character's width is the empty space
  // between them; it is negative when they overlap or the text moves back.
  const double g = PDFBaseTextUtils::GetOrientedDistance(previous_->BaseLineLocation,
                                                         current_->BaseLineLocation, angle) -
                   previousWidth;
  // A gap that is the character spacing spreads the letters of a word, unless it is as
  // wide as half the font's space: producers that set words with character spacing
  // (Ghostscript from groff) put the word spaces there.
  const double spacing = previousBlock_->CharacterSpacing();
  // The gap counts as character spacing when the spacing is between 0.7 and 1.3 of it. With a
  // space of 3, a gap of 1.4 at a spacing of 1.4 is no word break, though it would pass the
  // threshold of 1.32 below; from 1.5 on it is judged like other gaps.
  if (spacing != 0 && g != 0 && std::fabs(1 - spacing / g) < 0.3 &&
      g < 0.5 * previousBlock_->SpaceWidth())
    return false;
  // The second case is a step back past the whole previous character by more than the threshold,
  // which also starts a new word.
  const bool candidate = (g >= -0.1 && 1.1 * g >= t) || (g < -0.1 && -g > previousWidth + t);
  // In widely set text the gap must exceed the word's average letter gap by the threshold: with an
  // average of 1 and a threshold of 1.32, a gap of 2 is still within the word.
  if (candidate)
    return !(currentDistancesCount_ > 0 &&
             currentDistancesSum_ / currentDistancesCount_ + t > std::fabs(g));
  // Gaps near zero and negative ones are left out, as they would pull the average of a widely set
  // word down.
  if (g > 0.1 * w) {
    currentDistancesSum_ += g;
    ++currentDistancesCount_;
  }
  return false;
}

// --- Words and lines -----------------------------------------------------------------

void PDFPageWordBuilder::Clear() {
  // The characters of a part lie next to each other in the store, so its current end is where the
  // new part begins. The limits start inside out, and the largest value in minX_ also tells that
  // no character was seen yet.
  partStart_ = store_->Characters.size();
  minX_ = minY_ = std::numeric_limits<float>::max();
  maxX_ = maxY_ = -std::numeric_limits<float>::max();
}

// Takes one character into the current part, unless it is blank or outside the page's crop box.
// Limits are measured in the frame turned by the block's angle, so slanted text gets a close box.
void PDFPageWordBuilder::AddCharacter(const PDFTextCharacter& character, uint8_t flags,
                                      float blockAngle) {
  if (flags & PDFTextCodeTexts::kBlank) return;
  float bottom, top;
  VerticalRange(character.Bounds, blockAngle, bottom, top);
  const core::PointF baseline = Rotated(character.BaseLineLocation, -blockAngle);
  // The first character gives the part its angle and left edge. The test of minX_ keeps this from
  // happening again when that character was itself not stored.
  if (store_->Characters.size() == partStart_ && minX_ == std::numeric_limits<float>::max()) {
    minX_ = baseline.X;
    angle_ = blockAngle;
  }
  minY_ = std::min(minY_, bottom);
  maxY_ = std::max(maxY_, top);
  // A character of no width is kept (a combining mark over its letter); one of no height
  // has no extent at all.
  const core::RectF bounds = character.Bounds.GetBounds();
  if (character.Bounds.Height <= 0 || !BoundsIntersect(bounds, state_.PageCropBox())) return;
  // The horizontal limits follow the origin on the baseline and the width, while the vertical ones
  // come from the box.
  maxX_ = std::max(maxX_, baseline.X + character.Bounds.Width);
  minX_ = std::min(minX_, baseline.X);
  store_->Characters.push_back(character);
  // Passed on before the cursor moves, because its test for a right-to-left gap compares the next
  // character with these ends.
  state_.SetWordBoundaries(Rotated({minX_, minY_}, angle_), Rotated({maxX_, minY_}, angle_));
}

// Reads one word from the cursor, over several lines when it is hyphenated. Null means that the
// characters read gave no word, such as blanks, and the caller goes on. The cursor moves in every
// round of the inner loop, which adds a character before it tests, so the caller's loop comes to
// an end.
std::shared_ptr<PDFTextWord> PDFPageWordBuilder::Build(float lineXOffset) {
  Clear();
  state_.ClearDistancesCounter();
  int32_t wrapOffset = 0;
  PDFTextWordPartList parts;
  while (true) {
    if (state_.IsFinished() && !state_.CurrentCharacterBlock()) return nullptr;
    do {
      AddCharacter(state_.CurrentCharacter(), state_.CurrentCharacterFlags(),
                   state_.CurrentCharacterBlock()->Angle());
      state_.MoveNext();
    } while (!state_.IsSpace() && !state_.IsSeparator() && !state_.IsFinished() &&
             !state_.IsCJKWord());
    state_.ClearDistancesCounter();
    const std::span<const PDFTextCharacter> characters =
        std::span<const PDFTextCharacter>(store_->Characters).subspan(partStart_);
    if (characters.empty()) return nullptr;
    if (std::all_of(characters.begin(), characters.end(),
                    [](const PDFTextCharacter& c) { return c.Text.empty(); }))
      return nullptr;
    const PDFOrientedRect rect(Rotated({minX_, maxY_}, angle_), maxX_ - minX_, maxY_ - minY_,
                               angle_);
    // A hyphen joins the next line only when its part is not left of the furthest right edge
    // reached by the line so far; otherwise more of the line lies beyond it.
    const bool wrapped = state_.IsWrap() && rect.Left >= lineXOffset;
    // Tells AppendPart to write a space after the word. A word that ends at a separator or before
    // a CJK character is not marked, so its text runs on without one.
    const bool ended = !wrapped && (state_.IsSpace() || state_.IsFinished());
    auto part = std::make_shared<PDFTextWordPart>(rect, store_, partStart_, characters.size(),
                                                  wrapOffset, ended);
    // Read before the part is moved into the list, which leaves the local pointer empty.
    const int32_t length = static_cast<int32_t>(part->CachedText().size());
    parts.push_back(std::move(part));
    // A lone hyphen has a length of 1 and is a word by itself, so it does not draw in the next
    // line. Otherwise the next part begins at the sum of the lengths before it, hyphens included.
    if (wrapped && length > 1 && !state_.IsFinished()) {
      wrapOffset += length;
      Clear();
      continue;
    }
    // The parts are the word's alone, so it takes them instead of copies.
    return std::make_shared<PDFTextWord>(std::move(parts));
  }
}

void PDFPageTextLineBuilder::ResetOffset() {
  lineXOffset_ = kNoLineOffset;
}

// Puts the collected words in order from left to right, numbers them and adds the line. Numbers
// run on through the page, so a smaller word index means earlier in the reading order on which
// ranges depend.
void PDFPageTextLineBuilder::CompleteLine(PDFTextLineList& lines) {
  const auto cornerX = [](const std::shared_ptr<PDFTextWord>& word) {
    const PDFOrientedRect& r = word->WordPartList().front()->Bounds();
    return Rotated(r.GetTopLeft(), -r.Angle).X;
  };
  // Each word is measured in the frame of its own angle. The sort is stable, so words that begin
  // at the same place keep the order in which they were drawn.
  std::stable_sort(lineWords_.begin(), lineWords_.end(),
                   [&](const auto& a, const auto& b) { return cornerX(a) < cornerX(b); });
  for (const auto& word : lineWords_) {
    word->SetIndex(wordIndex_++);
    // Only the first part belongs to this line. lineParts_ may already hold the end of a word from
    // the line before, which stays in front because it is not sorted.
    lineParts_.push_back(word->WordPartList().front());
  }
  // The next line is likely about as long as this one.
  const size_t words = lineWords_.size(), parts = lineParts_.size();
  lines.Add(std::make_shared<PDFTextLine>(std::move(lineWords_), std::move(lineParts_)));
  // A vector that was moved from has no specified contents, so it is emptied before it is used
  // again.
  lineWords_.clear();
  lineParts_.clear();
  lineWords_.reserve(words);
  lineParts_.reserve(parts);
}

// Reads the cursor to its end and fills the list of lines. Words drawn twice are dropped, the
// others gather until a line start, a split word or the end of the text completes the line.
void PDFPageTextLineBuilder::Populate(PDFTextLineList& lines) {
  ResetOffset();
  if (state_.IsFinished()) return;
  while (true) {
    std::shared_ptr<PDFTextWord> word = words_.Build(lineXOffset_);
    if (word) {
      // Overlapping words have the same text and begin in the same cell of a grid or the
      // next one, so only words of those keys are compared (not every word of a page's
      // frequent text).
      const size_t textHash = std::hash<core::StringView>()(word->CachedText());
      const PDFOrientedRect& first = word->WordPartList().front()->Bounds();
      const float tolerance = DuplicateTolerance(first.Height);
      // Up to two cells per axis are searched: a left edge of 15.5 with a tolerance of 1 reaches
      // from 14.5 to 16.5, that is, cells 0 and 1. The tolerance uses only this word's height,
      // while Overlap makes the final decision.
      const int64_t left[] = {DuplicateCell(first.Left - tolerance),
                              DuplicateCell(first.Left + tolerance)};
      const int64_t top[] = {DuplicateCell(first.Top - tolerance),
                             DuplicateCell(first.Top + tolerance)};
      bool duplicate = false;
      for (size_t x = 0; x < 2 && !duplicate; ++x)
        for (size_t y = 0; y < 2 && !duplicate; ++y) {
          // When both ends fall in one cell the second probe would repeat the first.
          if ((x == 1 && left[1] == left[0]) || (y == 1 && top[1] == top[0])) continue;
          duplicate = pageWordsByText_.AnyOf(
              DuplicateKey(textHash, left[x], top[y]),
              [&](size_t index) { return pageWords_[index]->Overlap(*word); });
        }
      if (!duplicate) {
        // The word is entered under its own cell alone, as the search already covers the
        // neighbours. Its number is the size of pageWords_ before it is added, so the two stay in
        // step.
        pageWordsByText_.Add(
            DuplicateKey(textHash, DuplicateCell(first.Left), DuplicateCell(first.Top)),
            pageWords_.size());
        pageWords_.push_back(word);
        lineWords_.push_back(word);
        const PDFOrientedRect& r = word->WordPartList().front()->Bounds();
        // The furthest X reached by the words of this line; for level text this is Left plus
        // Width. Build takes it as the limit for accepting a hyphen.
        lineXOffset_ = std::max(
            lineXOffset_, r.Left + r.Width * std::cos(r.Angle) + r.Height * std::sin(r.Angle));
        const PDFTextWordPartList& parts = word->WordPartList();
        if (parts.size() > 1) {
          // A word split across lines: its middle parts are lines of their own, its last
          // part begins the next line.
          CompleteLine(lines);
          for (size_t i = 1; i + 1 < parts.size(); ++i)
            lines.Add(
                std::make_shared<PDFTextLine>(PDFTextWordList(), PDFTextWordPartList{parts[i]}));
          // The last part joins the next line without its word, whose number was already given by
          // CompleteLine and reached this part through SetIndex.
          lineParts_.push_back(parts.back());
          ResetOffset();
        }
      }
    }
    // Also done when the word was null or a duplicate, as the line ends all the same. The test of
    // lineParts_ keeps a line that holds only the end of a split word.
    if (state_.IsLineStart() || state_.IsFinished()) {
      if (!lineWords_.empty() || !lineParts_.empty()) CompleteLine(lines);
      ResetOffset();
      if (state_.IsFinished()) return;
    }
  }
}

// Open addressing with linear probing. The mask works because the number of slots is a power of
// two, and the word's number is stored plus one so that 0 can mean an empty slot. Equal hashes
// take separate slots.
void PDFPageWordIndex::Insert(size_t wordIndex) {
  const size_t mask = slots_.size() - 1;
  size_t i = hashes_[wordIndex] & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = static_cast<uint32_t>(wordIndex + 1);
}

// Words must be added with the numbers 0, 1, 2 and so on, since growing the table enters all
// numbers up to this one again from the kept hashes. The first word makes 32 slots; the 17th would
// fill more than half and makes bit_ceil(68) = 128.
void PDFPageWordIndex::Add(size_t hash, size_t wordIndex) {
  if (hashes_.size() <= wordIndex) hashes_.resize(wordIndex + 1);
  hashes_[wordIndex] = hash;
  // At most half the slots are taken, so a probe meets an empty one soon.
  if (2 * (wordIndex + 1) > slots_.size()) {
    slots_.assign(std::bit_ceil(std::max<size_t>(32, 4 * (wordIndex + 1))), 0);
    for (size_t w = 0; w <= wordIndex; ++w) Insert(w);
    return;
  }
  Insert(wordIndex);
}

PDFTextParser::PDFTextParser(const core::RectF& pageCropBox, PDFRecognizedContent& content)
    : pageCropBox_(pageCropBox),
      content_(content),
      store_(std::make_shared<PDFRecognizedTextStore>()) {}

PDFTextParser::~PDFTextParser() = default;

// Turns one shown string into a block. Strings without codes or advances are skipped, so each
// block has at least one character, and the cursor relies on this. Font data and code texts are
// made once per font, also for a null font.
void PDFTextParser::AddBlock(const PDFStringData& data, PDFGraphicsState& state) {
  if (data.GetCharCodes().empty() || data.Advances.empty()) return;
  const auto* font = dynamic_cast<const PDFCustomFont*>(state.TextState().Font());
  auto it = fonts_.find(font);
  if (it == fonts_.end()) {
    FontTexts entry;
    if (font) {
      if (dynamic_cast<const PDFSimpleFont*>(font) || dynamic_cast<const PDFType0Font*>(font))
        entry.Data = PDFFontData::CreateFontData(font);
      else
        entry.Data = std::make_unique<PDFFontData>(font, 0, std::vector<double>(), 0);
    }
    // Every font writes to the same buffer, so a single pass over the blocks in Parse can resolve
    // all the ranges.
    entry.Texts = std::make_unique<PDFTextCodeTexts>(entry.Data.get(), store_->Text);
    it = fonts_.emplace(font, std::move(entry)).first;
  }
  blocks_.push_back(
      std::make_unique<PDFTextBlock>(data, state, it->second.Data.get(), *it->second.Texts));
}

// To be called after the last AddBlock, because a further string could move the buffer to which
// the characters' texts point.
void PDFTextParser::Parse() {
  // The buffer is complete: the characters' texts can point into it. The words' copies of
  // the characters are reserved here so that they are appended without growing.
  size_t characters = 0;
  for (const auto& block : blocks_) {
    block->ResolveTexts(store_->Text);
    characters += block->Characters().size();
  }
  // A character is copied to the store at most once, so this sum is enough for the whole page.
  store_->Characters.reserve(store_->Characters.size() + characters);
  PDFTextParserState state(blocks_, pageCropBox_);
  PDFPageTextLineBuilder builder(state, store_);
  builder.Populate(content_.TextLines());
}

// --- Range text --------------------------------------------------------------------------

namespace {

// Appends the part's characters inside the range; true when it contributed.
template <typename Builder>
bool AppendPart(Builder& builder, const PDFTextWordPart& part, PDFPageTextPosition start,
                PDFPageTextPosition end) {
  // Offsets count from the start of the word. For a part at wrap offset 5 with a length of 3, a
  // start of 6 gives from = 1 and an end of 7 gives to = 2, so one character is appended. The end
  // offset itself is not included.
  const int32_t word = part.WordIndex();
  if (word < start.WordIndex || word > end.WordIndex) return false;
  const int32_t from0 = part.WrapOffset();
  const int32_t to0 = from0 + part.Length();
  int32_t from = 0, to = part.Length();
  if (word == start.WordIndex) {
    if (start.Offset >= to0 && part.Length() > 0) return false;
    from = std::max(start.Offset - from0, 0);
  }
  const bool endWord = word == end.WordIndex;
  // A negative end offset leaves `to` at the part's end, so the range reaches to the end of the
  // word.
  if (endWord && end.Offset >= 0) {
    if (end.Offset <= from0) return false;
    to = std::min(end.Offset - from0, part.Length());
  }
  if (from >= to) return false;
  AppendCharacters(builder, part.Characters(), size_t(from), size_t(to));
  // The space needs the part to be taken up to its end and its word to be followed by one on the
  // page. The range's last word gets none.
  if (to == part.Length() && part.WordEnded() && !endWord) builder.Append(u" ");
  return true;
}

// Tells whether a line break belongs after this part. In the range's last word it does only if the
// word continues on another line: with a negative end offset when the part did not end the word,
// else when the end lies behind the part.
bool RangeGoesOn(const PDFTextWordPart& last, PDFPageTextPosition end) {
  if (last.WordIndex() != end.WordIndex) return last.WordIndex() < end.WordIndex;
  return end.Offset < 0 ? !last.WordEnded() : end.Offset > last.WrapOffset() + last.Length();
}

template <typename Builder>
void AppendRangeTo(Builder& builder, PDFPageTextPosition start, PDFPageTextPosition end,
                   const PDFTextLineList& lines) {
  for (const auto& line : lines) {
    // AppendPart stands to the left of the || below so that it runs for every part; the other way
    // round, the parts after the first contributing one would be skipped.
    bool contributed = false;
    for (const auto& part : line->WordPartList())
      contributed = AppendPart(builder, *part, start, end) || contributed;
    if (contributed && !line->WordPartList().empty() &&
        RangeGoesOn(*line->WordPartList().back(), end))
      builder.AppendLine();
  }
}

// The bidirectional builder, noting what the text of several ranges needs to join a range's
// text to the others' (see PDFRangeText).
class RangeTextBuilder {
 public:
  explicit RangeTextBuilder(BiDiStringBuilder& builder) : builder_(builder) {}
  void Append(core::StringView text) {
    // An empty text must not mark the range as having content or take back a line break noted
    // before.
    if (text.empty()) return;
    builder_.Append(text);
    text_.Appended = true;
    text_.EndsWithNewLine = false;
    // Once a right-to-left character was seen the answer cannot change, so later texts are not
    // searched.
    if (!text_.RightToLeft) {
      const BiDiCharacterClasses& classes = BiDiCharacterClasses::Instance();
      text_.RightToLeft = std::any_of(text.begin(), text.end(), [&](char16_t c) {
        return classes.GetCharacterClass(c) == BiDiCharacterClass::bccRTL;
      });
    }
  }
  void AppendLine() {
    builder_.AppendLine();
    text_.EndsWithNewLine = true;
  }
  PDFRangeText& Result() { return text_; }

 private:
  BiDiStringBuilder& builder_;
  PDFRangeText text_;
};

}  // namespace

// Makes a range's text as it would read after text that ended in `direction`, and notes the facts
// that joining needs. Direction::None stands for no text before it.
PDFRangeText PDFRangeText::Make(PDFPageTextPosition start, PDFPageTextPosition end,
                                const PDFTextLineList& lines, Direction direction) {
  // A builder that has ended a line of that direction stands where the range begins; the
  // line is not part of the result.
  BiDiStringBuilder builder;
  size_t lead = 0;
  if (direction != Direction::None) {
    builder.Append(direction == Direction::LeftToRight ? u"a" : u"\u05D0");
    builder.AppendLine();
    // The letter and the two units of the line break, CR and LF, which are cut from the result
    // below.
    lead = 3;
  }
  RangeTextBuilder recorder(builder);
  AppendRangeTo(recorder, start, end, lines);
  PDFRangeText text = std::move(recorder.Result());
  text.Text = builder.EndCurrentLineAndGetString().substr(lead);
  // The direction the builder carries on to a next range: that of the last line of
  // letters (the lead line's when the range has none).
  switch (builder.LastDirection()) {
    case BiDiTextDirection::btdLeftToRight:
      text.LastDirection = Direction::LeftToRight;
      break;
    case BiDiTextDirection::btdRightToLeft:
      text.LastDirection = Direction::RightToLeft;
      break;
    default:
      break;
  }
  return text;
}

// Joins the parts of a single line, so no line break is ever added; the spaces between words come
// from AppendPart.
core::String PDFRecognizedTextUtils::ConvertToString(PDFPageTextPosition start,
                                                     PDFPageTextPosition end,
                                                     const PDFTextLine& line) {
  BiDiStringBuilder builder;
  for (const auto& part : line.WordPartList()) AppendPart(builder, *part, start, end);
  return builder.EndCurrentLineAndGetString();
}

void PDFRecognizedTextUtils::AppendRange(BiDiStringBuilder& builder, PDFPageTextPosition start,
                                         PDFPageTextPosition end, const PDFTextLineList& lines) {
  AppendRangeTo(builder, start, end, lines);
}

core::String PDFRecognizedTextUtils::ConvertToString(PDFPageTextPosition start,
                                                     PDFPageTextPosition end,
                                                     const PDFTextLineList& lines) {
  BiDiStringBuilder builder;
  AppendRange(builder, start, end, lines);
  return builder.EndCurrentLineAndGetString();
}

// The largest word index with offset -1 reaches past every word, so the page's end is known
// without counting words.
std::pair<PDFPageTextPosition, PDFPageTextPosition> PDFRecognizedTextUtils::RangeBounds(
    const PDFPageTextRange& range) {
  const PDFPageTextPosition pageEnd =
      PDFPageTextPosition::Create(std::numeric_limits<int32_t>::max(), -1);
  if (range.WholePage) return {PDFPageTextPosition::Create(0, 0), pageEnd};
  // An end position of word 0 with offset -1 is read as the end of the page, and not as the end of
  // the first word.
  const bool endsWithPage = range.EndPosition.WordIndex == 0 && range.EndPosition.Offset == -1;
  return {range.StartPosition, endsWithPage ? pageEnd : range.EndPosition};
}

// Made without a direction before it; ConvertToString checks whether the text also holds where it
// is placed. RangeBounds does not look at the page index, so 0 serves for any page.
void PDFRecognizedContent::MakeWholePageText() {
  const auto [start, end] = PDFRecognizedTextUtils::RangeBounds(PDFPageTextRange::Create(0));
  wholePageText_ = std::make_unique<PDFRangeText>(PDFRangeText::Make(start, end, textLines_));
}

core::String PDFRecognizedContent::Text() const {
  const auto [start, end] = PDFRecognizedTextUtils::RangeBounds(PDFPageTextRange::Create(0));
  return PDFRecognizedTextUtils::ConvertToString(start, end, textLines_);
}

// Ranges are handled in the given order, and consecutive ranges on one page share its recognized
// content. An empty list gives an empty string, and a page index outside the document throws.
core::String PDFTextUtils::ConvertToString(const PDFPageTextRanges& ranges,
                                           const PDFPageList& pages) {
  // The ranges' texts joined as one bidirectional builder would make them: each range begins
  // on a line of its own, in the direction the text before it ended in.
  core::String result;
  PDFRangeText::Direction direction = PDFRangeText::Direction::None;
  bool appended = false, endsWithNewLine = false;
  // The pages of the next ranges are recognized on the workers meanwhile, and when every
  // range is a whole page, their texts made there too.
  constexpr size_t kPagesAhead = 16;
  const bool wholePages = std::all_of(
      ranges.begin(), ranges.end(), [](const PDFPageTextRange& range) { return range.WholePage; });
  PDFRecognitionAhead::Extra makeText;
  if (wholePages)
    makeText = [](PDFRecognizedContent& content, const std::function<bool()>&) {
      content.MakeWholePageText();
      return std::vector<core::String>();
    };
  PDFRecognitionAhead ahead;
  std::vector<int32_t> window;
  Ref<PDFRecognizedContent> content;
  int32_t contentPageIndex = -1;
  for (size_t i = 0; i < ranges.size(); ++i) {
    const PDFPageTextRange& range = ranges[i];
    if (range.PageIndex < 0 || range.PageIndex >= pages.Count())
      throw PDFException(u"List index out of bounds (" + core::IntToStr(range.PageIndex) + u")");
    if (range.PageIndex != contentPageIndex) {
      // The finished page is handed back before the next one is taken. Take may have nothing, as
      // for the first page, which was not scheduled; that page is recognized below on this thread.
      ahead.Release(std::move(content));
      content = ahead.Take(range.PageIndex);
      window.clear();
      // Collects up to 16 different pages from the ranges to come, without the current one: for
      // pages 3, 3, 4, 5, 4 the first step gives 4 and 5.
      for (size_t next = i + 1; next < ranges.size() && window.size() < kPagesAhead; ++next) {
        const int32_t page = ranges[next].PageIndex;
        if (page != range.PageIndex &&
            std::find(window.begin(), window.end(), page) == window.end())
          window.push_back(page);
      }
      // Scheduled before this thread recognizes its own page, so that the workers are busy in the
      // meantime.
      ahead.Schedule(pages, window, makeText);
      if (!content) content = RecognizePageText(*pages.GetPage(range.PageIndex));
      contentPageIndex = range.PageIndex;
    }
    // A page's text made without a direction before it holds for any left-to-right one
    // when it has no right-to-left text of its own.
    const PDFRangeText* made = range.WholePage ? content->WholePageText() : nullptr;
    PDFRangeText text;
    // The prepared text is used only when direction cannot matter: it has no right-to-left
    // character and the text before it did not end right to left. Otherwise the range is built
    // again with the real direction.
    if (!made || made->RightToLeft || direction == PDFRangeText::Direction::RightToLeft) {
      const auto [start, end] = RangeBounds(range);
      text = PDFRangeText::Make(start, end, content->TextLines(), direction);
      made = &text;
    }
    result += made->Text;
    // A range without text leaves the state of the line break as it was, so no second break
    // follows. Likewise, one without a direction of its own leaves the earlier direction in force.
    if (made->Appended) {
      appended = true;
      endsWithNewLine = made->EndsWithNewLine;
    }
    if (made->LastDirection != PDFRangeText::Direction::None) direction = made->LastDirection;
    // The next range starts on a line of its own, also on another page (a range that ends
    // within its page's last line would run into the next page's text).
    if (i + 1 < ranges.size() && appended && !endsWithNewLine) {
      result += u"\r\n";
      endsWithNewLine = true;
    }
  }
  return result;
}

// --- Hit tests and highlights ----------------------------------------------------------

namespace {

// The character at `index` of the part lies in [start, end); a negative end offset reaches
// to the end of its word.
bool Covered(const PDFTextWordPart& part, size_t index, PDFPageTextPosition start,
             PDFPageTextPosition end) {
  // Follows the same bounds as AppendPart for a single character: the start is included, the end
  // is not.
  const int32_t word = part.WordIndex();
  const int32_t offset = part.WrapOffset() + static_cast<int32_t>(index);
  if (word < start.WordIndex || (word == start.WordIndex && offset < start.Offset)) return false;
  if (word > end.WordIndex) return false;
  return word < end.WordIndex || end.Offset < 0 || offset < end.Offset;
}

}  // namespace

// Finds the caret position nearest to the point along the line; how far the point is above or
// below plays no part. The parts are expected from left to right, as CompleteLine arranges them.
PDFPageTextPosition PDFTextLine::FindPosition(core::PointF point) const {
  if (parts_.empty()) return PDFPageTextPosition::Invalid();
  const float angle = parts_.front()->Bounds().Angle;
  const float x = Rotated(point, -angle).X;
  const auto leftOf = [&](const PDFTextWordPart& part) {
    return Rotated(part.Bounds().GetTopLeft(), -angle).X;
  };
  const auto rightOf = [&](const PDFTextWordPart& part) {
    return leftOf(part) + part.Bounds().Width;
  };
  const PDFTextWordPart* chosen = nullptr;
  for (size_t i = 0; i < parts_.size(); ++i) {
    const PDFTextWordPart& part = *parts_[i];
    // The first part whose right edge reaches x is the candidate. If x lies in the gap before it,
    // the closer neighbour wins: between edges at 50 and 60, x = 53 picks the left part, and the
    // middle, 55, goes to the right one.
    if (rightOf(part) < x) continue;
    chosen = &part;
    if (i > 0 && x < leftOf(part) && x - rightOf(*parts_[i - 1]) < leftOf(part) - x)
      chosen = parts_[i - 1].get();
    break;
  }
  if (!chosen) {
    const PDFTextWordPart& last = *parts_.back();
    // The point is to the right of the whole line, so the position is behind its last character.
    return PDFPageTextPosition::Create(last.WordIndex(), last.WrapOffset() + last.Length());
  }
  const std::span<const PDFTextCharacter> characters = chosen->Characters();
  size_t index = 0;
  while (index < characters.size()) {
    const PDFOrientedRect& r = characters[index].Bounds;
    // The middle of a character decides: with a box from 0 to 10, x = 4 gives the position before
    // it and x = 6 the one after. If no character stops the loop, the index equals their count,
    // which is the position behind the part.
    if (Rotated(r.GetTopLeft(), -angle).X + r.Width / 2 >= x) break;
    ++index;
  }
  return PDFPageTextPosition::Create(chosen->WordIndex(),
                                     chosen->WrapOffset() + static_cast<int32_t>(index));
}

// Returns the span from the first to the last character that touches the rectangle, in part order;
// characters between them belong to it even if they lie outside. Both positions are invalid when
// none is touched.
std::pair<PDFPageTextPosition, PDFPageTextPosition> PDFTextLine::GetCharactersInRect(
    const core::RectF& rect) const {
  PDFPageTextPosition first = PDFPageTextPosition::Invalid(), last = first;
  for (const auto& part : parts_) {
    const std::span<const PDFTextCharacter> characters = part->Characters();
    for (size_t i = 0; i < characters.size(); ++i) {
      if (!BoundsIntersect(characters[i].Bounds.GetBounds(), rect)) continue;
      const int32_t offset = part->WrapOffset() + static_cast<int32_t>(i);
      if (!first.IsValid()) first = PDFPageTextPosition::Create(part->WordIndex(), offset);
      // One past the character, as the end of a range is not included.
      last = PDFPageTextPosition::Create(part->WordIndex(), offset + 1);
    }
  }
  return {first, last};
}

// Merges the covered characters into rectangles in the frame of the line's first part. Without
// `split` the result is at most one rectangle, gaps between words included.
std::vector<PDFOrientedRect> PDFTextLine::GetHighlightRects(PDFPageTextPosition start,
                                                            PDFPageTextPosition end,
                                                            bool split) const {
  std::vector<PDFOrientedRect> rects;
  if (parts_.empty()) return rects;
  const float angle = parts_.front()->Bounds().Angle;
  constexpr float kNone = std::numeric_limits<float>::max();
  float left = kNone, right = -kNone, top = -kNone, bottom = kNone;
  // Writes the rectangle gathered so far, if there is one, and resets the limits, so it can also
  // be called with nothing gathered.
  const auto close = [&] {
    if (left != kNone)
      rects.emplace_back(Rotated({left, top}, angle), right - left, top - bottom, angle);
    left = kNone, right = -kNone, top = -kNone, bottom = kNone;
  };
  for (const auto& part : parts_) {
    const std::span<const PDFTextCharacter> characters = part->Characters();
    bool firstInPart = true;
    bool coveredAny = false;
    for (size_t i = 0; i < characters.size(); ++i) {
      if (!Covered(*part, i, start, end)) continue;
      const PDFOrientedRect& r = characters[i].Bounds;
      const core::PointF corner = Rotated(r.GetTopLeft(), -angle);
      // Asked only at the first covered character of each part: with a character 5 wide, a
      // distance of more than 10 from the highlight so far starts a new rectangle.
      if (firstInPart && split && left != kNone && corner.X - right > 2 * r.Width) close();
      firstInPart = false;
      coveredAny = true;
      left = std::min(left, corner.X);
      right = std::max(right, corner.X + r.Width);
      top = std::max(top, corner.Y);
      bottom = std::min(bottom, corner.Y - r.Height);
    }
    // The range ends where this part begins: the highlight reaches its first character.
    if (!coveredAny && left != kNone && !characters.empty() && part->WordIndex() == end.WordIndex &&
        end.Offset == part->WrapOffset())
      right = std::max(right, Rotated(characters.front().Bounds.GetTopLeft(), -angle).X);
  }
  // The last rectangle is still open when the loop ends.
  close();
  return rects;
}

// Looking at the first part with that word index is enough, because the parts of a split word
// stand on different lines. The offset behind the last character counts as contained.
bool PDFTextLine::Contains(PDFPageTextPosition position) const {
  for (const auto& part : parts_) {
    if (part->WordIndex() != position.WordIndex) continue;
    return position.Offset >= part->WrapOffset() &&
           position.Offset <= part->WrapOffset() + part->Length();
  }
  return false;
}

// A line hit without any vertical slack is returned at once; one hit only within tolerance.Y is
// remembered while the search goes on for a better one. Among several such lines the last wins.
std::shared_ptr<PDFTextLine> PDFTextLineList::Find(int32_t pageIndex, core::PointF point,
                                                   core::PointF tolerance) const {
  if (pageIndex < 0) return nullptr;
  std::shared_ptr<PDFTextLine> candidate;
  for (const auto& line : lines_) {
    if (!line->Bounds().IsValid()) continue;
    if (line->Bounds().Contains(point, tolerance.X, 0)) {
      // The line's box also covers the gaps between its words, so a part has to be hit as well.
      for (const auto& part : line->WordPartList())
        if (part->Bounds().Contains(point, tolerance.X, 0)) return line;
    }
    if (line->Bounds().Contains(point, tolerance.X, tolerance.Y)) {
      for (const auto& part : line->WordPartList())
        if (part->Bounds().Contains(point, tolerance.X, tolerance.Y)) candidate = line;
    }
  }
  return candidate;
}

// Combines the two searches, first the line and then the place in it, and adds the page index. A
// point near no text gives the invalid position.
PDFTextPosition PDFTextLineList::FindStartTextPosition(int32_t pageIndex, core::PointF point,
                                                       core::PointF tolerance) const {
  const std::shared_ptr<PDFTextLine> line = Find(pageIndex, point, tolerance);
  if (!line) return PDFTextPosition::Invalid();
  const PDFPageTextPosition position = line->FindPosition(point);
  return position.IsValid() ? PDFTextPosition::Create(pageIndex, position)
                            : PDFTextPosition::Invalid();
}

}  // namespace qv::pdf
