// The decode filters of PDF streams: ASCIIHex, ASCII85 and RunLength; Flate and LZW with
// the PNG and TIFF predictors; CCITT fax; and the image filters DCT, JPX and JBIG2, whose
// pixels the platform's decoders produce.
#pragma once

#include <cstdint>
#include <span>

#include "pdf/objects/exceptions.h"
#include "pdf/objects/stream_filters.h"

namespace qv::pdf {

class PDFCustomRepository;

class PDFASCIIHexDecodeFilter : public PDFCustomStreamFilter {
 public:
  core::String GetName() const override { return u"ASCIIHexDecode"; }
  core::String GetShortName() const override { return u"AHx"; }

 protected:
  std::unique_ptr<PDFTokenDescription> CreateEODToken() const override;
  PDFBytesArray DoDecode(std::span<const uint8_t> data) override;
};

class PDFASCII85DecodeFilter : public PDFCustomStreamFilter {
 public:
  core::String GetName() const override { return u"ASCII85Decode"; }
  core::String GetShortName() const override { return u"A85"; }

 protected:
  std::unique_ptr<PDFTokenDescription> CreateEODToken() const override;
  PDFBytesArray DoDecode(std::span<const uint8_t> data) override;

 private:
  static constexpr int32_t kGroupSize = 5;
  void EmitGroup(PDFBytesArray& out, int32_t bytes);

  uint8_t group_[kGroupSize] = {};
  int32_t index_ = 0;
};

class PDFRunLengthDecodeFilter : public PDFCustomStreamFilter {
 public:
  core::String GetName() const override { return u"RunLengthDecode"; }
  core::String GetShortName() const override { return u"RL"; }

 protected:
  PDFBytesArray DoDecode(std::span<const uint8_t> data) override;
};

// The base of Flate and LZW: the predictor and its parameters.
class PDFFlateLZWDecodeFilter : public PDFCustomStreamFilter {
 public:
  PDFFlateLZWDecodeFilter() = default;
  // A filter with these parameters and no parameters dictionary.
  PDFFlateLZWDecodeFilter(uint8_t predictor, int32_t colors, int32_t bitsPerComponent,
                          int32_t columns);

  void ReadParameters(const PDFDictionary* parameters) override;
  void Write(PDFDictionary& parameters) const override;

  int32_t BitsPerComponent() const { return bitsPerComponent_; }
  int32_t Colors() const { return colors_; }
  int32_t Columns() const { return columns_; }
  uint8_t Predictor() const { return predictor_; }

 protected:
  PDFBytesArray DoDecode(std::span<const uint8_t> data) override;
  // The data without the predictor step.
  virtual PDFBytesArray DecodeData(std::span<const uint8_t> data) = 0;
  virtual void ReadPredictorParameters(const PDFDictionary& parameters);

 private:
  int32_t bitsPerComponent_ = 8;
  int32_t colors_ = 1;
  int32_t columns_ = 1;
  uint8_t predictor_ = 1;
};

class PDFFlateDecodeFilter : public PDFFlateLZWDecodeFilter {
 public:
  using PDFFlateLZWDecodeFilter::PDFFlateLZWDecodeFilter;
  core::String GetName() const override { return u"FlateDecode"; }
  core::String GetShortName() const override { return u"Fl"; }
  // The data deflated in zlib format at the level (0-9, -1 zlib's default): the Flate
  // compression of every PDF writer.
  static PDFBytesArray Encode(std::span<const uint8_t> data, int level = -1);

 protected:
  PDFBytesArray DecodeData(std::span<const uint8_t> data) override;
};

class PDFLZWDecodeFilter : public PDFFlateLZWDecodeFilter {
 public:
  using PDFFlateLZWDecodeFilter::PDFFlateLZWDecodeFilter;
  core::String GetName() const override { return u"LZWDecode"; }
  core::String GetShortName() const override { return u"LZW"; }
  void ReadParameters(const PDFDictionary* parameters) override;
  void Write(PDFDictionary& parameters) const override;
  bool EarlyChange() const { return earlyChangeValue_; }

 protected:
  PDFBytesArray DecodeData(std::span<const uint8_t> data) override;
  void ReadPredictorParameters(const PDFDictionary& parameters) override;

 private:
  bool earlyChangeValue_ = true;
};

// The LZW decoder of one call. Codes start `initialLength` bits wide (9 for PDF) and grow
// to 12; the table gains no entries past code 4095, which no 12-bit code can reach.
class PDFLZWDecoder {
 public:
  static PDFBytesArray Decode(std::span<const uint8_t> data, int32_t initialLength,
                              bool earlyChange);
};

// Undoes the PNG row filters (Predictor 10 to 15) or the TIFF horizontal difference
// (Predictor 2) after a Flate or LZW filter; other values leave the data unchanged.
// Colors or Columns below 1 and rows too long for 32 bits abort; a BitsPerComponent
// below 1, or above 8 but not 16, raises PDFException.
class PDFFlateLZWDecodeFilterPredictor {
 public:
  static PDFBytesArray Decode(std::span<const uint8_t> data, const PDFFlateLZWDecodeFilter& filter);
};

enum class PDFCCITTFaxEncodingScheme : uint8_t { TwoDimensional, OneDimensional, Mixed };

// A run going backwards or past the row's end in CCITT data.
class PDFCCITTFaxDecodeException : public PDFException {
 public:
  using PDFException::PDFException;
};

class PDFCCITTFaxDecodeFilter : public PDFCustomStreamFilter {
 public:
  core::String GetName() const override { return u"CCITTFaxDecode"; }
  core::String GetShortName() const override { return u"CCF"; }
  void ReadParameters(const PDFDictionary* parameters) override;
  void Write(PDFDictionary& parameters) const override;

  PDFCCITTFaxEncodingScheme EncodingScheme() const { return encodingScheme_; }
  int32_t TwoDimensionalLineCount() const { return twoDimensionalLineCount_; }
  bool EncodedByteAlign() const { return encodedByteAlign_; }
  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  bool BlackIs1() const { return blackIs1_; }

 protected:
  // Rows of ceil(Columns / 8) bytes, 0 = black unless BlackIs1. A geometric error is
  // retried once with the other byte alignment, which the filter then keeps.
  PDFBytesArray DoDecode(std::span<const uint8_t> data) override;

 private:
  PDFCCITTFaxEncodingScheme encodingScheme_ = PDFCCITTFaxEncodingScheme::OneDimensional;
  int32_t twoDimensionalLineCount_ = 0;
  bool endOfLine_ = false;
  bool encodedByteAlign_ = false;
  int32_t columns_ = 1728;
  int32_t rows_ = 0;
  bool endOfBlock_ = true;
  bool blackIs1_ = false;
  int32_t damagedRowsBeforeError_ = 0;
};

// JPEG data, handed to the platform's decoder by the image pipeline; decoding a stream
// gives the JPEG data itself.
class PDFDCTDecodeFilter : public PDFCustomStreamFilter {
 public:
  core::String GetName() const override { return u"DCTDecode"; }
  core::String GetShortName() const override { return u"DCT"; }
  // "ColorTransform" other than 0 or 1 aborts.
  void ReadParameters(const PDFDictionary* parameters) override;
  void Write(PDFDictionary& parameters) const override;
  PDFScanlineTransformationResult CreateScanlineSource(const IPDFDocumentImage& image,
                                                       int32_t componentCount,
                                                       std::span<const uint8_t> data) override;
  // The source decoded at a reduced size that still has `minimum`'s pixels both ways;
  // `size` receives the size of its rows.
  PDFScanlineTransformationResult CreateReducedScanlineSource(const IPDFDocumentImage& image,
                                                              int32_t componentCount,
                                                              std::span<const uint8_t> data,
                                                              core::Size minimum, core::Size& size);
  bool ColorTransform() const { return colorTransform_; }

 protected:
  PDFBytesArray DoDecode(std::span<const uint8_t> data) override {
    return PDFBytesArray(data.begin(), data.end());
  }

 private:
  bool colorTransform_ = false;
};

// JPEG 2000 data: only a scanline source decodes it; plain decoding gives no data.
class PDFJPXDecodeFilter : public PDFCustomStreamFilter {
 public:
  core::String GetName() const override { return u"JPXDecode"; }
  core::String GetShortName() const override { return u"JPX"; }
  PDFScanlineTransformationResult CreateScanlineSource(const IPDFDocumentImage& image,
                                                       int32_t componentCount,
                                                       std::span<const uint8_t> data) override;

 protected:
  PDFBytesArray DoDecode(std::span<const uint8_t> data) override;
};

// The global segments shared by JBIG2 streams ("JBIG2Globals").
class PDFJBIG2GlobalSegments : public PDFReferencedObject {
 public:
  explicit PDFJBIG2GlobalSegments(PDFBytesArray data) : data_(std::move(data)) {}
  const PDFBytesArray& Data() const { return data_; }
  // A stream (an indirect reference is resolved) gives its decoded data, a string its
  // bytes; anything else, and globals that lead back to a stream whose globals are being
  // read, abort.
  static Ref<PDFJBIG2GlobalSegments> Parse(PDFCustomRepository* repository, PDFBase* value);

 private:
  PDFBytesArray data_;
};

class PDFJBIG2DecodeFilter : public PDFCustomStreamFilter {
 public:
  core::String GetName() const override { return u"JBIG2Decode"; }
  core::String GetShortName() const override { return u"JBIG2Decode"; }
  void ReadParameters(const PDFDictionary* parameters) override;
  void Write(PDFDictionary& parameters) const override;
  const PDFJBIG2GlobalSegments* GlobalSegments() const { return globalSegments_.get(); }

 protected:
  // The page bitmap, one bit per pixel, 0 = black; empty when the decoder fails.
  PDFBytesArray DoDecode(std::span<const uint8_t> data) override;

 private:
  Ref<PDFJBIG2GlobalSegments> globalSegments_;
};

}  // namespace qv::pdf
