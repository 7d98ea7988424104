// An image XObject of a document as the image pipeline sees it: its dictionary's entries,
// the size it is decoded at, the chain from its encoded data to rows of pixels, and its
// final pixels with the alpha of a soft mask, an explicit mask or a colour key.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/image_cache.h"
#include "pdf/objects/image_scanline.h"
#include "pdf/objects/objects.h"

namespace qv::pdf {

class PDFCustomRepository;

class PDFDocumentImage final : public IPDFDocumentImage,
                               public IPDFCachedImage,
                               public std::enable_shared_from_this<PDFDocumentImage> {
 public:
  // Reads the image of a stream (or a reference to one); null when the value is no
  // stream. Masks that lead back to an image being read are left out.
  static std::shared_ptr<PDFDocumentImage> Read(PDFCustomRepository* repository, PDFBase* value);

  int32_t GetWidth() const override { return width_; }
  int32_t GetHeight() const override { return height_; }
  int32_t GetBitsPerComponent() const override { return bitsPerComponent_; }
  int32_t ComponentCount() const override { return componentCount_; }
  bool HasSMaskInData() const override { return sMaskInData_ != 0; }
  std::vector<DoubleRange> GetColorKeyMask() const override { return colorKey_; }
  std::vector<DoubleRange> GetDecodeRanges() const override { return decode_; }
  bool IsMask() const { return imageMask_; }
  PDFCustomColorSpace* ColorSpace() const { return colorSpace_.get(); }
  const std::shared_ptr<PDFDocumentImage>& SoftMask() const { return softMask_; }
  const std::shared_ptr<PDFDocumentImage>& Mask() const { return mask_; }
  // The object number of the stream; 0 for a direct stream.
  int32_t Number() const { return number_; }

  // The size the image is decoded at for the request: large images at the requested
  // size (scalable), small ones at their own, a larger mask's size when asked for more.
  PDFImageParameters GetImageParameters(const PDFImageParameters& requested) override;
  // The final pixels at the parameters' size; empty (size 0) when the image cannot be
  // decoded. Gray pixels come with a 256-entry gray palette; masked pixels are BGRA.
  PDFImageData GetImageData(const PDFImageParameters& parameters, bool bgr) override;
  // The rows of the image's colours (its colour space applied) at the parameters' size;
  // null for an image with no stream, sizes that are not positive or past the decoded-
  // stream ceiling, or data the filters cannot read.
  PDFScanlineTransformationResult CreateScanlineTransformation(
      const PDFImageParameters& parameters);

 private:
  PDFDocumentImage() = default;
  void ReadDictionary(PDFCustomRepository* repository, PDFDictionary& dictionary);
  // The first link over the encoded data, reused after a reset when it can start again.
  // A JPEG drawn at half its size or less is decoded reduced, to no less than the size
  // wanted; `size` receives the size of the link's rows.
  PDFScanlineTransformationResult CreateFirstLink(core::Size wanted, core::Size& size);

  Ref<PDFStream> stream_;
  int32_t number_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bitsPerComponent_ = 8;
  int32_t componentCount_ = 0;
  int32_t sMaskInData_ = 0;
  bool imageMask_ = false;
  bool interpolate_ = false;
  Ref<PDFCustomColorSpace> colorSpace_;
  std::vector<DoubleRange> decode_;
  std::vector<DoubleRange> colorKey_;
  std::vector<double> matte_;
  std::shared_ptr<PDFDocumentImage> softMask_;
  std::shared_ptr<PDFDocumentImage> mask_;
  PDFScanlineTransformationResult stored_;
};

}  // namespace qv::pdf
