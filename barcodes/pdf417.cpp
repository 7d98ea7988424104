// The PDF417 encoder: segments, compactions, the macro block, level, layout and checks.
#include "barcodes/pdf417.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "barcodes/linear_encoder.h"
#include "platform/components/type_info.h"
#include "platform/text/encoding.h"

namespace qv::barcode {

namespace {

namespace pc = platform::components;

// Turns the text into the complete list of PDF417 codewords, data first and checks last, and works
// out the symbol's size. A setter that changes a value runs Encode, which gets the bytes, splits
// them in Segmentation, compacts the runs in Assemble, appends the MacroBlock and ends with
// Layout, which fixes rows, columns and level and adds the checks. The steps share codewords_,
// whose slot 0 is held for the length, so they must keep this order. The limit of 926 leaves 2 of
// the 928 codewords for the checks of level 0.
constexpr int32_t kMaxDataCodewords = 926;

[[noreturn]] void Pdf417Fail(const char16_t* message) {
  throw BarcodeException(core::String(message));
}

// The text sub-modes' character sets (ISO/IEC 15438): Mixed values 0-24 and 26 (the
// blank), Punctuation values 0-28.
constexpr std::string_view kMixed = "0123456789&\r\t,:#-.$/+%*=^";
constexpr std::string_view kPunctuation = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

// Gives the byte's place in kMixed, so ':' is 14, or -1 when it has none. The blank is answered
// apart because it is 26: value 25 is no character here but the latch to Punctuation.
int32_t MixedValue(int32_t b) {
  if (b == ' ') return 26;
  const size_t at = kMixed.find(static_cast<char>(b));
  return b > 0 && b < 128 && at != std::string_view::npos ? static_cast<int32_t>(at) : -1;
}
// Gives the byte's place in kPunctuation, or -1. Some characters, such as ',' (13 in both), are in
// Mixed as well, and TextCompaction tries Mixed first when it leaves Alpha or Lower.
int32_t PunctuationValue(int32_t b) {
  const size_t at = kPunctuation.find(static_cast<char>(b));
  return b > 0 && b < 128 && at != std::string_view::npos ? static_cast<int32_t>(at) : -1;
}
// The blank is 26 in Alpha, Lower and Mixed alike, so it needs no switch there. Punctuation has no
// blank.
int32_t AlphaValue(int32_t b) {
  return b >= 'A' && b <= 'Z' ? b - 'A' : b == ' ' ? 26 : -1;
}
int32_t LowerValue(int32_t b) {
  return b >= 'a' && b <= 'z' ? b - 'a' : b == ' ' ? 26 : -1;
}

// These are the bytes that at least one text sub-mode can hold. Digits count as text, which is why
// short digit runs stay inside text segments.
bool IsTextByte(uint8_t b) {
  return (b >= 32 && b <= 126) || b == 9 || b == 10 || b == 13;
}
bool IsDigitByte(uint8_t b) {
  return b >= '0' && b <= '9';
}

// The highest level whose check codewords fit `free` codewords.
int32_t MaxLevel(int32_t free) {
  // Level n needs 2 << n check codewords, and entry i belongs to level 8 - i. With 20 free, the
  // first match is 16, which gives level 3.
  static constexpr int32_t kFrom[] = {512, 256, 128, 64, 32, 16, 8, 4};
  for (int32_t i = 0; i < 8; ++i)
    if (free >= kFrom[i]) return 8 - i;
  // Also the answer for fewer than 2 free codewords, so the caller must have kept 2 back.
  return 0;
}

// g(x) = (x - 3)(x - 3^2) ... (x - 3^k) over GF(929); a[j] is the coefficient of x^j.
const std::vector<int32_t>& Pdf417Generator(int32_t level) {
  // The nine generators are built once, on the first call, and the returned reference stays valid
  // afterwards.
  static const std::array<std::vector<int32_t>, 9> generators = [] {
    std::array<std::vector<int32_t>, 9> all;
    for (int32_t l = 0; l < 9; ++l) {
      const int32_t k = 2 << l;
      std::vector<int32_t> g = {1};  // lowest degree first
      int32_t root = 1;
      for (int32_t i = 1; i <= k; ++i) {
        root = root * 3 % 929;
        std::vector<int32_t> next(g.size() + 1, 0);
        for (size_t j = 0; j < g.size(); ++j) {
          // Multiplies g by (x - root): the old term moves up one degree, and its product with the
          // root is taken off its own degree. Adding 929 first keeps the remainder from going
          // negative. Level 0 gives x^2 - 12x + 27, held as {27, 917} once the leading 1 is gone.
          next[j + 1] = (next[j + 1] + g[j]) % 929;
          next[j] = (next[j] + 929 - g[j] * root % 929) % 929;
        }
        g = std::move(next);
      }
      // Without the leading 1 the size equals the number of check codewords, which
      // PDF417CheckCodewords relies on.
      g.pop_back();  // the leading 1
      all[static_cast<size_t>(l)] = std::move(g);
    }
    return all;
  }();
  return generators[static_cast<size_t>(std::clamp(level, 0, 8))];
}

}  // namespace

// Divides the data, taken as a polynomial with k zeros after it, by the generator in a shift
// register. The data must already hold its final length and padding, as both are covered by the
// checks. At level 0, data {1} gives {917, 27}.
std::vector<int32_t> PDF417CheckCodewords(const std::vector<int32_t>& data, int32_t level) {
  const std::vector<int32_t>& a = Pdf417Generator(level);
  const size_t k = a.size();
  std::vector<int32_t> e(k, 0);
  for (int32_t d : data) {
    const int32_t t1 = (d + e[k - 1]) % 929;
    // Runs downwards so that e[j - 1] still holds its value from before this codeword. The
    // products stay below 929 * 929 and fit 32 bits.
    for (size_t j = k - 1; j >= 1; --j) e[j] = (e[j - 1] + 929 - t1 * a[j] % 929) % 929;
    e[0] = (929 - t1 * a[0] % 929) % 929;
  }
  std::vector<int32_t> out;
  out.reserve(k);
  // The remainder is negated so that data and checks together divide by g(x), and goes out highest
  // degree first. The last % 929 turns 929 back into 0 when e[j] is 0.
  for (size_t j = k; j-- > 0;) out.push_back((929 - e[j]) % 929);
  return out;
}

// ---- macro fields

const pc::ClassInfo& MacroRequiredFields::StaticClassInfo() {
  using M = MacroRequiredFields;
  // Built on the first call and shared after that. The table is given the setters, not the fields,
  // so a write through it encodes again.
  static const pc::ClassInfo info(
      u"TrpMacroRequiredFields", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<M>()
          .Integer(u"SegmentIndex", &M::SegmentIndex, &M::SetSegmentIndex)
          .String(u"FileID", &M::FileID, &M::SetFileID)
          .Boolean(u"LastSegment", &M::LastSegment, &M::SetLastSegment)
          .Take());
  return info;
}

// An unchanged value returns early and costs no encoding. owner_ is used without a test, so it
// must be set before a value changes.
void MacroRequiredFields::SetSegmentIndex(int32_t value) {
  if (value == segmentIndex_) return;
  segmentIndex_ = value;
  owner_->Encode();
}
void MacroRequiredFields::SetFileID(const core::String& value) {
  if (value == fileID_) return;
  fileID_ = value;
  owner_->Encode();
}
void MacroRequiredFields::SetLastSegment(bool value) {
  if (value == lastSegment_) return;
  lastSegment_ = value;
  owner_->Encode();
}
// Copies through the setters and leaves owner_ alone, so these fields go on encoding their own
// barcode and not the source's. A source of another type is left to the base class.
void MacroRequiredFields::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const MacroRequiredFields*>(&source);
  if (!s) return Persistent::Assign(source);
  SetSegmentIndex(s->segmentIndex_);
  SetFileID(s->fileID_);
  SetLastSegment(s->lastSegment_);
}

const pc::ClassInfo& MacroOptionalFields::StaticClassInfo() {
  using M = MacroOptionalFields;
  static const pc::ClassInfo info(
      u"TrpMacroOptionalFields", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<M>()
          .String(u"FileName", &M::FileName, &M::SetFileName)
          .Integer(u"SegmentCount", &M::SegmentCount, &M::SetSegmentCount)
          .String(u"Sender", &M::Sender, &M::SetSender)
          .String(u"Addressee", &M::Addressee, &M::SetAddressee)
          .Take());
  return info;
}

void MacroOptionalFields::SetFileName(const core::String& value) {
  if (value == fileName_) return;
  fileName_ = value;
  owner_->Encode();
}
void MacroOptionalFields::SetSegmentCount(int32_t value) {
  if (value == segmentCount_) return;
  segmentCount_ = value;
  owner_->Encode();
}
void MacroOptionalFields::SetSender(const core::String& value) {
  if (value == sender_) return;
  sender_ = value;
  owner_->Encode();
}
void MacroOptionalFields::SetAddressee(const core::String& value) {
  if (value == addressee_) return;
  addressee_ = value;
  owner_->Encode();
}
void MacroOptionalFields::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const MacroOptionalFields*>(&source);
  if (!s) return Persistent::Assign(source);
  SetFileName(s->fileName_);
  SetSegmentCount(s->segmentCount_);
  SetSender(s->sender_);
  SetAddressee(s->addressee_);
}

const pc::ClassInfo& MacroInfo::StaticClassInfo() {
  using M = MacroInfo;
  // The two field groups are handed out as pointers to members of the MacroInfo, which keeps
  // ownership of them.
  static const pc::ClassInfo info(
      u"TrpMacroInfo", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<M>()
          .Boolean(u"MacroPDF", &M::MacroPDF, &M::SetMacroPDF)
          .Object(u"RequiredFields", [](M& m) -> pc::Persistent* { return &m.RequiredFields(); })
          .Holds(&MacroRequiredFields::StaticClassInfo)
          .Object(u"OptionalFields", [](M& m) -> pc::Persistent* { return &m.OptionalFields(); })
          .Holds(&MacroOptionalFields::StaticClassInfo)
          .Take());
  return info;
}

void MacroInfo::SetMacroPDF(bool value) {
  if (value == macroPDF_) return;
  macroPDF_ = value;
  UpdateBarcode();
}
void MacroInfo::UpdateBarcode() {
  owner_->Encode();
}
// The nested groups are assigned by value, field by field, so pointers to them stay valid.
void MacroInfo::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const MacroInfo*>(&source);
  if (!s) return Persistent::Assign(source);
  SetMacroPDF(s->macroPDF_);
  required_.Assign(s->required_);
  optional_.Assign(s->optional_);
}

// ---- the symbology

BarcodePDF417::BarcodePDF417() {
  // Set before Encode because Layout uses their quotient as the height of a row in modules: 8 / 2
  // = 4.
  pixelWidth_ = 2;
  pixelHeight_ = 8;
  Encode();
}

void BarcodePDF417::SetAspectRatio(long double value) {
  if (value == aspectRatio_) return;
  aspectRatio_ = value;
  Encode();
}
void BarcodePDF417::SetColumns(int32_t value) {
  if (value == columns_) return;
  columns_ = value;
  Encode();
}
void BarcodePDF417::SetRows(int32_t value) {
  if (value == rows_) return;
  rows_ = value;
  Encode();
}
void BarcodePDF417::SetErrorCorrection(PDF417ErrorCorrection value) {
  if (value == errorCorrection_) return;
  errorCorrection_ = value;
  Encode();
}
void BarcodePDF417::SetCodePage(int32_t value) {
  if (value == codePage_) return;
  codePage_ = value;
  Encode();
}
void BarcodePDF417::SetCompactionMode(PDF417CompactionMode value) {
  if (value == compactionMode_) return;
  compactionMode_ = value;
  Encode();
}
void BarcodePDF417::SetText(const core::String& value) {
  if (value == text_) return;
  text_ = value;
  Encode();
}

// The base part goes first. Each setter that sees a different value encodes again, so the states
// in between are encoded too, and the last run sees all the copied values.
void BarcodePDF417::Assign(const Barcode2DBase& source) {
  Barcode2DBaseWithUnion::Assign(source);
  if (const auto* p = dynamic_cast<const BarcodePDF417*>(&source)) {
    SetAspectRatio(p->aspectRatio_);
    SetColumns(p->columns_);
    SetRows(p->rows_);
    SetCodePage(p->codePage_);
    SetCompactionMode(p->compactionMode_);
    SetErrorCorrection(p->errorCorrection_);
    macroInfo_.Assign(p->macroInfo_);
  }
}

void BarcodePDF417::Put(int32_t codeword) {
  codewords_.push_back(codeword);
}

// Rebuilds the result from the settings. columns_ and rows_ keep what was asked for, while
// codeColumns_ and codeRows_ start from them and end as the real size.
void BarcodePDF417::Encode() {
  codeColumns_ = columns_;
  codeRows_ = rows_;
  // Slot 0 is the length descriptor. It is a placeholder until Layout knows the count, but the
  // capacity tests already include it.
  codewords_.assign(1, 0);
  segments_.clear();
  SetErrorText(u"");
  try {
    std::vector<uint8_t> bytes;
    // 65001 is the code page number of UTF-8. A code page of 0 stands for 1252.
    if (codePage_ == 65001)
      bytes = platform::text::Encoding::UTF8().GetBytes(text_);
    else
      bytes = platform::text::Encoding::GetEncoding(
                  static_cast<uint32_t>(codePage_ == 0 ? 1252 : codePage_))
                  .GetBytes(text_);
    if (bytes.empty()) Pdf417Fail(u"Text cannot be null.");
    if (bytes.size() > 5420) Pdf417Fail(u"The text is too big.");
    Segmentation(bytes);
    Assemble(bytes);
    if (macroInfo_.MacroPDF()) MacroBlock();
  } catch (const core::Exception& e) {
    SetErrorText(e.Message());
  }
  // A macro block is not checked while it is written; what does not fit is refused.
  if (static_cast<int32_t>(codewords_.size()) > kMaxDataCodewords) {
    // Layout needs at least 2 free codewords, so the list is cut before it runs. An earlier
    // message is kept, since it names the first cause.
    codewords_.resize(kMaxDataCodewords);
    if (errorText_.empty()) SetErrorText(u"The text is too big.");
  }
  // Runs after a failure too, on the codewords written so far, so that size, level and checks
  // still agree with one another.
  Layout();
  // 17 modules per data column, plus 17 for the start pattern, 17 for each of the two row
  // indicators and 18 for the stop pattern, which makes 69.
  width_ = 17 * codeColumns_ + 69;
  height_ = codeRows_;
  // The symbol's modules need the bar patterns of the three codeword clusters.
  ClearFigures();
  dotsR_.clear();
  dotsL_.clear();
  if (errorText_.empty()) SetErrorText(u"The PDF417 bar patterns are not available.");
}

// Fills segments_ with half-open ranges that cover the bytes in order, without gaps. In automatic
// mode "ABC", 13 digits and one byte of 0xE9 become T 0-3, N 3-16 and B 16-17.
void BarcodePDF417::Segmentation(const std::vector<uint8_t>& bytes) {
  const int32_t n = static_cast<int32_t>(bytes.size());
  switch (compactionMode_) {
    // A fixed mode makes one run of the whole input without looking at it. TextCompaction shifts
    // for bytes it has no value for, while NumericCompaction refuses a non-digit.
    case PDF417CompactionMode::TextComp:
      segments_.push_back({'T', 0, n});
      return;
    case PDF417CompactionMode::Numeric:
      segments_.push_back({'N', 0, n});
      return;
    case PDF417CompactionMode::Binary:
      segments_.push_back({'B', 0, n});
      return;
    default:
      break;
  }
  std::vector<Segment>& s = segments_;
  // Runs of 13 digits and more; text and other bytes between them.
  auto textAndBytes = [&](int32_t from, int32_t to) {
    // An empty range adds nothing, so two numeric runs or a numeric run at either end leave no
    // empty segment.
    int32_t at = from;
    while (at < to) {
      const bool text = IsTextByte(bytes[static_cast<size_t>(at)]);
      int32_t end = at + 1;
      while (end < to && IsTextByte(bytes[static_cast<size_t>(end)]) == text) ++end;
      s.push_back({text ? 'T' : 'B', at, end});
      at = end;
    }
  };
  int32_t last = 0;
  for (int32_t i = 0; i < n;) {
    if (!IsDigitByte(bytes[static_cast<size_t>(i)])) {
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < n && IsDigitByte(bytes[static_cast<size_t>(end)])) ++end;
    // A shorter digit run is passed over without moving last, so it falls into the next call of
    // textAndBytes as text.
    if (end - i >= 13) {
      textAndBytes(last, i);
      s.push_back({'N', i, end});
      last = end;
    }
    i = end;
  }
  textAndBytes(last, n);

  // Outside the list the type is '\0' and the length 0, so the merging loops can look at i - 1 and
  // i + 1 without testing the ends.
  auto type = [&s](int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(s.size()) ? s[static_cast<size_t>(i)].Type : '\0';
  };
  auto length = [&s](int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(s.size()) ? s[static_cast<size_t>(i)].Length() : 0;
  };
  auto erase = [&s](int32_t i) { s.erase(s.begin() + i); };
  // A lone byte between text runs of 3 bytes and more together goes into the text.
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t i = 0; i < static_cast<int32_t>(s.size()); ++i)
      if (type(i) == 'B' && length(i) == 1 && type(i - 1) == 'T' && type(i + 1) == 'T' &&
          length(i - 1) + length(i + 1) >= 3) {
        // The left run is stretched over all three: lengths 2, 1 and 1 become one text run of 4,
        // whose odd byte TextCompaction writes with a shift.
        s[static_cast<size_t>(i - 1)].End = s[static_cast<size_t>(i + 1)].End;
        // The higher index goes first, since erasing i would move the segment after it.
        erase(i + 1);
        erase(i);
        changed = true;
        break;
      }
  }
  // Text runs of 5 and more take in text or lone bytes beside them.
  for (bool changed = true; changed;) {
    changed = false;
    // The scan starts over after a merge because the indices have shifted. It ends, as a merge
    // removes a segment and nothing adds one.
    for (int32_t i = 0; i < static_cast<int32_t>(s.size()) && !changed; ++i) {
      if (type(i) != 'T' || length(i) < 5) continue;
      if (type(i - 1) == 'T' || (type(i - 1) == 'B' && length(i - 1) == 1)) {
        s[static_cast<size_t>(i)].Start = s[static_cast<size_t>(i - 1)].Start;
        erase(i - 1);
        changed = true;
      } else if (type(i + 1) == 'T' || (type(i + 1) == 'B' && length(i + 1) == 1)) {
        s[static_cast<size_t>(i)].End = s[static_cast<size_t>(i + 1)].End;
        erase(i + 1);
        changed = true;
      }
    }
  }
  // Byte runs take in byte runs and short text runs beside them.
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t i = 0; i < static_cast<int32_t>(s.size()) && !changed; ++i) {
      if (type(i) != 'B') continue;
      // A text run of under 5 bytes is absorbed here, but one of 5 or more stays apart. Numeric
      // runs are not touched by any of these loops.
      if (type(i - 1) == 'B' || (type(i - 1) == 'T' && length(i - 1) < 5)) {
        s[static_cast<size_t>(i)].Start = s[static_cast<size_t>(i - 1)].Start;
        erase(i - 1);
        changed = true;
      } else if (type(i + 1) == 'B' || (type(i + 1) == 'T' && length(i + 1) < 5)) {
        s[static_cast<size_t>(i)].End = s[static_cast<size_t>(i + 1)].End;
        erase(i + 1);
        changed = true;
      }
    }
  }
  // Applies only when the whole input is 8 to 12 digits, as longer runs are numeric already. For 8
  // digits it takes 902 and 3 codewords, against 5 as text.
  if (s.size() == 1 && s[0].Type == 'T' && s[0].Length() >= 8 &&
      std::all_of(bytes.begin() + s[0].Start, bytes.begin() + s[0].End, IsDigitByte))
    s[0].Type = 'N';
}

void BarcodePDF417::Assemble(const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < segments_.size(); ++i) {
    const Segment& seg = segments_[i];
    switch (seg.Type) {
      case 'T':
        // A symbol starts in text compaction, so a first text run needs no latch. Later, 900 also
        // puts the reader back in Alpha, where TextCompaction starts.
        if (i > 0) Put(900);
        TextCompaction(bytes, seg.Start, seg.End);
        break;
      case 'N':
        Put(902);
        NumericCompaction(bytes, seg.Start, seg.End);
        break;
      default:
        // 924 announces a byte count that is a multiple of 6, and 901 any other. The reader needs
        // the difference to tell groups of 5 codewords from single trailing bytes.
        Put(seg.Length() % 6 == 0 ? 924 : 901);
        ByteCompaction(bytes, seg.Start, seg.End);
        break;
    }
  }
}

// Collects values of 0 to 29, two to a codeword, and packs them at the end. "Ab" gives 0, 27
// (latch to Lower), 1 and the filler 29, so the codewords are 27 and 59. Nothing is written until
// the size has been tested.
void BarcodePDF417::TextCompaction(const std::vector<uint8_t>& bytes, int32_t start, int32_t end) {
  enum class Sub { Alpha, Lower, Mixed, Punctuation };
  struct Item {
    bool Whole;
    int32_t Value;
  };
  std::vector<Item> seq;
  int32_t length = 0;  // halves, whole codewords counting two
  auto half = [&](int32_t v) {
    seq.push_back({false, v});
    ++length;
  };
  auto whole = [&](int32_t v) {
    seq.push_back({true, v});
    length += 2;
  };
  auto at = [&](int32_t i) {
    return i < end ? static_cast<int32_t>(bytes[static_cast<size_t>(i)]) : -1;
  };
  // With two more punctuation bytes to come a latch pays: from Alpha it takes 2 + 3 values,
  // against 6 for three single shifts.
  auto punctuationAhead = [&](int32_t i) {
    return at(i + 1) >= 0 && PunctuationValue(at(i + 1)) >= 0 && at(i + 2) >= 0 &&
           PunctuationValue(at(i + 2)) >= 0;
  };
  auto alphaAhead = [&](int32_t i) {
    return at(i + 1) >= 0 && AlphaValue(at(i + 1)) >= 0 && at(i + 2) >= 0 &&
           AlphaValue(at(i + 2)) >= 0;
  };
  Sub mode = Sub::Alpha;
  for (int32_t i = start; i < end;) {
    const int32_t b = at(i);
    const int32_t alpha = AlphaValue(b), lower = LowerValue(b), mixed = MixedValue(b),
                  punct = PunctuationValue(b);
    const int32_t own = mode == Sub::Alpha   ? alpha
                        : mode == Sub::Lower ? lower
                        : mode == Sub::Mixed ? mixed
                                             : punct;
    if (own >= 0) {
      half(own);
    } else if (alpha < 0 && lower < 0 && mixed < 0 && punct < 0) {
      // A byte shift is a whole codeword and must start on a codeword boundary, so an odd count is
      // filled with 29. In Punctuation 29 is the latch to Alpha, and mode has to follow it.
      if (length % 2 != 0) {
        half(29);
        if (mode == Sub::Punctuation) mode = Sub::Alpha;
      }
      whole(913);
      whole(b);
    } else {
      switch (mode) {
        case Sub::Alpha:
        case Sub::Lower:
          if (mode == Sub::Alpha && lower >= 0) {
            half(27), half(lower), mode = Sub::Lower;
          } else if (mode == Sub::Lower && alpha >= 0) {
            // Lower has no direct latch to Alpha, so the way leads through Mixed with 28 twice.
            // For one or two capitals the single shift 27 is used and the mode stays Lower.
            if (alphaAhead(i))
              half(28), half(28), mode = Sub::Alpha;
            else
              half(27);
            half(alpha);
          } else if (mixed >= 0) {
            // Comes before the Punctuation branches, so a character found in both sets latches to
            // Mixed.
            half(28), half(mixed), mode = Sub::Mixed;
          } else if (punctuationAhead(i)) {
            half(28), half(25), half(punct), mode = Sub::Punctuation;
          } else {
            half(29), half(punct);
          }
          break;
        case Sub::Mixed:
          if (lower >= 0) {
            half(27), half(lower), mode = Sub::Lower;
          } else if (alpha >= 0) {
            half(28), half(alpha), mode = Sub::Alpha;
          } else if (punctuationAhead(i)) {
            half(25), half(punct), mode = Sub::Punctuation;
          } else {
            half(29), half(punct);
          }
          break;
        case Sub::Punctuation:
          half(29);
          mode = Sub::Alpha;
          // Skips the increment, so the byte is looked at again from Alpha. This cannot loop for
          // ever, because the mode has changed.
          continue;  // the same byte again
      }
    }
    ++i;
  }
  if (length % 2 != 0) half(29);
  if (length / 2 + static_cast<int32_t>(codewords_.size()) > kMaxDataCodewords)
    Pdf417Fail(u"The text is too big.");
  for (size_t k = 0; k < seq.size(); ++k) {
    if (seq[k].Whole) {
      Put(seq[k].Value);
    } else {
      // The next item is sure to be a half too: whole codewords are added only at an even count,
      // and the total has been made even.
      Put(30 * seq[k].Value + seq[k + 1].Value);
      ++k;
    }
  }
}

// Packs up to 44 digits at a time into base 900. The digits "012" are read as 1012 = 1 * 900 + 112
// and give the codewords 1 and 112.
void BarcodePDF417::NumericCompaction(const std::vector<uint8_t>& bytes, int32_t start,
                                      int32_t end) {
  const int32_t n = end - start;
  // A full group of 44 takes 15 codewords, and a rest of r digits takes r / 3 + 1. For 50 digits
  // that is 15 + 3 = 18.
  const int32_t needed = n / 44 * 15 + (n % 44 != 0 ? n % 44 / 3 + 1 : 0);
  if (needed + static_cast<int32_t>(codewords_.size()) > kMaxDataCodewords)
    Pdf417Fail(u"The text is too big.");
  for (int32_t i = start; i < end; ++i)
    if (!IsDigitByte(bytes[static_cast<size_t>(i)]))
      Pdf417Fail(u"Numeric compaction needs digits only.");
  for (int32_t from = start; from < end; from += 44) {
    const int32_t to = std::min(end, from + 44);
    // "1" and the digits, as base-900 digits by long division of the decimal digits.
    std::vector<int32_t> decimal = {1};
    for (int32_t i = from; i < to; ++i) decimal.push_back(bytes[static_cast<size_t>(i)] - '0');
    std::vector<int32_t> base900;
    // One pass divides the number by 900, and its remainder is the next base-900 digit, lowest
    // first. That is why the digits are put in reverse below.
    while (!(decimal.size() == 1 && decimal[0] == 0)) {
      std::vector<int32_t> quotient;
      int32_t rem = 0;
      for (int32_t d : decimal) {
        rem = rem * 10 + d;
        const int32_t q = rem / 900;
        rem %= 900;
        // Leading zeros of the quotient are dropped, so the number shrinks and the loop can end.
        if (!quotient.empty() || q != 0) quotient.push_back(q);
      }
      base900.push_back(rem);
      decimal = quotient.empty() ? std::vector<int32_t>{0} : quotient;
    }
    for (size_t k = base900.size(); k-- > 0;) Put(base900[k]);
  }
}

// Six bytes become five codewords and the rest go one to one, so 13 bytes take 11. Assemble has
// already put the latch.
void BarcodePDF417::ByteCompaction(const std::vector<uint8_t>& bytes, int32_t start, int32_t end) {
  const int32_t n = end - start;
  if (n / 6 * 5 + n % 6 + static_cast<int32_t>(codewords_.size()) > kMaxDataCodewords)
    Pdf417Fail(u"The text is too big.");
  int32_t i = start;
  for (; end - i >= 6; i += 6) {
    uint64_t value = 0;
    // Six bytes make a number below 2^48, which is less than 900^5, so five digits are enough.
    // Bytes 0, 0, 0, 0, 4, 0 are 1024 and give 0, 0, 0, 1, 124.
    for (int32_t k = 0; k < 6; ++k) value = value << 8 | bytes[static_cast<size_t>(i + k)];
    int32_t digits[5];
    for (int32_t k = 4; k >= 0; --k) {
      digits[k] = static_cast<int32_t>(value % 900);
      value /= 900;
    }
    for (int32_t d : digits) Put(d);
  }
  for (; i < end; ++i) Put(bytes[static_cast<size_t>(i)]);
}

// Appends the control block behind the data. A refused field throws after 928 has been put, and
// Encode then keeps the partial list along with the message.
void BarcodePDF417::MacroBlock() {
  const MacroRequiredFields& req = macroInfo_.RequiredFields();
  const MacroOptionalFields& opt = macroInfo_.OptionalFields();
  Put(928);
  if (req.SegmentIndex() < 1 || req.SegmentIndex() > 99999)
    Pdf417Fail(u"RequiredFields.SegmentIndex must be in [1; 99999]");
  // The index counts from 1 but is written from 0, as five digits with a 1 in front, like
  // NumericCompaction does. Index 1 becomes 100000 and gives 111 and 100.
  Put((req.SegmentIndex() - 1 + 100000) / 900);
  Put((req.SegmentIndex() - 1 + 100000) % 900);
  const core::String& id = req.FileID();
  if (id.empty() || id.size() > 30) Pdf417Fail(u"RequiredFields.FileID Length must be [1; 30]");
  for (char16_t c : id)
    if (c < u'0' || c > u'9') Pdf417Fail(u"RequiredFields.FileID must contain only numbers");
  for (size_t p = 0; p < id.size(); p += 3) {
    core::String group = id.substr(p, 3);
    // A short last group is filled with zeros on the right, so "1234" gives 123 and 400.
    group.resize(3, u'0');
    const int32_t value = (group[0] - u'0') * 100 + (group[1] - u'0') * 10 + (group[2] - u'0');
    // Codewords from 900 up are latches and markers, so a group such as 950 cannot be written.
    if (value >= 900)
      throw BarcodeException(
          u"RequiredFields.FileID is processed in triplets. Triplet must have value (0; 899). "
          u"Triplet number " +
          core::IntToStr(static_cast<int32_t>(p) + 1) + u" has value " + group + u".");
    Put(value);
  }
  auto lowBytes = [](const core::String& text) {
    std::vector<uint8_t> b;
    for (char16_t c : text) b.push_back(static_cast<uint8_t>(c & 0xFF));
    return b;
  };
  if (!opt.FileName().empty()) {
    Put(923), Put(0);
    const std::vector<uint8_t> b = lowBytes(opt.FileName());
    TextCompaction(b, 0, static_cast<int32_t>(b.size()));
  }
  if (opt.SegmentCount() != 0) {
    Put(923), Put(1);
    // Takes the same form as the index but without subtracting 1: a count of 3 gives 111 and 103.
    // A count of 0 leaves the field out.
    Put((opt.SegmentCount() + 100000) / 900);
    Put((opt.SegmentCount() + 100000) % 900);
  }
  if (!opt.Sender().empty()) {
    Put(923), Put(3), Put(900);
    const std::vector<uint8_t> b = lowBytes(opt.Sender());
    TextCompaction(b, 0, static_cast<int32_t>(b.size()));
  }
  if (!opt.Addressee().empty()) {
    Put(923), Put(4), Put(900);
    const std::vector<uint8_t> b = lowBytes(opt.Addressee());
    TextCompaction(b, 0, static_cast<int32_t>(b.size()));
  }
  // 922 ends the macro block and marks the last segment of the file.
  if (req.LastSegment()) Put(922);
}

// Chooses the level and a rectangle, fills it with padding and appends the checks, after which
// codewords_ holds exactly codeRows_ * codeColumns_ entries. Expects slot 0 to be free and at most
// 926 codewords.
void BarcodePDF417::Layout() {
  const int32_t l = static_cast<int32_t>(codewords_.size());
  codewords_[0] = l;
  const int32_t maxErr = MaxLevel(928 - l);
  int32_t level = 0;
  if (errorCorrection_ == PDF417ErrorCorrection::AutoCorr)
    level = l <= 40 ? 2 : l <= 160 ? 3 : l <= 320 ? 4 : 5;
  else
    level = static_cast<int32_t>(errorCorrection_) - 1;
  // A level that would not fit beside the data is lowered: with l = 900 only 28 codewords are
  // free, which allows level 3 at most.
  level = std::clamp(level, 0, maxErr);
  int32_t& cols = codeColumns_;
  int32_t& rows = codeRows_;
  cols = std::clamp(cols, 1, 30);
  rows = std::clamp(rows, 3, 90);
  int32_t total = l + (2 << level);
  // Keeps the columns and rounds the rows up, widening only past 90 rows. A total of 100 in one
  // column becomes 90 rows of 2, so total grows to 180.
  auto columnsFixed = [&] {
    rows = (total - 1) / cols + 1;
    if (rows < 3) rows = 3;
    if (rows > 90) {
      rows = 90;
      cols = (total - 1) / 90 + 1;
    }
    total = rows * cols;
  };
  // The mirror case: keeps the rows and adds columns, up to 30, before it changes the rows.
  auto rowsFixed = [&] {
    cols = (total - 1) / rows + 1;
    if (cols > 30) {
      cols = 30;
      rows = (total - 1) / 30 + 1;
    }
    total = rows * cols;
  };
  if (columns_ != 0 && rows_ != 0) {
    const int32_t needed = total;
    total = cols * rows;
    // A rectangle that is too small grows to fit. One of more than 928 cells is left as it is here
    // and replaced further down.
    if (total <= 928 && total < needed) {
      total = needed;
      rowsFixed();
    }
  } else {
    // The clamped value is stored, so the property can read differently after encoding. The lower
    // bound also keeps the division below away from zero.
    aspectRatio_ = std::clamp(aspectRatio_, 0.001L, 1000.0L);
    const long double y =
        pixelWidth_ == 0 ? 3.0L : static_cast<long double>(pixelHeight_) / pixelWidth_;
    // Solves total * y / cols + 4 = aspect * (17 * cols + 73) for cols, where 73 is the fixed
    // width of 69 plus a margin of 4. With aspect 1, y = 4 and total = 20, b is 69, the root is
    // 101 and 32 / 34 rounds to 1 column.
    const long double b = 73 * aspectRatio_ - 4;
    cols = static_cast<int32_t>(
        (std::sqrt(b * b + 68 * aspectRatio_ * total * y) - b) / (34 * aspectRatio_) + 0.5L);
    cols = std::clamp(cols, 1, 30);
    columnsFixed();
  }
  if (total > 928) {
    // Both shapes, 16 by 58 and 29 by 32, have exactly 928 cells. The column count decides whether
    // the tall or the wide one is taken.
    if (cols < 22)
      cols = 16, rows = 58;
    else
      cols = 29, rows = 32;
    total = 928;
  }
  // Cells left over by rounding go to error correction first: with l = 10 and 26 cells, 16 are
  // free and level 2 rises to 3. Only what is still left is padded.
  errorLevel_ = MaxLevel(total - l);
  const int32_t e = 2 << errorLevel_;
  while (static_cast<int32_t>(codewords_.size()) < total - e) Put(900);
  codewords_.resize(static_cast<size_t>(std::max(1, total - e)));
  // The length counts itself, the data and the padding but not the checks. It must be final before
  // the checks are computed from it.
  codewords_[0] = static_cast<int32_t>(codewords_.size());
  const std::vector<int32_t> checks = PDF417CheckCodewords(codewords_, errorLevel_);
  codewords_.insert(codewords_.end(), checks.begin(), checks.end());
}

// Gives the left and right indicator values of a row counted from 0, and relies on the size and
// level that Layout stored. Three rows in turn carry the row count, the level and the column
// count. With 10 rows, 4 columns and level 2, row 4 has q = 30 and gives {36, 33}.
std::pair<int32_t, int32_t> BarcodePDF417::RowIndicators(int32_t row) const {
  const int32_t q = 30 * (row / 3);
  const int32_t a = q + (codeRows_ - 1) / 3;
  const int32_t b = q + 3 * errorLevel_ + (codeRows_ - 1) % 3;
  const int32_t c = q + codeColumns_ - 1;
  switch (row % 3) {
    case 0:
      return {a, c};
    case 1:
      return {b, a};
    default:
      return {c, b};
  }
}

}  // namespace qv::barcode
