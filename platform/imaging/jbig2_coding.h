// The coding layer of the JBIG2 decoder: bitmaps of one bit per pixel, the memory budget
// they draw on, the adaptive arithmetic (MQ) decoder with its integer and symbol-ID
// procedures, bit-wise reading, Huffman tables (the fifteen standard ones and those a file
// defines) and MMR (fax Group 4) decoding of regions.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qv::platform::imaging::jbig2 {

// Throws ImagingException for JBIG2 with the text.
[[noreturn]] void Jbig2Fail(const std::string& what);

// What the bitmaps, symbols and contexts of one decoding may take in all.
class Jbig2Budget {
 public:
  explicit Jbig2Budget(uint64_t cap) : cap_(cap) {}
  void Charge(uint64_t bytes);
  void Refund(uint64_t bytes) { used_ -= std::min(used_, bytes); }

 private:
  uint64_t cap_;
  uint64_t used_ = 0;
};

// A bitmap of one bit per pixel, most significant bit first, rows of Stride bytes; a set
// bit is black. The bits after the last column of a row are always 0.
class Jbig2Bitmap {
 public:
  Jbig2Bitmap() = default;
  Jbig2Bitmap(int32_t width, int32_t height, Jbig2Budget& budget);
  ~Jbig2Bitmap();
  Jbig2Bitmap(Jbig2Bitmap&& other) noexcept;
  Jbig2Bitmap& operator=(Jbig2Bitmap&& other) noexcept;
  Jbig2Bitmap(const Jbig2Bitmap&) = delete;
  Jbig2Bitmap& operator=(const Jbig2Bitmap&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Stride() const { return stride_; }
  uint8_t* Row(int32_t y) { return data_.data() + size_t(y) * size_t(stride_); }
  const uint8_t* Row(int32_t y) const { return data_.data() + size_t(y) * size_t(stride_); }
  const std::vector<uint8_t>& Data() const { return data_; }
  std::vector<uint8_t>& Data() { return data_; }

  // 0 outside the bitmap.
  int Pixel(int32_t x, int32_t y) const {
    if (uint32_t(x) >= uint32_t(width_) || uint32_t(y) >= uint32_t(height_)) return 0;
    return (data_[size_t(y) * size_t(stride_) + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
  }
  void Fill(bool black);
  // Grows the bitmap to `height` rows, the new ones filled with the colour.
  void GrowTo(int32_t height, bool black);
  // A copy of the part at (x, y) of the size; pixels outside read as 0.
  Jbig2Bitmap Extract(int32_t x, int32_t y, int32_t width, int32_t height) const;

 private:
  void ClearPadding(int32_t fromRow);

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t stride_ = 0;
  std::vector<uint8_t> data_;
  Jbig2Budget* budget_ = nullptr;
};

// The combination operators of regions and symbols: OR, AND, XOR, XNOR and REPLACE.
enum class Jbig2Combination { Or = 0, And = 1, Xor = 2, Xnor = 3, Replace = 4 };

// Draws `src` onto `dst` with its top-left pixel at (x, y), clipped to `dst`.
void Jbig2Compose(Jbig2Bitmap& dst, const Jbig2Bitmap& src, int64_t x, int64_t y,
                  Jbig2Combination op);

// The arithmetic decoder over one run of bytes. Bytes past the end read as a marker; a
// decoder that keeps reading far past the end fails, so hostile counts end soon.
class Jbig2ArithmeticDecoder {
 public:
  explicit Jbig2ArithmeticDecoder(std::span<const uint8_t> data);

  // One decision in the context `cx` (its state index and sense, updated).
  int Decode(uint8_t& cx) {
    const State& s = kStates[cx];
    const uint32_t qe = s.Qe;
    a_ -= qe;
    int d;
    if ((c_ >> 16) < qe) {
      // The less likely symbol's interval, exchanged when it is the larger.
      if (a_ < qe) {
        d = cx & 1;
        cx = s.NextMps;
      } else {
        d = (cx & 1) ^ 1;
        cx = s.NextLps;
      }
      a_ = qe;
    } else {
      c_ -= qe << 16;
      if (a_ & 0x8000) return cx & 1;
      if (a_ < qe) {
        d = (cx & 1) ^ 1;
        cx = s.NextLps;
      } else {
        d = cx & 1;
        cx = s.NextMps;
      }
    }
    // Renormalise: as many shifts at once as the interval and the bits at hand allow.
    int32_t shifts = std::countl_zero(static_cast<uint16_t>(a_));
    do {
      if (ct_ == 0) ByteIn();
      const int32_t n = std::min(shifts, ct_);
      a_ <<= n;
      c_ <<= n;
      ct_ -= n;
      shifts -= n;
    } while (shifts > 0);
    return d;
  }

  // The bytes read past the end of the data (each taken as 0xFF): beyond one or two the
  // decisions no longer come from coded data.
  int32_t BytesPastEnd() const { return pastEnd_; }

  struct State {
    uint16_t Qe;
    uint8_t NextMps;
    uint8_t NextLps;
  };
  static const State kStates[94];

 private:
  void ByteIn();

  std::span<const uint8_t> data_;
  size_t position_ = 0;
  uint32_t c_ = 0;
  uint32_t a_ = 0;
  int32_t ct_ = 0;
  int32_t markersRead_ = 0;
  int32_t pastEnd_ = 0;
};

// The contexts of one integer decoding procedure (IADH, IADW, ...).
struct Jbig2IntegerContexts {
  uint8_t Cx[512] = {};
};

// Decodes an integer; false for the out-of-band value.
bool Jbig2DecodeInteger(Jbig2ArithmeticDecoder& decoder, Jbig2IntegerContexts& contexts,
                        int32_t& value);

// The symbol-ID procedure: `codeLength` bits over 2^codeLength contexts.
class Jbig2SymbolIdContexts {
 public:
  Jbig2SymbolIdContexts() = default;
  Jbig2SymbolIdContexts(int32_t codeLength, Jbig2Budget& budget);
  uint32_t Decode(Jbig2ArithmeticDecoder& decoder);

 private:
  int32_t codeLength_ = 0;
  std::vector<uint8_t> cx_;
};

// Bits read most significant first; reading past the end fails.
class Jbig2BitReader {
 public:
  explicit Jbig2BitReader(std::span<const uint8_t> data) : data_(data) {}
  uint32_t ReadBit();
  uint32_t ReadBits(int32_t count);  // up to 32
  void AlignToByte() { bit_ = (bit_ + 7) & ~uint64_t{7}; }
  // The byte position (after alignment, the next byte to read).
  size_t BytePosition() const { return size_t((bit_ + 7) >> 3); }
  void SkipBytes(size_t count);
  std::span<const uint8_t> Rest() const;

 private:
  std::span<const uint8_t> data_;
  uint64_t bit_ = 0;
};

// One line of a Huffman table: a prefix length, a range length and the range's low end;
// the lower and upper range lines take 32 bits, an out-of-band line none.
struct Jbig2HuffmanLine {
  enum class Kind : uint8_t { Normal, Lower, Upper, OutOfBand };
  int32_t PrefixLength = 0;
  int32_t RangeLength = 0;
  int32_t RangeLow = 0;
  Kind LineKind = Kind::Normal;
};

class Jbig2HuffmanTable {
 public:
  // Assigns the prefix codes to the lines in their order (lines of prefix length 0 get
  // none). Prefix lengths over 32 fail.
  explicit Jbig2HuffmanTable(std::vector<Jbig2HuffmanLine> lines);
  // Decodes a value; false for out-of-band.
  bool Decode(Jbig2BitReader& reader, int32_t& value) const;
  // Decodes a value that must not be out-of-band.
  int32_t DecodeValue(Jbig2BitReader& reader) const;

 private:
  std::vector<Jbig2HuffmanLine> lines_;  // by prefix length, then order
  std::vector<uint32_t> firstCode_;      // by prefix length
  std::vector<uint32_t> firstLine_;
  std::vector<uint32_t> count_;
};

// The standard tables B.1 to B.15 by number.
const Jbig2HuffmanTable& Jbig2StandardTable(int number);

// A table segment's data: the table it defines.
std::unique_ptr<Jbig2HuffmanTable> Jbig2ReadTableSegment(std::span<const uint8_t> data);

// MMR (two-dimensional fax coding with a white reference line above the first row, black
// as 1) into `out`, which must be all white. Decoding stops at an end-of-block code or
// where the data runs out (the rows left stay white); returns the bytes used, an
// end-of-block code included.
size_t Jbig2DecodeMmr(std::span<const uint8_t> data, Jbig2Bitmap& out);

}  // namespace qv::platform::imaging::jbig2
