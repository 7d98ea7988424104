// DataMatrix ECC 200: encodations, size choice, padding, module placement and check
// codewords.
#include "barcodes/data_matrix.h"

#include <algorithm>
#include <array>
#include <string>

#include "barcodes/gs1_element_strings.h"
#include "barcodes/linear_encoder.h"
#include "barcodes/reed_solomon.h"
#include "platform/text/encoding.h"

namespace qv::barcode {
namespace {

// The ECC 200 sizes in the order of DatamatrixSymbolSize (from Size10x10 on).
constexpr std::array<DatamatrixSymbolAttributes, 30> kDatamatrixSizes = {{
    {10, 10, 10, 10, 3, 3, 5},         {12, 12, 12, 12, 5, 5, 7},
    {8, 18, 8, 18, 5, 5, 7},           {14, 14, 14, 14, 8, 8, 10},
    {8, 32, 8, 16, 10, 10, 11},        {16, 16, 16, 16, 12, 12, 12},
    {12, 26, 12, 26, 16, 16, 14},      {18, 18, 18, 18, 18, 18, 14},
    {20, 20, 20, 20, 22, 22, 18},      {12, 36, 12, 18, 22, 22, 18},
    {22, 22, 22, 22, 30, 30, 20},      {16, 36, 16, 18, 32, 32, 24},
    {24, 24, 24, 24, 36, 36, 24},      {26, 26, 26, 26, 44, 44, 28},
    {16, 48, 16, 24, 49, 49, 28},      {32, 32, 16, 16, 62, 62, 36},
    {36, 36, 18, 18, 86, 86, 42},      {40, 40, 20, 20, 114, 114, 48},
    {44, 44, 22, 22, 144, 144, 56},    {48, 48, 24, 24, 174, 174, 68},
    {52, 52, 26, 26, 204, 102, 42},    {64, 64, 16, 16, 280, 140, 56},
    {72, 72, 18, 18, 368, 92, 36},     {80, 80, 20, 20, 456, 114, 48},
    {88, 88, 22, 22, 576, 144, 56},    {96, 96, 24, 24, 696, 174, 68},
    {104, 104, 26, 26, 816, 136, 56},  {120, 120, 20, 20, 1050, 175, 68},
    {132, 132, 22, 22, 1304, 163, 62}, {144, 144, 24, 24, 1558, 156, 62},
}};

constexpr int32_t kDmLargestCapacity = 1558;
constexpr uint8_t kDmFnc1 = 232;
constexpr uint8_t kDmUnlatch = 254;
constexpr uint8_t kDmPad = 129;

// Collects codewords up to a capacity; anything beyond it marks the result as not fitting.
// The codewords gather in a buffer of the largest capacity and go to `out` at the end.
class DmCodewordSink {
 public:
  DmCodewordSink(std::vector<uint8_t>& out, int32_t position, int32_t capacity)
      : out_(out), position_(position), room_(std::clamp(capacity - position, 0, kDmBufferSize)) {}
  void Put(int32_t value) {
    if (count_ >= room_) {
      overflow_ = true;
      return;
    }
    buffer_[static_cast<size_t>(count_++)] = static_cast<uint8_t>(value);
  }
  // The 1-based position the next codeword takes in the symbol.
  int32_t NextPosition() const { return Used() + 1; }
  int32_t Used() const { return position_ + count_; }
  // Hands the codewords over; false when some did not fit.
  bool Finish() {
    out_.assign(buffer_.begin(), buffer_.begin() + count_);
    return !overflow_;
  }

 private:
  static constexpr int32_t kDmBufferSize = 1558;
  std::vector<uint8_t>& out_;
  int32_t position_;
  int32_t room_;
  int32_t count_ = 0;
  bool overflow_ = false;
  std::array<uint8_t, kDmBufferSize> buffer_;
};

bool IsDmDigit(uint8_t b) {
  return b >= '0' && b <= '9';
}

// One byte in ASCII encodation (digit pairs are the caller's).
void PutDmAsciiByte(DmCodewordSink& sink, uint8_t b) {
  if (b > 127) {
    sink.Put(235);
    sink.Put(b - 127);
  } else {
    sink.Put(b + 1);
  }
}

// ASCII encodation of bytes[from, to).
void PutDmAscii(DmCodewordSink& sink, const std::vector<uint8_t>& bytes, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (i + 1 < to && IsDmDigit(bytes[i]) && IsDmDigit(bytes[i + 1])) {
      sink.Put(130 + (bytes[i] - '0') * 10 + (bytes[i + 1] - '0'));
      ++i;
    } else {
      PutDmAsciiByte(sink, bytes[i]);
    }
  }
}

// The C40 or Text values of one byte (upper shift first for bytes above 127).
void C40Values(uint8_t b, bool text, std::vector<uint8_t>& values) {
  if (b > 127) {
    values.push_back(1);
    values.push_back(30);
    b = static_cast<uint8_t>(b - 128);
  }
  const bool upper = b >= 'A' && b <= 'Z';
  const bool lower = b >= 'a' && b <= 'z';
  if (b == ' ') {
    values.push_back(3);
  } else if (IsDmDigit(b)) {
    values.push_back(static_cast<uint8_t>(b - '0' + 4));
  } else if ((upper && !text) || (lower && text)) {
    values.push_back(static_cast<uint8_t>((upper ? b - 'A' : b - 'a') + 14));
  } else if (b < 32) {
    values.push_back(0);
    values.push_back(b);
  } else if (b >= 33 && b <= 47) {
    values.push_back(1);
    values.push_back(static_cast<uint8_t>(b - 33));
  } else if (b >= 58 && b <= 64) {
    values.push_back(1);
    values.push_back(static_cast<uint8_t>(b - 58 + 15));
  } else if (b >= 91 && b <= 95) {
    values.push_back(1);
    values.push_back(static_cast<uint8_t>(b - 91 + 22));
  } else if (b == 96) {
    values.push_back(2);
    values.push_back(0);
  } else if (upper || lower) {  // the other case, in the third set
    values.push_back(2);
    values.push_back(static_cast<uint8_t>((upper ? b - 'A' : b - 'a') + 1));
  } else {  // 123 to 127
    values.push_back(2);
    values.push_back(static_cast<uint8_t>(b - 123 + 27));
  }
}

void PutDmTriple(DmCodewordSink& sink, int32_t a, int32_t b, int32_t c) {
  const int32_t v = 1600 * a + 40 * b + c + 1;
  sink.Put(v >> 8);
  sink.Put(v & 0xFF);
}

// C40 or Text: the longest run of bytes whose values make whole triples, then the rest in
// ASCII after an unlatch.
// The C40 and Text values of every byte, made once (at most four a byte).
struct C40Code {
  std::array<uint8_t, 4> Values;
  uint8_t Count;
};
const std::array<C40Code, 256>& C40Codes(bool text) {
  static const std::array<std::array<C40Code, 256>, 2> tables = [] {
    std::array<std::array<C40Code, 256>, 2> t{};
    std::vector<uint8_t> values;
    for (size_t mode = 0; mode < 2; ++mode)
      for (size_t b = 0; b < 256; ++b) {
        values.clear();
        C40Values(static_cast<uint8_t>(b), mode == 1, values);
        C40Code& code = t[mode][b];
        code.Count = static_cast<uint8_t>(values.size());
        std::copy(values.begin(), values.end(), code.Values.begin());
      }
    return t;
  }();
  return tables[text ? 1 : 0];
}

bool PutC40(DmCodewordSink& sink, const std::vector<uint8_t>& bytes, bool text) {
  sink.Put(text ? 239 : 230);
  const std::array<C40Code, 256>& codes = C40Codes(text);
  thread_local std::vector<uint8_t> values;
  values.resize(4 * bytes.size() + 4);
  size_t count = 0;
  size_t aligned = 0;  // bytes whose values end on a triple boundary
  size_t alignedValues = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const C40Code& code = codes[bytes[i]];
    std::copy(code.Values.begin(), code.Values.end(),
              values.begin() + static_cast<ptrdiff_t>(count));
    count += code.Count;
    const bool whole = count % 3 == 0;
    aligned = whole ? i + 1 : aligned;
    alignedValues = whole ? count : alignedValues;
  }
  for (size_t v = 0; v + 3 <= alignedValues; v += 3)
    PutDmTriple(sink, values[v], values[v + 1], values[v + 2]);
  if (aligned < bytes.size()) {
    sink.Put(kDmUnlatch);
    PutDmAscii(sink, bytes, aligned, bytes.size());
    return true;
  }
  return false;
}

void PutBase256(DmCodewordSink& sink, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return;
  sink.Put(231);
  auto randomised = [&](int32_t value) {
    const int32_t p = sink.NextPosition();
    sink.Put((value + ((149 * p) % 255) + 1) % 256);
  };
  const auto n = static_cast<int32_t>(bytes.size());
  if (n < 250) {
    randomised(n);
  } else {
    randomised(n / 250 + 249);
    randomised(n % 250);
  }
  for (uint8_t b : bytes) randomised(b);
}

int32_t X12Value(uint8_t b) {
  if (b == '\r') return 0;
  if (b == '*') return 1;
  if (b == '>') return 2;
  if (b == ' ') return 3;
  if (IsDmDigit(b)) return b - '0' + 4;
  if (b >= 'A' && b <= 'Z') return b - 'A' + 14;
  return -1;
}

// X12: runs of six or more X12 bytes in triples, everything else in ASCII.
bool PutX12(DmCodewordSink& sink, const std::vector<uint8_t>& bytes) {
  bool inX12 = false;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t run = i;
    while (run < bytes.size() && X12Value(bytes[run]) >= 0) ++run;
    const size_t length = run - i;
    if (length >= 6) {
      const size_t triples = length / 3;
      if (!inX12) sink.Put(238);
      inX12 = true;
      for (size_t t = 0; t < triples; ++t, i += 3)
        PutDmTriple(sink, X12Value(bytes[i]), X12Value(bytes[i + 1]), X12Value(bytes[i + 2]));
    }
    // The run's remainder (or a short run) and the byte after it go to ASCII.
    size_t asciiEnd = run < bytes.size() ? run + 1 : run;
    if (i < asciiEnd) {
      if (inX12) sink.Put(kDmUnlatch);
      inX12 = false;
      PutDmAscii(sink, bytes, i, asciiEnd);
      i = asciiEnd;
    }
  }
  if (inX12) sink.Put(kDmUnlatch);
  return true;  // it always ends in ASCII: after the trailing unlatch or on ASCII bytes
}

// EDIFACT runs of bytes 32-94, four characters in three codewords, closed by the unlatch.
void PutEdifact(DmCodewordSink& sink, const std::vector<uint8_t>& bytes) {
  std::array<uint8_t, 5> pending;
  size_t pendingCount = 0;
  bool inRun = false;
  auto flush = [&](bool close) {
    if (close) pending[pendingCount++] = 31;
    uint32_t bits = 0;
    int32_t count = 0;
    for (size_t k = 0; k < pendingCount; ++k) {
      bits = (bits << 6) | (pending[k] & 0x3F);
      count += 6;
    }
    const int32_t codewords = (count + 7) / 8;
    bits <<= codewords * 8 - count;
    for (int32_t k = codewords - 1; k >= 0; --k) sink.Put((bits >> (8 * k)) & 0xFF);
    pendingCount = 0;
  };
  for (uint8_t b : bytes) {
    if (b >= 32 && b <= 94) {
      if (!inRun) sink.Put(240);
      inRun = true;
      pending[pendingCount++] = b;
      if (pendingCount == 4) flush(false);
    } else {
      if (inRun) flush(true);
      inRun = false;
      PutDmAsciiByte(sink, b);
    }
  }
  if (inRun) flush(true);
}

// Bytes of the text in the code page (0: Windows-1252; 65001: UTF-8), "&1;" as FNC1 at the
// start and as the group separator elsewhere.
std::vector<uint8_t> DatamatrixBytes(const core::String& text, int32_t codePage, bool gs1) {
  // Printable ASCII is the same bytes in these code pages: no converter is opened for it.
  static constexpr int32_t kAsciiCodePages[] = {0,    437,  850,  852,  866,   1250,  1251,
                                                1252, 1253, 1254, 1257, 20127, 28591, 65001};
  const bool printable =
      std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x20 && c <= 0x7E; });
  std::vector<uint8_t> bytes;
  if (printable && std::find(std::begin(kAsciiCodePages), std::end(kAsciiCodePages), codePage) !=
                       std::end(kAsciiCodePages))
    bytes.assign(text.begin(), text.end());
  else
    bytes = platform::text::Encoding::GetEncoding(
                static_cast<uint32_t>(codePage == 0 ? 1252 : codePage))
                .GetBytes(text);
  if (gs1) {
    const std::string converted = ConvertGS1ElementStrings(std::string(bytes.begin(), bytes.end()));
    if (converted.empty()) throw BarcodeException(u"Invalid Barcode");
    bytes.assign(converted.begin(), converted.end());
  }
  size_t kept = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '&' && i + 2 < bytes.size() && bytes[i + 1] == '1' && bytes[i + 2] == ';') {
      bytes[kept++] = i == 0 ? kDmFnc1 : 29;
      i += 2;
    } else {
      bytes[kept++] = bytes[i];
    }
  }
  bytes.resize(kept);
  return bytes;
}

// The module placement of ISO/IEC 16022 for a data area of nrow × ncol modules: each entry
// is codeword (from 1) × 8 + bit (0 the most significant), 1 a fixed dark and 0 a fixed
// light module.
class DatamatrixPlacement {
 public:
  DatamatrixPlacement(int32_t nrow, int32_t ncol)
      : nrow_(nrow), ncol_(ncol), map_(static_cast<size_t>(nrow) * ncol, 0) {}

  std::vector<int32_t> Place() {
    int32_t chr = 1;
    int32_t row = 4;
    int32_t col = 0;
    do {
      if (row == nrow_ && col == 0) Corner1(chr++);
      if (row == nrow_ - 2 && col == 0 && ncol_ % 4 != 0) Corner2(chr++);
      if (row == nrow_ - 2 && col == 0 && ncol_ % 8 == 4) Corner3(chr++);
      if (row == nrow_ + 4 && col == 2 && ncol_ % 8 == 0) Corner4(chr++);
      do {  // up and to the right
        if (row < nrow_ && col >= 0 && At(row, col) == 0) Utah(row, col, chr++);
        row -= 2;
        col += 2;
      } while (row >= 0 && col < ncol_);
      row += 1;
      col += 3;
      do {  // down and to the left
        if (row >= 0 && col < ncol_ && At(row, col) == 0) Utah(row, col, chr++);
        row += 2;
        col -= 2;
      } while (row < nrow_ && col >= 0);
      row += 3;
      col += 1;
    } while (row < nrow_ || col < ncol_);
    if (At(nrow_ - 1, ncol_ - 1) == 0) {
      At(nrow_ - 1, ncol_ - 1) = 1;
      At(nrow_ - 2, ncol_ - 2) = 1;
    }
    return std::move(map_);
  }

 private:
  int32_t& At(int32_t row, int32_t col) { return map_[static_cast<size_t>(row) * ncol_ + col]; }
  // Bit `bit` (1 the most significant) of codeword `chr`, wrapping around the edges.
  void Module(int32_t row, int32_t col, int32_t chr, int32_t bit) {
    if (row < 0) {
      row += nrow_;
      col += 4 - ((nrow_ + 4) % 8);
    }
    if (col < 0) {
      col += ncol_;
      row += 4 - ((ncol_ + 4) % 8);
    }
    At(row, col) = chr * 8 + bit - 1;
  }
  void Utah(int32_t row, int32_t col, int32_t chr) {
    Module(row - 2, col - 2, chr, 1);
    Module(row - 2, col - 1, chr, 2);
    Module(row - 1, col - 2, chr, 3);
    Module(row - 1, col - 1, chr, 4);
    Module(row - 1, col, chr, 5);
    Module(row, col - 2, chr, 6);
    Module(row, col - 1, chr, 7);
    Module(row, col, chr, 8);
  }
  void Corner1(int32_t chr) {
    Module(nrow_ - 1, 0, chr, 1);
    Module(nrow_ - 1, 1, chr, 2);
    Module(nrow_ - 1, 2, chr, 3);
    Module(0, ncol_ - 2, chr, 4);
    Module(0, ncol_ - 1, chr, 5);
    Module(1, ncol_ - 1, chr, 6);
    Module(2, ncol_ - 1, chr, 7);
    Module(3, ncol_ - 1, chr, 8);
  }
  void Corner2(int32_t chr) {
    Module(nrow_ - 3, 0, chr, 1);
    Module(nrow_ - 2, 0, chr, 2);
    Module(nrow_ - 1, 0, chr, 3);
    Module(0, ncol_ - 4, chr, 4);
    Module(0, ncol_ - 3, chr, 5);
    Module(0, ncol_ - 2, chr, 6);
    Module(0, ncol_ - 1, chr, 7);
    Module(1, ncol_ - 1, chr, 8);
  }
  void Corner3(int32_t chr) {
    Module(nrow_ - 3, 0, chr, 1);
    Module(nrow_ - 2, 0, chr, 2);
    Module(nrow_ - 1, 0, chr, 3);
    Module(0, ncol_ - 2, chr, 4);
    Module(0, ncol_ - 1, chr, 5);
    Module(1, ncol_ - 1, chr, 6);
    Module(2, ncol_ - 1, chr, 7);
    Module(3, ncol_ - 1, chr, 8);
  }
  void Corner4(int32_t chr) {
    Module(nrow_ - 1, 0, chr, 1);
    Module(nrow_ - 1, ncol_ - 1, chr, 2);
    Module(0, ncol_ - 3, chr, 3);
    Module(0, ncol_ - 2, chr, 4);
    Module(0, ncol_ - 1, chr, 5);
    Module(1, ncol_ - 3, chr, 6);
    Module(1, ncol_ - 2, chr, 7);
    Module(1, ncol_ - 1, chr, 8);
  }

  int32_t nrow_;
  int32_t ncol_;
  std::vector<int32_t> map_;
};

// The modules of a size without its data: finder and clock patterns, then for every module
// of the data regions its cell in the matrix and its value in the placement map.
struct DatamatrixLayout {
  BooleanArray2D Patterns;
  std::vector<uint32_t> Cells;
  std::vector<int32_t> Values;
};

// The layout of a size, made once per thread.
const DatamatrixLayout& DatamatrixLayoutOf(const DatamatrixSymbolAttributes& size) {
  thread_local std::array<DatamatrixLayout, kDatamatrixSizes.size()> layouts;
  DatamatrixLayout& layout = layouts[static_cast<size_t>(&size - kDatamatrixSizes.data())];
  if (!layout.Values.empty()) return layout;
  const int32_t rows = size.Rows;
  const int32_t cols = size.Columns;
  const int32_t hs = size.RegionRows;
  const int32_t ws = size.RegionColumns;
  BooleanArray2D& modules = layout.Patterns;
  modules.Reset(cols, rows);
  for (int32_t r = 0; r < rows; r += hs) {
    for (int32_t c = 2; c < cols; c += 2) modules.Set(c, r, true);
    for (int32_t c = 0; c < cols; ++c) modules.Set(c, r + hs - 1, true);
  }
  for (int32_t c = 0; c < cols; c += ws) {
    for (int32_t r = 0; r < rows; ++r) modules.Set(c, r, true);
    for (int32_t r = 1; r < rows - 1; r += 2) modules.Set(c + ws - 1, r, true);
  }
  // The placement map read in order over the regions: region rows, inner rows, region
  // columns, inner columns.
  layout.Values = DatamatrixPlacement(rows - 2 * (rows / hs), cols - 2 * (cols / ws)).Place();
  for (int32_t ry = 0; ry < rows / hs; ++ry)
    for (int32_t y = 1; y <= hs - 2; ++y)
      for (int32_t rx = 0; rx < cols / ws; ++rx)
        for (int32_t x = 1; x <= ws - 2; ++x)
          layout.Cells.push_back(static_cast<uint32_t>(rx * ws + x) * static_cast<uint32_t>(rows) +
                                 static_cast<uint32_t>(ry * hs + y));
  return layout;
}

// The shortest of the six encodations (the earlier on a tie), or the requested one, into
// `best`; false when none fits.
bool EncodeDatamatrixBest(DatamatrixEncoding requested, const std::vector<uint8_t>& bytes,
                          int32_t position, int32_t capacity, bool& endsInAscii,
                          std::vector<uint8_t>& best) {
  using E = DatamatrixEncoding;
  bool found = false;
  thread_local std::vector<uint8_t> out;
  const std::array<E, 6> order = {E::Ascii, E::Txt, E::C40, E::Base256, E::X12, E::Edifact};
  // Base256 takes a latch, the length and every byte: not shorter than a result that fits.
  const size_t base256 = bytes.empty() ? 0 : bytes.size() + (bytes.size() < 250 ? 2 : 3);
  for (E e : order) {
    if (requested != E::Auto && e != requested) continue;
    if (e == E::Base256 && found && best.size() <= base256) continue;
    bool ascii = true;
    if (!EncodeDatamatrixCodewords(e, bytes, position, capacity, out, ascii)) continue;
    if (!found || out.size() < best.size()) {
      best.swap(out);
      endsInAscii = ascii;
      found = true;
    }
  }
  return found;
}

}  // namespace

const DatamatrixSymbolAttributes& DatamatrixAttributes(DatamatrixSymbolSize size) {
  const auto i = static_cast<size_t>(size);
  return kDatamatrixSizes[i == 0 ? 0 : i - 1];
}

bool EncodeDatamatrixCodewords(DatamatrixEncoding encoding, const std::vector<uint8_t>& bytes,
                               int32_t position, int32_t capacity, std::vector<uint8_t>& out,
                               bool& endsInAscii) {
  out.clear();
  DmCodewordSink sink(out, position, capacity);
  switch (encoding) {
    case DatamatrixEncoding::Auto:
    case DatamatrixEncoding::Ascii:
      PutDmAscii(sink, bytes, 0, bytes.size());
      endsInAscii = true;
      break;
    case DatamatrixEncoding::C40:
    case DatamatrixEncoding::Txt:
      endsInAscii = PutC40(sink, bytes, encoding == DatamatrixEncoding::Txt);
      break;
    case DatamatrixEncoding::Base256:
      PutBase256(sink, bytes);
      endsInAscii = bytes.empty();
      break;
    case DatamatrixEncoding::X12:
      endsInAscii = PutX12(sink, bytes);
      break;
    case DatamatrixEncoding::Edifact:
      PutEdifact(sink, bytes);
      // The unlatch that closes every run returns to ASCII: an unlatch 254 after it would
      // be no codeword of ASCII, and readers give up on the symbol.
      endsInAscii = true;
      break;
  }
  return sink.Finish();
}

BarcodeDataMatrix::BarcodeDataMatrix() {
  pixelWidth_ = pixelHeight_ = 4;
  width_ = height_ = 0;
  Encode();
}

void BarcodeDataMatrix::SetCodePage(int32_t value) {
  codePage_ = value;
  Encode();
}

void BarcodeDataMatrix::SetSymbolSize(DatamatrixSymbolSize value) {
  symbolSize_ = value;
  Encode();
}

void BarcodeDataMatrix::SetEncoding(DatamatrixEncoding value) {
  encoding_ = value;
  Encode();
}

void BarcodeDataMatrix::SetGS1Rule(bool value) {
  if (value == gs1Rule_) return;
  gs1Rule_ = value;
  Encode();
}

void BarcodeDataMatrix::SetText(const core::String& value) {
  if (value == text_) return;
  Barcode2DBase::SetText(value);
  Encode();
}

void BarcodeDataMatrix::Assign(const Barcode2DBase& source) {
  Barcode2DBase::Assign(source);
  const auto* s = dynamic_cast<const BarcodeDataMatrix*>(&source);
  if (!s) return;
  height_ = s->height_;
  symbolSize_ = s->symbolSize_;
  encoding_ = s->encoding_;
  codePage_ = s->codePage_;
}

void BarcodeDataMatrix::Encode() {
  SetErrorText(u"");
  try {
    std::vector<uint8_t> bytes = DatamatrixBytes(text_, codePage_, gs1Rule_);
    // Kept per thread, so an encoding allocates little once they have grown.
    thread_local std::vector<uint8_t> buffer;
    thread_local std::vector<uint8_t> body;
    thread_local std::vector<int32_t> symbols;
    buffer.clear();
    int32_t position = 0;
    if (!bytes.empty() && bytes[0] == kDmFnc1) {
      buffer.push_back(kDmFnc1);
      bytes.erase(bytes.begin());
      position = 1;
    }
    bool endsInAscii = true;
    if (!EncodeDatamatrixBest(encoding_, bytes, position, kDmLargestCapacity, endsInAscii, body))
      throw BarcodeException(u"The text is too big.");
    const DatamatrixSymbolAttributes* size = nullptr;
    const auto used = static_cast<int32_t>(position + body.size());
    if (symbolSize_ == DatamatrixSymbolSize::AutoSize) {
      for (const DatamatrixSymbolAttributes& a : kDatamatrixSizes) {
        if (a.DataCodewords >= used) {
          size = &a;
          break;
        }
      }
    } else {
      size = &DatamatrixAttributes(symbolSize_);
      if (!EncodeDatamatrixBest(encoding_, bytes, position, size->DataCodewords, endsInAscii, body))
        throw BarcodeException(u" The text is too big.");
    }
    buffer.insert(buffer.end(), body.begin(), body.end());

    // Padding: an unlatch first when the last encodation left ASCII.
    const int32_t capacity = size->DataCodewords;
    if (static_cast<int32_t>(buffer.size()) < capacity && !buffer.empty() && !endsInAscii &&
        buffer.back() != kDmUnlatch)
      buffer.push_back(kDmUnlatch);
    if (static_cast<int32_t>(buffer.size()) < capacity) buffer.push_back(kDmPad);
    while (static_cast<int32_t>(buffer.size()) < capacity) {
      const auto p = static_cast<int32_t>(buffer.size()) + 1;
      int32_t pad = kDmPad + ((149 * p) % 253) + 1;
      if (pad > 254) pad -= 254;
      buffer.push_back(static_cast<uint8_t>(pad));
    }

    // Check codewords, interleaved over the blocks.
    const int32_t blocks = (capacity + 2) / size->DataPerBlock;
    const int32_t check = size->CheckPerBlock;
    // No failure is left from here on: the symbol's codewords and modules are written.
    std::vector<uint8_t>& codewords = codewords_;
    codewords.assign(buffer.begin(), buffer.end());
    codewords.resize(static_cast<size_t>(capacity + blocks * check));
    thread_local ReedSolomonEncoder rs(GenericGF::MatrixField256());
    for (int32_t b = 0; b < blocks; ++b) {
      symbols.clear();
      for (int32_t i = b; i < capacity; i += blocks) symbols.push_back(buffer[i]);
      symbols.resize(symbols.size() + check, 0);
      rs.Encode(symbols, check);
      const size_t dataCount = symbols.size() - check;
      for (int32_t k = 0; k < check; ++k)
        codewords[capacity + b + k * blocks] = static_cast<uint8_t>(symbols[dataCount + k]);
    }

    // Finder and clock patterns, then the data regions from the placement map: a value of
    // 0 or 1 is a fixed module, codeword × 8 + bit (0 the most significant) otherwise.
    const DatamatrixLayout& layout = DatamatrixLayoutOf(*size);
    thread_local std::vector<uint8_t> bits;
    bits.resize(8 * (codewords.size() + 1));
    bits[0] = 0;
    bits[1] = 1;
    for (size_t c = 0; c < codewords.size(); ++c)
      for (size_t b = 0; b < 8; ++b) bits[8 * (c + 1) + b] = (codewords[c] >> (7 - b)) & 1;
    modules_ = layout.Patterns;
    uint8_t* cells = modules_.Cells();
    for (size_t k = 0; k < layout.Cells.size(); ++k)
      cells[layout.Cells[k]] = bits[static_cast<size_t>(layout.Values[k])];
    height_ = size->Rows;
    width_ = size->Columns;
    isLastEncodingAscii_ = endsInAscii;
    T2DBooleanArrayToVectorPrimitives(modules_, width_, height_, 0);
  } catch (const core::Exception& e) {
    SetErrorText(e.Message());
  }
}

}  // namespace qv::barcode
