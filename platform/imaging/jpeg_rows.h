// A JPEG decoded one row at a time into its components as stored: gray as 1 byte, colour
// as R, G, B (YCbCr turned into RGB) and four-component images as their 4 bytes (YCCK
// turned into CMYK, values as stored, Adobe inversion left to the caller).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/imaging/image_codecs.h"

namespace qv::platform::imaging {

class JpegRowReader {
 public:
  // Reads the header and starts decoding, at 1/scaleDenominator of the size (1, 2, 4 or 8:
  // the JPEG's own reduction, far cheaper than decoding every pixel). The data must outlive
  // the reader. Throws ImagingException for data that is not a JPEG, a malformed or empty
  // frame header (height 0 included), a component count other than 1, 3 or 4, or a size
  // past the options.
  explicit JpegRowReader(std::span<const uint8_t> data, const DecodeOptions& options = {},
                         int32_t scaleDenominator = 1);
  ~JpegRowReader();
  JpegRowReader(const JpegRowReader&) = delete;
  JpegRowReader& operator=(const JpegRowReader&) = delete;

  // The size of the rows (reduced by the scale).
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Bytes per pixel of the rows: 1, 3 or 4.
  int32_t Components() const { return components_; }
  // Whether an Adobe APP14 segment was read, and its transform flag (0 none, 1 YCbCr,
  // 2 YCCK); -1 without the segment.
  bool HasAdobeSegment() const { return adobeTransform_ >= 0; }
  int32_t AdobeTransform() const { return adobeTransform_; }
  // Rows read so far.
  int32_t Row() const { return row_; }

  // Decodes the next row into `row` (at least Width × Components bytes). Throws
  // ImagingException past the last row and when the data is damaged or ends early; the
  // reader is then spent.
  void ReadRow(uint8_t* row);

 private:
  struct State;
  std::unique_ptr<State> state_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t components_ = 0;
  int32_t adobeTransform_ = -1;
  int32_t row_ = 0;
  bool failed_ = false;
};

}  // namespace qv::platform::imaging
