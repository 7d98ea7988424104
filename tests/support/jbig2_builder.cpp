// The small JBIG2 encoder of the decoding tests: the arithmetic coder, integer and
// symbol-ID coding, Huffman coding over the standard tables and custom ones, and the
// segments of every region and dictionary kind.
#include "tests/support/jbig2_builder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "tests/support/fax_encoder.h"

namespace qv::test {

namespace {

// --- The arithmetic coder ------------------------------------------------------------------

struct TestQe {
  // Width of the less probable symbol's share of the interval, subtracted from the 16-bit interval
  // register.
  uint16_t Qe;
  // The state to move to after a more probable symbol, taken only when that symbol made the
  // interval renormalize.
  uint8_t Nmps;
  uint8_t Nlps;
  // When 1, a less probable symbol also swaps which bit value counts as the probable one.
  uint8_t Switch;
};

constexpr TestQe kTestQe[47] = {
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

// One adaptive context: its state in kTestQe and the bit it currently expects. A new one expects 0
// from state 0, and a decoder has to start the same way to stay in step.
struct TestCx {
  uint8_t I = 0;
  uint8_t Mps = 0;
};

// The MQ arithmetic encoder. Each decision narrows the interval that starts at c_ and is a_ wide;
// leading bits of c_ leave through ByteOut. The contexts belong to the caller, so several encoders
// can work on the same statistics one after another.
class TestMqEncoder {
 public:
  // A placeholder before the first real byte, because ByteOut looks at the previous byte and may
  // add a carry to it. No carry reaches this one: c_ + a_ starts at 0x8000 and at most doubles
  // with each of the first 12 shifts, so c_ is still below 0x8000000 then.
  TestMqEncoder() { bytes_.push_back(0); }

  // The improbable symbol owns the lower Qe of the interval and the probable one the rest, unless
  // the rest is smaller; then they trade places. For a new encoder and context with d = 0, a_
  // becomes 0x8000 - 0x5601 = 0x29FF, which is below Qe, so a_ is set to 0x5601 and c_ stays. The
  // context moves to state 1, and one shift makes a_ 0xAC02.
  void Encode(TestCx& cx, int d) {
    const TestQe& e = kTestQe[cx.I];
    if (d == cx.Mps) {
      a_ -= e.Qe;
      if ((a_ & 0x8000) == 0) {
        if (a_ < e.Qe)
          a_ = e.Qe;
        else
          c_ += e.Qe;
        cx.I = e.Nmps;
        Renormalize();
      } else {
        // The interval is still at least 0x8000 wide, so neither a shift nor a change of state is
        // due.
        c_ += e.Qe;
      }
    } else {
      a_ -= e.Qe;
      if (a_ < e.Qe)
        c_ += e.Qe;
      else
        a_ = e.Qe;
      if (e.Switch) cx.Mps = uint8_t(1 - cx.Mps);
      cx.I = e.Nlps;
      Renormalize();
    }
  }

  // Flushes the registers and ends the data with the marker bytes 0xFF 0xAC. It uses up the
  // coder's state, so it must be the last call.
  std::vector<uint8_t> Finish() {
    const uint32_t temp = c_ + a_;
    // Picks a value inside the final interval with as many trailing ones as possible. With nothing
    // coded, c_ = 0 and a_ = 0x8000: 0xFFFF is not below 0x8000, so 0x8000 comes off and 0x7FFF
    // remains.
    c_ |= 0xFFFF;
    if (c_ >= temp) c_ -= 0x8000;
    c_ <<= ct_;
    ByteOut();
    // ByteOut has just set ct_ anew to 7 or 8, so this shift may differ from the first.
    c_ <<= ct_;
    ByteOut();
    // Leaves out the constructor's placeholder byte.
    std::vector<uint8_t> out(bytes_.begin() + 1, bytes_.end());
    out.push_back(0xFF);
    out.push_back(0xAC);
    return out;
  }

 private:
  // Callers arrive with a_ below 0x8000, so at least one shift is needed, hence the do loop. Each
  // doubling uses up one of the ct_ shifts left before a byte is due.
  void Renormalize() {
    do {
      a_ <<= 1;
      c_ <<= 1;
      if (--ct_ == 0) ByteOut();
    } while ((a_ & 0x8000) == 0);
  }
  // Moves eight bits of c_ to the output. Bit 27 (0x8000000) is a carry, which belongs to the byte
  // already written; that byte is the last in bytes_ and can still take it, unless it is 0xFF.
  void ByteOut() {
    uint8_t& b = bytes_.back();
    if (b == 0xFF) {
      Stuff();
    } else if (c_ < 0x8000000) {
      bytes_.push_back(uint8_t(c_ >> 19));
      c_ &= 0x7FFFF;
      ct_ = 8;
    } else {
      ++b;
      if (b == 0xFF) {
        // The carry has just been added to the previous byte and must not be output a second time.
        // That byte is now 0xFF, so the next one has to be a stuffed one.
        c_ &= 0x7FFFFFF;
        Stuff();
      } else {
        bytes_.push_back(uint8_t(c_ >> 19));
        c_ &= 0x7FFFF;
        ct_ = 8;
      }
    }
  }
  // After a 0xFF the next byte takes seven new bits and keeps its top bit for a later carry, which
  // could not pass through the 0xFF. Hence the shift by 20 in place of 19, and 7 shifts until the
  // next byte.
  void Stuff() {
    bytes_.push_back(uint8_t(c_ >> 20));
    c_ &= 0xFFFFF;
    ct_ = 7;
  }

  uint32_t a_ = 0x8000;
  uint32_t c_ = 0;
  int ct_ = 12;
  std::vector<uint8_t> bytes_;
};

struct TestIntCx {
  // Indexed by the bits of the number coded so far behind a leading 1, so index 0 stays unused.
  TestCx Cx[512];
};

// Codes a sign bit, a prefix that picks one of six magnitude ranges, and the offset inside that
// range. For -25 the magnitude 25 lies in 20 to 83: sign 1, prefix 1 1 0, then 25 - 20 = 5 in six
// bits.
void EncodeTestInt(TestMqEncoder& mq, TestIntCx& cx, int64_t value, bool oob = false) {
  uint32_t prev = 1;
  auto bit = [&](int d) {
    mq.Encode(cx.Cx[prev], d);
    // The context grows up to nine bits; from then on it keeps the latest eight bits under a fixed
    // leading 1, so the index stays within 256 to 511.
    prev = prev < 256 ? (prev << 1) | uint32_t(d) : (((prev << 1) | uint32_t(d)) & 511) | 256;
  };
  auto bits = [&](uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) bit(int((v >> i) & 1));
  };
  // Out of band is coded as minus zero: sign 1, the smallest range, magnitude 0. An ordinary 0 has
  // sign 0, so the two cannot be confused.
  if (oob) {
    bit(1);
    bit(0);
    bits(0, 2);
    return;
  }
  const uint64_t m = uint64_t(value < 0 ? -value : value);
  bit(value < 0);
  if (m < 4) {
    bit(0), bits(m, 2);
  } else if (m < 20) {
    bit(1), bit(0), bits(m - 4, 4);
  } else if (m < 84) {
    bit(1), bit(1), bit(0), bits(m - 20, 6);
  } else if (m < 340) {
    bit(1), bit(1), bit(1), bit(0), bits(m - 84, 8);
  } else if (m < 4436) {
    bit(1), bit(1), bit(1), bit(1), bit(0), bits(m - 340, 12);
  } else {
    bit(1), bit(1), bit(1), bit(1), bit(1), bits(m - 4436, 32);
  }
}

struct TestIdCx {
  int32_t Length = 0;
  std::vector<TestCx> Cx;
  // The contexts form a binary tree over the ID's bits, numbered from 1, so 2^length entries cover
  // each prefix. A length of 0, as with a single symbol, codes nothing. IDs must fit in the
  // length, since higher bits are not coded.
  explicit TestIdCx(int32_t length) : Length(length), Cx(size_t{1} << length) {}
  void Encode(TestMqEncoder& mq, uint32_t id) {
    uint32_t prev = 1;
    for (int i = Length - 1; i >= 0; --i) {
      const int d = int((id >> i) & 1);
      mq.Encode(Cx[prev], d);
      prev = (prev << 1) | uint32_t(d);
    }
  }
};

// The least number of bits that tells n values apart: 5 gives 3, while 0 and 1 both give 0.
int32_t TestCeilLog2(uint64_t n) {
  int32_t b = 0;
  while ((uint64_t{1} << b) < n) ++b;
  return b;
}

// --- Generic and refinement coding ---------------------------------------------------------

struct Offset {
  int32_t X;
  int32_t Y;
};

// The template's pixels, most significant first.
std::vector<Offset> GenericTemplatePixels(int32_t t, const std::array<int32_t, 8>& at) {
  // The adaptive pixels as x, y pairs. Template 0 uses all four, the other templates just the
  // first.
  const Offset a1{at[0], at[1]}, a2{at[2], at[3]}, a3{at[4], at[5]}, a4{at[6], at[7]};
  switch (t) {
    case 0:
      // The order of the pixels fixes each context's number, and a decoder must build the same
      // one. The lists hold 16, 13, 10 and 10 pixels, which gives the context counts in
      // EncodeGenericPixels.
      return {a4,      {-1, -2}, {0, -2}, {1, -2}, a3,      a2,      {-2, -1}, {-1, -1},
              {0, -1}, {1, -1},  {2, -1}, a1,      {-4, 0}, {-3, 0}, {-2, 0},  {-1, 0}};
    case 1:
      return {{-1, -2}, {0, -2}, {1, -2}, {2, -2}, {-2, -1}, {-1, -1}, {0, -1},
              {1, -1},  {2, -1}, a1,      {-3, 0}, {-2, 0},  {-1, 0}};
    case 2:
      return {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {-1, -1},
              {0, -1},  {1, -1}, a1,      {-2, 0},  {-1, 0}};
    default:
      return {{-3, -1}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1},
              a1,       {-4, 0},  {-3, 0},  {-2, 0}, {-1, 0}};
  }
}

// By template, the context that codes a row's typical-prediction bit. It lies in the same array as
// the pixel contexts, so pixels with that neighbourhood share its statistics.
constexpr uint32_t kTestSltp[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

// Codes the image row by row, each pixel in the context of pixels already coded above it and to
// its left. The contexts are sized on the first call and kept by the caller, so statistics carry
// over from one image to the next; calls that share them must use the same template.
void EncodeGenericPixels(TestMqEncoder& mq, std::vector<TestCx>& cx, const Jbig2TestImage& image,
                         int32_t t, bool tpgdon, const std::array<int32_t, 8>& at,
                         const Jbig2TestImage* skip = nullptr) {
  if (cx.empty()) cx.resize(t == 0 ? 65536 : t == 1 ? 8192 : 1024);
  const std::vector<Offset> pixels = GenericTemplatePixels(t, at);
  int ltp = 0;
  for (int32_t y = 0; y < image.Height; ++y) {
    if (tpgdon) {
      bool same = true;
      for (int32_t x = 0; x < image.Width && same; ++x)
        same = image.Get(x, y) == image.Get(x, y - 1);
      const int typical = same ? 1 : 0;
      // What is coded is whether the state changed since the row before, not the state itself.
      // Rows that are same, same, different give typical 1, 1, 0 and code 1, 0, 1.
      mq.Encode(cx[kTestSltp[t]], typical ^ ltp);
      ltp = typical;
      // A row equal to the one above needs no pixels; the decoder repeats the row above.
      if (typical) continue;
    }
    for (int32_t x = 0; x < image.Width; ++x) {
      // A skipped pixel is not coded, yet its value still enters its neighbours' contexts, so the
      // image must hold there what a decoder assumes. Jbig2HalftoneRegion leaves such pixels 0.
      if (skip && skip->Get(x, y)) continue;
      uint32_t context = 0;
      for (const Offset& o : pixels)
        context = (context << 1) | uint32_t(image.Get(x + o.X, y + o.Y));
      mq.Encode(cx[context], image.Get(x, y));
    }
  }
}

struct RefinementCoding {
  int32_t Template = 0;
  bool TypicalPrediction = false;
  // The adaptive pixels of template 0: the first pair is an offset in the image, the second in the
  // reference.
  std::array<int32_t, 4> At = {-1, -1, -1, -1};
  // Where the reference's origin lies in the image: with Dx = 2, image column 5 is compared with
  // reference column 3.
  int32_t Dx = 0;
  int32_t Dy = 0;
};

// Codes an image as changes to a reference: each context joins pixels of the image already coded
// with pixels of the reference around the same place. As in EncodeGenericPixels, the contexts stay
// with the caller and must be used with one template.
void EncodeRefinementPixels(TestMqEncoder& mq, std::vector<TestCx>& cx, const Jbig2TestImage& image,
                            const Jbig2TestImage& reference, const RefinementCoding& r) {
  // Template 0 joins 4 image and 9 reference pixels, 13 bits or 8192 contexts; the other one 4 and
  // 6, 10 bits or 1024.
  if (cx.empty()) cx.resize(r.Template == 0 ? 8192 : 1024);
  // Most significant first: the image's pixels, then the reference's.
  std::vector<Offset> refPixels, curPixels;
  if (r.Template == 0) {
    refPixels = {
        {r.At[2], r.At[3]}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    curPixels = {{r.At[0], r.At[1]}, {0, -1}, {1, -1}, {-1, 0}};
  } else {
    refPixels = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
    curPixels = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}};
  }
  auto ref = [&](int32_t x, int32_t y) { return reference.Get(x - r.Dx, y - r.Dy); };
  // Whether the 3 x 3 reference pixels around a place are all alike; `value` is set only when they
  // are.
  auto uniform = [&](int32_t x, int32_t y, int& value) {
    const int v = ref(x, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (ref(x + dx, y + dy) != v) return false;
    value = v;
    return true;
  };
  int ltp = 0;
  for (int32_t y = 0; y < image.Height; ++y) {
    int typical = 0;
    if (r.TypicalPrediction) {
      // A row is typical when every pixel over a uniform part of the reference has that part's
      // value. One pixel that differs makes the whole row untypical.
      typical = 1;
      for (int32_t x = 0; x < image.Width && typical; ++x) {
        int v;
        if (uniform(x, y, v) && v != image.Get(x, y)) typical = 0;
      }
      // The context in which, of all its pixels, just the reference pixel at the same place is
      // set: bit 4 of the 13, or bit 3 of the 10. The bit coded is again the change from the row
      // before.
      mq.Encode(cx[r.Template == 0 ? 0x0010 : 0x0008], typical ^ ltp);
      ltp = typical;
    }
    for (int32_t x = 0; x < image.Width; ++x) {
      int v;
      // The decoder can tell these pixels from the reference alone, so they are left out.
      if (typical && uniform(x, y, v)) continue;
      uint32_t context = 0;
      for (const Offset& o : curPixels)
        context = (context << 1) | uint32_t(image.Get(x + o.X, y + o.Y));
      for (const Offset& o : refPixels) context = (context << 1) | uint32_t(ref(x + o.X, y + o.Y));
      mq.Encode(cx[context], image.Get(x, y));
    }
  }
}

// --- Huffman coding ------------------------------------------------------------------------

struct TestLine {
  // Length of the line's code in bits; 0 keeps the line without a code.
  int32_t Prefix;
  // How many bits follow the code to give the offset from Low.
  int32_t Range;
  // The line's first value, or for a lower line its highest one, from which the offset counts
  // downwards.
  int64_t Low;
  int Kind;  // 0 normal, 1 lower, 2 upper, 3 out of band
};

class BitWriter {
 public:
  // Writes the low `count` bits, highest first. In an empty writer, 5 in three bits gives the byte
  // 0xA0.
  void Bits(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (bit_ == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= uint8_t(0x80 >> bit_);
      bit_ = (bit_ + 1) & 7;
    }
  }
  // Bit position 0 makes the next Bits call open a new byte; the unused bits of the last byte stay
  // 0.
  void Align() { bit_ = 0; }
  void Bytes(const std::vector<uint8_t>& bytes) {
    Align();
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t>& Out() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int bit_ = 0;
};

class TestHuffman {
 public:
  // Gives the lines canonical prefix codes: shorter codes first and, within one length, in the
  // order of the lines. Prefix lengths 1, 2, 3, 3 get the codes 0, 10, 110 and 111. Order
  // therefore matters in every table, and a decoder needs nothing but the lengths.
  explicit TestHuffman(std::vector<TestLine> lines) : lines_(std::move(lines)) {
    int maxLength = 0;
    for (const TestLine& l : lines_) maxLength = std::max(maxLength, l.Prefix);
    std::vector<uint32_t> count(size_t(maxLength) + 2, 0);
    for (const TestLine& l : lines_)
      if (l.Prefix) ++count[size_t(l.Prefix)];
    codes_.assign(lines_.size(), 0);
    uint32_t first = 0;
    for (int length = 1; length <= maxLength; ++length) {
      // Moves past the codes of the length before and appends a bit: after one code of length 1
      // the codes of length 2 start at (0 + 1) << 1 = 2, those of length 3 at (2 + 1) << 1 = 6.
      first = (first + count[size_t(length - 1)] * (length > 1)) << 1;
      uint32_t code = first;
      for (size_t k = 0; k < lines_.size(); ++k)
        if (lines_[k].Prefix == length) codes_[k] = code++;
    }
  }
  // Looks for a bounded line first and then for an open-ended one. In table 1 the value 20 falls
  // in the line from 16 with 8 range bits: code 10, then 4 in eight bits. A value that no line
  // covers throws std::logic_error, which tells a test that its input does not suit the table.
  void Encode(BitWriter& w, int64_t value) const {
    for (size_t k = 0; k < lines_.size(); ++k) {
      const TestLine& l = lines_[k];
      if (l.Kind == 0 && l.Prefix && value >= l.Low && value < l.Low + (int64_t{1} << l.Range)) {
        w.Bits(codes_[k], l.Prefix);
        w.Bits(uint64_t(value - l.Low), l.Range);
        return;
      }
    }
    for (size_t k = 0; k < lines_.size(); ++k) {
      const TestLine& l = lines_[k];
      // Open-ended lines write the distance from their bound in 32 bits. In table 6, -3000 is
      // written as -2049 + 3000 = 951 after the lower line's code.
      if (l.Kind == 1 && value <= l.Low) {
        w.Bits(codes_[k], l.Prefix);
        w.Bits(uint64_t(l.Low - value), 32);
        return;
      }
      if (l.Kind == 2 && value >= l.Low) {
        w.Bits(codes_[k], l.Prefix);
        w.Bits(uint64_t(value - l.Low), 32);
        return;
      }
    }
    throw std::logic_error("value outside the Huffman table");
  }
  void EncodeOob(BitWriter& w) const {
    for (size_t k = 0; k < lines_.size(); ++k)
      if (lines_[k].Kind == 3) return w.Bits(codes_[k], lines_[k].Prefix);
    throw std::logic_error("the table has no out-of-band value");
  }

 private:
  std::vector<TestLine> lines_;
  std::vector<uint32_t> codes_;
};

// Built once, on the first call, and kept for the life of the program, so callers may hold
// pointers to the tables. A number that is not in the map throws std::out_of_range.
const TestHuffman& TestTable(int number) {
  static const std::map<int, TestHuffman> tables = [] {
    std::map<int, TestHuffman> t;
    t.emplace(1, TestHuffman({{1, 4, 0, 0}, {2, 8, 16, 0}, {3, 16, 272, 0}, {3, 32, 65808, 2}}));
    t.emplace(2, TestHuffman({{1, 0, 0, 0},
                              {2, 0, 1, 0},
                              {3, 0, 2, 0},
                              {4, 3, 3, 0},
                              {5, 6, 11, 0},
                              {6, 32, 75, 2},
                              {6, 0, 0, 3}}));
    t.emplace(4, TestHuffman({{1, 0, 1, 0},
                              {2, 0, 2, 0},
                              {3, 0, 3, 0},
                              {4, 3, 4, 0},
                              {5, 6, 12, 0},
                              {5, 32, 76, 2}}));
    t.emplace(6, TestHuffman({{5, 10, -2048, 0},
                              {4, 9, -1024, 0},
                              {4, 8, -512, 0},
                              {4, 7, -256, 0},
                              {5, 6, -128, 0},
                              {5, 5, -64, 0},
                              {4, 5, -32, 0},
                              {2, 7, 0, 0},
                              {3, 7, 128, 0},
                              {3, 8, 256, 0},
                              {4, 9, 512, 0},
                              {4, 10, 1024, 0},
                              {6, 32, -2049, 1},
                              {6, 32, 2048, 2}}));
    t.emplace(8, TestHuffman({{8, 3, -15, 0}, {9, 1, -7, 0},   {8, 1, -5, 0},   {9, 0, -3, 0},
                              {7, 0, -2, 0},  {4, 0, -1, 0},   {2, 1, 0, 0},    {5, 0, 2, 0},
                              {6, 0, 3, 0},   {3, 4, 4, 0},    {6, 1, 20, 0},   {4, 4, 22, 0},
                              {4, 5, 38, 0},  {5, 6, 70, 0},   {5, 7, 134, 0},  {6, 7, 262, 0},
                              {7, 8, 390, 0}, {6, 10, 646, 0}, {9, 32, -16, 1}, {9, 32, 1670, 2},
                              {2, 0, 0, 3}}));
    t.emplace(11, TestHuffman({{1, 0, 1, 0},
                               {2, 1, 2, 0},
                               {4, 0, 4, 0},
                               {4, 1, 5, 0},
                               {5, 1, 7, 0},
                               {5, 2, 9, 0},
                               {6, 2, 13, 0},
                               {7, 2, 17, 0},
                               {7, 3, 21, 0},
                               {7, 4, 29, 0},
                               {7, 5, 45, 0},
                               {7, 6, 77, 0},
                               {7, 32, 141, 2}}));
    t.emplace(
        14, TestHuffman({{3, 0, -2, 0}, {3, 0, -1, 0}, {1, 0, 0, 0}, {3, 0, 1, 0}, {3, 0, 2, 0}}));
    t.emplace(15, TestHuffman({{7, 4, -24, 0},
                               {6, 2, -8, 0},
                               {5, 1, -4, 0},
                               {4, 0, -2, 0},
                               {3, 0, -1, 0},
                               {1, 0, 0, 0},
                               {3, 0, 1, 0},
                               {4, 0, 2, 0},
                               {5, 1, 3, 0},
                               {6, 2, 5, 0},
                               {7, 4, 9, 0},
                               {7, 32, -25, 1},
                               {7, 32, 25, 2}}));
    return t;
  }();
  return tables.at(number);
}

// The lines of a custom table and the segment's parameters.
struct CustomTable {
  std::vector<TestLine> Lines;
  // Width of the field in which the table segment stores each prefix length; RangeBits is the same
  // for range lengths.
  int PrefixBits = 0;
  int RangeBits = 0;
};

// Covers low up to, but not including, high with lines of equal size, then adds a lower and an
// upper line, all with codes of one length. For -100, 400 and 4 the step is 16, which gives 32
// lines; 34 codes need 6 bits, and both field widths come out as 3. The last bounded line covers
// 396 to 411, and Encode prefers it to the upper line for 400 to 411.
CustomTable MakeCustomTable(int32_t low, int32_t high, int32_t rangeLength) {
  CustomTable t;
  const int64_t step = int64_t{1} << rangeLength;
  const int64_t count = (int64_t{high} - low + step - 1) / step;
  const int32_t prefix = TestCeilLog2(uint64_t(count) + 2);
  for (int64_t k = 0; k < count; ++k) t.Lines.push_back({prefix, rangeLength, low + k * step, 0});
  t.Lines.push_back({prefix, 32, int64_t{low} - 1, 1});
  t.Lines.push_back({prefix, 32, high, 2});
  t.PrefixBits = std::max(1, TestCeilLog2(uint64_t(prefix) + 1));
  t.RangeBits = std::max(1, TestCeilLog2(uint64_t(rangeLength) + 1));
  return t;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  AppendBigEndian32(out, v);
}

void AppendU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// `count` is the number of coordinates, two per pixel. Each becomes a signed byte, so -1 is
// written as 0xFF.
void AppendAt(std::vector<uint8_t>& out, const int32_t* at, int count) {
  for (int k = 0; k < count; ++k) out.push_back(uint8_t(int8_t(at[k])));
}

std::vector<uint8_t> EncodeMmr(const Jbig2TestImage& image) {
  // An empty image has no strip to encode, so it gives no bytes.
  if (image.Width == 0 || image.Height == 0) return {};
  return EncodeFax(image.PackedRows(), image.Width, image.Height, FaxCoding::Group4);
}

// --- Text regions --------------------------------------------------------------------------

// The contexts a text region codes with; a symbol dictionary that aggregates shares one.
struct TestTextCx {
  // Each kind of number has contexts of its own, so that its statistics do not mix with the
  // others'.
  TestIntCx Dt, Fs, Ds, It, Ri, Rdw, Rdh, Rdx, Rdy;
  // Must be set before arithmetic coding, because its size depends on the number of symbols.
  // Huffman coding does not touch it.
  std::unique_ptr<TestIdCx> Id;
  std::vector<TestCx> Refinement;
};

struct TextCoding {
  bool Huffman = false;
  bool Refine = false;
  int32_t LogStrips = 0;
  // The corner an instance's position refers to, as EncodeTextInstances reads it: 0 and 2 are at
  // the bottom, 2 and 3 at the right, and 1 is the top left.
  int32_t RefCorner = 1;
  bool Transposed = false;
  int32_t DsOffset = 0;
  int32_t RefinementTemplate = 0;
  // Used for Huffman coding alone; the arithmetic coder takes the length from TestTextCx::Id.
  int32_t SymbolCodeLength = 0;
  // Huffman tables.
  const TestHuffman* Fs = nullptr;
  // The tables are borrowed and must outlive the call. They are read only when Huffman is set.
  const TestHuffman* Ds = nullptr;
  const TestHuffman* Dt = nullptr;
  const TestHuffman* Rd = nullptr;
  const TestHuffman* Rsize = nullptr;
};

// Sorts the instances into strips and codes each strip as a step from the one before, the first
// position, then the gaps between instances, closed by an out-of-band value. Arithmetic coding
// needs `mq` and `cx.Id`, Huffman coding needs `w` and the tables; the other pointer may be null.
// The number of instances is not written, so the caller has to give it.
void EncodeTextInstances(const TextCoding& c, const std::vector<Jbig2TestImage>& symbols,
                         std::vector<Jbig2TestInstance> instances, TestMqEncoder* mq,
                         TestTextCx& cx, BitWriter* w) {
  const int64_t strips = int64_t{1} << c.LogStrips;
  struct Placed {
    Jbig2TestInstance I;
    int64_t S, T, Extent;
  };
  std::vector<Placed> placed;
  for (const Jbig2TestInstance& i : instances) {
    // A refined instance has the size of its own picture, not of the symbol it starts from.
    const Jbig2TestImage& image = i.Refined ? *i.Refined : symbols.at(i.Symbol);
    const bool right = c.RefCorner == 2 || c.RefCorner == 3;
    const bool bottom = c.RefCorner == 0 || c.RefCorner == 2;
    Placed p{i, 0, 0, 0};
    if (!c.Transposed) {
      p.S = i.X;
      // S runs along the text and T across it. A symbol 10 rows high at Y = 20 has T = 29 for a
      // bottom corner and 20 for a top one.
      p.T = i.Y + (bottom ? image.Height - 1 : 0);
      p.Extent = image.Width;
    } else {
      p.S = i.Y;
      p.T = i.X + (right ? image.Width - 1 : 0);
      p.Extent = image.Height;
    }
    placed.push_back(p);
  }
  // Division rounded down for negative positions too: with strips of 4, T = -1 belongs to strip
  // -1, where plain division would say 0.
  auto strip = [&](int64_t t) { return t >= 0 ? t / strips : -((-t + strips - 1) / strips); };
  std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
    // Within a strip S alone decides the order, since each instance's T is coded separately. The
    // stable sort keeps instances with equal S in the caller's order.
    return strip(a.T) != strip(b.T) ? strip(a.T) < strip(b.T) : a.S < b.S;
  });
  auto integer = [&](TestIntCx& ctx, const TestHuffman* table, int64_t v) {
    if (c.Huffman)
      table->Encode(*w, v);
    else
      EncodeTestInt(*mq, ctx, v);
  };
  auto oob = [&](TestIntCx& ctx, const TestHuffman* table) {
    if (c.Huffman)
      table->EncodeOob(*w);
    else
      EncodeTestInt(*mq, ctx, 0, true);
  };
  // The first strip value 1 (the Huffman tables of strip steps start at 1).
  integer(cx.Dt, c.Dt, 1);
  // The value 1 just coded puts the start one strip above the region. With strips of 4, an
  // instance at T = 9 lies in the strip at 8, and its step is (8 + 4) / 4 = 3.
  int64_t stripT = -strips;
  int64_t firstS = 0;
  size_t k = 0;
  while (k < placed.size()) {
    const int64_t s = strip(placed[k].T) * strips;
    integer(cx.Dt, c.Dt, (s - stripT) / strips);
    stripT = s;
    int64_t curS = 0;
    bool first = true;
    while (k < placed.size() && strip(placed[k].T) * strips == stripT) {
      const Placed& p = placed[k];
      if (first) {
        // Measured from the first instance of the previous strip, not from that strip's end.
        integer(cx.Fs, c.Fs, p.S - firstS);
        firstS = p.S;
        first = false;
      } else {
        // Measured from the last column of the previous instance. One at S = 3 that is 5 wide ends
        // at 7, so the next at 10 codes 3, less the offset that the decoder adds to every gap.
        integer(cx.Ds, c.Ds, p.S - curS - c.DsOffset);
      }
      // In strips of height 1 the strip already gives T, so nothing is coded.
      if (strips > 1) {
        if (c.Huffman)
          w->Bits(uint64_t(p.T - stripT), c.LogStrips);
        else
          EncodeTestInt(*mq, cx.It, p.T - stripT);
      }
      if (c.Huffman)
        w->Bits(p.I.Symbol, c.SymbolCodeLength);
      else
        cx.Id->Encode(*mq, p.I.Symbol);
      if (c.Refine) {
        if (c.Huffman)
          w->Bits(p.I.Refined ? 1 : 0, 1);
        else
          EncodeTestInt(*mq, cx.Ri, p.I.Refined ? 1 : 0);
      }
      if (p.I.Refined) {
        const Jbig2TestImage& base = symbols.at(p.I.Symbol);
        const int64_t rdw = p.I.Refined->Width - base.Width;
        const int64_t rdh = p.I.Refined->Height - base.Height;
        integer(cx.Rdw, c.Rd, rdw);
        integer(cx.Rdh, c.Rd, rdh);
        integer(cx.Rdx, c.Rd, p.I.RefineDx);
        integer(cx.Rdy, c.Rd, p.I.RefineDy);
        RefinementCoding r;
        r.Template = c.RefinementTemplate;
        // The decoder places the reference by half the difference in size plus the coded offset,
        // so the encoder must do the same. The shift rounds down: a difference of 3 gives 1, and
        // -3 gives -2.
        r.Dx = int32_t((rdw >> 1) + p.I.RefineDx);
        r.Dy = int32_t((rdh >> 1) + p.I.RefineDy);
        if (c.Huffman) {
          // Huffman data holds each refinement as an arithmetic stream of its own, on a byte
          // boundary with its size in front, hence a new encoder here. The contexts in
          // `cx.Refinement` still carry on between instances.
          TestMqEncoder local;
          EncodeRefinementPixels(local, cx.Refinement, *p.I.Refined, base, r);
          const std::vector<uint8_t> bytes = local.Finish();
          c.Rsize->Encode(*w, int64_t(bytes.size()));
          w->Bytes(bytes);
        } else {
          EncodeRefinementPixels(*mq, cx.Refinement, *p.I.Refined, base, r);
        }
      }
      curS = p.S + p.Extent - 1;
      ++k;
    }
    oob(cx.Ds, c.Ds);
  }
}

}  // namespace

// --- Images and segments -------------------------------------------------------------------

std::vector<uint8_t> Jbig2TestImage::PackedRows() const {
  const size_t stride = (size_t(Width) + 7) / 8;
  std::vector<uint8_t> rows(stride * size_t(Height), 0);
  // Sets the highest bit for the leftmost pixel: column 10 is bit 0x20 of the row's second byte.
  // Bits past the width stay 0.
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x)
      if (Get(x, y)) rows[size_t(y) * stride + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  return rows;
}

Jbig2TestImage Jbig2TestImage::Crop(int32_t x, int32_t y, int32_t width, int32_t height) const {
  Jbig2TestImage out(width, height);
  for (int32_t j = 0; j < height; ++j)
    for (int32_t i = 0; i < width; ++i) out.Set(i, j, Get(x + i, y + j));
  return out;
}

Jbig2TestImage MakeJbig2TestImage(int32_t width, int32_t height, uint32_t seed) {
  Jbig2TestImage image(width, height);
  uint32_t state = seed * 2654435761u + 1;
  // Gives a number below n, or 0 when n is 0. The lowest eight bits are dropped because they
  // repeat after short periods in a generator of this kind.
  auto next = [&](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return n ? (state >> 8) % n : 0;
  };
  // Lines of "letters": small rings, bars and dots, like scanned text.
  for (int32_t line = 4; line + 12 < height; line += 16)
    for (int32_t x = 3; x + 10 < width;) {
      const uint32_t kind = next(4);
      // Widths of 4 to 8 pixels; the loop's limit of x + 10 keeps the widest letter inside the
      // image.
      const int32_t w = 4 + int32_t(next(5));
      for (int32_t j = 0; j < 10; ++j)
        for (int32_t i = 0; i < w; ++i) {
          bool on = false;
          if (kind == 0) on = i == 0 || i == w - 1 || j == 0 || j == 9;
          if (kind == 1) on = i < 2 || j == 4;
          if (kind == 2) on = (i - w / 2) * (i - w / 2) + (j - 5) * (j - 5) < 9;
          if (kind == 3) on = j > 6 && i % 2 == 0;
          if (on) image.Set(x + i, line + j, 1);
        }
      // Leaves 2 to 5 empty columns, which Jbig2LetterSymbols relies on to separate the letters.
      x += w + 2 + int32_t(next(4));
    }
  // One stray dot for every 400 pixels, so 160 x 20 gets 8. Dots may fall on or between the
  // letters.
  for (int k = 0; k < width * height / 400; ++k)
    image.Set(int32_t(next(uint32_t(width))), int32_t(next(uint32_t(height))), 1);
  return image;
}

std::vector<uint8_t> SerializeJbig2Segments(const std::vector<Jbig2TestSegment>& segments) {
  std::vector<uint8_t> out;
  for (const Jbig2TestSegment& s : segments) {
    AppendU32(out, s.Number);
    // Bit 0x40 announces a page number of four bytes, so it must follow the same test as the page
    // field below.
    out.push_back(uint8_t(s.Type | (s.Page > 255 ? 0x40 : 0)));
    if (s.Referred.size() <= 4) {
      // Up to four references fit as a count in the top three bits of one byte.
      out.push_back(uint8_t(s.Referred.size() << 5));
    } else {
      // The long form: a four-byte count with its top three bits set, then one flag bit per
      // reference and one more, rounded up to bytes. 5 references take one such byte, 8 take two.
      // The flags are written as 0.
      AppendU32(out, 0xE0000000u | uint32_t(s.Referred.size()));
      for (size_t k = 0; k < (s.Referred.size() + 8) / 8; ++k) out.push_back(0);
    }
    for (const uint32_t r : s.Referred) {
      // The segment's own number decides how wide its references are. That is enough as long as it
      // refers to segments with lower numbers.
      if (s.Number <= 256)
        out.push_back(uint8_t(r));
      else if (s.Number <= 65536)
        AppendU16(out, uint16_t(r));
      else
        AppendU32(out, r);
    }
    if (s.Page > 255)
      AppendU32(out, s.Page);
    else
      out.push_back(uint8_t(s.Page));
    // An unknown length is written as all ones, while the data still follows in full.
    AppendU32(out, s.UnknownLength ? 0xFFFFFFFFu : uint32_t(s.Data.size()));
    out.insert(out.end(), s.Data.begin(), s.Data.end());
  }
  return out;
}

std::vector<uint8_t> Jbig2PageStream(uint32_t width, uint32_t height,
                                     std::vector<Jbig2TestSegment> body, bool defaultBlack) {
  std::vector<Jbig2TestSegment> all;
  // The page information takes number 0 and the closing segment 99, which leaves 1 to 98 for the
  // body if the numbers are to rise. All of it belongs to page 1, so body segments should name
  // that page too.
  all.push_back({0, 48, {}, 1, Jbig2PageInformation(width, height, defaultBlack)});
  for (Jbig2TestSegment& s : body) all.push_back(std::move(s));
  all.push_back({99, 49, {}, 1, {}});
  return SerializeJbig2Segments(all);
}

// Cuts the one line of letters that fits into a 160 x 20 image at its empty columns. A letter with
// gaps inside, such as the dotted kind, yields several symbols, and a stray dot may join two
// letters. All symbols are 10 rows high, so a dictionary codes them as one height class.
std::vector<Jbig2TestImage> Jbig2LetterSymbols() {
  const Jbig2TestImage letters = MakeJbig2TestImage(160, 20, 5);
  auto columnUsed = [&](int32_t x) {
    for (int32_t y = 4; y < 14; ++y)
      if (letters.Get(x, y)) return true;
    return false;
  };
  std::vector<Jbig2TestImage> symbols;
  for (int32_t x = 0; x < 160;) {
    int32_t start = x;
    while (start < 160 && !columnUsed(start)) ++start;
    int32_t end = start;
    while (end < 160 && columnUsed(end)) ++end;
    if (end > start) symbols.push_back(letters.Crop(start, 4, end - start, 10));
    x = end + 1;
  }
  return symbols;
}

// Builds the picture a decoder should produce for instances combined by OR. X and Y are the top
// left corner here, whatever reference corner the coded region uses.
Jbig2TestImage Jbig2DrawInstances(int32_t width, int32_t height,
                                  const std::vector<Jbig2TestImage>& symbols,
                                  const std::vector<Jbig2TestInstance>& instances) {
  Jbig2TestImage out(width, height);
  for (const Jbig2TestInstance& i : instances) {
    const Jbig2TestImage& s = i.Refined ? *i.Refined : symbols[i.Symbol];
    for (int32_t y = 0; y < s.Height; ++y)
      for (int32_t x = 0; x < s.Width; ++x)
        if (s.Get(x, y)) out.Set(i.X + x, i.Y + y, 1);
  }
  return out;
}

std::vector<uint8_t> Jbig2PageInformation(uint32_t width, uint32_t height, bool defaultBlack,
                                          bool striped, uint16_t maxStripe) {
  std::vector<uint8_t> out;
  AppendU32(out, width);
  AppendU32(out, height);
  AppendU32(out, 0);
  AppendU32(out, 0);
  out.push_back(uint8_t(defaultBlack ? 0x04 : 0));
  // The top bit marks a striped page; the lower 15 bits hold the largest stripe height, so
  // `maxStripe` must stay below 0x8000.
  AppendU16(out, uint16_t((striped ? 0x8000 : 0) | maxStripe));
  return out;
}

// Writes the 17 bytes that open every kind of region below. Negative positions go out as two's
// complement.
void AppendJbig2RegionInfo(std::vector<uint8_t>& out, uint32_t width, uint32_t height, int32_t x,
                           int32_t y, uint8_t combination) {
  AppendU32(out, width);
  AppendU32(out, height);
  AppendU32(out, uint32_t(x));
  AppendU32(out, uint32_t(y));
  out.push_back(combination);
}

std::vector<uint8_t> Jbig2GenericRegion(const Jbig2TestImage& image, int32_t x, int32_t y,
                                        uint8_t combination, const Jbig2GenericOptions& options) {
  std::vector<uint8_t> out;
  AppendJbig2RegionInfo(out, uint32_t(image.Width), uint32_t(image.Height), x, y, combination);
  // Bit 0 selects MMR, bits 1 and 2 the template, bit 3 typical prediction.
  out.push_back(uint8_t((options.Mmr ? 1 : 0) | (options.Template << 1) |
                        (options.TypicalPrediction ? 8 : 0)));
  // MMR data has neither adaptive pixels nor contexts, so it follows the flags directly.
  if (options.Mmr) {
    const std::vector<uint8_t> mmr = EncodeMmr(image);
    out.insert(out.end(), mmr.begin(), mmr.end());
    return out;
  }
  // Four pixels for template 0 and one for the others. The same positions must go to the encoder
  // below, or a decoder would build other contexts.
  AppendAt(out, options.At.data(), options.Template == 0 ? 8 : 2);
  TestMqEncoder mq;
  std::vector<TestCx> cx;
  EncodeGenericPixels(mq, cx, image, options.Template, options.TypicalPrediction, options.At);
  const std::vector<uint8_t> coded = mq.Finish();
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}

std::vector<uint8_t> Jbig2RefinementRegion(const Jbig2TestImage& image,
                                           const Jbig2TestImage& reference, int32_t x, int32_t y,
                                           uint8_t combination,
                                           const Jbig2RefinementOptions& options) {
  std::vector<uint8_t> out;
  AppendJbig2RegionInfo(out, uint32_t(image.Width), uint32_t(image.Height), x, y, combination);
  out.push_back(uint8_t(options.Template | (options.TypicalPrediction ? 2 : 0)));
  if (options.Template == 0) AppendAt(out, options.At.data(), 4);
  TestMqEncoder mq;
  std::vector<TestCx> cx;
  // Dx and Dy stay 0: the reference must cover the same area as the image.
  RefinementCoding r;
  r.Template = options.Template;
  r.TypicalPrediction = options.TypicalPrediction;
  r.At = options.At;
  EncodeRefinementPixels(mq, cx, image, reference, r);
  const std::vector<uint8_t> coded = mq.Finish();
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}

// Codes new symbols in classes of equal height, each symbol by its width difference and its pixels
// or parts, and then the export flags. Symbols are numbered with the inputs first and the new ones
// after them, and parts use these numbers. A part should name an input or an earlier symbol,
// because a decoder has no later ones yet; this is not checked.
std::vector<uint8_t> Jbig2SymbolDictionary(const std::vector<Jbig2TestImage>& inputs,
                                           const std::vector<Jbig2TestSymbol>& symbols,
                                           const Jbig2SymbolDictionaryOptions& options) {
  bool refineAggregate = false;
  // One symbol with parts switches the whole dictionary to refinement and aggregate coding.
  for (const Jbig2TestSymbol& s : symbols) refineAggregate |= !s.Parts.empty();
  const bool huffman = options.Huffman;
  std::vector<uint8_t> out;
  uint16_t flags = uint16_t((huffman ? 1 : 0) | (refineAggregate ? 2 : 0) |
                            (options.Template << 10) | (options.RefinementTemplate << 12));
  AppendU16(out, flags);
  // The first pixel's column depends on the template. EncodeGenericPixels below gets this same
  // array, so what is written and what is used agree.
  const std::array<int32_t, 8> at = {options.Template <= 1 ? 3 : 2, -1, -3, -1, 2, -2, -2, -2};
  if (!huffman) AppendAt(out, at.data(), options.Template == 0 ? 8 : 2);
  const std::array<int32_t, 4> rat = {-1, -1, -1, -1};
  if (refineAggregate && options.RefinementTemplate == 0) AppendAt(out, rat.data(), 4);
  const size_t total = inputs.size() + symbols.size();
  // One flag per symbol, inputs included; an empty list exports them all.
  std::vector<bool> exportFlags = options.Export;
  if (exportFlags.empty()) exportFlags.assign(total, true);
  AppendU32(out, uint32_t(std::count(exportFlags.begin(), exportFlags.end(), true)));
  AppendU32(out, uint32_t(symbols.size()));

  TestMqEncoder mq;
  BitWriter w;
  TestIntCx dh, dw, ex, ai;
  std::vector<TestCx> generic;
  TestTextCx text;
  // Counts all new symbols, even those not coded yet, so that the ID length is the same throughout
  // the dictionary.
  const int32_t codeLength = TestCeilLog2(total);
  text.Id = std::make_unique<TestIdCx>(codeLength);
  std::vector<Jbig2TestImage> all(inputs);
  for (const Jbig2TestSymbol& s : symbols) all.push_back(s.Image);
  auto integer = [&](TestIntCx& cx, int table, int64_t v) {
    if (huffman)
      TestTable(table).Encode(w, v);
    else
      EncodeTestInt(mq, cx, v);
  };
  int32_t height = 0;
  size_t k = 0;
  while (k < symbols.size()) {
    const int32_t classHeight = symbols[k].Image.Height;
    // Heights 10, 10, 12 make two classes, coded as 10 and 2. Table 4 starts at 1, so with Huffman
    // coding each class must be taller than the one before, or Encode throws.
    integer(dh, 4, classHeight - height);
    height = classHeight;
    int32_t width = 0;
    std::vector<const Jbig2TestImage*> members;
    for (; k < symbols.size() && symbols[k].Image.Height == classHeight; ++k) {
      const Jbig2TestSymbol& s = symbols[k];
      // The width starts again from 0 in each class. Table 2 has no negative values, so Huffman
      // coding needs widths that do not shrink within a class.
      integer(dw, 2, s.Image.Width - width);
      width = s.Image.Width;
      members.push_back(&s.Image);
      if (!refineAggregate) {
        // With Huffman coding the pixels wait until the class is complete and then go out as one
        // joint bitmap.
        if (!huffman) EncodeGenericPixels(mq, generic, s.Image, options.Template, false, at);
        continue;
      }
      // A single part needs no text region: its ID, its offset and the refinement follow the count
      // directly. The offset is taken as it is, without the half size difference that
      // EncodeTextInstances adds.
      if (s.Parts.size() == 1) {
        integer(ai, 1, 1);
        const Jbig2TestSymbol::Part& part = s.Parts[0];
        RefinementCoding r;
        r.Template = options.RefinementTemplate;
        r.Dx = part.X;
        r.Dy = part.Y;
        if (huffman) {
          w.Bits(part.Symbol, codeLength);
          TestTable(15).Encode(w, part.X);
          TestTable(15).Encode(w, part.Y);
          TestMqEncoder local;
          EncodeRefinementPixels(local, text.Refinement, s.Image, all.at(part.Symbol), r);
          const std::vector<uint8_t> bytes = local.Finish();
          TestTable(1).Encode(w, int64_t(bytes.size()));
          w.Bytes(bytes);
        } else {
          text.Id->Encode(mq, part.Symbol);
          EncodeTestInt(mq, text.Rdx, part.X);
          EncodeTestInt(mq, text.Rdy, part.Y);
          EncodeRefinementPixels(mq, text.Refinement, s.Image, all.at(part.Symbol), r);
        }
      } else {
        integer(ai, 1, int64_t(s.Parts.size()));
        // Each part refined to what the symbol holds under it.
        std::vector<Jbig2TestImage> crops;
        crops.reserve(s.Parts.size());
        std::vector<Jbig2TestInstance> instances;
        for (const Jbig2TestSymbol::Part& part : s.Parts) {
          const Jbig2TestImage& base = all.at(part.Symbol);
          crops.push_back(s.Image.Crop(part.X, part.Y, base.Width, base.Height));
        }
        for (size_t p = 0; p < s.Parts.size(); ++p) {
          Jbig2TestInstance i;
          i.Symbol = s.Parts[p].Symbol;
          i.X = s.Parts[p].X;
          i.Y = s.Parts[p].Y;
          // The instances point into `crops`, which is complete by now and does not move. A part
          // that already matches its symbol stays unrefined and costs just the flag.
          if (!(crops[p] == all.at(i.Symbol))) i.Refined = &crops[p];
          instances.push_back(i);
        }
        // The fields not set here keep their defaults: strips of height 1, the top left corner, no
        // gap offset. The dictionary writes none of these, so a decoder must assume the same.
        TextCoding c;
        c.Huffman = huffman;
        c.Refine = true;
        c.RefinementTemplate = options.RefinementTemplate;
        c.SymbolCodeLength = codeLength;
        c.Fs = &TestTable(6);
        c.Ds = &TestTable(8);
        c.Dt = &TestTable(11);
        c.Rd = &TestTable(15);
        c.Rsize = &TestTable(1);
        EncodeTextInstances(c, all, instances, &mq, text, &w);
      }
    }
    // The out-of-band width closes the height class.
    if (huffman)
      TestTable(2).EncodeOob(w);
    else
      EncodeTestInt(mq, dw, 0, true);
    if (huffman && !refineAggregate) {
      int32_t totalWidth = 0;
      for (const Jbig2TestImage* m : members) totalWidth += m->Width;
      // The class's symbols side by side; the decoder cuts them apart again by the widths coded
      // before.
      Jbig2TestImage collective(totalWidth, classHeight);
      int32_t x = 0;
      for (const Jbig2TestImage* m : members) {
        for (int32_t j = 0; j < m->Height; ++j)
          for (int32_t i = 0; i < m->Width; ++i) collective.Set(x + i, j, m->Get(i, j));
        x += m->Width;
      }
      if (options.Mmr) {
        const std::vector<uint8_t> mmr = EncodeMmr(collective);
        TestTable(1).Encode(w, int64_t(mmr.size()));
        w.Bytes(mmr);
      } else {
        // A size of 0 says that the rows follow uncompressed.
        TestTable(1).Encode(w, 0);
        w.Bytes(collective.PackedRows());
      }
    }
  }
  // The export flags as runs, starting with a run of unexported symbols.
  bool flag = false;
  // The runs alternate between not exported and exported and add up to the total. Five symbols
  // that are all exported give the runs 0 and 5.
  size_t index = 0;
  while (index < total) {
    size_t run = 0;
    while (index + run < total && exportFlags[index + run] == flag) ++run;
    if (huffman)
      TestTable(1).Encode(w, int64_t(run));
    else
      EncodeTestInt(mq, ex, int64_t(run));
    index += run;
    flag = !flag;
  }
  const std::vector<uint8_t> coded = huffman ? w.Out() : mq.Finish();
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}

std::vector<uint8_t> Jbig2TextRegion(const std::vector<Jbig2TestImage>& symbols,
                                     const std::vector<Jbig2TestInstance>& instances,
                                     uint32_t width, uint32_t height, int32_t x, int32_t y,
                                     uint8_t combination, const Jbig2TextOptions& options) {
  bool refine = options.Refine;
  // A refined instance turns refinement on for the region, even when the options leave it off.
  for (const Jbig2TestInstance& i : instances) refine |= i.Refined != nullptr;
  std::vector<uint8_t> out;
  AppendJbig2RegionInfo(out, width, height, x, y, combination);
  // The gap offset occupies five bits as two's complement, so it must lie in -16 to 15; -1 is
  // stored as 0x1F.
  const uint16_t flags =
      uint16_t((options.Huffman ? 1 : 0) | (refine ? 2 : 0) | (options.LogStrips << 2) |
               (options.RefCorner << 4) | (options.Transposed ? 0x40 : 0) |
               (options.SymbolCombination << 7) | (options.DefaultBlack ? 0x200 : 0) |
               ((options.DsOffset & 0x1F) << 10) | (options.RefinementTemplate << 15));
  AppendU16(out, flags);
  // The stream's table segment must be made by Jbig2CustomTable with these same three values, or
  // its codes will not match the ones used here.
  const CustomTable custom = MakeCustomTable(-100, 400, 4);
  const TestHuffman customFs(custom.Lines);
  if (options.Huffman) AppendU16(out, uint16_t(options.CustomFsTable ? 3 : 0));
  const std::array<int32_t, 4> rat = {-1, -1, -1, -1};
  if (refine && options.RefinementTemplate == 0) AppendAt(out, rat.data(), 4);
  AppendU32(out, uint32_t(instances.size()));
  TextCoding c;
  c.Huffman = options.Huffman;
  c.Refine = refine;
  c.LogStrips = options.LogStrips;
  c.RefCorner = options.RefCorner;
  c.Transposed = options.Transposed;
  c.DsOffset = options.DsOffset;
  c.RefinementTemplate = options.RefinementTemplate;
  TestTextCx cx;
  if (options.Huffman) {
    c.Fs = options.CustomFsTable ? &customFs : &TestTable(6);
    c.Ds = &TestTable(8);
    c.Dt = &TestTable(11);
    // Table 14 holds -2 to 2 only, so larger size differences or offsets of refined instances
    // throw with Huffman coding.
    c.Rd = &TestTable(14);
    c.Rsize = &TestTable(1);
    // At least one bit, because a prefix length of 0 would leave a lone symbol without a code.
    c.SymbolCodeLength = std::max(1, TestCeilLog2(symbols.size()));
    BitWriter w;
    // The run codes all take 6 bits; each symbol's code length is run code L, repeated
    // with run code 32.
    for (int k = 0; k < 35; ++k) w.Bits(6, 4);
    size_t done = 0;
    while (done < symbols.size()) {
      // A repeat covers 3 to 6 symbols. Ten symbols are written as one length, a repeat of 6 and a
      // repeat of 3; nine as one length, a repeat of 6 and two single lengths.
      if (done > 0 && symbols.size() - done >= 3) {
        const size_t repeat = std::min<size_t>(6, symbols.size() - done);
        // All run codes have the same length, so the code of each is its own number. The symbol
        // codes work the same way, which lets EncodeTextInstances write the symbol's index
        // directly.
        w.Bits(32, 6);
        w.Bits(repeat - 3, 2);
        done += repeat;
      } else {
        w.Bits(uint64_t(c.SymbolCodeLength), 6);
        ++done;
      }
    }
    // The instances start on a byte boundary after the code lengths.
    w.Align();
    EncodeTextInstances(c, symbols, instances, nullptr, cx, &w);
    out.insert(out.end(), w.Out().begin(), w.Out().end());
  } else {
    c.SymbolCodeLength = TestCeilLog2(symbols.size());
    cx.Id = std::make_unique<TestIdCx>(c.SymbolCodeLength);
    TestMqEncoder mq;
    EncodeTextInstances(c, symbols, instances, &mq, cx, nullptr);
    const std::vector<uint8_t> coded = mq.Finish();
    out.insert(out.end(), coded.begin(), coded.end());
  }
  return out;
}

std::vector<uint8_t> Jbig2CustomTable(int32_t low, int32_t high, int32_t rangeLength) {
  const CustomTable t = MakeCustomTable(low, high, rangeLength);
  std::vector<uint8_t> out;
  // The two field widths are stored less 1, from bits 1 and 4 on. For -100, 400 and 4 both are 3,
  // which gives 0x04 | 0x20 = 0x24.
  out.push_back(uint8_t(((t.PrefixBits - 1) << 1) | ((t.RangeBits - 1) << 4)));
  AppendU32(out, uint32_t(low));
  AppendU32(out, uint32_t(high));
  BitWriter w;
  for (const TestLine& l : t.Lines) {
    w.Bits(uint64_t(l.Prefix), t.PrefixBits);
    // The lower and upper lines have a fixed range of 32 bits, so their prefix length is enough.
    // The first values are not written; they follow from `low` and the ranges before.
    if (l.Kind == 0) w.Bits(uint64_t(l.Range), t.RangeBits);
  }
  out.insert(out.end(), w.Out().begin(), w.Out().end());
  return out;
}

std::vector<uint8_t> Jbig2PatternDictionary(const std::vector<Jbig2TestImage>& patterns, bool mmr,
                                            int32_t templateNumber) {
  // The first pattern sets the size for all, and each dimension must fit in a byte. An empty list
  // throws std::out_of_range.
  const int32_t pw = patterns.at(0).Width;
  const int32_t ph = patterns.at(0).Height;
  std::vector<uint8_t> out;
  out.push_back(uint8_t((mmr ? 1 : 0) | (templateNumber << 1)));
  out.push_back(uint8_t(pw));
  out.push_back(uint8_t(ph));
  // Stores the highest gray value, one less than the number of patterns.
  AppendU32(out, uint32_t(patterns.size() - 1));
  Jbig2TestImage collective(pw * int32_t(patterns.size()), ph);
  for (size_t g = 0; g < patterns.size(); ++g)
    for (int32_t j = 0; j < ph; ++j)
      for (int32_t i = 0; i < pw; ++i)
        collective.Set(int32_t(g) * pw + i, j, patterns[g].Get(i, j));
  if (mmr) {
    const std::vector<uint8_t> coded = EncodeMmr(collective);
    out.insert(out.end(), coded.begin(), coded.end());
  } else {
    TestMqEncoder mq;
    std::vector<TestCx> cx;
    // The first adaptive pixel lies one pattern width to the left, so each pixel is predicted from
    // the same place in the pattern before. It is not written; the decoder derives it from the
    // width.
    EncodeGenericPixels(mq, cx, collective, templateNumber, false, {-pw, 0, -3, -1, 2, -2, -2, -2});
    const std::vector<uint8_t> coded = mq.Finish();
    out.insert(out.end(), coded.begin(), coded.end());
  }
  return out;
}

namespace {

// Marks the grid places whose pattern would fall wholly outside the region.
Jbig2TestImage HalftoneSkip(uint32_t width, uint32_t height, uint32_t gridWidth,
                            uint32_t gridHeight, int32_t pw, int32_t ph,
                            const Jbig2HalftoneOptions& o) {
  Jbig2TestImage skip{int32_t(gridWidth), int32_t(gridHeight)};
  for (int32_t m = 0; m < int32_t(gridHeight); ++m)
    for (int32_t n = 0; n < int32_t(gridWidth); ++n) {
      // Grid positions count in 1/256 pixel: with StepX = 1024 and the grid at 0, column 3 starts
      // at 3072 >> 8 = 12. Jbig2HalftoneReference uses the same formula, and the two must stay
      // alike.
      const int64_t x = (int64_t{o.GridX} + int64_t{m} * o.StepY + int64_t{n} * o.StepX) >> 8;
      const int64_t y = (int64_t{o.GridY} + int64_t{m} * o.StepX - int64_t{n} * o.StepY) >> 8;
      if (x + pw <= 0 || x >= int64_t{width} || y + ph <= 0 || y >= int64_t{height})
        skip.Set(n, m, 1);
    }
  return skip;
}

}  // namespace

std::vector<uint8_t> Jbig2HalftoneRegion(uint32_t width, uint32_t height, int32_t x, int32_t y,
                                         uint8_t combination, uint32_t gridWidth,
                                         uint32_t gridHeight, const std::vector<uint32_t>& gray,
                                         uint32_t patternCount, const Jbig2HalftoneOptions& o) {
  std::vector<uint8_t> out;
  AppendJbig2RegionInfo(out, width, height, x, y, combination);
  out.push_back(uint8_t((o.Mmr ? 1 : 0) | (o.Template << 1) | (o.EnableSkip ? 8 : 0) |
                        (o.PatternCombination << 4)));
  AppendU32(out, gridWidth);
  AppendU32(out, gridHeight);
  AppendU32(out, uint32_t(o.GridX));
  AppendU32(out, uint32_t(o.GridY));
  AppendU16(out, o.StepX);
  AppendU16(out, o.StepY);
  // One bit plane per bit of the largest gray value: 5 patterns need 3 planes, a single pattern
  // none.
  const int32_t bits = TestCeilLog2(patternCount);
  TestMqEncoder mq;
  std::vector<TestCx> cx;
  Jbig2TestImage skip;
  if (o.EnableSkip)
    skip = HalftoneSkip(width, height, gridWidth, gridHeight, o.PatternWidth, o.PatternHeight, o);
  std::vector<uint8_t> planes;
  // The planes go from the highest bit down, each XORed with the bit above it, which is Gray code.
  // The value 5 (101) gives 1, 0 ^ 1 = 1 and 1 ^ 0 = 1. A decoder undoes this plane by plane, so
  // the order cannot change.
  for (int32_t j = bits - 1; j >= 0; --j) {
    Jbig2TestImage plane{int32_t(gridWidth), int32_t(gridHeight)};
    for (int32_t m = 0; m < int32_t(gridHeight); ++m)
      for (int32_t n = 0; n < int32_t(gridWidth); ++n) {
        const uint32_t g = gray[size_t(m) * gridWidth + size_t(n)];
        // A skipped place is not coded and decodes as 0.
        if (!(o.EnableSkip && skip.Get(n, m)))
          plane.Set(n, m, int(((g >> j) ^ (j + 1 < bits ? g >> (j + 1) : 0)) & 1));
      }
    // Each MMR plane is a complete stream of its own, whereas the arithmetic planes share one
    // coder and its contexts, finished after the loop.
    if (o.Mmr) {
      const std::vector<uint8_t> coded = EncodeMmr(plane);
      planes.insert(planes.end(), coded.begin(), coded.end());
    } else {
      EncodeGenericPixels(mq, cx, plane, o.Template, false,
                          {o.Template <= 1 ? 3 : 2, -1, -3, -1, 2, -2, -2, -2},
                          o.EnableSkip ? &skip : nullptr);
    }
  }
  if (!o.Mmr) planes = mq.Finish();
  out.insert(out.end(), planes.begin(), planes.end());
  return out;
}

// Draws the halftone directly, pattern by pattern, as the picture to compare a decoder's result
// with. Patterns may overlap, so the row-by-row order affects the outcome for some combinations.
Jbig2TestImage Jbig2HalftoneReference(uint32_t width, uint32_t height, uint32_t gridWidth,
                                      uint32_t gridHeight, const std::vector<uint32_t>& gray,
                                      const std::vector<Jbig2TestImage>& patterns,
                                      const Jbig2HalftoneOptions& o) {
  Jbig2TestImage out{int32_t(width), int32_t(height)};
  for (int32_t m = 0; m < int32_t(gridHeight); ++m)
    for (int32_t n = 0; n < int32_t(gridWidth); ++n) {
      const int64_t x = (int64_t{o.GridX} + int64_t{m} * o.StepY + int64_t{n} * o.StepX) >> 8;
      const int64_t y = (int64_t{o.GridY} + int64_t{m} * o.StepX - int64_t{n} * o.StepY) >> 8;
      // A gray value past the last pattern uses the last one.
      const uint32_t g = std::min<uint32_t>(gray[size_t(m) * gridWidth + size_t(n)],
                                            uint32_t(patterns.size() - 1));
      const Jbig2TestImage& p = patterns[g];
      for (int32_t j = 0; j < p.Height; ++j)
        for (int32_t i = 0; i < p.Width; ++i) {
          const int32_t px = int32_t(x) + i, py = int32_t(y) + j;
          const int s = p.Get(i, j), d = out.Get(px, py);
          // Combination 0 is OR; 1 to 4 are AND, XOR, XNOR and replacement.
          int r = d | s;
          if (o.PatternCombination == 1) r = d & s;
          if (o.PatternCombination == 2) r = d ^ s;
          if (o.PatternCombination == 3) r = 1 - (d ^ s);
          if (o.PatternCombination == 4) r = s;
          out.Set(px, py, r);
        }
    }
  return out;
}

}  // namespace qv::test
