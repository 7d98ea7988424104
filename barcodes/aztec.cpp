// Aztec Code: the high-level encoder over states and tokens, the size choice, bit stuffing,
// check words and the symbol's layout.
#include "barcodes/aztec.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>

#include "barcodes/linear_encoder.h"
#include "core/strings.h"
#include "platform/text/encoding.h"

namespace qv::barcode {
namespace {

// Turns text into an Aztec symbol and keeps it ready for drawing. The high-level encoder walks the
// text once, carrying competing states whose tokens share one arena, and writes the cheapest as
// bits. EncodeAztec then settles the size, stuffs the bits into words, appends check words and
// draws the layers, mode message, eye and grid into a matrix. AztecEncoder reruns this when its
// text or error share changes, and BarcodeAztec turns exceptions into error text before
// refreshing. The mode numbers index the character, latch and shift tables, so their order must
// match the rows and columns there.
enum AztecCharMode : int32_t {
  kAzUpper = 0,
  kAzLower = 1,
  kAzDigit = 2,
  kAzMixed = 3,
  kAzPunct = 4
};

// Character values per mode for every byte; 0: the mode cannot carry the byte.
struct AztecCharMap {
  // Zero can stand for "absent" because no character has code 0; in the four modes other than
  // punctuation that code is the shift to punctuation.
  std::array<std::array<uint8_t, 256>, 5> Value{};
  AztecCharMap() {
    Value[kAzUpper][' '] = 1;
    // Letters run from 2 for 'A' to 27 for 'Z', which leaves 28 to 31 for the latches and the
    // binary shift.
    for (int c = 'A'; c <= 'Z'; ++c) Value[kAzUpper][c] = static_cast<uint8_t>(c - 'A' + 2);
    Value[kAzLower][' '] = 1;
    for (int c = 'a'; c <= 'z'; ++c) Value[kAzLower][c] = static_cast<uint8_t>(c - 'a' + 2);
    Value[kAzDigit][' '] = 1;
    for (int c = '0'; c <= '9'; ++c) Value[kAzDigit][c] = static_cast<uint8_t>(c - '0' + 2);
    Value[kAzDigit][','] = 12;
    Value[kAzDigit]['.'] = 13;
    Value[kAzMixed][' '] = 1;
    for (int c = 1; c <= 13; ++c) Value[kAzMixed][c] = static_cast<uint8_t>(c + 1);
    for (int c = 27; c <= 31; ++c) Value[kAzMixed][c] = static_cast<uint8_t>(c - 27 + 15);
    Value[kAzMixed][64] = 20;
    Value[kAzMixed][92] = 21;
    for (int c = 94; c <= 96; ++c) Value[kAzMixed][c] = static_cast<uint8_t>(c - 94 + 22);
    Value[kAzMixed][124] = 25;
    Value[kAzMixed][126] = 26;
    Value[kAzMixed][127] = 27;
    Value[kAzPunct][13] = 1;
    // '!' starts at 6 because values 2 to 5 stand for the two-character pairs, which
    // PairSuccessors supplies itself.
    for (int c = 33; c <= 47; ++c) Value[kAzPunct][c] = static_cast<uint8_t>(c - 33 + 6);
    for (int c = 58; c <= 63; ++c) Value[kAzPunct][c] = static_cast<uint8_t>(c - 58 + 21);
    Value[kAzPunct][91] = 27;
    Value[kAzPunct][93] = 28;
    Value[kAzPunct][123] = 29;
    Value[kAzPunct][125] = 30;
  }
};

const AztecCharMap& AztecChars() {
  static const AztecCharMap map;
  return map;
}

// Bits is the total width and Code the packed value, so a latch that passes through another mode
// is still one token. Lower to upper is 30 * 16 + 14 = 494 in 9 bits: the five-bit 30 leads to
// digit, then the four-bit 14 leads from digit to upper.
struct AztecLatch {
  int32_t Bits;
  int32_t Code;
};

// From the row mode to the column mode.
constexpr AztecLatch kAztecLatch[5][5] = {
    {{0, 0}, {5, 28}, {5, 30}, {5, 29}, {10, 29 * 32 + 30}},
    {{9, 30 * 16 + 14}, {0, 0}, {5, 30}, {5, 29}, {10, 29 * 32 + 30}},
    {{4, 14}, {9, 14 * 32 + 28}, {0, 0}, {9, 14 * 32 + 29}, {14, 14 * 1024 + 29 * 32 + 30}},
    {{5, 29}, {5, 28}, {10, 29 * 32 + 30}, {0, 0}, {5, 30}},
    {{5, 31}, {10, 31 * 32 + 28}, {10, 31 * 32 + 30}, {10, 31 * 32 + 29}, {0, 0}},
};

// The shift code from the row mode to the column mode; -1 where there is none.
constexpr int32_t kAztecShift[5][5] = {
    {-1, -1, -1, -1, 0}, {28, -1, -1, -1, 0},  {15, -1, -1, -1, 0},
    {-1, -1, -1, -1, 0}, {-1, -1, -1, -1, -1},
};

int32_t AztecCodeWidth(int32_t mode) {
  return mode == kAzDigit ? 4 : 5;
}

// A token links to the one before it: a value of some bits, or a binary-shift run.
struct AztecToken {
  int32_t Previous;  // -1: none
  bool Binary;
  int32_t Value;  // or the run's start
  int32_t Bits;   // or the run's byte count
};

// One candidate encoding of a prefix of the text. Tokens live in the encoder's arena.
struct AztecState {
  int32_t Token = -1;
  int32_t Mode = kAzUpper;
  // Bytes of a run that is still open. BitCount already includes their cost, but they have no
  // token until EndBinaryShift adds one.
  int32_t BinaryShiftByteCount = 0;
  int32_t BitCount = 0;
};

// States are small values that are copied freely; they refer to tokens by index, which stays valid
// when the vector grows, and the arena is never trimmed, so several states can share one prefix.
// The text is held by reference and must outlive the encoder.
class AztecHighLevel {
 public:
  explicit AztecHighLevel(const std::string& text) : text_(text) {}

  BitArray Encode() {
    std::vector<AztecState> states(1);
    const auto n = static_cast<int32_t>(text_.size());
    for (int32_t index = 0; index < n; ++index) {
      const auto c = static_cast<uint8_t>(text_[index]);
      // Past the last character this is 0, which matches none of the pairs below.
      const uint8_t next = index + 1 < n ? static_cast<uint8_t>(text_[index + 1]) : 0;
      int32_t pair = 0;
      if (c == '\r' && next == '\n')
        pair = 2;
      else if (c == '.' && next == ' ')
        pair = 3;
      else if (c == ',' && next == ' ')
        pair = 4;
      else if (c == ':' && next == ' ')
        pair = 5;
      std::vector<AztecState> result;
      if (pair > 0) {
        for (const AztecState& s : states) PairSuccessors(s, index, pair, result);
        states = Prune(result);
        // A pair uses up two characters, so the second is skipped here.
        ++index;
      } else {
        for (const AztecState& s : states) CharSuccessors(s, index, c, result);
        states = Prune(result);
      }
    }
    // There is at least one state to take: CharSuccessors and PairSuccessors add a successor for
    // whatever state they get, and Prune keeps at least one of them.
    const AztecState* best = &states.front();
    for (const AztecState& s : states)
      if (s.BitCount < best->BitCount) best = &s;
    // Bytes of an open run would be missing from the output without this, as they have no token
    // yet.
    const AztecState last = EndBinaryShift(*best, n);
    std::vector<int32_t> chain;
    // Tokens link backwards, so the chain is gathered from last to first and written in reverse.
    for (int32_t t = last.Token; t >= 0; t = tokens_[t].Previous) chain.push_back(t);
    BitArray bits;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) Write(tokens_[*it], bits);
    return bits;
  }

 private:
  int32_t Add(int32_t previous, bool binary, int32_t value, int32_t bits) {
    tokens_.push_back({previous, binary, value, bits});
    return static_cast<int32_t>(tokens_.size()) - 1;
  }

  // Expects a state without an open byte run, since the new tokens would otherwise come before the
  // run's own token. Callers pass the result of EndBinaryShift.
  AztecState LatchAndAppend(const AztecState& s, int32_t mode, int32_t value) {
    AztecState r = s;
    if (mode != s.Mode) {
      const AztecLatch& l = kAztecLatch[s.Mode][mode];
      r.Token = Add(r.Token, false, l.Code, l.Bits);
      r.BitCount += l.Bits;
    }
    r.Token = Add(r.Token, false, value, AztecCodeWidth(mode));
    r.BitCount += AztecCodeWidth(mode);
    r.Mode = mode;
    return r;
  }

  AztecState ShiftAndAppend(const AztecState& s, int32_t mode, int32_t value) {
    AztecState r = s;
    // The shift code has the width of the current mode, four bits in digit, but the value takes
    // five because shifts lead only to upper or punctuation. Mode is left alone, as a shift covers
    // a single value.
    r.Token = Add(r.Token, false, kAztecShift[s.Mode][mode], AztecCodeWidth(s.Mode));
    r.Token = Add(r.Token, false, value, 5);
    r.BitCount += AztecCodeWidth(s.Mode) + 5;
    return r;
  }

  AztecState AddBinaryShiftChar(const AztecState& s, int32_t index) {
    AztecState r = s;
    // Punctuation and digit have no binary-shift code: 31 is the latch to upper in the first and
    // does not fit four bits in the second. The run therefore starts from upper.
    if (s.Mode == kAzPunct || s.Mode == kAzDigit) {
      const AztecLatch& l = kAztecLatch[s.Mode][kAzUpper];
      r.Token = Add(r.Token, false, l.Code, l.Bits);
      r.BitCount += l.Bits;
      r.Mode = kAzUpper;
    }
    const int32_t count = s.BinaryShiftByteCount;
    // A run's first byte costs 5 bits of shift, 5 of length and 8 of data, and byte 32 opens a
    // second such header. At byte 63 the two headers (20 bits) give way to one long header of 5 +
    // 16 = 21, so that byte costs 8 + 1 = 9. Write must lay the run out in the same way.
    r.BitCount += (count == 0 || count == 31) ? 18 : (count == 62 ? 9 : 8);
    r.BinaryShiftByteCount = count + 1;
    // The long header stores the length less 31, and the run is closed once that reaches 2047, the
    // largest number of 11 bits. The end passed on is index + 1 because this byte belongs to the
    // run.
    if (r.BinaryShiftByteCount == 2047 + 31) r = EndBinaryShift(r, index + 1);
    return r;
  }

  AztecState EndBinaryShift(const AztecState& s, int32_t index) {
    if (s.BinaryShiftByteCount == 0) return s;
    AztecState r = s;
    // `index` is the position just after the run, so a run of 3 bytes ending before index 10
    // starts at 7. BitCount stays, as the bytes were paid for when they were added.
    r.Token = Add(r.Token, true, index - s.BinaryShiftByteCount, s.BinaryShiftByteCount);
    r.BinaryShiftByteCount = 0;
    return r;
  }

  void CharSuccessors(const AztecState& s, int32_t index, uint8_t c, std::vector<AztecState>& out) {
    const AztecCharMap& map = AztecChars();
    const bool inCurrent = map.Value[s.Mode][c] > 0;
    std::optional<AztecState> closed;
    for (int32_t mode = kAzUpper; mode <= kAzPunct; ++mode) {
      const int32_t value = map.Value[mode][c];
      if (value == 0) continue;
      // Closed once and shared by the successors below, so that the arena gets at most one run
      // token per state.
      if (!closed) closed = EndBinaryShift(s, index);
      // When the current mode carries the byte, the only other mode tried is digit, whose four-bit
      // codes can make leaving worthwhile.
      if (!inCurrent || mode == s.Mode || mode == kAzDigit)
        out.push_back(LatchAndAppend(*closed, mode, value));
      if (!inCurrent && kAztecShift[s.Mode][mode] >= 0)
        out.push_back(ShiftAndAppend(*closed, mode, value));
    }
    // This is also the way out for bytes that no mode carries, such as 200: they are never in the
    // current mode, so a successor exists for them too.
    if (s.BinaryShiftByteCount > 0 || !inCurrent) out.push_back(AddBinaryShiftChar(s, index));
  }

  void PairSuccessors(const AztecState& s, int32_t index, int32_t pair,
                      std::vector<AztecState>& out) {
    const AztecState closed = EndBinaryShift(s, index);
    out.push_back(LatchAndAppend(closed, kAzPunct, pair));
    if (s.Mode != kAzPunct) out.push_back(ShiftAndAppend(closed, kAzPunct, pair));
    // Digit mode has the period and comma as single codes: 16 - 3 = 13 is the period, 16 - 4 = 12
    // the comma, and the 1 that follows is the space.
    if (pair == 3 || pair == 4)
      out.push_back(LatchAndAppend(LatchAndAppend(closed, kAzDigit, 16 - pair), kAzDigit, 1));
    // An open run may swallow the pair as two bytes, but a pair does not start a run.
    if (s.BinaryShiftByteCount > 0)
      out.push_back(AddBinaryShiftChar(AddBinaryShiftChar(s, index), index + 1));
  }

  // Tells whether `a` makes `b` pointless: even after latching to b's mode it costs no more. Upper
  // with 20 bits beats lower with 25, since the latch adds 5. If `b` has an open run that `a`
  // lacks, or a shorter one, `a` is charged 10 more bits, the price of a short binary-shift
  // header.
  static bool BetterOrEqual(const AztecState& a, const AztecState& b) {
    int64_t bits = a.BitCount + kAztecLatch[a.Mode][b.Mode].Bits;
    if (b.BinaryShiftByteCount > 0 &&
        (a.BinaryShiftByteCount == 0 || a.BinaryShiftByteCount > b.BinaryShiftByteCount))
      bits += 10;
    return bits <= b.BitCount;
  }

  // Keeps the states that no other kept state covers, which stops the list from multiplying with
  // each character. On a tie the earlier state stays.
  static std::vector<AztecState> Prune(const std::vector<AztecState>& states) {
    std::vector<AztecState> kept;
    for (const AztecState& s : states) {
      bool dropped = false;
      for (const AztecState& k : kept) {
        if (BetterOrEqual(k, s)) {
          dropped = true;
          break;
        }
      }
      if (dropped) continue;
      kept.erase(std::remove_if(kept.begin(), kept.end(),
                                [&](const AztecState& k) { return BetterOrEqual(s, k); }),
                 kept.end());
      kept.push_back(s);
    }
    return kept;
  }

  void Write(const AztecToken& t, BitArray& bits) const {
    if (!t.Binary) {
      bits.AppendBits(static_cast<uint32_t>(t.Value), t.Bits);
      return;
    }
    const int32_t n = t.Bits;
    for (int32_t i = 0; i < n; ++i) {
      // Runs of up to 62 bytes use short headers, longer ones a single long header. 40 bytes
      // become a header for 31, those bytes, then a header for 9 and the rest; 100 bytes get one
      // header with the 16-bit value 69.
      if (i == 0 || (i == 31 && n <= 62)) {
        bits.AppendBits(31, 5);
        if (n > 62)
          bits.AppendBits(static_cast<uint32_t>(n - 31), 16);
        else if (i == 0)
          bits.AppendBits(static_cast<uint32_t>(std::min(n, 31)), 5);
        else
          bits.AppendBits(static_cast<uint32_t>(n - 31), 5);
      }
      bits.AppendBits(static_cast<uint8_t>(text_[t.Value + i]), 8);
    }
  }

  const std::string& text_;
  std::vector<AztecToken> tokens_;
};

int32_t AztecWordSize(int32_t layers) {
  if (layers <= 2) return 6;
  if (layers <= 8) return 8;
  if (layers <= 22) return 10;
  return 12;
}

// The field has to match the word size, because the check words are computed on whole words; size
// 4 serves the mode message.
const GenericGF& AztecFieldOf(int32_t wordSize) {
  switch (wordSize) {
    case 4:
      return GenericGF::AztecParam();
    case 6:
      return GenericGF::AztecData6();
    case 8:
      return GenericGF::AztecData8();
    case 10:
      return GenericGF::AztecData10();
    default:
      return GenericGF::AztecData12();
  }
}

// Must agree with the bits the drawing loop in EncodeAztec uses up, 8 * r per layer: compact with
// one layer gives 88 + 16 = 104, and there r is 13.
int64_t AztecTotalBits(int32_t layers, bool compact) {
  return static_cast<int64_t>((compact ? 88 : 112) + 16 * layers) * layers;
}

// Keeps words from being all ones or all zeros. If all bits but the last are equal, the last is
// replaced by its opposite and `i` steps back one, so the displaced bit opens the next word: with
// 6-bit words, 111111 is written as 111110 and its final 1 is read again. Positions past the end
// read as ones, so the result is a whole number of words.
BitArray AztecStuffBits(const BitArray& bits, int32_t wordSize) {
  BitArray out;
  const int32_t n = bits.GetSize();
  const int32_t mask = (1 << wordSize) - 2;
  for (int32_t i = 0; i < n; i += wordSize) {
    int32_t word = 0;
    for (int32_t j = 0; j < wordSize; ++j)
      if (i + j >= n || bits.Get(i + j)) word |= 1 << (wordSize - 1 - j);
    if ((word & mask) == mask) {
      out.AppendBits(static_cast<uint32_t>(word & mask), wordSize);
      --i;
    } else if ((word & mask) == 0) {
      out.AppendBits(static_cast<uint32_t>(word | 1), wordSize);
      --i;
    } else {
      out.AppendBits(static_cast<uint32_t>(word), wordSize);
    }
  }
  return out;
}

// The words of `bits` followed by check words up to `totalBits`, leading zero bits first.
BitArray AztecCheckWords(const BitArray& bits, int32_t totalBits, int32_t wordSize) {
  if (bits.GetSize() % wordSize != 0)
    throw BarcodeException(u"size of bit array is not a multiple of the word size");
  const int32_t dataWords = bits.GetSize() / wordSize;
  const int32_t totalWords = totalBits / wordSize;
  // The slots after the data words start at zero and are filled by the encoder with check words.
  std::vector<int32_t> words(static_cast<size_t>(totalWords), 0);
  for (int32_t i = 0; i < dataWords; ++i) {
    int32_t value = 0;
    for (int32_t j = 0; j < wordSize; ++j)
      value = (value << 1) | (bits.Get(i * wordSize + j) ? 1 : 0);
    words[i] = value;
  }
  ReedSolomonEncoder rs(AztecFieldOf(wordSize));
  rs.Encode(words, totalWords - dataWords);
  BitArray out;
  // Bits that do not make up a word go in front as zeros: 104 bits hold 17 words of 6, which
  // leaves 2.
  out.AppendBits(0, totalBits % wordSize);
  for (int32_t w : words) out.AppendBits(static_cast<uint32_t>(w), wordSize);
  return out;
}

// Packs layers and data words, both less one, into 4-bit words with check words. Compact has 8
// data bits out of 28, full size 16 out of 40. The 6-bit count is why a compact symbol is limited
// to 64 data words.
BitArray AztecModeMessage(bool compact, int32_t layers, int32_t dataWords) {
  BitArray m;
  if (compact) {
    m.AppendBits(static_cast<uint32_t>(layers - 1), 2);
    m.AppendBits(static_cast<uint32_t>(dataWords - 1), 6);
    return AztecCheckWords(m, 28, 4);
  }
  m.AppendBits(static_cast<uint32_t>(layers - 1), 5);
  m.AppendBits(static_cast<uint32_t>(dataWords - 1), 11);
  return AztecCheckWords(m, 40, 4);
}

}  // namespace

BitArray EncodeAztecHighLevel(const std::string& text) {
  return AztecHighLevel(text).Encode();
}

// Zero `layers` picks the size, a negative number asks for a compact symbol with that many layers
// and a positive one for a full-size symbol. What does not fit throws a BarcodeException.
AztecSymbol EncodeAztec(const std::string& text, int32_t minECCPercent, int32_t layers) {
  const BitArray bits = EncodeAztecHighLevel(text);
  // A negative share counts as none; 64 bits keep a huge one from overflowing.
  const int64_t ecc = static_cast<int64_t>(bits.GetSize()) * std::max(minECCPercent, 0) / 100 + 11;
  const int64_t needed = bits.GetSize() + ecc;
  bool compact = false;
  int32_t chosenLayers = 0;
  int64_t totalBits = 0;
  int32_t wordSize = 0;
  BitArray stuffed;
  if (layers != 0) {
    compact = layers < 0;
    chosenLayers = std::abs(layers);
    if (chosenLayers > (compact ? 4 : 32))
      throw BarcodeException(u"Illegal value " + core::IntToStr(layers) + u" for layers");
    totalBits = AztecTotalBits(chosenLayers, compact);
    wordSize = AztecWordSize(chosenLayers);
    const int64_t usable = totalBits - totalBits % wordSize;
    stuffed = AztecStuffBits(bits, wordSize);
    if (stuffed.GetSize() + ecc > usable || (compact && stuffed.GetSize() > wordSize * 64))
      throw BarcodeException(u"Data to large for user specified layer");
  } else {
    int32_t stuffedFor = 0;
    bool found = false;
    // Tries compact with 1 to 4 layers, then full size with 4 to 32. Capacity rises along the way,
    // from 608 bits for the last compact size to 704 for the first full one, so the first fit is
    // the smallest of those tried.
    for (int32_t i = 0; i <= 32 && !found; ++i) {
      compact = i <= 3;
      chosenLayers = compact ? i + 1 : i;
      totalBits = AztecTotalBits(chosenLayers, compact);
      // Stuffing can only lengthen the data, so a size too small for the unstuffed bits is passed
      // over without stuffing.
      if (needed > totalBits) continue;
      // Stuffing depends on the word size alone, so its result is reused while neighbouring sizes
      // share one.
      if (stuffedFor != AztecWordSize(chosenLayers)) {
        wordSize = AztecWordSize(chosenLayers);
        stuffedFor = wordSize;
        stuffed = AztecStuffBits(bits, wordSize);
      }
      const int64_t usable = totalBits - totalBits % wordSize;
      if (compact && stuffed.GetSize() > wordSize * 64) continue;
      if (stuffed.GetSize() + ecc <= usable) found = true;
    }
    if (!found) throw BarcodeException(u"Data too large for an Aztec code");
  }
  const BitArray message = AztecCheckWords(stuffed, static_cast<int32_t>(totalBits), wordSize);
  const int32_t dataWords = stuffed.GetSize() / wordSize;
  const BitArray modeMessage = AztecModeMessage(compact, chosenLayers, dataWords);

  const int32_t base = (compact ? 11 : 14) + chosenLayers * 4;
  // Translates data coordinates, which know nothing of grid lines, into matrix coordinates.
  // Compact symbols have no grid, so there the two are equal.
  std::vector<int32_t> map(static_cast<size_t>(base));
  int32_t size = base;
  if (compact) {
    for (int32_t i = 0; i < base; ++i) map[i] = i;
  } else {
    // Adds the centre line and a pair of lines for each further 15 modules from the centre: 5
    // layers give base 34 and size 34 + 1 + 2 = 37.
    size = base + 1 + 2 * ((base / 2 - 1) / 15);
    const int32_t origin = base / 2;
    const int32_t centre = size / 2;
    for (int32_t i = 0; i < origin; ++i) {
      // i / 15 leaves room for the grid lines: module 14 lies 15 from the centre and module 15
      // lies 17 away, so 16 stays free.
      const int32_t d = i + i / 15;
      map[origin - i - 1] = centre - d - 1;
      map[origin + i] = centre + d + 1;
    }
  }
  BooleanArray2D m(size, size);
  for (int32_t i = 0, o = 0; i < chosenLayers; ++i) {
    // Layers are drawn from the outside in. Each has four sides, two modules thick and r long,
    // whose bits start at offsets 0, 2r, 4r and 6r.
    const int32_t r = (chosenLayers - i) * 4 + (compact ? 9 : 12);
    for (int32_t j = 0; j < r; ++j) {
      for (int32_t k = 0; k < 2; ++k) {
        if (message.Get(o + 2 * j + k)) m.Set(map[2 * i + k], map[2 * i + j], true);
        if (message.Get(o + 2 * r + 2 * j + k))
          m.Set(map[2 * i + j], map[base - 1 - 2 * i - k], true);
        if (message.Get(o + 4 * r + 2 * j + k))
          m.Set(map[base - 1 - 2 * i - k], map[base - 1 - 2 * i - j], true);
        if (message.Get(o + 6 * r + 2 * j + k))
          m.Set(map[base - 1 - 2 * i - j], map[2 * i + k], true);
      }
    }
    o += 8 * r;
  }
  const int32_t c = size / 2;
  if (compact) {
    // The mode message circles the eye at distance 5, seven bits to a side. The last two sides are
    // indexed backwards so that the bits keep running round in one direction.
    for (int32_t i = 0; i < 7; ++i) {
      const int32_t t = c - 3 + i;
      if (modeMessage.Get(i)) m.Set(t, c - 5, true);
      if (modeMessage.Get(i + 7)) m.Set(c + 5, t, true);
      if (modeMessage.Get(20 - i)) m.Set(t, c + 5, true);
      if (modeMessage.Get(27 - i)) m.Set(c - 5, t, true);
    }
  } else {
    for (int32_t i = 0; i < 10; ++i) {
      // i / 5 steps over the centre, where the grid line passes: bit 4 lands at c - 1 and bit 5 at
      // c + 1.
      const int32_t t = c - 5 + i + i / 5;
      if (modeMessage.Get(i)) m.Set(t, c - 7, true);
      if (modeMessage.Get(i + 10)) m.Set(c + 7, t, true);
      if (modeMessage.Get(29 - i)) m.Set(t, c + 7, true);
      if (modeMessage.Get(39 - i)) m.Set(c - 7, t, true);
    }
  }
  const int32_t eye = compact ? 5 : 7;
  // Draws squares at even distances from the centre, which leaves light rings between them and the
  // ring at distance `eye` for the mode message.
  for (int32_t i = 0; i < eye; i += 2) {
    for (int32_t j = c - i; j <= c + i; ++j) {
      m.Set(j, c - i, true);
      m.Set(j, c + i, true);
      m.Set(c - i, j, true);
      m.Set(c + i, j, true);
    }
  }
  // The corners of the mode message ring get three, two, one and no dark modules, so the symbol's
  // rotation can be told.
  m.Set(c - eye, c - eye, true);
  m.Set(c - eye + 1, c - eye, true);
  m.Set(c - eye, c - eye + 1, true);
  m.Set(c + eye, c - eye, true);
  m.Set(c + eye, c - eye + 1, true);
  m.Set(c + eye, c + eye - 1, true);
  if (!compact) {
    // The bounds follow the size formula above: base 34 gives lines at distances 0 and 16.
    // Starting at c & 1 puts the dark modules on the centre's parity.
    for (int32_t i = 0, j = 0; i < base / 2 - 1; i += 15, j += 16) {
      for (int32_t k = c & 1; k < size; k += 2) {
        m.Set(c - j, k, true);
        m.Set(c + j, k, true);
        m.Set(k, c - j, true);
        m.Set(k, c + j, true);
      }
    }
  }
  AztecSymbol symbol;
  symbol.MatrixSize = size;
  symbol.Compact = compact;
  symbol.Layers = chosenLayers;
  symbol.DataWords = dataWords;
  symbol.Elements = std::move(m);
  return symbol;
}

void AztecEncoder::SetData(const core::String& value) {
  if (value == data_) return;
  data_ = value;
  Update();
}

void AztecEncoder::SetMinECCPercent(int32_t value) {
  if (value == minECCPercent_) return;
  minECCPercent_ = value;
  Update();
}

void AztecEncoder::Update() {
  // An empty text would give a symbol whose data count field is all ones.
  if (data_.empty()) throw BarcodeException(u"Text cannot be null.");
  const std::vector<uint8_t> bytes = platform::text::Encoding::GetEncoding(28591).GetBytes(data_);
  // Zero layers leaves the size to EncodeAztec.
  symbol_ = EncodeAztec(std::string(bytes.begin(), bytes.end()), minECCPercent_, 0);
}

BarcodeAztec::BarcodeAztec() {
  pixelWidth_ = pixelHeight_ = 4;
  try {
    generator_.SetData(text_);
    generator_.SetMinECCPercent(33);
  } catch (const core::Exception& e) {
    SetErrorText(e.Message());
  }
  Refresh();
}

void BarcodeAztec::SetMinECCPercent(int32_t value) {
  SetErrorText(u"");
  try {
    generator_.SetMinECCPercent(value);
  } catch (const core::Exception& e) {
    SetErrorText(e.Message());
  }
  Refresh();
}

void BarcodeAztec::SetText(const core::String& value) {
  Barcode2DBase::SetText(value);
  // Cleared first, so a message from an earlier text does not outlive a successful one.
  SetErrorText(u"");
  try {
    generator_.SetData(text_);
  } catch (const core::Exception& e) {
    SetErrorText(e.Message());
  }
  Refresh();
}

void BarcodeAztec::Assign(const Barcode2DBase& source) {
  Barcode2DBase::Assign(source);
  const auto* s = dynamic_cast<const BarcodeAztec*>(&source);
  // A source of another barcode kind passes on only what the base class copies.
  if (!s) return;
  SetPixelSize(s->PixelSize());
  SetMinECCPercent(s->MinECCPercent());
}

void BarcodeAztec::Refresh() {
  // The matrix is square, so one size serves as both width and height.
  width_ = height_ = generator_.MatrixSize();
  T2DBooleanArrayToVectorPrimitives(generator_.Elements(), width_, height_, 0);
}

}  // namespace qv::barcode
