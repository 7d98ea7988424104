// The recognized text of a page: positioned characters grouped into word parts, words and
// lines in reading order, built from the glyph strings a page shows; hyphenated words split
// across lines, text drawn twice, raised text and right-to-left runs are handled here. Also
// the images a page draws, and the text of a range of words.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/fonts/text_state.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/referenced_object.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

class PDFCharacterMapping;
class PDFCustomFont;
class PDFDocumentImage;
class PDFGraphicsState;
class PDFPageList;
class BiDiStringBuilder;

enum class PDFRecognitionObject : uint8_t { rmAnnotations, rmImages, rmText, rmExcludeField };

// A set of PDFRecognitionObject.
class PDFRecognitionObjects {
 public:
  PDFRecognitionObjects() = default;
  PDFRecognitionObjects(std::initializer_list<PDFRecognitionObject> objects) {
    for (PDFRecognitionObject o : objects) bits_ |= Bit(o);
  }
  bool Contains(PDFRecognitionObject o) const { return (bits_ & Bit(o)) != 0; }
  void Include(PDFRecognitionObject o) { bits_ = uint8_t(bits_ | Bit(o)); }
  void Exclude(PDFRecognitionObject o) { bits_ = uint8_t(bits_ & ~Bit(o)); }

 private:
  static uint8_t Bit(PDFRecognitionObject o) { return uint8_t(1u << static_cast<uint8_t>(o)); }
  uint8_t bits_ = 0;
};

class PDFRecognizedObject {
 public:
  virtual ~PDFRecognizedObject() = default;
  virtual int32_t HitCode() const = 0;
  virtual core::String Text() const { return {}; }
};

class PDFImage : public PDFRecognizedObject {
 public:
  PDFImage(PDFDocumentImage* image, const core::RectF& bounds);
  ~PDFImage() override;
  int32_t HitCode() const override { return 2; }
  // In page space: left and top the smallest x and y, right and bottom the largest.
  const core::RectF& Bounds() const { return bounds_; }
  PDFDocumentImage* DocumentImage() const { return documentImage_.get(); }

 private:
  core::RectF bounds_;
  Ref<PDFDocumentImage> documentImage_;
};

// The characters and code units of one page's recognized text, shared by its word parts:
// every character is copied once into `Characters` (reserved up front, so the parts' spans
// stay valid) and every distinct code's text is stored once in `Text`.
struct PDFRecognizedTextStore {
  std::vector<char16_t> Text;
  std::vector<PDFTextCharacter> Characters;
};

class PDFTextObject : public PDFRecognizedObject {
 public:
  int32_t HitCode() const override { return 4; }
  const PDFOrientedRect& Bounds() const { return bounds_; }

 protected:
  PDFOrientedRect bounds_;
  mutable core::String text_;
  mutable bool textComputed_ = false;
};

class PDFTextWordPart : public PDFTextObject {
 public:
  // The part's characters are `count` of the store's from `first`; the part keeps the store
  // and finds them by index, so characters the store gains later cannot move them away.
  PDFTextWordPart(const PDFOrientedRect& bounds,
                  std::shared_ptr<const PDFRecognizedTextStore> store, size_t first, size_t count,
                  int32_t wrapOffset, bool wordEnded);
  // The characters' texts in logical order.
  core::String Text() const override;
  // Text() without a copy.
  const core::String& CachedText() const;
  std::span<const PDFTextCharacter> Characters() const {
    return std::span<const PDFTextCharacter>(store_->Characters).subspan(first_, count_);
  }
  bool WordEnded() const { return wordEnded_; }
  int32_t WordIndex() const { return wordIndex_; }
  void SetWordIndex(int32_t index) { wordIndex_ = index; }
  int32_t WrapOffset() const { return wrapOffset_; }
  int32_t Length() const { return static_cast<int32_t>(count_); }
  // The part of the word covers the offset.
  bool Same(int32_t wordIndex, int32_t offset) const;
  bool IsEmpty() const { return count_ == 0; }

 private:
  std::shared_ptr<const PDFRecognizedTextStore> store_;
  size_t first_;
  size_t count_;
  bool wordEnded_;
  int32_t wordIndex_ = 0;
  int32_t wrapOffset_;
};
using PDFTextWordPartList = std::vector<std::shared_ptr<PDFTextWordPart>>;

class PDFTextWord : public PDFTextObject {
 public:
  // Copies of the parts.
  explicit PDFTextWord(const PDFTextWordPartList& parts);
  // Takes parts that nothing else holds.
  explicit PDFTextWord(PDFTextWordPartList&& parts);
  // Every part but the last without its final character (the wrap symbol), then the last.
  core::String Text() const override;
  // Text() without a copy.
  const core::String& CachedText() const;
  const PDFTextWordPartList& WordPartList() const { return parts_; }
  int32_t Index() const { return index_; }
  void SetIndex(int32_t index);
  // The same characters and texts, and part by part rectangles within a tenth of their
  // height (at least 1, at most 8) at equal angles; words of different part counts do not
  // overlap.
  bool Overlap(const PDFTextWord& other) const;

 private:
  PDFTextWordPartList parts_;
  int32_t index_ = 0;
};
using PDFTextWordList = std::vector<std::shared_ptr<PDFTextWord>>;

class PDFTextLine : public PDFTextObject {
 public:
  PDFTextLine(PDFTextWordList words, PDFTextWordPartList parts);
  core::String Text() const override;
  // The words that begin on this line, left to right.
  const PDFTextWordList& WordList() const { return words_; }
  // The parts shown on this line, in order.
  const PDFTextWordPartList& WordPartList() const { return parts_; }
  // The position under a page point: before the first character whose midpoint is at or
  // right of it, in the part the point falls in or is nearest to.
  PDFPageTextPosition FindPosition(core::PointF point) const;
  // The characters whose boxes meet the rectangle (page space, Top <= Bottom): from the
  // first to just after the last; invalid positions when none.
  std::pair<PDFPageTextPosition, PDFPageTextPosition> GetCharactersInRect(
      const core::RectF& rect) const;
  // The covered characters' rectangles merged in the line's frame; with `split`, a new
  // rectangle begins where a part starts more than twice its character width further right.
  std::vector<PDFOrientedRect> GetHighlightRects(PDFPageTextPosition start, PDFPageTextPosition end,
                                                 bool split) const;
  // The first part of the position's word on this line covers the offset.
  bool Contains(PDFPageTextPosition position) const;

 private:
  PDFTextWordList words_;
  PDFTextWordPartList parts_;
};

class PDFTextLineList {
 public:
  void Add(std::shared_ptr<PDFTextLine> line) {
    lines_.push_back(std::move(line));
    words_.clear();
  }
  size_t Count() const { return lines_.size(); }
  const std::shared_ptr<PDFTextLine>& operator[](size_t i) const { return lines_[i]; }
  auto begin() const { return lines_.begin(); }
  auto end() const { return lines_.end(); }
  // Every word of every line in line order.
  const PDFTextWordList& WordList() const;
  PDFTextLineList Clone() const;
  // The line under a point of page `pageIndex`, with the tolerance per axis; none on a
  // negative page.
  std::shared_ptr<PDFTextLine> Find(int32_t pageIndex, core::PointF point,
                                    core::PointF tolerance) const;
  PDFTextPosition FindStartTextPosition(int32_t pageIndex, core::PointF point,
                                        core::PointF tolerance) const;

 private:
  std::vector<std::shared_ptr<PDFTextLine>> lines_;
  mutable PDFTextWordList words_;
};

// The texts of one font's codes on a page, each made once and kept in the page's text buffer
// as a range of code units: ToUnicode, else the simple encoding's Unicode value, else UTF-16BE
// of the bytes.
class PDFTextCodeTexts {
 public:
  // What the word and line builders ask of a character's text, found once per text.
  static constexpr uint8_t kRightToLeft = 1, kCJK = 2, kWhiteSpace = 4, kSeparator = 8,
                           kWrapSymbol = 16, kBlank = 32;
  static uint8_t FlagsOf(core::StringView text);
  struct Range {
    uint32_t Offset = 0;
    uint32_t Length = 0;
    uint8_t Flags = 0;
  };
  PDFTextCodeTexts(const PDFFontData* fontData, std::vector<char16_t>& buffer);
  ~PDFTextCodeTexts();
  // Before each string: the texts made so far stand while the font's ToUnicode map is the
  // one they were made with (an editable font gains a new map as a form field grows).
  void BeginString();
  // `value` is the code's value in the string data (a composite font's CID).
  Range TextOf(std::span<const uint8_t> code, int32_t value);

 private:
  core::String MakeText(std::span<const uint8_t> code, int32_t value) const;
  Range Store(core::StringView text);

  const PDFFontData* fontData_;
  const PDFCustomFont* font_ = nullptr;
  Ref<PDFCharacterMapping> cmap_;
  bool simple_ = false;
  // A Type 0 font, whose text may depend on the CID as well as on the bytes.
  bool composite_ = false;
  std::vector<char16_t>& buffer_;
  // One-byte codes of a font whose text follows from the bytes alone; Length ~0 when not
  // yet made.
  std::array<Range, 256> singleBytes_;
  std::unordered_map<uint64_t, Range> others_;
};

// One glyph string: its characters positioned in page space.
class PDFTextBlock {
 public:
  // The characters' texts are ranges of `texts`' buffer until ResolveTexts.
  PDFTextBlock(const PDFStringData& data, PDFGraphicsState& state, const PDFFontData* fontData,
               PDFTextCodeTexts& texts);
  // Points the characters' texts into the finished buffer.
  void ResolveTexts(const std::vector<char16_t>& buffer);
  float Angle() const { return angle_; }
  const PDFTextCharacters& Characters() const { return characters_; }
  // PDFTextCodeTexts::FlagsOf the character's text.
  uint8_t CharacterFlags(size_t index) const { return flags_[index]; }
  float CharacterSpacing() const { return characterSpacing_; }
  double FontSize() const { return fontSize_; }
  double MinSpaceWidth() const { return minSpaceWidth_; }
  double MaxSpaceWidth() const { return maxSpaceWidth_; }
  // A tenth of the em and a little more: a gap of a tenth of the em parts words, as
  // readers part them.
  double WordBreakWidth() const { return wordBreakWidth_; }
  // Written vertically: the characters stand one below the other, an em apart.
  bool Vertical() const { return vertical_; }
  double EmSize() const { return emSize_; }
  // The width of the font's space in page space (a quarter of the font size when the font
  // tells none).
  double SpaceWidth() const { return spaceWidth_; }
  const PDFRectangle& Bounds() const { return bounds_; }
  // The width of a code in glyph space thousandths: the font's width, else its missing one.
  double CalculateCharacterWidth(int32_t code) const;

 private:
  float angle_ = 0;
  PDFTextCharacters characters_;
  std::vector<PDFTextCodeTexts::Range> textRanges_;
  std::vector<uint8_t> flags_;
  float characterSpacing_ = 0;
  const PDFFontData* fontData_;
  double fontSize_ = 0;
  double minSpaceWidth_ = 0;
  double maxSpaceWidth_ = 0;
  double wordBreakWidth_ = 0;
  double emSize_ = 0;
  bool vertical_ = false;
  double spaceWidth_ = 0;
  PDFRectangle bounds_;
};
using PDFTextBlockList = std::vector<std::unique_ptr<PDFTextBlock>>;

// The cursor over every character of a page's blocks and the classification of each step.
class PDFTextParserState {
 public:
  PDFTextParserState(const PDFTextBlockList& blocks, const core::RectF& pageCropBox);
  void MoveNext();
  void ClearDistancesCounter() {
    currentDistancesCount_ = 0;
    currentDistancesSum_ = 0;
  }

  const PDFTextCharacter& CurrentCharacter() const;
  uint8_t CurrentCharacterFlags() const { return currentFlags_; }
  const PDFTextBlock* CurrentCharacterBlock() const { return currentBlock_; }
  const core::RectF& PageCropBox() const { return pageCropBox_; }
  bool IsFinished() const { return finished_; }
  bool IsLineStart() const { return lineStart_; }
  bool IsSpace() const { return space_; }
  bool IsSeparator() const { return separator_; }
  bool IsWrap() const { return wrap_; }
  bool IsCJKWord() const { return cjkWord_; }
  void SetWordBoundaries(core::PointF left, core::PointF right) {
    wordLeft_ = left;
    wordRight_ = right;
  }

 private:
  bool IsNewLine() const;
  bool IsGapSpace();

  const PDFTextBlockList& blocks_;
  core::RectF pageCropBox_;
  const PDFTextBlock* previousBlock_ = nullptr;
  const PDFTextBlock* currentBlock_ = nullptr;
  const PDFTextCharacter* previous_ = nullptr;
  const PDFTextCharacter* current_ = nullptr;
  uint8_t previousFlags_ = 0, currentFlags_ = 0;
  core::PointF wordLeft_, wordRight_;
  size_t characterIndex_ = 0;
  size_t blockIndex_ = 0;
  bool finished_ = false;
  bool rtl_ = false;
  bool lineStart_ = false;
  bool space_ = false;
  bool separator_ = false;
  bool wrap_ = false;
  bool cjkWord_ = false;
  int32_t currentDistancesCount_ = 0;
  double currentDistancesSum_ = 0;
};

class PDFPageWordBuilder {
 public:
  // The words' characters are copied into `store`, whose character list has room for every
  // character of the state's blocks.
  PDFPageWordBuilder(PDFTextParserState& state, std::shared_ptr<PDFRecognizedTextStore> store)
      : state_(state), store_(std::move(store)) {}
  // The next word from the cursor; none when its characters hold no text.
  std::shared_ptr<PDFTextWord> Build(float lineXOffset);

 private:
  void Clear();
  void AddCharacter(const PDFTextCharacter& character, uint8_t flags, float blockAngle);

  PDFTextParserState& state_;
  std::shared_ptr<PDFRecognizedTextStore> store_;
  // Where the current part's characters begin in the store.
  size_t partStart_ = 0;
  float minX_, maxX_, minY_, maxY_, angle_ = 0;
};

// The words of a page by a hash of their texts and where they begin, for the duplicate
// test: open addressing over the word indexes, so that a word costs no allocation of its
// own.
class PDFPageWordIndex {
 public:
  void Add(size_t hash, size_t wordIndex);
  // Calls `visit(wordIndex)` for each word added with this hash until it answers true;
  // true when one did.
  template <typename Visit>
  bool AnyOf(size_t hash, Visit visit) const {
    if (slots_.empty()) return false;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask; slots_[i] != 0; i = (i + 1) & mask) {
      const size_t word = slots_[i] - 1;
      if (hashes_[word] == hash && visit(word)) return true;
    }
    return false;
  }

 private:
  void Insert(size_t wordIndex);
  std::vector<uint32_t> slots_;  // a power of two of them: word index + 1, or 0 when empty
  std::vector<size_t> hashes_;   // by word index
};

class PDFPageTextLineBuilder {
 public:
  PDFPageTextLineBuilder(PDFTextParserState& state, std::shared_ptr<PDFRecognizedTextStore> store)
      : state_(state), words_(state, std::move(store)) {}
  void Populate(PDFTextLineList& lines);

 private:
  void CompleteLine(PDFTextLineList& lines);
  void ResetOffset();

  PDFTextParserState& state_;
  PDFPageWordBuilder words_;
  int32_t wordIndex_ = 1;
  PDFTextWordList lineWords_;
  PDFTextWordPartList lineParts_;
  float lineXOffset_ = 0;
  // The words kept so far on the page, and the candidates for the duplicate test by text
  // among them: text drawn again over itself (to look bold) is dropped on whatever line
  // it would begin.
  PDFTextWordList pageWords_;
  PDFPageWordIndex pageWordsByText_;
};

// The text a range of a page adds to the text of several ranges, and what joining it to the
// text before and after needs: whether it added anything, ended with a line break, holds
// right-to-left text, and the direction of its last left-to-right or right-to-left text.
struct PDFRangeText {
  enum class Direction : uint8_t { None, LeftToRight, RightToLeft };
  core::String Text;
  bool Appended = false;
  bool EndsWithNewLine = false;
  bool RightToLeft = false;
  Direction LastDirection = Direction::None;
  // The range's text as it follows text that ended in `direction`, on a line of its own.
  static PDFRangeText Make(PDFPageTextPosition start, PDFPageTextPosition end,
                           const PDFTextLineList& lines, Direction direction = Direction::None);
};

// What recognition of a page found.
class PDFRecognizedContent : public PDFReferencedObject {
 public:
  // Images in reverse drawing order.
  std::vector<std::shared_ptr<PDFImage>>& Images() { return images_; }
  PDFTextLineList& TextLines() { return textLines_; }
  // The text of every line.
  core::String Text() const;
  // The whole page's PDFRangeText, made by MakeWholePageText before the content is shared
  // (on the worker that recognized the page); null before.
  const PDFRangeText* WholePageText() const { return wholePageText_.get(); }
  void MakeWholePageText();
  // The page was busy: nothing was recognized, and the content is not to be kept.
  bool Incomplete() const { return incomplete_; }
  void SetIncomplete(bool incomplete) { incomplete_ = incomplete; }

 private:
  std::vector<std::shared_ptr<PDFImage>> images_;
  PDFTextLineList textLines_;
  std::unique_ptr<const PDFRangeText> wholePageText_;
  bool incomplete_ = false;
};

// Collects the glyph strings of a page and turns them into its lines.
class PDFTextParser {
 public:
  PDFTextParser(const core::RectF& pageCropBox, PDFRecognizedContent& content);
  ~PDFTextParser();
  void AddBlock(const PDFStringData& data, PDFGraphicsState& state);
  // Once, after the last block.
  void Parse();

 private:
  struct FontTexts {
    std::unique_ptr<PDFFontData> Data;
    std::unique_ptr<PDFTextCodeTexts> Texts;
  };
  core::RectF pageCropBox_;
  PDFRecognizedContent& content_;
  PDFTextBlockList blocks_;
  std::shared_ptr<PDFRecognizedTextStore> store_;
  std::unordered_map<const PDFCustomFont*, FontTexts> fonts_;
};

class PDFRecognizedTextUtils {
 public:
  // The text from `start` to `end` (a negative end offset reaches to the end of its word):
  // whole parts with a space after a word's end, lines ended by a line break when the range
  // goes on.
  static core::String ConvertToString(PDFPageTextPosition start, PDFPageTextPosition end,
                                      const PDFTextLineList& lines);
  static core::String ConvertToString(PDFPageTextPosition start, PDFPageTextPosition end,
                                      const PDFTextLine& line);
  // The positions a range reaches from and to: a whole page, or an end at word 0 offset -1,
  // reaches to the end of the page's last word.
  static std::pair<PDFPageTextPosition, PDFPageTextPosition> RangeBounds(
      const PDFPageTextRange& range);

 protected:
  static void AppendRange(BiDiStringBuilder& builder, PDFPageTextPosition start,
                          PDFPageTextPosition end, const PDFTextLineList& lines);
};

class PDFTextUtils : public PDFRecognizedTextUtils {
 public:
  // The text of ranges on several pages, in array order, each range after the first
  // beginning on a new line. A page index outside the list raises PDFException. Busy pages are
  // waited for.
  static core::String ConvertToString(const PDFPageTextRanges& ranges, const PDFPageList& pages);
  using PDFRecognizedTextUtils::ConvertToString;
};

}  // namespace qv::pdf
