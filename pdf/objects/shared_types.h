// Small types the parsers, the content interpreter and the renderer share: the operand
// stack, the keyword matcher, the line style, the blend-mode names, font metrics, the
// property set of marked content and the records of a shown string.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFDictionary;

// The operands a content-stream parser collects until it meets an operator. The
// stack holds its objects; a pop hands the object to the caller.
class PDFCommandOperandStack : public PDFReferencedObject {
 public:
  int32_t Count() const { return static_cast<int32_t>(stack_.size()); }
  // The stack takes the object over.
  void Push(PDFBase* object) { stack_.emplace_back(object); }
  // Drops every object on the stack.
  void Clear() { stack_.clear(); }
  // The top object, now the caller's; null for an empty stack.
  Ref<PDFBase> PopAsObject();
  // The top object when it is an array, else null.
  Ref<PDFArray> PopAsArray();
  // An integer's value, else 0.
  int32_t PopAsInteger();
  // A real or an integer, else 0.
  float PopAsSingle();
  // A name's or string's Value, else empty.
  core::String PopAsString();
  PDFBytesArray PopAsBytes();
  // A name or string gives its Value; any other object is pushed back and gives empty
  // text.
  core::String TryPopLastName();

 private:
  std::vector<Ref<PDFBase>> stack_;
};

// Finds a keyword in a byte stream fed one byte at a time. A byte that breaks a
// partial match resets the matcher and is not tried again as the start of a new
// match, so "e" followed by "endstream" does not match "endstream".
class PDFTokenDescription {
 public:
  // The keyword's bytes are the characters' low bytes.
  explicit PDFTokenDescription(core::StringView description);
  explicit PDFTokenDescription(PDFBytesArray sequence);

  void Reset();
  // Feeds one byte; true when it completes the keyword (the matcher is not reset).
  bool Compare(uint8_t symbol) {
    if (sequence_.empty()) return false;
    if (symbol == currentComparingSymbol_) {
      if (indexToCompare_ + 1 == SequenceLength()) return true;
      ++indexToCompare_;
      currentComparingSymbol_ = sequence_[static_cast<size_t>(indexToCompare_)];
      return false;
    }
    if (indexToCompare_ != 0) Reset();
    return false;
  }
  bool IsStartWithComment() const { return !sequence_.empty() && sequence_[0] == '%'; }
  // No byte of the keyword matched yet: only its first byte can change the matcher.
  bool AtStart() const { return indexToCompare_ == 0; }
  const PDFBytesArray& Sequence() const { return sequence_; }
  int32_t SequenceLength() const { return static_cast<int32_t>(sequence_.size()); }

 private:
  uint8_t currentComparingSymbol_ = 0;
  int32_t indexToCompare_ = 0;
  PDFBytesArray sequence_;
};

// The dash pattern of stroked lines; an empty pattern is a solid line.
class PDFLineStyle : public PDFReferencedObject {
 public:
  PDFLineStyle(std::vector<double> pattern, double phase)
      : pattern_(std::move(pattern)), phase_(phase) {}
  // The numbers of the pattern array and the phase; a null phase leaves 0, a null
  // pattern an empty one; objects of another class raise core::InvalidCastException.
  PDFLineStyle(const PDFBase* pattern, const PDFBase* phase);
  // An array of exactly two elements, pattern and phase; anything else gives a solid
  // line.
  explicit PDFLineStyle(const PDFArray* parameters);

  const std::vector<double>& Pattern() const { return pattern_; }
  double Phase() const { return phase_; }
  bool IsDashed() const { return !pattern_.empty(); }
  // [[pattern] phase] (the "D" entry of a border style), null when not dashed.
  Ref<PDFArray> CreateArray() const;

 private:
  std::vector<double> pattern_;
  double phase_ = 0;
};

// Blend modes and their PDF names.
class PDFBlendModeDictionary {
 public:
  static core::String ToString(PDFBlendMode value);
  // Case-sensitive.
  static bool TryGetValue(core::StringView key, PDFBlendMode& value);
  // Normal for an unknown name.
  static PDFBlendMode ToValue(core::StringView name);
};

struct PDFFontMetricsMetadata {
  double Ascent = 0;
  double Descent = 0;
  double EmSize = 0;
  double LineSpacing = 0;
  bool IsNull = true;

  // The null metrics.
  PDFFontMetricsMetadata() = default;
  // A line spacing below 1 becomes the larger of ascent − descent and 1.
  PDFFontMetricsMetadata(double ascent, double descent, double emSize, double lineSpacing);
};

// The property set of marked content: its own dictionary, whose values are shared
// with the source.
class PDFCustomProperties : public PDFBase {
 public:
  // Copies every key with the value the source's GetObject gives (so a reader
  // dictionary's references arrive resolved).
  explicit PDFCustomProperties(const PDFDictionary* dictionary);
  PDFDictionary* Dictionary() const { return dictionary_.get(); }
  void Write(PDFWriter& writer) override;

 protected:
  ~PDFCustomProperties() override;

 private:
  Ref<PDFDictionary> dictionary_;
};

// The codes of a shown string, one after the other in one buffer (a string of many codes
// costs two allocations, not one per code).
class PDFBytesDynArray {
 public:
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  void reserve(size_t codes, size_t bytes) {
    ends_.reserve(codes);
    bytes_.reserve(bytes);
  }
  void Add(std::span<const uint8_t> code) {
    bytes_.insert(bytes_.end(), code.begin(), code.end());
    ends_.push_back(static_cast<uint32_t>(bytes_.size()));
  }
  std::span<const uint8_t> operator[](size_t i) const {
    const uint32_t from = i == 0 ? 0 : ends_[i - 1];
    return {bytes_.data() + from, ends_[i] - from};
  }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> ends_;
};

// The character codes of a shown string, the adjustment of each glyph and the
// string's Unicode code units.
struct PDFStringCommandData {
  PDFBytesDynArray CharCodes;
  std::vector<double> Offsets;
  std::vector<uint16_t> Str;
  PDFStringCommandData() = default;
  PDFStringCommandData(PDFBytesDynArray charCodes, std::vector<uint16_t> str,
                       std::vector<double> offsets)
      : CharCodes(std::move(charCodes)), Offsets(std::move(offsets)), Str(std::move(str)) {}

  // Appends a code and the value it stands for, with the glyph offset at the code's first
  // byte when offsets are kept.
  void AddCode(std::span<const uint8_t> code, uint16_t value, bool keepOffsets,
               std::span<const double> glyphOffsets, size_t byte) {
    CharCodes.Add(code);
    Str.push_back(value);
    if (keepOffsets) Offsets.push_back(byte < glyphOffsets.size() ? glyphOffsets[byte] : 0.0);
  }
  // After the last code: the closing offset when offsets are kept, else zeros for all.
  void FinishOffsets(bool keptOffsets) {
    if (keptOffsets)
      Offsets.push_back(0.0);
    else
      Offsets.assign(Str.size() + 1, 0.0);
  }
};

// A shown string with the advances and widths of its glyphs.
struct PDFStringData {
  std::vector<double> Advances;
  PDFStringCommandData CommandData;
  std::vector<double> Widths;
  PDFStringData() = default;
  PDFStringData(PDFStringCommandData commandData, std::vector<double> widths,
                std::vector<double> advances)
      : Advances(std::move(advances)),
        CommandData(std::move(commandData)),
        Widths(std::move(widths)) {}
  const PDFBytesDynArray& GetCharCodes() const { return CommandData.CharCodes; }
  const std::vector<uint16_t>& GetStr() const { return CommandData.Str; }
};

}  // namespace qv::pdf
