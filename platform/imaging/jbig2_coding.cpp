// The JBIG2 decoder's coding layer: bitmaps, the arithmetic decoder and its integer
// procedures, Huffman tables and MMR decoding.
#include "platform/imaging/jbig2_coding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "platform/imaging/codec_support.h"
#include "platform/imaging/fax_codes.h"

namespace qv::platform::imaging::jbig2 {

// Turns coded bits into numbers and pixels for the segment decoders above it. Bitmaps keep their
// padding bits at zero and charge their storage to a shared Jbig2Budget, which must outlive them
// because they refund it when destroyed. On the arithmetic path, ByteIn feeds the decoder, and the
// integer and symbol id procedures pick a context for each bit from the bits before it. On the
// Huffman path, Jbig2BitReader feeds a Jbig2HuffmanTable that comes from the standard set or from
// a table segment. MMR data has its own bit reader and is drawn straight into a bitmap. The
// arithmetic and Huffman readers report truncated data through Jbig2Fail, while the MMR decoder
// stops and keeps the rows it has finished.
void Jbig2Fail(const std::string& what) {
  detail::Fail("JBIG2", what);
}

// The test compares with what is left instead of adding first, so a huge request cannot wrap
// around and pass. It relies on used_ never exceeding cap_, and a refused request leaves used_
// unchanged.
void Jbig2Budget::Charge(uint64_t bytes) {
  if (bytes > cap_ - used_) Jbig2Fail("the data needs more memory than allowed");
  used_ += bytes;
}

// --- Bitmaps -------------------------------------------------------------------------------

Jbig2Bitmap::Jbig2Bitmap(int32_t width, int32_t height, Jbig2Budget& budget)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), budget_(&budget) {
  // The sum is made in 64 bits because a width close to the int32 maximum would overflow with 7
  // added. A width of 13 gives 20 / 8 = 2 bytes per row.
  stride_ = static_cast<int32_t>((int64_t{width_} + 7) / 8);
  const uint64_t bytes = uint64_t(stride_) * uint64_t(height_);
  // Every bitmap costs something, so that countless empty symbols still add up.
  budget.Charge(bytes + 64);
  // The charge comes before this allocation, so an oversized bitmap fails without taking the
  // memory. All pixels start white, and the padding bits start at zero.
  data_.assign(bytes, 0);
}

// Gives back what was charged: the pixel bytes plus the fixed 64. A bitmap that has been moved
// from has no budget and refunds nothing.
Jbig2Bitmap::~Jbig2Bitmap() {
  if (budget_) budget_->Refund(data_.size() + 64);
}

// The charge travels with the pixels. Clearing the other bitmap's budget pointer stops its
// destructor from refunding the same bytes a second time.
Jbig2Bitmap::Jbig2Bitmap(Jbig2Bitmap&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      stride_(other.stride_),
      data_(std::move(other.data_)),
      budget_(other.budget_) {
  other.budget_ = nullptr;
  other.width_ = other.height_ = other.stride_ = 0;
  other.data_.clear();
}

// The old pixels are refunded before data_ is replaced, because the amount is worked out from
// data_.size(). The self-assignment test keeps a bitmap from refunding and then emptying itself.
Jbig2Bitmap& Jbig2Bitmap::operator=(Jbig2Bitmap&& other) noexcept {
  if (this != &other) {
    if (budget_) budget_->Refund(data_.size() + 64);
    width_ = other.width_;
    height_ = other.height_;
    stride_ = other.stride_;
    data_ = std::move(other.data_);
    budget_ = other.budget_;
    other.budget_ = nullptr;
    other.width_ = other.height_ = other.stride_ = 0;
    other.data_.clear();
  }
  return *this;
}

// Zeroes the bits between the width and the end of the last byte in each row from fromRow on. With
// a width of 13, rest is 5 and the mask is 0xF8, which keeps the top five bits. Jbig2Compose
// depends on this: its fast path copies whole source bytes and would draw stray padding bits as
// pixels.
void Jbig2Bitmap::ClearPadding(int32_t fromRow) {
  const int32_t rest = width_ & 7;
  if (rest == 0 || stride_ == 0) return;
  const uint8_t mask = static_cast<uint8_t>(0xFF << (8 - rest));
  for (int32_t y = fromRow; y < height_; ++y) Row(y)[stride_ - 1] &= mask;
}

// Filling with black also sets the padding bits, so they have to be cleared again afterwards. A
// white fill leaves them at zero anyway.
void Jbig2Bitmap::Fill(bool black) {
  std::fill(data_.begin(), data_.end(), black ? 0xFF : 0);
  if (black) ClearPadding(0);
}

// Adds rows at the bottom and never shrinks. Because rows are stored one after another with a
// fixed stride, the existing pixels stay where they are. The charge precedes the resize, so a
// refused growth leaves the bitmap as it was.
void Jbig2Bitmap::GrowTo(int32_t height, bool black) {
  if (height <= height_) return;
  const uint64_t added = uint64_t(stride_) * uint64_t(height - height_);
  if (budget_) budget_->Charge(added);
  data_.resize(data_.size() + added, black ? 0xFF : 0);
  // The old height is kept so that only the new rows, the ones filled with 0xFF, have their
  // padding cleared.
  const int32_t from = height_;
  height_ = height;
  if (black) ClearPadding(from);
}

namespace {

// Eight bits of a row from bit position `bit` on (which may lie before the row's start);
// bits outside the row read as 0.
inline uint32_t RowBits8(const uint8_t* row, int32_t stride, int64_t bit) {
  const int64_t byte = bit >> 3;  // floor, also for negative positions
  // For bit -3 the byte is -1 and the shift is 5, so the result is the row's first byte moved
  // right by 3: three zeros, then five real pixels. With a shift of 0 the second byte is moved out
  // by 8 and adds nothing.
  const int shift = static_cast<int>(bit & 7);
  const uint32_t hi = (byte >= 0 && byte < stride) ? row[byte] : 0;
  const uint32_t lo = (byte + 1 >= 0 && byte + 1 < stride) ? row[byte + 1] : 0;
  return ((hi << shift) | (lo >> (8 - shift))) & 0xFF;
}

}  // namespace

// Copies a rectangle that may lie partly or wholly outside this bitmap; whatever is outside comes
// out white. The copy is charged to this bitmap's budget, so the source must not have been moved
// from.
Jbig2Bitmap Jbig2Bitmap::Extract(int32_t x, int32_t y, int32_t width, int32_t height) const {
  Jbig2Bitmap out(width, height, *budget_);
  for (int32_t row = 0; row < out.height_; ++row) {
    // Rows are added in 64 bits so that a y near the int32 limit cannot overflow before the range
    // test.
    const int64_t sy = int64_t{y} + row;
    if (sy < 0 || sy >= height_) continue;
    const uint8_t* source = Row(static_cast<int32_t>(sy));
    uint8_t* target = out.Row(row);
    for (int32_t k = 0; k < out.stride_; ++k)
      target[k] = static_cast<uint8_t>(RowBits8(source, stride_, int64_t{x} + int64_t{k} * 8));
    // Columns past the source's width are 0 already; those past the target's are cleared.
  }
  out.ClearPadding(0);
  return out;
}

namespace {

template <Jbig2Combination Op>
inline uint32_t CombineByte(uint32_t d, uint32_t s) {
  if constexpr (Op == Jbig2Combination::Or)
    return d | s;
  else if constexpr (Op == Jbig2Combination::And)
    return d & s;
  else if constexpr (Op == Jbig2Combination::Xor)
    return d ^ s;
  else if constexpr (Op == Jbig2Combination::Xnor)
    return ~(d ^ s);
  else
    return s;
}

// Rows y0 to y1 of `dst`, bytes firstByte to lastByte (the edges masked), combined with
// the source's bits shifted into place.
template <Jbig2Combination Op>
void ComposeRows(Jbig2Bitmap& dst, const Jbig2Bitmap& src, int64_t x, int64_t y, int64_t y0,
                 int64_t y1, int64_t firstByte, int64_t lastByte, uint32_t firstMask,
                 uint32_t lastMask) {
  // This is negative when the source starts inside the first target byte. For x = 5 it is -5,
  // giving source byte -1 and shift 3, so the first target byte gets five zero bits and then the
  // first three source pixels. It is never below -7, so byte -1 is the lowest index met.
  const int64_t position = firstByte * 8 - x;  // the source bit under the first byte
  const int64_t sourceStart = position >> 3;
  const int shift = static_cast<int>(position & 7);
  const int64_t stride = src.Stride();
  for (int64_t dy = y0; dy < y1; ++dy) {
    const uint8_t* source = src.Row(static_cast<int32_t>(dy - y));
    uint8_t* target = dst.Row(static_cast<int32_t>(dy));
    int64_t sb = sourceStart;
    uint32_t hi = sb >= 0 ? source[sb] : 0;
    for (int64_t k = firstByte; k <= lastByte; ++k, ++sb) {
      const uint32_t lo = sb + 1 < stride ? source[sb + 1] : 0;
      const uint32_t s = ((hi << shift) | (lo >> (8 - shift))) & 0xFF;
      // The low byte of this step is the high byte of the next, so each source byte is fetched
      // once per row.
      hi = lo;
      uint32_t mask = 0xFF;
      if (k == firstByte) mask &= firstMask;
      if (k == lastByte) mask &= lastMask;
      const uint32_t d = target[k];
      // Target bits outside the mask are kept. AND, XNOR and REPLACE need this, since the zeros
      // shifted in around the source would otherwise change pixels beside it.
      target[k] = static_cast<uint8_t>((d & ~mask) | (CombineByte<Op>(d, s) & mask));
    }
  }
}

}  // namespace

// Draws src onto dst with its top left corner at (x, y), which may be negative or beyond the
// edges; only the overlap is touched. Positions are 64-bit so that adding a width or height cannot
// overflow.
void Jbig2Compose(Jbig2Bitmap& dst, const Jbig2Bitmap& src, int64_t x, int64_t y,
                  Jbig2Combination op) {
  const int64_t x0 = std::max<int64_t>(x, 0);
  const int64_t x1 = std::min<int64_t>(x + src.Width(), dst.Width());
  const int64_t y0 = std::max<int64_t>(y, 0);
  const int64_t y1 = std::min<int64_t>(y + src.Height(), dst.Height());
  if (x0 >= x1 || y0 >= y1) return;
  // OR and XOR of a bitmap whose columns all lie inside: each source byte lands on two
  // target bytes, and the zero bits around it change nothing (the common case of text).
  if ((op == Jbig2Combination::Or || op == Jbig2Combination::Xor) && x == x0 &&
      x + src.Width() == x1) {
    // With a shift of 3, the source byte 0xB1 puts 0x16 into target byte j and 0x20 into byte j +
    // 1.
    const int shift = static_cast<int>(x & 7);
    const size_t targetStart = size_t(x >> 3);
    const int32_t sourceStride = src.Stride();
    const size_t targetStride = size_t(dst.Stride());
    const uint8_t* source = src.Row(static_cast<int32_t>(y0 - y));
    uint8_t* target = dst.Row(static_cast<int32_t>(y0)) + targetStart;
    const bool isOr = op == Jbig2Combination::Or;
    for (int64_t dy = y0; dy < y1; ++dy, source += sourceStride, target += targetStride) {
      for (int32_t j = 0; j < sourceStride; ++j) {
        const uint32_t v = source[j];
        if (!v) continue;
        const uint8_t high = static_cast<uint8_t>(v >> shift);
        const uint8_t low = static_cast<uint8_t>(v << (8 - shift));
        if (isOr) {
          target[j] |= high;
          // The second byte is written only when it receives a black pixel. As source padding is
          // zero, such a pixel lies within the target's width, so this test also prevents a write
          // past the end of the row when the source ends in its last byte.
          if (low) target[j + 1] |= low;
        } else {
          target[j] ^= high;
          if (low) target[j + 1] ^= low;
        }
      }
    }
    return;
  }
  const int64_t firstByte = x0 >> 3;
  const int64_t lastByte = (x1 - 1) >> 3;
  // The masks select the pixels from x0 up to but not including x1 in the edge bytes. For x0 = 3
  // and x1 = 13 they are 0x1F and 0xF8. When both edges fall in one byte, ComposeRows applies both
  // masks to it.
  const uint32_t firstMask = 0xFFu >> (x0 & 7);
  const uint32_t lastMask = (0xFF00u >> (((x1 - 1) & 7) + 1)) & 0xFF;
  switch (op) {
    case Jbig2Combination::Or:
      ComposeRows<Jbig2Combination::Or>(dst, src, x, y, y0, y1, firstByte, lastByte, firstMask,
                                        lastMask);
      break;
    case Jbig2Combination::And:
      ComposeRows<Jbig2Combination::And>(dst, src, x, y, y0, y1, firstByte, lastByte, firstMask,
                                         lastMask);
      break;
    case Jbig2Combination::Xor:
      ComposeRows<Jbig2Combination::Xor>(dst, src, x, y, y0, y1, firstByte, lastByte, firstMask,
                                         lastMask);
      break;
    case Jbig2Combination::Xnor:
      ComposeRows<Jbig2Combination::Xnor>(dst, src, x, y, y0, y1, firstByte, lastByte, firstMask,
                                          lastMask);
      break;
    default:
      ComposeRows<Jbig2Combination::Replace>(dst, src, x, y, y0, y1, firstByte, lastByte, firstMask,
                                             lastMask);
      break;
  }
}

// --- The arithmetic decoder ----------------------------------------------------------------

namespace {

// One row of the probability table: the estimated size of the less likely symbol, the next row
// after the likelier and after the less likely symbol, and whether the less likely one also swaps
// which symbol counts as likelier.
struct QeEntry {
  uint16_t Qe;
  uint8_t Nmps;
  uint8_t Nlps;
  uint8_t Switch;
};

// Rows refer to each other by index, so their order is fixed. The last row leads only to itself,
// which keeps its probability constant.
constexpr QeEntry kQeTable[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},
    {0x0521, 5, 29, 0},  {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},
    {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0}, {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0},
    {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1}, {0x5401, 16, 14, 0},
    {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0},
    {0x1C01, 25, 22, 0}, {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0},
    {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0}, {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0},
    {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0}, {0x02A1, 36, 33, 0},
    {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0},
    {0x0005, 45, 42, 0}, {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

// A context byte holds the state index times two plus the sense of the likelier symbol.
constexpr std::array<Jbig2ArithmeticDecoder::State, 94> MakeArithmeticStates() {
  // Unfolds the 47 rows into 94 states, one for each row and likelier symbol, so a single lookup
  // gives the next context byte with no separate test for the swap. Row 0 with symbol 0 becomes
  // {0x5601, 2, 3}: the less likely symbol leads to row 1 with the sense flipped, 1 * 2 + 1 = 3.
  std::array<Jbig2ArithmeticDecoder::State, 94> states{};
  for (int i = 0; i < 47; ++i)
    for (int mps = 0; mps < 2; ++mps) {
      const QeEntry& e = kQeTable[i];
      states[size_t(i * 2 + mps)] = {e.Qe, static_cast<uint8_t>(e.Nmps * 2 + mps),
                                     static_cast<uint8_t>(e.Nlps * 2 + (e.Switch ? 1 - mps : mps))};
    }
  return states;
}

constexpr std::array<Jbig2ArithmeticDecoder::State, 94> kArithmeticStates = MakeArithmeticStates();

// Markers fed after the data ends before the decoder gives up: a whole stream ends within
// a few bytes of its last byte.
constexpr int32_t kMaxMarkersRead = 64;

}  // namespace

// A built-in array cannot be initialised from a std::array, so the elements are listed one by one.
// They are constant expressions, so the table is ready before any code runs at startup.
const Jbig2ArithmeticDecoder::State Jbig2ArithmeticDecoder::kStates[94] = {
#define QV_JBIG2_STATE(i) kArithmeticStates[i]
    QV_JBIG2_STATE(0),  QV_JBIG2_STATE(1),  QV_JBIG2_STATE(2),  QV_JBIG2_STATE(3),
    QV_JBIG2_STATE(4),  QV_JBIG2_STATE(5),  QV_JBIG2_STATE(6),  QV_JBIG2_STATE(7),
    QV_JBIG2_STATE(8),  QV_JBIG2_STATE(9),  QV_JBIG2_STATE(10), QV_JBIG2_STATE(11),
    QV_JBIG2_STATE(12), QV_JBIG2_STATE(13), QV_JBIG2_STATE(14), QV_JBIG2_STATE(15),
    QV_JBIG2_STATE(16), QV_JBIG2_STATE(17), QV_JBIG2_STATE(18), QV_JBIG2_STATE(19),
    QV_JBIG2_STATE(20), QV_JBIG2_STATE(21), QV_JBIG2_STATE(22), QV_JBIG2_STATE(23),
    QV_JBIG2_STATE(24), QV_JBIG2_STATE(25), QV_JBIG2_STATE(26), QV_JBIG2_STATE(27),
    QV_JBIG2_STATE(28), QV_JBIG2_STATE(29), QV_JBIG2_STATE(30), QV_JBIG2_STATE(31),
    QV_JBIG2_STATE(32), QV_JBIG2_STATE(33), QV_JBIG2_STATE(34), QV_JBIG2_STATE(35),
    QV_JBIG2_STATE(36), QV_JBIG2_STATE(37), QV_JBIG2_STATE(38), QV_JBIG2_STATE(39),
    QV_JBIG2_STATE(40), QV_JBIG2_STATE(41), QV_JBIG2_STATE(42), QV_JBIG2_STATE(43),
    QV_JBIG2_STATE(44), QV_JBIG2_STATE(45), QV_JBIG2_STATE(46), QV_JBIG2_STATE(47),
    QV_JBIG2_STATE(48), QV_JBIG2_STATE(49), QV_JBIG2_STATE(50), QV_JBIG2_STATE(51),
    QV_JBIG2_STATE(52), QV_JBIG2_STATE(53), QV_JBIG2_STATE(54), QV_JBIG2_STATE(55),
    QV_JBIG2_STATE(56), QV_JBIG2_STATE(57), QV_JBIG2_STATE(58), QV_JBIG2_STATE(59),
    QV_JBIG2_STATE(60), QV_JBIG2_STATE(61), QV_JBIG2_STATE(62), QV_JBIG2_STATE(63),
    QV_JBIG2_STATE(64), QV_JBIG2_STATE(65), QV_JBIG2_STATE(66), QV_JBIG2_STATE(67),
    QV_JBIG2_STATE(68), QV_JBIG2_STATE(69), QV_JBIG2_STATE(70), QV_JBIG2_STATE(71),
    QV_JBIG2_STATE(72), QV_JBIG2_STATE(73), QV_JBIG2_STATE(74), QV_JBIG2_STATE(75),
    QV_JBIG2_STATE(76), QV_JBIG2_STATE(77), QV_JBIG2_STATE(78), QV_JBIG2_STATE(79),
    QV_JBIG2_STATE(80), QV_JBIG2_STATE(81), QV_JBIG2_STATE(82), QV_JBIG2_STATE(83),
    QV_JBIG2_STATE(84), QV_JBIG2_STATE(85), QV_JBIG2_STATE(86), QV_JBIG2_STATE(87),
    QV_JBIG2_STATE(88), QV_JBIG2_STATE(89), QV_JBIG2_STATE(90), QV_JBIG2_STATE(91),
    QV_JBIG2_STATE(92), QV_JBIG2_STATE(93),
#undef QV_JBIG2_STATE
};

// Loads the first bytes into the code register and sets the interval to its starting size. The
// first byte must be in place before ByteIn, which examines the byte at position_ to see whether
// the following one is stuffed. Empty data behaves as if it began with 0xFF.
Jbig2ArithmeticDecoder::Jbig2ArithmeticDecoder(std::span<const uint8_t> data) : data_(data) {
  position_ = 0;
  c_ = uint32_t(data_.empty() ? 0xFF : data_[0]) << 16;
  ByteIn();
  c_ <<= 7;
  ct_ -= 7;
  a_ = 0x8000;
}

// Adds the next byte to the code register and sets ct_ to the number of bits it supplies.
// position_ stays on the byte last taken, because a 0xFF there changes how its successor is read.
// It never moves beyond the end of the data.
void Jbig2ArithmeticDecoder::ByteIn() {
  if (position_ >= data_.size()) ++pastEnd_;
  const uint32_t b = position_ < data_.size() ? data_[position_] : 0xFF;
  if (b == 0xFF) {
    const uint32_t next = position_ + 1 < data_.size() ? data_[position_ + 1] : 0xFF;
    // A 0xFF followed by a value above 0x8F is a marker, which ends the coded data. The position
    // stays put, so each later call feeds more one bits. Reading past the end gives 0xFF twice and
    // lands here too, so truncated input is stopped by the marker count and not by a bounds test.
    if (next > 0x8F) {
      c_ += 0xFF00;
      ct_ = 8;
      if (++markersRead_ > kMaxMarkersRead) Jbig2Fail("the coded data ends early");
    } else {
      ++position_;
      // After a 0xFF the encoder stuffs a zero bit, so this byte carries seven bits and is shifted
      // by 9 in place of 8. The bytes FF 7F add 0xFE00 with ct_ at 7.
      c_ += next << 9;
      ct_ = 7;
    }
  } else {
    ++position_;
    c_ += uint32_t(position_ < data_.size() ? data_[position_] : 0xFF) << 8;
    ct_ = 8;
  }
}

bool Jbig2DecodeInteger(Jbig2ArithmeticDecoder& decoder, Jbig2IntegerContexts& contexts,
                        int32_t& value) {
  // The context index is a leading 1 followed by the bits decoded so far. From 256 on it keeps the
  // latest eight bits with bit 8 set, so it stays below 512 however long the integer is.
  uint32_t prev = 1;
  auto bit = [&]() {
    const int d = decoder.Decode(contexts.Cx[prev]);
    prev = prev < 256 ? (prev << 1) | uint32_t(d) : (((prev << 1) | uint32_t(d)) & 511) | 256;
    return d;
  };
  // A sign bit comes first, then up to five prefix bits that choose the size class, each class
  // starting where the one before ends: 0 to 3, 4 to 19, 20 to 83, 84 to 339, 340 to 4435, and
  // 4436 upwards. Sign 0, prefix 1 0 and the bits 0101 give 5 + 4 = 9.
  const int sign = bit();
  int32_t bits;
  int64_t offset;
  if (!bit()) {
    bits = 2;
    offset = 0;
  } else if (!bit()) {
    bits = 4;
    offset = 4;
  } else if (!bit()) {
    bits = 6;
    offset = 20;
  } else if (!bit()) {
    bits = 8;
    offset = 84;
  } else if (!bit()) {
    bits = 12;
    offset = 340;
  } else {
    bits = 32;
    offset = 4436;
  }
  uint64_t v = 0;
  for (int32_t i = 0; i < bits; ++i) v = (v << 1) | uint64_t(bit());
  // The largest class reads 32 bits and adds 4436, which can exceed int32, so the sum is 64-bit
  // and tested before it is narrowed.
  const int64_t magnitude = int64_t(v) + offset;
  if (magnitude > std::numeric_limits<int32_t>::max()) Jbig2Fail("an integer is out of range");
  // Minus zero is the out-of-band signal. It returns false and leaves value as it was, so callers
  // must look at the result before using value.
  if (sign && magnitude == 0) return false;
  value = static_cast<int32_t>(sign ? -magnitude : magnitude);
  return true;
}

Jbig2SymbolIdContexts::Jbig2SymbolIdContexts(int32_t codeLength, Jbig2Budget& budget)
    : codeLength_(codeLength) {
  // One context byte is needed for every possible prefix of an id, 2^codeLength in all. The length
  // is limited before the shift, and the budget is charged before the memory is taken.
  if (codeLength < 0 || codeLength > 30) Jbig2Fail("too many symbols");
  budget.Charge(uint64_t{1} << codeLength);
  cx_.assign(size_t{1} << codeLength, 0);
}

// Walks a binary tree in which prev is both the node number and the context index. With a length
// of 3 the bits 1, 0, 1 take prev through 1, 3, 6 and 13, and 13 - 8 = 5 is the id. A length of 0
// reads nothing and returns 0. The id can be as large as 2^length - 1, even if there are fewer
// symbols.
uint32_t Jbig2SymbolIdContexts::Decode(Jbig2ArithmeticDecoder& decoder) {
  uint32_t prev = 1;
  for (int32_t i = 0; i < codeLength_; ++i)
    prev = (prev << 1) | uint32_t(decoder.Decode(cx_[prev]));
  return prev - (1u << codeLength_);
}

// --- Bits ----------------------------------------------------------------------------------

uint32_t Jbig2BitReader::ReadBit() {
  if (bit_ >= uint64_t(data_.size()) * 8) Jbig2Fail("the coded data ends early");
  // Bits are taken from the most significant end: bit 10 is in byte 1, shifted right by 5.
  const uint32_t b = (data_[size_t(bit_ >> 3)] >> (7 - (bit_ & 7))) & 1;
  ++bit_;
  return b;
}

// A count of 0 reads nothing and gives 0. The result holds at most 32 bits, so a larger count
// would lose the first ones.
uint32_t Jbig2BitReader::ReadBits(int32_t count) {
  uint32_t v = 0;
  for (int32_t i = 0; i < count; ++i) v = (v << 1) | ReadBit();
  return v;
}

// Starts from a byte boundary, then compares count with the bytes that remain. Adding count to the
// position instead could overflow for a huge count.
void Jbig2BitReader::SkipBytes(size_t count) {
  AlignToByte();
  if (count > data_.size() - std::min<size_t>(data_.size(), BytePosition()))
    Jbig2Fail("the coded data ends early");
  bit_ += uint64_t(count) * 8;
}

// The position is limited to the data's size because subspan beyond the end is undefined; at the
// end the result is an empty span.
std::span<const uint8_t> Jbig2BitReader::Rest() const {
  const size_t at = std::min(BytePosition(), data_.size());
  return data_.subspan(at);
}

// --- Huffman tables ------------------------------------------------------------------------

Jbig2HuffmanTable::Jbig2HuffmanTable(std::vector<Jbig2HuffmanLine> lines) {
  // The lengths are checked first because they are used as indexes into the per-length arrays
  // below.
  int32_t maxLength = 0;
  for (const Jbig2HuffmanLine& line : lines) {
    if (line.PrefixLength < 0 || line.PrefixLength > 32)
      Jbig2Fail("a Huffman table has a code longer than 32 bits");
    if (line.RangeLength < 0 || line.RangeLength > 32)
      Jbig2Fail("a Huffman table has a range longer than 32 bits");
    maxLength = std::max(maxLength, line.PrefixLength);
  }
  count_.assign(size_t(maxLength) + 1, 0);
  // A prefix length of 0 marks a line without a code. It is not counted here and never reaches
  // lines_, so decoding cannot produce it.
  for (const Jbig2HuffmanLine& line : lines)
    if (line.PrefixLength > 0) ++count_[size_t(line.PrefixLength)];
  firstCode_.assign(size_t(maxLength) + 1, 0);
  firstLine_.assign(size_t(maxLength) + 1, 0);
  uint64_t code = 0;
  uint32_t index = 0;
  for (int32_t length = 1; length <= maxLength; ++length) {
    // Canonical codes: the first code of a length follows the last one of the length before, with
    // a zero appended. Lengths 1, 2, 3, 3 give first codes 0, 10 and 110 in binary, and the second
    // line of length 3 gets 111.
    code = (code + (length > 1 ? count_[size_t(length - 1)] : 0)) << 1;
    firstCode_[size_t(length)] = static_cast<uint32_t>(code);
    firstLine_[size_t(length)] = index;
    index += count_[size_t(length)];
  }
  lines_.reserve(index);
  // Lines are grouped by length and keep their given order within a length. Decode needs exactly
  // this, since it finds a line by its code's distance from the first code of that length.
  for (int32_t length = 1; length <= maxLength; ++length)
    for (const Jbig2HuffmanLine& line : lines)
      if (line.PrefixLength == length) lines_.push_back(line);
}

// Takes one bit at a time until the code falls within the codes of its length, then reads the
// line's extra bits. In standard table 1 the bits 10 match at length 2, the line starting at 16
// with eight extra bits, so extra bits worth 5 give 21. False means out of band and leaves value
// untouched.
bool Jbig2HuffmanTable::Decode(Jbig2BitReader& reader, int32_t& value) const {
  uint64_t code = 0;
  for (size_t length = 1; length < count_.size(); ++length) {
    code = (code << 1) | reader.ReadBit();
    if (count_[length] == 0) continue;
    const uint64_t index = code - firstCode_[length];
    // When code is below the first code, the unsigned index has wrapped to a huge number; both
    // conditions send such a code on to the next length.
    if (code < firstCode_[length] || index >= count_[length]) continue;
    const Jbig2HuffmanLine& line = lines_[firstLine_[length] + size_t(index)];
    int64_t v;
    switch (line.LineKind) {
      case Jbig2HuffmanLine::Kind::OutOfBand:
        return false;
      case Jbig2HuffmanLine::Kind::Lower:
        // The lower line counts downwards from its start: in standard table 3, which starts at
        // -257, extra bits worth 3 give -260. The open-ended lines use 32 extra bits, so the
        // result is held in 64 bits and checked before narrowing.
        v = int64_t{line.RangeLow} - int64_t{reader.ReadBits(32)};
        break;
      case Jbig2HuffmanLine::Kind::Upper:
        v = int64_t{line.RangeLow} + int64_t{reader.ReadBits(32)};
        break;
      default:
        v = int64_t{line.RangeLow} + int64_t{reader.ReadBits(line.RangeLength)};
        break;
    }
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      Jbig2Fail("a Huffman-coded value is out of range");
    value = static_cast<int32_t>(v);
    return true;
  }
  Jbig2Fail("a Huffman code is not in its table");
}

// For fields in which the out-of-band signal has no meaning; getting one there is treated as an
// error.
int32_t Jbig2HuffmanTable::DecodeValue(Jbig2BitReader& reader) const {
  int32_t value = 0;
  if (!Decode(reader, value)) Jbig2Fail("an out-of-band value where none may be");
  return value;
}

namespace {

using HuffKind = Jbig2HuffmanLine::Kind;

// A plain form of a table line that can be a compile-time constant; MakeStandardTable copies it
// into the form the table constructor takes.
struct StandardLine {
  int32_t PrefixLength;
  int32_t RangeLength;
  int32_t RangeLow;
  HuffKind LineKind;
};

constexpr HuffKind kN = HuffKind::Normal;
constexpr HuffKind kLo = HuffKind::Lower;
constexpr HuffKind kUp = HuffKind::Upper;
constexpr HuffKind kOob = HuffKind::OutOfBand;

// Each row holds prefix length, number of extra bits, lowest value and kind. The codes are not
// stored: they follow from the lengths and, among equal lengths, from the row order, so rows must
// not be rearranged. The third row covers 272 to 65807, and the next begins at 65808.
constexpr StandardLine kTableB1[] = {
    {1, 4, 0, kN}, {2, 8, 16, kN}, {3, 16, 272, kN}, {3, 32, 65808, kUp}};
constexpr StandardLine kTableB2[] = {{1, 0, 0, kN},  {2, 0, 1, kN},  {3, 0, 2, kN},
                                     {4, 3, 3, kN},  {5, 6, 11, kN}, {6, 32, 75, kUp},
                                     {6, 0, 0, kOob}};
constexpr StandardLine kTableB3[] = {{8, 8, -256, kN},   {1, 0, 0, kN},    {2, 0, 1, kN},
                                     {3, 0, 2, kN},      {4, 3, 3, kN},    {5, 6, 11, kN},
                                     {8, 32, -257, kLo}, {7, 32, 75, kUp}, {6, 0, 0, kOob}};
// Holds the ranges of table 2 moved up by one, without an out-of-band line, so 0 cannot be coded.
constexpr StandardLine kTableB4[] = {{1, 0, 1, kN}, {2, 0, 2, kN},  {3, 0, 3, kN},
                                     {4, 3, 4, kN}, {5, 6, 12, kN}, {5, 32, 76, kUp}};
constexpr StandardLine kTableB5[] = {{7, 8, -255, kN},   {1, 0, 1, kN},   {2, 0, 2, kN},
                                     {3, 0, 3, kN},      {4, 3, 4, kN},   {5, 6, 12, kN},
                                     {7, 32, -256, kLo}, {6, 32, 76, kUp}};
constexpr StandardLine kTableB6[] = {
    {5, 10, -2048, kN}, {4, 9, -1024, kN}, {4, 8, -512, kN},    {4, 7, -256, kN},  {5, 6, -128, kN},
    {5, 5, -64, kN},    {4, 5, -32, kN},   {2, 7, 0, kN},       {3, 7, 128, kN},   {3, 8, 256, kN},
    {4, 9, 512, kN},    {4, 10, 1024, kN}, {6, 32, -2049, kLo}, {6, 32, 2048, kUp}};
constexpr StandardLine kTableB7[] = {{4, 9, -1024, kN}, {3, 8, -512, kN},    {4, 7, -256, kN},
                                     {5, 6, -128, kN},  {5, 5, -64, kN},     {4, 5, -32, kN},
                                     {4, 5, 0, kN},     {5, 5, 32, kN},      {5, 6, 64, kN},
                                     {4, 7, 128, kN},   {3, 8, 256, kN},     {3, 9, 512, kN},
                                     {3, 10, 1024, kN}, {5, 32, -1025, kLo}, {5, 32, 2048, kUp}};
// Out of band has a two-bit code here. No row has length 1, so the codes of length 2 start at 00,
// which goes to the row for 0 and 1, and out of band gets 01.
constexpr StandardLine kTableB8[] = {
    {8, 3, -15, kN}, {9, 1, -7, kN},  {8, 1, -5, kN},   {9, 0, -3, kN},    {7, 0, -2, kN},
    {4, 0, -1, kN},  {2, 1, 0, kN},   {5, 0, 2, kN},    {6, 0, 3, kN},     {3, 4, 4, kN},
    {6, 1, 20, kN},  {4, 4, 22, kN},  {4, 5, 38, kN},   {5, 6, 70, kN},    {5, 7, 134, kN},
    {6, 7, 262, kN}, {7, 8, 390, kN}, {6, 10, 646, kN}, {9, 32, -16, kLo}, {9, 32, 1670, kUp},
    {2, 0, 0, kOob}};
constexpr StandardLine kTableB9[] = {
    {8, 4, -31, kN},    {9, 2, -15, kN}, {8, 2, -11, kN}, {9, 1, -7, kN},    {7, 1, -5, kN},
    {4, 1, -3, kN},     {3, 1, -1, kN},  {3, 1, 1, kN},   {5, 1, 3, kN},     {6, 1, 5, kN},
    {3, 5, 7, kN},      {6, 2, 39, kN},  {4, 5, 43, kN},  {4, 6, 75, kN},    {5, 7, 139, kN},
    {5, 8, 267, kN},    {6, 8, 523, kN}, {7, 9, 779, kN}, {6, 11, 1291, kN}, {9, 32, -32, kLo},
    {9, 32, 3339, kUp}, {2, 0, 0, kOob}};
constexpr StandardLine kTableB10[] = {
    {7, 4, -21, kN}, {8, 0, -5, kN},    {7, 0, -4, kN},    {5, 0, -3, kN},    {2, 2, -2, kN},
    {5, 0, 2, kN},   {6, 0, 3, kN},     {7, 0, 4, kN},     {8, 0, 5, kN},     {2, 6, 6, kN},
    {5, 5, 70, kN},  {6, 5, 102, kN},   {6, 6, 134, kN},   {6, 7, 198, kN},   {6, 8, 326, kN},
    {6, 9, 582, kN}, {6, 10, 1094, kN}, {7, 11, 2118, kN}, {8, 32, -22, kLo}, {8, 32, 4166, kUp},
    {2, 0, 0, kOob}};
constexpr StandardLine kTableB11[] = {
    {1, 0, 1, kN},  {2, 1, 2, kN},  {4, 0, 4, kN},    {4, 1, 5, kN},  {5, 1, 7, kN},
    {5, 2, 9, kN},  {6, 2, 13, kN}, {7, 2, 17, kN},   {7, 3, 21, kN}, {7, 4, 29, kN},
    {7, 5, 45, kN}, {7, 6, 77, kN}, {7, 32, 141, kUp}};
constexpr StandardLine kTableB12[] = {
    {1, 0, 1, kN},  {2, 0, 2, kN},  {3, 1, 3, kN},   {5, 0, 5, kN},  {5, 1, 6, kN},
    {6, 1, 8, kN},  {7, 0, 10, kN}, {7, 1, 11, kN},  {7, 2, 13, kN}, {7, 3, 17, kN},
    {7, 4, 25, kN}, {8, 5, 41, kN}, {8, 32, 73, kUp}};
constexpr StandardLine kTableB13[] = {
    {1, 0, 1, kN},  {3, 0, 2, kN},  {4, 0, 3, kN},    {5, 0, 4, kN},  {4, 1, 5, kN},
    {3, 3, 7, kN},  {6, 1, 15, kN}, {6, 2, 17, kN},   {6, 3, 21, kN}, {6, 4, 29, kN},
    {6, 5, 45, kN}, {7, 6, 77, kN}, {7, 32, 141, kUp}};
// A closed table without open-ended lines: it codes -2 to 2 and nothing else. Zero is the single
// bit 0, and the others are 100 to 111 in row order.
constexpr StandardLine kTableB14[] = {
    {3, 0, -2, kN}, {3, 0, -1, kN}, {1, 0, 0, kN}, {3, 0, 1, kN}, {3, 0, 2, kN}};
constexpr StandardLine kTableB15[] = {
    {7, 4, -24, kN}, {6, 2, -8, kN},    {5, 1, -4, kN},  {4, 0, -2, kN}, {3, 0, -1, kN},
    {1, 0, 0, kN},   {3, 0, 1, kN},     {4, 0, 2, kN},   {5, 1, 3, kN},  {6, 2, 5, kN},
    {7, 4, 9, kN},   {7, 32, -25, kLo}, {7, 32, 25, kUp}};

Jbig2HuffmanTable MakeStandardTable(std::span<const StandardLine> lines) {
  std::vector<Jbig2HuffmanLine> out;
  for (const StandardLine& l : lines)
    out.push_back({l.PrefixLength, l.RangeLength, l.RangeLow, l.LineKind});
  return Jbig2HuffmanTable(std::move(out));
}

}  // namespace

// Numbers start at 1; one outside 1 to 15 makes at() throw std::out_of_range. The tables are built
// together on first use, which the language makes thread-safe for a local static, and the returned
// reference stays valid from then on.
const Jbig2HuffmanTable& Jbig2StandardTable(int number) {
  static const std::vector<Jbig2HuffmanTable> tables = [] {
    std::vector<Jbig2HuffmanTable> t;
    for (std::span<const StandardLine> lines :
         {std::span<const StandardLine>(kTableB1), std::span<const StandardLine>(kTableB2),
          std::span<const StandardLine>(kTableB3), std::span<const StandardLine>(kTableB4),
          std::span<const StandardLine>(kTableB5), std::span<const StandardLine>(kTableB6),
          std::span<const StandardLine>(kTableB7), std::span<const StandardLine>(kTableB8),
          std::span<const StandardLine>(kTableB9), std::span<const StandardLine>(kTableB10),
          std::span<const StandardLine>(kTableB11), std::span<const StandardLine>(kTableB12),
          std::span<const StandardLine>(kTableB13), std::span<const StandardLine>(kTableB14),
          std::span<const StandardLine>(kTableB15)})
      t.push_back(MakeStandardTable(lines));
    return t;
  }();
  return tables.at(size_t(number - 1));
}

std::unique_ptr<Jbig2HuffmanTable> Jbig2ReadTableSegment(std::span<const uint8_t> data) {
  // The fixed part is one flag byte and two big-endian 32-bit bounds, nine bytes in total; the
  // table lines follow as packed bits.
  if (data.size() < 9) Jbig2Fail("a table segment is too short");
  const uint8_t flags = data[0];
  const bool oob = flags & 1;
  // The flags give the widths of the two fields in each line, stored less one. Flags of 0x42 mean
  // no out-of-band line, two bits for a prefix length and five for a range length.
  const int32_t prefixBits = ((flags >> 1) & 7) + 1;
  const int32_t rangeBits = ((flags >> 4) & 7) + 1;
  auto signed32 = [&](size_t at) {
    return static_cast<int32_t>(uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                uint32_t(data[at + 2]) << 8 | data[at + 3]);
  };
  const int32_t low = signed32(1);
  const int32_t high = signed32(5);
  if (low >= high) Jbig2Fail("a table segment's range is empty");
  Jbig2BitReader reader(data.subspan(9));
  std::vector<Jbig2HuffmanLine> lines;
  int64_t current = low;
  // Each line begins where the previous one ended, so only lengths are stored. Every pass reads at
  // least two bits, and the reader fails at the end of the data, so a vast range with tiny steps
  // cannot loop beyond the input.
  while (current < high) {
    Jbig2HuffmanLine line;
    line.PrefixLength = static_cast<int32_t>(reader.ReadBits(prefixBits));
    line.RangeLength = static_cast<int32_t>(reader.ReadBits(rangeBits));
    line.RangeLow = static_cast<int32_t>(current);
    // The range field can be up to eight bits wide, so this test must come before the shift below.
    // Prefix lengths that are too long are rejected by the table constructor.
    if (line.RangeLength > 32) Jbig2Fail("a table line's range is too long");
    lines.push_back(line);
    current += int64_t{1} << line.RangeLength;
  }
  // The stored order is lower line, upper line, then the optional out-of-band line. These carry
  // only a prefix length in the data. They are appended in the same order because it also decides
  // the codes of lines with equal lengths.
  Jbig2HuffmanLine lower;
  lower.PrefixLength = static_cast<int32_t>(reader.ReadBits(prefixBits));
  lower.RangeLength = 32;
  lower.RangeLow = static_cast<int32_t>(int64_t{low} - 1);
  lower.LineKind = HuffKind::Lower;
  lines.push_back(lower);
  Jbig2HuffmanLine upper;
  upper.PrefixLength = static_cast<int32_t>(reader.ReadBits(prefixBits));
  upper.RangeLength = 32;
  upper.RangeLow = high;
  upper.LineKind = HuffKind::Upper;
  lines.push_back(upper);
  if (oob) {
    Jbig2HuffmanLine line;
    line.PrefixLength = static_cast<int32_t>(reader.ReadBits(prefixBits));
    line.LineKind = HuffKind::OutOfBand;
    lines.push_back(line);
  }
  return std::make_unique<Jbig2HuffmanTable>(std::move(lines));
}

// --- MMR -----------------------------------------------------------------------------------

namespace {

// A run code found by its first 13 bits: the run (−1 for none) and the code's length.
struct MmrRunEntry {
  int16_t Run = -1;
  int8_t Length = 0;
};

// The longest fax run code has 13 bits, so one lookup of that many bits identifies any run code.
constexpr int kMmrPeekBits = 13;

std::vector<MmrRunEntry> MakeMmrRunTable(std::span<const FaxRunCode> own) {
  std::vector<MmrRunEntry> table(size_t{1} << kMmrPeekBits);
  auto add = [&](const FaxRunCode& code) {
    const int length = static_cast<int>(std::strlen(code.Code));
    uint32_t bits = 0;
    for (int i = 0; i < length; ++i) bits = (bits << 1) | uint32_t(code.Code[i] == '1');
    // A short code fills every entry that begins with it, whatever bits follow. The code 11 fills
    // 2048 entries from 6144 to 8191. Entries no code reaches keep a run of -1 and are recognised
    // as bad.
    const uint32_t first = bits << (kMmrPeekBits - length);
    const uint32_t count = 1u << (kMmrPeekBits - length);
    for (uint32_t k = 0; k < count; ++k) table[first + k] = {code.Run, static_cast<int8_t>(length)};
  };
  for (const FaxRunCode& code : own) add(code);
  // The long make-up codes are shared by both colours, so they go into the white table and the
  // black one.
  for (const FaxRunCode& code : kFaxCommonCodes) add(code);
  return table;
}

// Unlike Jbig2BitReader, this never fails at the end of the data. The zeros it supplies there
// match no mode or run code, so the decoding loop ends by itself.
class MmrBits {
 public:
  explicit MmrBits(std::span<const uint8_t> data) : data_(data) {}
  // The next `count` bits (up to 24); past the end they read as 0.
  uint32_t Peek(int count) const {
    uint32_t v = 0;
    const size_t byte = size_t(bit_ >> 3);
    for (size_t k = 0; k < 4; ++k) v = (v << 8) | (byte + k < data_.size() ? data_[byte + k] : 0);
    // Four bytes are gathered and up to seven bits already used are shifted out, which leaves at
    // least 25 good ones. The count must be at least 1, since a shift by 32 is undefined.
    return (v << (bit_ & 7)) >> (32 - count);
  }
  void Skip(int count) { bit_ += uint64_t(count); }
  bool AtEnd() const { return bit_ >= uint64_t(data_.size()) * 8; }
  // A partly used byte counts as used, and the result is limited to the data's size because Skip
  // may have gone past the end.
  size_t BytesUsed() const { return std::min(size_t((bit_ + 7) >> 3), data_.size()); }

 private:
  std::span<const uint8_t> data_;
  uint64_t bit_ = 0;
};

// A run of the colour: make-up codes added up to a terminating code; −1 for a bad code.
int32_t ReadMmrRun(MmrBits& bits, const std::vector<MmrRunEntry>& table) {
  int32_t total = 0;
  // The limit keeps a long series of make-up codes from running the total up without bound.
  for (int guard = 0; guard < 1000; ++guard) {
    const MmrRunEntry& e = table[bits.Peek(kMmrPeekBits)];
    if (e.Run < 0) return -1;
    bits.Skip(e.Length);
    total += e.Run;
    // Runs of 64 and more are make-up codes and need a further code. A run of exactly 64 is
    // therefore coded as 64 followed by 0.
    if (e.Run < 64) return total;
  }
  return -1;
}

// Blackens the pixels from `from` up to but not including `to`, and does nothing for an empty
// span. From 3 to 13 it sets 0x1F in byte 0 and 0xF8 in byte 1. Bits are only ever set, so the row
// has to be white beforehand.
void FillMmrSpan(uint8_t* row, int32_t from, int32_t to) {
  if (from >= to) return;
  const int32_t firstByte = from >> 3;
  const int32_t lastByte = (to - 1) >> 3;
  const uint8_t firstMask = static_cast<uint8_t>(0xFF >> (from & 7));
  const uint8_t lastMask = static_cast<uint8_t>(0xFF00 >> (((to - 1) & 7) + 1));
  if (firstByte == lastByte) {
    row[firstByte] |= firstMask & lastMask;
    return;
  }
  row[firstByte] |= firstMask;
  for (int32_t k = firstByte + 1; k < lastByte; ++k) row[k] = 0xFF;
  row[lastByte] |= lastMask;
}

}  // namespace

// Decodes rows in the two-dimensional fax coding, where each row is described by its differences
// from the row above, and returns the number of bytes used so that the caller can find what
// follows. The row above the first counts as white. `out` must be white on entry, and rows the
// data does not reach stay as they are.
size_t Jbig2DecodeMmr(std::span<const uint8_t> data, Jbig2Bitmap& out) {
  static const std::vector<MmrRunEntry> white = MakeMmrRunTable(kFaxWhiteCodes);
  static const std::vector<MmrRunEntry> black = MakeMmrRunTable(kFaxBlackCodes);
  const int32_t w = out.Width();
  if (w == 0) return 0;
  MmrBits bits(data);
  // Changing elements of the reference and the coding line: positions where the colour
  // changes, the first to black; two sentinels at the width end the list.
  std::vector<int32_t> reference{w, w};
  std::vector<int32_t> coding;
  coding.reserve(size_t(w) + 4);
  for (int32_t y = 0; y < out.Height(); ++y) {
    if (bits.AtEnd()) break;
    coding.clear();
    // The row starts just before its first pixel, so that a change at column 0 of the reference
    // line still counts as lying to the right.
    int32_t a0 = -1;
    int colour = 0;
    size_t i = 0;
    bool ended = false;
    while (a0 < w) {
      // b1: the first change on the reference line right of a0 to the other colour.
      while (i > 0 && reference[i - 1] > a0) --i;
      while (reference[i] <= a0 && reference[i] < w) ++i;
      // Even entries of the reference are changes to black, odd ones changes to white, so the
      // index must match the current colour. With changes at 3 and 8, a0 = 5 and colour white, the
      // scan stops at 8, a change to white, and this step moves on to the width.
      if ((i & 1) != size_t(colour)) ++i;
      if (i >= reference.size()) i = reference.size() - 1;
      const int32_t b1 = reference[i];
      const int32_t b2 = i + 1 < reference.size() ? reference[i + 1] : w;
      const uint32_t peek = bits.Peek(7);
      const int32_t start = std::max(a0, 0);
      // Seven bits are enough for the longest mode code. Each test compares the leading bits of
      // one code, zeros included, so no two can match the same input. Every mode uses up at least
      // one bit, so the loop ends even when a0 stands still.
      if (peek >> 6 == 1) {  // V0
        bits.Skip(1);
        coding.push_back(std::min(b1, w));
        a0 = b1;
        colour ^= 1;
      } else if (peek >> 4 == 1) {  // horizontal
        bits.Skip(3);
        // Two explicit runs, first in the current colour and then in the other, so the colour is
        // the same afterwards. Should the first be bad, the second is not read.
        const int32_t r1 = ReadMmrRun(bits, colour ? black : white);
        const int32_t r2 = r1 < 0 ? -1 : ReadMmrRun(bits, colour ? white : black);
        if (r1 < 0 || r2 < 0) {
          ended = true;
          break;
        }
        const int32_t a1 = std::min(start + r1, w);
        const int32_t a2 = std::min(a1 + r2, w);
        coding.push_back(a1);
        coding.push_back(a2);
        a0 = a2;
      } else if (peek >> 3 == 1) {  // pass
        bits.Skip(4);
        // Moves past a pair of changes on the reference line that has no counterpart here. No
        // change is recorded and the colour stays, so the current run simply continues.
        a0 = b2;
        if (a0 >= w) a0 = w;
      } else {
        int32_t delta;
        int length;
        if (peek >> 4 == 3) {
          delta = 1, length = 3;
        } else if (peek >> 4 == 2) {
          delta = -1, length = 3;
        } else if (peek >> 1 == 3) {
          delta = 2, length = 6;
        } else if (peek >> 1 == 2) {
          delta = -2, length = 6;
        } else if (peek == 3) {
          delta = 3, length = 7;
        } else if (peek == 2) {
          delta = -3, length = 7;
        } else {
          ended = true;  // end of block, an extension or the end of the data
          break;
        }
        bits.Skip(length);
        // A damaged code could put the change before the current position or beyond the row; the
        // clamp prevents both. With b1 at 0, a step of -1 stays at 0.
        const int32_t a1 = std::clamp(b1 + delta, start, w);
        coding.push_back(a1);
        a0 = a1;
        colour ^= 1;
      }
    }
    if (ended) {
      // An end-of-block code (two end-of-line codes) is used up with the data.
      if (bits.Peek(24) == 0x001001) bits.Skip(24);
      // Leaves before the row is drawn, so a row that was cut short stays white while the finished
      // ones above it are kept.
      break;
    }
    // The real changes (two at one place cancel, none at the width or past it) are the
    // next reference line; the row's black spans run between them.
    reference.clear();
    int32_t last = 0;
    for (const int32_t change : coding) {
      // Limiting each change to the one before keeps the list in ascending order, which the search
      // for b1 and the span filling rely on. It also means that once one change reaches the width,
      // none of the later ones can matter.
      const int32_t at = std::clamp(change, last, w);
      if (at >= w) break;
      if (!reference.empty() && reference.back() == at)
        reference.pop_back();
      else
        reference.push_back(at);
      last = at;
    }
    uint8_t* row = out.Row(y);
    // Entries are taken in pairs, change to black and change to white. An odd count means that the
    // last black span runs to the right edge.
    for (size_t k = 0; k < reference.size(); k += 2)
      FillMmrSpan(row, reference[k], k + 1 < reference.size() ? reference[k + 1] : w);
    // The two sentinels stop the search for b1 without a separate bounds test and give a row with
    // no changes a b1 and b2 at the width.
    reference.push_back(w);
    reference.push_back(w);
  }
  // When all rows were decoded, an end-of-block code may still follow. It is skipped so that the
  // returned size includes it.
  if (bits.Peek(24) == 0x001001) bits.Skip(24);
  return bits.BytesUsed();
}

}  // namespace qv::platform::imaging::jbig2
