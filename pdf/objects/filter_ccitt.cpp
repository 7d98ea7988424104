// CCITTFaxDecode: ITU-T T.4 Group 3 (one- and two-dimensional) and T.6 Group 4 decoding.
#include <algorithm>
#include <cstring>
#include <vector>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/filters.h"
#include "pdf/objects/utils.h"
#include "platform/imaging/fax_codes.h"

namespace qv::pdf {

namespace filter_ccitt_detail {

using RunCode = platform::imaging::FaxRunCode;
using platform::imaging::kFaxBlackCodes;
using platform::imaging::kFaxCommonCodes;
using platform::imaging::kFaxWhiteCodes;

// A code tree in one array: a node's two children (0 for none) or, at a leaf, its run.
class RunTree {
 public:
  explicit RunTree(std::initializer_list<std::span<const RunCode>> tables) {
    nodes_.push_back(Node{});
    for (std::span<const RunCode> table : tables)
      for (const RunCode& code : table) Add(code);
  }
  struct Node {
    int32_t Child[2] = {0, 0};
    int32_t Run = -1;
  };
  const Node& At(int32_t index) const { return nodes_[static_cast<size_t>(index)]; }

 private:
  void Add(const RunCode& code) {
    int32_t node = 0;
    for (const char* c = code.Code; *c; ++c) {
      // A code passing through a leaf, or ending on a node in use, breaks the tree.
      if (nodes_[size_t(node)].Run >= 0) PDFUtils::Abort();
      const int bit = *c == '1' ? 1 : 0;
      if (nodes_[size_t(node)].Child[bit] == 0) {
        nodes_[size_t(node)].Child[bit] = static_cast<int32_t>(nodes_.size());
        nodes_.push_back(Node{});
      }
      node = nodes_[size_t(node)].Child[bit];
    }
    Node& leaf = nodes_[size_t(node)];
    if (leaf.Run >= 0 || leaf.Child[0] || leaf.Child[1]) PDFUtils::Abort();
    leaf.Run = code.Run;
  }
  std::vector<Node> nodes_;
};

const RunTree& WhiteTree() {
  static const RunTree tree({kFaxWhiteCodes, kFaxCommonCodes});
  return tree;
}

const RunTree& BlackTree() {
  static const RunTree tree({kFaxBlackCodes, kFaxCommonCodes});
  return tree;
}

enum class Mode { None, Pass, Horizontal, Vertical };

[[noreturn]] void GeometricError() {
  throw PDFCCITTFaxDecodeException(
      std::string_view("A run of the CCITT fax data goes outside its row."));
}

// The decoding of one call. Rows are kept as their changing elements: the columns at
// which the colour changes, the row starting white.
class CCITTFaxDecoder {
 public:
  CCITTFaxDecoder(std::span<const uint8_t> data, PDFCCITTFaxEncodingScheme scheme,
                  int32_t twoDimensionalLineCount, int32_t columns, int32_t rows, bool blackIs1,
                  bool align)
      : data_(data),
        scheme_(scheme),
        twoDimensionalLineCount_(twoDimensionalLineCount),
        columns_(columns),
        blackIs1_(blackIs1),
        align_(align) {
    if (columns_ < 1) PDFUtils::Abort();
    lineSize_ = (int64_t{columns_} + 7) / 8;
    size_ = rows > 0 ? lineSize_ * rows : 0;
    CheckDecodedStreamSize(std::max(size_, lineSize_));
  }

  PDFBytesArray Decode() {
    if (data_.empty()) return {};
    switch (scheme_) {
      case PDFCCITTFaxEncodingScheme::TwoDimensional:
        DecodeRows2D();
        break;
      case PDFCCITTFaxEncodingScheme::OneDimensional:
        while (!Finished() && DecodeRow1D()) {
        }
        break;
      case PDFCCITTFaxEncodingScheme::Mixed:
        DecodeMixed();
        break;
    }
    return std::move(result_);
  }

 private:
  bool AtEnd() const { return position_ >= data_.size(); }
  bool Finished() const {
    return size_ == 0 ? AtEnd() : static_cast<int64_t>(result_.size()) >= size_;
  }
  int ReadBit(int pastEnd) {
    if (AtEnd()) return pastEnd;
    const int bit = (data_[position_] >> bitOffset_) & 1;
    if (bitOffset_ == 0) {
      bitOffset_ = 7;
      ++position_;
    } else {
      --bitOffset_;
    }
    return bit;
  }
  // True when no 1 bit is left in the input (only fill bits remain).
  bool OnlyZerosLeft() const {
    if (AtEnd()) return true;
    if ((data_[position_] & ((2u << bitOffset_) - 1)) != 0) return false;
    for (size_t i = position_ + 1; i < data_.size(); ++i)
      if (data_[i]) return false;
    return true;
  }
  // At least 11 zero bits follow (without consuming them).
  bool PeekEndOfLine() const {
    size_t p = position_;
    int offset = bitOffset_;
    for (int k = 0; k < 11; ++k) {
      if (p >= data_.size()) return false;
      if ((data_[p] >> offset) & 1) return false;
      if (offset == 0) {
        offset = 7;
        ++p;
      } else {
        --offset;
      }
    }
    return true;
  }

  // One code of a tree: its run, or -1 for a bad code (an end-of-line code is skipped
  // with its fill bits and counts as bad).
  int32_t ReadCode(const RunTree& tree) {
    int32_t node = 0;
    for (;;) {
      const int bit = ReadBit(0);
      const int32_t next = tree.At(node).Child[bit];
      if (next == 0) {
        if (bit == 0) {
          while (!AtEnd() && ReadBit(0) == 0) {
          }
        }
        return -1;
      }
      node = next;
      if (tree.At(node).Run >= 0) return tree.At(node).Run;
    }
  }
  int32_t ReadRun(bool white) {
    const RunTree& tree = white ? WhiteTree() : BlackTree();
    int32_t code = ReadCode(tree);
    if (code < 0) return -1;
    int32_t total = code;
    while (code == 2560) {
      code = ReadCode(tree);
      if (code < 0) return -1;
      total += code;
    }
    if (code > 63) {
      code = ReadCode(tree);
      if (code < 0) return -1;
      total += code;
    }
    return total;
  }

  void Fill(int32_t a0, int32_t a1) const {
    if (a0 == 0 && a1 == 0) return;
    if (a0 >= a1 || a1 > columns_) GeometricError();
  }
  void AddChange(int32_t at) {
    if (!changes_.empty() && changes_.back() == at) {
      changes_.pop_back();  // an empty run: the colour changes back
    } else {
      changes_.push_back(at);
    }
  }
  void AppendRow() {
    CheckDecodedStreamSize(static_cast<int64_t>(result_.size()) + lineSize_);
    const size_t start = result_.size();
    result_.resize(start + static_cast<size_t>(lineSize_), 0);
    uint8_t* row = result_.data() + start;
    // White pixels are 1 bits, black ones 0 bits; the bits after the last column stay 0.
    bool white = true;
    int32_t from = 0;
    auto setWhite = [&](int32_t a, int32_t b) {
      for (int32_t x = a; x < b;) {
        if (x % 8 == 0 && b - x >= 8) {
          row[x / 8] = 0xFF;
          x += 8;
        } else {
          row[x / 8] |= uint8_t(0x80u >> (x % 8));
          ++x;
        }
      }
    };
    for (const int32_t change : changes_) {
      const int32_t to = std::min(change, columns_);
      if (white) setWhite(from, to);
      white = !white;
      from = to;
    }
    if (white) setWhite(from, columns_);
    if (blackIs1_)
      for (size_t k = 0; k < static_cast<size_t>(lineSize_); ++k) row[k] = uint8_t(~row[k]);
    if (align_ && bitOffset_ != 7 && !AtEnd()) {
      bitOffset_ = 7;
      ++position_;
    }
  }
  void MakeReferenceRow() {
    reference_.clear();
    for (const int32_t c : changes_)
      if (c < columns_) reference_.push_back(c);
  }

  // b1: the first changing element of the reference row after a0 (from column 0 at the
  // start of a row) whose colour is opposite to a0's; b2: the one after it.
  void FindB1B2(int32_t a0, bool white, bool rowStart, int32_t& b1, int32_t& b2) {
    const int32_t after = rowStart ? -1 : a0;
    const size_t n = reference_.size();
    size_t i = referenceIndex_ > 2 ? referenceIndex_ - 2 : 0;
    while (i < n && reference_[i] <= after) ++i;
    // Changes at even indexes turn the row black, at odd ones white.
    if (i < n && (i % 2 == 0) != white) ++i;
    referenceIndex_ = i;
    b1 = i < n ? reference_[i] : columns_;
    b2 = i + 1 < n ? reference_[i + 1] : columns_;
  }

  Mode ReadMode(int32_t& offset) {
    int32_t zeros = 0;
    for (;;) {
      if (AtEnd()) {
        if (zeros > 0) return Mode::None;
        break;  // past the end every bit reads as 1
      }
      if (ReadBit(1)) break;
      ++zeros;
    }
    switch (zeros) {
      case 0:
        offset = 0;
        return Mode::Vertical;
      case 1:
        offset = ReadBit(1) ? 1 : -1;
        return Mode::Vertical;
      case 2:
        return Mode::Horizontal;
      case 3:
        return Mode::Pass;
      case 4:
        offset = ReadBit(1) ? 2 : -2;
        return Mode::Vertical;
      case 5:
        offset = ReadBit(1) ? 3 : -3;
        return Mode::Vertical;
      default:
        return Mode::None;  // an end-of-line code (or more zeros), consumed with its 1
    }
  }

  // One-dimensional row; false when the data have ended (the row is dropped).
  bool DecodeRow1D() {
    changes_.clear();
    int32_t a0 = 0;
    bool white = true;
    while (a0 < columns_) {
      int32_t run = ReadRun(white);
      if (run < 0) run = ReadRun(white);
      if (run < 0) {
        for (int k = 0; k < 4; ++k)
          if (ReadRun(white) >= 1) PDFUtils::Abort();
        return false;
      }
      const int32_t a1 = a0 + run;
      Fill(a0, a1);
      AddChange(a1);
      a0 = a1;
      white = !white;
    }
    AppendRow();
    MakeReferenceRow();
    return true;
  }

  // Two-dimensional rows until a row start meets no mode code; returns their number.
  int32_t DecodeRows2D() {
    int32_t rows = 0;
    for (;;) {
      if (size_ == 0 && OnlyZerosLeft()) return rows;
      changes_.clear();
      referenceIndex_ = 0;
      int32_t a0 = 0;
      bool white = true;
      bool rowStart = true;
      while (a0 < columns_) {
        int32_t b1 = 0;
        int32_t b2 = 0;
        FindB1B2(a0, white, rowStart, b1, b2);
        int32_t offset = 0;
        const Mode mode = ReadMode(offset);
        if (mode == Mode::None) {
          if (a0 == 0) return rows;
          PDFUtils::Abort();
        }
        switch (mode) {
          case Mode::Pass:
            Fill(a0, b2);
            a0 = b2;
            break;
          case Mode::Horizontal: {
            const int32_t r1 = ReadRun(white);
            const int32_t r2 = ReadRun(!white);
            if (r1 < 0 || r2 < 0) PDFUtils::Abort();
            const int32_t a1 = a0 + r1;
            const int32_t a2 = a1 + r2;
            if (r1 > 0) Fill(a0, a1);
            if (r2 > 0) Fill(a1, a2);
            AddChange(a1);
            AddChange(a2);
            a0 = a2;
            break;
          }
          case Mode::Vertical: {
            const int32_t a1 = b1 + offset;
            Fill(a0, a1);
            AddChange(a1);
            a0 = a1;
            white = !white;
            break;
          }
          case Mode::None:
            break;
        }
        rowStart = false;
      }
      AppendRow();
      ++rows;
      if (Finished()) return rows;
      MakeReferenceRow();
    }
  }

  // An end-of-line code: at least 11 zero bits, then a 1 (the end of the data counts as
  // the 1).
  bool ReadEndOfLine() {
    int32_t zeros = 0;
    while (!AtEnd() && ReadBit(1) == 0) ++zeros;
    return zeros >= 11;
  }

  void DecodeMixed() {
    if (!ReadEndOfLine() || ReadBit(1) != 1) PDFUtils::Abort();
    if (!DecodeRow1D()) return;
    if (!ReadEndOfLine()) PDFUtils::Abort();
    while (!Finished()) {
      if (ReadBit(1) == 0) {
        DecodeRows2D();
        continue;
      }
      // Another end-of-line code right after the tag: the end of the data.
      if (PeekEndOfLine() || !DecodeRow1D()) break;
      if (Finished()) break;
      if (!ReadEndOfLine()) PDFUtils::Abort();
    }
  }

  std::span<const uint8_t> data_;
  size_t position_ = 0;
  int bitOffset_ = 7;
  PDFCCITTFaxEncodingScheme scheme_;
  [[maybe_unused]] int32_t twoDimensionalLineCount_;
  int32_t columns_;
  int64_t lineSize_ = 0;
  int64_t size_ = 0;
  bool blackIs1_;
  bool align_;
  std::vector<int32_t> reference_;
  size_t referenceIndex_ = 0;
  std::vector<int32_t> changes_;
  PDFBytesArray result_;
};

}  // namespace filter_ccitt_detail

namespace fcd = filter_ccitt_detail;

void PDFCCITTFaxDecodeFilter::ReadParameters(const PDFDictionary* parameters) {
  PDFCustomStreamFilter::ReadParameters(parameters);
  encodingScheme_ = PDFCCITTFaxEncodingScheme::OneDimensional;
  twoDimensionalLineCount_ = 0;
  endOfLine_ = false;
  encodedByteAlign_ = false;
  columns_ = 1728;
  rows_ = 0;
  endOfBlock_ = true;
  blackIs1_ = false;
  damagedRowsBeforeError_ = 0;
  if (!parameters) return;
  const int32_t k = parameters->GetInteger(u"K", 0);
  if (k < 0) {
    encodingScheme_ = PDFCCITTFaxEncodingScheme::TwoDimensional;
  } else if (k > 0) {
    encodingScheme_ = PDFCCITTFaxEncodingScheme::Mixed;
    twoDimensionalLineCount_ = k - 1;
  }
  endOfLine_ = parameters->GetBoolean(u"EndOfLine", false);
  encodedByteAlign_ = parameters->GetBoolean(u"EncodedByteAlign", false);
  columns_ = parameters->GetInteger(u"Columns", 1728);
  rows_ = parameters->GetInteger(u"Rows", 0);
  endOfBlock_ = parameters->GetBoolean(u"EndOfBlock", true);
  blackIs1_ = parameters->GetBoolean(u"BlackIs1", false);
  damagedRowsBeforeError_ = parameters->GetInteger(u"DamagedRowsBeforeError", 0);
}

void PDFCCITTFaxDecodeFilter::Write(PDFDictionary& parameters) const {
  if (encodingScheme_ == PDFCCITTFaxEncodingScheme::Mixed)
    parameters.Add(u"K", twoDimensionalLineCount_ + 1);
  else if (encodingScheme_ == PDFCCITTFaxEncodingScheme::TwoDimensional)
    parameters.Add(u"K", -1);
  parameters.Add(u"EndOfLine", endOfLine_);
  parameters.Add(u"EncodedByteAlign", encodedByteAlign_);
  parameters.Add(u"Columns", columns_);
  parameters.Add(u"Rows", rows_);
  parameters.Add(u"EndOfBlock", endOfBlock_);
  parameters.Add(u"BlackIs1", blackIs1_);
  parameters.Add(u"DamagedRowsBeforeError", damagedRowsBeforeError_);
}

PDFBytesArray PDFCCITTFaxDecodeFilter::DoDecode(std::span<const uint8_t> data) {
  auto decode = [&] {
    return fcd::CCITTFaxDecoder(data, encodingScheme_, twoDimensionalLineCount_, columns_, rows_,
                                blackIs1_, encodedByteAlign_)
        .Decode();
  };
  try {
    return decode();
  } catch (const PDFCCITTFaxDecodeException&) {
    encodedByteAlign_ = !encodedByteAlign_;
  }
  return decode();
}

}  // namespace qv::pdf
